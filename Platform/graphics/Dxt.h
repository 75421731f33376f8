#pragma once
// DXT1 to DXT5 block decoding and a simple range-fit encoder.

#include "Platform/graphics/D3D8.h"

#include <cstdint>

namespace plat::gfx {

// 16 ARGB pixels, row by row. Colours of DXT2 and DXT4 are returned as stored
// (premultiplied) unless `straight`.
void DecodeDxtBlock(D3DFORMAT format, const uint8_t* block, uint32_t out[16], bool straight);
// Encodes 16 straight-alpha ARGB pixels (DXT2 and DXT4 premultiply them first).
void EncodeDxtBlock(D3DFORMAT format, const uint32_t in[16], uint8_t* block);

} // namespace plat::gfx
