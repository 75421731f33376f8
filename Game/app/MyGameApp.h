#pragma once
// The game's one application object. The shell owns the window, the main loop, the devices, the
// widget manager and the resource manager; this object adds the game's start-up (the product
// settings, the level list, the resource-loading thread behind the splash screen, the player
// profiles), owns every screen and the running level, and offers the services that the rest of
// the game reaches through MyGameApp::Instance.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/String.h"
#include "Engine/foundation/WString.h"
#include "Engine/runtime/app/GameAppBase.h"
#include "Engine/runtime/gui/ButtonListener.h"
#include "Game/app/ProductSettings.h"

#include <atomic>
#include <cstdint>
#include <exception>

class Canvas;
class CheatKeys;
class ComicsScreen;
class GlobalMapScreen;
class HiddenObjectScreen;
class LevelScreen;
class LoadingScreen;
class MainMenuScreen;
class MessageDialog;
class Music;
class PlayerProfile;
class SideBorderPainter;
class Sound;
class SoundChannel;
class SplashScreen;
class VideoPlayerScreen;
class XmlWriter;
struct LevelDescription;

// The developer switches that the developer keys toggle; each is read by the part it affects.
struct DebugFlags {
    bool debugOverlay = false;
    bool instantProgress = false;
    bool fastDialogs = false;
    bool entityBounds = false;
    bool unused = false;
    bool cellView = false;
    bool regionView = false;
    bool hudPanelsShown = false;
    bool mapPointsView = false;
    bool mapDebugView = false;
};

class MyGameApp : public GameAppBase, public ButtonListener {
public:
    // Reads "Data/Version.xml" and sets the game's defaults: 1024 x 768, full screen.
    MyGameApp();
    ~MyGameApp() override;

    // The one application while it is initialized; null before Initialize and after Uninitialize.
    static MyGameApp* Instance;

    // Shell operations.
    void Quit() override;
    void Update(float dt) override;
    void Draw() override;
    void DrawLetterbox(Canvas& canvas, const IntRect& left, const IntRect& right, const IntRect& top,
                       const IntRect& bottom) override;
    // May refuse the windowed mode with a message when the window does not fit the desktop.
    void SetWindowed(bool windowed) override;
    void Initialize() override;
    void Uninitialize() override;
    void OnDeactivate() override;
    void OnActivate() override;

    // The application's message box reports its OK button (id 1).
    using ButtonListener::OnClick;
    void OnClick(int id) override;

    // Start-up.
    void ReadVersionSettings();
    // Says what went wrong with the product file where a player sees it; throws when the file
    // gave no product name, before any folder is made under a name that is not the game's.
    void ReportProductFile();
    void StartResourceLoading();
    // The loader's body: texts, tables, definitions and the resource groups, in start-up order.
    void LoadResources();
    void CreateScreens();
    // Keeps the screen alive while a load blocks the main thread (memory-efficient mode only).
    void DrawLoadingPanel();
    // The screen shown while a level start waits for the in-game groups.
    void DrawLevelLoadingProgress();
    // The level-loading bar's fill (also the global map's): none while there is nothing to count
    // towards.
    float GetLevelLoadingProgress() const;
    void DrawDebugOverlay();

    // Cursors: 1 standard, 2 drag, 3 over, 4 disable, 5 talk, 6 wait; nothing when unchanged.
    void SetCursor(int kind);
    void ApplyCursor(int kind);
    void LoadCursors();

    // Volumes in percent, clamped to 0..100.
    void SetSoundVolume(int volume);
    void SetMusicVolume(int volume);
    int GetMusicVolume() const { return musicVolume; }
    // What the audio device holds, in percent; 0 without audio.
    int GetSoundVolume() const;

    // Sounds and music; nothing (or null) without audio.
    void PlaySound(Sound* sound);
    // A channel the caller owns and deletes.
    SoundChannel* CreateSoundChannel(Sound* sound);
    void PlayMusic(Music* music);

    // The system box before the widget manager exists, else the application's own OK dialog.
    void ShowMessageBox(const WString& text, bool errorIcon, int ignored);

    // Profiles.
    uint32_t GenerateProfileUid();
    // The profile of that name in any case, or a new one with the current window mode and volumes.
    PlayerProfile* FindOrAddProfile(const WString& name, bool* added);
    void SetCurrentProfile(PlayerProfile* profile);
    // Removes and destroys the profile with its own saves folder.
    void DeleteProfile(PlayerProfile* profile);
    // True when the player's folder exists afterwards; a folder that cannot be made is logged.
    bool CreateProfileFolder(PlayerProfile* profile);
    void LoadPlayerProfiles();
    void SavePlayerProfiles();

    // Device caches and the resource groups of the menus, the global map and the levels.
    void PurgeDeviceMemory();
    void LoadMainMenuResources();
    void LoadGlobalMapResources();
    void LoadInGameResources();
    void UnloadMainMenuResources();
    void UnloadGlobalMapResources();
    void UnloadInGameResources();
    // Blocks in 100 ms sleeps until the global-map group is loaded (or loading failed).
    void WaitForGlobalMapResources();

    // Levels: index < 0 is the profile's current level of the list.
    void StartLevel(int index, bool career, bool menuLevel, bool gameEnd);
    void StartLevelFromSave(int index, bool career, bool menuLevel);
    // True when the start has to wait for the in-game groups.
    bool PrepareLevelStart(int index, bool career, bool menuLevel);
    // Empty without a profile, while the closing level runs, and for a level name or uid that
    // would put the file anywhere but in the player's folder under the user folder.
    String GetSaveFilePath(bool sandbox, int index, bool defaultLevel) const;
    void SaveGame();
    void SaveAll();
    void CloseLevel();
    void OnLevelWon(bool noFollowUp, bool keepLevel);
    const LevelDescription& GetCurrentLevelDescription() const;

    // The career index of "-level <name>" with developer keys, else -1 (also for a name that
    // would leave the maps' folder). A name not in the career takes entry 0, or becomes it.
    int ApplyCommandLineLevel();

    // Play statistics.
    void WriteStatsSession();
    void WriteLevelStats(const char* exitReason);
    // The session's end tag; closes the file.
    void CloseStatsSession();
    void WriteStatsReport();

    void AddSideBorderPainter(SideBorderPainter* painter);
    void RemoveSideBorderPainter(SideBorderPainter* painter);

    // Whether the loader has finished (or failed); read with acquire.
    bool IsLoadingDone() const { return loadingDone.load(std::memory_order_acquire); }
    bool IsMainMenuLoaded() const { return mainMenuLoaded.load(std::memory_order_acquire); }
    bool IsGlobalMapLoaded() const { return globalMapLoaded.load(std::memory_order_acquire); }
    bool IsInGameLoaded() const { return inGameLoaded.load(std::memory_order_acquire); }

    // Screens and the running level.
    SplashScreen* splashScreen = nullptr;
    LoadingScreen* loadingScreen = nullptr;
    LevelScreen* currentLevel = nullptr;
    HiddenObjectScreen* hiddenObjectScreen = nullptr;  // not owned
    GlobalMapScreen* globalMapScreen = nullptr;
    MainMenuScreen* mainMenuScreen = nullptr;
    CheatKeys* cheatKeys = nullptr;
    VideoPlayerScreen* videoPlayerScreen = nullptr;
    ComicsScreen* comicsScreen = nullptr;

    int gameSpeedIndex = 2;  // 1..4
    DebugFlags debugFlags;
    Array<SideBorderPainter*> sideBorderPainters;
    bool initialized = false;
    bool careerMode = false;
    bool menuLevelRunning = false;
    // From the start of a level map's read to the end of the level's start: worker voices are
    // silent and forester huts take no workers yet.
    bool levelLoading = false;
    bool gameEndRunning = false;

    VersionSettings productSettings;
    VersionFileReport productFileReport;
    bool startRefused = false;  // by ReportProductFile, before the shell started
    // Lets the menu and the global map ask whether the in-game groups are loaded.
    const std::atomic<bool>* inGameLoadedRef = &inGameLoaded;

    String userDataFolder;  // ends with '/'
    Array<PlayerProfile*> profiles;
    PlayerProfile* currentProfile = nullptr;
    uint32_t startTime = 0;
    int cursorKind = 0;
    // The six cursors by kind 1..6, loaded at the first use; null for one that did not load.
    HCURSOR cursors[6] = {};
    bool cursorsLoaded = false;
    bool displayModeSet = false;

    String statsPath;
    XmlWriter* statsWriter = nullptr;
    uint32_t levelStartTime = 0;
    bool levelStartTimeSet = false;
    int musicVolume = 100;
    int soundVolume = 100;
    MessageDialog* messageBox = nullptr;

    // Written by the loader with release, read by the main thread with acquire; the group
    // handles are read only after their flag.
    std::atomic<bool> loadingDone{false};
    std::atomic<bool> loadingFailed{false};
    bool loadingDoneHandled = false;
    std::atomic<bool> mainMenuLoaded{false};
    bool screensCreated = false;
    std::atomic<bool> globalMapLoaded{false};
    std::atomic<bool> inGameLoaded{false};

    bool pendingLevelStart = false;
    Canvas* progressCanvas = nullptr;
    bool pendingFromSave = false;
    bool pendingCareer = true;
    int pendingIndex = -1;
    uint32_t pendingResourceBase = 0;
    float pendingWait = 0;

protected:
    // Called on the loader's thread just before the in-game groups are loaded; a test holds the
    // loader here to act while the menu is up and the level's pictures are not.
    virtual void BeforeInGameLoading() {}

private:
    // The loader's thread entry; whatever the loader throws is kept for the main thread.
    static void RunLoader(void* app);
    void RunLoaderGuarded();
    void StartLoaderThread();
    // Nothing the loader uses may go while it still runs.
    void JoinLoader();
    void DrawBorders();
    void DeleteScreens();

    // The list entry a start takes: index < 0 is the profile's current level of the list, which
    // becomes the index; throws for an index outside the list.
    int TakeLevelIndex(int index, bool career);
    // The save of the running level, when there is one at a checked path.
    void DeleteRunningSave();
    // Stores a won career level's result and moves the profile on; true when a new level was
    // reached, finished when it was the last career level.
    bool RecordCareerResult(bool& finished);
    // A level still running when the game closes: recorded as won when complete, else saved;
    // either way it is closed.
    void LeaveRunningLevel();

    HANDLE loaderThread = nullptr;
    std::exception_ptr loaderError;

    // Player profiles: the application deletes its list when it goes, and a damaged profiles
    // file is copied aside once before this run first writes over it.
    struct ProfileListOwner {
        Array<PlayerProfile*>& list;
        ~ProfileListOwner();
    };
    String GetProfilesFilePath() const;
    void KeepDamagedProfilesFile(const String& path);
    // The device's sound volume, or the stored one when there is no device to ask.
    int GetKeptSoundVolume() const;
    bool profilesFileDamaged = false;
    bool profilesBackupDone = false;
    ProfileListOwner profileListOwner{profiles};
};
