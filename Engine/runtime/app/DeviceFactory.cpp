/*
 * Makes the shell's graphics device and audio object through replaceable function pointers,
 * falling back to the engine's own classes. SystemInitialize calls both creators once, so a
 * replacement must be installed before it runs.
 */
#include "Engine/runtime/app/DeviceFactory.h"

#include "Engine/runtime/audio/AudioAudiere.h"
#include "Engine/runtime/graphics/GraphicsD3D8.h"

namespace {

GraphicsInterface* CreateDefaultGraphics(GameAppBase* app)
{
    return new GraphicsD3D8(app);
}

AudioInterface* CreateDefaultAudio(GameAppBase* app)
{
    return new AudioAudiere(app);
}

DeviceFactory current;

} // namespace

void SetDeviceFactory(const DeviceFactory& factory)
{
    current = factory;
}

void ResetDeviceFactory()
{
    current = DeviceFactory();
}

GraphicsInterface* CreateGraphicsDevice(GameAppBase* app)
{
    // The caller owns the result; SystemUninitialize deletes it.
    return (current.createGraphics ? current.createGraphics : &CreateDefaultGraphics)(app);
}

AudioInterface* CreateAudioDevice(GameAppBase* app)
{
    return (current.createAudio ? current.createAudio : &CreateDefaultAudio)(app);
}
