// The global map's screen: its width and scroll range, centring on a level, its busy state,
// showing and hiding it with its pictures' group, its pins by the player's progress, the
// arrivals that start after a new level, a click on a pin through the panel's level start into
// the level, Escape, the way back from a level, and the level's fade that puts it up.

#include "tests/Game/ui/GlobalMapTestSupport.h"

#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/PlayerProfile.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/effects/HighlightRing.h"
#include "Game/effects/ScreenFade.h"
#include "Game/level/LevelScreen.h"
#include "Game/level/LevelTopLayer.h"
#include "Game/ui/frontend/MainMenuScreen.h"
#include "Game/ui/globalmap/GlobalMapHudPanel.h"
#include "Platform/window/VirtualKeys.h"

#include <algorithm>

namespace {

// Adds to the shared fixture a filter for the log lines that tell of the map's picture group being
// loaded or unloaded.
class GlobalMapScreenTest : public maptest::GlobalMapTest {
protected:
    // Searches the whole captured log, not just the part after the fixture's mark, and keeps the
    // lines in order, so comparing the result also checks that loading came before unloading and
    // that neither happened twice.
    std::vector<std::string> GroupSteps() const
    {
        std::vector<std::string> steps;
        for (const std::string& line : LogCapture::Taken()) {
            if (line.find("Global Map Screen resources") != std::string::npos)
                steps.push_back(line);
        }
        return steps;
    }
};

// The scroll wanted is the pin's x less half the screen, 512, held between 0 and the map's width
// less the screen's.
TEST_F(GlobalMapScreenTest, CentringOnALevelKeepsTheMapsEndsOnScreen)
{
    GlobalMapScreen& m = MakeMap();
    // A narrower third part makes the width 1024 + 1024 + 1000 = 3048, so the scroll ends at 3048
    // - 1024 = 2024.
    ResGlobalMapScreen.worldMap[2] = MakeImage("Images/Interface/GlobalMap/WorldMap3", 1000, 768);
    EXPECT_EQ(m.GetMapWidth(), 3048);
    EXPECT_EQ(m.GetWidth(), 1024);
    EXPECT_EQ(m.GetFade()->GetParent(), nullptr);
    // The pins stand in pairs about both limits: 512 gives 0 and 513 gives 1, while 2536 gives
    // exactly 2024 and 2537 would give 2025 but is held at 2024.
    struct Case {
        int pinX;
        float scroll;
    } cases[] = {{100, 0}, {512, 0}, {513, 1}, {2536, 2024}, {2537, 2024}, {3040, 2024}};
    for (const Case& c : cases) {
        m.pins.Clear();
        GlobalMapPin pin;
        pin.mapPos = IntPoint(c.pinX, 400);
        m.pins.Add(pin);
        // A value outside the range, so that a centring that wrote nothing would show up even
        // where 0 is expected.
        m.scrollX = -5;
        m.CenterOnLevel(0);
        EXPECT_EQ(m.scrollX, c.scroll) << "pin at " << c.pinX;
    }
    // The list holds one pin, so index 1 is past its end and the 2024 of the last case must stay.
    m.CenterOnLevel(1);
    EXPECT_EQ(m.scrollX, 2024) << "a level without a pin leaves the scroll alone";
}

TEST_F(GlobalMapScreenTest, AMapNarrowerThanTheScreenNeverScrolls)
{
    // Parts may be missing: the map is then narrower than the screen.
    GlobalMapScreen& m = MakeMap();
    ResGlobalMapScreen.worldMap[0] = MakeImage("Images/Interface/GlobalMap/WorldMap1", 700, 768);
    ResGlobalMapScreen.worldMap[1] = ResGlobalMapScreen.worldMap[2] = nullptr;
    // The width less the screen's would be 700 - 1024 = -324; the limit must stop at 0, or the
    // range would be upside down.
    EXPECT_EQ(m.GetScrollLimit(), 0);
    GlobalMapPin pin;
    pin.mapPos = IntPoint(600, 400);
    m.pins.Add(pin);
    m.CenterOnLevel(0);
    EXPECT_EQ(m.scrollX, 0) << "not 600 - 1024";
    Player(0);
    ShowIdleMap();
    // A scroll already in motion must not carry the map away either, so the velocity is set by
    // hand and half a second of frames is run.
    m.scrollVelocity = 600;
    Run(0.5f);
    EXPECT_EQ(m.scrollX, 0);
}

// The count of won levels starts at -1, which no real count equals, so the first showing can tell
// that it has nothing to compare with; ForgetProgress goes back to that value.
TEST_F(GlobalMapScreenTest, ANewMapRemembersNoProgressAndIsIdle)
{
    GlobalMapScreen& m = MakeMap();
    EXPECT_EQ(m.levelsCompleted, -1);
    EXPECT_EQ(m.chosenLevel, -1);
    EXPECT_FALSE(m.IsBusy());
    EXPECT_FALSE(m.pendingTrophyAward);
    EXPECT_EQ(m.walkerPos.x, 238);
    EXPECT_NE(m.hudPanel, nullptr);
    EXPECT_NE(m.dialogPanel, nullptr);
    EXPECT_NE(m.awardPopup, nullptr);
    ASSERT_NE(m.ring, nullptr);
    EXPECT_EQ(m.ring->radiusX, 30);
    EXPECT_EQ(m.ring->radiusY, 20);
    EXPECT_TRUE(m.ring->drawnByOwner);
    EXPECT_TRUE(m.ring->keepWhenFaded);
    EXPECT_EQ(m.hudPanel->shownScore, -1);
    m.levelsCompleted = 4;
    m.ForgetProgress();
    EXPECT_EQ(m.levelsCompleted, -1);
    // In these tests state 0 is the idle map, 1 its fade from black, 4 the zoom out of a level and
    // 5 the fade to the menu; anything but 0 must count as busy.
    m.state = 5;
    EXPECT_TRUE(m.IsBusy());
}

// The cases share one map and depend on their order, because the map compares the player's count
// with the one it remembers from the showing before. From -1 to 0 and from 0 to 2 the count rises;
// the second 2 raises nothing, 3 leaves no level to arrive at, and the last case does not report a
// new level.
TEST_F(GlobalMapScreenTest, ANewLevelStartsTheArrivalsOnlyWhenItRaisedTheCountAndLevelsRemain)
{
    struct Case {
        int completed;
        bool reached;
        bool reveals;
    } cases[] = {{0, true, true}, {2, true, true}, {2, true, false}, {3, true, false}, {1, false, false}};
    GlobalMapScreen& m = MakeMap();
    for (const Case& c : cases) {
        Player(c.completed);
        ShowGlobalMap(false, c.reached);
        EXPECT_EQ(m.GetParent(), &Root());
        EXPECT_EQ(m.regionRevealRunning, c.reveals) << c.completed << " completed";
        if (c.reveals) {
            EXPECT_FALSE(m.newLevelReached) << "taken by the arrivals";
        }
        // A showing without arrivals puts the ring on the current pin at once.
        const bool ringPlaced = m.ring->GetParent() == &m;
        // With three of three levels won there is no current pin, so the ring stays off the map
        // even though no arrivals run.
        EXPECT_EQ(ringPlaced, !c.reveals && c.completed < 3) << c.completed << " completed";
        if (ringPlaced) {
            EXPECT_EQ(m.ring->rect.x, CareerLevels[c.completed].mapPos.x);
        }
        // Taken down after each case, since the arrivals are decided when the map is attached and
        // a map still up would not be attached again.
        HideGlobalMap();
    }
    // The second call finds the map already up: it must not add it to the root twice, and the new
    // level it reports has to wait.
    ShowGlobalMap(false, false);
    ShowGlobalMap(false, true);
    EXPECT_EQ(std::count(Root().GetChildren().begin(), Root().GetChildren().end(), &m), 1);
    EXPECT_TRUE(m.newLevelReached) << "kept for an attach to come: the map was up already";
    HideGlobalMap();
    EXPECT_EQ(m.GetParent(), nullptr);
    EXPECT_EQ(m.hudPanel->GetParent(), nullptr);
    EXPECT_TRUE(GroupSteps().empty()) << "the loader keeps the map's pictures outside memory-efficient mode";
}

// In this mode a showing loads the picture group and a hiding unloads it, so the group starts out
// marked as not loaded.
TEST_F(GlobalMapScreenTest, InMemoryEfficientModeTheGroupAndThePanelComeAndGoWithTheMap)
{
    app.productSettings.memoryEfficientLoading = true;
    app.globalMapLoaded = false;
    GlobalMapScreen& m = MakeMap();
    Player(0);
    ShowGlobalMap(false, false);
    EXPECT_EQ(m.GetParent(), &Root());
    EXPECT_EQ(m.hudPanel->GetParent(), &Root());
    // Stands in for the picture of a zoom; hiding the map has to let go of it as well as of the
    // panel.
    m.snapshot = new Bitmap();
    HideGlobalMap();
    EXPECT_EQ(m.GetParent(), nullptr);
    EXPECT_EQ(m.hudPanel->GetParent(), nullptr);
    EXPECT_EQ(m.snapshot, nullptr);
    EXPECT_EQ(GroupSteps(), (std::vector<std::string>{"Loading Global Map Screen resources...\n",
                                                      "Unloading Global Map Screen resources...\n"}));
}

// One pin is made for each won level and one for the level reached, if there is one. The second
// level is won at expert pace by the fixture's player, which gives the middle pin its own kind.
TEST_F(GlobalMapScreenTest, ThePinsFollowThePlayersProgress)
{
    // The scroll follows the last pin, not the chosen level: with 2 won it is 900 - 512 = 388
    // although level 1 at 600 is chosen. With none won, 300 - 512 is negative and is held at 0. A
    // count of -2 must act like 0.
    struct Case {
        int completed;
        std::vector<int> kinds;
        float scroll;
    } cases[] = {
        {0, {PinCurrent}, 0},
        {2, {PinCompleted, PinExpert, PinCurrent}, 900 - 512},
        {3, {PinCompleted, PinExpert, PinCompleted}, 900 - 512},
        {-2, {PinCurrent}, 0},
    };
    GlobalMapScreen& m = MakeMap();
    for (const Case& c : cases) {
        PlayerProfile& player = Player(c.completed);
        player.currentCareerLevel = 1;
        // Cleared so that the showing has to pick the level itself rather than keep the choice of
        // the case before.
        m.chosenLevel = -1;
        ShowGlobalMap(false, false);
        EXPECT_EQ(PinKinds(), c.kinds) << c.completed << " completed";
        EXPECT_EQ(m.scrollX, c.scroll) << c.completed << " completed";
        EXPECT_EQ(m.pins[0].mapPos, IntPoint(300, 400));
        // The profile's current level is 1, but with no level won only level 0 is reached, so the
        // choice drops to 0; with 2 or 3 won it stays 1.
        EXPECT_EQ(m.chosenLevel, std::min(1, std::max(c.completed, 0))) << "the current level, up to the reached one";
        EXPECT_EQ(m.state, 1);
        HideGlobalMap();
    }
    // An empty career must give an empty pin list and no scroll, without reading a first pin that
    // is not there.
    CareerLevels.Clear();
    ShowGlobalMap(false, false);
    EXPECT_TRUE(m.pins.IsEmpty());
    EXPECT_EQ(m.scrollX, 0) << "no pin to centre on";
}

// Follows a click through hover, press, release and the panel's transition, which starts the level
// once the buttons are out, the scroll has settled and the in-game pictures are loaded.
TEST_F(GlobalMapScreenTest, APressedPinStartsItsLevelOnlyWhenReleasedOnItAndOnlyOnceThePanelIsReady)
{
    Player(1);
    GlobalMapScreen& m = ShowIdleMap();
    ASSERT_EQ(m.state, 0);
    // Drops what sounded during the showing, so the next look at the sounds finds the hover's
    // alone.
    TakeSounds();
    // The map is centred on pin 1: its foot (600, 400) stands mid-screen, its box around it.
    ASSERT_EQ(m.scrollX, 600 - 512);
    // Screen positions are map positions less the scroll of 88: level 0 at 300 stands at 212,
    // level 1 at 600 stands at 512.
    const int pin0 = 300 - 88, pin1 = 512;
    MoveMouse(pin1, 380);
    EXPECT_EQ(m.hoveredPin, 1);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"sound Sounds/MouseEnter"});
    EXPECT_EQ(app.cursorKind, 3);
    Press(pin1, 380);
    EXPECT_EQ(m.pressedPin, 1);
    // A press counts only if the release is on the same pin; 100 pixels aside it must clear both
    // the press and the hover.
    Release(pin1 + 100, 380);
    EXPECT_EQ(m.pressedPin, -1);
    EXPECT_EQ(m.hoveredPin, -1);
    EXPECT_FALSE(m.hudPanel->transitionRunning) << "released off the pin";
    EXPECT_EQ(app.cursorKind, 1);

    MoveMouse(pin0, 300);
    EXPECT_EQ(m.hoveredPin, -1) << "above the box";
    // Screen 812 is map 900, the place of level 2, which has no pin while one level is won.
    MoveMouse(pin1 + 300, 380);
    EXPECT_EQ(m.hoveredPin, -1) << "a level not reached has no pin";
    // Level 0's pin, while the in-game pictures are still loading.
    app.inGameLoaded = false;
    Press(pin0, 380);
    Release(pin0, 380);
    EXPECT_EQ(m.chosenLevel, 0);
    EXPECT_TRUE(m.hudPanel->transitionRunning);
    EXPECT_EQ(m.GetFade()->GetParent(), &Root()) << "the veil keeps the mouse away";
    // The veil is up but fully transparent: it blocks the mouse during the transition without
    // darkening the map.
    EXPECT_EQ(m.GetFade()->GetVeilColor().a, 0);
    // Long enough for the slide and the scroll to finish, so the missing pictures are the one
    // thing still holding the level back.
    Run(3);
    EXPECT_EQ(m.state, 0) << "waits for the pictures, the buttons out and the scroll centred";
    // Level 0's pin would want 300 - 512, so the scroll has moved from 88 to its lower limit.
    EXPECT_EQ(m.scrollX, 0);
    EXPECT_EQ(m.hudPanel->slide, 1);
    EXPECT_EQ(m.hudPanel->loadingAlpha, 1);
    app.inGameLoaded = true;
    Frame(0.01f);
    // The level's map is missing here: it does not start, and the map comes back.
    EXPECT_EQ(app.currentLevel, nullptr);
    EXPECT_EQ(app.currentProfile->currentCareerLevel, 1) << "a level that did not start is not made current";
    EXPECT_EQ(m.state, 1) << "its fade from black";
    EXPECT_EQ(m.GetParent(), &Root());
    EXPECT_EQ(m.snapshot, nullptr) << "no zoom over nothing";
    EXPECT_FALSE(m.hudPanel->zoomingIn);
    EXPECT_FALSE(m.hudPanel->transitionRunning);
    const std::vector<std::string> complaints = Complaints();
    // Exactly one complaint shows that the failed start is not tried again.
    EXPECT_EQ(std::count(complaints.begin(), complaints.end(),
                         "error: 'Data/Levels/l0.xml': damaged level map; the level is not started.\n"),
              1);
}

// Escape is ignored while the opening fade runs; on the idle map it starts a fade that ends with
// the menu in the map's place.
TEST_F(GlobalMapScreenTest, EscapeFadesToTheMainMenu)
{
    Player(0);
    MainMenuScreen& menu = Make<MainMenuScreen>();
    app.mainMenuScreen = &menu;
    GlobalMapScreen& m = MakeMap();
    ShowGlobalMap(false, false);
    Key(VK_ESCAPE);
    EXPECT_EQ(m.state, 1) << "not while it appears";
    Run(1);
    Key(VK_ESCAPE);
    EXPECT_EQ(m.state, 5);
    Run(1);
    EXPECT_EQ(m.GetParent(), nullptr);
    EXPECT_EQ(menu.GetParent(), &Root());
    EXPECT_EQ(m.state, 0);
    // The application must not keep a pointer to this test's own menu.
    app.mainMenuScreen = nullptr;
}

// The map zooms out of the level just left. A won level has already moved the profile on, so the
// one before the current is taken: 2 becomes 1, and 0 stays 0. Otherwise the current level is held
// to the one reached, 2 to 1 with one won, and to the last in the list, 5 to 2.
TEST_F(GlobalMapScreenTest, BackFromALevelTheMapZoomsOutOfTheLevelToShow)
{
    struct Case {
        int current, completed;
        bool levelWon;
        int chosen;
    } cases[] = {
        {2, 2, false, 2}, {2, 2, true, 1}, {0, 0, true, 0}, {2, 1, false, 1}, {5, 3, false, 2},
    };
    GlobalMapScreen& m = MakeMap();
    for (const Case& c : cases) {
        Player(c.completed).currentCareerLevel = c.current;
        // The level exists just while the map is being shown: ShowGlobalMap is not handed it and
        // has to find it and its completed flag by itself.
        std::unique_ptr<LevelScreen> level;
        if (c.levelWon) {
            level = std::make_unique<LevelScreen>();
            level->levelComplete = true;
        }
        ShowGlobalMap(true, false);
        EXPECT_EQ(m.state, 4);
        EXPECT_EQ(m.chosenLevel, c.chosen) << c.current << " current, " << c.completed << " completed";
        EXPECT_NE(m.snapshot, nullptr);
        EXPECT_TRUE(m.hudPanel->zoomingOut);
        // The focus is a screen position: a pin at 600 on a map scrolled by 88 gives 512.
        EXPECT_EQ(m.hudPanel->zoomFocus.x, CareerLevels[c.chosen].mapPos.x - m.scrollX);
        EXPECT_EQ(m.hudPanel->slide, 1) << "the buttons slide in at the end";
        level.reset();
        Run(1);
        EXPECT_EQ(m.state, 4) << "the zoom-out takes 1 / 0.6 s";
        // Together with the second before it this makes 1.7 s, just past the 1.67 s the zoom-out
        // takes.
        Run(0.7f);
        EXPECT_EQ(m.state, 0) << "idle once the zoom-out is over";
        EXPECT_EQ(m.snapshot, nullptr);
        EXPECT_EQ(m.hudPanel->slide, 0);
        EXPECT_EQ(m.GetFade()->GetParent(), nullptr);
        HideGlobalMap();
    }
    // In this mode the return takes no snapshot, so it must fall back on the plain fade, which is
    // over within a second.
    app.productSettings.memoryEfficientLoading = true;
    Player(1);
    ShowGlobalMap(true, false);
    EXPECT_EQ(m.GetFade()->mode, FadeModeIn) << "memory-efficient: a fade from black";
    EXPECT_EQ(m.snapshot, nullptr);
    Run(1);
    EXPECT_EQ(m.state, 0);
}

// Play has no current pin to start here, so it takes the last level, index 2, and goes on as if
// that pin had been clicked.
TEST_F(GlobalMapScreenTest, WithEveryLevelWonPlayStartsTheLastAndNoPinIsCurrent)
{
    Player(3);
    GlobalMapScreen& m = ShowIdleMap();
    EXPECT_EQ(PinKinds(), (std::vector<int>{PinCompleted, PinExpert, PinCompleted}));
    EXPECT_EQ(m.scrollX, 900 - 512) << "centred on the last level";
    m.hudPanel->OnClick(GlobalMapHudPanel::PlayButtonId);
    EXPECT_EQ(m.chosenLevel, 2);
    EXPECT_EQ(m.pressedPin, 2);
    EXPECT_TRUE(m.hudPanel->transitionRunning);
}

// In normal mode the map goes up at once beneath the level's top layer and zooms out while the
// level fades; in memory-efficient mode it appears when the level has closed.
TEST_F(GlobalMapScreenTest, LeavingALevelForTheMapPutsTheMapUpAsTheFadeStarts)
{
    for (bool memoryEfficient : {false, true}) {
        SCOPED_TRACE(memoryEfficient ? "memory-efficient" : "normal");
        app.productSettings.memoryEfficientLoading = memoryEfficient;
        Player(1).currentCareerLevel = 1;
        GlobalMapScreen& m = MakeMap();
        auto* level = new LevelScreen();
        app.careerMode = true;
        Root().AddChild(level);
        level->StartFade(LevelScreen::FadeToGlobalMap, nullptr);
        EXPECT_EQ(m.GetParent() != nullptr, !memoryEfficient) << "an unfinished level too";
        if (!memoryEfficient) {
            EXPECT_EQ(m.state, 4);
            // A child's index is its place in the stacking order: the level lowest, the map above
            // it and the level's top layer above both.
            EXPECT_LT(Root().FindChild(&m), Root().FindChild(level->topLayer)) << "below the leaving level's top";
            EXPECT_GT(Root().FindChild(&m), Root().FindChild(level)) << "over the level";
        }
        Run(2);
        EXPECT_EQ(app.currentLevel, nullptr) << "closed at the fade's end";
        EXPECT_EQ(m.GetParent(), &Root());
        // Carries out the deletions put off during the frames, so nothing of this pass's level is
        // left for the next one.
        Root().FlushDeferredDeletes();
        HideGlobalMap();
        // The next pass makes a map of its own, so both pointers to this one are dropped.
        app.globalMapScreen = nullptr;
        map = nullptr;
    }
}

} // namespace
