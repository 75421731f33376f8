#pragma once
// The fixture of the audio implementation's tests: a device mixed by hand whose stop events
// arrive in Update, a resource manager over a scratch folder of generated .ogg files, and the
// log lines written meanwhile.

#include "Engine/foundation/String.h"
#include "Engine/runtime/audio/AudioAudiereImpl.h"
#include "Engine/runtime/audio/AudioInterface.h"
#include "Engine/runtime/resources/AudioResource.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "tests/Engine/foundation/LogCapture.h"
#include "tests/Platform/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace audio_test {

// Every log line written while a fixture lives.
inline std::vector<std::string> LogLines()
{
    return LogCapture::Taken();
}

// Interleaved stereo samples scaled by gain as the mixer rounds them.
std::vector<int16_t> Scaled(const std::vector<int16_t>& samples, size_t startFrame, size_t frames, float gain);

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Switches made before the implementation exists (no device, threaded events); `dir` is
    // ready by then.
    virtual void ConfigureHooks(plat::AudioTestHooks& hooks);

    // A stereo 44.1 kHz tone written as <name>.ogg; answers the samples as the decoder reads
    // them back, which is what the device mixes.
    std::vector<int16_t> WriteTrack(const std::string& name, int frames, double hertz = 441.0);
    std::string PathOf(const std::string& name) const { return dir + "/" + name + ".ogg"; }

    Sound* GetSound(const std::string& name, int maxInstances = 0, float volume = 1.0f);
    Music* GetMusic(const std::string& name);

    // The next frames of the device's output (stereo, interleaved).
    std::vector<int16_t> Render(int frames);
    // Renders and checks that the output is the track from startFrame on, scaled by gain.
    void ExpectOutput(const std::vector<int16_t>& track, size_t startFrame, int frames, float gain);
    void ExpectSilence(int frames);

    LogCapture log;
    std::string dir;
    std::unique_ptr<ResourceManager> resources;
    std::unique_ptr<AudioAudiereImpl> audio;
};

} // namespace audio_test
