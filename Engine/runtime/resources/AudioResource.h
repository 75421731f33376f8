#pragma once
// Sounds and music: names of Ogg Vorbis files (basePath + name + ".ogg") that the audio layer
// opens itself, music streamed, sounds decoded whole on first play.

#include "Engine/runtime/resources/ResourceBase.h"

#include <cstdint>

class AudioResource : public ResourceBase {
    ZV_DECLARE_CREATABLE_CLASS(AudioResource)
};

class Music : public AudioResource {
    ZV_DECLARE_CREATABLE_CLASS(Music)
};

class Sound : public AudioResource {
    ZV_DECLARE_CREATABLE_CLASS(Sound)

public:
    Sound() = default;
    Sound(int maxInstances, float volume) : maxInstances(maxInstances), volume(volume) {}

    // The most instances that may play at once; 0 is no limit.
    int GetMaxInstances() const { return maxInstances; }
    void SetMaxInstances(int value) { maxInstances = value; }
    // 0..1, multiplied into every instance.
    float GetVolume() const { return volume; }
    void SetVolume(float value) { volume = value; }

private:
    int32_t maxInstances = 0;
    float volume = 1.0f;
};
