/*
 * Draws short animated scenes and encodes them as Ogg Theora in memory. For a frame, SceneFrame
 * paints an RGB picture, FillPlanes converts it to padded 4:2:0 planes, and the Theora encoder
 * turns these into packets that libogg gathers into pages. The header packets must all be out
 * before the first frame goes in. WriteVideos only queues this work; the files appear when the
 * task pool runs.
 */
#include "tools/VideoWriter.h"

#include <theora/theoraenc.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "tools/CutsceneMedia.h"
#include "tools/GlyphRasterizer.h"
#include "tools/OggPage.h"
#include "tools/OutputTree.h"
#include "tools/PlaceholderArt.h"
#include "tools/Raster.h"
#include "tools/TaskPool.h"

namespace {

Raster SceneFrame(const VideoPlan& plan, int frame, LabelPainter& labels)
{
    Raster r(plan.width, plan.height);
    // t starts at 0 and stays below 1: with 45 frames the last one has 44/45. Across that range
    // the ball moves from left to right and swings through nearly two full sine waves, a quarter
    // of the height up and down.
    const double t = static_cast<double>(frame) / plan.frames;
    r.VerticalGradient(0, 0, plan.width, plan.height, FromHsv(200 + 80 * t, 0.6, 0.8), FromHsv(30 + 80 * t, 0.7, 0.5));
    const double x = 20 + (plan.width - 40) * t, y = plan.height * (0.5 + 0.25 * std::sin(t * 4 * M_PI));
    r.FillEllipse(x, y, 18, 18, MakeRgba(255, 230, 90));
    labels.Draw(r, ShortName(plan.file), 0, 4, plan.width, 40, MakeRgba(255, 255, 255),
                MakeRgba(0, 0, 0, 200));
    labels.Draw(r, "frame " + std::to_string(frame + 1), 0, plan.height - 44, plan.width, 40, MakeRgba(255, 255, 255),
                MakeRgba(0, 0, 0, 200));
    return r;
}

// 4:2:0 planes of the coded frame (BT.601, studio range) with the picture at
// the top-left; the rest of the coded frame repeats the picture's edge.
void FillPlanes(const Raster& picture, int frameW, int frameH, std::vector<uint8_t>& y, std::vector<uint8_t>& cb,
                std::vector<uint8_t>& cr)
{
    y.assign(static_cast<size_t>(frameW) * frameH, 16);
    cb.assign(static_cast<size_t>(frameW / 2) * (frameH / 2), 128);
    cr.assign(cb.size(), 128);
    // Clamping the indexes fills the padding with the last column and row, so no hard edge appears
    // beside the picture. For a picture 321 wide in a frame 336 wide, columns 321 to 335 repeat
    // column 320.
    auto px = [&](int i, int j) -> const Rgba& {
        return picture.At(std::min(i, picture.Width() - 1), std::min(j, picture.Height() - 1));
    };
    for (int j = 0; j < frameH; ++j)
        for (int i = 0; i < frameW; ++i) {
            const Rgba& p = px(i, j);
            // Black gives 16. White gives 16 + 219.8 = 235.8, which the cast cuts to 235, the top
            // of the studio range.
            y[static_cast<size_t>(j) * frameW + i] =
                static_cast<uint8_t>(std::clamp(16 + (65.7 * p.r + 129.0 * p.g + 25.1 * p.b) / 255.0, 0.0, 255.0));
        }
    for (int j = 0; j < frameH / 2; ++j)
        for (int i = 0; i < frameW / 2; ++i) {
            // A chroma sample covers two by two pixels and takes its colour from the top-left one,
            // without averaging.
            const Rgba& p = px(2 * i, 2 * j);
            const size_t at = static_cast<size_t>(j) * (frameW / 2) + i;
            cb[at] = static_cast<uint8_t>(std::clamp(128 + (-37.9 * p.r - 74.5 * p.g + 112.4 * p.b) / 255.0, 0.0, 255.0));
            cr[at] = static_cast<uint8_t>(std::clamp(128 + (112.4 * p.r - 94.2 * p.g - 18.2 * p.b) / 255.0, 0.0, 255.0));
        }
}

} // namespace

std::vector<uint8_t> EncodeTheoraScene(const VideoPlan& plan, LabelPainter& labels)
{
    th_info info;
    th_info_init(&info);
    // Theora codes whole 16 by 16 blocks, so the frame size is rounded up to a multiple of 16
    // while the picture size stays exact: 321 by 241 is coded as 336 by 256.
    info.frame_width = static_cast<ogg_uint32_t>((plan.width + 15) & ~15);
    info.frame_height = static_cast<ogg_uint32_t>((plan.height + 15) & ~15);
    info.pic_width = static_cast<ogg_uint32_t>(plan.width);
    info.pic_height = static_cast<ogg_uint32_t>(plan.height);
    info.pic_x = 0;
    info.pic_y = 0;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = TH_PF_420;
    info.fps_numerator = static_cast<ogg_uint32_t>(plan.framesPerSecond);
    info.fps_denominator = 1;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.quality = 40;
    // With no target bitrate the encoder works from the quality value above.
    info.target_bitrate = 0;
    info.keyframe_granule_shift = 5;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    if (!encoder) {
        th_info_clear(&info);
        throw std::runtime_error("Theora encoder setup failed");
    }
    ogg_stream_state os;
    ogg_stream_init(&os, 0x5A56);
    std::vector<uint8_t> out;
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    ogg_page page;
    bool first = true;
    while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
        ogg_stream_packetin(&os, &packet);
        if (first) { // the identification header alone on the first page
            while (ogg_stream_flush(&os, &page) != 0)
                AppendOggPage(out, page);
            first = false;
        }
    }
    // Flushing here ends the header pages, so the first video packet starts on a fresh page, as
    // the Ogg mapping of Theora demands.
    while (ogg_stream_flush(&os, &page) != 0)
        AppendOggPage(out, page);

    const int fw = static_cast<int>(info.frame_width), fh = static_cast<int>(info.frame_height);
    std::vector<uint8_t> y, cb, cr;
    for (int f = 0; f < plan.frames; ++f) {
        FillPlanes(SceneFrame(plan, f, labels), fw, fh, y, cb, cr);
        th_ycbcr_buffer planes;
        planes[0] = {fw, fh, fw, y.data()};
        planes[1] = {fw / 2, fh / 2, fw / 2, cb.data()};
        planes[2] = {fw / 2, fh / 2, fw / 2, cr.data()};
        if (th_encode_ycbcr_in(encoder, planes) != 0)
            throw std::runtime_error("Theora encoding failed");
        // The encoder must be told which frame is the last so that it can mark the end of the
        // stream in its packet. With 45 frames this is 1 at f = 44.
        const int last = f + 1 == plan.frames ? 1 : 0;
        while (th_encode_packetout(encoder, last, &packet) > 0) {
            ogg_stream_packetin(&os, &packet);
            // pageout gives a page only once enough data has gathered; what is left waits in the
            // stream until the flush after the loop.
            while (ogg_stream_pageout(&os, &page) != 0)
                AppendOggPage(out, page);
        }
    }
    while (ogg_stream_flush(&os, &page) != 0)
        AppendOggPage(out, page);

    th_comment_clear(&comment);
    ogg_stream_clear(&os);
    th_encode_free(encoder);
    th_info_clear(&info);
    return out;
}

void WriteVideos(OutputTree& out, TaskPool& pool)
{
    // The scene is captured by value because the loop variable is gone when the task runs. The
    // output tree is captured by reference and must outlive the pool's run.
    for (const VideoPlan& scene : CutsceneVideoPlans())
        pool.Add([&out, scene](LabelPainter& labels) { out.Write(scene.file, EncodeTheoraScene(scene, labels)); });
}
