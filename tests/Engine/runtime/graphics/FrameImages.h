#pragma once
// Frames read back from the screen (A8R8G8B8, top row first) as the OpenGL tests look at them:
// a pixel's colour, colours compared channel by channel, and the frame saved as a PNG file for a
// person to look at.

#include "Engine/runtime/resources/Image.h"

#include "Engine/foundation/Rect.h"

#include <cstdint>
#include <string>

namespace rendertest {

// One channel of a colour 0xAARRGGBB: shift 16 red, 8 green, 0 blue, 24 alpha.
int Channel(uint32_t color, int shift);

// The pixel's colour as 0xRRGGBB.
uint32_t RgbAt(const Image& frame, int x, int y);

// The pixel's channels, and their sum.
inline int Red(const Image& frame, int x, int y) { return Channel(RgbAt(frame, x, y), 16); }
inline int Green(const Image& frame, int x, int y) { return Channel(RgbAt(frame, x, y), 8); }
inline int Blue(const Image& frame, int x, int y) { return Channel(RgbAt(frame, x, y), 0); }
inline int Sum(const Image& frame, int x, int y) { return Red(frame, x, y) + Green(frame, x, y) + Blue(frame, x, y); }

// The pixels of the rectangle for which test(x, y) holds.
template <class Test>
int Count(const IntRect& r, Test test)
{
    int count = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            count += test(x, y) ? 1 : 0;
    return count;
}

// Red, green and blue each within `tolerance` steps of the other's; alpha is not compared.
bool NearRgb(uint32_t a, uint32_t b, int tolerance);

// Writes the frame as shown, without its alpha, every pixel a zoom x zoom block, as the PNG file
// <folder>/<name> (the folder made when missing), and prints where it went.
void SaveFrame(const Image& frame, const std::string& folder, const std::string& name, int zoom = 1);

} // namespace rendertest
