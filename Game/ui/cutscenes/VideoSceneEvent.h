#pragma once
// The events of a cut-scene's time line: each runs between a start and an end time (seconds
// from the beginning of the scene; an end of 0 or less runs until the scene ends). Visual events
// (the clip, the subtitles) draw; audio events play loops, music and single sounds. Sounds and
// music loaded by name live only as long as their scene.

#include "Engine/foundation/Rect.h"
#include "Engine/foundation/String.h"
#include "Engine/foundation/WString.h"

class Canvas;
class Music;
class Sound;
class SoundChannel;

class VideoSceneEvent {
public:
    VideoSceneEvent(float startTime, float endTime) : start(startTime), end(endTime) {}
    virtual ~VideoSceneEvent() = default;
    VideoSceneEvent(const VideoSceneEvent&) = delete;
    VideoSceneEvent& operator=(const VideoSceneEvent&) = delete;

    virtual void Update(float /*dt*/, float /*time*/) {}
    virtual void Start() { started = true; }
    virtual void Stop() { stopped = true; }
    virtual void Load() {}
    virtual bool IsVisual() const { return false; }

    bool started = false;
    bool stopped = false;
    float start;
    float end;
    float fadeIn = 0;
    float fadeOut = 0;
};

class VisualSceneEvent : public VideoSceneEvent {
public:
    using VideoSceneEvent::VideoSceneEvent;
    bool IsVisual() const override { return true; }
    virtual void Draw(Canvas& /*canvas*/) {}

    Rect rect;
    float scaleX = 1;
    float scaleY = 1;
    float alpha = 1;
};

class AudioSceneEvent : public VideoSceneEvent {
public:
    using VideoSceneEvent::VideoSceneEvent;

    float volume = 1;
};

// A subtitle: a localization key until Load, then its text, drawn as it is in the subtitle bar
// and faded in and out over 0.3 s.
class SubtitleEvent : public VisualSceneEvent {
public:
    SubtitleEvent(float startTime, float endTime, const char* key);

    void Update(float dt, float time) override;
    void Load() override;
    void Draw(Canvas& canvas) override;

    WString text;
};

// A looping sound on a channel of its own, faded by volume. Named loops are loaded in Load and
// fade over 0.5 s; a catalogue handle plays without fades.
class SoundLoopEvent : public AudioSceneEvent {
public:
    SoundLoopEvent(Sound* sound, float startTime, float endTime);
    SoundLoopEvent(const char* name, float startTime, float endTime);
    ~SoundLoopEvent() override;

    void Update(float dt, float time) override;
    void Start() override;
    void Stop() override;
    void Load() override;

    String name;
    Sound* sound = nullptr;
    SoundChannel* channel = nullptr;
};

// Music that starts with the event and keeps playing after the scene.
class MusicEvent : public AudioSceneEvent {
public:
    MusicEvent(Music* music, float startTime, float endTime);
    ~MusicEvent() override;

    void Start() override;
    void Stop() override { stopped = true; }
    void Load() override;

    String name;
    Music* music = nullptr;
};

// A sound played once at its time.
class SoundEvent : public AudioSceneEvent {
public:
    SoundEvent(Sound* sound, float time);
    SoundEvent(const char* name, float time);
    ~SoundEvent() override;

    void Start() override;
    void Load() override;

    String name;
    Sound* sound = nullptr;
};

// Removes a resource that a scene event loaded by name, when the manager still holds one.
void ReleaseSceneResource(const String& name);
