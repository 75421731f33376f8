#include "Engine/runtime/graphics/CachedTexture.h"

#include "Engine/runtime/graphics/GraphicsD3D8Impl.h"

// Making textures from resources belongs to the texture cache proper; until it is there a
// resource gets no device texture and draws untextured.
void CachedTexture::Load(GraphicsD3D8Impl*)
{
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

void CachedTexture::Bind(GraphicsD3D8Impl*)
{
}

void CachedTexture::MakeGrayTexture(GraphicsD3D8Impl*)
{
}

void* CachedTexture::LockPixels(int*)
{
    return nullptr;
}
