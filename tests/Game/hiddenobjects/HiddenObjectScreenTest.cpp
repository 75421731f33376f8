// The hidden-object screen on the test application's GUI root: the application's pointer to
// it, its pause count, its statistics record and what a showing releases when it ends.

#include "Game/hiddenobjects/HiddenObjectScreen.h"

#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/ResourceBase.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "tests/Engine/foundation/LogCapture.h"
#include "tests/Engine/foundation/Printers.h"
#include "tests/Game/support/GameTestApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The application is declared before the screen, so it exists when the screen is built and is
// destroyed after it. The statistics list also outlives the screen, which keeps a pointer to it.
// The screen is a plain member of the fixture, so Hide only detaches it and the same object can be
// shown again.
class HiddenObjectScreenTest : public ::testing::Test {
protected:
    HiddenObjectScreenTest() { screen.statistics = &stats; }

    WidgetManager* Root() { return app.GetWidgetManager(); }
    void Show() { Root()->AddChild(&screen); }
    void Hide() { Root()->RemoveChild(&screen); }
    void Frame(float dt) { Root()->Update(dt); }

    // The whole line must match, including its newline.
    static bool Logged(const char* line)
    {
        const std::vector<std::string> lines = LogCapture::Taken();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    gametest::GameTestApp app;
    Array<HiddenObjectStats> stats;
    HiddenObjectScreen screen{String("Data/HiddenObjects/Ship.xml"), nullptr};
};

// The size is already set by the constructor, before the screen joins the tree; the application's
// pointer follows the showing and not the lifetime of the object.
TEST_F(HiddenObjectScreenTest, TheApplicationPointsToItOnlyWhileItIsShown)
{
    EXPECT_EQ(screen.rect.width, 1024);
    EXPECT_EQ(screen.rect.height, 768);
    EXPECT_EQ(app.hiddenObjectScreen, nullptr);
    Show();
    EXPECT_EQ(app.hiddenObjectScreen, &screen);
    Hide();
    EXPECT_EQ(app.hiddenObjectScreen, nullptr);
}

// The first showing ends with a pause that is not resumed, which would freeze the second if the
// count carried over. Records are appended, so the second showing is stats[1], and its exit reason
// stays UNKNOWN until an exit is recorded.
TEST_F(HiddenObjectScreenTest, EachShowingAppendsAFreshRecordAndStartsUnpaused)
{
    Show();
    screen.Pause();
    Hide();
    Show();
    ASSERT_EQ(stats.GetCount(), 2);
    EXPECT_EQ(stats[1].exitReason, WString(u"UNKNOWN"));
    EXPECT_EQ(stats[1].playTime, 0);
    EXPECT_EQ(stats[1].hintsUsed, 0);
    EXPECT_TRUE(stats[1].found.IsEmpty());
    EXPECT_FALSE(screen.IsPaused()) << "the pause count restarts with every showing";
}

// The clock takes 0.5, then skips 1.0 under two pauses and another 1.0 after one resume, because a
// count of 1 still pauses. The last two resumes bring the count to 0 and no lower, so the final
// 0.25 gives 0.75.
TEST_F(HiddenObjectScreenTest, ThePauseCountStopsTheSceneClockAndNeverFallsBelowZero)
{
    Show();
    Frame(0.5f);
    screen.Pause();
    screen.Pause();
    Frame(1.0f);
    screen.Resume();
    EXPECT_TRUE(screen.IsPaused());
    Frame(1.0f);
    screen.Resume();
    screen.Resume();
    EXPECT_EQ(screen.pauseCount, 0);
    EXPECT_FALSE(screen.IsPaused());
    Frame(0.25f);
    EXPECT_FLOAT_EQ(screen.sceneTime, 0.75f);
    screen.Pause();
    EXPECT_TRUE(screen.IsPaused()) << "one pause after the extra resumes is enough";
}

// The time played comes from the frames run so far, here one of 2.0 seconds.
TEST_F(HiddenObjectScreenTest, RecordQuitExitEndsAnUnsolvedShowingAsQuitGame)
{
    Show();
    Frame(2.0f);
    screen.RecordQuitExit();
    ASSERT_EQ(stats.GetCount(), 1);
    EXPECT_EQ(stats[0].exitReason, WString(u"QUITGAME"));
    EXPECT_FLOAT_EQ(stats[0].playTime, 2.0f);
}

TEST_F(HiddenObjectScreenTest, RecordQuitExitLeavesASolvedShowingAlone)
{
    Show();
    Frame(2.0f);
    // The record and the done flag are set by hand as a solved scene would leave them. The time
    // 1.5 differs from the 2.0 seconds on the clock, so an overwrite would show.
    stats[0].exitReason = u"VICTORY";
    stats[0].playTime = 1.5f;
    screen.done = true;
    screen.RecordQuitExit();
    EXPECT_EQ(stats[0].exitReason, WString(u"VICTORY"));
    EXPECT_FLOAT_EQ(stats[0].playTime, 1.5f);
}

// Covers both ways of having no record: a list that is still empty, and no list at all. Showing
// the screen without a list must work too.
TEST_F(HiddenObjectScreenTest, RecordQuitExitWithoutRecordsDoesNothing)
{
    screen.RecordQuitExit();
    screen.statistics = nullptr;
    Show();
    screen.RecordQuitExit();
    EXPECT_TRUE(stats.IsEmpty());
}

TEST_F(HiddenObjectScreenTest, EndingAShowingPurgesTheDeviceCaches)
{
    Show();
    // Capturing begins after Show, so only lines logged while the showing ends are counted.
    LogCapture log;
    Hide();
    EXPECT_TRUE(Logged("Purging devices memory...\n"));
}

// With this setting the end of a showing empties the HIDDENOBJECT group in place of purging the
// device caches. The resource in the HUD group must still be the very same object, which shows
// that only the scene's group was unloaded.
TEST_F(HiddenObjectScreenTest, WithMemoryEfficientLoadingEndingAShowingUnloadsTheSceneGroup)
{
    app.productSettings.memoryEfficientLoading = true;
    ResourceManager* resources = app.GetResourceManager();
    auto* scene = new ResourceBase();
    scene->SetName("Images/HiddenObjects/Ship/Background");
    resources->AddToGroup(scene, "HIDDENOBJECT");
    auto* other = new ResourceBase();
    other->SetName("Images/Hud/HudTopGold");
    resources->AddToGroup(other, "HUD");
    Show();
    LogCapture log;
    Hide();
    EXPECT_EQ(resources->Find(nullptr, "Images/HiddenObjects/Ship/Background", "HIDDENOBJECT", false), nullptr);
    EXPECT_EQ(resources->Find(nullptr, "Images/Hud/HudTopGold", "HUD", false), other);
    EXPECT_FALSE(Logged("Purging devices memory...\n"));
}

TEST_F(HiddenObjectScreenTest, DeletingAShownScreenLeavesTheTreeAndTheApplication)
{
    // This screen lives on the heap and is deleted while still in the tree. Its destructor has to
    // detach it and clear the application's pointer, or both would be left pointing at freed
    // memory.
    auto* shown = new HiddenObjectScreen(String("Data/HiddenObjects/UFO.xml"), nullptr);
    Root()->AddChild(shown);
    ASSERT_EQ(app.hiddenObjectScreen, shown);
    delete shown;
    EXPECT_EQ(app.hiddenObjectScreen, nullptr);
    EXPECT_EQ(Root()->GetChildCount(), 0);
}

} // namespace
