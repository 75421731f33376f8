#pragma once
// The fixture of the renderer's tests: the application with a window of the window layer
// (headless, or SDL on the offscreen driver for OpenGL), the engine log collected, and the
// graphics layer's recording backend, call log and faults.

#include "RendererFixtures.h"

#include "Engine/runtime/app/LogListener.h"
#include "Engine/runtime/resources/Image.h"
#include "Platform/graphics/GraphicsConfig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rendertest {

class LogCollector : public LogListener {
public:
    void Write(const String& text) override { lines += text.CStr(); }
    std::string lines;
};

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
    // The same on the OpenGL backend and an SDL window (the offscreen driver in the tests). The
    // graphics configuration set before the call, such as the adapter's caps, stays.
    void OpenGlWindow(int width, int height);

    // The screen (the virtual size) read back from the back buffer, scaled to width x height.
    Image ReadFrame(int width, int height);
    // Ends the frame, reads the screen back at its own size and presents.
    Image FinishFrame();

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

} // namespace rendertest
