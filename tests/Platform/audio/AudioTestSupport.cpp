/*
 * Gives the audio tests their inputs, a scripted source, a thread-safe record of stop events and a
 * device that moves only when told to. A ManualDeviceTest sets its hooks, opens the device and
 * registers stops_; a test then pulls frames with Render and has events delivered by the device's
 * Update. RecordingCallback guards its list with a mutex because events can also come from a
 * device thread.
 */
#include "tests/Platform/audio/AudioTestSupport.h"
#include "tests/Platform/system/ScratchFolder.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace plat::test {

std::string ScratchDir()
{
    return FreshTestFolder(ZV_TEST_SCRATCH).string();
}

std::vector<int16_t> Ramp(int frames, int channels, int scale)
{
    std::vector<int16_t> samples(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c)
            samples[static_cast<size_t>(i) * channels + c] = static_cast<int16_t>(i * scale);
    }
    return samples;
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A failure shows only when a read comes up short at failAt. With failAt 50, a read of 64 returns
// 50 and fails at once, while a read of 50 succeeds and the next one returns 0 and fails. The flag
// then stays set, even after Reset.
int FakeSource::Read(int frameCount, int16_t* out)
{
    int end = frames_;
    if (failAt >= 0 && failAt < end)
        end = failAt;
    const int n = std::max(0, std::min(frameCount, end - position_));
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<int16_t>(position_ + i);
    position_ += n;
    failed_ = failed_ || (n < frameCount && position_ == failAt);
    return n;
}

bool FakeSource::Reset()
{
    // Counts refused rewinds too.
    ++resets;
    if (!canRewind)
        return false;
    position_ = 0;
    return true;
}

void RecordingCallback::OnStreamStopped(const StopEvent& event)
{
    std::lock_guard guard(lock_);
    // The stream is kept as a bare pointer, which does not hold it alive; compare it, but do not
    // follow it later.
    events_.push_back({event.GetStream(), event.GetReason(), std::this_thread::get_id()});
    arrived_.notify_all();
}

bool RecordingCallback::WaitFor(size_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock guard(lock_);
    // The predicate is tested before waiting, so events that came earlier count and spurious
    // wakeups do no harm.
    return arrived_.wait_for(guard, timeout, [&] { return events_.size() >= count; });
}

std::vector<RecordedStop> RecordingCallback::Events()
{
    std::lock_guard guard(lock_);
    return events_;
}

void ManualDeviceTest::SetUp()
{
    ResetAudioTestHooks();
    // Set after the reset, which would clear them, and before the device is opened.
    GetAudioTestHooks().manualOutput = true;
    GetAudioTestHooks().synchronousEvents = true;
    device_ = OpenAudioDevice();
    ASSERT_TRUE(device_);
    device_->RegisterStopCallback(&stops_);
}

void ManualDeviceTest::TearDown()
{
    // The device is null when a test dropped it or when opening failed.
    if (device_)
        device_->UnregisterStopCallback(&stops_);
    device_.Reset();
    ResetAudioTestHooks();
}

std::vector<int16_t> ManualDeviceTest::Render(int frames)
{
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    EXPECT_TRUE(RenderAudioForTest(*device_, out.data(), frames));
    return out;
}

Ref<OutputStream> ManualDeviceTest::Buffer(const std::vector<int16_t>& samples, int channels, int rate)
{
    return device_->OpenBufferStream(samples.data(), static_cast<int>(samples.size() / channels), channels,
                                     rate, SampleFormat::S16);
}

} // namespace plat::test
