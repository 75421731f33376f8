// The global map's data as far as it stands: its width, centring on a level, its busy state,
// and showing and hiding it with its pictures' group.

#include "Game/ui/globalmap/GlobalMapScreen.h"
#include "tests/Game/ui/UiTestSupport.h"

#include "Game/app/LevelsDescription.h"
#include "Game/app/PlayerProfile.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/effects/ScreenFade.h"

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

} // namespace
