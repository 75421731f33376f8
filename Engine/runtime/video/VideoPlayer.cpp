#include "Engine/runtime/video/VideoPlayer.h"

#include "Engine/foundation/FileCharIo.h"
#include "Platform/system/WinFiles.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Chroma contributions in 16.16 fixed point: entry i is floor((k * i - c) / 65536), which is
// k / 65536 * (i - 128) rounded half up.
struct ConversionTables {
    int32_t crToR[256];
    int32_t crToG[256];
    int32_t cbToG[256];
    int32_t cbToB[256];
    // Luma plus a chroma term lies in -222 .. 477 (the tables' extremes); this maps it to 0..255.
    static constexpr int ClampOffset = 256;
    uint8_t clamp[1024];

    ConversionTables()
    {
        for (int32_t i = 0; i < 256; ++i) {
            crToR[i] = (113443 * i - 14487936) >> 16;
            crToG[i] = (45744 * i - 5822464) >> 16;
            cbToG[i] = (22020 * i - 2785792) >> 16;
            cbToB[i] = (113508 * i - 14496256) >> 16;
        }
        for (int i = 0; i < 1024; ++i)
            clamp[i] = static_cast<uint8_t>(std::clamp(i - ClampOffset, 0, 255));
    }
};

const ConversionTables& Tables()
{
    static const ConversionTables tables;
    return tables;
}

// What one chroma sample adds to the luma of the pixels that share it, as positions in the
// clamping table.
struct Chroma {
    const uint8_t* red;
    const uint8_t* green;
    const uint8_t* blue;
};

inline Chroma ChromaAt(const ConversionTables& t, uint8_t cb, uint8_t cr)
{
    const uint8_t* base = t.clamp + ConversionTables::ClampOffset;
    return {base + t.crToR[cr], base - t.cbToG[cb] - t.crToG[cr], base + t.cbToB[cb]};
}

inline uint32_t ToPixel(int luma, const Chroma& c)
{
    return 0xFF000000u | uint32_t(c.red[luma]) << 16 | uint32_t(c.green[luma]) << 8 | c.blue[luma];
}

const uint8_t* RowOf(const th_img_plane& plane, int row)
{
    return plane.data + static_cast<ptrdiff_t>(row) * plane.stride;
}

// One picture row. first is the frame column of the row's first pixel; the chroma rows start at
// chroma column 0. Pixels that share a chroma sample are written together.
void ConvertRow(const uint8_t* luma, const uint8_t* cb, const uint8_t* cr, int first, int width, bool halfWidth,
                uint32_t* out)
{
    const ConversionTables& t = Tables();
    const int end = first + width;
    int x = first;
    if (!halfWidth) {
        for (; x < end; ++x)
            *out++ = ToPixel(luma[x], ChromaAt(t, cb[x], cr[x]));
        return;
    }
    if (x < end && (x & 1)) {
        *out++ = ToPixel(luma[x], ChromaAt(t, cb[x >> 1], cr[x >> 1]));
        ++x;
    }
    for (; x + 1 < end; x += 2) {
        Chroma c = ChromaAt(t, cb[x >> 1], cr[x >> 1]);
        out[0] = ToPixel(luma[x], c);
        out[1] = ToPixel(luma[x + 1], c);
        out += 2;
    }
    if (x < end)
        *out = ToPixel(luma[x], ChromaAt(t, cb[x >> 1], cr[x >> 1]));
}

}  // namespace

void VideoPlayer::ConvertPicture(const th_ycbcr_buffer planes, th_pixel_fmt pixelFormat, const Picture& picture,
                                 uint32_t* pixels, int pitch)
{
    if (!pixels || !planes[0].data || !planes[1].data || !planes[2].data)
        return;
    // Theora's layouts: bit 0 clear halves the chroma columns, bit 1 clear halves its rows.
    const bool halfWidth = !(pixelFormat & 1);
    const bool halfHeight = !(pixelFormat & 2);
    // The region never reaches past the planes, whatever the header claimed.
    const int width = std::min(picture.width, planes[0].width - picture.x);
    const int height = std::min(picture.height, planes[0].height - picture.y);
    const ptrdiff_t rowStep = pitch / 4;
    for (int row = 0; row < height; ++row) {
        int y = picture.y + row;
        int chromaRow = halfHeight ? y >> 1 : y;
        ConvertRow(RowOf(planes[0], y), RowOf(planes[1], chromaRow), RowOf(planes[2], chromaRow), picture.x, width,
                   halfWidth, pixels + row * rowStep);
    }
}

bool VideoPlayer::Open(const char* path)
{
    Close();
    if (!path || !*path)
        return false;
    file = plat::FOpen(path, "rb");
    if (!file)
        return false;
    LoadIntoMemory();

    ogg_sync_init(&sync);
    th_info_init(&info);
    th_comment_init(&comment);
    statesReady = true;

    th_setup_info* setup = nullptr;
    bool ready = ReadBeginningPages(setup) && ReadRemainingHeaders(setup);
    if (ready)
        decoder = th_decode_alloc(&info, setup);
    th_setup_free(setup);
    if (!decoder) {
        Close();
        return false;
    }
    return true;
}

void VideoPlayer::LoadIntoMemory()
{
    long size = FileSizeOf(file);
    if (size >= 1 && size <= MaxMemoryBytes) {
        memory.reset(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
        if (memory && std::fread(memory.get(), 1, static_cast<size_t>(size), file) == static_cast<size_t>(size)) {
            std::fclose(file);
            file = nullptr;
            readPos = memory.get();
            memoryEnd = readPos + size;
            return;
        }
        memory.reset();
    }
    std::fseek(file, 0, SEEK_SET);
}

// The pages that begin logical streams: the first whose first packet is a Theora header
// becomes the video stream; every other stream is dropped.
bool VideoPlayer::ReadBeginningPages(th_setup_info*& setup)
{
    for (;;) {
        int result = ogg_sync_pageout(&sync, &page);
        if (result < 0)
            continue;
        if (result == 0) {
            if (ReadInput() == 0)
                return false;
            continue;
        }
        if (!ogg_page_bos(&page)) {
            if (!videoChosen)
                return false;
            ogg_stream_pagein(&videoStream, &page);
            return true;
        }
        ogg_stream_state test;
        ogg_stream_init(&test, ogg_page_serialno(&page));
        ogg_stream_pagein(&test, &page);
        if (!videoChosen && ogg_stream_packetout(&test, &packet) == 1 &&
            th_decode_headerin(&info, &comment, &setup, &packet) > 0) {
            videoStream = test;
            videoChosen = true;
            headerCount = 1;
        } else {
            ogg_stream_clear(&test);
        }
    }
}

bool VideoPlayer::ReadRemainingHeaders(th_setup_info*& setup)
{
    while (headerCount < 3) {
        int result = ogg_stream_packetout(&videoStream, &packet);
        if (result < 0)
            return false;
        if (result > 0) {
            if (th_decode_headerin(&info, &comment, &setup, &packet) <= 0)
                return false;
            ++headerCount;
            continue;
        }
        result = ogg_sync_pageout(&sync, &page);
        if (result > 0)
            ogg_stream_pagein(&videoStream, &page);
        else if (result == 0 && ReadInput() == 0)
            return false;
    }
    return true;
}

void VideoPlayer::Close()
{
    if (decoder)
        th_decode_free(decoder);
    decoder = nullptr;
    if (videoChosen)
        ogg_stream_clear(&videoStream);
    videoChosen = false;
    if (statesReady) {
        ogg_sync_clear(&sync);
        th_comment_clear(&comment);
        th_info_clear(&info);
    }
    statesReady = false;
    if (file)
        std::fclose(file);
    file = nullptr;
    memory.reset();
    readPos = memoryEnd = nullptr;
    std::memset(frame, 0, sizeof frame);
    frameNumber = -1;
    finished = false;
    headerCount = 0;
}

void VideoPlayer::GetInfo(int& width, int& height, float& framesPerSecond) const
{
    width = height = 0;
    framesPerSecond = 0;
    if (!decoder)
        return;
    width = static_cast<int>(info.pic_width);
    height = static_cast<int>(info.pic_height);
    if (info.fps_denominator != 0)
        framesPerSecond = static_cast<float>(info.fps_numerator) / static_cast<float>(info.fps_denominator);
}

int VideoPlayer::ReadInput()
{
    char* buffer = ogg_sync_buffer(&sync, ReadChunkBytes);
    if (!buffer)
        return 0;
    size_t count = 0;
    if (file) {
        count = std::fread(buffer, 1, ReadChunkBytes, file);
    } else if (readPos) {
        count = std::min(static_cast<size_t>(memoryEnd - readPos), static_cast<size_t>(ReadChunkBytes));
        std::memcpy(buffer, readPos, count);
        readPos += count;
    }
    ogg_sync_wrote(&sync, static_cast<long>(count));
    return static_cast<int>(count);
}

// Every complete page goes to the video stream, which refuses the pages of other streams.
// False when the synchroniser held none.
bool VideoPlayer::PushPages()
{
    bool pushed = false;
    for (int result; (result = ogg_sync_pageout(&sync, &page)) != 0;) {
        if (result > 0) {
            ogg_stream_pagein(&videoStream, &page);
            pushed = true;
        }
    }
    return pushed;
}

bool VideoPlayer::DecodeNextFrame()
{
    if (!decoder)
        return false;
    for (;;) {
        int result = ogg_stream_packetout(&videoStream, &packet);
        if (result > 0)
            break;
        if (result < 0)
            continue;  // a gap in the data; the packets after it follow
        // Pages the header reading left in the synchroniser come first: the end of the input
        // may already have been read with them.
        if (PushPages())
            continue;
        if (ReadInput() == 0) {
            finished = true;
            return false;
        }
    }
    // A repeated frame (an empty packet) counts as a frame: the clock counts frames.
    if (th_decode_packetin(decoder, &packet, nullptr) < 0)
        return false;
    if (th_decode_ycbcr_out(decoder, frame) != 0)
        return false;
    ++frameNumber;
    return true;
}

VideoPlayer::Picture VideoPlayer::GetPicture() const
{
    return {static_cast<int>(info.pic_x), static_cast<int>(info.pic_y), static_cast<int>(info.pic_width),
            static_cast<int>(info.pic_height)};
}

void VideoPlayer::CopyFrameRGB(uint32_t* pixels, int pitch) const
{
    if (decoder && frameNumber >= 0)
        ConvertPicture(frame, info.pixel_fmt, GetPicture(), pixels, pitch);
}
