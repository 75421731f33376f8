#pragma once
// The engine's audio object: every operation goes to its implementation over the platform's
// audio device (silent when there is none).

#include "Engine/runtime/audio/AudioInterface.h"

#include <memory>

class AudioAudiereImpl;
class GameAppBase;

class AudioAudiere final : public AudioInterface {
public:
    explicit AudioAudiere(GameAppBase* app);
    ~AudioAudiere() override;

    void PauseAll() override;
    void ResumeAll() override;
    void Update(float dt) override;
    float GetMasterVolume() override;
    void SetMasterVolume(float volume) override;
    float GetMusicVolume() override;
    void SetMusicVolume(float volume) override;
    // The third argument has no meaning here.
    void PlayMusic(Music* music, float fadeTime, int unused) override;
    float GetSoundVolume() override;
    void SetSoundVolume(float volume) override;
    void PlaySound(Sound* sound) override;
    SoundChannel* CreateSoundChannel(Sound* sound) override;
    void ReleaseAll() override;

    GameAppBase* GetApp() const { return app; }
    AudioAudiereImpl* GetImpl() const { return impl.get(); }

private:
    GameAppBase* app;
    std::unique_ptr<AudioAudiereImpl> impl;
};
