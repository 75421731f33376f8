// The application's life cycle: construction from the product settings, start-up with the
// loading thread, the per-frame steps, drawing with the side fillers, the close request and the
// shutdown.

#include "Game/app/MyGameApp.h"

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/FormatString.h"
#include "Engine/foundation/LocalizedText.h"
#include "Engine/foundation/Log.h"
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
#include "Game/app/DataPaths.h"
#include "Game/app/Formatting.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/SideBorderPainter.h"
#include "Game/app/UiTextTable.h"
#include "Platform/system/WinTimer.h"

MyGameApp* MyGameApp::Instance = nullptr;

namespace {

constexpr int kVirtualWidth = 1024;
constexpr int kVirtualHeight = 768;
constexpr int kIconId = 101;

// The nearest integer, halves away from zero.
int Nearest(float x)
{
    return static_cast<int>(Round(x));
}

} // namespace

MyGameApp::MyGameApp()
    : sideBorderPainters(32), profiles(32)
{
    ReadVersionSettings();
    if (windowTitle.IsEmpty())
        windowTitle = FormatWString(u"%hs [ %hs %hs ]", productName.CStr(), __DATE__, __TIME__);
    virtualWidth = kVirtualWidth;
    virtualHeight = kVirtualHeight;
    windowed = false;
    iconId = kIconId;
}

MyGameApp::~MyGameApp() = default;

void MyGameApp::ReadVersionSettings()
{
    ShellProductSettings shell;
    shell.productName = productName;
    shell.language = language;
    ::ReadVersionSettings("Data/Version.xml", productSettings, shell);
    productName = shell.productName;
    windowTitle = shell.windowTitle;
    language = shell.language;
    writeLogToGameFolder = shell.writeLogToGameFolder;
    if (widgetManager)
        widgetManager->SetTouchMode(shell.touchScreenDevice);
}

void MyGameApp::Initialize()
{
    try {
        GameAppBase::Initialize();
        Instance = this;
        startTime = timeGetTime();
        resourceManager->SetBasePath("Data/");
        SetCursor(1);
        LevelsDescription::Load(GetLevelListPath(arguments));
        LevelsDescription::SetDefaultName();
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

void MyGameApp::StartResourceLoading()
{
    SetLoadingThrottle(true);
    SetThreadPriorityLevel(1);
    if (productSettings.loadOnMainThread)
        LoadResources();
    else
        loaderStarted = StartLoaderThread();
}

void MyGameApp::LoadResources()
{
    resourceManager->ResetCreatedCount();
    LocalizedText::Load("Data/Local/Text.csv", language);
    UiTextTable::Load();
    const String balancePath = GetBalancePath(arguments);
    Balance::Load(balancePath);
    DrawLoadingPanel();
    LoadMainMenuResources();
    if (!productSettings.memoryEfficientLoading) {
        LoadGlobalMapResources();
        LoadInGameResources();
    }
    Log("%u all resources loaded.\n", static_cast<unsigned>(resourceManager->GetCreatedCount()));
    loadingDone.store(true, std::memory_order_release);
}

void MyGameApp::Update(float dt)
{
    try {
        GameAppBase::Update(dt);
        if (IsLoadingDone() && !loadingDoneHandled) {
            loadingDoneHandled = true;
            SetThreadPriorityLevel(0);
            SetLoadingThrottle(false);
        }
        if (IsMainMenuLoaded() && !screensCreated) {
            screensCreated = true;
            WriteStatsSession();
            CreateScreens();
        }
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

void MyGameApp::CreateScreens()
{
    LoadNumberFormatTexts();
}

void MyGameApp::Draw()
{
    if (!graphics || IsMinimized() || IsModeChanging())
        return;
    try {
        drawing = true;
        graphics->BeginFrame();
        if (pendingLevelStart)
            DrawLevelLoadingProgress();
        else if (widgetManager)
            widgetManager->DrawAll();
        DrawDebugOverlay();
        if (viewport.x > 0 || viewport.y > 0) {
            const int left = Nearest(scale.x * static_cast<float>(viewport.x));
            const int right = Nearest(scale.x * static_cast<float>(clientRect.width)) - left - virtualWidth;
            const int top = Nearest(scale.y * static_cast<float>(viewport.y));
            const int bottom = Nearest(scale.y * static_cast<float>(clientRect.height)) - top - virtualHeight;
            Canvas canvas(this);
            DrawLetterbox(canvas, IntRect(0, 0, left, virtualHeight), IntRect(virtualWidth + left, 0, right, virtualHeight),
                          IntRect(0, 0, virtualWidth, top), IntRect(0, virtualHeight + top, virtualWidth, bottom));
            canvas.Finish();
        }
        graphics->EndFrame();
        drawing = false;
    }
    ZV_CATCH_TRACE("MyGameApp::Draw")
}

void MyGameApp::DrawLetterbox(Canvas& canvas, const IntRect& left, const IntRect& right, const IntRect& top,
                              const IntRect& bottom)
{
    const auto fill = [&canvas](const IntRect& r) {
        canvas.DrawImageRectColored(nullptr, Rect(), Rect(r), Color32::Black(255));
    };
    if (left.width > 0)
        fill(left);
    if (right.width > 0)
        fill(right);
    if (top.height > 0)
        fill(top);
    if (bottom.height > 0)
        fill(bottom);
}

void MyGameApp::DrawLoadingPanel() {}

void MyGameApp::DrawLevelLoadingProgress() {}

void MyGameApp::DrawDebugOverlay() {}

void MyGameApp::Quit()
{
    QuitWithCode(0);
}

void MyGameApp::Uninitialize()
{
    try {
        JoinLoader();
        SavePlayerProfiles();
        if (widgetManager)
            widgetManager->RemoveAllChildren(false, false);
        delete progressCanvas;
        progressCanvas = nullptr;
        GameAppBase::Uninitialize();
        initialized = false;
        Instance = nullptr;
    }
    ZV_CATCH_TRACE("MyGameApp::Uninitialize")
}

void MyGameApp::OnDeactivate() {}

void MyGameApp::OnActivate() {}

void MyGameApp::OnClick(int /*id*/) {}

namespace {

void RunLoader(void* app)
{
    static_cast<MyGameApp*>(app)->LoadResources();
}

} // namespace

bool MyGameApp::StartLoaderThread()
{
    return StartThread(&RunLoader, this) != nullptr;
}

void MyGameApp::JoinLoader()
{
    while (loaderStarted && !IsLoadingDone())
        Sleep(100);
}
