#include "tests/Platform/audio/AudioTestSupport.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

namespace plat::test {

std::string ScratchDir()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
        if (c == '/')
            c = '_';
    }
    const std::filesystem::path dir = std::filesystem::path(ZV_TEST_SCRATCH) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

std::vector<int16_t> Tone(int frames, int channels, int rate, double hertz, double amplitude)
{
    std::vector<int16_t> samples(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        const double v = amplitude * std::sin(2.0 * std::numbers::pi * hertz * i / rate);
        for (int c = 0; c < channels; ++c)
            samples[static_cast<size_t>(i) * channels + c] = static_cast<int16_t>(std::lrint(v));
    }
    return samples;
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

namespace {

class OggWriter {
public:
    explicit OggWriter(const std::string& path) : out_(path, std::ios::binary) {}

    void Write(ogg_stream_state& stream, bool flush)
    {
        ogg_page page;
        while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
            out_.write(reinterpret_cast<const char*>(page.header), page.header_len);
            out_.write(reinterpret_cast<const char*>(page.body), page.body_len);
        }
    }

    bool Good() const { return out_.good(); }

private:
    std::ofstream out_;
};

} // namespace

bool WriteOgg(const std::string& path, const std::vector<int16_t>& samples, int channels, int rate)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.6f) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    OggWriter writer(path);
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    writer.Write(stream, true);

    auto encodeWritten = [&] {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                writer.Write(stream, false);
            }
        }
    };
    const int frames = static_cast<int>(samples.size() / channels);
    constexpr int kChunk = 4096;
    for (int start = 0; start < frames; start += kChunk) {
        const int n = std::min(kChunk, frames - start);
        float** buffer = vorbis_analysis_buffer(&dsp, n);
        for (int i = 0; i < n; ++i) {
            for (int c = 0; c < channels; ++c)
                buffer[c][i] = samples[static_cast<size_t>(start + i) * channels + c] / 32768.0f;
        }
        vorbis_analysis_wrote(&dsp, n);
        encodeWritten();
    }
    vorbis_analysis_wrote(&dsp, 0); // the end of the stream
    encodeWritten();
    writer.Write(stream, true);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return writer.Good();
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
    ++resets;
    if (!canRewind)
        return false;
    position_ = 0;
    return true;
}

void RecordingCallback::OnStreamStopped(const StopEvent& event)
{
    std::lock_guard guard(lock_);
    events_.push_back({event.GetStream(), event.GetReason(), std::this_thread::get_id()});
    arrived_.notify_all();
}

bool RecordingCallback::WaitFor(size_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock guard(lock_);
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
    GetAudioTestHooks().manualOutput = true;
    GetAudioTestHooks().synchronousEvents = true;
    device_ = OpenAudioDevice();
    ASSERT_TRUE(device_);
    device_->RegisterStopCallback(&stops_);
}

void ManualDeviceTest::TearDown()
{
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
