#pragma once
// Small Ogg Theora clips encoded with libtheora's encoder for the video tests and the benchmark,
// optionally with a Vorbis stream in the same file.

#include <theora/theoraenc.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace testvideo {

// Paints the coded planes of one frame (the picture region and the padding around it).
using FramePainter = std::function<void(int frame, th_ycbcr_buffer planes)>;

struct ClipSpec {
    // The picture; the coded frame is rounded up to whole 16 x 16 blocks around it.
    int width = 33;
    int height = 19;
    int pictureX = 0;
    int pictureY = 0;
    th_pixel_fmt pixelFormat = TH_PF_420;
    int fpsNumerator = 10;
    int fpsDenominator = 1;
    int frames = 4;
    int quality = 63;
    // A Vorbis stream begins first and its pages are interleaved with the video's.
    bool audioFirst = false;
    // After this frame's packet the video stream gets one packet that no decoder accepts as a
    // frame (it is marked as a header); -1 for none.
    int badPacketAfterFrame = -1;
    // PatternAt by default.
    FramePainter paint;
};

struct Sample {
    uint8_t y, cb, cr;
};

// The default picture of frame f at picture pixel (i, j): a luma ramp that shifts from frame to
// frame, under chroma stripes 8 pixels wide (Cb, moving right frame by frame) and 8 rows high
// (Cr). The ramp repeats every 40 columns and 32 rows.
Sample PatternAt(int frame, int i, int j);
// Whether (i, j) lies at least 2 pixels inside its stripes, where a lossy codec keeps the colour.
bool InsideStripes(int frame, int i, int j);

std::vector<uint8_t> EncodeClip(const ClipSpec& spec);
// An Ogg file that holds only a Vorbis stream.
std::vector<uint8_t> EncodeAudioOnly();

}  // namespace testvideo
