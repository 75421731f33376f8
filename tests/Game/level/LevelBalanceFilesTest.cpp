// Balance files whose day lists disagree or are missing, and one without the villagers' trophy
// list: what the level's day cycle and its residents make of them.

#include "tests/Game/level/EconomyTestSupport.h"

#include "Engine/foundation/CRuntime.h"
#include "Game/app/PlayerProfile.h"

#include <cmath>
#include <string>

namespace leveltest {
namespace {

class BalanceFilesTest : public EconomyLevelTest {
protected:
    static void LoadFixture(const char* name)
    {
        ResetBalance();
        Balance::Load((std::string(ZV_LEVEL_FIXTURES_DIR) + "/" + name).c_str());
    }
    // Every day-cycle warning logged during the test.
    int DayWarnings() const
    {
        int count = 0;
        for (const std::string& line : Errors())
            count += line.find("day cycle is off") != std::string::npos ? 1 : 0;
        return count;
    }
};

TEST_F(BalanceFilesTest, TheDayRunsOverTheStagesEveryListDescribes)
{
    struct Case {
        const char* file;
        int stages;
        std::vector<float> stageSeconds;  // of a 100 s expert time, stage by stage
    };
    const Case cases[] = {
        {"DayListsEqual.xml", 4, {25, 25, 25, 25}},
        {"DayListsUnequal.xml", 2, {30, 30}},
        {"DayListsNone.xml", 0, {}},
    };
    for (const Case& c : cases) {
        LoadFixture(c.file);
        EXPECT_EQ(Balance::DayCycleStages, c.stages) << c.file;
        const int warnings = DayWarnings();
        MakeLevel();
        level->expertTime = 100;
        level->waitingForFirstClick = false;
        level->StartLevel();
        EXPECT_EQ(level->dayCycleOn, c.stages > 0) << c.file;
        EXPECT_EQ(level->stageLengths.GetCount(), c.stages) << c.file;
        EXPECT_EQ(DayWarnings() - warnings, c.stages > 0 ? 0 : 1) << c.file;
        for (int stage = 0; stage < c.stages; ++stage) {
            EXPECT_EQ(level->stageIndex, stage) << c.file;
            EXPECT_FLOAT_EQ(level->stageTimer, c.stageSeconds[static_cast<size_t>(stage)]) << c.file;
            // A little more than the stage, which a sum of floats may miss by a hair.
            level->UpdateDaylight(c.stageSeconds[static_cast<size_t>(stage)] + 0.01f);
        }
        // Far past the expert time the stage and its timer stay in range.
        for (int frame = 0; frame < 50; ++frame) {
            level->UpdateDaylight(7.5f);
            EXPECT_GE(level->stageIndex, 0) << c.file;
            EXPECT_LE(level->stageIndex, std::max(c.stages - 1, 0)) << c.file;
            EXPECT_TRUE(std::isfinite(level->stageTimer)) << c.file;
        }
        EXPECT_EQ(DayWarnings() - warnings, c.stages > 0 ? 0 : 1) << c.file << ": one warning per level";
    }
    // The menu level has no day to run, so it says nothing about it.
    LoadFixture("DayListsNone.xml");
    const int warnings = DayWarnings();
    MakeLevel();
    level->menuLevel = true;
    level->StartLevel();
    EXPECT_EQ(DayWarnings(), warnings);
}

TEST_F(BalanceFilesTest, WithoutTheVillagersListTheTrophyIsNeverReached)
{
    LoadFixture("WithoutVillagersTrophy.xml");
    ASSERT_EQ(Balance::TrophyThresholds.GetCount(), 2 * Balance::TrophyCount);
    EXPECT_EQ(Balance::TrophyThresholds[0], 10) << "the other lists are read";
    PlayerProfile profile;
    app.currentProfile = &profile;
    MakeLevel();
    TestBuilding& hut = Place(1, 10, 10);
    level->AddResidents(200, &hut, true);
    EXPECT_EQ(level->humans.GetCount(), 200);
    EXPECT_EQ(profile.trophyLevels[5], 0);
    EXPECT_EQ(profile.trophies[5], 0);
}

}  // namespace
}  // namespace leveltest
