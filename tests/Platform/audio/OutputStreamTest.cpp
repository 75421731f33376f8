/*
 * Checks stream behaviour sample by sample on a device that is mixed by hand: volume, mixing,
 * stopping, repeating, resampling and lifetime. A typical test opens a stream, plays it, pulls an
 * exact number of frames with Render and compares them with the input. Ramp inputs make this easy,
 * as a sample's value tells which frame it came from. Stop events wait in the device until its
 * Update, which calls stops_ on the test's own thread, so the tests can look at the state before
 * and after delivery.
 */
#include "tests/Platform/audio/AudioTestSupport.h"

#include <cmath>

namespace plat::test {
namespace {

using OutputStreamTest = ManualDeviceTest;

// Frame i of a rendered stereo output.
int16_t Left(const std::vector<int16_t>& out, int i) { return out[2 * i]; }
int16_t Right(const std::vector<int16_t>& out, int i) { return out[2 * i + 1]; }

std::vector<int16_t> Constant(int frames, int16_t left, int16_t right)
{
    std::vector<int16_t> samples;
    for (int i = 0; i < frames; ++i) {
        samples.push_back(left);
        samples.push_back(right);
    }
    return samples;
}

TEST_F(OutputStreamTest, MixesAtTheStreamVolume)
{
    struct Case {
        float set;
        float stored;
    };
    // Values outside 0 to 1 are clamped when set: 1.5 is stored as 1 and -1 as 0. At 0.25 the two
    // channels read 2000 and -1000.
    const Case cases[] = {{1.0f, 1.0f}, {0.5f, 0.5f}, {0.25f, 0.25f}, {0.0f, 0.0f}, {1.5f, 1.0f}, {-1.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        // The channels differ in sign and size, so swapping them would show.
        Ref<OutputStream> stream = Buffer(Constant(64, 8000, -4000));
        ASSERT_TRUE(stream);
        EXPECT_EQ(stream->GetVolume(), 1.0f);
        stream->SetVolume(c.set);
        EXPECT_EQ(stream->GetVolume(), c.stored);
        stream->Play();
        const std::vector<int16_t> out = Render(64);
        for (int i = 0; i < 64; ++i) {
            ASSERT_EQ(Left(out, i), std::lrint(8000 * c.stored));
            ASSERT_EQ(Right(out, i), std::lrint(-4000 * c.stored));
        }
    }
}

TEST_F(OutputStreamTest, StreamsAddUpAndTheSumIsClipped)
{
    Ref<OutputStream> a = Buffer(Constant(32, 1000, 20000));
    Ref<OutputStream> b = Buffer(Constant(32, 2000, 20000));
    Ref<OutputStream> c = Buffer(Constant(32, -500, -30000));
    Ref<OutputStream> d = Buffer(Constant(32, 0, -30000));
    for (auto* s : {&a, &b, &c, &d})
        (*s)->Play();
    // Set after Play but before any mixing, so it already applies to the first frame: 1000 counts
    // as 500 on the left.
    a->SetVolume(0.5f);
    const std::vector<int16_t> out = Render(32);
    // 500 + 2000 - 500 + 0 on the left; on the right 10000 + 20000 - 60000 clips.
    EXPECT_EQ(Left(out, 0), 2000);
    EXPECT_EQ(Right(out, 0), -30000);
    a->SetVolume(1.0f);
    c->Stop();
    d->Stop();
    Render(0);
    // The first render used up all 32 frames of both buffers, so they need rewinding to be heard
    // again.
    a->Reset();
    b->Reset();
    const std::vector<int16_t> loud = Render(32);
    // The two remaining streams add up to 40000 on the right, which is held at the 16-bit maximum
    // instead of wrapping to a negative value.
    EXPECT_EQ(Right(loud, 31), 32767);
}

TEST_F(OutputStreamTest, MonoPlaysOnBothChannels)
{
    Ref<OutputStream> stream = Buffer(Ramp(100, 1, 3), 1);
    ASSERT_TRUE(stream);
    stream->Play();
    const std::vector<int16_t> out = Render(100);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(Left(out, i), 3 * i);
        ASSERT_EQ(Right(out, i), 3 * i);
    }
}

TEST_F(OutputStreamTest, PlaysToItsEndThenReportsThatTheStreamEnded)
{
    Ref<OutputStream> stream = Buffer(Ramp(300, 2, 1));
    stream->Play();
    EXPECT_TRUE(stream->IsPlaying());
    // Longer than the 300 frames, so the mix runs into the end: frame 299 is the last of the ramp
    // and silence follows.
    const std::vector<int16_t> out = Render(1024);
    EXPECT_EQ(Left(out, 299), 299);
    EXPECT_EQ(Left(out, 300), 0);
    EXPECT_EQ(Left(out, 1023), 0);
    // The state changes during the mix itself, before the event is delivered.
    EXPECT_FALSE(stream->IsPlaying());

    // The synchronous hook holds events back until the device's update.
    EXPECT_TRUE(stops_.Events().empty());
    device_->Update();
    const std::vector<RecordedStop> events = stops_.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].stream, stream.Get());
    EXPECT_EQ(events[0].reason, StopReason::StreamEnded);
    EXPECT_EQ(events[0].thread, std::this_thread::get_id());
}

TEST_F(OutputStreamTest, AStreamThatEndedPlaysAgainFromItsStart)
{
    Ref<OutputStream> stream = Buffer(Ramp(50, 2, 2));
    stream->Play();
    // Twice the length, to make sure the end is reached and not just approached.
    Render(100);
    ASSERT_FALSE(stream->IsPlaying());
    // No Reset is needed: playing an ended stream starts it over, so frame 49 holds 98 again.
    stream->Play();
    const std::vector<int16_t> out = Render(50);
    EXPECT_EQ(Left(out, 0), 0);
    EXPECT_EQ(Left(out, 49), 98);
}

TEST_F(OutputStreamTest, StopPausesInPlaceAndPlayGoesOn)
{
    Ref<OutputStream> stream = Buffer(Ramp(1000, 2, 1));
    stream->Play();
    std::vector<int16_t> out = Render(100);
    EXPECT_EQ(Left(out, 99), 99);

    stream->Stop();
    EXPECT_FALSE(stream->IsPlaying());
    // Frames rendered while stopped do not move the position. The stream had played frames 0 to
    // 99, so it goes on with frame 100.
    out = Render(50);
    EXPECT_EQ(Left(out, 0), 0);
    EXPECT_EQ(Left(out, 49), 0);

    stream->Play();
    out = Render(100);
    EXPECT_EQ(Left(out, 0), 100);
    EXPECT_EQ(Left(out, 99), 199);

    device_->Update();
    const std::vector<RecordedStop> events = stops_.Events();
    // Only 200 of the 1000 frames were played, so the stop is the one thing to report; resuming
    // sends nothing.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].reason, StopReason::StopCalled);
}

TEST_F(OutputStreamTest, StopOnAStoppedStreamSendsNoEvent)
{
    Ref<OutputStream> stream = Buffer(Ramp(100, 2, 1));
    stream->Stop();
    stream->Play();
    stream->Play(); // a second play changes nothing
    stream->Stop();
    stream->Stop();
    device_->Update();
    // Of the three Stop calls, only the second met a playing stream.
    EXPECT_EQ(stops_.Events().size(), 1u);
}

TEST_F(OutputStreamTest, ResetRewindsPlayingOrNot)
{
    Ref<OutputStream> stream = Buffer(Ramp(1000, 2, 1));
    stream->Play();
    Render(100);
    stream->Reset();
    EXPECT_TRUE(stream->IsPlaying());
    // Anything read ahead before the rewind must be thrown away too, or the output would go on
    // from frame 100.
    std::vector<int16_t> out = Render(10);
    EXPECT_EQ(Left(out, 0), 0);
    EXPECT_EQ(Left(out, 9), 9);

    stream->Stop();
    // Rewinding a stopped stream must not start it.
    stream->Reset();
    EXPECT_FALSE(stream->IsPlaying());
    stream->Play();
    out = Render(10);
    EXPECT_EQ(Left(out, 0), 0);
}

TEST_F(OutputStreamTest, RepeatLoopsWithoutAGapUntilSwitchedOff)
{
    Ref<OutputStream> stream = Buffer(Ramp(100, 2, 1));
    stream->SetRepeat(true);
    EXPECT_TRUE(stream->GetRepeat());
    stream->Play();
    // 25 whole passes. Frame 99 holds 99 and frame 100 holds 0 again; a gap or a doubled frame at
    // any seam would shift all that follows.
    const std::vector<int16_t> out = Render(2500);
    for (int i = 0; i < 2500; ++i)
        ASSERT_EQ(Left(out, i), i % 100) << i;
    EXPECT_TRUE(stream->IsPlaying());

    // What was read ahead (one block at most) still plays; the stream then stops
    // at the end of a pass.
    stream->SetRepeat(false);
    const std::vector<int16_t> tail = Render(1200);
    EXPECT_FALSE(stream->IsPlaying());
    // Searches backwards for the last sound. A pass starts with the value 0 but ends with 99, so
    // the search stops at the end of the final pass, and 99 frames earlier lies its start.
    int last = 1199;
    while (last > 0 && Left(tail, last) == 0)
        --last;
    EXPECT_EQ(Left(tail, last), 99);
    EXPECT_EQ(Left(tail, last - 99), 0);
    device_->Update();
    ASSERT_EQ(stops_.Events().size(), 1u);
    EXPECT_EQ(stops_.Events()[0].reason, StopReason::StreamEnded);
}

TEST_F(OutputStreamTest, ResamplesToTheOutputRate)
{
    struct Case {
        int rate;
        int channels;
    };
    const Case cases[] = {{22050, 2}, {22050, 1}, {88200, 2}, {11025, 1}, {48000, 2}, {32000, 1}};
    constexpr int kFrames = 2000;
    // The highest value is 1999 * 8 = 15992, which fits in 16 bits.
    constexpr int kScale = 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        Ref<OutputStream> stream = Buffer(Ramp(kFrames, c.channels, kScale), c.channels, c.rate);
        stream->Play();
        // Source frames per output frame. At 22050 Hz this is 0.5, giving 4000 output frames, and
        // frame 3 lies at source position 1.5 with the value 12. At 48000 Hz 1837.5 is rounded up
        // to 1838.
        const double step = static_cast<double>(c.rate) / AudioDevice::kOutputRate;
        const int expected = static_cast<int>(std::ceil(kFrames / step));
        const std::vector<int16_t> out = Render(expected + 100);
        // Between source frames the value is interpolated linearly.
        for (int i = 0; i < expected - static_cast<int>(std::ceil(1 / step)); ++i) {
            ASSERT_NEAR(Left(out, i), i * step * kScale, 1.0) << i;
            ASSERT_EQ(Right(out, i), Left(out, i)) << i;
        }
        for (int i = expected; i < expected + 100; ++i)
            ASSERT_EQ(Left(out, i), 0) << i;
        EXPECT_FALSE(stream->IsPlaying());
    }
}

TEST_F(OutputStreamTest, AFileStreamDecodesAsItPlaysAndRepeats)
{
    constexpr int kFrames = 2205;
    const std::string path = ScratchDir() + "/music.ogg";
    ASSERT_TRUE(WriteOgg(path, Tone(kFrames, 1, 22050, 440.0, 12000.0), 1, 22050));
    // Vorbis is lossy, so the stream is compared with a full decode of the same file and not with
    // the tone that went in.
    Ref<SampleBuffer> decoded = DecodeSampleBuffer(OpenSampleSource(path.c_str()).Get());
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->GetLength(), kFrames);
    const int16_t* in = decoded->GetSamples();

    // The source's temporary reference ends with this statement; the stream keeps its own.
    Ref<OutputStream> stream = device_->OpenStream(OpenSampleSource(path.c_str()).Get());
    ASSERT_TRUE(stream);
    stream->Play();
    std::vector<int16_t> out = Render(2 * kFrames + 100);
    // Twice the rate: every second output frame is a source frame.
    for (int k = 0; k < kFrames; ++k)
        ASSERT_EQ(Left(out, 2 * k), in[k]) << k;
    EXPECT_EQ(Left(out, 2 * kFrames + 50), 0);
    EXPECT_FALSE(stream->IsPlaying());

    stream->SetRepeat(true);
    stream->Play();
    // Three passes of 2205 source frames are 13230 output frames. The decoder must rewind twice on
    // the way without losing or adding a frame.
    out = Render(3 * 2 * kFrames);
    for (int k = 0; k < 3 * kFrames; ++k)
        ASSERT_EQ(Left(out, 2 * k), in[k % kFrames]) << k;
    EXPECT_TRUE(stream->IsPlaying());
    device_->Update();
    EXPECT_EQ(stops_.Events().size(), 1u); // only the first pass ended
}

TEST_F(OutputStreamTest, ARepeatingStreamStopsOnBrokenDataOrWhenItCannotRewind)
{
    struct Case {
        int failAt;
        bool canRewind;
        int lastFrame;
    };
    // The first source breaks off after frame 49. The second plays its whole pass up to frame 99
    // and then refuses the rewind that repeating needs.
    const Case cases[] = {{50, true, 49}, {-1, false, 99}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failAt);
        int deletions = 0;
        {
            Ref<FakeSource> source(new FakeSource(100, &deletions));
            source->failAt = c.failAt;
            source->canRewind = c.canRewind;
            Ref<OutputStream> stream = device_->OpenStream(source.Get());
            stream->SetRepeat(true);
            stream->Play();
            // Long enough for three passes, so wrongly carrying on would be heard.
            const std::vector<int16_t> out = Render(300);
            EXPECT_EQ(Left(out, c.lastFrame), c.lastFrame);
            EXPECT_EQ(Left(out, c.lastFrame + 1), 0);
            EXPECT_EQ(Left(out, 299), 0);
            EXPECT_FALSE(stream->IsPlaying());
            // The stop event holds the stream, and the stream its source: delivered here, both
            // go with this pass, while the counter still lives.
            device_->Update();
        }
        EXPECT_EQ(deletions, 1);
    }
}

TEST_F(OutputStreamTest, RefusesFormatsItCannotPlay)
{
    const std::vector<int16_t> samples = Ramp(10, 2, 1);
    struct Case {
        const void* samples;
        int frames;
        int channels;
        int rate;
    };
    // No channels, too many channels, a zero and a negative rate, a negative length, and missing
    // samples for a positive length. The three-channel case asks for 5 frames, 15 samples, which
    // stays within the 20 provided.
    const Case cases[] = {
        {samples.data(), 10, 0, 44100}, {samples.data(), 5, 3, 44100}, {samples.data(), 10, 2, 0},
        {samples.data(), 10, 2, -8000}, {samples.data(), -1, 2, 44100}, {nullptr, 10, 2, 44100},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(device_->OpenBufferStream(c.samples, c.frames, c.channels, c.rate, SampleFormat::S16));
    EXPECT_FALSE(device_->OpenStream(nullptr));

    // An empty sound is playable: it ends at once.
    Ref<OutputStream> empty = device_->OpenBufferStream(nullptr, 0, 2, 44100, SampleFormat::S16);
    ASSERT_TRUE(empty);
    // With repeat on, a stream without frames could loop forever inside one mix; it has to end
    // instead.
    empty->SetRepeat(true);
    empty->Play();
    Render(16);
    EXPECT_FALSE(empty->IsPlaying());
}

TEST_F(OutputStreamTest, ABufferStreamPlaysItsOwnCopy)
{
    std::vector<int16_t> samples = Constant(16, 1234, 1234);
    Ref<OutputStream> stream = Buffer(samples);
    // Overwritten between opening and playing, so a stream that read the caller's memory would
    // give silence.
    samples.assign(samples.size(), 0);
    stream->Play();
    EXPECT_EQ(Left(Render(16), 15), 1234);
}

TEST_F(OutputStreamTest, AnIgnoredPlayLeavesTheStreamStopped)
{
    Ref<OutputStream> stream = Buffer(Constant(16, 100, 100));
    // Makes exactly one Play have no effect; the second one below works as usual.
    GetAudioTestHooks().ignoredPlays = 1;
    stream->Play();
    EXPECT_FALSE(stream->IsPlaying());
    EXPECT_EQ(Left(Render(16), 0), 0);
    stream->Play();
    EXPECT_TRUE(stream->IsPlaying());
    EXPECT_EQ(Left(Render(16), 0), 100);
}

TEST_F(OutputStreamTest, DroppingAPlayingStreamSilencesItWithoutAnEvent)
{
    Ref<OutputStream> stream = Buffer(Constant(1000, 100, 100));
    // Repeating keeps the stream from ending by itself, so the silence can only come from dropping
    // the last reference.
    stream->SetRepeat(true);
    stream->Play();
    Render(10);
    stream.Reset();
    EXPECT_EQ(Left(Render(10), 0), 0);
    device_->Update();
    EXPECT_TRUE(stops_.Events().empty());
}

TEST_F(OutputStreamTest, StreamsOutliveTheirDevice)
{
    Ref<OutputStream> stream = Buffer(Constant(100, 100, 100));
    stream->Play();
    // Taken off here because TearDown skips a null device.
    device_->UnregisterStopCallback(&stops_);
    device_.Reset();
    // The playing state belongs to the stream, so it survives the device, and the calls below must
    // work without one and send no events.
    EXPECT_TRUE(stream->IsPlaying());
    stream->Stop();
    stream->Play();
    stream->Reset();
    EXPECT_TRUE(stops_.Events().empty());
}

} // namespace
} // namespace plat::test
