/*
 * Puts the process-wide graphics and window settings into a known state before each test and
 * restores them afterwards. In between, a test goes from StartApp through MakeDevice to OpenMode,
 * or takes all three steps with OpenWindowed or OpenGlWindow. The application owns the device, and
 * the fixture keeps only a plain pointer to it, which is valid as long as the application lives.
 */
#include "RendererTestSupport.h"

#include "Platform/system/WinTimer.h"
#include "Platform/window/WinUser.h"
#include "Platform/window/WindowConfig.h"

namespace rendertest {

void RendererTest::SetUp()
{
    plat::ResetGraphicsConfig();
    plat::GetGraphicsConfig().backend = plat::GraphicsBackend::Recording;
    plat::GetGraphicsConfig().displayFromSdl = false;
    plat::UseHeadlessWindowBackend();
    plat::ResetWindowLayer();
    // This counter is static and would otherwise carry over from the previous test.
    GraphicsD3D8Impl::totalTextureBytes = 0;
}

void RendererTest::TearDown()
{
    // The bitmaps have the renderer as their listener, so they are destroyed while it still
    // exists. Resetting the application then deletes the device, which leaves the plain pointer to
    // be cleared by hand.
    bitmaps.clear();
    app.reset();
    device = nullptr;
    plat::ResetWindowLayer();
    plat::UseSdlWindowBackend();
    plat::ResetGraphicsConfig();
    plat::RestoreRealClock();
}

void RendererTest::StartApp()
{
    app = std::make_unique<RendererApp>();
    app->AddLogListener(&log);
    window = CreateTestWindow(app->GetVirtualWidth(), app->GetVirtualHeight());
    ASSERT_NE(window, nullptr);
    app->AttachWindow(window);
}

// Starts the application only when the test has not done so; a test that needs its own size or
// flags calls StartApp first and changes them before opening a mode.
GraphicsD3D8& RendererTest::MakeDevice()
{
    if (!app)
        StartApp();
    device = new GraphicsD3D8(app.get());
    app->AttachGraphics(device);
    return *device;
}

bool RendererTest::OpenMode(bool windowed)
{
    app->windowed = windowed;
    device->SetMode(app->GetVirtualWidth(), app->GetVirtualHeight(), app->windowed);
    // SetMode can turn a full-screen request into a windowed one, so the flag is read back instead
    // of returning the argument.
    return app->windowed;
}

void RendererTest::OpenWindowed(int width, int height)
{
    StartApp();
    // The window was already created at the default size, but the virtual size takes effect here
    // because OpenMode reads it later.
    app->virtualWidth = width;
    app->virtualHeight = height;
    MakeDevice();
    ASSERT_TRUE(OpenMode(true));
    ClearCalls();
    ClearLog();
}

void RendererTest::OpenGlWindow(int width, int height)
{
    plat::GetGraphicsConfig().backend = plat::GraphicsBackend::OpenGL;
    plat::UseSdlWindowBackend();
    plat::ResetWindowLayer();
    OpenWindowed(width, height);
}

Image RendererTest::ReadFrame(int width, int height)
{
    Image frame;
    device->ReadBackBuffer(frame, IntRect(0, 0, app->GetVirtualWidth(), app->GetVirtualHeight()),
                           IntPoint(width, height));
    return frame;
}

Image RendererTest::FinishFrame()
{
    device->EndFrame();
    // The frame is read before Present, since a discarding swap does not preserve the back
    // buffer's contents.
    Image frame = ReadFrame(app->GetVirtualWidth(), app->GetVirtualHeight());
    device->Present();
    return frame;
}

std::vector<std::string> RendererTest::Calls(const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& line : plat::GraphicsCallLog())
        if (line.rfind(prefix, 0) == 0)
            out.push_back(line);
    return out;
}

Bitmap* RendererTest::AddTexture(int width, int height, uint32_t argb, const std::vector<uint32_t>* texels)
{
    // Each bitmap is allocated on its own, so the returned pointer and the address in the cache
    // entry survive growth of the vector.
    bitmaps.push_back(std::make_unique<Bitmap>());
    Bitmap* bitmap = bitmaps.back().get();
    EXPECT_NE(LinkTexture(Impl(), *bitmap, width, height, argb, texels), nullptr);
    return bitmap;
}

} // namespace rendertest
