/*
 * Plays sound through a device opened on SDL's disk driver and checks both the samples written and
 * the stop events sent. SetUp points SDL at a raw file in a scratch folder, so a test opens its
 * device after that and can read the mix back through Output. Events come from a thread other than
 * the test's, so the tests wait on a RecordingCallback before they look at what arrived. The last
 * test covers the two ways in which opening a device yields nothing.
 */
#include "tests/Platform/audio/AudioTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace plat::test {
namespace {

using namespace std::chrono_literals;

// The device on SDL's disk driver, which writes the mix to a file.
class AudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Hooks are global, so settings left by an earlier test have to go before a device is
        // opened.
        ResetAudioTestHooks();
        // Set here rather than by ctest, which keeps the harness's dummy driver.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        dir_ = ScratchDir();
        output_ = dir_ + "/output.raw";
        // SDL reads both variables from the environment when audio is opened, so they must be set
        // before OpenAudioDevice.
        setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
    }
    void TearDown() override { ResetAudioTestHooks(); }

    // What the driver wrote, as stereo frames.
    std::vector<int16_t> Output() const
    {
        const std::string bytes = ReadBytes(output_);
        // Counts whole 16-bit samples; an odd last byte would be dropped by the division.
        std::vector<int16_t> samples(bytes.size() / sizeof(int16_t));
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));
        return samples;
    }

    std::string dir_;
    std::string output_;
};

// Returns the size when the samples are all zero, so a silent output makes the caller's length
// check fail before any comparison reads past the end.
size_t FirstNonZero(const std::vector<int16_t>& samples)
{
    size_t i = 0;
    while (i < samples.size() && samples[i] == 0)
        ++i;
    return i;
}

TEST_F(AudioDeviceTest, ASoundIsMixedIntoTheDriverOutput)
{
    Ref<AudioDevice> device = OpenAudioDevice();
    ASSERT_TRUE(device);
    RecordingCallback stops;
    device->RegisterStopCallback(&stops);

    // A tenth of a second at 44100 Hz, far below the five seconds WaitFor allows.
    constexpr int kFrames = 4410;
    const std::string file = dir_ + "/tone.ogg";
    ASSERT_TRUE(WriteOgg(file, Tone(kFrames, 2, 44100, 660.0, 16000.0), 2, 44100));
    Ref<SampleBuffer> sound = DecodeSampleBuffer(OpenSampleSource(file.c_str()).Get());
    ASSERT_TRUE(sound);
    Ref<OutputStream> stream = device->OpenBufferStream(sound->GetSamples(), sound->GetLength(), 2, 44100,
                                                        SampleFormat::S16);
    ASSERT_TRUE(stream);
    stream->SetVolume(0.5f);
    stream->Play();

    ASSERT_TRUE(stops.WaitFor(1));
    device->Update();
    const RecordedStop stop = stops.Events()[0];
    EXPECT_EQ(stop.stream, stream.Get());
    EXPECT_EQ(stop.reason, StopReason::StreamEnded);
    EXPECT_NE(stop.thread, std::this_thread::get_id());
    // The callback is a local declared after the device and so dies first; it is taken off the
    // device before that.
    device->UnregisterStopCallback(&stops);
    device.Reset(); // closes the output file

    std::vector<int16_t> expected(sound->GetSamples(), sound->GetSamples() + 2 * kFrames);
    // Halving rounds to the nearest integer, ties to even: 3 becomes 2 and 5 also becomes 2.
    for (int16_t& s : expected)
        s = static_cast<int16_t>(std::lrint(s * 0.5f));
    const std::vector<int16_t> output = Output();
    // The driver may write silence before the sound, and the sound itself may begin with zeros.
    // With 1000 zeros in the output and 2 in the expected samples, the sound starts at sample 998.
    const size_t start = FirstNonZero(output) - FirstNonZero(expected);
    ASSERT_LE(start + expected.size(), output.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), output.begin() + start));
    EXPECT_TRUE(std::all_of(output.begin() + start + expected.size(), output.end(), [](int16_t s) { return s == 0; }));
}

TEST_F(AudioDeviceTest, AStopReachesTheCallbackOnTheEventThread)
{
    Ref<AudioDevice> device = OpenAudioDevice();
    ASSERT_TRUE(device);
    RecordingCallback stops;
    device->RegisterStopCallback(&stops);
    // 441 frames at 44100 Hz last 10 ms, exactly one period of 100 Hz. The 60 ms sleep is about
    // six passes, so a stream still playing afterwards must have repeated.
    const std::vector<int16_t> samples = Tone(441, 1, 44100, 100.0, 1000.0);
    Ref<OutputStream> stream = device->OpenBufferStream(samples.data(), 441, 1, 44100, SampleFormat::S16);
    stream->SetRepeat(true);
    stream->Play();
    std::this_thread::sleep_for(60ms);
    EXPECT_TRUE(stream->IsPlaying());
    stream->Stop();
    ASSERT_TRUE(stops.WaitFor(1));
    EXPECT_EQ(stops.Events()[0].reason, StopReason::StopCalled);
    EXPECT_NE(stops.Events()[0].thread, std::this_thread::get_id());
    device->UnregisterStopCallback(&stops);
}

TEST_F(AudioDeviceTest, WithoutAnOutputThereIsNoDevice)
{
    GetAudioTestHooks().noDevice = true;
    EXPECT_FALSE(OpenAudioDevice());
    GetAudioTestHooks().noDevice = false;

    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    const std::string driver = std::getenv("SDL_AUDIODRIVER");
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(OpenAudioDevice());
    setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
    // A failed open must leave nothing behind that keeps a later one from working.
    EXPECT_TRUE(OpenAudioDevice());
}

} // namespace
} // namespace plat::test
