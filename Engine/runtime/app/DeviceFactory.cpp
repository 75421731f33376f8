#include "Engine/runtime/app/DeviceFactory.h"

#include "Engine/runtime/audio/AudioAudiere.h"
#include "Engine/runtime/graphics/GraphicsInterface.h"

namespace {

// Until the renderer exists, the interface's own do-nothing operations stand in for it.
GraphicsInterface* CreateDefaultGraphics(GameAppBase* app)
{
    return new GraphicsInterface(app);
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
    return (current.createGraphics ? current.createGraphics : &CreateDefaultGraphics)(app);
}

AudioInterface* CreateAudioDevice(GameAppBase* app)
{
    return (current.createAudio ? current.createAudio : &CreateDefaultAudio)(app);
}
