/*
 * Builds the pieces a renderer test needs and takes them down again: an application that owns its
 * device and window, textures placed straight into the renderer's cache, and quad records with a
 * fixed corner order. LinkTexture fills a device texture and ties it to a bitmap without loading
 * any image. MakeQuadEx and ManyQuads both build on MakeQuad, so the corner order is decided in
 * one place.
 */
#include "RendererFixtures.h"

#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Platform/window/WinUser.h"

namespace rendertest {

RendererApp::RendererApp()
{
    virtualWidth = 1024;
    virtualHeight = 768;
}

// The graphics go first, while the managers and the window still exist, and the window goes last.
// The pointers are nulled because the base class destructor runs after this one.
RendererApp::~RendererApp()
{
    DeleteGraphics();
    delete widgetManager;
    widgetManager = nullptr;
    delete resourceManager;
    resourceManager = nullptr;
    if (windowHandle)
        DestroyWindow(windowHandle);
    windowHandle = nullptr;
}

// Deleting null does nothing, so a test may call this early and the destructor may call it again.
void RendererApp::DeleteGraphics()
{
    delete graphics;
    graphics = nullptr;
}

// The switch is counted before it is forwarded, so the count includes a call that the base class
// leaves by an exception.
void RendererApp::SetWindowed(bool newWindowed)
{
    ++setWindowedCalls;
    GameAppBase::SetWindowed(newWindowed);
}

namespace {

constexpr char16_t kClassName[] = u"RENDERER_TEST";

} // namespace

// A plain popup has no frame, so the requested size is also the size of the client area. Without
// the visible style the window starts hidden.
HWND CreateTestWindow(int width, int height)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClassName;
    RegisterClassW(&wc); // fails harmlessly when it is registered already
    return CreateWindowExW(0, kClassName, u"renderer test", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

CachedTexture* LinkTexture(GraphicsD3D8Impl& renderer, Bitmap& bitmap, int width, int height, uint32_t argb,
                           const std::vector<uint32_t>* texels)
{
    IDirect3DTexture8* texture = nullptr;
    if (FAILED(renderer.device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture)))
        return nullptr;
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(texture->LockRect(0, &locked, nullptr, 0))) {
        for (int y = 0; y < height; ++y) {
            // Pitch is the distance between rows in bytes and may exceed width * 4, so the row
            // address is computed on a byte pointer before the cast to texels. The source array
            // has no such padding and is indexed with y * width + x.
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
            for (int x = 0; x < width; ++x)
                row[x] = texels ? (*texels)[static_cast<size_t>(y) * width + x] : argb;
        }
        texture->UnlockRect(0);
    }
    auto* entry = new CachedTexture();
    entry->resource = &bitmap;
    entry->width = width;
    entry->height = height;
    entry->texture = texture;
    entry->isBitmap = true;
    bitmap.SetListener(&renderer);
    renderer.LinkTexture(entry);
    return entry;
}

QuadRecord MakeQuad(float x, float y, float w, float h, Color32 color, float texW, float texH, Color32 effectColor)
{
    QuadRecord q;
    // Corners run top left, bottom left, bottom right, top right, and the texels follow the same
    // order. For x 10, y 20, w 30, h 40 that gives (10,20), (10,60), (40,60), (40,20).
    const float xs[4] = {x, x, x + w, x + w}, ys[4] = {y, y + h, y + h, y};
    const float us[4] = {0, 0, texW, texW}, vs[4] = {0, texH, texH, 0};
    for (int k = 0; k < 4; ++k) {
        q.corners[k] = Vector2(xs[k], ys[k]);
        q.texels[k] = Vector2(us[k], vs[k]);
    }
    q.color = color;
    q.effectColor = effectColor;
    return q;
}

// Both texture stages receive the same coordinates, so the two textures cover the quad alike.
QuadRecordEx MakeQuadEx(float x, float y, float w, float h, Color32 color, float texW, float texH,
                        Color32 effectColor)
{
    const QuadRecord q = MakeQuad(x, y, w, h, color, texW, texH, effectColor);
    QuadRecordEx ex;
    for (int k = 0; k < 4; ++k) {
        ex.corners[k] = q.corners[k];
        ex.texels0[k] = q.texels[k];
        ex.texels1[k] = q.texels[k];
    }
    ex.color = color;
    ex.effectColor = effectColor;
    return ex;
}

std::vector<QuadRecord> ManyQuads(int count, float size)
{
    std::vector<QuadRecord> quads;
    quads.reserve(static_cast<size_t>(count));
    // The remainder gives the column and the quotient the row: quad 401 at size 4 is in column 1
    // of row 2, at (4, 8).
    for (int i = 0; i < count; ++i)
        quads.push_back(MakeQuad(static_cast<float>(i % 200) * size, static_cast<float>(i / 200) * size, size, size,
                                 Color32(255, 255, 255, 255), size, size));
    return quads;
}

} // namespace rendertest
