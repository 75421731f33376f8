/*
 * Logs each requested sound or music by resource name, and registers the test application as the
 * game's single instance from construction to destruction.
 */
#include "tests/Game/support/GameTestApp.h"

#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/AudioResource.h"
#include "Engine/runtime/resources/ResourceManager.h"

namespace gametest {

void RecordingAudio::PlaySound(Sound* sound)
{
    // A null sound still leaves an entry, "sound (null)".
    played.push_back("sound " + std::string(sound ? sound->GetName().CStr() : "(null)"));
}

void RecordingAudio::PlayMusic(Music* music, float /*fadeTime*/, int /*unused*/)
{
    played.push_back("music " + std::string(music ? music->GetName().CStr() : "(null)"));
}

GameTestApp::GameTestApp()
{
    MyGameApp::Instance = this;
}

GameTestApp::~GameTestApp()
{
    // Without Uninitialize the managers are still here; the devices are only borrowed.
    delete widgetManager;
    widgetManager = nullptr;
    delete resourceManager;
    resourceManager = nullptr;
    audio = nullptr;
    graphics = nullptr;
    // An application constructed later has taken the pointer over, and its registration must
    // survive this one's end.
    if (MyGameApp::Instance == this)
        MyGameApp::Instance = nullptr;
}

} // namespace gametest
