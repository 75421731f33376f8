/*
 * Turns key presses into debugging actions on the running level or the global map. The object
 * registers itself with the application on construction and leaves on destruction; in between,
 * OnKeyDown picks the handler: level keys when LevelKeysApply agrees, otherwise map keys if the
 * map is attached to a parent. The two sets never act on the same press, so a key such as 0 or F8
 * can mean different things in each. Actions that switch levels first read what they need from the
 * profile and the application, then close the level and start the next.
 */
#include "Game/app/CheatKeys.h"

#include "Engine/foundation/OsServices.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/PlayerProfile.h"
#include "Game/buildings/Building.h"
#include "Game/goals/ResourceSet.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/globalmap/GlobalMapScreen.h"
#include "Game/ui/hud/CharacterDialogPanel.h"
#include "Game/ui/hud/Hud.h"

#include <algorithm>

namespace {

// Windows virtual-key codes.
enum Key {
    KeyBackspace = 8,
    KeyEnter = 13,
    KeyLeft = 37,
    KeyUp = 38,
    KeyRight = 39,
    KeyDown = 40,
    Key0 = 48,
    Key1 = 49,
    Key2 = 50,
    Key3 = 51,
    Key4 = 52,
    Key6 = 54,
    Key9 = 57,
    KeyF = 70,
    KeyG = 71,
    KeyH = 72,
    KeyM = 77,
    KeyQ = 81,
    KeyR = 82,
    KeyS = 83,
    KeyW = 87,
    KeyZ = 90,
    KeyPadMultiply = 106,
    KeyPadAdd = 107,
    KeyPadSubtract = 109,
    KeyPadDivide = 111,
    KeyF5 = 116,
    KeyF8 = 119,
    KeyF9 = 120,
    KeyBackslash = 220,
};

// Resource type numbers as ResourceSet takes them here.
constexpr int Food = 0;
constexpr int Gold = 1;
constexpr int Wood = 2;
constexpr int VolumeStep = 5;

void Toggle(bool& flag)
{
    flag = !flag;
}

} // namespace

CheatKeys::CheatKeys()
{
    // The application is given a plain pointer to this object, so the destructor has to take it
    // back before the object goes.
    if (MyGameApp* app = MyGameApp::Instance)
        app->AddInputListener(this);
}

CheatKeys::~CheatKeys()
{
    if (MyGameApp* app = MyGameApp::Instance)
        app->RemoveInputListener(this);
}

// Works on plain numbers so that it needs no running level. With 10 levels, going on from 4 gives
// 5, going back from 0 gives -1 and going on from 9 gives -1.
int CheatKeys::NeighbourLevel(bool back, bool career, int current, int count)
{
    if (!career)
        return -1;
    const int next = back ? current - 1 : current + 1;
    // The current index is checked as well as the next one: going back from 10 in a list of 10
    // would otherwise give 9, although 10 is no level.
    return current >= 0 && current < count && next >= 0 && next < count ? next : -1;
}

bool CheatKeys::LevelKeysApply(const MyGameApp& app)
{
    const LevelScreen* level = app.currentLevel;
    if (!level || level->IsMenuLevel() || app.menuLevelRunning || level->IsPaused())
        return false;
    // A level without a dialog panel counts as having no dialog open.
    return !(level->dialogPanel && level->dialogPanel->IsBusy());
}

void CheatKeys::OnKeyDown(int virtualKey)
{
    MyGameApp* app = MyGameApp::Instance;
    if (!app)
        return;
    // A level that takes keys uses up the press even when the key means nothing to it, so it is
    // not tried on the map afterwards.
    if (LevelKeysApply(*app)) {
        OnLevelKey(*app, *app->currentLevel, virtualKey);
        return;
    }
    if (app->globalMapScreen && app->globalMapScreen->GetParent())
        OnGlobalMapKey(*app, virtualKey);
}

void CheatKeys::GoToLevel(MyGameApp& app, bool back)
{
    if (!app.currentProfile)
        return;
    // The target is worked out before anything is closed; at either end of the career the current
    // level simply goes on.
    const int next =
        NeighbourLevel(back, app.careerMode, app.currentProfile->currentCareerLevel, CareerLevels.GetCount());
    if (next < 0)
        return;
    app.CloseLevel();
    // The career flag can be fixed to true because NeighbourLevel gives -1 outside the career.
    app.StartLevel(next, true, false, false);
}

// Returns whether the key has a meaning here, which is also true when it had nothing to act on,
// such as an arrow key without a HUD.
bool CheatKeys::OnLevelKey(MyGameApp& app, LevelScreen& level, int key)
{
    DebugFlags& flags = app.debugFlags;
    switch (key) {
    case KeyBackspace:
        GoToLevel(app, true);
        return true;
    case KeyEnter:
        GoToLevel(app, false);
        return true;
    case KeyLeft:
    case KeyUp:
    case KeyDown:
    case KeyRight:
        // Left clicks button 0, right button 3, and up and down both click button 1.
        if (level.hud)
            level.hud->ClickButton(key == KeyLeft ? 0 : key == KeyRight ? 3 : 1);
        return true;
    case Key0:
        Toggle(flags.debugOverlay);
        return true;
    case Key1:
        // Capacity grows by the same 2 as the residents added next.
        level.extraTenantCapacity += 2;
        level.AddResidents(2, level.mainBuilding, false);
        return true;
    case Key2:
    case Key3:
    case Key4:
        level.ChangeResources(ResourceSet(key == Key2 ? Food : key == Key3 ? Gold : Wood, 100), nullptr, false);
        return true;
    case Key6: {
        ResourceSet gift;
        gift.Add(Food, 5000);
        gift.Add(Gold, 5000);
        gift.Add(Wood, 5000);
        level.ChangeResources(gift, nullptr, false);
        return true;
    }
    case Key9:
        Toggle(flags.entityBounds);
        return true;
    case KeyG:
        Toggle(flags.cellView);
        return true;
    case KeyH:
        Toggle(flags.hudPanelsShown);
        return true;
    case KeyM:
        // The sound volume alone decides the direction for both. With sound 0 and music 50, the
        // key sets 100 and 90; earlier volumes are not remembered.
        if (app.GetSoundVolume() > 1) {
            app.SetSoundVolume(0);
            app.SetMusicVolume(0);
        } else {
            app.SetSoundVolume(100);
            app.SetMusicVolume(90);
        }
        return true;
    case KeyQ:
        Toggle(flags.instantProgress);
        return true;
    case KeyR:
        if (app.currentProfile) {
            // The statistics are written while the level is still open, and the index and mode are
            // read before CloseLevel so that the same level starts again.
            app.WriteLevelStats("RESTART");
            const int index = app.careerMode ? app.currentProfile->currentCareerLevel
                                             : app.currentProfile->currentSandboxLevel;
            const bool career = app.careerMode;
            app.CloseLevel();
            app.StartLevel(index, career, false, false);
        }
        return true;
    case KeyS:
        Toggle(flags.fastDialogs);
        return true;
    case KeyW:
        level.levelComplete = true;
        return true;
    case KeyZ:
        Toggle(flags.regionView);
        return true;
    case KeyPadMultiply:
        // On the number pad, * and / lower and raise the music, while - and + do the same for the
        // sound. Steps are clamped to 0 to 100, so 98 goes up to 100 and 3 goes down to 0.
        app.SetMusicVolume(std::max(0, app.GetMusicVolume() - VolumeStep));
        return true;
    case KeyPadAdd:
        app.SetSoundVolume(std::min(100, app.GetSoundVolume() + VolumeStep));
        return true;
    case KeyPadSubtract:
        app.SetSoundVolume(std::max(0, app.GetSoundVolume() - VolumeStep));
        return true;
    case KeyPadDivide:
        app.SetMusicVolume(std::min(100, app.GetMusicVolume() + VolumeStep));
        return true;
    case KeyF5:
        app.SaveGame();
        return true;
    case KeyF8:
        if (app.currentProfile) {
            const int index = app.currentProfile->currentCareerLevel;
            const bool career = app.careerMode;
            // From here on the level reference is left alone, since CloseLevel ends the level it
            // refers to.
            app.CloseLevel();
            app.StartLevelFromSave(index, career, false);
        }
        return true;
    case KeyBackslash:
        // Unlike W, which only sets levelComplete, this also marks the completion as started and
        // begins the fade to the global map itself.
        level.levelComplete = true;
        level.completionStarted = true;
        level.StartFade(LevelScreen::FadeToGlobalMap, nullptr);
        return true;
    default:
        return false;
    }
}

bool CheatKeys::OnGlobalMapKey(MyGameApp& app, int key)
{
    switch (key) {
    case Key0:
        Toggle(app.debugFlags.mapDebugView);
        return true;
    case KeyF:
        Toggle(app.debugFlags.mapPointsView);
        return true;
    case KeyF8:
    case KeyF9: {
        PlayerProfile* profile = app.currentProfile;
        if (!profile)
            return true;
        // F8 marks every career level completed and leaves the current one alone; F9 puts both
        // back to the start.
        if (key == KeyF8) {
            profile->numCareerLevelsCompleted = CareerLevels.GetCount();
        } else {
            profile->numCareerLevelsCompleted = 0;
            profile->currentCareerLevel = 0;
        }
        app.SavePlayerProfiles();
        // The changed profile is saved first, then the shown map is detached and the map shown
        // anew. OnKeyDown has already made sure that globalMapScreen is not null.
        if (WidgetContainer* parent = app.globalMapScreen->GetParent())
            parent->RemoveChild(app.globalMapScreen);
        ShowGlobalMap(false, false);
        if (key == KeyF9) {
            // A reset career also loses its menu save file, if there is one.
            const String menuSave = app.GetSaveFilePath(true, 0, true);
            if (!menuSave.IsEmpty() && FileExists(menuSave))
                RemoveFile(menuSave);
        }
        return true;
    }
    default:
        return false;
    }
}
