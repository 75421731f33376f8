#pragma once
// The audio implementation over the platform's audio device: a cache of opened files keyed by
// resource, one streamed music track with fades between tracks, fire-and-forget sounds with a
// limit of instances per sound, channels for callers, and nested pauses. Without a device every
// operation is silent.
//
// Threads: the main thread calls everything; the device's event thread calls OnStreamStopped.
// `lock` guards `channels` only.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/CriticalSection.h"
#include "Engine/runtime/resources/ResourceBase.h"
#include "Platform/audio/AudioDevice.h"

class AudioAudiereCachedResource;
class AudioAudiereSoundChannel;
class Music;
class Sound;
class SoundChannel;

class AudioAudiereImpl final : public ResourceListener, private plat::StopCallback {
public:
    enum MusicState { MusicIdle = 0, MusicPlaying = 1, MusicFadingOut = 2, MusicFadingIn = 3 };

    AudioAudiereImpl();
    AudioAudiereImpl(const AudioAudiereImpl&) = delete;
    AudioAudiereImpl& operator=(const AudioAudiereImpl&) = delete;
    ~AudioAudiereImpl();

    void PauseAll();
    void ResumeAll();
    void Update(float dt);

    float GetMasterVolume() const { return masterVolume; }
    void SetMasterVolume(float volume);
    float GetMusicVolume() const { return musicVolume; }
    void SetMusicVolume(float volume);
    float GetSoundVolume() const { return soundVolume; }
    void SetSoundVolume(float volume);

    void PlayMusic(Music* music, float fadeTime);
    void PlaySound(Sound* sound);
    SoundChannel* CreateSoundChannel(Sound* sound);
    void ReleaseAll();

    void OnResourceDestroyed(ResourceBase* resource) override;
    void OnResourceReload(ResourceBase* resource) override;
    void OnResourceUnload(ResourceBase* resource) override;

    bool HasDevice() const { return device.Get() != nullptr; }
    plat::AudioDevice* GetDevice() const { return device.Get(); }
    int GetPauseCount() const { return pauseCount; }
    MusicState GetMusicState() const { return musicState; }
    float GetMusicLevel() const { return musicLevel; }
    // Channels in existence, fire-and-forget ones included.
    int GetChannelCount();

    // For the channels: soundVolume x masterVolume, and their unlinking on deletion.
    float GetSoundGain() const { return soundVolume * masterVolume; }
    void UnlinkChannel(AudioAudiereSoundChannel* channel);

private:
    void OnStreamStopped(const plat::StopEvent& event) override;

    // Found by resource, or made (and loaded) when the resource has no listener yet; null for a
    // resource that is not audio or whose listener is another cache.
    AudioAudiereCachedResource* GetEntry(ResourceBase* resource);
    AudioAudiereCachedResource* FindEntry(ResourceBase* resource) const;
    // The chain of a resource: its address & 4095.
    static int BucketOf(const ResourceBase* resource);
    void UnlinkEntry(AudioAudiereCachedResource* entry);
    AudioAudiereSoundChannel* MakeChannel(Sound* sound, AudioAudiereCachedResource* entry, bool autoDelete);
    int CountInstances(const plat::SampleSource* source);
    // Deletes fire-and-forget channels that have ended without their stop event reaching us.
    void DeleteEndedChannels();
    void ApplyChannelVolumes();

    void ApplyMusicVolume();
    // Plays the waiting music as the current one, fading in; when it does not start it waits again.
    void StartNextMusic();
    void StopMusicNow();
    void UpdateFadeIn(float dt);
    void UpdateFadeOut(float dt);

    static constexpr int kBucketCount = 4096;

    float masterVolume = 1.0f;
    float musicVolume = 1.0f;
    float soundVolume = 1.0f;
    int pauseCount = 0;
    Array<AudioAudiereSoundChannel*> channels;
    CriticalSection lock;
    plat::Ref<plat::AudioDevice> device;
    AudioAudiereCachedResource* buckets[kBucketCount] = {};
    MusicState musicState = MusicIdle;
    plat::Ref<plat::OutputStream> currentMusic;
    plat::Ref<plat::OutputStream> nextMusic;
    float musicLevel = 0.0f;
    float fadeSpeed = 0.0f;
};
