#pragma once
// The game's application object for unit tests: constructed (settings read, widget and resource
// managers made) but not initialized, so no window, loader or screens exist. It is
// MyGameApp::Instance for its life. Tests hand it the devices they need: a recording audio
// device that writes down what is played, or a graphics device of their own.

#include "Engine/runtime/audio/AudioInterface.h"
#include "Game/app/MyGameApp.h"

#include <initializer_list>
#include <string>
#include <vector>

class GraphicsInterface;

namespace gametest {

// Writes down every sound and music it is asked to play, by resource name.
class RecordingAudio : public AudioInterface {
public:
    void PlaySound(Sound* sound) override;
    void PlayMusic(Music* music, float fadeTime, int unused) override;
    float GetSoundVolume() override { return soundVolume; }
    void SetSoundVolume(float volume) override { soundVolume = volume; }
    float GetMusicVolume() override { return musicVolume; }
    void SetMusicVolume(float volume) override { musicVolume = volume; }

    std::vector<std::string> played;  // "sound <name>" or "music <name>"
    float soundVolume = 1.0f;
    float musicVolume = 1.0f;
};

class GameTestApp : public MyGameApp {
public:
    GameTestApp();
    ~GameTestApp() override;

    // The devices are the test's; the application only borrows them.
    void UseAudio(AudioInterface* device) { audio = device; }
    void UseGraphics(GraphicsInterface* device) { graphics = device; }
    const Array<InputListener*>& InputListeners() const { return inputListeners; }
    // A window the test opened for a real device, taken as the application's own.
    void AttachWindow(HWND window) { windowHandle = window; }
    // The command line as the program would have been given it.
    void SetArguments(std::initializer_list<const char*> list)
    {
        arguments.Clear();
        for (const char* argument : list)
            arguments.Add(String(argument));
    }
};

} // namespace gametest
