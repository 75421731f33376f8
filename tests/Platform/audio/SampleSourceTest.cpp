/*
 * Writes short Ogg Vorbis tones into a scratch directory, opens them by path as a SampleSource and
 * decodes that into a SampleBuffer, then compares format, length and samples with the tone that
 * went in. The same path is walked with bad names, foreign bytes and cut or damaged files, where a
 * null Ref stands for failure. Simulated failures come from counters in the shared audio test
 * hooks, so the fixture resets these before and after a test.
 */
#include "tests/Platform/audio/AudioTestSupport.h"

#include "Platform/audio/SampleBuffer.h"

#include <cmath>

namespace plat::test {
namespace {

// The hooks outlive a single test: a failure count left over by one would make opens or decodes
// fail in the next.
class SampleSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetAudioTestHooks();
        dir_ = ScratchDir();
    }
    void TearDown() override { ResetAudioTestHooks(); }

    std::string Path(const char* name) const { return dir_ + "/" + name; }

    // A 440 Hz tone file; answers its path.
    std::string ToneFile(const char* name, int frames, int channels, int rate)
    {
        const std::string path = Path(name);
        // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function with a
        // result cannot do.
        EXPECT_TRUE(WriteOgg(path, Tone(frames, channels, rate, 440.0, 12000.0), channels, rate));
        return path;
    }

    std::string dir_;
};

// count is in samples over all channels, not in frames. It must not be 0: the quotient would be
// NaN, and the comparison with the limit would fail.
double RmsDifference(const int16_t* a, const int16_t* b, size_t count)
{
    double sum = 0;
    // The second factor is a double so that the product is too: a difference of 65535 squared
    // would overflow an int.
    for (size_t i = 0; i < count; ++i)
        sum += (a[i] - b[i]) * double(a[i] - b[i]);
    return std::sqrt(sum / count);
}

TEST_F(SampleSourceTest, DecodesWhatWasEncoded)
{
    struct Case {
        int channels;
        int rate;
        int frames;
    };
    // None of the lengths is a multiple of 64, the smallest Vorbis block, so the exact length
    // holds only if the decoder trims the end of the last block.
    const Case cases[] = {{1, 22050, 5000}, {2, 44100, 11025}, {2, 48000, 30000}, {1, 8000, 1234}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels at " << c.rate);
        const std::string path = ToneFile("tone.ogg", c.frames, c.channels, c.rate);
        Ref<SampleSource> source = OpenSampleSource(path.c_str());
        ASSERT_TRUE(source);
        EXPECT_EQ(source->GetFormat().channelCount, c.channels);
        EXPECT_EQ(source->GetFormat().sampleRate, c.rate);
        EXPECT_EQ(source->GetFormat().sampleFormat, SampleFormat::S16);

        Ref<SampleBuffer> buffer = DecodeSampleBuffer(source.Get());
        ASSERT_TRUE(buffer);
        EXPECT_EQ(buffer->GetLength(), c.frames);
        EXPECT_EQ(buffer->GetFormat().channelCount, c.channels);
        EXPECT_EQ(buffer->GetFormat().sampleRate, c.rate);
        const std::vector<int16_t> original = Tone(c.frames, c.channels, c.rate, 440.0, 12000.0);
        // Lossy, but close to a tone of amplitude 12000.
        EXPECT_LT(RmsDifference(buffer->GetSamples(), original.data(), original.size()), 600.0);
    }
}

TEST_F(SampleSourceTest, ReadsInPiecesAndRewinds)
{
    const std::string path = ToneFile("tone.ogg", 20000, 2, 44100);
    // A failed open needs no check of its own here: decoding a null source gives a null buffer,
    // which the next line catches.
    Ref<SampleBuffer> whole = DecodeSampleBuffer(OpenSampleSource(path.c_str()).Get());
    ASSERT_TRUE(whole);

    Ref<SampleSource> source = OpenSampleSource(path.c_str());
    std::vector<int16_t> pieces;
    // Read counts frames, the vector samples: 333 stereo frames take 666 values. 20000 is 60 * 333
    // + 20, so the last piece is a short one.
    std::vector<int16_t> piece(333 * 2);
    int got;
    while ((got = source->Read(333, piece.data())) > 0)
        pieces.insert(pieces.end(), piece.begin(), piece.begin() + got * 2);
    // Reading on at the end keeps giving 0, and HasFailed tells that end from an error.
    EXPECT_EQ(source->Read(333, piece.data()), 0);
    EXPECT_FALSE(source->HasFailed());
    ASSERT_EQ(pieces.size(), 40000u);
    EXPECT_TRUE(std::equal(pieces.begin(), pieces.end(), whole->GetSamples()));

    ASSERT_TRUE(source->Reset());
    ASSERT_EQ(source->Read(333, piece.data()), 333);
    EXPECT_TRUE(std::equal(piece.begin(), piece.end(), whole->GetSamples()));
}

TEST_F(SampleSourceTest, FindsAFileNamedInAnotherCaseOrWithBackslashes)
{
    ToneFile("MusicMainMenu.ogg", 4000, 2, 44100);
    for (const std::string& name : {Path("musicmainmenu.OGG"), dir_ + "\\MUSICMAINMENU.ogg"}) {
        SCOPED_TRACE(name);
        Ref<SampleSource> source = OpenSampleSource(name.c_str());
        ASSERT_TRUE(source);
        EXPECT_EQ(source->GetFormat().channelCount, 2);
    }
}

TEST_F(SampleSourceTest, FilesThatAreNotPlayableOggVorbisOpenAsNothing)
{
    const std::string good = ReadBytes(ToneFile("good.ogg", 20000, 2, 44100));
    // Makes sure that the 60 bytes taken below are a real cut and not the whole file.
    ASSERT_GT(good.size(), 4000u);
    // A well-formed file, so that its refusal below comes from the channel count.
    ASSERT_TRUE(WriteOgg(Path("three.ogg"), Tone(4000, 3, 44100, 440.0, 8000.0), 3, 44100));
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The cases break off at different depths: no Ogg at all, the page mark with filler behind it,
    // headers that stop after 60 bytes, and a good file that has lost the first byte of its page
    // mark.
    const Case cases[] = {
        {"empty.ogg", ""},
        {"text.ogg", "not a sound at all\n"},
        {"zeros.ogg", std::string(8192, '\0')},
        {"capture.ogg", "OggS" + std::string(200, '\x7f')},
        {"headless.ogg", good.substr(0, 60)},
        {"shifted.ogg", good.substr(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(Path(c.name), c.bytes);
        EXPECT_FALSE(OpenSampleSource(Path(c.name).c_str()));
    }
    EXPECT_FALSE(OpenSampleSource(Path("missing.ogg").c_str()));
    EXPECT_FALSE(OpenSampleSource(dir_.c_str()));
    EXPECT_FALSE(OpenSampleSource(""));
    EXPECT_FALSE(OpenSampleSource(nullptr));
    EXPECT_FALSE(OpenSampleSource(Path("three.ogg").c_str())); // only mono and stereo
    EXPECT_FALSE(DecodeSampleBuffer(nullptr));
}

TEST_F(SampleSourceTest, ACutOrDamagedFileDecodesWhatIsLeft)
{
    // Five seconds, 220500 frames: long enough for the headers to lie well before the cut at 70 %
    // and the damage at 75 %. More than 110250 frames must survive, but not the full number.
    constexpr int kFrames = 5 * 44100;
    const std::string bytes = ReadBytes(ToneFile("good.ogg", kFrames, 2, 44100));
    // Past the headers, in the audio pages.
    std::string damaged = bytes;
    for (size_t i = damaged.size() * 3 / 4; i < damaged.size() * 3 / 4 + 100; ++i)
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5a);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {{"cut.ogg", bytes.substr(0, bytes.size() * 7 / 10)}, {"damaged.ogg", damaged}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(Path(c.name), c.bytes);
        Ref<SampleSource> source = OpenSampleSource(Path(c.name).c_str());
        ASSERT_TRUE(source);
        Ref<SampleBuffer> buffer = DecodeSampleBuffer(source.Get());
        ASSERT_TRUE(buffer);
        EXPECT_GT(buffer->GetLength(), kFrames / 2);
        EXPECT_LT(buffer->GetLength(), kFrames);
    }
}

TEST_F(SampleSourceTest, SimulatedFailuresHitOnlyTheCallsAskedFor)
{
    const std::string path = ToneFile("tone.ogg", 1000, 1, 22050);
    AudioTestHooks& hooks = GetAudioTestHooks();

    // The hook is a count of calls to fail: the next open uses it up and the one after succeeds.
    hooks.failSourceOpens = 1;
    EXPECT_FALSE(OpenSampleSource(path.c_str()));
    Ref<SampleSource> source = OpenSampleSource(path.c_str());
    ASSERT_TRUE(source);

    hooks.failDecodes = 2;
    EXPECT_FALSE(DecodeSampleBuffer(source.Get()));
    EXPECT_FALSE(DecodeSampleBuffer(source.Get()));
    // The same source still gives its full 1000 frames, so a simulated failure must not leave it
    // partly read.
    Ref<SampleBuffer> buffer = DecodeSampleBuffer(source.Get());
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->GetLength(), 1000);
}

} // namespace
} // namespace plat::test
