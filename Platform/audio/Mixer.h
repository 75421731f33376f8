#pragma once
// The playing streams of one device, added together into its output. One lock
// guards the list and every stream's playing state.

#include "Platform/audio/RefCounted.h"
#include "Platform/audio/StopEvent.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace plat {

class StopEventDispatcher;

class Mixer final : public RefCounted {
public:
    static constexpr int kChannels = 2;

    explicit Mixer(int outputRate) : outputRate_(outputRate) {}

    int GetOutputRate() const { return outputRate_; }

    // A new stream over the source, stopped, volume 1, not repeating.
    Ref<OutputStream> OpenStream(SampleSource* source);

    // Mixing thread: the next frameCount stereo frames of the output.
    void Mix(int16_t* out, int frameCount);

    // Where stop events go; null drops them.
    void SetEventSink(StopEventDispatcher* sink);

private:
    friend class OutputStream;

    std::mutex& GetLock() { return lock_; }
    // With the lock held.
    void AddPlaying(OutputStream* stream);
    void RemovePlaying(OutputStream* stream);
    void PostStop(Ref<OutputStream> stream, StopReason reason);

    const int outputRate_;
    std::mutex lock_;
    std::vector<OutputStream*> playing_;
    std::vector<float> mix_;
    StopEventDispatcher* sink_ = nullptr;
};

} // namespace plat
