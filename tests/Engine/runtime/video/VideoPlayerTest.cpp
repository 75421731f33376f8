/*
 * Checks VideoPlayer in two layers. The conversion tests hand ConvertPicture planes built sample
 * by sample, so colour, chroma position, row order and clipping are judged without a codec. The
 * player tests encode a small clip, write it to a scratch folder, open it and step through
 * DecodeNextFrame and CopyFrameRGB, with the frame number and the finished flag telling where
 * playback stands. Decoded pixels are compared with the pattern the encoder painted, within a
 * tolerance, since Theora is lossy; two decodes of the same clip are compared exactly. The last
 * test takes a frame on into a Bitmap.
 */
#include "Engine/runtime/video/VideoPlayer.h"

#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/Image.h"
#include "tests/Engine/runtime/resources/RecordingListener.h"
#include "tests/Engine/runtime/resources/ImageWriters.h"
#include "tests/Engine/runtime/video/TheoraClips.h"
#include "tests/Platform/system/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using testvideo::ClipSpec;

// How far decoded colours may stray from what was encoded, at the clips' quality; a picture
// read from the wrong place strays by far more.
constexpr int kCodecTolerance = 16;

// The pixel is laid out as 0xAARRGGBB, and the cast to uint8_t drops whatever lies above the
// wanted byte: 0xFF648F00 >> 16 is 0xFF64, which leaves red 0x64.
uint8_t RedOf(uint32_t pixel) { return static_cast<uint8_t>(pixel >> 16); }
uint8_t GreenOf(uint32_t pixel) { return static_cast<uint8_t>(pixel >> 8); }
uint8_t BlueOf(uint32_t pixel) { return static_cast<uint8_t>(pixel); }

// Planes of a synthetic frame whose samples the test sets one by one.
struct TestPlanes {
    std::vector<uint8_t> samples[3];
    // Its data pointers lead into samples, so a copied TestPlanes would still read and write the
    // planes of the one it was copied from.
    th_ycbcr_buffer buffer;

    // bottomUp stores the rows last to first with a negative stride, as libtheora hands them out.
    TestPlanes(int width, int height, th_pixel_fmt format, bool bottomUp = false)
    {
        // In libtheora's formats a clear bit 0 means chroma is halved across, and a clear bit 1
        // that it is halved down: 4:2:0 is 0 and halves both, 4:2:2 is 2 and halves the width,
        // 4:4:4 is 3 and halves neither.
        const int xdec = !(format & 1), ydec = !(format & 2);
        for (int p = 0; p < 3; ++p) {
            int w = p ? (width + xdec) >> xdec : width;
            int h = p ? (height + ydec) >> ydec : height;
            samples[p].assign(static_cast<size_t>(w) * h, 128);
            // For a bottom-up plane row 0 is the last one in memory, and the negative stride walks
            // from there towards the start of the vector.
            uint8_t* top = bottomUp ? samples[p].data() + static_cast<size_t>(w) * (h - 1) : samples[p].data();
            buffer[p] = {w, h, bottomUp ? -w : w, top};
        }
    }

    // Coordinates count samples of the given plane, so chroma positions must already be halved by
    // the caller, and nothing checks the range. The offset is computed in ptrdiff_t, as it is
    // negative for every row but the first of a bottom-up plane.
    uint8_t& At(int plane, int x, int y)
    {
        const th_img_plane& p = buffer[plane];
        return p.data[static_cast<ptrdiff_t>(y) * p.stride + x];
    }
};

struct ColourCase {
    uint8_t y, cb, cr;
    uint32_t expected;
};

TEST(VideoConversionTest, TableColours)
{
    // The notes follow red = Y + 1.731 (Cr - 128), green = Y - 0.336 (Cb - 128) - 0.698 (Cr - 128)
    // and blue = Y + 1.732 (Cb - 128), rounded and then clamped. Cr 255 is 127 above neutral, so
    // red gains 219.8, which rounds to 220 or 0xDC.
    const ColourCase cases[] = {
        {128, 128, 128, 0xFF808080},  // grey stays grey
        {0, 128, 255, 0xFFDC0000},    // red 0 + 220, green clamped from -89
        {255, 128, 128, 0xFFFFFFFF},
        {0, 128, 128, 0xFF000000},
        {255, 255, 0, 0xFF21FFFF},    // red 255 - 222, green and blue clamped at 255
        {100, 0, 128, 0xFF648F00},    // green 100 + 43, blue 100 - 222 clamped at 0
    };
    for (const ColourCase& c : cases) {
        TestPlanes planes(1, 1, TH_PF_444);
        planes.At(0, 0, 0) = c.y;
        planes.At(1, 0, 0) = c.cb;
        planes.At(2, 0, 0) = c.cr;
        uint32_t pixel = 0;
        VideoPlayer::ConvertPicture(planes.buffer, TH_PF_444, {0, 0, 1, 1}, &pixel, 4);
        EXPECT_EQ(pixel, c.expected) << int(c.y) << " " << int(c.cb) << " " << int(c.cr);
    }
}

// The blue that Y 128, Cr 128 and one Cb give: it tells which chroma sample a pixel used.
uint8_t BlueFromCb(uint8_t cb)
{
    // The converter itself supplies the expected value, so the layout test judges which sample was
    // picked and doesn't depend on the exact colour factors.
    TestPlanes planes(1, 1, TH_PF_444);
    planes.At(1, 0, 0) = cb;
    uint32_t pixel = 0;
    VideoPlayer::ConvertPicture(planes.buffer, TH_PF_444, {0, 0, 1, 1}, &pixel, 4);
    return BlueOf(pixel);
}

struct LayoutCase {
    const char* name;
    th_pixel_fmt format;
    VideoPlayer::Picture picture;
    bool bottomUp;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class VideoLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(VideoLayoutTest, EachPixelUsesTheChromaSampleThatCoversIt)
{
    const LayoutCase& c = GetParam();
    const int frameW = 16, frameH = 12;
    const int xdec = !(c.format & 1), ydec = !(c.format & 2);
    TestPlanes planes(frameW, frameH, c.format, c.bottomUp);
    const th_img_plane& chroma = planes.buffer[1];
    // Neighbouring samples differ, so taking the wrong one changes the blue. Cb stays within 90 to
    // 169, where blue runs from about 62 to 199 and isn't clamped, and one step of Cb moves blue
    // by about 1.7, so two different Cb values can't round to the same blue.
    for (int y = 0; y < chroma.height; ++y)
        for (int x = 0; x < chroma.width; ++x)
            planes.At(1, x, y) = static_cast<uint8_t>(90 + (x + y * chroma.width) % 80);

    // One spare column on the right must stay as it was.
    const int pitchPixels = c.picture.width + 1;
    std::vector<uint32_t> out(static_cast<size_t>(pitchPixels) * c.picture.height, 0x12345678);
    VideoPlayer::ConvertPicture(planes.buffer, c.format, c.picture, out.data(), pitchPixels * 4);
    for (int j = 0; j < c.picture.height; ++j) {
        for (int i = 0; i < c.picture.width; ++i) {
            int fx = c.picture.x + i, fy = c.picture.y + j;
            // The picture offset is added before halving. With 4:2:0 and x = 3, pixel 0 lies at
            // frame column 3 and uses chroma sample 1, while pixel 1 at column 4 already uses
            // sample 2; halving the offset and the pixel separately would pair them wrongly.
            uint8_t cb = planes.At(1, fx >> xdec, fy >> ydec);
            uint32_t pixel = out[static_cast<size_t>(j) * pitchPixels + i];
            ASSERT_EQ(BlueOf(pixel), BlueFromCb(cb)) << c.name << " at " << i << ", " << j;
            ASSERT_EQ(pixel >> 24, 0xFFu);
        }
        EXPECT_EQ(out[static_cast<size_t>(j) * pitchPixels + c.picture.width], 0x12345678u);
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, VideoLayoutTest,
                         testing::Values(LayoutCase{"420", TH_PF_420, {0, 0, 16, 12}, false},
                                         LayoutCase{"420_odd", TH_PF_420, {3, 1, 11, 9}, false},
                                         LayoutCase{"420_bottom_up", TH_PF_420, {1, 2, 13, 7}, true},
                                         LayoutCase{"422_odd", TH_PF_422, {5, 3, 9, 8}, false},
                                         LayoutCase{"444_odd", TH_PF_444, {1, 1, 15, 11}, true}),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(VideoConversionTest, APictureReachingPastThePlanesIsCutToThem)
{
    TestPlanes planes(8, 4, TH_PF_420);
    std::vector<uint32_t> out(16 * 8, 0);
    // The rectangle starts at (6, 2) in an 8 x 4 frame, so just 2 columns and 2 rows of the wanted
    // 16 x 8 exist. Output stays anchored at the buffer's start with the caller's pitch: elements
    // 0, 1 and 17 are written, while 2 and 32, past the cut, keep their zeros.
    VideoPlayer::ConvertPicture(planes.buffer, TH_PF_420, {6, 2, 16, 8}, out.data(), 16 * 4);
    EXPECT_EQ(out[0], 0xFF808080u);
    EXPECT_EQ(out[1], 0xFF808080u);
    EXPECT_EQ(out[2], 0u);
    EXPECT_EQ(out[16 + 1], 0xFF808080u);
    EXPECT_EQ(out[2 * 16], 0u);
}

class VideoPlayerTest : public testing::Test {
protected:
    std::string WriteClip(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::string path = scratch_ / name;
        testimg::WriteFile(path, bytes);
        return path;
    }

    // Every frame of the open player, converted.
    std::vector<std::vector<uint32_t>> DecodeAll(VideoPlayer& player)
    {
        int width = 0, height = 0;
        float fps = 0;
        player.GetInfo(width, height, fps);
        std::vector<std::vector<uint32_t>> frames;
        // The loop ends at the first call that yields no frame. A damaged packet does that too, so
        // it suits clips that are intact up to their end.
        while (player.DecodeNextFrame()) {
            frames.emplace_back(static_cast<size_t>(width) * height);
            player.CopyFrameRGB(frames.back().data(), width * 4);
        }
        return frames;
    }

    // How far the frame's pixels stray from the clip's pattern of frame f, where the pattern's
    // colour is flat enough for the codec to keep it.
    static int MaxDistanceFromPattern(const std::vector<uint32_t>& pixels, int width, int frame)
    {
        int worst = 0;
        for (size_t at = 0; at < pixels.size(); ++at) {
            int i = static_cast<int>(at % width), j = static_cast<int>(at / width);
            if (pixels[at] >> 24 != 0xFF)
                return 255;
            if (!testvideo::InsideStripes(frame, i, j))
                continue;
            testvideo::Sample s = testvideo::PatternAt(frame, i, j);
            double cb = s.cb - 128.0, cr = s.cr - 128.0;
            // The expected colour repeats the conversion in floating point and is clamped before
            // comparing, because the decoded channel was clamped as well. The cast below drops the
            // fraction, so a distance of 16.9 still counts as 16.
            const double expected[3] = {s.y + 1.731 * cr, s.y - 0.336 * cb - 0.698 * cr, s.y + 1.732 * cb};
            const int actual[3] = {RedOf(pixels[at]), GreenOf(pixels[at]), BlueOf(pixels[at])};
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, static_cast<int>(std::abs(std::clamp(expected[c], 0.0, 255.0) - actual[c])));
        }
        return worst;
    }

    ScratchFolder scratch_;
};

struct ClipCase {
    const char* name;
    th_pixel_fmt format;
    int width, height, x, y;
};

void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }

// Takes WithParamInterface instead of TestWithParam, because the latter derives from testing::Test
// too and would give the class two such bases.
class VideoPictureTest : public VideoPlayerTest, public testing::WithParamInterface<ClipCase> {};

// The pattern changes from pixel to pixel, so a picture taken from the wrong place in the coded
// frame, or with the wrong chroma sampling, strays far from it.
TEST_P(VideoPictureTest, ShowsThePictureRegionOfEveryFrame)
{
    const ClipCase& c = GetParam();
    ClipSpec spec;
    spec.pixelFormat = c.format;
    spec.width = c.width;
    spec.height = c.height;
    spec.pictureX = c.x;
    spec.pictureY = c.y;
    spec.frames = 5;
    spec.fpsNumerator = 25;
    spec.fpsDenominator = 2;
    VideoPlayer player;
    ASSERT_TRUE(player.Open(WriteClip("clip.ogv", testvideo::EncodeClip(spec)).c_str()));
    int width = 0, height = 0;
    float fps = 0;
    // The coded frame grows to whole 16 x 16 blocks, so 33 x 19 is stored as 48 x 32, and the
    // player must report the picture's size, not the stored one.
    player.GetInfo(width, height, fps);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_FLOAT_EQ(fps, 12.5f);

    std::vector<std::vector<uint32_t>> frames = DecodeAll(player);
    ASSERT_EQ(frames.size(), 5u);
    for (int f = 0; f < 5; ++f)
        EXPECT_LE(MaxDistanceFromPattern(frames[f], c.width, f), kCodecTolerance) << "frame " << f;
}

INSTANTIATE_TEST_SUITE_P(Clips, VideoPictureTest,
                         testing::Values(ClipCase{"odd_size_420", TH_PF_420, 33, 19, 0, 0},
                                         ClipCase{"offset_420", TH_PF_420, 21, 13, 6, 10},
                                         ClipCase{"odd_offset_420", TH_PF_420, 17, 9, 5, 3},
                                         ClipCase{"offset_422", TH_PF_422, 19, 14, 3, 2},
                                         ClipCase{"offset_444", TH_PF_444, 23, 11, 7, 4}),
                         [](const testing::TestParamInfo<ClipCase>& info) { return std::string(info.param.name); });

// The frame number is that of the frame last decoded: -1 until there is one, and unchanged by
// calls that find the end. The end shows itself in a failed DecodeNextFrame, after which
// IsFinished is true.
TEST_F(VideoPlayerTest, CountsFramesAndFinishesAtTheEnd)
{
    ClipSpec spec;
    spec.frames = 3;
    VideoPlayer player;
    EXPECT_EQ(player.GetFrameNumber(), -1);
    ASSERT_TRUE(player.Open(WriteClip("clip.ogv", testvideo::EncodeClip(spec)).c_str()));
    EXPECT_EQ(player.GetFrameNumber(), -1);
    EXPECT_FALSE(player.IsFinished());
    for (int f = 0; f < 3; ++f) {
        ASSERT_TRUE(player.DecodeNextFrame());
        EXPECT_EQ(player.GetFrameNumber(), f);
    }
    EXPECT_FALSE(player.DecodeNextFrame());
    EXPECT_TRUE(player.IsFinished());
    EXPECT_EQ(player.GetFrameNumber(), 2);
    EXPECT_FALSE(player.DecodeNextFrame());
    EXPECT_EQ(player.GetFrameNumber(), 2);

    // The last frame stays.
    std::vector<uint32_t> pixels(33 * 19, 0);
    player.CopyFrameRGB(pixels.data(), 33 * 4);
    EXPECT_LE(MaxDistanceFromPattern(pixels, 33, 2), kCodecTolerance);
}

TEST_F(VideoPlayerTest, NothingIsCopiedBeforeTheFirstFrameOrAfterClosing)
{
    VideoPlayer player;
    std::vector<uint32_t> pixels(33 * 19, 7);
    player.CopyFrameRGB(pixels.data(), 33 * 4);
    ASSERT_TRUE(player.Open(WriteClip("clip.ogv", testvideo::EncodeClip(ClipSpec())).c_str()));
    player.CopyFrameRGB(pixels.data(), 33 * 4);
    EXPECT_EQ(pixels[0], 7u);
    ASSERT_TRUE(player.DecodeNextFrame());
    player.Close();
    player.CopyFrameRGB(pixels.data(), 33 * 4);
    EXPECT_EQ(pixels[0], 7u);

    // Starting from 1 shows that GetInfo writes zeros for a closed player and doesn't just leave
    // its arguments alone.
    int width = 1, height = 1;
    float fps = 1;
    player.GetInfo(width, height, fps);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(fps, 0.0f);
    EXPECT_EQ(player.GetFrameNumber(), -1);
    EXPECT_FALSE(player.IsOpen());
    EXPECT_FALSE(player.DecodeNextFrame());
    EXPECT_FALSE(player.IsFinished());
}

TEST_F(VideoPlayerTest, ReopeningStartsAgain)
{
    ClipSpec spec;
    spec.frames = 2;
    std::string path = WriteClip("clip.ogv", testvideo::EncodeClip(spec));
    VideoPlayer player;
    ASSERT_TRUE(player.Open(path.c_str()));
    std::vector<std::vector<uint32_t>> first = DecodeAll(player);
    ASSERT_TRUE(player.IsFinished());
    // Open is called without a Close in between, at the end of the stream, and must start from the
    // first frame. The frames are then compared bit for bit.
    ASSERT_TRUE(player.Open(path.c_str()));
    EXPECT_FALSE(player.IsFinished());
    EXPECT_EQ(player.GetFrameNumber(), -1);
    EXPECT_EQ(DecodeAll(player), first);
}

TEST_F(VideoPlayerTest, PlaysTheVideoBehindAnAudioStream)
{
    ClipSpec spec;
    spec.audioFirst = true;
    spec.frames = 6;
    VideoPlayer player;
    ASSERT_TRUE(player.Open(WriteClip("both.ogv", testvideo::EncodeClip(spec)).c_str()));
    std::vector<std::vector<uint32_t>> frames = DecodeAll(player);
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_LE(MaxDistanceFromPattern(frames[5], 33, 5), kCodecTolerance);
}

TEST_F(VideoPlayerTest, RefusesFilesWithoutACompleteTheoraStream)
{
    std::vector<uint8_t> clip = testvideo::EncodeClip(ClipSpec());
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Neighbouring bytes always differ by 131 modulo 256, so the OggS mark that begins a page,
    // with its two equal letters, can't turn up by chance.
    std::vector<uint8_t> garbage(5000);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<uint8_t>(i * 131 + 7);
    const Case cases[] = {
        {"audio.ogv", testvideo::EncodeAudioOnly()},
        {"empty.ogv", {}},
        {"garbage.ogv", garbage},
        // The identification page alone: the other headers never come.
        {"headers_cut.ogv", std::vector<uint8_t>(clip.begin(), clip.begin() + 100)},
    };
    for (const Case& c : cases) {
        VideoPlayer player;
        EXPECT_FALSE(player.Open(WriteClip(c.name, c.bytes).c_str())) << c.name;
        EXPECT_FALSE(player.IsOpen());
        EXPECT_FALSE(player.DecodeNextFrame());
    }
    VideoPlayer player;
    EXPECT_FALSE(player.Open((scratch_ / "missing.ogv").c_str()));
    EXPECT_FALSE(player.Open(""));
    EXPECT_FALSE(player.Open(nullptr));
    EXPECT_FALSE(player.Open(scratch_.Root().c_str()));
}

TEST_F(VideoPlayerTest, ABadPacketCostsOneCallWithoutAFrame)
{
    ClipSpec spec;
    spec.frames = 4;
    spec.badPacketAfterFrame = 1;
    VideoPlayer player;
    ASSERT_TRUE(player.Open(WriteClip("bad.ogv", testvideo::EncodeClip(spec)).c_str()));
    std::vector<bool> results;
    for (int i = 0; i < 6; ++i)
        results.push_back(player.DecodeNextFrame());
    // Calls one and two give frames 0 and 1, the third meets the bad packet, four and five give
    // frames 2 and 3, and the sixth finds the end. The bad packet takes no number of its own, so
    // the last frame is 3.
    EXPECT_EQ(results, (std::vector<bool>{true, true, false, true, true, false}));
    EXPECT_EQ(player.GetFrameNumber(), 3);
    EXPECT_TRUE(player.IsFinished());
}

TEST_F(VideoPlayerTest, SmallFilesPlayFromMemoryLargerOnesFromDisk)
{
    ClipSpec spec;
    spec.frames = 3;
    std::vector<uint8_t> clip = testvideo::EncodeClip(spec);
    ASSERT_LT(clip.size(), size_t(VideoPlayer::MaxMemoryBytes));
    // Bytes after the last page are no page: the synchroniser passes over them.
    std::vector<uint8_t> largest = clip, tooLarge = clip;
    largest.resize(VideoPlayer::MaxMemoryBytes, 0);
    tooLarge.resize(VideoPlayer::MaxMemoryBytes + 1, 0);

    VideoPlayer inMemory, fromDisk;
    ASSERT_TRUE(inMemory.Open(WriteClip("largest.ogv", largest).c_str()));
    ASSERT_TRUE(fromDisk.Open(WriteClip("too_large.ogv", tooLarge).c_str()));
    // The limit is inclusive: a file of exactly MaxMemoryBytes is still held in memory, one byte
    // more is read from disk.
    EXPECT_TRUE(inMemory.IsInMemory());
    EXPECT_FALSE(fromDisk.IsInMemory());
    std::vector<std::vector<uint32_t>> a = DecodeAll(inMemory), b = DecodeAll(fromDisk);
    EXPECT_EQ(a.size(), 3u);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(inMemory.IsFinished());
    EXPECT_TRUE(fromDisk.IsFinished());
}

// The cut-scene's way: the first frame makes a bitmap of the picture's size, later frames are
// converted straight into it between Lock and Unlock.
TEST_F(VideoPlayerTest, FramesGoIntoABitmapBetweenLockAndUnlock)
{
    ClipSpec spec;
    spec.frames = 3;
    VideoPlayer player;
    ASSERT_TRUE(player.Open(WriteClip("clip.ogv", testvideo::EncodeClip(spec)).c_str()));
    ASSERT_TRUE(player.DecodeNextFrame());
    int width = 0, height = 0;
    float fps = 0;
    player.GetInfo(width, height, fps);
    Image image;
    image.width = width;
    image.height = height;
    image.pixelFormat = PixelFormatA8R8G8B8;
    image.pixels.SetCount(GetRowPitch(PixelFormatA8R8G8B8, width) * height);
    player.CopyFrameRGB(reinterpret_cast<uint32_t*>(image.pixels.GetData()), GetRowPitch(PixelFormatA8R8G8B8, width));
    Bitmap bitmap(image, false);
    bitmap.SetReloadable(false);
    RecordingListener listener;
    bitmap.SetListener(&listener);

    ASSERT_TRUE(player.DecodeNextFrame());
    // Decoding twice moves on to frame 2, so the bitmap, made from frame 0, has to show new pixels
    // to pass.
    ASSERT_TRUE(player.DecodeNextFrame());
    int pitch = 0;
    void* pixels = bitmap.Lock(pitch);
    ASSERT_NE(pixels, nullptr);
    player.CopyFrameRGB(static_cast<uint32_t*>(pixels), pitch);
    bitmap.Unlock();
    EXPECT_EQ(listener.events, std::vector<std::string>{"reload "});

    Image copy;
    bitmap.CopyImage(copy);
    std::vector<uint32_t> shown(static_cast<size_t>(width) * height);
    std::memcpy(shown.data(), copy.pixels.GetData(), shown.size() * 4);
    EXPECT_LE(MaxDistanceFromPattern(shown, width, 2), kCodecTolerance);
    // The listener was declared after the bitmap and is destroyed first, so it is detached before
    // the scope ends.
    bitmap.SetListener(nullptr);
}

}  // namespace
