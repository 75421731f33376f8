/*
 * Encodes short Theora clips, with a silent Vorbis track if asked, into Ogg data in memory.
 * EncodeClip writes the headers of both streams first, then paints, encodes and appends one frame
 * at a time, with a slice of audio after each. Packets collect in an ogg_stream_state and leave it
 * as pages. PatternAt computes the default picture from frame number and position alone, so
 * decoded samples can be compared with it.
 */
#include "tests/Engine/runtime/video/TheoraClips.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace testvideo {

namespace {

void AppendPage(std::vector<uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// Forces out everything buffered, even as a page that is not full. Needed where a page must end:
// after headers and at the end of a stream.
void Flush(ogg_stream_state& stream, std::vector<uint8_t>& out)
{
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(out, page);
}

// Takes only the pages libogg considers ready and leaves the rest buffered for later packets.
void PageOut(ogg_stream_state& stream, std::vector<uint8_t>& out)
{
    ogg_page page;
    while (ogg_stream_pageout(&stream, &page) != 0)
        AppendPage(out, page);
}

// A mono Vorbis stream of silence, fed a slice of samples per video frame.
class AudioStream {
public:
    AudioStream()
    {
        vorbis_info_init(&info_);
        if (vorbis_encode_init_vbr(&info_, 1, 22050, 0.1f) != 0)
            throw std::runtime_error("Vorbis encoder setup failed");
        vorbis_comment_init(&comment_);
        vorbis_analysis_init(&dsp_, &info_);
        vorbis_block_init(&dsp_, &block_);
        // The serial number must differ from the one EncodeClip gives the video, because it tells
        // the pages of interleaved streams apart.
        ogg_stream_init(&stream_, 0x0A0D);
    }
    ~AudioStream()
    {
        // Tears down in the reverse order of the constructor, as the block depends on the dsp
        // state and that on the info.
        ogg_stream_clear(&stream_);
        vorbis_block_clear(&block_);
        vorbis_dsp_clear(&dsp_);
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
    }

    // The identification header alone on the first page; the other two on the next.
    void Headers(std::vector<uint8_t>& first, std::vector<uint8_t>& rest)
    {
        ogg_packet id, comments, books;
        vorbis_analysis_headerout(&dsp_, &comment_, &id, &comments, &books);
        ogg_stream_packetin(&stream_, &id);
        Flush(stream_, first);
        ogg_stream_packetin(&stream_, &comments);
        ogg_stream_packetin(&stream_, &books);
        // Ends the page here, so that audio data starts on a fresh one.
        Flush(stream_, rest);
    }

    // samples 0 ends the stream.
    void Write(int samples, std::vector<uint8_t>& out)
    {
        if (samples > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp_, samples);
            for (int i = 0; i < samples; ++i)
                buffer[0][i] = 0.0f;
        }
        // A count of 0 tells the encoder that the input has ended, and it then marks its last
        // packet as the end of the stream.
        vorbis_analysis_wrote(&dsp_, samples);
        ogg_packet packet;
        // The encoder gathers samples until a block is full, so one write may yield no block or
        // several.
        while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
            vorbis_analysis(&block_, nullptr);
            vorbis_bitrate_addblock(&block_);
            while (vorbis_bitrate_flushpacket(&dsp_, &packet) == 1)
                ogg_stream_packetin(&stream_, &packet);
        }
        if (samples == 0)
            Flush(stream_, out);
        else
            PageOut(stream_, out);
    }

private:
    vorbis_info info_;
    vorbis_comment comment_;
    vorbis_dsp_state dsp_;
    vorbis_block block_;
    ogg_stream_state stream_;
};

void PutBadPacket(ogg_stream_state& stream)
{
    // The high bit of the first byte marks a Theora header packet, which has no place among the
    // frames. libogg copies the bytes, so a local array is enough.
    unsigned char bytes[] = {0x81, 't', 'h', 'e', 'o', 'r', 'a', 0, 0, 0};
    ogg_packet packet{};
    packet.packet = bytes;
    packet.bytes = sizeof bytes;
    packet.granulepos = -1;
    ogg_stream_packetin(&stream, &packet);
}

th_info MakeInfo(const ClipSpec& spec)
{
    th_info info;
    th_info_init(&info);
    // Theora frames measure a multiple of 16 each way, so offset plus size is rounded up: 4 + 50 =
    // 54 becomes 64.
    info.frame_width = static_cast<ogg_uint32_t>((spec.pictureX + spec.width + 15) & ~15);
    info.frame_height = static_cast<ogg_uint32_t>((spec.pictureY + spec.height + 15) & ~15);
    info.pic_width = static_cast<ogg_uint32_t>(spec.width);
    info.pic_height = static_cast<ogg_uint32_t>(spec.height);
    info.pic_x = static_cast<ogg_uint32_t>(spec.pictureX);
    info.pic_y = static_cast<ogg_uint32_t>(spec.pictureY);
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = spec.pixelFormat;
    info.fps_numerator = static_cast<ogg_uint32_t>(spec.fpsNumerator);
    info.fps_denominator = static_cast<ogg_uint32_t>(spec.fpsDenominator);
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.quality = spec.quality;
    info.target_bitrate = 0;
    info.keyframe_granule_shift = 6;
    return info;
}

// The coded planes of one frame, top row first.
struct Planes {
    // The buffer below points into these vectors, so a copied Planes would still refer to the
    // samples of the original.
    std::vector<uint8_t> samples[3];
    th_ycbcr_buffer buffer;

    Planes(const th_info& info)
    {
        // Bit 0 of the pixel format means full chroma width and bit 1 full chroma height. With
        // neither set, a 64 x 48 frame has chroma planes of 32 x 24.
        const int xdec = !(info.pixel_fmt & 1), ydec = !(info.pixel_fmt & 2);
        for (int p = 0; p < 3; ++p) {
            int w = static_cast<int>(info.frame_width) >> (p ? xdec : 0);
            int h = static_cast<int>(info.frame_height) >> (p ? ydec : 0);
            samples[p].assign(static_cast<size_t>(w) * h, 0);
            buffer[p] = {w, h, w, samples[p].data()};
        }
    }
};

// The encoder reads the picture region only; the planes are indexed in frame coordinates.
void PaintPattern(const ClipSpec& spec, int frame, th_ycbcr_buffer planes)
{
    const int xdec = !(spec.pixelFormat & 1), ydec = !(spec.pixelFormat & 2);
    for (int p = 0; p < 3; ++p) {
        const int sx = p ? xdec : 0, sy = p ? ydec : 0;
        const th_img_plane& plane = planes[p];
        for (int y = 0; y < plane.height; ++y) {
            for (int x = 0; x < plane.width; ++x) {
                // A chroma sample takes the colour of the first picture pixel it covers.
                int i = std::max((x << sx) - spec.pictureX, 0), j = std::max((y << sy) - spec.pictureY, 0);
                // With halved chroma and pictureX 4, chroma column 5 gives i = 10 - 4 = 6. Samples
                // left of or above the picture clamp to 0, since negative positions would give
                // negative remainders.
                Sample s = PatternAt(frame, i, j);
                plane.data[static_cast<ptrdiff_t>(y) * plane.stride + x] = p == 0 ? s.y : p == 1 ? s.cb : s.cr;
            }
        }
    }
}

}  // namespace

Sample PatternAt(int frame, int i, int j)
{
    const bool cbHigh = ((i + 3 * frame) / 8) % 2 != 0, crHigh = (j / 8) % 2 != 0;
    // Luma runs from 40 to 40 + 117 + 62 + 15 = 234, so the cast to a byte loses nothing.
    return {static_cast<uint8_t>(40 + 3 * (i % 40) + 2 * (j % 32) + 5 * (frame % 4)),
            static_cast<uint8_t>(cbHigh ? 152 : 104), static_cast<uint8_t>(crHigh ? 152 : 104)};
}

bool InsideStripes(int frame, int i, int j)
{
    // Uses the same shift of 3 pixels per frame as PatternAt. Columns and rows 2 to 5 of each 8
    // keep two pixels away from the chroma edges, where lossy coding and subsampling mix
    // neighbouring colours.
    const int column = (i + 3 * frame) % 8, row = j % 8;
    return column >= 2 && column <= 5 && row >= 2 && row <= 5;
}

std::vector<uint8_t> EncodeClip(const ClipSpec& spec)
{
    th_info info = MakeInfo(spec);
    th_enc_ctx* encoder = th_encode_alloc(&info);
    if (!encoder) {
        th_info_clear(&info);
        throw std::runtime_error("Theora encoder setup failed");
    }
    std::vector<uint8_t> out, audioHeaders, videoHeaders;
    // There is an audio stream only when audioFirst is set, and its first page then precedes the
    // video's.
    std::unique_ptr<AudioStream> audio = spec.audioFirst ? std::make_unique<AudioStream>() : nullptr;
    if (audio)
        audio->Headers(out, audioHeaders);

    ogg_stream_state video;
    ogg_stream_init(&video, 0x5A56);
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    bool first = true;
    while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
        ogg_stream_packetin(&video, &packet);
        if (first)
            Flush(video, out);  // the identification header alone on its page
        first = false;
    }
    Flush(video, videoHeaders);
    // Ogg wants the first pages of all streams ahead of any other page, which is why the remaining
    // headers waited in vectors of their own.
    out.insert(out.end(), audioHeaders.begin(), audioHeaders.end());
    out.insert(out.end(), videoHeaders.begin(), videoHeaders.end());

    // One set of planes serves all frames: what a paint callback leaves untouched keeps the
    // samples of the frame before, or zeros at the start.
    Planes planes(info);
    for (int f = 0; f < spec.frames; ++f) {
        if (spec.paint)
            spec.paint(f, planes.buffer);
        else
            PaintPattern(spec, f, planes.buffer);
        if (th_encode_ycbcr_in(encoder, planes.buffer) != 0)
            throw std::runtime_error("Theora encoding failed");
        // Tells the encoder to mark the final packet as the end of the stream.
        const int last = f + 1 == spec.frames ? 1 : 0;
        while (th_encode_packetout(encoder, last, &packet) > 0)
            ogg_stream_packetin(&video, &packet);
        if (f == spec.badPacketAfterFrame)
            PutBadPacket(video);
        PageOut(video, out);
        // One frame's worth of samples, rounded down: 882 at 25 frames per second, 918 at 24.
        if (audio)
            audio->Write(22050 * spec.fpsDenominator / spec.fpsNumerator, out);
    }
    Flush(video, out);
    if (audio)
        audio->Write(0, out);

    th_comment_clear(&comment);
    ogg_stream_clear(&video);
    th_encode_free(encoder);
    th_info_clear(&info);
    return out;
}

std::vector<uint8_t> EncodeAudioOnly()
{
    AudioStream audio;
    std::vector<uint8_t> out;
    // One vector can take both parts, because the identification page is written before the other
    // headers.
    audio.Headers(out, out);
    // Four slices of 2205 samples make 0.4 seconds of silence.
    for (int i = 0; i < 4; ++i)
        audio.Write(2205, out);
    audio.Write(0, out);
    return out;
}

}  // namespace testvideo
