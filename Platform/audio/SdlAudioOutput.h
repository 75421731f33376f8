#pragma once
// SDL's audio output pulling the mix on SDL's audio thread.

#include <cstdint>
#include <memory>

namespace plat {

class Mixer;

class SdlAudioOutput {
public:
    // Null (after one line on stderr) when SDL audio cannot start.
    static std::unique_ptr<SdlAudioOutput> Open(Mixer* mixer, int rate);
    // Returns once the mixing thread has left the mixer for good.
    ~SdlAudioOutput();

    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

private:
    explicit SdlAudioOutput(uint32_t deviceId) : deviceId_(deviceId) {}

    uint32_t deviceId_;
};

} // namespace plat
