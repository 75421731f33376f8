#pragma once
// Entries of the audio cache: the file of one Music or Sound resource, opened on the audio
// device's side. An entry whose file failed stays in the cache without a source until the
// resource is reloaded.

#include "Engine/foundation/String.h"
#include "Platform/audio/AudioDevice.h"

class ResourceBase;

class AudioAudiereCachedResource {
public:
    explicit AudioAudiereCachedResource(ResourceBase* resource) : resource(resource) {}
    AudioAudiereCachedResource(const AudioAudiereCachedResource&) = delete;
    AudioAudiereCachedResource& operator=(const AudioAudiereCachedResource&) = delete;
    virtual ~AudioAudiereCachedResource() = default;

    // Unloads, then opens the resource's file; false (after one log line) when it fails.
    virtual bool Load() = 0;
    virtual void Unload();
    // A new stopped stream on the device; null without a loaded file.
    virtual plat::Ref<plat::OutputStream> CreateStream(plat::AudioDevice* device) = 0;

    ResourceBase* GetResource() const { return resource; }
    plat::SampleSource* GetSource() const { return source.Get(); }

    AudioAudiereCachedResource* next = nullptr; // the rest of the bucket's chain

protected:
    // basePath + name + ".ogg"; empty for a resource without a name.
    String GetFilePath() const;

    ResourceBase* resource;
    plat::Ref<plat::SampleSource> source;
};

// A music file, read by its stream as it plays.
class AudioAudiereCachedMusic final : public AudioAudiereCachedResource {
public:
    using AudioAudiereCachedResource::AudioAudiereCachedResource;

    bool Load() override;
    // The first stream reads the cached source from wherever it stands; a stream opened while
    // another one still holds that source gets a source of its own, from the start.
    plat::Ref<plat::OutputStream> CreateStream(plat::AudioDevice* device) override;

private:
    String path;
};

// A sound decoded whole into memory when it is loaded.
class AudioAudiereCachedSound final : public AudioAudiereCachedResource {
public:
    using AudioAudiereCachedResource::AudioAudiereCachedResource;

    bool Load() override;
    void Unload() override;
    // Every stream reads the shared samples through a reader of its own.
    plat::Ref<plat::OutputStream> CreateStream(plat::AudioDevice* device) override;

private:
    plat::Ref<plat::SampleBuffer> buffer;
};
