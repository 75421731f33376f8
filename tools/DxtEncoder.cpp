/*
 * Packs a raster into DXT blocks of 4 x 4 pixels, taken left to right and then top to bottom, and
 * appends them all to one byte vector. A block is an optional alpha half followed by a colour
 * half. The colour half and the interpolated alpha half work alike: the block's extremes become
 * two stored endpoints, and each pixel stores the index of the nearest palette value.
 */
#include "tools/ImageEncoders.h"

#include <algorithm>
#include <array>
#include <stdexcept>

// A plain range-fit block compressor: good enough for placeholder art, and
// entirely deterministic.
namespace {

// Rounds each 0 to 255 channel to the nearest step: red 128 gives (128 * 31 + 127) / 255 = 16.
uint16_t To565(int r, int g, int b)
{
    return static_cast<uint16_t>(((r * 31 + 127) / 255) << 11 | ((g * 63 + 127) / 255) << 5 | ((b * 31 + 127) / 255));
}

std::array<int, 3> From565(uint16_t c)
{
    // The top bits are repeated in the freed low bits so that full scale survives: 31 becomes 248
    // | 7 = 255.
    const int r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

// The endpoints are per-channel extremes, so they need not be colours found in the block. Alpha
// plays no part here: a transparent pixel's colour widens the range too.
void ColourBlock(const std::array<Rgba, 16>& px, std::vector<uint8_t>& out)
{
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    for (const Rgba& p : px) {
        const int v[3] = {p.r, p.g, p.b};
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], v[c]);
            hi[c] = std::max(hi[c], v[c]);
        }
    }
    uint16_t c0 = To565(hi[0], hi[1], hi[2]), c1 = To565(lo[0], lo[1], lo[2]);
    if (c0 < c1)
        std::swap(c0, c1);
    uint32_t indices = 0;
    // A DXT1 decoder reads four opaque colours only when c0 is above c1. Equal endpoints leave
    // every index at 0, which is c0.
    if (c0 != c1) {
        const auto a = From565(c0), b = From565(c1);
        std::array<std::array<int, 3>, 4> pal{};
        for (int c = 0; c < 3; ++c) {
            pal[0][c] = a[c];
            pal[1][c] = b[c];
            pal[2][c] = (2 * a[c] + b[c]) / 3;
            pal[3][c] = (a[c] + 2 * b[c]) / 3;
        }
        for (int i = 0; i < 16; ++i) {
            const int v[3] = {px[i].r, px[i].g, px[i].b};
            int best = 0, bestError = 1 << 30;
            for (int k = 0; k < 4; ++k) {
                int e = 0;
                for (int c = 0; c < 3; ++c)
                    e += (v[c] - pal[k][c]) * (v[c] - pal[k][c]);
                if (e < bestError) {
                    bestError = e;
                    best = k;
                }
            }
            indices |= static_cast<uint32_t>(best) << (2 * i);
        }
    }
    out.push_back(uint8_t(c0));
    out.push_back(uint8_t(c0 >> 8));
    out.push_back(uint8_t(c1));
    out.push_back(uint8_t(c1 >> 8));
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(indices >> (8 * i)));
}

void ExplicitAlphaBlock(const std::array<Rgba, 16>& px, std::vector<uint8_t>& out)
{
    // Two pixels share a byte, the left one in the low nibble; alpha 128 becomes 8 of 15.
    for (int i = 0; i < 16; i += 2) {
        const int a = (px[i].a * 15 + 127) / 255, b = (px[i + 1].a * 15 + 127) / 255;
        out.push_back(static_cast<uint8_t>(a | (b << 4)));
    }
}

void InterpolatedAlphaBlock(const std::array<Rgba, 16>& px, std::vector<uint8_t>& out)
{
    int a0 = 0, a1 = 255;
    for (const Rgba& p : px) {
        a0 = std::max<int>(a0, p.a);
        a1 = std::min<int>(a1, p.a);
    }
    uint64_t bits = 0;
    // With a0 above a1 the decoder uses eight values: 255 and 0 give 6 * 255 / 7 = 218 as entry 2.
    // A flat block keeps index 0, which is a0.
    if (a0 != a1) {
        int pal[8] = {a0, a1};
        for (int k = 1; k < 7; ++k)
            pal[k + 1] = ((7 - k) * a0 + k * a1) / 7;
        for (int i = 0; i < 16; ++i) {
            int best = 0;
            for (int k = 1; k < 8; ++k)
                if (std::abs(px[i].a - pal[k]) < std::abs(px[i].a - pal[best]))
                    best = k;
            bits |= static_cast<uint64_t>(best) << (3 * i);
        }
    }
    out.push_back(static_cast<uint8_t>(a0));
    out.push_back(static_cast<uint8_t>(a1));
    for (int i = 0; i < 6; ++i)
        out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

} // namespace

std::vector<uint8_t> EncodeDxtBlocks(const Raster& image, int kind)
{
    if (image.Width() % 4 != 0 || image.Height() % 4 != 0)
        throw std::runtime_error("DXT pictures need sides that are multiples of 4");
    std::vector<uint8_t> out;
    for (int by = 0; by < image.Height(); by += 4)
        for (int bx = 0; bx < image.Width(); bx += 4) {
            std::array<Rgba, 16> px;
            for (int i = 0; i < 16; ++i)
                px[i] = image.At(bx + i % 4, by + i / 4);
            // Alpha has to precede colour in the block. Any other kind gets the colour half alone,
            // 8 bytes instead of 16.
            if (kind == 3)
                ExplicitAlphaBlock(px, out);
            else if (kind == 5)
                InterpolatedAlphaBlock(px, out);
            ColourBlock(px, out);
        }
    return out;
}
