#pragma once
// What the texture cache's tests share: images of a given format and colour, image files
// written into the test's own scratch folder, and a device texture read back as ARGB.

#include "Engine/runtime/resources/Image.h"
#include "Platform/graphics/D3D8.h"
#include "tools/ImageEncoders.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rendertest {

// width x height pixels of the format, its bytes `pattern` over and over: one pixel, or one block
// of the block formats.
Image MakeImage(int width, int height, int pixelFormat, const std::vector<uint8_t>& pattern);

// A folder of the running test's own below the scratch folder, made empty; ends with '/'.
std::string TestFolder();

// Writes the picture as <folder><name>.<extension of the format>.
void WriteImageFile(const std::string& folder, const std::string& name, const Raster& picture, ImageFormat format);

// Level 0 of the texture as ARGB (0xAARRGGBB), top row first, converted by the device's surface
// copy; empty when the device refuses.
std::vector<uint32_t> ReadTexels(IDirect3DDevice8* device, IDirect3DTexture8* texture);

} // namespace rendertest
