// DDS: the top level of a plain 2-D texture, 24 or 32-bit RGB or DXT1 to DXT5 blocks.

#include "Engine/foundation/Log.h"
#include "Engine/runtime/resources/DecoderSupport.h"
#include "Engine/runtime/resources/ImageDecoders.h"

namespace {

constexpr uint32_t DdsMagic = 0x20534444;  // "DDS "
constexpr uint32_t CubeMapFlag = 0x200;
constexpr uint32_t VolumeFlag = 0x200000;
constexpr uint32_t AlphaPixelsFlag = 0x1;
constexpr uint32_t FourCcFlag = 0x4;
constexpr uint32_t RgbFlag = 0x40;

// Assembles the value byte by byte, so the header needs no alignment and the host's byte order
// does not matter. The top byte is widened first because shifting a value of 0x80 or more by 24
// would not fit a signed int.
uint32_t Word(const uint8_t* header, int offset)
{
    const uint8_t* p = header + offset;
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}

// Packs the first character into the lowest byte, the order Word reads in: "DXT1" gives 0x31545844
// on both sides of the comparison.
constexpr uint32_t FourCc(const char (&code)[5])
{
    return uint32_t(uint8_t(code[0])) | (uint32_t(uint8_t(code[1])) << 8) | (uint32_t(uint8_t(code[2])) << 16) |
           (uint32_t(uint8_t(code[3])) << 24);
}

// Only red-high, blue-low masks pass. Stored little-endian they are B, G, R in memory, as the
// engine's formats are, so the pixels can be read without swapping.
int RgbFormat(const uint8_t* header)
{
    uint32_t flags = Word(header, 80);
    uint32_t bits = Word(header, 88);
    bool standardMasks = Word(header, 92) == 0xFF0000 && Word(header, 96) == 0xFF00 && Word(header, 100) == 0xFF;
    if (!standardMasks)
        return PixelFormatNone;
    if (bits == 24 && !(flags & AlphaPixelsFlag))
        return PixelFormatR8G8B8;
    if (bits == 32)
        return (flags & AlphaPixelsFlag) ? PixelFormatA8R8G8B8 : PixelFormatX8R8G8B8;
    return PixelFormatNone;
}

int BlockFormat(const uint8_t* header)
{
    static const uint32_t codes[] = {FourCc("DXT1"), FourCc("DXT2"), FourCc("DXT3"), FourCc("DXT4"), FourCc("DXT5")};
    uint32_t code = Word(header, 84);
    for (int i = 0; i < 5; ++i) {
        // Relies on the five DXT codes being consecutive: "DXT3" is entry 2 and gives 9 + 2 = 11.
        if (codes[i] == code)
            return PixelFormatDxt1 + i;
    }
    return PixelFormatNone;
}

int PixelFormatOf(const uint8_t* header)
{
    uint32_t flags = Word(header, 80);
    if (flags & RgbFlag)
        return RgbFormat(header);
    if (flags & FourCcFlag)
        return BlockFormat(header);
    return PixelFormatNone;
}

// The words are unsigned; sizes beyond int are as invalid as 0.
int SizeWord(const uint8_t* header, int offset)
{
    uint32_t value = Word(header, offset);
    return value > 0x7FFFFFFF ? 0 : static_cast<int>(value);
}

}  // namespace

bool LoadDdsImage(const char* path, Image& out)
{
    DecoderFile file(path);
    if (!file.IsOpen())
        return false;
    uint8_t header[128] = {};
    if (!file.Read(header, sizeof header) || Word(header, 0) != DdsMagic)
        return false;
    if (Word(header, 112) & (CubeMapFlag | VolumeFlag)) {
        Log("error: '%s': DDS file is not a simple 2D texture.\n", path);
        return false;
    }
    int format = PixelFormatOf(header);
    if (format == PixelFormatNone) {
        Log("error: '%s': Unsupported pixel format.\n", path);
        return false;
    }
    // Height comes before width in the header. A size turned into 0 passes the block check, needs
    // 0 bytes and is then refused by AllocateImage.
    int width = SizeWord(header, 16);
    int height = SizeWord(header, 12);
    // Whole blocks only: a partial block row would leave the texture upload short of data.
    if (IsBlockFormat(format) && (width % 4 != 0 || height % 4 != 0)) {
        Log("error: '%s': Invalid image size %i x %i.\n", path, width, height);
        return false;
    }
    // Counted from just behind the 128-byte header. A 256 x 256 DXT1 image has a pitch of 512 and
    // 64 block rows, so it needs 32768 bytes.
    if (!HasBytes(file, GetImageBytes(format, width, height), path) ||
        !AllocateImage(out, path, width, height, format))
        return false;
    // The pixel array is sized for the top level alone, so any smaller levels behind it stay
    // unread.
    if (!file.Read(out.pixels.GetData(), static_cast<size_t>(out.pixels.GetCount()))) {
        LogTruncated(path);
        return false;
    }
    return true;
}
