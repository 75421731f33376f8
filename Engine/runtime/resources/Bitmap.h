#pragma once
// Image resources. A Material is anything a device texture can be made from; a Bitmap is a named
// block of pixels, loaded from an image file or built by the program; a Texture is a Bitmap that
// the texture cache gives mip-maps.
//
// Pixel hand-over: the texture cache takes a file bitmap's pixels when it builds the device
// texture (TakeImage), so the device holds the only copy; when they are needed again the file is
// decoded again. A bitmap that is not reloadable keeps its pixels and hands out copies.
//
// Each bitmap has its own lock over its pixels, size and format, held by TakeImage, CopyImage
// and from Lock to Unlock, so a bitmap filled on one thread is never read half-written.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/CriticalSection.h"
#include "Engine/runtime/resources/ResourceBase.h"

#include <atomic>
#include <cstdint>

class GraphicsInterface;
class Image;

class Material : public ResourceBase {
    ZV_DECLARE_CLASS(Material)

public:
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual bool HasAlpha() const = 0;
};

class Bitmap : public Material {
    ZV_DECLARE_CREATABLE_CLASS(Bitmap)

public:
    // 0 x 0, no format, no pixels, reloadable.
    Bitmap();
    // Takes the image's size and format and moves its pixels in (the image is left without
    // any); reloadable. Creators of bitmaps that have no file clear the flag afterwards.
    Bitmap(Image& image, bool textureOnly);
    ~Bitmap() override;

    int GetWidth() const override { return width.load(std::memory_order_relaxed); }
    int GetHeight() const override { return height.load(std::memory_order_relaxed); }
    // Formats 1, 6 and 7 carry alpha.
    bool HasAlpha() const override;
    int GetPixelFormat() const { return pixelFormat.load(std::memory_order_relaxed); }

    // The pixels can be decoded again from the image file of the bitmap's name.
    bool IsReloadable() const { return reloadable; }
    void SetReloadable(bool value) { reloadable = value; }
    // The pixels live only in the device texture: Lock and Unlock go to the graphics device.
    bool IsTextureOnly() const { return textureOnly; }
    void SetTextureOnly(bool value) { textureOnly = value; }
    // Whether the bitmap holds its own pixels now (a file bitmap does not after TakeImage).
    bool HoldsPixels();

    // Fills out with the pixels for the texture cache; a reloadable bitmap hands its own over.
    void TakeImage(Image& out);
    // Fills out with a copy; the bitmap keeps pixels of its own from then on.
    void CopyImage(Image& out);
    // The writable pixels and their row pitch, until Unlock, which lets the texture cache
    // rebuild its texture. Null (pitch unchanged) only when a texture-only bitmap's device
    // texture cannot be locked.
    void* Lock(int& pitch);
    void Unlock();

private:
    // The pixels from the file when the bitmap is reloadable and the file decodes, else the
    // placeholder; the bitmap takes over the size and format.
    void FetchPixels(Image& out);
    void TakeSizeOf(const Image& image);
    GraphicsInterface* GetGraphics() const;

    std::atomic<int32_t> width{0};
    std::atomic<int32_t> height{0};
    std::atomic<int32_t> pixelFormat{0};
    bool reloadable = true;
    bool textureOnly = false;
    Array<uint8_t> pixels;
    CriticalSection lock;
};

class Texture : public Bitmap {
    ZV_DECLARE_CREATABLE_CLASS(Texture)

public:
    Texture() = default;

    // When set, the texture answers no alpha whatever its format.
    bool GetIgnoreAlpha() const { return ignoreAlpha; }
    void SetIgnoreAlpha(bool value) { ignoreAlpha = value; }
    bool HasAlpha() const override;

private:
    bool ignoreAlpha = false;
};
