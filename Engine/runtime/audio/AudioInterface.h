#pragma once
// The engine's audio object and the sound channels it hands out. Every operation does nothing
// here (getters answer 0, a channel reports itself stopped), so the plain classes are a working
// silent backend; the real implementation derives from them.

class Music;
class Sound;

// A sound the caller controls itself (loops, for instance); owned by the caller.
class SoundChannel {
public:
    SoundChannel() = default;
    SoundChannel(const SoundChannel&) = delete;
    SoundChannel& operator=(const SoundChannel&) = delete;

    virtual ~SoundChannel() = default;
    virtual void Play(bool /*loop*/, bool /*restart*/) {}
    virtual void Stop() {}
    virtual float GetVolume() { return 0.0f; }
    virtual void SetVolume(float /*volume*/) {}
    virtual bool IsStopped() { return true; }
};

class AudioInterface {
public:
    AudioInterface() = default;
    AudioInterface(const AudioInterface&) = delete;
    AudioInterface& operator=(const AudioInterface&) = delete;

    virtual ~AudioInterface() = default;
    // Pauses nest: each PauseAll needs its ResumeAll.
    virtual void PauseAll() {}
    virtual void ResumeAll() {}
    virtual void Update(float /*dt*/) {}
    virtual float GetMasterVolume() { return 0.0f; }
    virtual void SetMasterVolume(float /*volume*/) {}
    virtual float GetMusicVolume() { return 0.0f; }
    virtual void SetMusicVolume(float /*volume*/) {}
    // A null music stops the current one, fading out over fadeTime when it is above 0.
    virtual void PlayMusic(Music* /*music*/, float /*fadeTime*/, int /*unused*/) {}
    virtual float GetSoundVolume() { return 0.0f; }
    virtual void SetSoundVolume(float /*volume*/) {}
    virtual void PlaySound(Sound* /*sound*/) {}
    virtual SoundChannel* CreateSoundChannel(Sound* /*sound*/) { return nullptr; }
    // Drops every cached audio file.
    virtual void ReleaseAll() {}
};
