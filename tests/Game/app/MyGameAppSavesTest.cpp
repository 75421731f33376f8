// Saved games on the game's test application: where a save goes and when there is none, F5 and
// F8, a save that cannot be written, a start from a save that waits for the in-game pictures,
// and a save that cannot be restored, which is set aside beside the level's other save.

#include "tests/Game/app/MyGameAppSavesFixture.h"

#include "Engine/foundation/Exception.h"
#include "Game/app/CheatKeys.h"
#include "Game/goals/ResourceTypes.h"
#include "tests/Game/support/LevelStateText.h"

#include <chrono>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// One application goes through all four starts. A career level is saved under its own name and the
// village under "menu", while the closing level and a start without a player must leave no trace
// on disk.
TEST_F(SavesTest, TheRunningLevelIsSavedInThePlayersFolderUnlessThereIsNone)
{
    WriteMap("game_end");
    struct Case {
        const char* what;
        bool menu, gameEnd, profile;
        const char* file;  // null: nothing is saved
    } cases[] = {
        {"a career level", false, false, true, "level1"},
        {"the menu's village", true, false, true, "menu"},
        {"the closing level", false, true, true, nullptr},
        {"no player", false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root / "user");
        // The level left by the case before is closed after the wipe, so closing must write
        // nothing there: the last two cases expect the player's folder to be absent.
        if (app.currentLevel)
            app.CloseLevel();
        profile->currentCareerLevel = 1;
        if (c.menu || c.gameEnd)
            app.StartLevel(-1, false, c.menu, c.gameEnd);
        else
            app.StartLevel(1, true, false, false);
        ASSERT_NE(app.currentLevel, nullptr);
        // The profile is taken away after the start and put back right after the save, so a
        // missing player affects SaveGame alone and the next case begins with one.
        app.currentProfile = c.profile ? profile : nullptr;
        app.SaveGame();
        app.currentProfile = profile;
        if (c.file) {
            ASSERT_TRUE(fs::exists(SavePath(c.file))) << "the player's folder is made for it";
            // The expected bytes come from a dump taken after the save. They match only while
            // saving leaves the level unchanged and no update runs in between.
            EXPECT_EQ(Read(SavePath(c.file)), SaveBytes(app.currentLevel->GetDump()));
            EXPECT_FALSE(NewFileLeft(c.file));
        } else {
            EXPECT_FALSE(fs::exists(Folder())) << "not even the folder";
        }
    }
    // Checked once after the loop, so it covers all four cases: refusing to save is as silent as
    // saving.
    EXPECT_EQ(UserFolderLines(), std::vector<std::string>());
}

// Both cases put the wrong kind of thing in the way: a file where a folder must be, then a folder
// where a file must be. SaveAll has to log one line, leave the obstacle alone and still carry out
// its other steps.
TEST_F(SavesTest, ASaveThatCannotBeWrittenIsLoggedWithItsPathAndTheOldOneStays)
{
    const std::string save = SavePath("level1");
    struct Case {
        const char* what;
        std::string blocker;  // made as a file or, ending in '/', a folder
        std::string logged;
    } cases[] = {
        {"the player's folder is taken by a file", Folder().string(),
         "error: the player's folder '" + Folder().string() + "' could not be created; nothing is saved there.\n"},
        {"the save's name is taken by a folder", save + "/", "error: Cannot write save file '" + save + "'.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This also removes the profiles.xml of the case before, so finding it below proves that
        // this SaveAll wrote it.
        fs::remove_all(root / "user");
        const bool folder = c.blocker.back() == '/';
        // For a folder, a file is put inside: making it creates the folder, and its text can be
        // read back later to show that the folder survived.
        if (folder)
            Write(c.blocker + "kept", "the old one");
        else
            Write(c.blocker, "the old one");
        Start(1);
        // Counting the lines logged so far limits the check to what SaveAll says; messages from
        // the start of the level stay out of it.
        const size_t before = log.Taken().size();
        app.SaveAll();
        const std::vector<std::string> lines = UserFolderLines(before);
        // A fatal assertion, because the next line reads lines[0].
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], c.logged);
        EXPECT_EQ(Read(folder ? c.blocker + "kept" : c.blocker), "the old one");
        EXPECT_FALSE(NewFileLeft("level1"));
        EXPECT_EQ(app.currentLevel, nullptr) << "the level is closed all the same";
        EXPECT_TRUE(fs::exists(root / "user" / "profiles.xml")) << "and the profiles saved";
        EXPECT_EQ(app.messageBox, nullptr) << "no dialog";
        // Runs the deletions the widget manager has put off before the next case starts another
        // level.
        app.GetWidgetManager()->FlushDeferredDeletes();
    }
}

// The level is marked with 321 gold, saved, changed to 5 and loaded. If F8 did nothing the amount
// would read 5, and if F5 saved too late the texts would differ.
TEST_F(SavesTest, F5SavesTheLevelAndF8BringsItBackAsItWasThen)
{
    app.productSettings.cheatsEnabled = true;
    CheatKeys keys;
    LevelScreen& level = Start(1);
    level.counters[ResourceGold].amount = 321;
    // The text has to be taken now, while the level is in the state that F5 is about to save; the
    // comparison after F8 needs it when this level is gone.
    const std::string atF5 = gametest::LevelStateText(level);
    // 116 and 119 are the Windows virtual-key codes of F5 and F8.
    keys.OnKeyDown(116);
    ASSERT_EQ(Read(SavePath("level1")), SaveBytes(level.GetDump()));
    level.counters[ResourceGold].amount = 5;
    // From here on the reference "level" must not be used, since loading replaces the level and
    // the flush below may delete the old one. The restored level is read through app.currentLevel.
    keys.OnKeyDown(119);
    app.GetWidgetManager()->FlushDeferredDeletes();
    ASSERT_NE(app.currentLevel, nullptr);
    EXPECT_TRUE(app.currentLevel->restoredFromSave);
    const std::string atF8 = gametest::LevelStateText(*app.currentLevel);
    // Compared with == inside EXPECT_TRUE so that a failure prints the first difference instead of
    // two whole level descriptions.
    EXPECT_TRUE(atF8 == atF5) << gametest::FirstDifference(atF5, atF8);
    EXPECT_EQ(app.currentLevel->counters[ResourceGold].amount, 321);
}

// A start requested before the pictures are loaded is only noted in the pending fields; a later
// Update carries it out. The test checks that the request's kind and index survive the wait and
// that the save is neither rewritten nor moved meanwhile.
TEST_F(SavesTest, AStartFromASaveThatWaitsForTheInGamePicturesStillStartsFromTheSave)
{
    Start(1).counters[ResourceGold].amount = 1234;
    app.SaveGame();
    app.CloseLevel();
    const std::string saved = Read(SavePath("level1"));
    // Without this, the comparisons below could pass by finding two empty texts equal.
    ASSERT_FALSE(saved.empty());

    plat::SetFakeClock(5000);
    // Makes the start wait; with the pictures loaded, as in the other tests, the level exists as
    // soon as the call returns.
    app.inGameLoaded = false;
    app.StartLevelFromSave(1, true, false);
    EXPECT_TRUE(app.pendingLevelStart);
    EXPECT_TRUE(app.pendingFromSave);
    EXPECT_EQ(app.pendingIndex, 1);
    EXPECT_EQ(app.currentLevel, nullptr);
    plat::AdvanceFakeClock(700);
    app.Update(0.1f);
    EXPECT_TRUE(app.pendingLevelStart) << "the pictures are still loading";
    EXPECT_EQ(Read(SavePath("level1")), saved);

    app.inGameLoaded = true;
    plat::AdvanceFakeClock(300);
    app.Update(0.1f);
    EXPECT_FALSE(app.pendingLevelStart);
    ASSERT_NE(app.currentLevel, nullptr);
    EXPECT_STREQ(app.GetCurrentLevelDescription().name.CStr(), "level1");
    // The clock reads 5000 at the request, 5700 at the first update and 6000 when the level
    // starts, so 1000 ms give 1.0. The 0.1 passed to each Update does not count, as two of them
    // would give only 0.2.
    EXPECT_FLOAT_EQ(app.currentLevel->loadingTime, 1.0f) << "measured from the request";
    EXPECT_TRUE(app.currentLevel->restoredFromSave) << "resumed, not started afresh";
    EXPECT_EQ(app.currentLevel->counters[ResourceGold].amount, 1234);
    EXPECT_EQ(Read(SavePath("level1")), saved) << "the save stays until the level is saved again";
    // A save that restores well must not be treated as a damaged one.
    EXPECT_FALSE(fs::exists(SavePath("level1") + ".bad"));
}

// The closing level has no save, so a start that still went by the old flag would have none to
// look for. The restored level shows that the flag is cleared in time for level1's save to be
// found.
TEST_F(SavesTest, AStartFromASaveAfterTheClosingLevelStillLooksForTheSave)
{
    Start(1);
    app.SaveGame();
    app.CloseLevel();
    app.gameEndRunning = true;  // as the closing level leaves it
    app.StartLevelFromSave(1, true, false);
    ASSERT_NE(app.currentLevel, nullptr);
    EXPECT_FALSE(app.gameEndRunning);
    EXPECT_TRUE(app.currentLevel->restoredFromSave);
}

// A missing save is an ordinary case: level 2 starts without a log line and without a folder being
// made. An index past the list is an error of the caller and throws, leaving no level running.
TEST_F(SavesTest, WithoutASaveOrWithAnIndexPastTheListTheStartIsAsFromTheMap)
{
    app.StartLevelFromSave(2, true, false);
    ASSERT_NE(app.currentLevel, nullptr);
    EXPECT_STREQ(app.GetCurrentLevelDescription().name.CStr(), "level2");
    EXPECT_EQ(profile->currentCareerLevel, 2);
    EXPECT_FALSE(fs::exists(Folder()));
    app.CloseLevel();
    // Caught by hand rather than with EXPECT_THROW, because the message and the trace are checked
    // too; ADD_FAILURE covers the case where nothing is thrown.
    try {
        app.StartLevelFromSave(3, true, false);
        ADD_FAILURE() << "no exception";
    } catch (const ArgumentException& e) {
        EXPECT_STREQ(e.GetMessage().CStr(), "Level number out of range.");
        EXPECT_STREQ(e.GetTrace().CStr(), "    at MyGameApp::StartLevelFromSave\n");
    }
    EXPECT_EQ(profile->currentCareerLevel, 3) << "set before the check";
    EXPECT_EQ(app.currentLevel, nullptr);
    EXPECT_EQ(UserFolderLines(), std::vector<std::string>());
}

TEST_F(SavesTest, AnUnrestorableSaveIsSetAsideAndTheLevelStartsFromItsMap)
{
    // A real save of the level, damaged in a few representative ways.
    Start(1);
    app.SaveGame();
    app.CloseLevel();
    const std::string whole = Read(SavePath("level1"));
    // The longest fixed cut below is 150 bytes, and half of more than 300 is at least 150, so each
    // shortened case really loses bytes.
    ASSERT_GT(whole.size(), 300u);
    std::string wrongVersion = whole;
    wrongVersion[0] = 22;
    std::string wrongFingerprint = whole;
    // Exclusive-or flips a single bit, so this byte differs from the saved one whatever its value
    // was.
    wrongFingerprint[2] ^= 0x40;
    // Each case lays out one damaged file and, where olderBad is set, something already holding
    // the ".bad" name. Only the oversized case expects a second log line: 17 MiB of filler takes
    // the file past the limit of 16 * 1024 * 1024 = 16777216 bytes, and the reader reports that
    // itself.
    struct Case {
        const char* what;
        bool menu;
        std::string bytes;
        const char* olderBad;  // an earlier set-aside save: a file's bytes, or "/" for a folder
        const char* alsoLogged;  // the reader's own line about the file, after "error: '<path>': "
    } cases[] = {
        {"a save cut in half", false, whole.substr(0, whole.size() / 2), nullptr, nullptr},
        {"a save cut inside its header", false, whole.substr(0, 120), nullptr, nullptr},
        {"99 bytes", false, whole.substr(0, 99), nullptr, nullptr},
        {"a wrong version", false, wrongVersion, nullptr, nullptr},
        {"a wrong fingerprint", false, wrongFingerprint, nullptr, nullptr},
        {"over 16 MiB", false, whole + std::string(17 * 1024 * 1024, 'x'), nullptr,
         "the save file is larger than 16777216 bytes; it is not read.\n"},
        {"an older one set aside before", false, whole.substr(0, 150), "older", nullptr},
        {"the menu's village", true, whole.substr(0, 120), nullptr, nullptr},
        {"the name it would take is a folder", false, whole.substr(0, 130), "/", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root / "user");
        if (app.currentLevel)
            app.CloseLevel();
        const std::string save = SavePath(c.menu ? "menu" : "level1");
        // An earlier one keeps its name; this one takes the next.
        const std::string bad = save + (c.olderBad ? ".bad.1" : ".bad");
        Write(save, c.bytes);
        // olderBad has three meanings: null for nothing there, "/" for a folder, anything else for
        // a file's bytes. It is turned into a std::string because == on two char pointers would
        // compare addresses.
        const bool folderBefore = c.olderBad && std::string(c.olderBad) == "/";
        if (folderBefore)
            Write(save + ".bad/inside", "x");
        else if (c.olderBad)
            Write(save + ".bad", c.olderBad);
        // Taken just before the start, so that lines from earlier cases are not counted.
        const size_t before = log.Taken().size();
        if (c.menu)
            app.StartLevelFromSave(-1, false, true);
        else
            app.StartLevelFromSave(1, true, false);

        ASSERT_NE(app.currentLevel, nullptr) << "the level from its map";
        EXPECT_STREQ(app.GetCurrentLevelDescription().name.CStr(), c.menu ? "menu" : "level1");
        EXPECT_EQ(app.menuLevelRunning, c.menu);
        const std::vector<std::string> all = UserFolderLines(before);
        int naming = 0;
        // Each line adds 1 if it holds both quoted paths. The closing quote matters: the save's
        // path is also the beginning of the ".bad" path, so without the quote a line naming only
        // the second file would count as naming both.
        for (const std::string& line : all)
            naming += line.find(save + "'") != std::string::npos && line.find(bad + "'") != std::string::npos;
        EXPECT_EQ(naming, 1) << "one error names both files";
        if (c.alsoLogged) {
            EXPECT_EQ(Count(all, "error: '" + save + "': " + c.alsoLogged), 1);
            EXPECT_EQ(all.size(), 2u);
        } else {
            EXPECT_EQ(all.size(), 1u) << "nothing else names them";
        }
        EXPECT_EQ(Count(all, "error: the save file '" + save + "' could not be restored; it is kept as '" + bad +
                                 "' and the level starts from its map.\n"),
                  1);
        // The file is moved, not copied: its old name is free again for the level's next save.
        EXPECT_FALSE(fs::exists(save));
        EXPECT_EQ(Read(bad), c.bytes) << "the damaged bytes are kept";
        if (folderBefore) {
            EXPECT_EQ(Read(save + ".bad/inside"), "x");
        } else if (c.olderBad) {
            EXPECT_EQ(Read(save + ".bad"), c.olderBad) << "the earlier damaged save is kept";
        }
    }
}

// Each damaged save of a level is kept under the next free name, up to five; then the one
// written longest ago makes room. Folders in the way are passed over, never removed, and when
// every name is a folder the save stays where it is.
TEST_F(SavesTest, EarlierDamagedSavesAreKeptUpToFiveAndThenTheOldestGoes)
{
    const std::string save = SavePath("level1");
    const std::vector<std::string> names = {".bad", ".bad.1", ".bad.2", ".bad.3", ".bad.4"};
    // One round: closes the level of the round before, puts the bytes in the save's place, starts
    // from them and returns only the lines logged by that start.
    const auto setAside = [&](const std::string& bytes) {
        if (app.currentLevel)
            app.CloseLevel();
        Write(save, bytes);
        const size_t before = log.Taken().size();
        app.StartLevelFromSave(1, true, false);
        EXPECT_NE(app.currentLevel, nullptr);
        return UserFolderLines(before);
    };
    // One instant serves all the ages below, so they differ by exact hours.
    const auto now = fs::file_time_type::clock::now();
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const std::vector<std::string> lines = setAside("damaged " + std::to_string(i));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("it is kept as '" + save + names[i] + "'"), std::string::npos) << lines[0];
        // The rounds follow each other too quickly for natural file times to be relied on, so ages
        // are set by hand: 10 hours for ".bad" down to 6 for ".bad.4".
        fs::last_write_time(save + names[i], now - std::chrono::hours(10 - i));
    }
    // At 20 hours this is older than ".bad" at 10. The file to go is thus neither the first nor
    // the last name, which shows that the write time decides and not the number.
    fs::last_write_time(save + ".bad.2", now - std::chrono::hours(20));  // the oldest now
    const std::vector<std::string> lines = setAside("damaged 5");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("it is kept as '" + save + ".bad.2'"), std::string::npos) << lines[0];
    // Only index 2 has changed, from "damaged 2" to "damaged 5"; the other four must still hold
    // the bytes of their own round.
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(Read(save + names[i]), "damaged " + std::to_string(i == 2 ? 5 : i)) << names[i];

    // Starts over with all five names taken by folders, each holding a file that shows afterwards
    // whether the folder was touched.
    fs::remove_all(Folder());
    for (const std::string& name : names)
        Write(save + name + "/inside", "a folder of the player's");
    const std::vector<std::string> blocked = setAside("damaged 6");
    // Comparing with a list of one element also rules out any further line.
    EXPECT_EQ(blocked, std::vector<std::string>{"error: the save file '" + save +
                                                "' could not be restored, and it cannot be set aside; it stays, and "
                                                "the level starts from its map.\n"});
    EXPECT_EQ(Read(save), "damaged 6");
    for (const std::string& name : names)
        EXPECT_EQ(Read(save + name + "/inside"), "a folder of the player's");
}

// A folder where a save belongs would refuse every later save of the level: the start sets it
// aside like a damaged save, and the next save is written.
TEST_F(SavesTest, AFolderInASavesPlaceIsSetAsideAtTheStart)
{
    // Run for both kinds of start, since the village and a career level are started with different
    // arguments and saved under different names.
    for (const bool menu : {false, true}) {
        SCOPED_TRACE(menu ? "menu" : "level1");
        fs::remove_all(root / "user");
        if (app.currentLevel)
            app.CloseLevel();
        const std::string save = SavePath(menu ? "menu" : "level1");
        // Writing a file below the save's name makes a folder of that name, and its content shows
        // later that the folder was moved whole.
        Write(save + "/inside", "x");
        const size_t before = log.Taken().size();
        if (menu)
            app.StartLevelFromSave(-1, false, true);
        else
            app.StartLevelFromSave(1, true, false);
        ASSERT_NE(app.currentLevel, nullptr) << "the level from its map";
        EXPECT_EQ(UserFolderLines(before),
                  std::vector<std::string>{"error: the save file '" + save + "' is a folder, not a save; it is kept as '" +
                                           save + ".bad' and the level starts from its map.\n"});
        EXPECT_EQ(Read(save + ".bad/inside"), "x");
        // With the folder out of the way the name is free, so this save must produce an ordinary
        // file holding the level's dump.
        app.SaveGame();
        EXPECT_EQ(Read(save), SaveBytes(app.currentLevel->GetDump())) << "the next save is written";
    }
}

} // namespace
