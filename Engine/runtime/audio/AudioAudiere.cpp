/*
 * Forwards the audio calls to an implementation object that is created with this one and deleted
 * with it, adding no checks or state of its own. The destructor is defined here rather than in the
 * header because unique_ptr needs the complete implementation type to delete it. The app pointer
 * is only stored, and PlayMusic drops its third argument.
 */
#include "Engine/runtime/audio/AudioAudiere.h"

#include "Engine/runtime/audio/AudioAudiereImpl.h"

AudioAudiere::AudioAudiere(GameAppBase* app) : app(app), impl(std::make_unique<AudioAudiereImpl>()) {}

AudioAudiere::~AudioAudiere() = default;

void AudioAudiere::PauseAll() { impl->PauseAll(); }
void AudioAudiere::ResumeAll() { impl->ResumeAll(); }
void AudioAudiere::Update(float dt) { impl->Update(dt); }
float AudioAudiere::GetMasterVolume() { return impl->GetMasterVolume(); }
void AudioAudiere::SetMasterVolume(float volume) { impl->SetMasterVolume(volume); }
float AudioAudiere::GetMusicVolume() { return impl->GetMusicVolume(); }
void AudioAudiere::SetMusicVolume(float volume) { impl->SetMusicVolume(volume); }
void AudioAudiere::PlayMusic(Music* music, float fadeTime, int /*unused*/) { impl->PlayMusic(music, fadeTime); }
float AudioAudiere::GetSoundVolume() { return impl->GetSoundVolume(); }
void AudioAudiere::SetSoundVolume(float volume) { impl->SetSoundVolume(volume); }
void AudioAudiere::PlaySound(Sound* sound) { impl->PlaySound(sound); }
SoundChannel* AudioAudiere::CreateSoundChannel(Sound* sound) { return impl->CreateSoundChannel(sound); }
void AudioAudiere::ReleaseAll() { impl->ReleaseAll(); }
