// Screen captures: the render target read back into images.

#include "Engine/runtime/graphics/GraphicsD3D8Impl.h"

#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/TextureFormats.h"
#include "Engine/runtime/resources/Image.h"
#include "Platform/graphics/D3DX8.h"

#include <cstring>

namespace {

// The render target's rectangle `edges` scaled onto a new image surface of width x height;
// null when the device has no render target or no such surface.
IDirect3DSurface8* CaptureRenderTarget(IDirect3DDevice8* device, const RECT& edges, int width, int height,
                                       D3DFORMAT format)
{
    IDirect3DSurface8* target = nullptr;
    if (FAILED(device->GetRenderTarget(&target)) || !target)
        return nullptr;
    IDirect3DSurface8* image = nullptr;
    if (width <= 0 || height <= 0 ||
        FAILED(device->CreateImageSurface(static_cast<UINT>(width), static_cast<UINT>(height), format, &image)))
        image = nullptr;
    if (image)
        D3DXLoadSurfaceFromSurface(image, nullptr, nullptr, target, nullptr, &edges, D3DX_FILTER_TRIANGLE, 0);
    target->Release();
    return image;
}

// Hands the surface's pixels and row pitch to `copy` while it is locked for reading, then
// releases the surface.
template <class Copy>
void ReadAndRelease(IDirect3DSurface8* surface, Copy copy)
{
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        if (locked.pBits)
            copy(static_cast<const uint8_t*>(locked.pBits), locked.Pitch);
        surface->UnlockRect();
    }
    surface->Release();
}

} // namespace

void GraphicsD3D8Impl::ReadBackBuffer(Image& out, const IntRect& source, const IntPoint& size)
{
    if (!device)
        return;
    RECT edges{source.x, source.y, source.x + source.width, source.y + source.height};
    if (!presentParams.Windowed && !vistaBlitHack) {
        // Full screen the drawn area may be smaller than the back buffer it is stretched over.
        const float sx = static_cast<float>(sourceWidth) / static_cast<float>(presentParams.BackBufferWidth);
        const float sy = static_cast<float>(sourceHeight) / static_cast<float>(presentParams.BackBufferHeight);
        edges.left = static_cast<LONG>(static_cast<float>(edges.left) * sx);
        edges.right = static_cast<LONG>(static_cast<float>(edges.right) * sx);
        edges.top = static_cast<LONG>(static_cast<float>(edges.top) * sy);
        edges.bottom = static_cast<LONG>(static_cast<float>(edges.bottom) * sy);
    }
    IDirect3DSurface8* image = CaptureRenderTarget(device, edges, size.x, size.y, D3DFMT_A8R8G8B8);
    if (!image)
        return;
    ReadAndRelease(image, [&](const uint8_t* bits, int pitch) {
        const int rowBytes = size.x * 4;
        out.width = size.x;
        out.height = size.y;
        out.pixelFormat = PixelFormatA8R8G8B8;
        out.pixels.SetCount(rowBytes * size.y);
        for (int y = 0; y < size.y; ++y)
            std::memcpy(out.pixels.GetData() + y * rowBytes, bits + y * pitch, rowBytes);
    });
}

void GraphicsD3D8Impl::WriteBackBuffer(Image& image, const IntRect& sourceEdges, const IntRect& target)
{
    if (!device)
        return;
    if (image.pixelFormat != PixelFormatA8R8G8B8 && image.pixelFormat != PixelFormatR8G8B8)
        return;
    const D3DFORMAT format = DeviceFormatOf(image.pixelFormat);
    const int bytesPerPixel = BytesPerPixel(image.pixelFormat);
    const int pitch = GetRowPitch(image.pixelFormat, image.width);
    if (static_cast<int64_t>(pitch) * image.height > image.pixels.GetCount())
        return;
    // Only the part of the target area that lies on the image is written.
    const int left = Max(target.x, 0);
    const int top = Max(target.y, 0);
    const int right = Min(target.x + target.width, image.width);
    const int bottom = Min(target.y + target.height, image.height);
    if (left >= right || top >= bottom)
        return;
    // The four values are the rectangle's left, top, right and bottom edges.
    const RECT edges{sourceEdges.x, sourceEdges.y, sourceEdges.width, sourceEdges.height};
    IDirect3DSurface8* surface = CaptureRenderTarget(device, edges, target.width, target.height, format);
    if (!surface)
        return;
    ReadAndRelease(surface, [&](const uint8_t* bits, int surfacePitch) {
        const int rowBytes = (right - left) * bytesPerPixel;
        for (int y = top; y < bottom; ++y)
            std::memcpy(image.pixels.GetData() + y * pitch + left * bytesPerPixel,
                        bits + (y - target.y) * surfacePitch + (left - target.x) * bytesPerPixel, rowBytes);
    });
}
