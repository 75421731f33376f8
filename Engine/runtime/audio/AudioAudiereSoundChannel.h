#pragma once
// One playing instance of a sound: fire-and-forget (deleted by the implementation when its
// stream ends) or handed to a caller who controls and deletes it.

#include "Engine/runtime/audio/AudioInterface.h"
#include "Platform/audio/OutputStream.h"
#include "Platform/audio/SampleSource.h"

class AudioAudiereImpl;

class AudioAudiereSoundChannel final : public SoundChannel {
public:
    // The caller links the new channel into the implementation's list.
    AudioAudiereSoundChannel(AudioAudiereImpl* impl, plat::Ref<plat::OutputStream> stream,
                             plat::Ref<plat::SampleSource> source, float baseVolume, bool autoDelete);
    // Unlinks itself from the implementation (unless already taken out) and silences the stream.
    ~AudioAudiereSoundChannel() override;

    void Play(bool loop, bool restart) override;
    void Stop() override;
    float GetVolume() override { return volume; }
    void SetVolume(float value) override;
    bool IsStopped() override;

    bool IsAutoDelete() const { return autoDelete; }
    bool IsPendingPlay() const { return pendingPlay; }
    void SetPendingPlay(bool pending) { pendingPlay = pending; }
    plat::OutputStream* GetStream() const { return stream.Get(); }
    const plat::SampleSource* GetSource() const { return source.Get(); }

    // volume x baseVolume x the implementation's sound and master volumes.
    void ApplyVolume();
    // The implementation is going away before its caller deletes this channel: silence it and
    // let every later call do nothing.
    void Detach();

private:
    bool autoDelete;
    float baseVolume;
    plat::Ref<plat::SampleSource> source; // keeps the cached file alive; names the sound
    AudioAudiereImpl* impl;
    plat::Ref<plat::OutputStream> stream;
    float volume = 1.0f;
    bool pendingPlay = false;
};
