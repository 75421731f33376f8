#pragma once
// Scaling of ARGB pixel blocks for the D3DX surface loads and mip-map filtering.

#include "Platform/graphics/D3D8.h"

#include <cstdint>

namespace plat::gfx {

// `filter` is a D3DX_FILTER_* code (flags above the low byte are ignored):
// NONE copies without scaling (the destination beyond the source is transparent
// black, the source beyond the destination is cut off), POINT takes the nearest
// pixel, LINEAR interpolates, TRIANGLE and BOX average the covered area when
// shrinking and interpolate when growing.
void Resample(const uint32_t* src, int srcWidth, int srcHeight, uint32_t* dst, int dstWidth, int dstHeight,
              DWORD filter);

} // namespace plat::gfx
