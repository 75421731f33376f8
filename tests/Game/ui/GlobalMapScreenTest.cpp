// The global map as far as it stands: its width, centring on a level, its busy state, showing
// and hiding it with its pictures' group, its pins by the player's progress, a click on a pin,
// Escape, the way back from a level, and the level's fade that puts it up.

#include "Game/ui/globalmap/GlobalMapScreen.h"
#include "tests/Game/ui/UiTestSupport.h"

#include "Game/app/LevelsDescription.h"
#include "Game/app/PlayerProfile.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/effects/ScreenFade.h"
#include "Game/level/LevelScreen.h"
#include "Game/level/LevelTopLayer.h"
#include "Game/ui/frontend/MainMenuScreen.h"
#include "Platform/window/VirtualKeys.h"

#include <algorithm>

namespace {

class GlobalMapScreenTest : public uitest::UiTest {
protected:
    GlobalMapScreenTest()
    {
        app.productSettings = VersionSettings();
        app.initialized = true;
        for (int i = 0; i < 3; ++i) {
            const std::string name = "Images/Interface/GlobalMap/WorldMap" + std::to_string(i + 1);
            ResGlobalMapScreen.worldMap[i] = MakeImage(name.c_str(), i == 2 ? 1000 : 1024, 768);
        }
        savedLevels = CareerLevels;
        CareerLevels.Clear();
        CareerLevels.SetCount(3);
    }
    ~GlobalMapScreenTest() override
    {
        app.globalMapScreen = nullptr;
        CareerLevels = savedLevels;
    }

    GlobalMapScreen& MakeMap()
    {
        GlobalMapScreen& map = Make<GlobalMapScreen>();
        app.globalMapScreen = &map;
        return map;
    }
    std::vector<std::string> GroupSteps() const
    {
        std::vector<std::string> steps;
        for (const std::string& line : LogCapture::Taken()) {
            if (line.find("Global Map Screen resources") != std::string::npos)
                steps.push_back(line);
        }
        return steps;
    }

    // Three levels along the map, each pin 300 pixels further right, and a player.
    PlayerProfile& Player(int completed)
    {
        for (int i = 0; i < 3; ++i) {
            const char name[3] = {'l', static_cast<char>('0' + i), 0};
            CareerLevels[i].name = name;
            CareerLevels[i].mapPos = IntPoint(300 + 300 * i, 400);
        }
        if (!app.currentProfile)
            app.SetCurrentProfile(app.FindOrAddProfile(u"Ann", nullptr));
        app.currentProfile->numCareerLevelsCompleted = completed;
        app.globalMapLoaded = true;
        return *app.currentProfile;
    }
    std::vector<int> Kinds(const GlobalMapScreen& map) const
    {
        std::vector<int> kinds;
        for (const GlobalMapPin& pin : map.pins)
            kinds.push_back(pin.kind);
        return kinds;
    }
    // Shown from the menu, with its opening fade over.
    GlobalMapScreen& ShowIdleMap()
    {
        GlobalMapScreen& map = MakeMap();
        ShowGlobalMap(false, false);
        Run(1);
        return map;
    }

    Array<LevelDescription> savedLevels;
};

TEST_F(GlobalMapScreenTest, CentringOnALevelKeepsTheMapsEndsOnScreen)
{
    GlobalMapScreen& map = MakeMap();
    EXPECT_EQ(map.GetMapWidth(), 3048);
    EXPECT_EQ(map.GetWidth(), 1024);
    EXPECT_EQ(map.GetFade()->GetParent(), nullptr);
    struct Case {
        int pinX;
        float scroll;
    } cases[] = {{100, 0}, {512, 0}, {513, 1}, {2536, 2024}, {2537, 2024}, {3040, 2024}};
    for (const Case& c : cases) {
        map.pins.Clear();
        GlobalMapPin pin;
        pin.mapPos = IntPoint(c.pinX, 400);
        map.pins.Add(pin);
        map.scrollX = -5;
        map.CenterOnLevel(0);
        EXPECT_EQ(map.scrollX, c.scroll) << "pin at " << c.pinX;
    }
    map.CenterOnLevel(1);
    EXPECT_EQ(map.scrollX, 2024) << "a level without a pin leaves the scroll alone";
}

TEST_F(GlobalMapScreenTest, ANewMapRemembersNoProgressAndIsIdle)
{
    GlobalMapScreen& map = MakeMap();
    EXPECT_EQ(map.levelsCompleted, -1);
    EXPECT_EQ(map.chosenLevel, -1);
    EXPECT_FALSE(map.IsBusy());
    EXPECT_FALSE(map.pendingTrophyAward);
    EXPECT_EQ(map.walkerPos.x, 238);
    map.levelsCompleted = 4;
    map.ForgetProgress();
    EXPECT_EQ(map.levelsCompleted, -1);
    map.state = 5;
    EXPECT_TRUE(map.IsBusy());
}

TEST_F(GlobalMapScreenTest, ShowingAttachesOnceAndANewLevelCountsOnlyWhileLevelsRemain)
{
    GlobalMapScreen& map = MakeMap();
    app.globalMapLoaded = true;
    struct Case {
        int completed;
        bool reached;
        bool stored;
    } cases[] = {{0, true, true}, {2, true, true}, {3, true, false}, {1, false, false}};
    for (const Case& c : cases) {
        app.SetCurrentProfile(app.FindOrAddProfile(u"Ann", nullptr));
        app.currentProfile->numCareerLevelsCompleted = c.completed;
        ShowGlobalMap(false, c.reached);
        EXPECT_EQ(map.newLevelReached, c.stored) << c.completed << " completed";
        EXPECT_EQ(map.GetParent(), &Root());
    }
    EXPECT_EQ(std::count(Root().GetChildren().begin(), Root().GetChildren().end(), &map), 1);
    HideGlobalMap();
    EXPECT_EQ(map.GetParent(), nullptr);
    EXPECT_TRUE(GroupSteps().empty()) << "the loader keeps the map's pictures outside memory-efficient mode";
}

TEST_F(GlobalMapScreenTest, InMemoryEfficientModeTheGroupComesAndGoesWithTheMap)
{
    app.productSettings.memoryEfficientLoading = true;
    GlobalMapScreen& map = MakeMap();
    ShowGlobalMap(false, false);
    EXPECT_EQ(map.GetParent(), &Root());
    HideGlobalMap();
    EXPECT_EQ(map.GetParent(), nullptr);
    EXPECT_EQ(map.snapshot, nullptr);
    EXPECT_EQ(GroupSteps(), (std::vector<std::string>{"Loading Global Map Screen resources...\n",
                                                      "Unloading Global Map Screen resources...\n"}));
}

TEST_F(GlobalMapScreenTest, ThePinsFollowThePlayersProgress)
{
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
    GlobalMapScreen& map = MakeMap();
    for (const Case& c : cases) {
        PlayerProfile& player = Player(c.completed);
        player.SetCareerResult(1, LevelResult{3, 100, true});
        player.currentCareerLevel = 1;
        map.chosenLevel = -1;
        ShowGlobalMap(false, false);
        EXPECT_EQ(Kinds(map), c.kinds) << c.completed << " completed";
        EXPECT_EQ(map.scrollX, c.scroll) << c.completed << " completed";
        EXPECT_EQ(map.pins[0].mapPos, IntPoint(300, 400));
        EXPECT_EQ(map.chosenLevel, std::min(1, std::max(c.completed, 0))) << "the current level, up to the reached one";
        EXPECT_EQ(map.state, 1);
        HideGlobalMap();
    }
    CareerLevels.Clear();
    ShowGlobalMap(false, false);
    EXPECT_TRUE(map.pins.IsEmpty());
    EXPECT_EQ(map.scrollX, 0) << "no pin to centre on";
}

TEST_F(GlobalMapScreenTest, APressedPinStartsItsLevelOnlyWhenReleasedOnIt)
{
    Player(1);
    app.inGameLoaded = true;
    GlobalMapScreen& map = ShowIdleMap();
    ASSERT_EQ(map.state, 0);
    TakeSounds();
    // The map is centred on pin 1: its foot (600, 400) stands mid-screen, its box around it.
    ASSERT_EQ(map.scrollX, 600 - 512);
    const int pin0 = 300 - 88, pin1 = 512;
    MoveMouse(pin1, 380);
    EXPECT_EQ(map.hoveredPin, 1);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"sound Sounds/MouseEnter"});
    EXPECT_EQ(app.cursorKind, 3);
    Press(pin1, 380);
    EXPECT_EQ(map.pressedPin, 1);
    Release(pin1 + 100, 380);
    EXPECT_EQ(map.pressedPin, -1);
    EXPECT_EQ(map.hoveredPin, -1);
    EXPECT_EQ(map.state, 0) << "released off the pin";
    EXPECT_EQ(app.cursorKind, 1);

    MoveMouse(pin0, 300);
    EXPECT_EQ(map.hoveredPin, -1) << "above the box";
    MoveMouse(pin1 + 300, 380);
    EXPECT_EQ(map.hoveredPin, -1) << "a level not reached has no pin";
    Press(pin0, 380);
    Release(pin0, 380);
    EXPECT_EQ(map.state, 2);
    EXPECT_EQ(map.chosenLevel, 0);
    EXPECT_EQ(map.GetFade()->mode, FadeModeOut);
    Run(1);
    EXPECT_EQ(app.currentProfile->currentCareerLevel, 0) << "a level that did not start is not made current";
    EXPECT_EQ(map.state, 1) << "its map is missing here: the map comes back";
    const std::vector<std::string> complaints = Complaints();
    EXPECT_EQ(std::count(complaints.begin(), complaints.end(),
                         "error: 'Data/Levels/l0.xml': damaged level map; the level is not started.\n"),
              1);
}

TEST_F(GlobalMapScreenTest, EscapeFadesToTheMainMenu)
{
    Player(0);
    MainMenuScreen& menu = Make<MainMenuScreen>();
    app.mainMenuScreen = &menu;
    GlobalMapScreen& map = MakeMap();
    ShowGlobalMap(false, false);
    Key(VK_ESCAPE);
    EXPECT_EQ(map.state, 1) << "not while it appears";
    Run(1);
    Key(VK_ESCAPE);
    EXPECT_EQ(map.state, 5);
    Run(1);
    EXPECT_EQ(map.GetParent(), nullptr);
    EXPECT_EQ(menu.GetParent(), &Root());
    EXPECT_EQ(map.state, 0);
    app.mainMenuScreen = nullptr;
}

TEST_F(GlobalMapScreenTest, BackFromALevelTheMapChoosesTheLevelToShow)
{
    struct Case {
        int current, completed;
        bool levelWon;
        int chosen;
    } cases[] = {
        {2, 2, false, 2}, {2, 2, true, 1}, {0, 0, true, 0}, {2, 1, false, 1}, {5, 3, false, 2},
    };
    GlobalMapScreen& map = MakeMap();
    for (const Case& c : cases) {
        Player(c.completed).currentCareerLevel = c.current;
        std::unique_ptr<LevelScreen> level;
        if (c.levelWon) {
            level = std::make_unique<LevelScreen>();
            level->levelComplete = true;
        }
        ShowGlobalMap(true, false);
        EXPECT_EQ(map.state, 4);
        EXPECT_EQ(map.chosenLevel, c.chosen) << c.current << " current, " << c.completed << " completed";
        EXPECT_EQ(map.GetFade()->mode, FadeModeIn);
        level.reset();
        Run(1);
        EXPECT_EQ(map.state, 0) << "idle once the fade from black is over";
        HideGlobalMap();
    }
}

TEST_F(GlobalMapScreenTest, LeavingALevelForTheMapPutsTheMapUpAsTheFadeStarts)
{
    for (bool memoryEfficient : {false, true}) {
        SCOPED_TRACE(memoryEfficient ? "memory-efficient" : "normal");
        app.productSettings.memoryEfficientLoading = memoryEfficient;
        Player(1).currentCareerLevel = 1;
        GlobalMapScreen& map = MakeMap();
        auto* level = new LevelScreen();
        app.careerMode = true;
        Root().AddChild(level);
        level->StartFade(LevelScreen::FadeToGlobalMap, nullptr);
        EXPECT_EQ(map.GetParent() != nullptr, !memoryEfficient) << "an unfinished level too";
        if (!memoryEfficient) {
            EXPECT_EQ(map.state, 4);
            EXPECT_LT(Root().FindChild(&map), Root().FindChild(level->topLayer)) << "below the leaving level's top";
            EXPECT_GT(Root().FindChild(&map), Root().FindChild(level)) << "over the level";
        }
        Run(2);
        EXPECT_EQ(app.currentLevel, nullptr) << "closed at the fade's end";
        EXPECT_EQ(map.GetParent(), &Root());
        Root().FlushDeferredDeletes();
        HideGlobalMap();
        app.globalMapScreen = nullptr;
    }
}

} // namespace
