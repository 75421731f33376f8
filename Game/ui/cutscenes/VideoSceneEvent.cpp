/*
 * Runs the subtitles, loops, music and single sounds of a cut-scene. Load turns a key or a
 * resource name into text or a handle, Start begins playback, Update sets a subtitle's alpha or a
 * loop's volume from the scene time, and the destructors give named resources back to the manager.
 * For named sounds Load must come before Start, which plays the handle that Load fetched; without
 * a handle the event stays silent.
 */
#include "Game/ui/cutscenes/VideoSceneEvent.h"

#include "Engine/foundation/LocalizedText.h"
#include "Engine/foundation/TextEncoding.h"
#include "Engine/runtime/audio/AudioInterface.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/Font.h"
#include "Engine/runtime/gui/Label.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"

namespace {

constexpr float SubtitleFade = 0.3f;
constexpr float NamedLoopFade = 0.5f;
constexpr int NamedSoundInstances = 10;
const Rect SubtitleRect(62, 696, 900, 72);

ResourceManager* Resources()
{
    return MyGameApp::Instance ? MyGameApp::Instance->GetResourceManager() : nullptr;
}

// 0..1 over the fade-in from start, 1 between, back to 0 over the fade-out before end.
float FadeLevel(float time, float start, float end, float fadeIn, float fadeOut, bool openEnded)
{
    // A fade of 0 does not divide while time lies between start and end, because the strict test
    // then fails. With start 2 and fadeIn 0.3, time 2.15 gives 0.5.
    if (time - start < fadeIn)
        return (time - start) / fadeIn;
    if (end - time < fadeOut && !openEnded)
        return (end - time) / fadeOut;
    return 1;
}

} // namespace

void ReleaseSceneResource(const String& name)
{
    // Events built from a ready handle have an empty name, so the sound or music they were given
    // stays in the manager.
    if (name.IsEmpty())
        return;
    if (ResourceManager* resources = Resources())
        if (ResourceBase* resource = resources->Find(nullptr, name, "", false))
            resources->Remove(resource);
}

// ---------------------------------------------------------------------------------------------

SubtitleEvent::SubtitleEvent(float startTime, float endTime, const char* key)
    : VisualSceneEvent(startTime, endTime), text(WidenString(String(key)))
{
    fadeIn = SubtitleFade;
    fadeOut = SubtitleFade;
}

void SubtitleEvent::Load()
{
    // The key and its translation share one field, so Load must run once: a second call would look
    // up the translated text as a key.
    text = LocalizedText::Get(text);
    rect = SubtitleRect;
}

void SubtitleEvent::Update(float /*dt*/, float time)
{
    // Passing false keeps the fade-out on, so a subtitle needs a real end time.
    alpha = FadeLevel(time, start, end, fadeIn, fadeOut, false);
}

void SubtitleEvent::Draw(Canvas& canvas)
{
    // The localized text is drawn as it is, never used as a pattern.
    if (FontVideo)
        FontVideo->DrawTextInRect(&canvas, text, rect, Color32(0, 0, 0, static_cast<int>(alpha * 255)), AlignCenter, 0);
}

// ---------------------------------------------------------------------------------------------

SoundLoopEvent::SoundLoopEvent(Sound* loopSound, float startTime, float endTime)
    : AudioSceneEvent(startTime, endTime), sound(loopSound)
{
}

SoundLoopEvent::SoundLoopEvent(const char* loopName, float startTime, float endTime)
    : AudioSceneEvent(startTime, endTime), name(loopName)
{
    fadeIn = NamedLoopFade;
    fadeOut = NamedLoopFade;
}

SoundLoopEvent::~SoundLoopEvent()
{
    // The event owns its channel. It goes before the named sound is released, since the channel
    // was made from that sound.
    if (channel) {
        if (!channel->IsStopped())
            channel->Stop();
        delete channel;
    }
    ReleaseSceneResource(name);
}

void SoundLoopEvent::Load()
{
    if (!sound && !name.IsEmpty())
        if (ResourceManager* resources = Resources())
            sound = resources->GetSound(name, NamedSoundInstances, 1.0f);
}

void SoundLoopEvent::Start()
{
    // Set ahead of the early returns, so a loop without sound, app or audio still counts as
    // started.
    started = true;
    MyGameApp* app = MyGameApp::Instance;
    if (!sound || !app || !app->GetAudio())
        return;
    channel = app->CreateSoundChannel(sound);
    if (!channel)
        return;
    channel->Play(true, true);
    volume = fadeIn == 0 ? 1.0f : 0.0f;
    channel->SetVolume(volume);
}

void SoundLoopEvent::Update(float /*dt*/, float time)
{
    // An end of 0 at time 5 leaves -5 seconds, which would count as fading out, so such a loop
    // must pass as open-ended.
    volume = FadeLevel(time, start, end, fadeIn, fadeOut, end <= 0);
    if (channel)
        channel->SetVolume(volume);
}

void SoundLoopEvent::Stop()
{
    stopped = true;
    // The channel is stopped but kept; the destructor deletes it.
    if (channel)
        channel->Stop();
}

// ---------------------------------------------------------------------------------------------

MusicEvent::MusicEvent(Music* track, float startTime, float endTime) : AudioSceneEvent(startTime, endTime), music(track)
{
}

MusicEvent::~MusicEvent()
{
    ReleaseSceneResource(name);
}

void MusicEvent::Load()
{
    if (!music && !name.IsEmpty())
        if (ResourceManager* resources = Resources())
            music = resources->GetMusic(name);
}

void MusicEvent::Start()
{
    started = true;
    if (music && MyGameApp::Instance)
        MyGameApp::Instance->PlayMusic(music);
}

// ---------------------------------------------------------------------------------------------

SoundEvent::SoundEvent(Sound* shot, float time) : AudioSceneEvent(time, -1), sound(shot) {}

SoundEvent::SoundEvent(const char* soundName, float time) : AudioSceneEvent(time, -1), name(soundName) {}

SoundEvent::~SoundEvent()
{
    ReleaseSceneResource(name);
}

void SoundEvent::Load()
{
    if (!sound && !name.IsEmpty())
        if (ResourceManager* resources = Resources())
            sound = resources->GetSound(name, NamedSoundInstances, 1.0f);
}

void SoundEvent::Start()
{
    started = true;
    // A sound that could not be had leaves the event silent.
    if (sound && MyGameApp::Instance)
        MyGameApp::Instance->PlaySound(sound);
    // A single sound has no real end time (-1), so it counts as stopped as soon as it has been
    // fired.
    stopped = true;
}
