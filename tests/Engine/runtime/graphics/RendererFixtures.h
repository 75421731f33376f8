#pragma once
// What the renderer's tests and its benchmark share: an application whose mode flags they set,
// a window of the window layer, device textures linked into the renderer's cache for bitmaps,
// and quad records as the Canvas makes them.

#include "Engine/runtime/app/GameAppBase.h"
#include "Engine/runtime/graphics/GraphicsD3D8.h"
#include "Engine/runtime/graphics/GraphicsD3D8Impl.h"
#include "Engine/runtime/resources/Bitmap.h"

#include <cstdint>
#include <vector>

namespace rendertest {

class RendererApp : public GameAppBase {
public:
    using GameAppBase::colorDepth;
    using GameAppBase::inactive;
    using GameAppBase::verticalSync;
    using GameAppBase::virtualHeight;
    using GameAppBase::virtualWidth;
    using GameAppBase::windowed;
    using GameAppBase::winVersion6OrLater;

    RendererApp();
    // Deletes the graphics device, the managers and the window.
    ~RendererApp() override;

    void SetWindowed(bool windowed) override;

    void AttachWindow(HWND window) { windowHandle = window; }
    void AttachGraphics(GraphicsInterface* device) { graphics = device; }
    void DeleteGraphics();

    int setWindowedCalls = 0;
};

// A hidden popup window of the window layer's current backend with a client area of w x h.
HWND CreateTestWindow(int width, int height);

// Gives the bitmap an entry in the renderer's cache with a w x h A8R8G8B8 device texture, every
// texel `argb`, or `texels` (w * h, top row first) when given. Null when the device refuses.
CachedTexture* LinkTexture(GraphicsD3D8Impl& renderer, Bitmap& bitmap, int width, int height, uint32_t argb,
                           const std::vector<uint32_t>* texels = nullptr);

// QuadRecords of axis-aligned rectangles: corners and texels as the Canvas makes them.
QuadRecord MakeQuad(float x, float y, float w, float h, Color32 color, float texW = 1, float texH = 1,
                    Color32 effectColor = Color32());
QuadRecordEx MakeQuadEx(float x, float y, float w, float h, Color32 color, float texW, float texH,
                        Color32 effectColor = Color32());
// Squares of the size in rows of 200, texels spanning a size x size image.
std::vector<QuadRecord> ManyQuads(int count, float size = 4);

} // namespace rendertest
