#pragma once
// Fixtures for the renderer's tests: an application whose mode flags the tests set, with a
// window of the window layer (headless, or SDL on the offscreen driver for OpenGL), the
// engine log collected, and the graphics layer's recording backend, call log and faults.

#include "Engine/runtime/app/GameAppBase.h"
#include "Engine/runtime/app/LogListener.h"
#include "Engine/runtime/graphics/GraphicsD3D8.h"
#include "Engine/runtime/graphics/GraphicsD3D8Impl.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Platform/graphics/GraphicsConfig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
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

class LogCollector : public LogListener {
public:
    void Write(const String& text) override { lines += text.CStr(); }
    std::string lines;
};

// A hidden popup window of the window layer's current backend with a client area of w x h.
HWND CreateTestWindow(int width, int height);

class RendererTest : public ::testing::Test {
protected:
    // Recording backend, one adapter with the layer's defaults, the headless window layer.
    void SetUp() override;
    void TearDown() override;

    // Starts the application (virtual size 1024 x 768, windowed) without a device.
    void StartApp();
    // Creates the device for the application; exceptions leave.
    GraphicsD3D8& MakeDevice();
    GraphicsD3D8Impl& Impl() { return *device->GetImpl(); }
    // SetMode for the application's virtual size and flags; the windowed flag afterwards.
    bool OpenMode(bool windowed);
    // Device made and opened windowed at the virtual size, call log and engine log emptied.
    void OpenWindowed(int width = 1024, int height = 768);

    // Call-log lines, all or those beginning with `prefix`, since the last ClearCalls.
    static std::vector<std::string> Calls(const std::string& prefix = "");
    static void ClearCalls() { plat::ClearGraphicsCallLog(); }
    const std::string& LogText() const { return log.lines; }
    void ClearLog() { log.lines.clear(); }

    // A bitmap with an entry in the renderer's cache whose device texture is w x h, every texel
    // `argb`; `texels` (w * h, top row first) when given instead.
    Bitmap* AddTexture(int width, int height, uint32_t argb, const std::vector<uint32_t>* texels = nullptr);

    std::unique_ptr<RendererApp> app;
    LogCollector log;
    HWND window = nullptr;
    GraphicsD3D8* device = nullptr; // owned by the application
    std::vector<std::unique_ptr<Bitmap>> bitmaps;
};

// QuadRecords of axis-aligned rectangles: corners and texels as the Canvas makes them.
QuadRecord MakeQuad(float x, float y, float w, float h, Color32 color, float texW = 1, float texH = 1,
                    Color32 effectColor = Color32());
QuadRecordEx MakeQuadEx(float x, float y, float w, float h, Color32 color, float texW, float texH,
                        Color32 effectColor = Color32());
std::vector<QuadRecord> ManyQuads(int count, float size = 4);

} // namespace rendertest
