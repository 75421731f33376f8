/*
 * Reads single pixels out of a 32-bit frame, compares colours by channel and writes enlarged
 * frames as PNG files. RgbAt turns the stored bytes into one number that Channel takes apart
 * again, and both SaveFrame and the tests go through these two.
 */
#include "FrameImages.h"

#include "tools/ImageEncoders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace rendertest {

int Channel(uint32_t color, int shift)
{
    return static_cast<int>((color >> shift) & 0xFF);
}

uint32_t RgbAt(const Image& frame, int x, int y)
{
    // Rows follow each other without padding: in a frame 8 wide, pixel (1, 2) starts at byte (2 *
    // 8 + 1) * 4 = 68. Blue comes first in memory.
    const uint8_t* p = frame.pixels.GetData() + (static_cast<size_t>(y) * frame.width + x) * 4;
    return static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
}

bool NearRgb(uint32_t a, uint32_t b, int tolerance)
{
    for (int shift : {16, 8, 0})
        if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance)
            return false;
    return true;
}

void SaveFrame(const Image& frame, const std::string& folder, const std::string& name, int zoom)
{
    ASSERT_EQ(frame.pixelFormat, PixelFormatA8R8G8B8) << name;
    Raster picture(frame.width * zoom, frame.height * zoom);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            // Integer division repeats the source pixels: with zoom 4, columns 4 to 7 all read
            // column 1.
            const uint32_t rgb = RgbAt(frame, x / zoom, y / zoom);
            picture.At(x, y) = MakeRgba(Channel(rgb, 16), Channel(rgb, 8), Channel(rgb, 0));
        }
    const std::vector<uint8_t> png = EncodePng(picture, ImageFormat::PngRgb);
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + name;
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    ASSERT_TRUE(file.good()) << "could not write " << path;
    std::printf("frame saved to %s\n", path.c_str());
}

} // namespace rendertest
