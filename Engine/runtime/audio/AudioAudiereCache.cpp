#include "Engine/runtime/audio/AudioAudiereCache.h"

#include "Engine/foundation/Log.h"
#include "Engine/runtime/resources/ResourceBase.h"
#include "Engine/runtime/resources/ResourceManager.h"

void AudioAudiereCachedResource::Unload()
{
    source.Reset();
}

String AudioAudiereCachedResource::GetFilePath() const
{
    if (resource->GetName().IsEmpty())
        return String();
    const String base = resource->GetManager() ? resource->GetManager()->GetBasePath() : String();
    return base + resource->GetName() + ".ogg";
}

bool AudioAudiereCachedMusic::Load()
{
    Unload();
    path = GetFilePath();
    if (path.IsEmpty())
        return false;
    source = plat::OpenSampleSource(path.CStr());
    if (!source) {
        Log("error: can't open music file '%s'.\n", path.CStr());
        return false;
    }
    return true;
}

plat::Ref<plat::OutputStream> AudioAudiereCachedMusic::CreateStream(plat::AudioDevice* device)
{
    if (!source)
        return nullptr;
    // Not rewound: a music played before goes on from where its source stands.
    if (source->GetRefCount() == 1)
        return device->OpenStream(source.Get());
    // A stream still reads the cached source (the same music playing or fading): two streams
    // must never share one decoder.
    plat::Ref<plat::SampleSource> own = plat::OpenSampleSource(path.CStr());
    if (!own) {
        Log("error: can't open music file '%s'.\n", path.CStr());
        return nullptr;
    }
    return device->OpenStream(own.Get());
}

bool AudioAudiereCachedSound::Load()
{
    Unload();
    const String path = GetFilePath();
    if (path.IsEmpty())
        return false;
    plat::Ref<plat::SampleSource> file = plat::OpenSampleSource(path.CStr());
    plat::Ref<plat::SampleBuffer> decoded = file ? plat::DecodeSampleBuffer(file.Get()) : nullptr;
    if (!decoded) {
        Log("error: can't open sound file '%s'.\n", path.CStr());
        return false;
    }
    buffer = decoded;
    // The samples are in memory: the file is closed, and the entry's source is a reader of
    // the buffer that keeps it alive for every channel of this sound.
    source = buffer->OpenSource();
    return true;
}

void AudioAudiereCachedSound::Unload()
{
    buffer.Reset();
    AudioAudiereCachedResource::Unload();
}

plat::Ref<plat::OutputStream> AudioAudiereCachedSound::CreateStream(plat::AudioDevice* device)
{
    if (!buffer)
        return nullptr;
    return device->OpenStream(buffer->OpenSource().Get());
}
