/*
 * Builds in-memory images from a repeating byte pattern, writes encoded pictures to disk for
 * loading tests, and copies the top level of a device texture into plain memory. The read-back
 * goes through an A8R8G8B8 image surface, so textures of different formats can be compared as the
 * same 32-bit values.
 */
#include "TextureTestSupport.h"

#include "Platform/graphics/D3DX8.h"
#include "tests/Platform/system/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace rendertest {

Image MakeImage(int width, int height, int pixelFormat, const std::vector<uint8_t>& pattern)
{
    Image image;
    image.width = width;
    image.height = height;
    image.pixelFormat = pixelFormat;
    image.pixels.SetCount(static_cast<int>(GetImageBytes(pixelFormat, width, height)));
    // The pattern runs on across row ends: with three bytes, byte 4 of the buffer takes
    // pattern[1]. It must not be empty, since its size is the divisor.
    for (int i = 0; i < image.pixels.GetCount(); ++i)
        image.pixels[i] = pattern[static_cast<size_t>(i) % pattern.size()];
    return image;
}

std::string TestFolder()
{
    return FreshTestFolder(ZV_TEST_SCRATCH).string() + "/";
}

void WriteImageFile(const std::string& folder, const std::string& name, const Raster& picture, ImageFormat format)
{
    const std::vector<uint8_t> bytes = EncodeImage(picture, format);
    std::ofstream out(folder + name + "." + std::string(ExtensionOf(format)), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint32_t> ReadTexels(IDirect3DDevice8* device, IDirect3DTexture8* texture)
{
    D3DSURFACE_DESC desc{};
    IDirect3DSurface8* level = nullptr;
    IDirect3DSurface8* argb = nullptr;
    std::vector<uint32_t> texels;
    // Each step needs the one before, so the first failure skips the rest and leaves the vector
    // empty.
    if (texture && SUCCEEDED(texture->GetLevelDesc(0, &desc)) && SUCCEEDED(texture->GetSurfaceLevel(0, &level)) &&
        SUCCEEDED(device->CreateImageSurface(desc.Width, desc.Height, D3DFMT_A8R8G8B8, &argb)) &&
        SUCCEEDED(D3DXLoadSurfaceFromSurface(argb, nullptr, nullptr, level, nullptr, nullptr, D3DX_FILTER_NONE, 0))) {
        D3DLOCKED_RECT locked{};
        if (SUCCEEDED(argb->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
            for (UINT y = 0; y < desc.Height; ++y) {
                // Rows are stepped by Pitch, which may exceed Width * 4 bytes; only the Width
                // texels are copied, without padding.
                const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) +
                                                                    static_cast<size_t>(y) * locked.Pitch);
                texels.insert(texels.end(), row, row + desc.Width);
            }
            argb->UnlockRect();
        }
    }
    if (argb)
        argb->Release();
    if (level)
        level->Release();
    return texels;
}

} // namespace rendertest
