// The developer keys on the test application with a played level as the current one: what each
// key changes, and when the level keys do nothing.

#include "Game/app/CheatKeys.h"

#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/PlayerProfile.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/controls/PushButton.h"
#include "Game/ui/globalmap/GlobalMapScreen.h"
#include "Game/ui/hud/Hud.h"
#include "tests/Game/support/GameTestApp.h"
#include "tests/Platform/system/ScratchFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Every test gets a fresh application, level and key handler. The tests count on level being the
// application's current level from the start, and those that take it away put it back.
class CheatKeysTest : public ::testing::Test {
protected:
    CheatKeysTest()
    {
        app.UseAudio(&audio);
        app.productSettings.cheatsEnabled = true;
        app.careerMode = true;
    }
    // Members are destroyed in reverse order, so app outlives level. Clearing the pointer first
    // keeps app from holding a level that is gone.
    ~CheatKeysTest() override { app.currentLevel = nullptr; }

    gametest::GameTestApp app;
    gametest::RecordingAudio audio;
    LevelScreen level;
    CheatKeys keys;
};

// The cases share one level and run in table order without a reset, so later rows build on earlier
// ones. W has to come before the backslash key, because its check also requires that completion
// has not started.
TEST_F(CheatKeysTest, EachLevelKeyHasItsEffect)
{
    struct Case {
        int key;
        std::string what;
        // Run after the key press; it reads the live level and application through references.
        std::function<bool()> changed;
    };
    const DebugFlags& f = app.debugFlags;
    // The stored speed index is one above the button number: button 0 gives index 1 and speed
    // 0.25, button 3 gives index 4 and speed 4.
    const Case cases[] = {
        {37, "Left: speed button 0", [&] { return level.gameSpeed == 0.25f && app.gameSpeedIndex == 1; }},
        {39, "Right: speed button 3", [&] { return level.gameSpeed == 4.0f && app.gameSpeedIndex == 4; }},
        {38, "Up: speed button 1", [&] { return level.gameSpeed == 1.0f && app.gameSpeedIndex == 2; }},
        {48, "0: debug overlay", [&] { return f.debugOverlay; }},
        {57, "9: entity bounds", [&] { return f.entityBounds; }},
        {71, "G: cell view", [&] { return f.cellView; }},
        {72, "H: hide the HUD", [&] { return f.hudPanelsShown; }},
        {81, "Q: instant progress", [&] { return f.instantProgress; }},
        {83, "S: fast dialogs", [&] { return f.fastDialogs; }},
        {90, "Z: region view", [&] { return f.regionView; }},
        {49, "1: two more tenants", [&] { return level.extraTenantCapacity == 2; }},
        {50, "2: 100 food", [&] { return level.GetResource(0) == 100; }},
        {51, "3: 100 gold", [&] { return level.GetResource(1) == 100; }},
        {52, "4: 100 wood", [&] { return level.GetResource(2) == 100; }},
        {54, "6: 5000 of each", [&] {
             // The three rows before gave 100 of each resource, so adding 5000 makes 5100.
             return level.GetResource(0) == 5100 && level.GetResource(1) == 5100 && level.GetResource(2) == 5100;
         }},
        {87, "W: all goals complete", [&] { return level.levelComplete && !level.completionStarted; }},
        {220, "\\: won at once", [&] { return level.completionStarted; }},
    };
    for (const Case& c : cases) {
        keys.OnKeyDown(c.key);
        EXPECT_TRUE(c.changed()) << c.what;
    }
    keys.OnKeyDown(40);
    EXPECT_FLOAT_EQ(level.gameSpeed, 1.0f) << "Down: speed button 1";
    keys.OnKeyDown(48);
    EXPECT_FALSE(f.debugOverlay) << "a second press toggles back";
}

// Keys 107 and 109 raise and lower the sound, 111 and 106 the music, in steps of 5 held within 0
// and 100.
TEST_F(CheatKeysTest, VolumeKeysStepAndClampAndMToggles)
{
    app.SetSoundVolume(100);
    app.SetMusicVolume(100);
    keys.OnKeyDown(107);
    EXPECT_EQ(app.GetSoundVolume(), 100);
    keys.OnKeyDown(109);
    EXPECT_EQ(app.GetSoundVolume(), 95);
    keys.OnKeyDown(106);
    EXPECT_EQ(app.GetMusicVolume(), 95);
    keys.OnKeyDown(111);
    // The first press brings the music from 95 to 100, and the second has to stay there.
    keys.OnKeyDown(111);
    EXPECT_EQ(app.GetMusicVolume(), 100);
    keys.OnKeyDown(77);
    EXPECT_EQ(app.GetSoundVolume(), 0);
    EXPECT_EQ(app.GetMusicVolume(), 0);
    keys.OnKeyDown(109);
    EXPECT_EQ(app.GetSoundVolume(), 0);
    // The second M sets fixed volumes instead of bringing back the old ones: sound was 95 and
    // music 100 before muting, and they come back as 100 and 90.
    keys.OnKeyDown(77);
    EXPECT_EQ(app.GetSoundVolume(), 100);
    EXPECT_EQ(app.GetMusicVolume(), 90);
}

// Each state alone must be enough to block the level keys, so every case sets one, presses the
// keys and undoes it before the next.
TEST_F(CheatKeysTest, LevelKeysDoNothingWhilePausedInTheMenuLevelOrWithoutALevel)
{
    struct Case {
        std::string what;
        std::function<void()> set;
        std::function<void()> undo;
    };
    const Case cases[] = {
        {"paused", [&] { level.Pause(); }, [&] { level.Resume(); }},
        {"menu level", [&] { level.menuLevel = true; }, [&] { level.menuLevel = false; }},
        {"menu level running", [&] { app.menuLevelRunning = true; }, [&] { app.menuLevelRunning = false; }},
        {"no level", [&] { app.currentLevel = nullptr; }, [&] { app.currentLevel = &level; }},
    };
    for (const Case& c : cases) {
        c.set();
        // One key for each check below: overlay, gold, HUD, goals and speed.
        for (int key : {48, 51, 72, 87, 39})
            keys.OnKeyDown(key);
        // Undone before the checks, which read the level and the flags directly. Checking after
        // every case also keeps two wrong toggles from cancelling out.
        c.undo();
        EXPECT_FALSE(app.debugFlags.debugOverlay) << c.what;
        EXPECT_FALSE(app.debugFlags.hudPanelsShown) << c.what;
        EXPECT_EQ(level.GetResource(1), 0) << c.what;
        EXPECT_FALSE(level.levelComplete) << c.what;
        // Index 2 is normal speed; the Right key would have made it 4.
        EXPECT_EQ(app.gameSpeedIndex, 2) << c.what;
    }
    // With all states undone the keys apply again, so it was the states that blocked them.
    EXPECT_TRUE(CheatKeys::LevelKeysApply(app));
}

// NeighbourLevel returns the index of the level to go to, or -1 when there is none.
TEST_F(CheatKeysTest, BackspaceAndEnterStopAtTheCareersEnds)
{
    struct Case {
        bool back;
        bool career;
        int current;
        int count;
        int next;
    };
    // Back from 3 gives 2 and forward from 3 of 5 gives 4. The first and last levels, play outside
    // the career, an empty career and an index past the end all give -1.
    for (const Case& c : {Case{true, true, 0, 5, -1}, Case{true, true, 3, 5, 2}, Case{false, true, 4, 5, -1},
                          Case{false, true, 3, 5, 4}, Case{false, false, 1, 5, -1}, Case{true, true, 1, 0, -1},
                          Case{false, true, 7, 5, -1}}) {
        EXPECT_EQ(CheatKeys::NeighbourLevel(c.back, c.career, c.current, c.count), c.next)
            << c.back << " " << c.career << " " << c.current << " of " << c.count;
    }
}

// Being shown means having a parent widget: the same key is ignored before AddChild and works
// after it.
TEST_F(CheatKeysTest, GlobalMapKeysActOnlyWhileTheMapIsShown)
{
    // Without a current level, key 48 can't take its level meaning, the debug overlay.
    app.currentLevel = nullptr;
    GlobalMapScreen map;
    app.globalMapScreen = &map;
    keys.OnKeyDown(48);
    EXPECT_FALSE(app.debugFlags.mapDebugView) << "the map is not shown";
    Widget parent;
    parent.AddChild(&map);
    keys.OnKeyDown(48);
    keys.OnKeyDown(70);
    EXPECT_TRUE(app.debugFlags.mapDebugView);
    EXPECT_TRUE(app.debugFlags.mapPointsView);
    EXPECT_FALSE(app.debugFlags.debugOverlay) << "0 on the map is the map's view";
    // The map is a local, so the parent and the application let go of it before it goes out of
    // scope.
    parent.RemoveChild(&map);
    app.globalMapScreen = nullptr;
    app.currentLevel = &level;
}

// Key 119 is F8 and 120 is F9. F8 marks as many levels completed as the career has, here 3, and
// the profiles file must then exist in the user folder.
TEST_F(CheatKeysTest, OnTheGlobalMapF8UnlocksTheCareerAndF9ResetsIt)
{
    ScratchFolder scratch;
    app.userDataFolder = String((scratch / "user/").c_str());
    scratch.MakeFolder("user");
    app.globalMapLoaded = true;
    PlayerProfile* player = app.FindOrAddProfile(u"Ann", nullptr);
    app.currentProfile = player;
    for (int i = 0; i < 3; ++i)
        CareerLevels.Add(LevelDescription());
    app.currentLevel = nullptr;
    GlobalMapScreen map;
    app.globalMapScreen = &map;
    app.GetWidgetManager()->AddChild(&map);

    keys.OnKeyDown(119);
    EXPECT_EQ(player->numCareerLevelsCompleted, 3);
    EXPECT_TRUE(scratch.Exists("user/profiles.xml"));
    EXPECT_EQ(map.GetParent(), app.GetWidgetManager()) << "shown again";
    // Moved off 0 so that the reset by F9 can be seen.
    player->currentCareerLevel = 2;
    keys.OnKeyDown(120);
    EXPECT_EQ(player->numCareerLevelsCompleted, 0);
    EXPECT_EQ(player->currentCareerLevel, 0);
    EXPECT_EQ(map.GetParent(), app.GetWidgetManager());

    // The widget manager belongs to app and outlives this local map, so the map has to be detached
    // first.
    app.GetWidgetManager()->RemoveChild(&map);
    app.globalMapScreen = nullptr;
    app.currentLevel = &level;
    // The career list is global and would otherwise carry these three levels into later tests.
    CareerLevels.Clear();
}

} // namespace
