/*
 * Decodes the sample sounds and one cut-scene video to their end and checks the results against
 * the limits for their kind. ProbeVorbis sums up a sound file for the length and channel checks,
 * while synthesised samples are tested straight from the generator. The video goes through the Ogg
 * layers by hand: bytes to pages, pages to packets, packets to the Theora decoder.
 */
#include <gtest/gtest.h>

#include <theora/theoradec.h>
#include <vorbis/vorbisfile.h>

#include <cstring>

#include "tests/tools/DecodedImage.h"
#include "tests/tools/SampleData.h"
#include "tools/AudioWriter.h"
#include "tools/CutsceneMedia.h"

namespace {

struct OggVorbisInfo
{
    bool ok = false;
    int channels = 0;
    long rate = 0;
    double seconds = 0;
};

OggVorbisInfo ProbeVorbis(const std::vector<uint8_t>& bytes)
{
    // The stream is opened for reading only, so the cast never leads to a write into the caller's
    // bytes.
    FILE* file = fmemopen(const_cast<uint8_t*>(bytes.data()), bytes.size(), "rb");
    OggVorbis_File vf;
    OggVorbisInfo info;
    // vorbisfile takes over the FILE only when opening succeeds, so after a failed open it has to
    // be closed here.
    if (!file || ov_open_callbacks(file, &vf, nullptr, 0, OV_CALLBACKS_DEFAULT) != 0) {
        if (file)
            fclose(file);
        return info;
    }
    const vorbis_info* vi = ov_info(&vf, -1);
    info.channels = vi->channels;
    info.rate = vi->rate;
    info.seconds = ov_time_total(&vf, -1);
    // Decode it all: a damaged packet shows only here.
    char pcm[4096];
    int section = 0;
    long got;
    while ((got = ov_read(&vf, pcm, sizeof pcm, 0, 2, 1, &section)) > 0) {
    }
    // ov_read gives 0 at the end of the stream and a negative code for a gap or bad data, so ok
    // means that the decode ran through.
    info.ok = got == 0;
    ov_clear(&vf); // closes the file
    return info;
}

bool IsMusic(const std::string& file)
{
    // With no slash in the path, rfind gives npos and adding 1 wraps to 0, so the whole string is
    // taken as the name.
    const std::string name = file.substr(file.rfind('/') + 1);
    return name.rfind("Music", 0) == 0 || name.rfind("music", 0) == 0;
}

} // namespace

TEST(Audio, EverySoundIsAShortEffectAndEveryTrackALoopOfSeconds)
{
    const std::vector<std::string> files = SampleFilesWithExtension({"ogg"});
    ASSERT_EQ(files.size(), 119u + 8u + 8u); // the common sounds, the music tracks, the cut-scenes' sounds
    for (const std::string& f : files) {
        const OggVorbisInfo info = ProbeVorbis(ReadFileBytes((SampleDataDir() / f).string()));
        ASSERT_TRUE(info.ok) << f;
        if (IsMusic(f)) {
            EXPECT_EQ(info.channels, 2) << f;
            EXPECT_GE(info.seconds, 4.0) << f;
        } else {
            EXPECT_EQ(info.channels, 1) << f;
            EXPECT_GT(info.seconds, 0.05) << f;
            EXPECT_LE(info.seconds, 2.5) << f;
        }
    }
}

TEST(Audio, SynthesisedSamplesStayInRange)
{
    for (const char* name : {"Sounds/Click", "Sounds/ScreamMan", "Sounds/Hammer1", "Sounds/BackgroundSea", "Sounds/Fire"}) {
        // A NaN sample fails as well, since both comparisons are false for it.
        for (float v : SynthesizeEffect(name, 22050))
            ASSERT_TRUE(v >= -1.0f && v <= 1.0f) << name;
    }
    for (float v : SynthesizeMusic("Sounds/Music0", 22050))
        ASSERT_TRUE(v >= -1.0f && v <= 1.0f);
}

TEST(Video, SceneDecodesFrameByFrameAtItsOddPictureSize)
{
    const VideoPlan* odd = nullptr;
    for (const VideoPlan& plan : CutsceneVideoPlans())
        if (plan.width % 2 == 1)
            odd = &plan;
    ASSERT_NE(odd, nullptr);
    const std::vector<uint8_t> bytes = ReadFileBytes((SampleDataDir() / odd->file).string());
    ASSERT_FALSE(bytes.empty());
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    // The whole file is handed to libogg in one piece: copied into the buffer it provides, then
    // confirmed with the byte count. Pages can be drawn only after that.
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
    std::memcpy(buffer, bytes.data(), bytes.size());
    ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));

    th_info info;
    th_comment comment;
    th_info_init(&info);
    th_comment_init(&comment);
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
    ogg_stream_state stream;
    bool streamOpen = false;
    int headers = 0, frames = 0;
    ogg_page page;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        // The stream needs the serial number that the first page carries, so it can't be set up
        // earlier.
        if (!streamOpen) {
            ogg_stream_init(&stream, ogg_page_serialno(&page));
            streamOpen = true;
        }
        ogg_stream_pagein(&stream, &page);
        ogg_packet packet;
        while (ogg_stream_packetout(&stream, &packet) == 1) {
            // A Theora stream begins with three header packets. They fill info and setup, from
            // which the decoder is allocated, so frames can be decoded only from the fourth packet
            // on.
            if (headers < 3) {
                ASSERT_GT(th_decode_headerin(&info, &comment, &setup, &packet), 0);
                if (++headers == 3)
                    decoder = th_decode_alloc(&info, setup);
                continue;
            }
            ASSERT_NE(decoder, nullptr);
            ogg_int64_t granule = 0;
            const int r = th_decode_packetin(decoder, &packet, &granule);
            // TH_DUPFRAME means that the packet repeats the previous picture; it still counts as a
            // frame.
            ASSERT_TRUE(r == 0 || r == TH_DUPFRAME);
            th_ycbcr_buffer planes;
            ASSERT_EQ(th_decode_ycbcr_out(decoder, planes), 0);
            ++frames;
        }
    }
    EXPECT_EQ(headers, 3);
    EXPECT_EQ(frames, odd->frames);
    EXPECT_EQ(info.pic_width % 2, 1u);
    EXPECT_EQ(info.pic_height % 2, 1u);
    // The coded frame is made of whole 16-pixel blocks and the picture lies inside it: a picture
    // 321 wide needs a frame 336 wide.
    EXPECT_EQ(info.frame_width % 16, 0u);
    EXPECT_EQ(info.fps_numerator / info.fps_denominator, static_cast<unsigned>(odd->framesPerSecond));
    if (decoder)
        th_decode_free(decoder);
    th_setup_free(setup);
    th_comment_clear(&comment);
    th_info_clear(&info);
    // The stream state is uninitialised until a page has arrived, so clearing it without this
    // guard would free garbage pointers.
    if (streamOpen)
        ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
}
