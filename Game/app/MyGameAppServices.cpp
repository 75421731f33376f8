// The small services every part of the game calls: cursors, volumes, sounds and music, the
// window mode, the side-border painters and the device caches.

#include "Game/app/MyGameApp.h"

#include "Engine/foundation/LocalizedText.h"
#include "Engine/foundation/Log.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/foundation/MessageBoxes.h"
#include "Engine/foundation/OsServices.h"
#include "Engine/foundation/TextEncoding.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Platform/system/WinThreads.h"
#include "Platform/system/WinTimer.h"
#include "Engine/runtime/audio/AudioInterface.h"
#include "Engine/runtime/graphics/GraphicsInterface.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/app/SideBorderPainter.h"
#include "Game/ui/controls/MessageDialog.h"
#include "Platform/window/WinUser.h"

#include <cmath>

namespace {

// The six cursor files by kind 1..6, loaded once.
const char* const kCursorFiles[] = {
    "./Data/Images/Interface/Cursors/Standard.cur", "./Data/Images/Interface/Cursors/Drag.cur",
    "./Data/Images/Interface/Cursors/Over.cur",     "./Data/Images/Interface/Cursors/Disable.cur",
    "./Data/Images/Interface/Cursors/Talk.cur",     "./Data/Images/Interface/Cursors/Wait.cur",
};
constexpr int kCursorCount = 6;
constexpr int kMessageBoxOk = 1;

} // namespace

// Stores the kind before applying it and ignores a repeat of the stored one, so calling this every
// frame with the same kind costs nothing. The kind is stored unchecked; ApplyCursor sorts out the
// ones outside the range.
void MyGameApp::SetCursor(int kind)
{
    if (kind == cursorKind)
        return;
    cursorKind = kind;
    ApplyCursor(kind);
}

void MyGameApp::LoadCursors()
{
    for (int i = 0; i < kCursorCount; ++i) {
        cursors[i] = LoadCursorFromFileA(kCursorFiles[i]);
        // The shell shows the arrow for a cursor that is not there.
        if (!cursors[i])
            Log("error: '%s': the cursor file is %s; the system's arrow stands in.\n", kCursorFiles[i],
                FileExists(kCursorFiles[i]) ? "damaged" : "missing");
    }
    // Set even when some files failed to load, so each bad file is logged once and the disk is not
    // tried again at every cursor change.
    cursorsLoaded = true;
}

void MyGameApp::ApplyCursor(int kind)
{
    if (!cursorsLoaded)
        LoadCursors();
    // Without the standard cursor no other kind is set either, as it is the fallback for unknown
    // kinds.
    if (!cursors[0])
        return;
    const bool known = kind >= 1 && kind <= kCursorCount;
    // Kinds count from 1 and the array from 0: kind 3 takes cursors[2], while 0 or 7 falls back to
    // cursors[0].
    SetWindowsCursor(cursors[known ? kind - 1 : 0]);
}

void MyGameApp::SetSoundVolume(int volume)
{
    // The clamped value is kept even when there is no audio. A request for 150 is stored as 100
    // and reaches the audio as 1.0.
    soundVolume = Clamp(volume, 0, 100);
    if (audio)
        audio->SetSoundVolume(static_cast<float>(soundVolume) / 100.0f);
}

void MyGameApp::SetMusicVolume(int volume)
{
    musicVolume = Clamp(volume, 0, 100);
    if (audio)
        audio->SetMusicVolume(static_cast<float>(musicVolume) / 100.0f);
}

int MyGameApp::GetSoundVolume() const
{
    if (!audio)
        return 0;
    // This asks the audio, not the soundVolume field, so the two can differ. Rounding matters
    // because a product slightly below a whole number would otherwise be cut to one percent less.
    return static_cast<int>(std::round(audio->GetSoundVolume() * 100.0f));
}

void MyGameApp::PlaySound(Sound* sound)
{
    if (audio)
        audio->PlaySound(sound);
}

SoundChannel* MyGameApp::CreateSoundChannel(Sound* sound)
{
    // Callers must be ready for null, which is what they get when the game runs without audio.
    return audio ? audio->CreateSoundChannel(sound) : nullptr;
}

void MyGameApp::PlayMusic(Music* music)
{
    if (audio)
        audio->PlayMusic(music, 1.0f, 0);
}

// Windowed mode is granted only if the framed window fits the desktop and the colour depth is at
// least 16 bits; otherwise the request turns into one for full screen and carries on through the
// same steps.
void MyGameApp::SetWindowed(bool wantWindowed)
{
    if (wantWindowed) {
        ReadDesktopMode();
        const int frameWidth = 2 * GetSystemMetrics(SM_CXDLGFRAME);
        const int frameHeight = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYDLGFRAME);
        const char* refusal = nullptr;
        const char16_t* fallback = nullptr;
        // An exact fit is accepted. With a width of 1024 and a frame 3 pixels thick, the desktop
        // must be at least 1024 + 2 * 3 = 1030 wide.
        if (virtualWidth + frameWidth > GetDesktopWidth() || virtualHeight + frameHeight > GetDesktopHeight()) {
            refusal = "Error.WindowedFailedResolution";
            fallback = u"Can not switch to the windowed mode because your current desktop resolution is smaller "
                       u"than the window size.";
        } else if (GetDesktopBpp() < 16) {
            refusal = "Error.WindowedFailedColorDepth";
            fallback = u"Can not switch to the windowed mode because your current desktop color depth is set to "
                       u"less than 16 bits per pixel.";
        }
        if (refusal) {
            // Before initialization is done the refusal is silent and the game simply goes on to
            // full screen.
            if (initialized)
                ShowMessageBox(LocalizedText::Lookup(String(refusal), WString(fallback)), false, 0);
            wantWindowed = false;
        }
    }
    // The window has to exist before the base class can change its mode.
    if (!GetWindowHandle())
        CreateAppWindow();
    // Full screen is not entered while the game is inactive. This also catches a refused windowed
    // request; displayModeSet then keeps its old value and the request is not stored here.
    if (!wantWindowed && IsInactive())
        return;
    GameAppBase::SetWindowed(wantWindowed);
    displayModeSet = true;
}

void MyGameApp::AddSideBorderPainter(SideBorderPainter* painter)
{
    // Keeps a painter from being listed twice when its owner adds it again.
    if (!sideBorderPainters.Contains(painter))
        sideBorderPainters.Add(painter);
}

void MyGameApp::RemoveSideBorderPainter(SideBorderPainter* painter)
{
    sideBorderPainters.Remove(painter);
}

void MyGameApp::PurgeDeviceMemory()
{
    Log("Purging devices memory...\n");
    if (graphics)
        graphics->ReleaseTextures();
    if (audio)
        audio->ReleaseAll();
}

void MyGameApp::ShowMessageBox(const WString& text, bool errorIcon, int /*ignored*/)
{
    // Without a widget manager no dialog of the game can be shown, so the system's box is used.
    // The leading :: is needed because this method hides the free function of the same name.
    if (!widgetManager) {
        ::ShowMessageBox(text, WidenString(productName), errorIcon);
        return;
    }
    // One dialog is created on first use and then reused, so a second message replaces the text of
    // one still showing. Its id comes back through OnClick, and errorIcon has no effect on this
    // path.
    if (!messageBox)
        messageBox = new MessageDialog(this, kMessageBoxOk);
    messageBox->SetText(text);
    messageBox->Show();
    widgetManager->BringToFront(messageBox);
}

void MyGameApp::OnClick(int id)
{
    // The dialog is only hidden, since ShowMessageBox uses the same object again.
    if (id == kMessageBoxOk && messageBox)
        messageBox->Hide();
}

void MyGameApp::LoadMainMenuResources()
{
    if (IsMainMenuLoaded())
        return;
    Log("Loading main menu resources...\n");
    DrawLoadingPanel();
    // With memoryEfficientLoading the buildings are loaded neither here nor in
    // LoadInGameResources.
    if (!productSettings.memoryEfficientLoading)
        LoadBuildings(true);
    LoadHumans(true);
    LoadInGame();
    LoadMainMenuScreen();
    // The flag is stored last and with release order: a thread that reads it as true with acquire
    // order also sees everything the loaders wrote before it.
    mainMenuLoaded.store(true, std::memory_order_release);
    Log("  %u common resources loaded.\n", static_cast<unsigned>(resourceManager->GetCreatedCount()));
}

void MyGameApp::LoadGlobalMapResources()
{
    if (IsGlobalMapLoaded())
        return;
    Log("Loading Global Map Screen resources...\n");
    DrawLoadingPanel();
    LoadGlobalMapScreen();
    globalMapLoaded.store(true, std::memory_order_release);
}

void MyGameApp::LoadInGameResources()
{
    if (IsInGameLoaded())
        return;
    Log("Loading in-game resources...\n");
    DrawLoadingPanel();
    // The menu's share is present already and is only looked up again.
    LoadHumans(true);
    LoadInGame();
    if (!productSettings.memoryEfficientLoading)
        LoadBuildings(false);
    LoadHumans(false);
    LoadHud();
    LoadHiddenObjectScreen();
    LoadLevelEndScreen();
    // Set only after the last loader returns, so the early return above never takes a half-loaded
    // set for a complete one.
    inGameLoaded.store(true, std::memory_order_release);
}

void MyGameApp::UnloadInGameResources()
{
    Log("Unloading in-game resources...\n");
    UnloadHumans();
    UnloadBuildings();
    UnloadInGame();
    UnloadHud();
    UnloadHiddenObjectScreen();
    UnloadLevelEndScreen();
    resourceManager->UnloadGroup("DECOR");
    resourceManager->UnloadGroup("CHARACTERS");
    inGameLoaded.store(false, std::memory_order_release);
}

void MyGameApp::UnloadGlobalMapResources()
{
    Log("Unloading Global Map Screen resources...\n");
    UnloadGlobalMapScreen();
    resourceManager->UnloadGroup("DECOR");
    globalMapLoaded.store(false, std::memory_order_release);
}

void MyGameApp::UnloadMainMenuResources()
{
    Log("Unloading main menu resources...\n");
    UnloadMainMenuScreen();
    mainMenuLoaded.store(false, std::memory_order_release);
}

// Polls every 100 ms, so it can return up to that much late. The loading has to run on another
// thread, or the wait would not end. A failed load ends it too, so a return does not prove that
// the resources are there.
void MyGameApp::WaitForGlobalMapResources()
{
    while (!IsGlobalMapLoaded() && !loadingFailed.load(std::memory_order_acquire))
        Sleep(100);
}
