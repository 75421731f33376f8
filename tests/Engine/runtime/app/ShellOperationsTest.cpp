// The shell's operations around the loop: mode switches, letterbox geometry, cursor position
// and visibility, screen capture, and the listener lists.

#include "ShellTestSupport.h"

#include "Engine/runtime/app/LogListener.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/Image.h"
#include "Platform/window/HeadlessWindow.h"
#include "Platform/window/WinUser.h"

#include <gtest/gtest.h>

namespace {

using shelltest::Events;
using shelltest::EventsStartingWith;
using shelltest::RecordingListener;
using shelltest::TestApp;
namespace headless = plat::headless;

class ShellOperationsTest : public shelltest::ShellTest {
protected:
    // A 1024 x 768 virtual screen in a 1280 x 800 window, viewport (106, 0, 1067, 800).
    void OpenLetterboxedWindow(TestApp& app)
    {
        app.virtualWidth = 1024;
        app.virtualHeight = 768;
        app.Initialize();
        app.CreateAppWindow();
        app.SetViewport(IntRect(106, 0, 1067, 800));
        headless::ResizeClient(app.GetWindowHandle(), 1280, 800);
        app.PumpMessages();
    }
};

// Checks, while the device sets its mode, that the shell says a mode change is under way.
class ModeCheckingGraphics : public shelltest::RecordingGraphics {
public:
    using RecordingGraphics::RecordingGraphics;
    void SetMode(int width, int height, bool& windowed) override
    {
        RecordingGraphics::SetMode(width, height, windowed);
        sawModeChanging = app->IsModeChanging();
        windowed = true;  // no full-screen mode fits
    }
    bool sawModeChanging = false;
};

TEST_F(ShellOperationsTest, SetWindowedLetsTheDeviceDecideAndResizesTheWidgetRoot)
{
    TestApp app;
    app.virtualWidth = 1024;
    app.virtualHeight = 768;
    app.Initialize();
    ModeCheckingGraphics* device = new ModeCheckingGraphics(&app);
    delete app.GetGraphics();
    app.SetGraphicsForTest(device);

    app.SetWindowed(false);
    EXPECT_TRUE(device->sawModeChanging);
    EXPECT_FALSE(app.IsModeChanging());
    EXPECT_TRUE(app.IsWindowed()) << "the device changed the flag through its reference";
    EXPECT_FLOAT_EQ(app.GetWidgetManager()->rect.width, 1024.0f);
    EXPECT_FLOAT_EQ(app.GetWidgetManager()->rect.height, 768.0f);
}

TEST_F(ShellOperationsTest, LetterboxBordersAreInVirtualPixels)
{
    TestApp app;
    OpenLetterboxedWindow(app);
    IntRect left, right, top, bottom;
    app.GetLetterbox(left, right, top, bottom);
    // 106 and 107 window pixels at 1024 / 1067 virtual pixels each.
    EXPECT_EQ((std::vector<int>{left.x, left.y, left.width, left.height}), (std::vector<int>{0, 0, 102, 768}));
    EXPECT_EQ((std::vector<int>{right.x, right.y, right.width, right.height}), (std::vector<int>{1126, 0, 103, 768}));
    EXPECT_EQ((std::vector<int>{top.x, top.y, top.width, top.height}), (std::vector<int>{0, 0, 1024, 0}));
    EXPECT_EQ((std::vector<int>{bottom.x, bottom.y, bottom.width, bottom.height}), (std::vector<int>{0, 768, 1024, 0}));
}

TEST_F(ShellOperationsTest, NoViewportYetKeepsTheScale)
{
    TestApp app;
    app.Initialize();
    app.CreateAppWindow();
    app.UpdateClientRect();
    EXPECT_FLOAT_EQ(app.GetScale().x, 1.0f);
    EXPECT_FLOAT_EQ(app.GetScale().y, 1.0f);
}

TEST_F(ShellOperationsTest, CursorPositionIsInVirtualPixelsAndClampsOnRequest)
{
    TestApp app;
    OpenLetterboxedWindow(app);
    struct Case {
        int clientX, clientY;
        int x, y;           // unclamped
        int clampedX, clampedY;
    } cases[] = {
        {106, 0, 0, 0, 0, 0},
        {1, 0, -101, 0, 0, 0},
        {1279, 799, 1126, 767, 1023, 767},
        {640, 400, 512, 384, 512, 384},
    };
    for (const Case& c : cases) {
        headless::MoveMouse(app.GetWindowHandle(), c.clientX, c.clientY);
        const IntPoint free = app.GetCursorPosition(false);
        const IntPoint clamped = app.GetCursorPosition(true);
        EXPECT_EQ(free, IntPoint(c.x, c.y)) << c.clientX << ", " << c.clientY;
        EXPECT_EQ(clamped, IntPoint(c.clampedX, c.clampedY)) << c.clientX << ", " << c.clientY;
    }
}

TEST_F(ShellOperationsTest, ShowCursorCallsThePlatformOncePerChange)
{
    TestApp app;
    const int start = headless::DescribeCursor().displayCount;
    GameAppBase::ShowCursor(true);
    EXPECT_EQ(headless::DescribeCursor().displayCount, start) << "already visible";
    GameAppBase::ShowCursor(false);
    GameAppBase::ShowCursor(false);
    EXPECT_EQ(headless::DescribeCursor().displayCount, start - 1);
    EXPECT_FALSE(app.IsCursorVisible());
    GameAppBase::ShowCursor(true);
    EXPECT_EQ(headless::DescribeCursor().displayCount, start);
}

class CursorImageTest : public ShellOperationsTest {
protected:
    CursorImageTest()
    {
        Image image;
        image.width = 16;
        image.height = 8;
        image.pixelFormat = PixelFormatA8R8G8B8;
        image.pixels.SetCount(16 * 8 * 4);
        bitmap = std::make_unique<Bitmap>(image, false);
    }
    static int Count() { return headless::DescribeCursor().displayCount; }

    std::unique_ptr<Bitmap> bitmap;
};

TEST_F(CursorImageTest, ImageHidesTheSystemCursorAndTakesItsSourceRectangle)
{
    TestApp app;
    const int shown = Count();
    GameAppBase::SetCursorImage(bitmap.get(), Rect(0, 0, 0, 5), Vector2(3, 4));
    EXPECT_EQ(Count(), shown - 1);
    EXPECT_EQ(app.GetCursorImage(), bitmap.get());
    EXPECT_EQ(app.GetCursorSourceRect().width, 16.0f) << "a width of 0 means the whole image";
    EXPECT_EQ(app.GetCursorSourceRect().height, 8.0f);
    EXPECT_EQ(app.GetCursorHotSpot(), Vector2(3, 4));

    GameAppBase::SetCursorImage(bitmap.get(), Rect(1, 2, 3, 4), Vector2(0, 0));
    EXPECT_EQ(Count(), shown - 1) << "the same image again: no platform call";
    EXPECT_EQ(app.GetCursorSourceRect().x, 1.0f);
    EXPECT_EQ(app.GetCursorSourceRect().height, 4.0f);

    GameAppBase::SetCursorImage(nullptr, Rect(9, 9, 9, 9), Vector2(9, 9));
    EXPECT_EQ(Count(), shown);
    EXPECT_EQ(app.GetCursorSourceRect().x, 1.0f) << "no image changes neither rectangle nor hot spot";
    EXPECT_EQ(app.GetCursorHotSpot(), Vector2(0, 0));
}

TEST_F(CursorImageTest, HidingWithAnImageMakesNoCallAndClearingItKeepsTheCursorHidden)
{
    TestApp app;
    const int shown = Count();
    GameAppBase::SetCursorImage(bitmap.get(), Rect(), Vector2());
    headless::ClearCalls();
    GameAppBase::ShowCursor(false);
    EXPECT_TRUE(headless::Calls().empty());
    GameAppBase::SetCursorImage(nullptr, Rect(), Vector2());
    EXPECT_EQ(Count(), shown - 1) << "still hidden";
    GameAppBase::ShowCursor(true);
    EXPECT_EQ(Count(), shown);
}

TEST_F(CursorImageTest, AnImageSetWhileHiddenStaysHiddenWhenShown)
{
    TestApp app;
    const int shown = Count();
    GameAppBase::ShowCursor(false);
    GameAppBase::SetCursorImage(bitmap.get(), Rect(), Vector2());
    EXPECT_EQ(Count(), shown - 1);
    GameAppBase::ShowCursor(true);
    EXPECT_EQ(Count(), shown - 1) << "the widget manager draws the image; the system cursor stays hidden";
    GameAppBase::SetCursorImage(nullptr, Rect(), Vector2());
    EXPECT_EQ(Count(), shown);
}

TEST_F(ShellOperationsTest, SetWindowsCursorSetsTheShapeOnlyWhenItChanges)
{
    TestApp app;
    HCURSOR cursor = shelltest::LoadTestCursor(Root());
    ASSERT_NE(cursor, nullptr);
    headless::ClearCalls();
    app.SetWindowsCursor(cursor);
    app.SetWindowsCursor(cursor);
    EXPECT_EQ(headless::DescribeCursor().shape, cursor);
    app.SetWindowsCursor(nullptr);
    EXPECT_EQ(headless::DescribeCursor().shape, LoadCursorW(nullptr, IDC_ARROW)) << "null is the arrow";
    int setCursorCalls = 0;
    for (const std::string& call : headless::Calls())
        setCursorCalls += call.rfind("SetCursor(", 0) == 0 ? 1 : 0;
    EXPECT_EQ(setCursorCalls, 2);
}

TEST_F(ShellOperationsTest, CaptureScreenDrawsThenReadsTheBackBuffer)
{
    TestApp app;
    app.Initialize();
    Events().clear();
    Image image;
    app.CaptureScreen(IntRect(0, 0, 800, 600), IntPoint(200, 150), image);
    EXPECT_EQ(Events(), (std::vector<std::string>{"graphics BeginFrame", "graphics EndFrame",
                                                  "graphics ReadBackBuffer 0 0 800 600 -> 200 150"}));
}

// Notes whether the shell says it is drawing while a frame is under way.
class DrawingProbeGraphics : public shelltest::RecordingGraphics {
public:
    using RecordingGraphics::RecordingGraphics;
    void EndFrame() override { drawingSeen = app->IsDrawing(); }
    bool drawingSeen = false;
};

TEST_F(ShellOperationsTest, DrawingFlagIsSetOnlyWhileAFrameIsDrawn)
{
    TestApp app;
    app.Initialize();
    DrawingProbeGraphics* device = new DrawingProbeGraphics(&app);
    delete app.GetGraphics();
    app.SetGraphicsForTest(device);
    app.Draw();
    EXPECT_TRUE(device->drawingSeen);
    EXPECT_FALSE(app.IsDrawing());
}

// Removes another listener when it is called.
class RemovingListener : public InputListener {
public:
    RemovingListener(GameAppBase& owner, InputListener* victim) : app(owner), other(victim) {}
    void OnKeyDown(int) override { app.RemoveInputListener(other); }
    GameAppBase& app;
    InputListener* other;
};

TEST_F(ShellOperationsTest, InputListenersAreCalledInOrderAndNotAfterLeaving)
{
    TestApp app;
    RecordingListener first;
    RecordingListener last;
    RemovingListener remover(app, &last);
    app.AddInputListener(&first);
    app.AddInputListener(&remover);
    app.AddInputListener(&last);
    app.DispatchMouseDown(1, 2, 3);
    EXPECT_EQ(EventsStartingWith("input"), (std::vector<std::string>{"input down 1 2 3", "input down 1 2 3"}));
    Events().clear();
    app.DispatchKeyDown(13);
    EXPECT_EQ(EventsStartingWith("input"), std::vector<std::string>{"input keydown 13"}) << "the removed one is skipped";
    app.RemoveInputListener(&first);
    app.RemoveInputListener(&remover);
}

class KeepingLogListener : public LogListener {
public:
    explicit KeepingLogListener(const char* tag) : name(tag) {}
    void Write(const String& text) override { shelltest::Events().push_back(name + ": " + text.CStr()); }
    std::string name;
};

TEST_F(ShellOperationsTest, LogTextGoesToEveryListenerInOrder)
{
    TestApp app;
    KeepingLogListener a("a");
    KeepingLogListener b("b");
    app.AddLogListener(&a);
    app.AddLogListener(&b);
    app.WriteLog(String("line\n"));
    app.RemoveLogListener(&a);
    app.WriteLog(String("again\n"));
    app.RemoveLogListener(&b);
    EXPECT_EQ(Events(), (std::vector<std::string>{"a: line\n", "b: line\n", "b: again\n"}));
}

TEST_F(ShellOperationsTest, WidgetManagerIsTheFirstInputListener)
{
    TestApp app;
    RecordingListener later;
    app.AddInputListener(&later);
    app.DispatchMouseMove(5, 6);
    app.Update(0.0f);
    EXPECT_EQ(app.GetWidgetManager()->GetMousePosition(), IntPoint(5, 6));
    EXPECT_EQ(Events(), std::vector<std::string>{"input move 5 6"});
    app.RemoveInputListener(&later);
}

} // namespace
