// The sequence around a level: which level starts, waiting for the in-game groups, its save
// file, closing it and recording a won level.

#include "Game/app/MyGameApp.h"

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/FormatString.h"
#include "Engine/foundation/Log.h"
#include "Engine/foundation/OsServices.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/DataPaths.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/PlayerProfile.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/hiddenobjects/HiddenObjectScreen.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/frontend/MainMenuScreen.h"
#include "Game/ui/globalmap/GlobalMapScreen.h"
#include "Platform/system/WinFiles.h"
#include "Platform/system/WinFind.h"
#include "Platform/system/WinTimer.h"

namespace {

constexpr int EggItem = 11;
constexpr int EggKeptUpToLevels = 8;

// Eight hexadecimal digits, as the profile writes its uid.
bool IsUidText(const String& text)
{
    if (text.GetLength() != 8)
        return false;
    for (int i = 0; i < 8; ++i) {
        const char c = text.CStr()[i];
        const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        if (!hex)
            return false;
    }
    return true;
}

// The level's five score parts added up without overflow, as the result record keeps them.
uint64_t ScoreTotal(const LevelScreen& level)
{
    const LevelScreen::ScoreParts parts = level.GetScoreParts();
    const int64_t total = int64_t{parts.resources} + parts.happiness + parts.timeBonus + parts.hiddenObjects +
                          parts.construction;
    return static_cast<uint64_t>(total);
}

// How many damaged saves of one level are kept: <save>.bad, then .bad.1 and on.
constexpr int KeptDamagedSaves = 5;

String DamagedSaveName(const String& path, int n)
{
    return n == 0 ? path + ".bad" : FormatString("%s.bad.%i", path.CStr(), n);
}

// The slot for one more damaged save: the first free name, or else the regular file that was
// written longest ago (a folder in the way is never removed); -1 when none can be had.
int FreeDamagedSaveSlot(const String& path)
{
    int oldest = -1;
    uint64_t oldestTime = UINT64_MAX;
    for (int n = 0; n < KeptDamagedSaves; ++n) {
        WIN32_FIND_DATAA found;
        HANDLE find = FindFirstFileA(DamagedSaveName(path, n).CStr(), &found);
        if (find == INVALID_HANDLE_VALUE)
            return n;
        FindClose(find);
        const uint64_t written =
            (uint64_t{found.ftLastWriteTime.dwHighDateTime} << 32) | found.ftLastWriteTime.dwLowDateTime;
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && written < oldestTime) {
            oldest = n;
            oldestTime = written;
        }
    }
    if (oldest >= 0 && !DeleteFileA(DamagedSaveName(path, oldest).CStr()))
        return -1;
    return oldest;
}

// A save that could not be restored is kept for a look at what went wrong, never deleted, and
// so are the ones set aside before it, up to a few; the oldest makes room for a newer one.
void SetAsideDamagedSave(const String& path, const char* why)
{
    const int slot = FreeDamagedSaveSlot(path);
    const String bad = slot >= 0 ? DamagedSaveName(path, slot) : String();
    if (slot >= 0 && MoveFileExA(path.CStr(), bad.CStr(), 0))
        Log("error: the save file '%s' %s; it is kept as '%s' and the level starts from its map.\n", path.CStr(), why,
            bad.CStr());
    else
        Log("error: the save file '%s' %s, and it cannot be set aside; it stays, and the level starts from its "
            "map.\n",
            path.CStr(), why);
}

} // namespace

bool MyGameApp::PrepareLevelStart(int index, bool career, bool menuLevel)
{
    if (productSettings.memoryEfficientLoading) {
        LoadInGameResources();
    } else if (!IsInGameLoaded() && !menuLevel) {
        levelStartTime = timeGetTime();
        levelStartTimeSet = true;
        pendingLevelStart = true;
        pendingFromSave = false;
        pendingCareer = career;
        pendingIndex = index;
        pendingResourceBase = resourceManager->GetCreatedCount();
        return true;
    }
    if (!levelStartTimeSet)
        levelStartTime = timeGetTime();
    levelStartTimeSet = false;
    PurgeDeviceMemory();
    return false;
}

int MyGameApp::TakeLevelIndex(int index, bool career)
{
    const Array<LevelDescription>& list = career ? CareerLevels : SandboxLevels;
    if (currentProfile) {
        int32_t& current = career ? currentProfile->currentCareerLevel : currentProfile->currentSandboxLevel;
        if (index < 0)
            index = current;
        current = index;
    }
    // A negative index left over (no profile, or a damaged one) has no entry either.
    if (index < 0 || index >= list.GetCount())
        throw ArgumentException("Level number out of range.");
    return index;
}

void MyGameApp::StartLevel(int index, bool career, bool menuLevel, bool gameEnd)
{
    try {
        if (PrepareLevelStart(index, career, menuLevel))
            return;
        gameEndRunning = false;
        const int previousCareer = currentProfile ? currentProfile->currentCareerLevel : 0;
        const int previousSandbox = currentProfile ? currentProfile->currentSandboxLevel : 0;
        String name;
        if (menuLevel) {
            careerMode = false;
            menuLevelRunning = true;
            name = "menu";
        } else if (gameEnd) {
            careerMode = false;
            menuLevelRunning = false;
            gameEndRunning = true;
            name = "game_end";
        } else {
            careerMode = career;
            menuLevelRunning = false;
            const int entry = TakeLevelIndex(index, career);
            name = (career ? CareerLevels : SandboxLevels)[entry].name;
        }
        LevelScreen* level = LevelScreen::CreateFromLevelName(name, *this);
        if (!level) {
            // A map that could not be read starts nothing and records nothing, not even the
            // level as the current one: the player is left on the global map, or on the menu
            // without its village.
            currentLevel = nullptr;
            if (currentProfile) {
                currentProfile->currentCareerLevel = previousCareer;
                currentProfile->currentSandboxLevel = previousSandbox;
            }
            if (!menuLevel)
                ShowGlobalMap(false, false);
            return;
        }
        currentLevel = level;
        level->loadingTime = static_cast<float>(timeGetTime() - levelStartTime) / 1000.0f;
    }
    ZV_CATCH_TRACE("MyGameApp::StartLevel")
}

void MyGameApp::StartLevelFromSave(int index, bool career, bool menuLevel)
{
    try {
        if (PrepareLevelStart(index, career, menuLevel)) {
            // Carried out as a start afresh, the waiting start would overwrite the save with a
            // new level when that is left.
            pendingFromSave = true;
            return;
        }
        // The closing level, when it ran last, no longer does: its flag would hide every save.
        gameEndRunning = false;
        const int previousCareer = currentProfile ? currentProfile->currentCareerLevel : 0;
        const int previousSandbox = currentProfile ? currentProfile->currentSandboxLevel : 0;
        String path;
        if (menuLevel) {
            careerMode = false;
            menuLevelRunning = true;
            path = GetSaveFilePath(true, 0, true);
        } else {
            careerMode = career;
            menuLevelRunning = false;
            index = TakeLevelIndex(index, career);
            path = GetSaveFilePath(!career, index, false);
        }
        // A folder in the save's place would refuse every later save: it goes aside too.
        if (!path.IsEmpty() && DirectoryExists(path)) {
            SetAsideDamagedSave(path, "is a folder, not a save");
        } else if (!path.IsEmpty() && FileExists(path)) {
            if (LevelScreen* level = LevelScreen::CreateFromSave(path, *this)) {
                currentLevel = level;
                level->loadingTime = static_cast<float>(timeGetTime() - levelStartTime) / 1000.0f;
                return;
            }
            SetAsideDamagedSave(path, "could not be restored");
        }
        levelStartTimeSet = true;
        StartLevel(index, career, menuLevel, false);
        // The save's level was made current to restore it; when its map cannot start either,
        // the profile stays where it was.
        if (!currentLevel && !pendingLevelStart && currentProfile) {
            currentProfile->currentCareerLevel = previousCareer;
            currentProfile->currentSandboxLevel = previousSandbox;
        }
    }
    ZV_CATCH_TRACE("MyGameApp::StartLevelFromSave")
}

String MyGameApp::GetSaveFilePath(bool sandbox, int index, bool defaultLevel) const
{
    if (!currentProfile || gameEndRunning || userDataFolder.IsEmpty())
        return String();
    String name;
    if (defaultLevel) {
        name = DefaultLevelDescription.name;
    } else {
        const Array<LevelDescription>& list = sandbox ? SandboxLevels : CareerLevels;
        if (index < 0)
            index = sandbox ? currentProfile->currentSandboxLevel : currentProfile->currentCareerLevel;
        if (index < 0 || index >= list.GetCount())
            return String();
        name = list[index].name;
    }
    // Every part of the path comes from files a player can edit: each is checked, so that the
    // save lies in the player's folder under the user folder or nowhere.
    const String uid = currentProfile->GetUidString();
    if (name.IsEmpty() || !IsSafeDataName(name, "save file's level name") || !IsUidText(uid))
        return String();
    const bool separated = userDataFolder.CStr()[userDataFolder.GetLength() - 1] == '/';
    return userDataFolder + (separated ? "" : "/") + uid + "/" + name + ".sav";
}

void MyGameApp::SaveGame()
{
    LevelScreen* level = currentLevel;
    if (gameEndRunning || !level)
        return;
    const int index = menuLevelRunning ? -1
                      : !currentProfile ? -1
                      : careerMode      ? currentProfile->currentCareerLevel
                                        : currentProfile->currentSandboxLevel;
    const String path = GetSaveFilePath(!careerMode, index, menuLevelRunning);
    if (path.IsEmpty() || !CreateProfileFolder(currentProfile))
        return;
    level->SaveLevelToDump();
    // The one writer of saves: a failure is logged with the path and the older save stays.
    level->GetDump().SaveToFile(path);
}

void MyGameApp::SaveAll()
{
    if (currentProfile && !gameEndRunning)
        SaveGame();
    SavePlayerProfiles();
    CloseLevel();
}

void MyGameApp::CloseLevel()
{
    if (!globalMapScreen || !globalMapScreen->GetParent())
        PurgeDeviceMemory();
    if (LevelScreen* level = currentLevel) {
        if (level->GetParent())
            level->GetParent()->RemoveChild(level);
        if (widgetManager)
            widgetManager->DeleteLater(level);
        else
            delete level;
    }
    currentLevel = nullptr;
    if (productSettings.memoryEfficientLoading)
        UnloadInGameResources();
    if (widgetManager)
        widgetManager->SetInputFilter(false, true, true, true, 0);
    if (!menuLevelRunning)
        PlayMusic(MusicMainMenu);
}

void MyGameApp::DeleteRunningSave()
{
    const int index = currentProfile ? (careerMode ? currentProfile->currentCareerLevel
                                                   : currentProfile->currentSandboxLevel)
                                     : -1;
    const String path = GetSaveFilePath(!careerMode, index, false);
    if (!path.IsEmpty() && FileExists(path))
        RemoveFile(path);
}

bool MyGameApp::RecordCareerResult(bool& finished)
{
    finished = false;
    PlayerProfile* profile = currentProfile;
    LevelScreen* level = currentLevel;
    if (!careerMode || !profile || !level)
        return false;
    const int i = profile->currentCareerLevel;
    LevelResult result;
    if (!profile->GetCareerResult(i, result))
        result = LevelResult();
    result.days = level->dayCount;
    if (!result.isExpertResult)
        result.isExpertResult = level->elapsedPlayTime <= level->expertTime || level->expertTime <= 0;
    const uint64_t total = ScoreTotal(*level);
    if (total > result.scores)
        result.scores = total;
    profile->SetCareerResult(i, result);
    bool newLevel = false;
    profile->currentCareerLevel += 1;
    if (profile->currentCareerLevel > profile->numCareerLevelsCompleted) {
        profile->numCareerLevelsCompleted = profile->currentCareerLevel;
        newLevel = true;
    }
    if (profile->currentCareerLevel >= CareerLevels.GetCount()) {
        finished = true;
        profile->currentCareerLevel = CareerLevels.GetCount() - 1;
    }
    if (profile->numCareerLevelsCompleted >= EggKeptUpToLevels && profile->HasItem(EggItem))
        profile->SetItemAcquired(EggItem, false);
    return newLevel;
}

void MyGameApp::OnLevelWon(bool noFollowUp, bool keepLevel)
{
    WriteLevelStats("VICTORY");
    DeleteRunningSave();
    const bool career = careerMode;
    const bool gameEnd = gameEndRunning;
    bool finished = false;
    const bool newLevel = RecordCareerResult(finished);
    SavePlayerProfiles();
    if (!keepLevel)
        CloseLevel();
    if (noFollowUp)
        return;
    if (career) {
        if (finished)
            StartLevel(-1, false, false, true);
        else
            ShowGlobalMap(true, newLevel);
    } else if (gameEnd) {
        ShowGlobalMap(true, false);
    }
}

const LevelDescription& MyGameApp::GetCurrentLevelDescription() const
{
    if (menuLevelRunning || gameEndRunning)
        return DefaultLevelDescription;
    if (currentProfile) {
        const int career = currentProfile->currentCareerLevel;
        const int sandbox = currentProfile->currentSandboxLevel;
        if (careerMode && career >= 0 && career < CareerLevels.GetCount())
            return CareerLevels[career];
        if (!careerMode && sandbox >= 0 && sandbox < SandboxLevels.GetCount())
            return SandboxLevels[sandbox];
    }
    // An empty career list has no first entry to fall back to: the default record serves.
    return CareerLevels.GetCount() > 0 ? CareerLevels[0] : DefaultLevelDescription;
}

int MyGameApp::ApplyCommandLineLevel()
{
    if (!productSettings.cheatsEnabled)
        return -1;
    const int at = FindArgument("-level");
    if (at < 0 || at + 1 >= arguments.GetCount())
        return -1;
    const String& name = arguments[at + 1];
    // The name becomes the map's path and the save's: one that would leave their folders is
    // refused, and the game starts as without the option.
    if (!IsSafeDataName(name, "-level"))
        return -1;
    for (int i = 0; i < CareerLevels.GetCount(); ++i) {
        if (CareerLevels[i].name.Equals(name))
            return i;
    }
    LevelDescription level;
    level.name = name;
    if (CareerLevels.IsEmpty())
        CareerLevels.Add(level);
    else
        CareerLevels[0] = level;
    return 0;
}

void MyGameApp::LeaveRunningLevel()
{
    if (!currentLevel)
        return;
    if (menuLevelRunning) {
        SaveAll();
        return;
    }
    if (hiddenObjectScreen)
        hiddenObjectScreen->RecordQuitExit();
    if (currentLevel->levelComplete) {
        OnLevelWon(true, false);
    } else {
        WriteLevelStats("QUITGAME");
        SaveAll();
    }
}
