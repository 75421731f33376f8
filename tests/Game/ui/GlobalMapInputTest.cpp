// The global map's input and scrolling: the arrow keys that exclude each other, edge scrolling,
// the drag with its inertia and its limits, Escape refused during the level start, the scroll
// range and speed, and the scroll arrows that pop up while the map moves.

#include "tests/Game/ui/GlobalMapTestSupport.h"

#include "Game/ui/globalmap/GlobalMapHudPanel.h"
#include "Platform/window/HeadlessWindow.h"
#include "Platform/window/VirtualKeys.h"
#include "Platform/window/WindowConfig.h"
#include "Platform/window/WinUser.h"
#include "tests/Engine/runtime/graphics/RendererFixtures.h"

#include <cmath>

namespace {

class GlobalMapInputTest : public maptest::GlobalMapTest {
protected:
    // The map asks the system where the cursor is: a headless window of the test's own answers.
    GlobalMapInputTest()
    {
        plat::UseHeadlessWindowBackend();
        window = rendertest::CreateTestWindow(1024, 768);
        app.AttachWindow(window);
    }
    ~GlobalMapInputTest() override
    {
        app.AttachWindow(nullptr);
        if (window)
            DestroyWindow(window);
        plat::UseSdlWindowBackend();
    }
    void KeyDown(int key) { Root().OnKeyDown(key); }
    void KeyUp(int key) { Root().OnKeyUp(key); }
    // The system's cursor and the widgets' mouse at the point.
    void Pointer(int x, int y)
    {
        plat::headless::MoveMouse(window, x, y);
        MoveMouse(x, y);
    }

    HWND window = nullptr;
};

TEST_F(GlobalMapInputTest, AnArrowKeyHeldKeepsTheOtherOneFromCountingUntilItIsReleased)
{
    Player(1);
    GlobalMapScreen& m = ShowIdleMap();
    const struct {
        int first, second;
        bool left, right;
    } cases[] = {{VK_LEFT, VK_RIGHT, true, false}, {VK_RIGHT, VK_LEFT, false, true}};
    for (const auto& c : cases) {
        KeyDown(c.first);
        KeyDown(c.second);
        EXPECT_EQ(m.leftKeyHeld, c.left);
        EXPECT_EQ(m.rightKeyHeld, c.right);
        KeyDown(c.first);  // arriving again through the listeners changes nothing
        EXPECT_EQ(m.leftKeyHeld, c.left);
        KeyUp(c.first);
        KeyUp(c.second);
        EXPECT_FALSE(m.leftKeyHeld || m.rightKeyHeld);
    }
}

TEST_F(GlobalMapInputTest, KeysScrollWithinTheMapAtNoMoreThanSixHundredPixelsASecond)
{
    Player(1);
    GlobalMapScreen& m = ShowIdleMap();
    // The pointer rests mid-screen, away from the edges.
    Pointer(512, 300);
    // At 20 frames a second the friction per frame lets the speed reach its cap.
    float fastest = 0;
    KeyDown(VK_RIGHT);
    for (int i = 0; i < 100; ++i) {
        Frame(0.05f);
        fastest = std::max(fastest, std::fabs(m.scrollVelocity));
        EXPECT_GE(m.scrollX, 0);
        EXPECT_LE(m.scrollX, m.GetScrollLimit());
    }
    EXPECT_EQ(m.scrollX, m.GetScrollLimit()) << "held to the right end";
    EXPECT_TRUE(m.rightArrowShown || m.scrollVelocity <= 0);
    KeyUp(VK_RIGHT);
    KeyDown(VK_LEFT);
    EXPECT_FALSE(m.edgeScrollLeft);
    for (int i = 0; i < 20; ++i) {
        Frame(0.05f);
        fastest = std::max(fastest, std::fabs(m.scrollVelocity));
    }
    EXPECT_TRUE(m.leftArrowShown);
    EXPECT_GT(m.leftArrowPhase, 1) << "it popped up";
    KeyUp(VK_LEFT);
    Run(3);
    EXPECT_FALSE(m.leftArrowShown);
    EXPECT_EQ(m.leftArrowPhase, 0.2f);
    // Capped at 600 and then slowed by the frame's friction.
    EXPECT_LE(fastest, 600);
    EXPECT_GE(fastest, 570);
}

TEST_F(GlobalMapInputTest, ThePointerAtAnEdgeScrollsButNotOverThePanelsBottomRows)
{
    Player(1);
    const struct {
        int x, y;
        float direction;
    } cases[] = {{1010, 300, 1}, {20, 300, -1}, {1010, 700, 0}, {20, 60, 0}, {512, 300, 0}};
    for (const auto& c : cases) {
        GlobalMapScreen& m = ShowIdleMap();
        m.scrollX = 300;
        m.scrollVelocity = 0;
        Pointer(c.x, c.y);
        Run(0.3f);
        const float moved = m.scrollX - 300;
        if (c.direction == 0) {
            EXPECT_EQ(moved, 0) << c.x << ", " << c.y;
        } else {
            EXPECT_GT(moved * c.direction, 20) << c.x << ", " << c.y;
            EXPECT_TRUE(c.direction > 0 ? m.edgeScrollRight : m.edgeScrollLeft);
        }
        HideGlobalMap();
    }
}

TEST_F(GlobalMapInputTest, ADragScrollsWithInertiaNeverStartsLowAndEndsOffScreen)
{
    Player(1);
    GlobalMapScreen& m = ShowIdleMap();
    m.scrollX = 400;
    Pointer(600, 300);
    Press(600, 300);
    EXPECT_TRUE(m.dragging);
    EXPECT_EQ(app.cursorKind, 2);
    for (int x = 590; x >= 500; x -= 10) {
        MoveMouse(x, 300);
        Frame(0.01f);
    }
    // A throw of the hand no faster than the keys scroll.
    MoveMouse(100, 300);
    Frame(0.01f);
    EXPECT_EQ(m.scrollVelocity, 600 - 600 / 20.0f);
    EXPECT_GT(m.scrollX, 400) << "the map follows the hand";
    Release(500, 300);
    EXPECT_FALSE(m.dragging);
    const float released = m.scrollX;
    Run(0.2f);
    EXPECT_GT(m.scrollX, released) << "and glides on";
    Run(3);
    EXPECT_NEAR(m.scrollVelocity, 0, 1);
    // Not over the bottom hundred pixels.
    Press(600, 700);
    EXPECT_FALSE(m.dragging);
    Release(600, 700);
    // Leaving the screen on the right ends a drag.
    Press(600, 300);
    ASSERT_TRUE(m.dragging);
    MoveMouse(1030, 300);
    Frame(0.01f);
    EXPECT_FALSE(m.dragging);
    EXPECT_EQ(app.cursorKind, 1);
}

TEST_F(GlobalMapInputTest, EscapeDuringTheLevelStartDoesNothing)
{
    Player(1);
    GlobalMapScreen& m = ShowIdleMap();
    app.inGameLoaded = false;
    m.hudPanel->OnClick(GlobalMapHudPanel::PlayButtonId);
    ASSERT_TRUE(m.hudPanel->transitionRunning);
    Key(VK_ESCAPE);
    EXPECT_EQ(m.state, 0);
    KeyDown(VK_LEFT);
    EXPECT_FALSE(m.leftKeyHeld) << "nor do the arrow keys";
    Frame(0.01f);
}

} // namespace
