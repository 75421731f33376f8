#pragma once
// The shell as a drawing test starts it: a windowed 1024 x 768 OpenGL window (SDL's offscreen
// driver in the tests' environment), its resources read from the given folder.

#include "Engine/runtime/app/DeviceFactory.h"
#include "Engine/runtime/app/GameAppBase.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Platform/graphics/GraphicsConfig.h"
#include "Platform/window/WindowConfig.h"

#include <string>
#include <utility>

class OffscreenFrameApp : public GameAppBase {
public:
    static constexpr int Width = 1024;
    static constexpr int Height = 768;

    // Selects the OpenGL backend and the SDL window layer for the next shell.
    static void UseOffscreenGl()
    {
        plat::ResetGraphicsConfig();
        plat::GetGraphicsConfig().backend = plat::GraphicsBackend::OpenGL;
        plat::UseSdlWindowBackend();
        plat::ResetWindowLayer();
        ResetDeviceFactory();
    }

    OffscreenFrameApp(const char16_t* title, std::string basePath) : basePath(std::move(basePath))
    {
        windowTitle = title;
        virtualWidth = Width;
        virtualHeight = Height;
    }

    void Initialize() override
    {
        GameAppBase::Initialize();
        resourceManager->SetBasePath(basePath.c_str());
        CreateAppWindow();
        SetWindowed(true);
    }

private:
    std::string basePath;
};
