/*
 * Holds an image's pixels in memory and hands them out by move or copy, fetching them again when
 * they are gone. Empty pixels mean that they were given away or not loaded yet, and FetchPixels
 * then reads the file through the manager or makes a checkerboard. The critical section guards the
 * pixels, while size and format are atomics that can be read without it. Lock and Unlock must be
 * paired, because Lock keeps the section entered in between.
 */
#include "Engine/runtime/resources/Bitmap.h"

#include "Engine/runtime/app/GameAppBase.h"
#include "Engine/runtime/graphics/GraphicsInterface.h"
#include "Engine/runtime/resources/Image.h"
#include "Engine/runtime/resources/ResourceManager.h"

#include <utility>

ZV_IMPLEMENT_CLASS(Material, ResourceBase)
ZV_IMPLEMENT_CREATABLE_CLASS(Bitmap, Material)
ZV_IMPLEMENT_CREATABLE_CLASS(Texture, Bitmap)

Bitmap::Bitmap() = default;

// Takes the pixels out of the caller's image, which keeps its size fields but should not be used
// as an image afterwards.
Bitmap::Bitmap(Image& image, bool textureOnly) : textureOnly(textureOnly)
{
    TakeSizeOf(image);
    pixels = std::move(image.pixels);
}

Bitmap::~Bitmap() = default;

bool Bitmap::HasAlpha() const
{
    int format = GetPixelFormat();
    return format == PixelFormatA8R8G8B8 || format == PixelFormatA1R5G5B5 || format == PixelFormatA4R4G4B4;
}

bool Bitmap::HoldsPixels()
{
    CriticalSectionLock guard(lock);
    return !pixels.IsEmpty();
}

void Bitmap::TakeSizeOf(const Image& image)
{
    width.store(image.width, std::memory_order_relaxed);
    height.store(image.height, std::memory_order_relaxed);
    pixelFormat.store(image.pixelFormat, std::memory_order_relaxed);
}

// The callers hold the lock. Size and format are updated from what was really fetched, which may
// differ from before, as with the checkerboard.
void Bitmap::FetchPixels(Image& out)
{
    ResourceManager* owner = GetManager();
    if (!reloadable || !owner || !owner->LoadImageFile(GetName(), out, false))
        MakeCheckerboardImage(out);
    TakeSizeOf(out);
}

void Bitmap::TakeImage(Image& out)
{
    CriticalSectionLock guard(lock);
    if (pixels.IsEmpty()) {
        FetchPixels(out);
        return;
    }
    out.width = GetWidth();
    out.height = GetHeight();
    out.pixelFormat = GetPixelFormat();
    // A reloadable bitmap gives its pixels away and fetches them at the next request. Any other
    // has no source to fetch from, so it keeps them and hands out a copy.
    if (reloadable)
        out.pixels = std::move(pixels);
    else
        out.pixels = pixels;
}

void Bitmap::CopyImage(Image& out)
{
    CriticalSectionLock guard(lock);
    if (pixels.IsEmpty()) {
        FetchPixels(out);
        // Unlike TakeImage, this keeps the fetched pixels, so the next call needs no file access.
        pixels = out.pixels;
        return;
    }
    out.width = GetWidth();
    out.height = GetHeight();
    out.pixelFormat = GetPixelFormat();
    out.pixels = pixels;
}

GraphicsInterface* Bitmap::GetGraphics() const
{
    // Bitmaps outside the manager (video frames) use the one application's device.
    GameAppBase* app = GetManager() ? GetManager()->GetApp() : GameAppBase::Instance;
    return app ? app->GetGraphics() : nullptr;
}

void* Bitmap::Lock(int& pitch)
{
    // Here the graphics device does the locking and the critical section is not entered. The
    // result is null when there is no device.
    if (textureOnly) {
        GraphicsInterface* graphics = GetGraphics();
        return graphics ? graphics->LockTexture(this, &pitch) : nullptr;
    }
    lock.Enter();
    // The pixels may have gone to the texture cache: a writer always gets rows of its own.
    if (pixels.IsEmpty()) {
        Image restored;
        FetchPixels(restored);
        pixels = std::move(restored.pixels);
    }
    // Computed after the fetch, which may have changed the width and format.
    pitch = GetRowPitch(GetPixelFormat(), GetWidth());
    return pixels.GetData();
}

void Bitmap::Unlock()
{
    if (textureOnly) {
        if (GraphicsInterface* graphics = GetGraphics())
            graphics->UnlockTexture(this);
        return;
    }
    // Left before Reload, so that Reload does not run inside the section entered by Lock.
    lock.Leave();
    Reload();
}

bool Texture::HasAlpha() const
{
    return !ignoreAlpha && Bitmap::HasAlpha();
}
