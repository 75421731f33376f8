#pragma once
// Reading Windows cursor files (.cur): an icon directory of type 2 whose entries
// carry the hot spot and hold either a DIB (colour bitmap plus AND mask, 1, 4, 8, 24
// or 32 bits per pixel) or a PNG image.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

struct CursorImage {
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, top row first, not premultiplied
};

// Decodes the entry nearest 32 x 32 (the next nearest when that one is broken).
// False, with `out` untouched, when no entry decodes. Pixels the AND mask would
// invert on screen come out opaque black: colour cursors cannot invert.
bool ParseCursorFile(const uint8_t* data, size_t size, CursorImage& out);

} // namespace plat
