#pragma once
// The one place where the shell's graphics device and audio object are made. The defaults are
// the engine's devices; tests install stand-ins that record what the shell asks of them.

class AudioInterface;
class GameAppBase;
class GraphicsInterface;

struct DeviceFactory {
    GraphicsInterface* (*createGraphics)(GameAppBase* app) = nullptr;
    AudioInterface* (*createAudio)(GameAppBase* app) = nullptr;
};

// A null entry keeps the default for that device.
void SetDeviceFactory(const DeviceFactory& factory);
void ResetDeviceFactory();

GraphicsInterface* CreateGraphicsDevice(GameAppBase* app);
AudioInterface* CreateAudioDevice(GameAppBase* app);
