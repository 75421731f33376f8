#pragma once
// The game's test application drawing on OpenGL: a test window (SDL's offscreen driver in the
// tests' environment) with the real device in windowed mode, opened for the application and
// taken down again in two steps, the device before the application goes, the window after.

#include "Engine/runtime/graphics/GraphicsD3D8.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Image.h"
#include "Platform/graphics/GraphicsConfig.h"
#include "Platform/window/WinUser.h"
#include "Platform/window/WindowConfig.h"
#include "tests/Engine/runtime/graphics/FrameImages.h"
#include "tests/Engine/runtime/graphics/RendererFixtures.h"
#include "tests/Game/support/GameTestApp.h"

namespace gametest {

class GameGlWindow {
public:
    // OpenGL and the SDL window layer for what is made next.
    static void Select()
    {
        plat::ResetGraphicsConfig();
        plat::GetGraphicsConfig().backend = plat::GraphicsBackend::OpenGL;
        plat::UseSdlWindowBackend();
        plat::ResetWindowLayer();
    }

    // False when no window opens or the mode stays full screen.
    bool Open(GameTestApp& app, int width, int height)
    {
        window = rendertest::CreateTestWindow(width, height);
        if (!window)
            return false;
        app.AttachWindow(window);
        device = new GraphicsD3D8(&app);
        app.UseGraphics(device);
        bool windowed = true;
        device->SetMode(width, height, windowed);
        return windowed;
    }

    void ReleaseDevice(GameTestApp& app)
    {
        app.UseGraphics(nullptr);
        delete device;
        device = nullptr;
    }

    void Close()
    {
        if (window)
            DestroyWindow(window);
        window = nullptr;
        plat::ResetWindowLayer();
        plat::UseHeadlessWindowBackend();
        plat::ResetGraphicsConfig();
    }

    // The widget tree drawn on a back buffer cleared to the colour, read back and saved as PNG
    // under the folder.
    Image DrawFrame(WidgetManager& root, const char* folder, const std::string& name,
                    Color32 clear = Color32(255, 0, 255, 255))
    {
        device->BeginFrame();
        device->Clear(clear);
        root.DrawAll();
        device->EndFrame();
        Image frame;
        device->ReadBackBuffer(frame, IntRect(0, 0, 1024, 768), IntPoint(1024, 768));
        device->Present();
        rendertest::SaveFrame(frame, folder, name);
        return frame;
    }

    HWND window = nullptr;
    GraphicsD3D8* device = nullptr;
};

} // namespace gametest
