#include "Engine/runtime/app/DeviceFactory.h"

#include "Engine/runtime/audio/AudioInterface.h"
#include "Engine/runtime/graphics/GraphicsInterface.h"

namespace {

// Until the renderer and the audio implementation exist, the interfaces' own do-nothing
// operations stand in for them.
GraphicsInterface* CreateDefaultGraphics(GameAppBase* app)
{
    return new GraphicsInterface(app);
}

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
