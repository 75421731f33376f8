#pragma once
// One sound or music track being played by an audio device. Made by the device;
// every operation may be called from any thread.

#include "Platform/audio/RefCounted.h"
#include "Platform/audio/SourceResampler.h"

#include <atomic>

namespace plat {

class Mixer;
class SampleSource;

class OutputStream final : public RefCounted {
public:
    // Starts or resumes mixing from where the stream stands.
    void Play();
    // Pauses in place; a later Play goes on from the same frame. A playing stream
    // sends a stop event with the reason StopReason::StopCalled.
    void Stop();
    bool IsPlaying() const { return playing_.load(std::memory_order_acquire); }
    // Back to the first frame, playing or not.
    void Reset();
    // A repeating stream goes back to its first frame at its end, without a gap.
    void SetRepeat(bool repeat);
    bool GetRepeat() const;
    // Linear gain, clamped to 0..1.
    void SetVolume(float volume);
    float GetVolume() const { return volume_.load(std::memory_order_relaxed); }

private:
    friend class Mixer;
    OutputStream(Mixer* mixer, SampleSource* source);
    ~OutputStream() override;

    // Mixing thread, under the mixer's lock: adds the next frames into the mix.
    // False when the stream reached its end; it is then stopped and rewound.
    bool MixInto(float* mix, int frameCount);

    Ref<Mixer> mixer_;
    Ref<SampleSource> source_;
    SourceResampler resampler_; // guarded by the mixer's lock, as is repeat_
    bool repeat_ = false;
    std::atomic<bool> playing_{false};
    std::atomic<float> volume_{1.0f};
};

} // namespace plat
