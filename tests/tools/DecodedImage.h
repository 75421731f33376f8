#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/Raster.h"

// Test-side readers of the generated pictures, written from the file formats
// (PNG and JPEG through their libraries, TGA and DDS by hand) so that the
// generator's encoders are checked by independent code.
struct DecodedImage
{
    bool ok = false;
    int width = 0, height = 0;
    bool hasAlpha = false; // the file carries an alpha channel
    std::vector<Rgba> pixels;

    const Rgba& At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

std::vector<uint8_t> ReadFileBytes(const std::string& path);
DecodedImage DecodeImageBytes(const std::vector<uint8_t>& bytes, const std::string& extension);
DecodedImage DecodeImageFile(const std::string& path);
