#pragma once
// Writers of small image files for the decoder tests, fuzz seeds and benchmarks: PNG and JPEG
// through their libraries, TGA and DDS byte by byte.

#include <cstdint>
#include <string>
#include <vector>

namespace testimg {

struct PngSpec {
    int width = 1;
    int height = 1;
    int colorType = 2;  // PNG_COLOR_TYPE_*
    int bitDepth = 8;
    bool interlaced = false;
    // Rows as the PNG stores them, packed, top to bottom.
    std::vector<uint8_t> rows;
    // Palette entries R, G, B for colour type 3.
    std::vector<uint8_t> palette;
    // Transparency: alpha per palette entry, or one grey / RGB sample (16-bit values).
    std::vector<uint8_t> paletteAlpha;
    std::vector<uint16_t> transparentColor;
};

std::vector<uint8_t> EncodePng(const PngSpec& spec);

// components 1 (grey), 3 (R, G, B) or 4 (C, M, Y, K), rows top to bottom; quality 100 keeps flat
// colours exact.
std::vector<uint8_t> EncodeJpeg(int width, int height, int components, const std::vector<uint8_t>& pixels,
                                int quality = 100, bool progressive = false);

struct TgaSpec {
    int imageType = 2;
    int colorMapType = 0;
    int colorMapOrigin = 0;
    int colorMapLength = 0;
    int colorMapEntryBits = 0;
    int width = 1;
    int height = 1;
    int depth = 24;
    int descriptor = 0;
    std::string id;
    std::vector<uint8_t> colorMap;
    std::vector<uint8_t> data;  // stored rows, in file order
};

std::vector<uint8_t> EncodeTga(const TgaSpec& spec);

struct DdsSpec {
    int width = 4;
    int height = 4;
    uint32_t formatFlags = 0x40;  // RGB
    uint32_t fourCc = 0;
    uint32_t bitCount = 32;
    uint32_t masks[3] = {0xFF0000, 0xFF00, 0xFF};
    uint32_t caps2 = 0;
    std::vector<uint8_t> data;
};

std::vector<uint8_t> EncodeDds(const DdsSpec& spec);

uint32_t FourCc(const char* code);

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace testimg
