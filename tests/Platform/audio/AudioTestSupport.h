#pragma once
// Helpers of the audio layer's tests: test files, tones, a recording stop
// callback and a fixture with a device mixed by hand.

#include "Platform/audio/AudioDevice.h"
#include "Platform/audio/AudioTestHooks.h"
#include "tests/Platform/audio/OggWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace plat::test {

// A fresh folder for the running test.
std::string ScratchDir();

// Frame i holds i * scale in every channel.
std::vector<int16_t> Ramp(int frames, int channels, int scale);

void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);

// A mono source of `frames` frames where frame i holds i, that may break off with
// a failure, may refuse to rewind, and counts its deletions.
class FakeSource : public SampleSource {
public:
    FakeSource(int frames, int* deletions) : frames_(frames), deletions_(deletions) {}
    ~FakeSource() override { ++*deletions_; }

    AudioFormat GetFormat() const override { return {1, 44100, SampleFormat::S16}; }
    int Read(int frameCount, int16_t* out) override;
    bool Reset() override;
    bool HasFailed() const override { return failed_; }

    int failAt = -1;       // the frame at which reading fails
    bool canRewind = true;
    int resets = 0;

private:
    int frames_;
    int* deletions_;
    int position_ = 0;
    bool failed_ = false;
};

struct RecordedStop {
    OutputStream* stream;
    StopReason reason;
    std::thread::id thread;
};

class RecordingCallback : public StopCallback {
public:
    void OnStreamStopped(const StopEvent& event) override;
    // Waits until at least `count` events arrived; false on timeout. The wait is on the device's
    // thread: 5 s is hundreds of times a delivery's usual time.
    bool WaitFor(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    std::vector<RecordedStop> Events();

private:
    std::mutex lock_;
    std::condition_variable arrived_;
    std::vector<RecordedStop> events_;
};

// A device without SDL, mixed by Render, whose stop events arrive in Update.
class ManualDeviceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The next frames of the output (stereo, interleaved).
    std::vector<int16_t> Render(int frames);
    // A stream over the frames at the given format.
    Ref<OutputStream> Buffer(const std::vector<int16_t>& samples, int channels = 2, int rate = 44100);

    Ref<AudioDevice> device_;
    RecordingCallback stops_;
};

} // namespace plat::test
