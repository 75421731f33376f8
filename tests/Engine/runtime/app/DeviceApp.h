#pragma once
// The application as the tests and benchmarks of the canvas, widgets and resources use it: no
// window and no shell, a 1024 x 768 virtual screen, and a graphics device that is its own member
// (the interface that does nothing, unless a test names a device of its own).

#include "Engine/runtime/app/GameAppBase.h"
#include "Engine/runtime/graphics/GraphicsInterface.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/ResourceManager.h"

namespace apptest {

template <class Device = GraphicsInterface>
class DeviceApp : public GameAppBase {
public:
    DeviceApp()
    {
        graphics = &device;
        virtualWidth = 1024;
        virtualHeight = 768;
    }

    // The managers the engine made on demand go while the device still lives; the device is no
    // heap object of the application's.
    ~DeviceApp() override
    {
        delete widgetManager;
        widgetManager = nullptr;
        delete resourceManager;
        resourceManager = nullptr;
        graphics = nullptr;
    }

    Device device{this};
};

} // namespace apptest
