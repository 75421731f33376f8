// The sequence around a level on the game's test application: a start that waits for the in-game
// pictures, the list index a start takes, a map that cannot be read, the record of a won level
// and what follows it, the developer's "-level" and the save file's path.

#include "Game/app/MyGameApp.h"

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/OsServices.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/Balance.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/PlayerProfile.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/globalmap/GlobalMapScreen.h"
#include "Platform/system/WinTimer.h"
#include "tests/Engine/foundation/LogCapture.h"
#include "tests/Game/app/CareerAppFixture.h"
#include "tests/Game/app/TestFiles.h"
#include "tests/Game/support/GameTestApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Adds to the career fixture the level helpers and the care of two global score factors, which one
// test sets to zero.
class LevelFlowTest : public CareerAppTest {
protected:
    LevelFlowTest()
    {
        savedTimeFactor = Balance::ScoresTimeBonusFactor;
        savedHappinessFactor = Balance::ScoresHappinessFactor;
    }
    // Restoring in the destructor also covers a test that an ASSERT leaves early.
    ~LevelFlowTest() override
    {
        Balance::ScoresTimeBonusFactor = savedTimeFactor;
        Balance::ScoresHappinessFactor = savedHappinessFactor;
    }

    std::string LevelName() const
    {
        return app.currentLevel ? app.GetCurrentLevelDescription().name.CStr() : "(none)";
    }
    // The map object belongs to the fixture and exists while hidden, so being shown means being a
    // child of the widget manager.
    bool MapShown() const { return map.GetParent() == app.GetWidgetManager(); }
    // A level built in code as the running career level, attached like one from its map.
    LevelScreen& RunLevel(int index)
    {
        // Skips StartLevel, so no map file is needed. The index and the mode flags are in place
        // before the level is attached, and attaching it is what makes it the app's current level.
        // The tests never delete it themselves: it leaves through the app's closing calls and the
        // widget manager's deferred deletes.
        profile->currentCareerLevel = index;
        app.careerMode = true;
        app.menuLevelRunning = false;
        app.gameEndRunning = false;
        auto* level = new LevelScreen();
        level->SetRect(0, 0, 1024, 768);
        app.GetWidgetManager()->AddChild(level);
        return *level;
    }

    float savedTimeFactor = 0;
    float savedHappinessFactor = 0;
};

TEST_F(LevelFlowTest, AStartThatWaitsForTheInGamePicturesRunsInTheFirstFrameAfterThem)
{
    WriteMap("level1");
    // A fake clock makes the loading times below exact.
    plat::SetFakeClock(10000);
    // While the in-game pictures are missing, StartLevel just stores its request and the time at
    // which it was made.
    app.inGameLoaded = false;
    app.StartLevel(1, true, false, false);
    EXPECT_TRUE(app.pendingLevelStart);
    EXPECT_EQ(app.pendingIndex, 1);
    EXPECT_TRUE(app.pendingCareer);
    EXPECT_FALSE(app.pendingFromSave);
    EXPECT_EQ(app.levelStartTime, 10000u);
    EXPECT_EQ(app.currentLevel, nullptr);
    EXPECT_EQ(profile->currentCareerLevel, 0) << "nothing is chosen before the start runs";

    plat::AdvanceFakeClock(1500);
    app.Update(0.1f);
    EXPECT_TRUE(app.pendingLevelStart);
    // The wait adds up the frame time passed to Update, 0.1, and not the 1500 ms by which the
    // clock moved.
    EXPECT_FLOAT_EQ(app.pendingWait, 0.1f);

    app.inGameLoaded = true;
    plat::AdvanceFakeClock(1000);
    app.Update(0.1f);
    EXPECT_FALSE(app.pendingLevelStart);
    ASSERT_NE(app.currentLevel, nullptr);
    EXPECT_EQ(LevelName(), "level1");
    EXPECT_EQ(profile->currentCareerLevel, 1);
    EXPECT_TRUE(app.careerMode);
    // 1500 ms and 1000 ms have passed since the request at 10000, which gives 2.5 seconds.
    EXPECT_FLOAT_EQ(app.currentLevel->loadingTime, 2.5f) << "measured from the request";

    // A start that does not wait measures from itself.
    app.CloseLevel();
    WriteMap("level2");
    app.StartLevel(2, true, false, false);
    ASSERT_NE(app.currentLevel, nullptr);
    // The clock stands still during this start. Measuring from the earlier request would give at
    // least 2.5 here.
    EXPECT_FLOAT_EQ(app.currentLevel->loadingTime, 0);
}

TEST_F(LevelFlowTest, TheIndexOfAStartComesFromTheProfileAndMustLieInItsList)
{
    // All three maps exist, so a start can fail here through its index alone.
    for (int i = 0; i < 3; ++i)
        WriteMap("level" + std::to_string(i));
    // An index of -1 takes the one stored in the profile: with 2 stored, level2 starts. Any other
    // index is written to the profile before the range check, so 3 and 7 are still stored there
    // after the exception. The last case throws because the sandbox list has no entry 0.
    struct Case {
        int index;
        bool career;
        int current;
        const char* started;  // null: throws
        int currentAfter;
    } cases[] = {
        {-1, true, 2, "level2", 2}, {0, true, 2, "level0", 0}, {3, true, 1, nullptr, 3},
        {7, true, 0, nullptr, 7},   {-1, true, -4, nullptr, -4}, {-1, false, 0, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << (c.career ? " career" : " sandbox"));
        // The level left by the case before is closed first, so that the null check after an
        // exception means something.
        if (app.currentLevel)
            app.CloseLevel();
        profile->currentCareerLevel = c.current;
        profile->currentSandboxLevel = 0;
        if (c.started) {
            app.StartLevel(c.index, c.career, false, false);
            EXPECT_EQ(LevelName(), c.started);
        } else {
            try {
                app.StartLevel(c.index, c.career, false, false);
                ADD_FAILURE() << "no exception";
            } catch (const ArgumentException& e) {
                EXPECT_STREQ(e.GetMessage().CStr(), "Level number out of range.");
                // The trace names the function that threw.
                EXPECT_STREQ(e.GetTrace().CStr(), "    at MyGameApp::StartLevel\n");
            }
            EXPECT_EQ(app.currentLevel, nullptr);
        }
        EXPECT_EQ(c.career ? profile->currentCareerLevel : profile->currentSandboxLevel, c.currentAfter);
    }
}

TEST_F(LevelFlowTest, AMapThatCannotBeReadLeavesThePlayerOnTheMapOrTheMenu)
{
    // No map file is written in this test, so each of these starts fails while reading its map.
    const struct {
        bool menu;
        bool gameEnd;
        bool mapShown;
    } cases[] = {{false, false, true}, {false, true, true}, {true, false, false}};
    for (const auto& c : cases) {
        HideGlobalMap();
        // The current level is 2 while 1 is asked for, so a profile that was not put back would
        // show. This differs from an index out of range, which stays stored.
        profile->currentCareerLevel = 2;
        app.StartLevel(1, true, c.menu, c.gameEnd);
        EXPECT_EQ(profile->currentCareerLevel, 2) << "the level that did not start is not the current one";
        EXPECT_EQ(app.currentLevel, nullptr);
        EXPECT_EQ(MapShown(), c.mapShown) << c.menu << c.gameEnd;
        if (c.mapShown) {
            // After a win the state is 4, as the later tests expect.
            EXPECT_EQ(map.state, 1) << "shown as from the menu, not after a level";
        }
        LevelResult result;
        // False means that the profile has no record for this level.
        EXPECT_FALSE(profile->GetCareerResult(1, result)) << "nothing recorded";
    }
    // A start from a save falls back to the same map, and leaves the profile as it was too.
    HideGlobalMap();
    profile->currentCareerLevel = 2;
    app.StartLevelFromSave(1, true, false);
    EXPECT_EQ(profile->currentCareerLevel, 2) << "the level that did not start is not the current one";
    EXPECT_EQ(app.currentLevel, nullptr);
    EXPECT_TRUE(MapShown());
    const std::vector<std::string> lines = log.Taken();
    // Two of the four starts ask for level1: the plain one and the one from a save. The menu start
    // names its own map, and the game-end start reads neither file.
    EXPECT_EQ(Count(lines, "error: 'Data/Levels/level1.xml': damaged level map; the level is not started.\n"), 2);
    EXPECT_EQ(Count(lines, "error: 'Data/Levels/menu.xml': damaged level map; the level is not started.\n"), 1);
}

// The level list clears a name it refused; asking for that level reads no map at all (no
// "Data/Levels/.xml") and is refused in one line, as a map that cannot be read.
TEST_F(LevelFlowTest, ALevelWhoseNameTheListRefusedIsRefusedWhenAskedFor)
{
    // Stands in for what the list loader does with a refused name: the entry stays and its name is
    // empty.
    CareerLevels[1].name.Clear();
    for (const bool fromSave : {false, true}) {
        SCOPED_TRACE(fromSave ? "from a save" : "from the map");
        HideGlobalMap();
        profile->currentCareerLevel = 2;
        // The log keeps growing over both passes, so each pass looks only at the lines added after
        // this point.
        const size_t before = log.Taken().size();
        if (fromSave)
            app.StartLevelFromSave(1, true, false);
        else
            app.StartLevel(1, true, false, false);
        EXPECT_EQ(app.currentLevel, nullptr);
        EXPECT_EQ(profile->currentCareerLevel, 2);
        EXPECT_TRUE(MapShown());
        const std::vector<std::string> all = log.Taken();
        std::vector<std::string> lines;
        for (size_t i = before; i < all.size(); ++i) {
            // Other kinds of log line do not matter here, so just errors and warnings are kept.
            if (all[i].rfind("error: ", 0) == 0 || all[i].rfind("warning: ", 0) == 0)
                lines.push_back(all[i]);
        }
        // The map, shown again, names what its own data lacks here; the start adds its one line.
        EXPECT_EQ(Count(lines, "error: a level without a name was asked for (the level list refused its name); it "
                               "is not started.\n"),
                  1);
        for (const std::string& line : lines)
            EXPECT_EQ(line.find("Data/Levels/"), std::string::npos) << line;
    }
}

TEST_F(LevelFlowTest, AWonCareerLevelKeepsItsBestResultAndMovesTheProfileOn)
{
    // Ten levels are needed for the indexes up to 9 in the cases, and for index 7 not to be the
    // last.
    SetCareer(10);
    // With both bonus factors at zero a level's score is its hidden-object score alone, so 500 put
    // in is 500 expected.
    Balance::ScoresTimeBonusFactor = 0;
    Balance::ScoresHappinessFactor = 0;
    // The top bit is set. Compared as signed numbers this would be negative and lose to 500.
    const uint64_t huge = 0x8000000000000000ull;
    struct Case {
        const char* what;
        int index, completed;
        bool stored, storedExpert;
        uint64_t storedScores;
        float elapsed, expertTime;
        int score;
        bool egg;
        // Expected.
        uint64_t scores;
        bool expert;
        int current, completedAfter;
        bool newLevel, eggAfter;
    } cases[] = {
        {"a first win, too slow", 0, 0, false, false, 0, 100, 50, 500, false, 500, false, 1, 1, true, false},
        {"in the expert time", 0, 0, false, false, 0, 50, 50, 500, false, 500, true, 1, 1, true, false},
        {"no expert time counts as expert", 0, 0, false, false, 0, 100, 0, 500, false, 500, true, 1, 1, true, false},
        {"the expert result sticks", 2, 5, true, true, 900, 100, 50, 500, false, 900, true, 3, 5, false, false},
        {"a higher score replaces the old", 2, 5, true, false, 100, 100, 50, 500, false, 500, false, 3, 5, false,
         false},
        {"scores compare unsigned", 2, 5, true, false, huge, 100, 50, 500, false, huge, false, 3, 5, false, false},
        {"the eighth level takes the Egg", 7, 7, false, false, 0, 100, 50, 1, true, 1, false, 8, 8, true, false},
        {"before the eighth the Egg stays", 6, 6, false, false, 0, 100, 50, 1, true, 1, false, 7, 7, true, true},
        {"the last level stays current", 9, 9, false, false, 0, 100, 50, 1, false, 1, false, 9, 10, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The records and the index into them describe the same results, so they are cleared
        // together.
        profile->careerRecords.Clear();
        profile->careerResultIndex.Clear();
        profile->numCareerLevelsCompleted = c.completed;
        // Item 11 is the one the cases call the Egg.
        profile->SetItemAcquired(11, c.egg);
        if (c.stored)
            profile->SetCareerResult(c.index, LevelResult{2, c.storedScores, c.storedExpert});
        LevelScreen& level = RunLevel(c.index);
        level.dayCount = 4;
        level.elapsedPlayTime = c.elapsed;
        level.expertTime = c.expertTime;
        level.hiddenObjectScore = c.score;
        // The first flag says that nothing follows the win, and the second, when true, keeps the
        // level open. Here the level is recorded and closed, and neither the map nor another level
        // comes up.
        app.OnLevelWon(true, false);
        // The closed level is deleted here, so the reference to it must not be used after this
        // line.
        app.GetWidgetManager()->FlushDeferredDeletes();
        EXPECT_EQ(app.currentLevel, nullptr) << "closed";
        LevelResult result;
        ASSERT_TRUE(profile->GetCareerResult(c.index, result));
        // A stored result starts with 2 days, yet 4 is expected throughout: the days are those of
        // the latest win, while the score and the expert mark keep the best.
        EXPECT_EQ(result.days, 4);
        EXPECT_EQ(result.scores, c.scores);
        // Expert needs a time no longer than the limit, so 50 against 50 counts; a limit of 0
        // grants it at any time. Once stored, a slower win does not take it away.
        EXPECT_EQ(result.isExpertResult, c.expert);
        // The profile moves one level on, except from the last: winning index 9 of 10 leaves it at
        // 9.
        EXPECT_EQ(profile->currentCareerLevel, c.current);
        // The count rises to the index plus one and never falls: a win at index 2 with 5 levels
        // completed leaves 5.
        EXPECT_EQ(profile->numCareerLevelsCompleted, c.completedAfter);
        // Winning index 7 uses the item up, while winning index 6 leaves it.
        EXPECT_EQ(profile->HasItem(11), c.eggAfter);
        EXPECT_FALSE(MapShown()) << "nothing follows when told so";
    }
    EXPECT_TRUE(fs::exists(root / "user" / "profiles.xml")) << "the profiles were saved";
}

TEST_F(LevelFlowTest, AfterAWinTheMapFollowsTheLastLevelLeadsToTheEndAndTheEndBackToTheMap)
{
    // The closing level is started from this map once the last career level is won.
    WriteMap("game_end");
    fs::create_directories(root / "user" / "00ABCD12");
    std::ofstream(SavePath("level1")) << "saved";

    RunLevel(1);
    // One level is completed, so winning index 1 is a first win and reveals something new on the
    // map.
    profile->numCareerLevelsCompleted = 1;
    app.OnLevelWon(false, false);
    EXPECT_FALSE(fs::exists(SavePath("level1"))) << "a won level's save goes";
    EXPECT_TRUE(MapShown());
    EXPECT_EQ(map.state, 4);
    EXPECT_TRUE(map.regionRevealRunning) << "the new level's arrivals start";
    EXPECT_EQ(map.chosenLevel, 2) << "the level closed: the map comes back at the next one";
    HideGlobalMap();

    // The count is 2 by now, so winning index 1 again is a replay. The second flag keeps the level
    // open while the map is shown.
    RunLevel(1).levelComplete = true;
    app.OnLevelWon(false, true);
    EXPECT_NE(app.currentLevel, nullptr) << "kept";
    EXPECT_EQ(map.state, 4);
    EXPECT_FALSE(map.regionRevealRunning) << "a replay reaches nothing new";
    EXPECT_EQ(map.chosenLevel, 1) << "the won level still shows: the map comes back at its pin";
    app.CloseLevel();
    HideGlobalMap();

    // Index 2 is the last of the three levels, so the win brings up the closing level in place of
    // the map. The profile's index has nowhere to go and stays at 2.
    RunLevel(2);
    app.OnLevelWon(false, false);
    EXPECT_EQ(profile->currentCareerLevel, 2);
    EXPECT_EQ(profile->numCareerLevelsCompleted, 3);
    ASSERT_NE(app.currentLevel, nullptr);
    EXPECT_TRUE(app.gameEndRunning) << "the campaign ends with its closing level";
    EXPECT_FALSE(app.careerMode);
    EXPECT_FALSE(MapShown());

    // The profile still points at level2, so a win of the closing level that deleted "the current
    // save" would remove this file.
    std::ofstream(SavePath("level2")) << "saved";
    app.OnLevelWon(false, false);
    EXPECT_EQ(app.currentLevel, nullptr);
    EXPECT_TRUE(MapShown());
    EXPECT_EQ(map.state, 4);
    EXPECT_EQ(profile->numCareerLevelsCompleted, 3) << "the closing level records nothing";
    EXPECT_TRUE(fs::exists(SavePath("level2"))) << "the closing level has no save of its own";
}

TEST_F(LevelFlowTest, AWonLevelWhoseNameLeavesItsFolderDeletesNothingOutsideIt)
{
    CareerLevels[0].name = "../victim";
    // The player's folder has to exist, or a path through "../" could fail to resolve and the test
    // would pass for the wrong reason.
    fs::create_directories(root / "user" / "00ABCD12");
    // This is where "00ABCD12/../victim.sav" would lead.
    const fs::path outside = root / "user" / "victim.sav";
    std::ofstream(outside) << "not a save of this player";
    RunLevel(0);
    app.OnLevelWon(true, false);
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_EQ(profile->numCareerLevelsCompleted, 1) << "the win itself counts";
}

TEST_F(LevelFlowTest, TheCommandLineLevelNeedsTheDeveloperKeysAndASafeName)
{
    // A result of -1 means that no level was chosen; otherwise it is an index into the career
    // list. A known name gives its own place, an unknown one replaces entry 0, and with an empty
    // list it is added as the first entry.
    struct Case {
        const char* what;
        bool cheats;
        std::initializer_list<const char*> arguments;
        int careerCount;
        int expected;
        const char* entry0;  // after the call
        int countAfter;
    } cases[] = {
        {"no developer keys", false, {"-level", "level1"}, 3, -1, "level0", 3},
        {"a trailing -level", true, {"x", "-level"}, 3, -1, "level0", 3},
        {"a level of the career", true, {"-level", "level2"}, 3, 2, "level0", 3},
        {"a level not in the career", true, {"-level", "Test"}, 3, 0, "Test", 3},
        {"an empty career", true, {"-level", "Test"}, 0, 0, "Test", 1},
        {"a name that leaves its folder", true, {"-level", "../Test"}, 3, -1, "level0", 3},
        {"another case of the option", true, {"-LEVEL", "level2"}, 3, -1, "level0", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetCareer(c.careerCount);
        // Marks the original entry. A replacement is recognised by having fire switched on again,
        // which an entry that was merely renamed would not have.
        if (c.careerCount > 0)
            CareerLevels[0].fireAvailable = false;
        app.productSettings.cheatsEnabled = c.cheats;
        app.SetArguments(c.arguments);
        const size_t before = log.Taken().size();
        EXPECT_EQ(app.ApplyCommandLineLevel(), c.expected);
        ASSERT_EQ(CareerLevels.GetCount(), c.countAfter);
        if (c.countAfter > 0) {
            EXPECT_STREQ(CareerLevels[0].name.CStr(), c.entry0);
            const bool fresh = std::string(c.entry0) == "Test";
            // Checked in both directions: an entry that was left alone must still have its mark.
            EXPECT_EQ(CareerLevels[0].fireAvailable, fresh) << "a new entry has every switch on";
            if (fresh) {
                EXPECT_EQ(CareerLevels[0].mapPos, IntPoint(0, 0));
                EXPECT_TRUE(CareerLevels[0].unlock.IsEmpty());
                EXPECT_TRUE(CareerLevels[0].nameMusic.IsEmpty());
            }
        }
        const std::vector<std::string> all = log.Taken();
        // Just the lines this case added. A refused name is reported once, and the other cases,
        // including the ignored options, log nothing.
        const std::vector<std::string> lines(all.begin() + static_cast<long>(before), all.end());
        const bool refused = std::string(c.what) == "a name that leaves its folder";
        EXPECT_EQ(lines.size(), refused ? 1u : 0u) << (lines.empty() ? "" : lines[0]);
        if (refused) {
            EXPECT_EQ(lines[0].rfind("error: -level '../Test' refused", 0), 0u) << lines[0];
        }
    }
}

TEST_F(LevelFlowTest, TheSavePathIsEmptyUnlessEveryPartOfItIsSafe)
{
    const std::string user = (root / "user").string();
    // The path is the user folder, the player's folder and the level's name with ".sav". An empty
    // result means that there is no place to save, and names that could leave the folder end that
    // way too.
    struct Case {
        const char* what;
        const char* levelName;
        const char* folder;  // null: the test's user folder
        bool profile, gameEnd, defaultLevel;
        int index;
        std::string expected;
    } cases[] = {
        {"a career level", "level1", nullptr, true, false, false, 1, user + "/00ABCD12/level1.sav"},
        {"the profile's current level", "level1", nullptr, true, false, false, -1, user + "/00ABCD12/level2.sav"},
        {"the menu's village", "level1", nullptr, true, false, true, 0, user + "/00ABCD12/menu.sav"},
        {"a folder without its slash", "level1", "/tmp/u", true, false, false, 1, "/tmp/u/00ABCD12/level1.sav"},
        {"no profile", "level1", nullptr, false, false, false, 1, ""},
        {"the closing level", "level1", nullptr, true, true, false, 1, ""},
        {"no user folder", "level1", "", true, false, false, 1, ""},
        {"past the list", "level1", nullptr, true, false, false, 3, ""},
        {"an empty name", "", nullptr, true, false, false, 1, ""},
        {"a parent folder", "..", nullptr, true, false, false, 1, ""},
        {"a path", "../../x", nullptr, true, false, false, 1, ""},
        {"a back-slashed path", "a\\b", nullptr, true, false, false, 1, ""},
        {"a drive", "C:x", nullptr, true, false, false, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetCareer(3);
        // The other two entries keep their names, so index -1 leads through the profile's index 2
        // to "level2".
        CareerLevels[1].name = c.levelName;
        profile->currentCareerLevel = 2;
        // A null folder stands for the test's own, with a slash at the end. The case with "/tmp/u"
        // shows that a missing slash is added.
        app.userDataFolder = c.folder ? String(c.folder) : String(user.c_str()) + "/";
        app.currentProfile = c.profile ? profile : nullptr;
        app.gameEndRunning = c.gameEnd;
        EXPECT_EQ(std::string(app.GetSaveFilePath(false, c.index, c.defaultLevel).CStr()), c.expected);
    }
    // The loop may leave the app without a profile, so the fixture's own is put back for whatever
    // runs afterwards.
    app.currentProfile = profile;
    app.gameEndRunning = false;
}

TEST_F(LevelFlowTest, ClosingTheGameBeforeTheTrailerRecordsOrClosesTheRunningLevel)
{
    // These three flags bring Quit to the point where it would show the trailer, with the menu and
    // the screens counting as ready.
    app.productSettings.showDemoTrailerOnExit = true;
    app.mainMenuLoaded = true;
    app.screensCreated = true;
    struct Case {
        const char* what;
        bool menu, complete;
        int completedAfter;
    } cases[] = {
        {"a playing level", false, false, 0},
        {"a won level", false, true, 1},
        {"the menu's village", true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        profile->numCareerLevelsCompleted = 0;
        profile->careerRecords.Clear();
        profile->careerResultIndex.Clear();
        // Each case runs career level 0, and the two flags below turn it into the menu's village
        // or a level already won.
        LevelScreen& level = RunLevel(0);
        app.menuLevelRunning = c.menu;
        level.levelComplete = c.complete;
        app.Quit();
        EXPECT_EQ(app.currentLevel, nullptr);
        // The closed level leaves the widget manager at once, although its deletion waits for the
        // flush at the end of the pass.
        EXPECT_EQ(app.GetWidgetManager()->GetChildCount(), 0);
        // A level that was already won is recorded before it closes, so the count goes to 1. An
        // unfinished one is closed without a record.
        EXPECT_EQ(profile->numCareerLevelsCompleted, c.completedAfter);
        EXPECT_TRUE(app.IsQuitRequested()) << "without a trailer screen the game quits";
        EXPECT_FALSE(MapShown()) << "nothing follows";
        app.GetWidgetManager()->FlushDeferredDeletes();
    }
}

TEST_F(LevelFlowTest, LosingTheWindowPausesTheVillageOrOpensTheLevelsMenu)
{
    LevelScreen& level = RunLevel(0);
    // The village has no pause menu to leave, so it must pause and resume with the window by
    // itself.
    app.menuLevelRunning = true;
    app.OnDeactivate();
    EXPECT_TRUE(level.IsPaused());
    app.OnActivate();
    EXPECT_FALSE(level.IsPaused());

    app.menuLevelRunning = false;
    level.Pause();  // as the level's menu does
    // Gaining the window back must not resume a level that the player has paused.
    app.OnActivate();
    EXPECT_TRUE(level.IsPaused()) << "a playing level stays in its menu";
    app.CloseLevel();
    // With no level running both calls must still work, since the window can lose focus at any
    // time.
    app.OnDeactivate();
    app.OnActivate();
}

TEST_F(LevelFlowTest, AWonLevelAddsOnlyTheExpertTrophyWhichTheMapAnnounces)
{
    const int most = PlayerProfile::MaxTrophyProgress;
    // A global table, copied here and put back at the end of the test.
    const Array<int> savedThresholds = Balance::TrophyThresholds;
    Balance::TrophyThresholds.Clear();
    // The first half of the table holds the lower threshold of each trophy and the second half the
    // higher one, here 5 and 10.
    for (int i = 0; i < 2 * PlayerProfile::TrophyCount; ++i)
        Balance::TrophyThresholds.Add(i < PlayerProfile::TrophyCount ? 5 : 10);
    // Progress counts without a level too, but the map is not told to announce it.
    EXPECT_TRUE(profile->AddTrophyProgress(11, most));
    EXPECT_FALSE(map.pendingTrophyAward) << "no level runs";

    // The total, the reached level and the progress within the level are kept apart, so all three
    // are reset for trophy 11.
    profile->trophies[11] = profile->trophyLevels[11] = profile->levelTrophyProgress[11] = 0;
    LevelScreen& level = RunLevel(0);
    // During a level, progress goes both into the total and into the count for this level.
    profile->AddTrophyProgress(3, 2);
    EXPECT_EQ(profile->trophies[3], 2);
    EXPECT_EQ(profile->levelTrophyProgress[3], 2);
    level.levelComplete = true;
    // False says that nothing was reached, and both counts stay at 2 even though the largest
    // amount was offered.
    EXPECT_FALSE(profile->AddTrophyProgress(3, most));
    EXPECT_EQ(profile->trophies[3], 2) << "nothing more once the level is won";
    EXPECT_EQ(profile->levelTrophyProgress[3], 2);
    EXPECT_FALSE(map.pendingTrophyAward);
    // Trophy 11 is exempt from that stop, because whether a win was an expert one is known only
    // once the level is complete.
    EXPECT_TRUE(profile->AddTrophyProgress(11, most));
    EXPECT_EQ(profile->trophies[11], most);
    EXPECT_TRUE(map.pendingTrophyAward) << "the map shows the expert trophy";
    Balance::TrophyThresholds = savedThresholds;
}

} // namespace
