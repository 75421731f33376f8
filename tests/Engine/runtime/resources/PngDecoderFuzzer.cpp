// Fuzzes the PNG decoder with raw bytes and with valid files of every colour type, depth and
// interlacing whose bytes are then patched (chunk checksums made right again, so the damage
// reaches the image data).

#include "Engine/runtime/resources/ImageDecoders.h"
#include "tests/Engine/runtime/resources/DecoderFuzzing.h"
#include "tests/Engine/runtime/resources/ImageWriters.h"

#include <zlib.h>

namespace {

// Draws from the input in a fixed order, so the same bytes always describe the same picture.
testimg::PngSpec Generate(fuzzing::InputReader& input)
{
    static const int colorTypes[] = {0, 2, 3, 4, 6};
    // One row for each colour type above, holding only depths that PNG permits for it. Values
    // repeat to fill five columns, so any draw is valid.
    static const int depths[5][5] = {{1, 2, 4, 8, 16}, {8, 16, 8, 16, 8}, {1, 2, 4, 8, 8}, {8, 16, 8, 16, 8},
                                     {8, 16, 8, 16, 8}};
    testimg::PngSpec spec;
    int type = input.Below(5);
    spec.colorType = colorTypes[type];
    spec.bitDepth = depths[type][input.Below(5)];
    spec.width = 1 + input.Below(40);
    spec.height = 1 + input.Below(40);
    spec.interlaced = input.Byte() & 1;
    bool transparency = input.Byte() & 1;
    int channels = spec.colorType == 2 ? 3 : spec.colorType == 4 ? 2 : spec.colorType == 6 ? 4 : 1;
    // Rounds the bits of a row up to whole bytes: 5 grey pixels of 1 bit give (5 + 7) / 8 = 1.
    // EncodePng reads this many bytes for each row.
    size_t pitch = (size_t(spec.width) * channels * spec.bitDepth + 7) / 8;
    spec.rows.resize(pitch * size_t(spec.height));
    for (size_t i = 0; i < spec.rows.size(); ++i)
        spec.rows[i] = static_cast<uint8_t>(i * 37 + input.Byte());
    if (spec.colorType == 3) {
        // One entry for every value a sample can hold, so no index falls outside the palette: 4
        // bits give 16 entries.
        int entries = 1 << spec.bitDepth;
        for (int i = 0; i < entries * 3; ++i)
            spec.palette.push_back(static_cast<uint8_t>(i * 11));
        if (transparency)
            spec.paletteAlpha.assign(size_t(1 + input.Below(entries)), 128);
    } else if (transparency && (spec.colorType == 0 || spec.colorType == 2)) {
        spec.transparentColor.assign(spec.colorType == 0 ? 1 : 3, 1);
    }
    return spec;
}

void FixChecksums(std::vector<uint8_t>& file)
{
    // The chunks start after the 8-byte signature. Each takes 12 bytes besides its data: length,
    // type and checksum.
    size_t at = 8;
    while (at + 12 <= file.size()) {
        uint32_t length = uint32_t(file[at]) << 24 | uint32_t(file[at + 1]) << 16 | uint32_t(file[at + 2]) << 8 |
                          file[at + 3];
        // A patched length can point past the end, and no later chunk can then be found. The loop
        // condition keeps this subtraction from wrapping.
        if (length > file.size() - at - 12)
            return;
        // The checksum covers the type and the data but not the length, hence the start at 4 and
        // the 4 extra bytes.
        uint32_t crc = static_cast<uint32_t>(crc32(0, file.data() + at + 4, length + 4));
        for (int i = 0; i < 4; ++i)
            file[at + 8 + length + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
        at += 12 + length;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzing::InputReader input(data, size);
    std::vector<uint8_t> file;
    if (input.Byte() & 1) {
        file = input.Rest();
    } else {
        file = testimg::EncodePng(Generate(input));
        input.Patch(file);
        FixChecksums(file);
    }
    fuzzing::DecodeAsFile(file, &LoadPngImage);
    Image image;
    // The same bytes also go through the memory entry point. The result is ignored, since refusing
    // a damaged file is a correct outcome.
    LoadPngImageFromMemory(file.data(), file.size(), "fuzz", image);
    return 0;
}
