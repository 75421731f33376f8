/*
 * Makes test sound: sine tones as 16-bit samples, and Ogg Vorbis files encoded from such samples.
 * WriteOgg feeds chunks of samples to the Vorbis encoder, moves the finished packets into an Ogg
 * stream, and lets PageWriter write that stream's pages to disk. Headers go first, then audio,
 * then an end mark that drains the encoder.
 */
#include "tests/Platform/audio/OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>

namespace plat::test {

namespace {

class PageWriter {
public:
    explicit PageWriter(const std::string& path) : out_(path, std::ios::binary) {}

    // Without flush only pages that libogg considers full are written; with flush the packets
    // still waiting are forced out as a short page.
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
    // Nothing but the info struct exists yet, so it is all that needs clearing on refusal.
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
    // The serial number only has to differ between streams sharing a file, and here there is one.
    ogg_stream_init(&stream, 1);

    PageWriter writer(path);
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    // Flushed so that the audio packets start on a page of their own, as Vorbis in Ogg requires.
    writer.Write(stream, true);

    auto encodeWritten = [&] {
        // One write can complete several blocks or none, and a block can yield several packets or
        // none, hence the two loops.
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
        // 4410 frames go in as 4096 and then 314.
        const int n = std::min(kChunk, frames - start);
        float** buffer = vorbis_analysis_buffer(&dsp, n);
        // The encoder wants one float array per channel, in the range -1 to 1, so the frames are
        // split up and -32768 becomes -1.
        for (int i = 0; i < n; ++i) {
            for (int c = 0; c < channels; ++c)
                buffer[c][i] = samples[static_cast<size_t>(start + i) * channels + c] / 32768.0f;
        }
        vorbis_analysis_wrote(&dsp, n);
        encodeWritten();
    }
    vorbis_analysis_wrote(&dsp, 0); // the end of the stream
    // Marking the end releases the blocks the encoder was holding back; without this last round
    // the tail of the sound would be lost.
    encodeWritten();
    writer.Write(stream, true);

    // Torn down in reverse order of setup: the block refers to the dsp state, and that to the
    // info, which goes last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return writer.Good();
}

std::vector<int16_t> Tone(int frames, int channels, int rate, double hertz, double amplitude)
{
    std::vector<int16_t> samples(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        // The phase is computed from i rather than summed up, so rounding errors do not build up
        // over a long tone.
        const double v = amplitude * std::sin(2.0 * std::numbers::pi * hertz * i / rate);
        for (int c = 0; c < channels; ++c)
            samples[static_cast<size_t>(i) * channels + c] = static_cast<int16_t>(std::lrint(v));
    }
    return samples;
}

} // namespace plat::test
