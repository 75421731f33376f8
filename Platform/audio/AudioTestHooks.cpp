/*
 * Keeps one process-wide set of test switches, which the audio code reads as it opens devices,
 * decodes and plays, and mixes a device by hand for a test.
 */
#include "Platform/audio/AudioTestHooks.h"

#include "Platform/audio/AudioDevice.h"
#include "Platform/audio/Mixer.h"

namespace plat {

AudioTestHooks& GetAudioTestHooks()
{
    static AudioTestHooks hooks;
    return hooks;
}

void ResetAudioTestHooks()
{
    AudioTestHooks& hooks = GetAudioTestHooks();
    hooks.noDevice = false;
    hooks.manualOutput = false;
    hooks.synchronousEvents = false;
    hooks.failSourceOpens = 0;
    hooks.failDecodes = 0;
    hooks.ignoredPlays = 0;
}

bool ConsumeAudioFault(std::atomic<int>& counter)
{
    int n = counter.load();
    while (n > 0) {
        // A failed exchange reloads n, so with the counter at 1 only one of two threads takes the
        // fault; the other then sees 0 and leaves.
        if (counter.compare_exchange_weak(n, n - 1))
            return true;
    }
    return false;
}

bool RenderAudioForTest(AudioDevice& device, int16_t* out, int frameCount)
{
    if (device.output_ || frameCount < 0)
        return false;
    device.mixer_->Mix(out, frameCount);
    return true;
}

} // namespace plat
