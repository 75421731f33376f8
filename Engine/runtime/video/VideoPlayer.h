#pragma once
// Decodes an Ogg Theora video (".ogv") frame by frame into 32-bit pixels. It is the decoding core
// of the cut-scenes, which keep the clock: they open a file, decode frames as their time advances
// and copy each new frame into a texture-only bitmap. The player has no clock, no audio and no
// drawing of its own; other logical streams of the file (audio) are ignored.
//
// What is shown is the picture the stream declares: libtheora codes whole 16 x 16 blocks, so the
// coded frame is larger than the picture and the picture may start at an offset inside it.
// GetInfo gives the picture's size and CopyFrameRGB fills exactly that many pixels. Every chroma
// layout Theora knows (4:2:0, 4:2:2, 4:4:4) is converted.
//
// Files up to MaxMemoryBytes are read whole at Open, so that playback reads no disk; larger ones
// are streamed 8192 bytes at a time as decoding needs them.

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <cstdint>
#include <cstdio>
#include <memory>

class VideoPlayer {
public:
    static constexpr long MaxMemoryBytes = 4194303;
    static constexpr int ReadChunkBytes = 8192;

    VideoPlayer() = default;
    ~VideoPlayer() { Close(); }
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // Opens the file and reads the stream headers. False, with everything released, when the
    // file cannot be opened or holds no complete Theora stream; nothing is logged.
    bool Open(const char* path);
    // Back to the constructed state.
    void Close();
    bool IsOpen() const { return decoder != nullptr; }
    // Whether the file was read whole at Open (false while streaming it or when nothing is open).
    bool IsInMemory() const { return memory != nullptr; }

    // The picture's size and the frame rate; all 0 when nothing is open.
    void GetInfo(int& width, int& height, float& framesPerSecond) const;
    // The last decoded frame, counted from 0; -1 before the first.
    int GetFrameNumber() const { return frameNumber; }
    // The input ran out while a frame was wanted.
    bool IsFinished() const { return finished; }

    // True when one more frame was decoded. A packet the decoder rejects gives false without a
    // frame (the next call goes on with the next packet); the end of the input gives false and
    // sets finished, keeping the last frame.
    bool DecodeNextFrame();
    // Converts the last decoded frame's picture into opaque pixels of format 1 (B, G, R, A in
    // memory); pitch is the destination's row length in bytes. Nothing before the first frame.
    void CopyFrameRGB(uint32_t* pixels, int pitch) const;

    // The part of the coded planes that a frame shows.
    struct Picture {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    // The converter behind CopyFrameRGB: planes as libtheora gives them (rows may run bottom-up
    // in memory, with a negative stride) and chroma subsampled by the pixel format.
    static void ConvertPicture(const th_ycbcr_buffer planes, th_pixel_fmt pixelFormat, const Picture& picture,
                               uint32_t* pixels, int pitch);

    // Bytes handed to the Ogg synchroniser: 0 at the end of the input.
    int ReadInput();

private:
    void LoadIntoMemory();
    bool ReadBeginningPages(th_setup_info*& setup);
    bool ReadRemainingHeaders(th_setup_info*& setup);
    bool PushPages();
    Picture GetPicture() const;

    FILE* file = nullptr;
    std::unique_ptr<uint8_t[]> memory;
    const uint8_t* readPos = nullptr;
    const uint8_t* memoryEnd = nullptr;
    ogg_stream_state videoStream{};
    ogg_sync_state sync{};
    ogg_page page{};
    ogg_packet packet{};
    th_comment comment{};
    th_info info{};
    th_dec_ctx* decoder = nullptr;
    th_ycbcr_buffer frame{};
    int32_t frameNumber = -1;
    bool finished = false;

    bool statesReady = false;  // sync, info and comment are initialised
    bool videoChosen = false;  // videoStream is initialised
    int headerCount = 0;
};
