// The application's life cycle: construction from the product settings, start-up with the
// loading thread, the per-frame steps, drawing with the side fillers, the close request and the
// shutdown.

#include "Game/app/MyGameApp.h"

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/FormatString.h"
#include "Engine/foundation/LocalizedText.h"
#include "Engine/foundation/Log.h"
#include "Engine/foundation/MessageBoxes.h"
#include "Engine/foundation/TextEncoding.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/foundation/OsServices.h"
#include "Engine/foundation/Threads.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/graphics/GraphicsInterface.h"
#include "Engine/runtime/gui/Font.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/Balance.h"
#include "Game/app/CheatKeys.h"
#include "Game/app/DataPaths.h"
#include "Game/app/Formatting.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/app/SideBorderPainter.h"
#include "Game/app/UiTextTable.h"
#include "Game/app/WebAddress.h"
#include "Game/effects/decor/DecorDefinition.h"
#include "Game/effects/decor/DistortionPreset.h"
#include "Game/hiddenobjects/HiddenObjectCatalog.h"
#include "Game/hiddenobjects/HiddenObjectScreen.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/controls/MessageDialog.h"
#include "Game/ui/cutscenes/ComicsScreen.h"
#include "Game/ui/cutscenes/VideoPlayerScreen.h"
#include "Game/ui/frontend/LoadingScreen.h"
#include "Game/ui/frontend/MainMenuScreen.h"
#include "Game/ui/frontend/SplashScreen.h"
#include "Game/ui/globalmap/GlobalMapScreen.h"
#include "Platform/system/WinTimer.h"

#include <cstdio>
#include <exception>

// Set in Initialize once the shell has started and cleared in Uninitialize after the shell has
// gone; outside that span it is null.
MyGameApp* MyGameApp::Instance = nullptr;

namespace {

constexpr int kVirtualWidth = 1024;
constexpr int kVirtualHeight = 768;
constexpr int kIconId = 101;
constexpr int kLoadingPanelTextIndex = 29;

// The nearest integer, halves away from zero.
int Nearest(float x)
{
    return static_cast<int>(Round(x));
}

const Color32 kWhite = Color32::White(255);
const Color32 kBlack = Color32::Black(255);

void DrawProgressFrame(Canvas& canvas, float x, float y)
{
    canvas.DrawImageRectColored(ImgLoadingProgressBar, Rect(0, 0, 512, 92), Rect(x, y, 512, 92), kWhite);
}

} // namespace

MyGameApp::MyGameApp()
    : sideBorderPainters(32), profiles(32)
{
    // The settings come first because the fallback title is built from the product name they
    // supply.
    ReadVersionSettings();
    if (windowTitle.IsEmpty())
        windowTitle = FormatWString(u"%hs [ %hs %hs ]", productName.CStr(), __DATE__, __TIME__);
    virtualWidth = kVirtualWidth;
    virtualHeight = kVirtualHeight;
    windowed = false;
    iconId = kIconId;
}

MyGameApp::~MyGameApp()
{
    // A run that ended in a top-level handler never reached Uninitialize: the loader may still
    // be at work on members that are about to go.
    JoinLoader();
    // A start refused for its product file holds nothing but the shell's two managers, which
    // Uninitialize would have deleted.
    if (startRefused) {
        delete widgetManager;
        widgetManager = nullptr;
        delete resourceManager;
        resourceManager = nullptr;
    }
}

// The present name and language go in as starting values, and whatever the read leaves in shell
// replaces them. A problem is only recorded here; ReportProductFile acts on it when Initialize
// runs.
void MyGameApp::ReadVersionSettings()
{
    ShellProductSettings shell;
    shell.productName = productName;
    shell.language = language;
    productFileReport = ::ReadVersionSettings("Data/Version.xml", productSettings, shell);
    productName = shell.productName;
    windowTitle = shell.windowTitle;
    language = shell.language;
    writeLogToGameFolder = shell.writeLogToGameFolder;
    if (widgetManager)
        widgetManager->SetTouchMode(shell.touchScreenDevice);
}

// ---------------------------------------------------------------------------------------------
// Start-up

void MyGameApp::ReportProductFile()
{
    // Three outcomes: no problem returns quietly, a damaged file that still named the product
    // gives a warning and the start goes on, and a file without the name ends the start with an
    // exception.
    const String& problem = productFileReport.problem;
    if (problem.IsEmpty())
        return;
    // No log is open yet: its folder is the product's.
    if (!productFileReport.productNamed) {
        const String text = problem + " Without the product's name the game cannot find its players and their "
                                      "saves, so it does not start.";
        std::fprintf(stderr, "error: %s\n", text.CStr());
        // Set before the throw, because the destructor reads it to decide whether the two managers
        // are its own to delete.
        startRefused = true;
        throw Exception(text.CStr());
    }
    const String text = problem + " The game goes on with the settings read before the damage.";
    std::fprintf(stderr, "error: %s\n", text.CStr());
    ::ShowMessageBox(WidenString(text), WidenString(productName), true);
}

// The order matters: the product file is judged before the shell starts, the level list is read
// before the profiles, and the splash screen is in place before loading begins.
void MyGameApp::Initialize()
{
    try {
        ReportProductFile();
        GameAppBase::Initialize();
        // The earlier report went only to stderr and a message box; it is repeated here now that
        // the shell has started and the log can take it.
        if (!productFileReport.problem.IsEmpty())
            Log("error: %s The settings read before the damage are used.\n", productFileReport.problem.CStr());
        Instance = this;
        startTime = timeGetTime();
        resourceManager->SetBasePath("Data/");
        SetCursor(1);
        LevelsDescription::Load(GetLevelListPath(arguments));
        LevelsDescription::SetDefaultName();
        splashScreen = new SplashScreen();
        widgetManager->AddChild(splashScreen);
        // With loadOnMainThread this returns only when loading has ended. Otherwise the loader
        // thread is running from here on, so the steps below must not count on its resources.
        StartResourceLoading();
        userDataFolder = GetUserDataFolder();
        LoadPlayerProfiles();
        if (!currentProfile) {
            SetWindowed(windowed);
            SetSoundVolume(100);
            SetMusicVolume(90);
        }
        SetSoundVolume(soundVolume);
        SetMusicVolume(musicVolume);
        initialized = true;
    }
    ZV_CATCH_TRACE("MyGameApp::Initialize")
}

// The throttle and the priority level set here stay until Update sees that loading is done and
// puts both back. Either way of loading goes through RunLoaderGuarded, so a failed load surfaces
// in Update and not in Initialize.
void MyGameApp::StartResourceLoading()
{
    SetLoadingThrottle(true);
    SetThreadPriorityLevel(1);
    SetCatalogMemoryEfficient(productSettings.memoryEfficientLoading);
    if (productSettings.loadOnMainThread)
        RunLoaderGuarded();
    else
        StartLoaderThread();
}

// Runs on the loader thread, or on the main thread with loadOnMainThread. The counter is reset
// first because the level progress is measured from it, and the texts are loaded before
// DrawLoadingPanel, which shows one of them.
void MyGameApp::LoadResources()
{
    resourceManager->ResetCreatedCount();
    LocalizedText::Load("Data/Local/Text.csv", language);
    UiTextTable::Load();
    const String balancePath = GetBalancePath(arguments);
    LoadHiddenObjectCatalog("Data/HiddenObjects/Objects.xml");
    Balance::Load(balancePath);
    LoadDecorDefinitions("Data/Props.xml");
    LoadDistortionPresets("Data/DistortionPresets.xml");
    LoadCommonResources(resourceManager);
    DrawLoadingPanel();
    LoadLoadingScreen();
    LoadMainMenuResources();
    // With memory-efficient loading the map and in-game groups are left out here, so a finished
    // load does not mean that a level's resources are in.
    if (!productSettings.memoryEfficientLoading) {
        LoadGlobalMapResources();
        BeforeInGameLoading();
        LoadInGameResources();
    }
    Log("%u all resources loaded.\n", static_cast<unsigned>(resourceManager->GetCreatedCount()));
    // The release store comes last, so a thread that reads the flag with acquire also sees every
    // handle written before it.
    loadingDone.store(true, std::memory_order_release);
}

void MyGameApp::RunLoader(void* app)
{
    static_cast<MyGameApp*>(app)->RunLoaderGuarded();
}

void MyGameApp::StartLoaderThread()
{
    // A null handle means that no thread was started; JoinLoader relies on the same meaning.
    loaderThread = StartJoinableThread(&MyGameApp::RunLoader, this);
    if (!loaderThread)
        throw Exception("The resource loading thread could not be started.");
}

void MyGameApp::JoinLoader()
{
    if (!loaderThread)
        return;
    // Every resource the loader still asks for comes back null once the quit is requested, so
    // a close during loading ends quickly.
    if (!IsLoadingDone() && !IsQuitRequested())
        QuitWithCode(GetExitCode());
    // Blocks until the loader returns. Clearing the handle afterwards makes a second call do
    // nothing, which matters because both Uninitialize and the destructor call this.
    JoinThread(loaderThread);
    loaderThread = nullptr;
}

void MyGameApp::RunLoaderGuarded()
{
    // Whatever the loader meets ends loading, never the process: the main thread rethrows it.
    try {
        // The inner try turns whatever was thrown into an Exception, so the outer handler can add
        // its trace to it. A std::bad_alloc, for example, arrives there as an Exception with the
        // text of its what().
        try {
            LoadResources();
        } catch (Exception&) {
            throw;
        } catch (std::exception& e) {
            throw Exception(e.what());
        } catch (...) {
            throw Exception("Unknown error.");
        }
    } catch (Exception& e) {
        e.AddTrace("MyGameApp::LoadResources");
        e.Log();
        // The error is stored before the two flags and loadingDone is set last: once Update sees
        // loading as done, loaderError and loadingFailed already have their final values.
        loaderError = std::current_exception();
        loadingFailed.store(true, std::memory_order_release);
        loadingDone.store(true, std::memory_order_release);
    }
}

// Called once, from Update, when the main menu's resources are in. The number formats come from
// the localized texts, which the loader reads, so they cannot be set up earlier.
void MyGameApp::CreateScreens()
{
    LoadNumberFormatTexts();
    mainMenuScreen = new MainMenuScreen();
    globalMapScreen = new GlobalMapScreen();
    if (widgetManager->IsTouchMode())
        comicsScreen = new ComicsScreen();
    // Only one of the two players is created: comics in touch mode, video otherwise. Quit picks
    // whichever exists.
    if (!comicsScreen)
        videoPlayerScreen = new VideoPlayerScreen();
    if (productSettings.cheatsEnabled)
        cheatKeys = new CheatKeys();
    if (splashScreen)
        splashScreen->SetMenuReady();
}

// ---------------------------------------------------------------------------------------------
// Frames

void MyGameApp::Update(float dt)
{
    try {
        GameAppBase::Update(dt);
        if (IsLoadingDone() && !loadingDoneHandled) {
            // Marked as handled before the rethrow, so a loading error is raised once and not
            // again every frame.
            loadingDoneHandled = true;
            SetThreadPriorityLevel(0);
            SetLoadingThrottle(false);
            if (loaderError)
                std::rethrow_exception(loaderError);
            if (loadingScreen && loadingScreen->GetParent())
                loadingScreen->OnLoadingFinished();
        }
        // Tested apart from the end of loading, as the menu may be ready while later groups still
        // load. The flag is set before the work, so a failure in it is not repeated on the next
        // frame.
        if (IsMainMenuLoaded() && !screensCreated) {
            screensCreated = true;
            WriteStatsSession();
            CreateScreens();
        }
        // A requested level waits here until the in-game resources are in; pendingWait adds up the
        // frame times meanwhile. The request is cleared before the start, so the start runs once
        // and can leave a new request behind.
        if (pendingLevelStart) {
            pendingWait += dt;
            if (IsInGameLoaded()) {
                pendingLevelStart = false;
                if (pendingFromSave)
                    StartLevelFromSave(pendingIndex, pendingCareer, false);
                else
                    StartLevel(pendingIndex, pendingCareer, false, false);
            }
        }
    }
    ZV_CATCH_TRACE("MyGameApp::Update")
}

void MyGameApp::Draw()
{
    if (!graphics || IsMinimized() || IsModeChanging())
        return;
    try {
        drawing = true;
        graphics->BeginFrame();
        graphics->Clear(kBlack);  // what no screen covers shows black, never an older frame
        // While a level start is waiting, the progress picture replaces the whole widget tree.
        if (pendingLevelStart)
            DrawLevelLoadingProgress();
        else if (widgetManager)
            widgetManager->DrawAll();
        DrawDebugOverlay();
        if (viewport.x > 0 || viewport.y > 0)
            DrawBorders();
        graphics->EndFrame();
        drawing = false;
    }
    ZV_CATCH_TRACE("MyGameApp::Draw")
}

void MyGameApp::DrawBorders()
{
    // Window pixels become virtual units, and the right and bottom bars take what rounding leaves
    // over. With a client width of 1920, a viewport x of 240 and a scale of 0.7111, left is 171
    // and right is 1365 - 171 - 1024 = 170, so bars and game area together fill the rounded width
    // exactly.
    const int left = Nearest(scale.x * static_cast<float>(viewport.x));
    const int right = Nearest(scale.x * static_cast<float>(clientRect.width)) - left - virtualWidth;
    const int top = Nearest(scale.y * static_cast<float>(viewport.y));
    const int bottom = Nearest(scale.y * static_cast<float>(clientRect.height)) - top - virtualHeight;
    Canvas canvas(this);
    DrawLetterbox(canvas, IntRect(0, 0, left, virtualHeight), IntRect(virtualWidth + left, 0, right, virtualHeight),
                  IntRect(0, 0, virtualWidth, top), IntRect(0, virtualHeight + top, virtualWidth, bottom));
    canvas.Finish();
}

void MyGameApp::DrawLetterbox(Canvas& canvas, const IntRect& left, const IntRect& right, const IntRect& top,
                              const IntRect& bottom)
{
    // Loaded at the first need; while the handle is still null, every later call tries again.
    if (!ResWidescreen.leftFiller)
        LoadWidescreen();
    Bitmap* leftFiller = ResWidescreen.leftFiller;
    Bitmap* rightFiller = ResWidescreen.rightFiller;
    // The fillers serve side bars only. Bars above and below, or a missing filler, go to the
    // shell's plain letterbox.
    if (left.width <= 0 || right.width <= 0 || !leftFiller || !rightFiller) {
        GameAppBase::DrawLetterbox(canvas, left, right, top, bottom);
        return;
    }
    // The fillers stand against the game area; painters darken them; black covers what is left.
    const int lw = leftFiller->GetWidth();
    const int rw = rightFiller->GetWidth();
    // The left filler is aligned by its right edge: in a bar 171 wide, a filler 100 wide starts at
    // x 71, while one 300 wide starts at -129 and loses its outer part off the window. The right
    // filler simply starts at the bar's inner edge.
    canvas.DrawImage(leftFiller, static_cast<float>(left.x + left.width - lw), static_cast<float>(left.y));
    canvas.DrawImage(rightFiller, static_cast<float>(right.x), static_cast<float>(right.y));
    const IntRect lf(left.x + left.width - lw, left.y, lw, left.height);
    const IntRect rf(right.x, right.y, rw, right.height);
    const Array<SideBorderPainter*> painters = sideBorderPainters;
    for (int i = 0; i < painters.GetCount(); ++i)
        painters[i]->DrawSideBorders(canvas, lf, rf);
    // The rests start with no width and get one only when both bars are wider than their fillers.
    // With bars of 171 and 170 and fillers of 100, strips of 71 and 70 remain for black.
    IntRect leftRest(left.x, left.y, 0, left.height);
    IntRect rightRest(right.x + rw, right.y, 0, right.height);
    if (left.width - lw > 0 && right.width - rw > 0) {
        leftRest.width = left.width - lw;
        rightRest.width = right.width - rw;
    }
    GameAppBase::DrawLetterbox(canvas, leftRest, rightRest, top, bottom);
}

void MyGameApp::DrawLoadingPanel()
{
    // Of use only when loading blocks the main thread and no normal frame can be drawn; on the
    // loader thread it returns at once and leaves the graphics alone. The drawing test keeps it
    // from beginning a frame inside another.
    if (!productSettings.loadOnMainThread || !graphics || !displayModeSet || IsMinimized() || IsModeChanging() ||
        IsDrawing())
        return;
    graphics->BeginFrame();
    graphics->Clear(kBlack);
    {
        // The inner block ends the canvas's life before EndFrame.
        Canvas canvas(this);
        // Centres the 512 x 92 frame: on the 1024 x 768 screen it stands at 256, 338. The text is
        // centred inside it the same way, so a text 200 wide starts 156 to the right of the
        // frame's edge.
        const int x = (virtualWidth - 512) / 2;
        const int y = (virtualHeight - 92) / 2;
        DrawProgressFrame(canvas, static_cast<float>(x), static_cast<float>(y));
        if (FontTrebuchetMSBold10) {
            const WString& text = UiTextTable::Get(kLoadingPanelTextIndex);
            const int width = FontTrebuchetMSBold10->MeasureText(text);
            FontTrebuchetMSBold10->DrawText(&canvas, static_cast<float>(x + (512 - width) / 2),
                                            static_cast<float>(y + 36), text, kWhite);
        }
        canvas.Finish();
    }
    graphics->EndFrame();
    // Presented here, unlike in Draw, because the frame loop is held up by the loading.
    graphics->Present();
}

// The share of the resources still to come when the wait began that have since been created. With
// a base of 300, a configured total of 800 and 550 created, it is 250 / 500 = 0.5. A total at or
// below the base gives 0 and avoids a division by zero; the clamp covers a configured total
// smaller than the real one.
float MyGameApp::GetLevelLoadingProgress() const
{
    const float done = static_cast<float>(resourceManager->GetCreatedCount()) - static_cast<float>(pendingResourceBase);
    const float total = static_cast<float>(productSettings.numTotalResources) - static_cast<float>(pendingResourceBase);
    if (total <= 0)
        return 0;
    return ClampFloat(done / total, 0.0f, 1.0f);
}

void MyGameApp::DrawLevelLoadingProgress()
{
    Bitmap* bar = ImgLoadingProgressBar;
    if (!bar)
        return;
    // The canvas is kept from frame to frame until DeleteScreens, so the transform and clip of the
    // last frame must be reset, or the offset below would add up.
    if (!progressCanvas)
        progressCanvas = new Canvas(this);
    Canvas& canvas = *progressCanvas;
    canvas.ResetTransform();
    canvas.ResetClipRect();
    // The same rounding as in DrawBorders, so the picture meets the side bars without a gap or an
    // overlap.
    if (viewport.x > 0 || viewport.y > 0)
        canvas.Translate(static_cast<float>(Nearest(static_cast<float>(viewport.x) * scale.x)),
                         static_cast<float>(Nearest(static_cast<float>(viewport.y) * scale.y)));
    if (ResLoadingScreen.loadingLogo)
        canvas.DrawImage(ResLoadingScreen.loadingLogo, 0, 0);
    const float p = GetLevelLoadingProgress();
    const float y = 620;
    DrawLoadingProgressBar(canvas, bar, p, y);
    if (Font* font = FontTrebuchetMSBold10) {
        // A negative x means that the position is not worked out yet; afterwards it is kept, so
        // the text's left edge stays still as the progress changes.
        if (LoadingProgressTextX < 0)
            UpdateLoadingProgressTextX(font);
        font->DrawText(&canvas, static_cast<float>(LoadingProgressTextX), y + 36, LoadingProgressText(p), kWhite);
        if (productSettings.cheatsEnabled)
            font->DrawText(&canvas, 475, 15, FormatWString(u"Time: %0.1f", pendingWait), kWhite);
    }
    canvas.Finish();
}

void MyGameApp::DrawDebugOverlay()
{
    // The loader writes the font's handle; it is ours to read once the menu's groups are in.
    if (!debugFlags.debugOverlay || !IsMainMenuLoaded())
        return;
    Font* font = FontTrebuchetMSBold10;
    if (!font)
        return;
    Canvas canvas(this);
    float y = 92;
    // Each call moves y down by 20, so the lines stand at 92, 112, 132 and so on, and lines left
    // out without a level leave no gap.
    const auto line = [&](const WString& text) {
        font->DrawText(&canvas, 36, y, text, kWhite);
        y += 20;
    };
    line(FormatWString(u"FPS: %0.1f", GetFps()));
    const LevelDescription& description = GetCurrentLevelDescription();
    line(FormatWString(u"Level name: %hs", description.name.CStr()));
    if (const LevelScreen* level = currentLevel) {
        if (description.fireAvailable)
            line(FormatWString(u"Next fire: %.0f", static_cast<double>(level->randomFireTimer)));
        else
            line(WString(u"Next fire: NONE"));
        // Fractions are dropped and minutes are not carried into hours: 125.8 shows as 02:05 and
        // 3700 as 61:40.
        const int seconds = static_cast<int>(level->levelClock);
        line(FormatWString(u"Time: %02i:%02i", seconds / 60, seconds % 60));
    }
    line(FormatWString(u"Sound volume: %i", GetSoundVolume()));
    line(FormatWString(u"Music volume: %i", GetMusicVolume()));
    canvas.Finish();
}

// ---------------------------------------------------------------------------------------------
// Activation, close and shutdown

void MyGameApp::OnDeactivate()
{
    GameAppBase::OnDeactivate();
    if (!currentLevel)
        return;
    // The level running behind the menu is paused and OnActivate resumes it; a level being played
    // opens its menu instead.
    if (menuLevelRunning)
        currentLevel->Pause();
    else
        currentLevel->OpenGameMenu();
}

void MyGameApp::OnActivate()
{
    GameAppBase::OnActivate();
    // A playing level stays in its menu until the player closes it.
    if (currentLevel && menuLevelRunning)
        currentLevel->Resume();
}

void MyGameApp::Quit()
{
    // Before the screens exist there is no trailer to show and no menu to leave, so the close
    // takes effect directly.
    if (!IsMainMenuLoaded() || !screensCreated) {
        QuitWithCode(0);
        return;
    }
    if (productSettings.showDemoTrailerOnExit) {
        Widget* trailer = comicsScreen ? static_cast<Widget*>(comicsScreen) : static_cast<Widget*>(videoPlayerScreen);
        // A trailer that is already on screen means a second close request, which ends the game
        // without waiting for it.
        if (trailer && trailer->GetParent()) {
            QuitWithCode(0);
            return;
        }
        // The level is left and the screen emptied before the trailer starts. This path returns
        // without asking for the quit itself.
        LeaveRunningLevel();
        widgetManager->RemoveAllChildren(false, true);
        if (comicsScreen)
            comicsScreen->PlayBeforeQuit();
        else if (videoPlayerScreen)
            videoPlayerScreen->BuildTimeline(TrailerScene);
        else
            QuitWithCode(0);
        return;
    }
    QuitWithCode(0);
}

void MyGameApp::Uninitialize()
{
    try {
        // The loader must have stopped before anything is taken down, since it writes the resource
        // handles and uses the manager.
        JoinLoader();
        LeaveRunningLevel();
        // The closed level goes now, while the screens and devices it reaches still exist.
        if (widgetManager)
            widgetManager->FlushDeferredDeletes();
        if (messageBox) {
            // Taken out of its parent first, so the parent is not left with a pointer to a deleted
            // box.
            if (messageBox->GetParent())
                messageBox->GetParent()->RemoveChild(messageBox);
            delete messageBox;
            messageBox = nullptr;
        }
        CloseStatsSession();
        // Saved after the level has been left, so whatever leaving it changes in the profile is
        // included.
        SavePlayerProfiles();
        // The screens leave the widget manager undeleted, because DeleteScreens deletes them next.
        if (widgetManager)
            widgetManager->RemoveAllChildren(false, false);
        DeleteScreens();
        // The manager goes with the shell: the catalogue must not keep its handles.
        ResetResourceCatalog();
        GameAppBase::Uninitialize();
        initialized = false;
        Instance = nullptr;
        if (!productSettings.shellCommandOnExit.IsEmpty())
            OpenWebAddress(productSettings.shellCommandOnExit, "shellCommandOnExit");
        if (productSettings.submitStats[1])
            WriteStatsReport();
    }
    ZV_CATCH_TRACE("MyGameApp::Uninitialize")
}

// Takes the pointer by reference, so the member itself becomes null and a second call does
// nothing. Deleting null is harmless, which covers screens that were never created.
template <class T>
static void DeleteAndClear(T*& pointer)
{
    delete pointer;
    pointer = nullptr;
}

void MyGameApp::DeleteScreens()
{
    DeleteAndClear(splashScreen);
    DeleteAndClear(loadingScreen);
    DeleteAndClear(mainMenuScreen);
    DeleteAndClear(globalMapScreen);
    DeleteAndClear(cheatKeys);
    DeleteAndClear(currentLevel);
    DeleteAndClear(progressCanvas);
    DeleteAndClear(videoPlayerScreen);
    DeleteAndClear(comicsScreen);
}
