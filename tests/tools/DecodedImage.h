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

// The decoded picture of a resource name in the generated sample set; not ok
// when the set holds no file for it.
DecodedImage LoadSampleImage(const std::string& name);

// A part of a decoded picture (all of it by default) as a raster to draw with.
Raster ToRaster(const DecodedImage& img, int x0 = 0, int y0 = 0, int w = -1, int h = -1);

// Perceived brightness, 0..255: whether white text reads on a colour.
inline int Luminance(const Rgba& p) { return (p.r * 30 + p.g * 59 + p.b * 11) / 100; }
