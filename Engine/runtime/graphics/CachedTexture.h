#pragma once
// The device texture that the renderer keeps for one image resource, in a hash table of the
// renderer keyed by the resource's address.

#include "Platform/graphics/D3D8.h"

#include <cstdint>

class GraphicsD3D8Impl;
class Material;

// Something the renderer keeps on the device for a resource.
class CachedResource {
public:
    virtual ~CachedResource() = default;
    virtual void Load(GraphicsD3D8Impl* /*renderer*/) {}
    virtual void Unload(GraphicsD3D8Impl* /*renderer*/) {}
};

class CachedTexture : public CachedResource {
public:
    // Frees the entry only: callers unload it first.
    ~CachedTexture() override = default;
    // Makes the device texture from the resource's pixels.
    void Load(GraphicsD3D8Impl* renderer) override;
    // Releases the device textures; the next Load tries again.
    void Unload(GraphicsD3D8Impl* renderer) override;
    // Binds the texture alone on stage 0, outside the renderer's own batches.
    virtual void Bind(GraphicsD3D8Impl* renderer);
    // The grayscale copy for hardware without pixel shaders.
    void MakeGrayTexture(GraphicsD3D8Impl* renderer);
    // Locks level 0 for bitmaps whose pixels live on the device only.
    void* LockPixels(int* pitch);

    CachedTexture* next = nullptr; // the bucket's chain
    Material* resource = nullptr;
    bool failed = false;
    // The device texture's size after rounding; texel coordinates are divided by it.
    int32_t width = 0;
    int32_t height = 0;
    IDirect3DTexture8* texture = nullptr;
    IDirect3DTexture8* grayTexture = nullptr;
    bool isBitmap = false;
    // Level-0 bytes of both textures.
    int32_t textureBytes = 0;

private:
    // Level 0 of `texture` from the resource's pixels, which the resource hands over.
    void FillLevel0();
    // Counts the bytes here and in the renderer's total.
    void AddBytes(int32_t bytes);
};
