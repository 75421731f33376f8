#pragma once
// Sounds and music: names of Ogg Vorbis files (basePath + name + ".ogg") that the audio layer
// opens itself, music streamed, sounds decoded whole on first play.

#include "Engine/runtime/resources/ResourceBase.h"

#include <atomic>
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

    // The most instances that may play at once; 0 is no limit. The loading thread may raise it
    // while the main thread plays the sound: only the value itself is shared.
    int GetMaxInstances() const { return maxInstances.load(std::memory_order_relaxed); }
    void SetMaxInstances(int value) { maxInstances.store(value, std::memory_order_relaxed); }
    // 0..1, multiplied into every instance.
    float GetVolume() const { return volume; }
    void SetVolume(float value) { volume = value; }

private:
    std::atomic<int32_t> maxInstances{0};
    float volume = 1.0f;
};
