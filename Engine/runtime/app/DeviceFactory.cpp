#include "Engine/runtime/app/DeviceFactory.h"

#include "Engine/runtime/audio/AudioInterface.h"
#include "Engine/runtime/graphics/GraphicsD3D8.h"

namespace {

GraphicsInterface* CreateDefaultGraphics(GameAppBase* app)
{
    return new GraphicsD3D8(app);
}

// Until the audio implementation exists, the interface's own do-nothing operations stand in.
AudioInterface* CreateDefaultAudio(GameAppBase*)
{
    return new AudioInterface();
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
    return (current.createGraphics ? current.createGraphics : &CreateDefaultGraphics)(app);
}

AudioInterface* CreateAudioDevice(GameAppBase* app)
{
    return (current.createAudio ? current.createAudio : &CreateDefaultAudio)(app);
}
