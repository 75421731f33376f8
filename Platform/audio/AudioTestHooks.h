#pragma once
// Switches for tests: how the audio layer runs headless and the faults it can
// simulate. Everything is off by default; ResetAudioTestHooks turns it all off.

#include <atomic>
#include <cstdint>

namespace plat {

class AudioDevice;

struct AudioTestHooks {
    std::atomic<bool> noDevice{false};          // OpenAudioDevice answers null
    std::atomic<bool> manualOutput{false};      // new devices mix only in RenderAudioForTest
    std::atomic<bool> synchronousEvents{false}; // new devices deliver stop events in Update
    std::atomic<int> failSourceOpens{0};        // so many next OpenSampleSource calls fail
    std::atomic<int> failDecodes{0};            // so many next DecodeSampleBuffer calls fail
    std::atomic<int> ignoredPlays{0};           // so many next OutputStream::Play calls do nothing
};

AudioTestHooks& GetAudioTestHooks();
void ResetAudioTestHooks();

// Takes one from a fault counter; true when the fault is due.
bool ConsumeAudioFault(std::atomic<int>& counter);

// Mixes frameCount stereo frames of a manual-output device into `out`, as its
// mixing thread would. False (and nothing written) for any other device.
bool RenderAudioForTest(AudioDevice& device, int16_t* out, int frameCount);

} // namespace plat
