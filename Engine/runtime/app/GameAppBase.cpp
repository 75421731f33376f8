/*
 * Carries a run from construction to its exit code and paces the frames. Run wraps Initialize,
 * MainLoop and Uninitialize; Tick measures a frame, may sleep, and leaves the length in FrameTime,
 * which the next Tick passes to Update. Update pumps the window messages first, and these come
 * back through the Dispatch methods to the input listeners, so input is handled before the widgets
 * update. The same messages set the minimized and inactive flags that Draw and the audio code
 * test. Log text arrives through a sink that the constructor installs and goes on to the log
 * listeners.
 */
#include "Engine/runtime/app/GameAppBase.h"

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/FormatString.h"
#include "Engine/foundation/LocalizedText.h"
#include "Engine/foundation/Log.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/foundation/MessageBoxes.h"
#include "Engine/foundation/OsServices.h"
#include "Engine/foundation/StringUtils.h"
#include "Engine/runtime/app/InputListener.h"
#include "Engine/runtime/audio/AudioInterface.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/graphics/GraphicsInterface.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Platform/system/WinProcess.h"
#include "Platform/system/WinTimer.h"
#include "Platform/window/WinUser.h"

GameAppBase* GameAppBase::Instance = nullptr;
float GameAppBase::FrameTime = 0.0f;
bool GameAppBase::FatalErrorShown = false;

namespace {

void WriteToApplicationLog(const String& text)
{
    // Text logged while no application exists is dropped.
    if (GameAppBase* app = GameAppBase::Instance)
        app->WriteLog(text);
}

// Calls one operation on every listener in list order. A listener that leaves the list during
// the walk (a screen closing on a key) is not called afterwards.
template <class Call>
void ForEachListener(const Array<InputListener*>& listeners, Call call)
{
    // The copy keeps the indices steady while callbacks add or remove listeners. One added during
    // the walk gets its first call with the next event.
    const Array<InputListener*> snapshot = listeners;
    for (int i = 0; i < snapshot.GetCount(); ++i) {
        // The live list is asked before the pointer is used, since a listener that has left may
        // already be deleted.
        if (listeners.Contains(snapshot[i]))
            call(snapshot[i]);
    }
}

} // namespace

GameAppBase::GameAppBase()
    : companyName("ZorvatGames"), productName("Product"), language("english"), arguments(32),
      inputListeners(32), logListeners(32)
{
    // Instance is set before the sink, which finds the application through it, and before the
    // managers are made, so both work during the rest of the construction.
    Instance = this;
    SetLogSink(&WriteToApplicationLog);

    String drive, directory, extension;
    SplitPath(GetExePath(), drive, directory, exeName, extension);
    // The folder must end in a separator, because SystemInitialize appends the log's file name to
    // it directly.
    exeFolder = drive + directory;
    _chdir(exeFolder.CStr());

    widgetManager = new WidgetManager(this);
    resourceManager = new ResourceManager(this);
    InitPlatformState();
}

GameAppBase::~GameAppBase()
{
    // Only the object that is still the current instance takes down the sink and the pointer.
    if (Instance == this) {
        SetLogSink(nullptr);
        Instance = nullptr;
    }
}

void GameAppBase::Quit()
{
    QuitWithCode(0);
}

// The code is stored before the flag. The release store pairs with the acquire load in
// IsQuitRequested, so a thread that sees the flag also sees the code. The loop ends after the
// current Tick, not at once, and a later call replaces the code.
void GameAppBase::QuitWithCode(int code)
{
    exitCode = code;
    quitRequested.store(true, std::memory_order_release);
}

// An exception caught here skips the steps after the one that threw, and the result then comes
// from FailedExitCode instead of the plain exit code.
int GameAppBase::Run()
{
    startTime = timeGetTime();
    try {
        const DWORD initStart = timeGetTime();
        Initialize();
        Log("Initialized in %i ms.\n\n", static_cast<int>(timeGetTime() - initStart));
        MainLoop();
        AfterRunLoop();
        Uninitialize();
    } catch (AssertionFailedException& e) {
        e.Log();
        String text = FormatString("Expression:  %s\nFile: %s\nLine: %i\n\nOccured:\n%s", e.GetMessage().CStr(),
                                   e.GetFile() ? e.GetFile() : "", e.GetLine(), e.GetTrace().CStr());
        ShowErrorBox(text.CStr(), "Assertion failed");
        return FailedExitCode();
    } catch (Exception& e) {
        // The box runs its own message loop, so paint messages still reach the window while it is
        // open; this flag must be set first.
        FatalErrorShown = true;
        e.Log();
        String text = String("Message:\n  ") + e.GetMessage() + "\n\nOccured:\n" + e.GetTrace();
        ShowErrorBox(text.CStr(), "Unhandled exception");
        return FailedExitCode();
    }
    return exitCode;
}

int GameAppBase::FailedExitCode()
{
    // A run that ended in a top-level handler never reports success.
    if (exitCode == 0)
        exitCode = 1;
    // A code already set is kept: 3 stays 3, and only 0 turns into 1.
    return exitCode;
}

void GameAppBase::Initialize()
{
    try {
        crt::srand(timeGetTime() & 0xFFFF);
        SystemInitialize();
        ResetFps();
    }
    ZV_CATCH_TRACE("GameAppBase::Initialize")
}

void GameAppBase::Uninitialize()
{
    try {
        // The widgets go first, while the resources and the graphics device still exist. Each
        // pointer is nulled because SystemUninitialize still destroys the window, and its messages
        // can reach methods that test for null.
        delete widgetManager;
        widgetManager = nullptr;
        delete resourceManager;
        resourceManager = nullptr;
        LocalizedText::Clear();
        SystemUninitialize();
        // The file listener leaves last, so messages logged during the shutdown still reach the
        // log.
        RemoveLogListener(&logFileWriter);
    }
    ZV_CATCH_TRACE("GameAppBase::Uninitialize")
}

void GameAppBase::MainLoop()
{
    while (!IsQuitRequested())
        Tick();
}

void GameAppBase::Tick()
{
    const DWORD t0 = timeGetTime();
    // Unsigned subtraction stays right when the millisecond counter wraps past zero.
    msSinceStart = t0 - startTime;
    Update(FrameTime);
    Draw();
    Present();

    const DWORD ms = timeGetTime() - t0;
    // The frame times are floats; the sleep is worked out from the unrounded product, so a
    // 9 ms frame sleeps 0 ms and a 4 ms frame 5 ms, as the frame limiter always has.
    const double exact = ms * 0.001;
    const float measured = static_cast<float>(exact);
    // A long frame is reported as maxFrameTime and gets no sleep: with the default 0.1, a 250 ms
    // frame moves the next Update on by 0.1 s only.
    if (measured >= maxFrameTime) {
        FrameTime = maxFrameTime;
        return;
    }
    const float target = inactive ? inactiveFrameTime : activeFrameTime;
    // The sleep replaces the normal limiter and counts as frame time: a 40 ms frame sleeps 80 ms
    // and reports 0.12 s. With the default maxFrameTime the working time here is below 100 ms, so
    // the 250 ms cap matters only if that limit is raised.
    if (loadingThrottle) {
        // Give the loading thread twice this frame's working time.
        const DWORD sleep = ms * 2 > 250 ? 250 : ms * 2;
        if (sleep == 0) {
            FrameTime = measured;
        } else {
            // A frame of 0 ms takes the other branch and does not sleep.
            Sleep(sleep);
            FrameTime = static_cast<float>(measured + sleep * 0.001);
        }
        return;
    }
    if (target > measured) {
        Sleep(static_cast<DWORD>((target - exact) * 1000));
        FrameTime = target;
    } else {
        FrameTime = measured;
    }
}

void GameAppBase::Update(float dt)
{
    try {
        // Pumping comes first so that the activation and minimize flags tested below are current.
        PumpMessages();
        UpdateFps();
        if (widgetManager)
            widgetManager->Update(dt);
        if (audio) {
            const bool away = inactive || minimized;
            // audioPaused remembers the last request, so PauseAll and ResumeAll run once per
            // change and not on every frame.
            if (away && !audioPaused) {
                audio->PauseAll();
                audioPaused = true;
            } else if (!away && audioPaused) {
                audio->ResumeAll();
                audioPaused = false;
            }
            audio->Update(dt);
        }
    }
    ZV_CATCH_TRACE("GameAppBase::Update")
}

// Counts frames until more than 200 ms have passed, then turns them into a rate: 21 frames in 210
// ms give 100 frames per second. The average is taken over the totals since ResetFps, not over the
// single rates, so long intervals weigh more. Until the first interval is complete, the values of
// ResetFps stand.
void GameAppBase::UpdateFps()
{
    const uint32_t now = timeGetTime();
    ++fpsFrames;
    fpsMs += now - fpsLastTime;
    fpsLastTime = now;
    if (fpsMs <= 200)
        return;
    totalFrames += fpsFrames;
    totalMs += fpsMs;
    fps = static_cast<float>(fpsFrames) * 1000.0f / static_cast<float>(fpsMs);
    averageFps = static_cast<float>(totalFrames) * 1000.0f / static_cast<float>(totalMs);
    fpsFrames = 0;
    fpsMs = 0;
    if (fps < minFps)
        minFps = fps;
    if (fps > maxFps)
        maxFps = fps;
}

void GameAppBase::ResetFps()
{
    // Starts above real rates so that the first measured interval replaces it.
    minFps = 99999.0f;
    maxFps = 0;
    averageFps = 0;
    fps = 0;
    fpsFrames = 0;
    fpsMs = 0;
    totalFrames = 0;
    totalMs = 0;
    // Without this the first interval would include the time before the reset.
    fpsLastTime = timeGetTime();
}

void GameAppBase::Draw()
{
    // Window messages can call this in the middle of a mode change, when the device must not be
    // used for drawing.
    if (!graphics || minimized || modeChanging)
        return;
    try {
        drawing = true;
        graphics->BeginFrame();
        if (widgetManager)
            widgetManager->DrawAll();
        if (viewport.x > 0 || viewport.y > 0)
            DrawLetterboxBorders();
        graphics->EndFrame();
        drawing = false;
    }
    ZV_CATCH_TRACE("GameAppBase::Draw")
}

// Scales the client area's left-over pixels to virtual pixels. For a virtual screen of 800 x 600
// in a 1920 x 1080 client area with a 1440 x 1080 viewport at x 240, scale.x is 800 / 1440, so the
// left and right borders are 133 wide and the right one starts at 933. A side without a border
// gets width or height 0, which DrawLetterbox skips.
void GameAppBase::GetLetterbox(IntRect& left, IntRect& right, IntRect& top, IntRect& bottom) const
{
    const float sx = scale.x;
    const float sy = scale.y;
    const int l = static_cast<int>(Round(static_cast<float>(viewport.x) * sx));
    const int r = static_cast<int>(Round(static_cast<float>(clientRect.width - viewport.width - viewport.x) * sx));
    const int t = static_cast<int>(Round(static_cast<float>(viewport.y) * sy));
    const int b = static_cast<int>(Round(static_cast<float>(clientRect.height - viewport.height - viewport.y) * sy));
    left = IntRect(0, 0, l, virtualHeight);
    right = IntRect(virtualWidth + l, 0, r, virtualHeight);
    top = IntRect(0, 0, virtualWidth, t);
    bottom = IntRect(0, virtualHeight + t, virtualWidth, b);
}

void GameAppBase::DrawLetterboxBorders()
{
    IntRect left, right, top, bottom;
    GetLetterbox(left, right, top, bottom);
    Canvas canvas(this);
    DrawLetterbox(canvas, left, right, top, bottom);
    canvas.Finish();
}

void GameAppBase::DrawLetterbox(Canvas& canvas, const IntRect& left, const IntRect& right, const IntRect& top,
                                const IntRect& bottom)
{
    const auto fill = [&canvas](const IntRect& border) {
        canvas.DrawImageRectColored(nullptr, Rect(), Rect(border), Color32::Black(255));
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

void GameAppBase::Present()
{
    if (graphics)
        graphics->Present();
}

void GameAppBase::CaptureScreen(const IntRect& area, const IntPoint& size, Image& image)
{
    if (!graphics)
        return;
    // The frame is drawn anew and read before any Present, while the back buffer still holds it.
    Draw();
    graphics->ReadBackBuffer(image, area, size);
}

void GameAppBase::SetWindowed(bool newWindowed)
{
    windowed = newWindowed;
    // Raised around SetMode so that a paint message arriving meanwhile finds Draw switched off.
    modeChanging = true;
    if (graphics)
        graphics->SetMode(virtualWidth, virtualHeight, windowed);
    if (widgetManager) {
        // The root rectangle follows the virtual size, not the window's size in pixels.
        widgetManager->rect.width = static_cast<float>(virtualWidth);
        widgetManager->rect.height = static_cast<float>(virtualHeight);
    }
    modeChanging = false;
}

int GameAppBase::FindArgument(const char* text) const
{
    for (int i = 0; i < arguments.GetCount(); ++i) {
        if (arguments[i] == text)
            return i;
    }
    return -1;
}

int GameAppBase::FindArgumentString(const String& text) const
{
    return FindArgument(text.CStr());
}

void GameAppBase::WriteLog(const String& text)
{
    for (int i = 0; i < logListeners.GetCount(); ++i)
        logListeners[i]->Write(text);
}

void GameAppBase::AddLogListener(LogListener* listener)
{
    logListeners.Add(listener);
}

void GameAppBase::RemoveLogListener(LogListener* listener)
{
    logListeners.Remove(listener);
}

void GameAppBase::AddInputListener(InputListener* listener)
{
    inputListeners.Add(listener);
}

// May be called from inside a listener's callback, since the dispatch walks a copy.
void GameAppBase::RemoveInputListener(InputListener* listener)
{
    inputListeners.Remove(listener);
}

void GameAppBase::DispatchChar(int character)
{
    ForEachListener(inputListeners, [&](InputListener* l) { l->OnChar(character); });
}

void GameAppBase::DispatchKeyDown(int virtualKey)
{
    ForEachListener(inputListeners, [&](InputListener* l) { l->OnKeyDown(virtualKey); });
}

void GameAppBase::DispatchKeyUp(int virtualKey)
{
    ForEachListener(inputListeners, [&](InputListener* l) { l->OnKeyUp(virtualKey); });
}

void GameAppBase::DispatchMouseMove(int x, int y)
{
    ForEachListener(inputListeners, [&](InputListener* l) { l->OnMouseMove(x, y); });
}

void GameAppBase::DispatchMouseDown(int x, int y, int button)
{
    ForEachListener(inputListeners, [&](InputListener* l) { l->OnMouseDown(x, y, button); });
}

void GameAppBase::DispatchMouseUp(int x, int y, int button)
{
    ForEachListener(inputListeners, [&](InputListener* l) { l->OnMouseUp(x, y, button); });
}

void GameAppBase::DispatchMouseWheel(int notches)
{
    ForEachListener(inputListeners, [&](InputListener* l) { l->OnMouseWheel(notches); });
}

IntPoint GameAppBase::GetCursorPosition(bool clamp) const
{
    const IntPoint screen = GetCursorScreenPosition();
    // Subtracting the client origin turns screen pixels into client pixels, which the conversion
    // expects.
    IntPoint p = ClientToVirtual(screen.x - clientRect.x, screen.y - clientRect.y);
    if (clamp) {
        // The last valid pixel is one below the size: 0 to 799 for a width of 800.
        p.x = Clamp(p.x, 0, virtualWidth - 1);
        p.y = Clamp(p.y, 0, virtualHeight - 1);
    }
    return p;
}

void GameAppBase::ShowSystemCursor(bool show)
{
    // The Windows call moves a display counter up or down by one, so it must run only on a real
    // change; repeated hides would need as many shows.
    if (systemCursorShown == show)
        return;
    ::ShowCursor(show ? TRUE : FALSE);
    systemCursorShown = show;
}

void GameAppBase::SetCursorImage(Bitmap* image, const Rect& source, const Vector2& hotSpot)
{
    GameAppBase* app = Instance;
    if (!app)
        return;
    if (image) {
        app->cursorSourceRect = source.width == 0
            ? Rect(0, 0, static_cast<float>(image->GetWidth()), static_cast<float>(image->GetHeight()))
            : source;
        app->cursorHotSpot = hotSpot;
    }
    // The system cursor changes only when an image appears or goes away; swapping one image for
    // another leaves it hidden. While the cursor is switched off the image is just recorded, and
    // ShowCursor settles the rest later.
    if (app->cursorVisible && image != app->cursorImage) {
        if (!app->cursorImage)
            app->ShowSystemCursor(false);
        else if (!image)
            app->ShowSystemCursor(true);
    }
    app->cursorImage = image;
}

void GameAppBase::ShowCursor(bool visible)
{
    GameAppBase* app = Instance;
    if (!app || app->cursorVisible == visible)
        return;
    app->cursorVisible = visible;
    // While an image is set the system cursor stays hidden; the widget manager draws the image.
    if (!app->cursorImage)
        app->ShowSystemCursor(visible);
}

IntRect GetObscuredScreenRect()
{
    return IntRect(0, 0, 0, 0);
}
