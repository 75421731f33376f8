/*
 * Scales blocks of 32-bit pixels in two separable passes. For each axis, WeightsFor builds a table
 * saying which source pixels feed each destination index and with what weight; Resample then runs
 * the horizontal table over every source row into a float buffer and the vertical table over that
 * buffer. The NONE filter, an empty source or equal sizes never reach the tables.
 */
#include "Platform/graphics/Resample.h"

#include "Platform/graphics/D3DX8.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace plat::gfx {
namespace {

struct Tap {
    int index;
    float weight;
};

// The source taps of every destination index along one axis.
struct AxisWeights {
    // Holds one entry more than there are destination indices, so the taps of i are the half-open
    // range first[i] to first[i + 1], even for the last i.
    std::vector<int> first; // first tap of destination i; first[n] = end
    std::vector<Tap> taps;
};

AxisWeights Nearest(int src, int dst)
{
    AxisWeights w;
    for (int i = 0; i < dst; ++i) {
        w.first.push_back(static_cast<int>(w.taps.size()));
        // Samples at the centre of the destination pixel: shrinking 4 to 2 picks source 1 and 3.
        // The min keeps the index from stepping past the end.
        const int s = std::min(src - 1, static_cast<int>((i + 0.5) * src / dst));
        w.taps.push_back({s, 1.0f});
    }
    w.first.push_back(static_cast<int>(w.taps.size()));
    return w;
}

AxisWeights Linear(int src, int dst)
{
    AxisWeights w;
    for (int i = 0; i < dst; ++i) {
        w.first.push_back(static_cast<int>(w.taps.size()));
        const double centre = (i + 0.5) * src / dst - 0.5;
        const int i0 = static_cast<int>(std::floor(centre));
        const float f = static_cast<float>(centre - i0);
        // Off-edge taps are clamped rather than dropped, so the weights still sum to 1. Growing 2
        // to 4, index 0 has centre -0.25, so i0 = -1 and f = 0.75, and both taps land on source 0.
        w.taps.push_back({std::clamp(i0, 0, src - 1), 1.0f - f});
        if (f > 0)
            w.taps.push_back({std::clamp(i0 + 1, 0, src - 1), f});
    }
    w.first.push_back(static_cast<int>(w.taps.size()));
    return w;
}

AxisWeights Area(int src, int dst)
{
    if (dst >= src)
        return Linear(src, dst);
    AxisWeights w;
    const double scale = static_cast<double>(src) / dst;
    for (int i = 0; i < dst; ++i) {
        w.first.push_back(static_cast<int>(w.taps.size()));
        const double lo = i * scale, hi = (i + 1) * scale;
        // Each tap weighs the share of the span from lo to hi that its pixel covers. Shrinking 3
        // to 2 gives scale 1.5: index 0 takes pixel 0 at 2/3 and pixel 1 at 1/3.
        for (int s = static_cast<int>(lo); s < src && s < hi; ++s) {
            const double cover = std::min<double>(hi, s + 1) - std::max<double>(lo, s);
            // Skips slivers that exist only through rounding of lo and hi.
            if (cover > 1e-9)
                w.taps.push_back({s, static_cast<float>(cover / scale)});
        }
    }
    w.first.push_back(static_cast<int>(w.taps.size()));
    return w;
}

AxisWeights WeightsFor(DWORD filter, int src, int dst)
{
    switch (filter) {
    case D3DX_FILTER_POINT: return Nearest(src, dst);
    case D3DX_FILTER_LINEAR: return Linear(src, dst);
    default: return Area(src, dst);
    }
}

void CopyUnscaled(const uint32_t* src, int sw, int sh, uint32_t* dst, int dw, int dh)
{
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x)
            dst[static_cast<size_t>(y) * dw + x] = (x < sw && y < sh) ? src[static_cast<size_t>(y) * sw + x] : 0;
}

} // namespace

void Resample(const uint32_t* src, int sw, int sh, uint32_t* dst, int dw, int dh, DWORD filter)
{
    if (dw <= 0 || dh <= 0)
        return;
    filter &= 0xFF;
    if (filter == D3DX_FILTER_NONE || sw <= 0 || sh <= 0) {
        CopyUnscaled(src, std::max(sw, 0), std::max(sh, 0), dst, dw, dh);
        return;
    }
    if (sw == dw && sh == dh) {
        std::memcpy(dst, src, sizeof(uint32_t) * static_cast<size_t>(dw) * dh);
        return;
    }
    const AxisWeights wx = WeightsFor(filter, sw, dw), wy = WeightsFor(filter, sh, dh);
    // Horizontal pass into floats, then vertical pass with rounding.
    std::vector<float> rows(static_cast<size_t>(sh) * dw * 4);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < dw; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (int t = wx.first[x]; t < wx.first[x + 1]; ++t) {
                const uint32_t p = src[static_cast<size_t>(y) * sw + wx.taps[t].index];
                for (int c = 0; c < 4; ++c)
                    acc[c] += wx.taps[t].weight * static_cast<float>((p >> (8 * c)) & 255);
            }
            std::copy(acc, acc + 4, &rows[(static_cast<size_t>(y) * dw + x) * 4]);
        }
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (int t = wy.first[y]; t < wy.first[y + 1]; ++t)
                for (int c = 0; c < 4; ++c)
                    acc[c] += wy.taps[t].weight * rows[(static_cast<size_t>(wy.taps[t].index) * dw + x) * 4 + c];
            uint32_t p = 0;
            // Adding 0.5 before truncating rounds to nearest, and the clamp stops float error from
            // spilling into the next byte.
            for (int c = 0; c < 4; ++c)
                p |= static_cast<uint32_t>(std::clamp(static_cast<int>(acc[c] + 0.5f), 0, 255)) << (8 * c);
            dst[static_cast<size_t>(y) * dw + x] = p;
        }
}

} // namespace plat::gfx
