#include "Engine/runtime/graphics/CachedTexture.h"

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/Log.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/GraphicsD3D8Impl.h"
#include "Engine/runtime/graphics/GraphicsInterface.h"
#include "Engine/runtime/graphics/TextureFormats.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/Image.h"
#include "Platform/graphics/D3DX8.h"

#include <climits>

namespace {

// Stage 0 of a texture bound on its own: texture x current colour, for colour and alpha.
constexpr TextureStageWord kStageModulateCurrent = 0x3333;

// Level 0 of a texture, held while it is filled.
class LevelSurface {
public:
    explicit LevelSurface(IDirect3DTexture8* texture)
    {
        if (FAILED(texture->GetSurfaceLevel(0, &surface_)))
            surface_ = nullptr;
    }
    ~LevelSurface()
    {
        if (surface_)
            surface_->Release();
    }
    LevelSurface(const LevelSurface&) = delete;
    LevelSurface& operator=(const LevelSurface&) = delete;

    IDirect3DSurface8* Get() const { return surface_; }

private:
    IDirect3DSurface8* surface_ = nullptr;
};

int32_t Level0Bytes(IDirect3DTexture8* texture)
{
    D3DSURFACE_DESC desc{};
    return SUCCEEDED(texture->GetLevelDesc(0, &desc)) ? static_cast<int32_t>(desc.Size) : 0;
}

// What a surface load reads of an image: every row at the image's pitch and, in the block
// formats, whole blocks, also where a side is not a multiple of 4 and the pitch rounds down.
int64_t BytesTheLoadReads(const Image& image)
{
    if (image.width < 1 || image.height < 1)
        return 0;
    const int64_t pitch = GetRowPitch(image.pixelFormat, image.width);
    if (IsBlockFormat(image.pixelFormat)) {
        const int64_t blockBytes = image.pixelFormat == PixelFormatDxt1 ? 8 : 16;
        return ((image.height + 3) / 4 - 1) * pitch + (image.width + 3) / 4 * blockBytes;
    }
    return (image.height - 1) * pitch + static_cast<int64_t>(image.width) * BytesPerPixel(image.pixelFormat);
}

// Pads an image that holds fewer bytes than a load of its size reads with transparent black, so
// that no load reads past its pixels. False when no buffer can be that large.
bool CoverWhatTheLoadReads(Image& image, const String& name)
{
    const int64_t needed = BytesTheLoadReads(image);
    if (needed <= image.pixels.GetCount())
        return true;
    Log("error: '%s': The image holds fewer pixels than its size of %i x %i.\n", name.CStr(), image.width,
        image.height);
    if (needed > INT_MAX)
        return false;
    image.pixels.SetCount(static_cast<int>(needed), 0);
    return true;
}

void LoadImageInto(IDirect3DSurface8* surface, const RECT* dest, const Image& image, const RECT& source)
{
    if (FAILED(D3DXLoadSurfaceFromMemory(surface, nullptr, dest, image.pixels.GetData(),
                                         DeviceFormatOf(image.pixelFormat),
                                         static_cast<UINT>(GetRowPitch(image.pixelFormat, image.width)), nullptr,
                                         &source, D3DX_FILTER_NONE, 0)))
        Log("error: D3DXLoadSurfaceFromMemory() failed.\n");
}

RECT RectOfSize(int width, int height)
{
    return RECT{0, 0, width, height};
}

// A bitmap's texture is larger than its image wherever the device rounds sizes: what lies
// beyond the image must be transparent black.
void ClearSurface(IDirect3DSurface8* surface)
{
    static const uint32_t kTransparentBlack = 0;
    const RECT onePixel = RectOfSize(1, 1);
    if (FAILED(D3DXLoadSurfaceFromMemory(surface, nullptr, nullptr, &kTransparentBlack, D3DFMT_A8R8G8B8, 4, nullptr,
                                         &onePixel, D3DX_FILTER_POINT, 0)))
        Log("error: D3DXLoadSurfaceFromMemory() failed.\n");
}

// Turns the colour bytes (blue, green, red first in every pixel) grey; alpha stays.
void MakeRowsGray(uint8_t* pixels, int pitch, int width, int height, int bytesPerPixel)
{
    for (int y = 0; y < height; ++y) {
        uint8_t* p = pixels + static_cast<int64_t>(y) * pitch;
        for (int x = 0; x < width; ++x, p += bytesPerPixel) {
            const auto g = static_cast<uint8_t>(0.3f * p[2] + 0.59f * p[1] + 0.11f * p[0]);
            p[0] = p[1] = p[2] = g;
        }
    }
}

bool HasByteChannels(int pixelFormat)
{
    return pixelFormat == PixelFormatA8R8G8B8 || pixelFormat == PixelFormatX8R8G8B8 ||
           pixelFormat == PixelFormatR8G8B8;
}

// Formats without byte channels (16-bit, blocks) reach grey through a 32-bit surface: the image
// is converted into it, turned grey there and converted again into the grey copy's format.
void LoadGrayThroughArgb(IDirect3DDevice8* device, IDirect3DSurface8* target, const Image& image)
{
    IDirect3DSurface8* argb = nullptr;
    if (FAILED(device->CreateImageSurface(static_cast<UINT>(image.width), static_cast<UINT>(image.height),
                                          D3DFMT_A8R8G8B8, &argb)))
        return;
    const RECT whole = RectOfSize(image.width, image.height);
    LoadImageInto(argb, nullptr, image, whole);
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(argb->LockRect(&locked, nullptr, 0))) {
        MakeRowsGray(static_cast<uint8_t*>(locked.pBits), locked.Pitch, image.width, image.height, 4);
        argb->UnlockRect();
        if (FAILED(D3DXLoadSurfaceFromSurface(target, nullptr, nullptr, argb, nullptr, &whole, D3DX_FILTER_NONE, 0)))
            Log("error: D3DXLoadSurfaceFromSurface() failed.\n");
    }
    argb->Release();
}

} // namespace

void CachedTexture::Load(GraphicsD3D8Impl* renderer)
{
    try {
        if (failed)
            return;
        IDirect3DDevice8* device = renderer->device;
        if (!device || FAILED(device->TestCooperativeLevel())) {
            failed = true;
            return;
        }
        auto* bitmap = static_cast<Bitmap*>(resource);
        const bool mipMaps = !isBitmap && (renderer->caps.TextureCaps & D3DPTEXTURECAPS_MIPMAP);
        const TextureSize size = FitTextureSize(renderer->caps, bitmap->GetWidth(), bitmap->GetHeight(), mipMaps);
        width = size.width;
        height = size.height;
        const D3DFORMAT wanted = DeviceFormatOf(bitmap->GetPixelFormat());
        const D3DFORMAT format = wanted == D3DFMT_UNKNOWN ? D3DFMT_UNKNOWN : renderer->ChooseTextureFormat(wanted);
        if (format == D3DFMT_UNKNOWN)
            return;
        if (FAILED(device->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height), mipMaps ? 0 : 1, 0,
                                         format, D3DPOOL_MANAGED, &texture))) {
            texture = nullptr;
            Log("error: IDirect3DDevice8::CreateTexture() failed.\n");
            failed = true;
            return;
        }
        AddBytes(Level0Bytes(texture));
        FillLevel0();
        if (mipMaps)
            D3DXFilterTexture(texture, nullptr, D3DX_DEFAULT, D3DX_DEFAULT);
    }
    ZV_CATCH_TRACE("CachedTexture::Load")
}

void CachedTexture::FillLevel0()
{
    LevelSurface surface(texture);
    if (!surface.Get())
        return;
    if (isBitmap)
        ClearSurface(surface.Get());
    Image image;
    static_cast<Bitmap*>(resource)->TakeImage(image);
    if (!CoverWhatTheLoadReads(image, resource->GetName()))
        return;
    if (!isBitmap) {
        // Onto the whole surface: the image stands at the top-left, cut off where it is larger.
        LoadImageInto(surface.Get(), nullptr, image, RectOfSize(image.width, image.height));
        return;
    }
    // A bitmap larger than the largest texture keeps the part that fits.
    const RECT area = RectOfSize(Min(image.width, width), Min(image.height, height));
    LoadImageInto(surface.Get(), &area, image, area);
}

void CachedTexture::AddBytes(int32_t bytes)
{
    textureBytes += bytes;
    GraphicsD3D8Impl::totalTextureBytes += bytes;
}

void CachedTexture::Unload(GraphicsD3D8Impl*)
{
    if (texture)
        texture->Release();
    texture = nullptr;
    if (grayTexture)
        grayTexture->Release();
    grayTexture = nullptr;
    GraphicsD3D8Impl::totalTextureBytes -= textureBytes;
    textureBytes = 0;
    failed = false;
}

void CachedTexture::Bind(GraphicsD3D8Impl* renderer)
{
    IDirect3DDevice8* device = renderer->device;
    if (!device)
        return;
    const int mode = renderer->blendMode;
    if (mode == BLEND_NONE || mode == BLEND_ALPHA || mode == BLEND_ADDITIVE)
        renderer->ApplyRenderState(BlendCodeOfMode(mode));
    renderer->SetStageTexture(0, texture);
    renderer->ApplyStageState(0, kStageModulateCurrent);
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    renderer->DisableStage(1);
    // The stages no longer hold what the last quad batch bound.
    renderer->stateDirty = true;
}

void CachedTexture::MakeGrayTexture(GraphicsD3D8Impl* renderer)
{
    if (failed)
        return;
    if (!texture)
        Load(renderer);
    if (!texture)
        return;
    D3DSURFACE_DESC desc{};
    if (FAILED(texture->GetLevelDesc(0, &desc)) ||
        FAILED(renderer->device->CreateTexture(desc.Width, desc.Height, 1, 0, desc.Format, desc.Pool, &grayTexture))) {
        grayTexture = nullptr;
        return;
    }
    AddBytes(Level0Bytes(grayTexture));
    Image image;
    static_cast<Bitmap*>(resource)->CopyImage(image);
    LevelSurface surface(grayTexture);
    if (!surface.Get() || !CoverWhatTheLoadReads(image, resource->GetName()))
        return;
    if (!HasByteChannels(image.pixelFormat)) {
        LoadGrayThroughArgb(renderer->device, surface.Get(), image);
        return;
    }
    MakeRowsGray(image.pixels.GetData(), GetRowPitch(image.pixelFormat, image.width), image.width, image.height,
                 BytesPerPixel(image.pixelFormat));
    LoadImageInto(surface.Get(), nullptr, image, RectOfSize(image.width, image.height));
}

void* CachedTexture::LockPixels(int* pitch)
{
    if (!texture)
        return nullptr;
    const RECT area = RectOfSize(resource->GetWidth(), resource->GetHeight());
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, &area, D3DLOCK_DISCARD)))
        return nullptr;
    if (pitch)
        *pitch = locked.Pitch;
    return locked.pBits;
}
