/*
 * Builds an audio engine for each test and compares what it mixes, sample by sample, with the
 * decoded track. SetUp resets the hooks and lets the fixture change them before the audio
 * implementation is made. A test then writes a track, plays it and draws output through Render.
 * Rendering moves the device on, so the order of ExpectOutput and ExpectSilence calls is the
 * timeline of the test.
 */
#include "tests/Engine/runtime/audio/AudioEngineTest.h"

#include <algorithm>
#include <cmath>

namespace audio_test {

std::vector<int16_t> Scaled(const std::vector<int16_t>& samples, size_t startFrame, size_t frames, float gain)
{
    std::vector<int16_t> out(frames * 2, 0);
    // Two samples make a frame, so frame 1000 starts at sample 2000. Samples past the end of the
    // track stay 0, which lets a check run over the end of a sound.
    for (size_t i = 0; i < out.size() && startFrame * 2 + i < samples.size(); ++i)
        out[i] = static_cast<int16_t>(std::lrint(samples[startFrame * 2 + i] * gain));
    return out;
}

void AudioEngineTest::SetUp()
{
    dir = plat::test::ScratchDir();
    plat::ResetAudioTestHooks();
    ConfigureHooks(plat::GetAudioTestHooks());
    resources = std::make_unique<ResourceManager>(nullptr);
    resources->SetBasePath(String((dir + "/").c_str()));
    audio = std::make_unique<AudioAudiereImpl>();
}

void AudioEngineTest::TearDown()
{
    // The application's order: resources first, while the audio cache still listens.
    resources.reset();
    audio.reset();
    plat::ResetAudioTestHooks();
}

void AudioEngineTest::ConfigureHooks(plat::AudioTestHooks& hooks)
{
    hooks.manualOutput = true;
    hooks.synchronousEvents = true;
}

std::vector<int16_t> AudioEngineTest::WriteTrack(const std::string& name, int frames, double hertz)
{
    const std::string path = PathOf(name);
    EXPECT_TRUE(plat::test::WriteOgg(path, plat::test::Tone(frames, 2, 44100, hertz, 12000.0), 2, 44100));
    // Ogg Vorbis is lossy, so the generated tone would not match the output exactly; the decoded
    // samples do.
    plat::Ref<plat::SampleBuffer> decoded = plat::DecodeSampleBuffer(plat::OpenSampleSource(path.c_str()).Get());
    if (!decoded)
        return {};
    return std::vector<int16_t>(decoded->GetSamples(), decoded->GetSamples() + 2 * decoded->GetLength());
}

Sound* AudioEngineTest::GetSound(const std::string& name, int maxInstances, float volume)
{
    return resources->GetSound(String(name.c_str()), maxInstances, volume);
}

Music* AudioEngineTest::GetMusic(const std::string& name)
{
    return resources->GetMusic(String(name.c_str()));
}

std::vector<int16_t> AudioEngineTest::Render(int frames)
{
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    EXPECT_TRUE(plat::RenderAudioForTest(*audio->GetDevice(), out.data(), frames));
    return out;
}

void AudioEngineTest::ExpectOutput(const std::vector<int16_t>& track, size_t startFrame, int frames, float gain)
{
    const std::vector<int16_t> expected = Scaled(track, startFrame, static_cast<size_t>(frames), gain);
    const std::vector<int16_t> output = Render(frames);
    ASSERT_EQ(output.size(), expected.size());
    // Finds the first difference instead of comparing whole vectors, so a failure names one place:
    // sample 7 of a check from frame 1000 is frame 1003.
    size_t mismatch = 0;
    while (mismatch < output.size() && output[mismatch] == expected[mismatch])
        ++mismatch;
    EXPECT_EQ(mismatch, output.size()) << "first difference at sample " << mismatch << " (frame "
                                       << startFrame + mismatch / 2 << ", gain " << gain << ")";
}

void AudioEngineTest::ExpectSilence(int frames)
{
    const std::vector<int16_t> output = Render(frames);
    EXPECT_TRUE(std::all_of(output.begin(), output.end(), [](int16_t s) { return s == 0; }));
}

} // namespace audio_test
