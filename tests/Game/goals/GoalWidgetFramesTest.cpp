// The goal widgets of the building and event-counting kinds drawn on OpenGL (SDL's offscreen
// driver) with the generated data set, over a level's ground: each with its picture, action
// cell, stars, badge, text and remaining count, one greyed under its tick (goal-widgets.png);
// and the HUD's goals panel showing three of them in place (goals-panel.png).

#include "tests/Engine/runtime/graphics/FrameImages.h"
#include "tests/Game/support/GameGlWindow.h"

#include "Engine/foundation/LocalizedText.h"
#include "Engine/foundation/XmlReader.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Image.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/Balance.h"
#include "Game/app/Formatting.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/effects/ScreenFade.h"
#include "Game/goals/BuildingGoals.h"
#include "Game/goals/EventCountGoals.h"
#include "Game/goals/GoalFactory.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/hud/GoalWidget.h"
#include "Game/ui/hud/GoalsPanel.h"
#include "Game/ui/hud/Hud.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using rendertest::Channel;
using rendertest::RgbAt;

namespace {

// Adds the red, green and blue channels as a rough brightness, from 0 for black to 765 for white.
int Sum(const Image& f, int x, int y)
{
    const uint32_t rgb = RgbAt(f, x, y);
    return Channel(rgb, 16) + Channel(rgb, 8) + Channel(rgb, 0);
}

// Pixels of the rectangle that differ from the other frame.
int Changed(const Image& a, const Image& b, const IntRect& r)
{
    // The right and bottom edges are excluded, so an 11 by 11 rectangle looks at 121 pixels.
    // Nothing is clipped here: the rectangle has to lie inside both frames.
    int count = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            count += RgbAt(a, x, y) != RgbAt(b, x, y) ? 1 : 0;
    return count;
}

// Builds a whole application with a GL window, the sample data and one level for each test. Make
// turns an XML element into a goal of the level, Show turns a goal into a widget, and DrawFrame
// renders whatever hangs below the root at that moment.
class GoalWidgetFrames : public testing::Test {
protected:
    // The window's driver is selected before the application exists, and the base path is set
    // before anything is loaded by a relative name. GoogleTest runs TearDown even if the ASSERT
    // here fails, so the cleanup must cope with a level that was not created.
    void SetUp() override
    {
        gametest::GameGlWindow::Select();
        app = std::make_unique<gametest::GameTestApp>();
        app->GetWidgetManager()->rect = Rect(0, 0, 1024, 768);
        ASSERT_TRUE(gl.Open(*app, 1024, 768));
        const std::string data = std::string(ZV_SAMPLE_DATA_DIR) + "/";
        ResourceManager& resources = *app->GetResourceManager();
        resources.SetBasePath(data.c_str());
        Balance::Load((data + "BalanceSettings.xml").c_str());
        LocalizedText::Load((data + "Local/Text.csv").c_str(), "english");
        LoadNumberFormatTexts();
        LoadCommonResources(&resources);
        LoadInGame();
        LoadHud();
        LoadHumans(false);
        // The building types whose pictures are needed. Types 32 and 50 are also written into two
        // goals by hand below, so removing them here would leave those goals without a loaded
        // building.
        for (int type : {1, 3, 5, 7, 30, 32, 46, 50})
            LoadBuildingType(type, CatalogAllSeasons);
        level = std::make_unique<LevelScreen>();
        level->SetRect(0, 0, 1024, 768);
        level->SetBackgroundImage("Levels/test2/Background");
        level->doNotComplete = true;
    }
    // The root lets go of its children first, because the level and the widgets belong to the
    // fixture's unique_ptrs. Deferred deletes are flushed while the application still exists, as
    // Root() goes through it. The device is released with the application as argument, so that
    // step has to precede app.reset(), and the window closes last.
    void TearDown() override
    {
        Root().RemoveAllChildren(false, false);
        widgets.clear();
        level.reset();
        Root().FlushDeferredDeletes();
        UnloadBuildings();
        LoadCommonResources(nullptr);
        ResetResourceCatalog();
        LocalizedText::Clear();
        SetNumberFormatTexts(WString(), WString(), WString());
        gl.ReleaseDevice(*app);
        app.reset();
        gl.Close();
    }
    WidgetManager& Root() { return *app->GetWidgetManager(); }

    Goal* Make(const std::string& element)
    {
        // The element is wrapped in a root so that ReadStartElement can step over the wrapper and
        // leave the reader at the goal's own element, which is where the factory starts reading.
        const std::string text = "<Goals>" + element + "</Goals>";
        Array<uint8_t> bytes;
        for (char c : text)
            bytes.Add(static_cast<uint8_t>(c));
        XmlReader reader(bytes);
        reader.ReadStartElement();
        Goal* goal = CreateGoalFromXml(reader, level.get());
        level->goals.Add(goal);
        return goal;
    }
    // The goal's widget as the panel shows it once popped in.
    GoalWidget* Show(Goal& goal, float x, float y)
    {
        // The vector owns the widget and the caller gets a plain pointer, valid until the vector
        // is cleared. Growth of the vector moves only the unique_ptrs, so earlier pointers stay
        // good. The fields set next put the widget straight into its final phase, without the
        // updates that a panel would need for it.
        widgets.emplace_back(goal.CreateHudWidget());
        GoalWidget* widget = widgets.back().get();
        widget->placed = true;
        widget->appearPhase = 3;
        widget->description = goal.GetDescription();
        widget->SetPosition(x, y);
        return widget;
    }
    // Two rows of eight, far enough apart for the texts that wrap above their widgets.
    static int SlotX(size_t i) { return 20 + 124 * static_cast<int>(i % 8); }
    // Slot 9 is the second of the lower row: x is 20 + 124 = 144 and y is 150 + 280 = 430. The
    // last slot, 15, starts at x 888, which leaves 136 pixels to the right edge of the frame.
    static int SlotY(size_t i) { return 150 + 280 * static_cast<int>(i / 8); }
    Image DrawFrame(const std::string& name) { return gl.DrawFrame(Root(), ZV_TEST_SCRATCH, name); }

    std::unique_ptr<gametest::GameTestApp> app;
    gametest::GameGlWindow gl;
    std::unique_ptr<LevelScreen> level;
    // Kept in the order of the Show calls, so in the first test the index of a widget is also the
    // index of its goal and of its slot.
    std::vector<std::unique_ptr<GoalWidget>> widgets;
};

TEST_F(GoalWidgetFrames, EveryNewKindWithItsPictureTextAndCount)
{
    // The order matters: entries 6, 8, 12, 13 and 14 are cast to their concrete goal classes by
    // position below. The casts are unchecked, so an element inserted before them requires those
    // indices to be changed. Sixteen entries fill the two rows exactly.
    const char* const elements[] = {
        R"(<OwnBuilding kind="Hut" count="3" upgrades="1" happinessLevel="Happy"/>)",
        R"(<OwnBuilding kind="SavageHut" how="buy"/>)",
        R"(<PutOutFire kind="Well" count="2"/>)",
        R"(<PutOutFire kind="TreeForest1"/>)",
        R"(<RepairBuilding kind="House" count="2"/>)",
        R"(<UpgradeBuilding kind="Hut" upgrades="2" count="4"/>)",
        R"(<SolvePuzzle/>)",
        R"(<KickAway kind="SavageHutEnemy" count="2"/>)",
        R"(<RemoveGarbage title="Goals.Title.TidyTheVillage" count="3"/>)",
        R"(<MeetWishes wish="Bath" count="3"/>)",
        R"(<MeetWishes count="5"/>)",
        R"(<KillEnemies count="2"/>)",
        R"(<ExhaustSources count="2"/>)",
        R"(<PickupItems count="2"/>)",
        R"(<PickupItems shortTitle="Goals.Title.FindTheGold"/>)",
        R"(<KickAway kind="SavageHutEnemy" shortTitle="Goals.Title.TakeTheSavageHut"/>)",
    };
    std::vector<Goal*> goals;
    for (const char* element : elements)
        goals.push_back(Make(element));
    // What the map objects would tell them once the level is shown.
    static_cast<SolvePuzzleGoal*>(goals[6])->siteType = 32;
    auto* sources = static_cast<ExhaustSourcesGoal*>(goals[12]);
    sources->sourceType = 50;
    sources->sourceKind = 0;
    static_cast<PickupItemsGoal*>(goals[13])->isChest = true;
    static_cast<PickupItemsGoal*>(goals[14])->itemType = 1;
    static_cast<RemoveGarbageGoal*>(goals[8])->shown = 1;

    Root().AddChild(level.get());
    // The fade lies over the level and would tint the picture, so it is taken out before the first
    // frame. The frame of the bare ground is drawn before any widget is added, which makes every
    // later difference the work of a widget.
    Root().RemoveChild(static_cast<Widget*>(level->fade));
    const Image ground = DrawFrame("goal-widgets-ground.png");
    for (size_t i = 0; i < goals.size(); ++i)
        Root().AddChild(Show(*goals[i], static_cast<float>(SlotX(i)), static_cast<float>(SlotY(i))));
    // The last one is met: greyed under its tick.
    GoalWidget* met = widgets.back().get();
    // Both fields are set by hand to reach the end of the fade at once, because no update runs
    // between here and the drawing.
    met->completed = true;
    met->completedFade = 1;
    const Image frame = DrawFrame("goal-widgets.png");

    // The thresholds are deliberately loose: 400 of the 3600 pixels in the picture area and 60 of
    // the 2000 in the text area. They prove that something was drawn there without fixing its
    // exact look.
    for (size_t i = 0; i < goals.size(); ++i) {
        const int x = SlotX(i);
        const int y = SlotY(i);
        SCOPED_TRACE(i);
        EXPECT_NE(widgets[i]->icon, nullptr);
        EXPECT_FALSE(widgets[i]->text.IsEmpty());
        // The button, the picture in its upper part and the text below it.
        EXPECT_GT(Changed(frame, ground, IntRect(x + 15, y + 10, 80, 45)), 400) << "the picture";
        EXPECT_GT(Changed(frame, ground, IntRect(x + 5, y + 60, 100, 20)), 60) << "the text";
    }
    // The first element is the only one with a happinessLevel, and it also asks for one upgrade.
    EXPECT_EQ(widgets[0]->stars, 1);
    EXPECT_EQ(widgets[0]->badge, 1);
    // The stars stand above the upper right corner.
    EXPECT_GT(Changed(frame, ground, IntRect(SlotX(0) + 71, SlotY(0) - 11, 11, 11)), 10);
    // The greyed widget's button is darker than its neighbour's.
    EXPECT_LT(Sum(frame, SlotX(15) + 100, SlotY(15) + 95), Sum(frame, SlotX(14) + 100, SlotY(14) + 95) + 1);
}

// Here the HUD itself creates and places the widgets from the level's goals, so Show and the
// fixture's own widget list are not used.
TEST_F(GoalWidgetFrames, TheGoalsPanelShowsThemInItsSlots)
{
    Make(R"(<RemoveGarbage title="Goals.Title.TidyTheVillage" count="2"/>)");
    Make(R"(<MeetWishes wish="Bath" count="3"/>)");
    Make(R"(<KillEnemies count="2"/>)");
    app->currentLevel = level.get();
    Root().AddChild(level.get());
    Root().RemoveChild(static_cast<Widget*>(level->fade));
    // The HUD slides in over several updates. At most 200 steps of 0.05 seconds, ten seconds of
    // game time, are run, so a HUD that does not arrive cannot hang the test.
    for (int i = 0; i < 200 && level->hud->slide > 0; ++i)
        Root().Update(0.05f);
    ASSERT_EQ(level->hud->goalsPanel->placedCount, 3);
    const Image frame = DrawFrame("goals-panel.png");
    app->currentLevel = nullptr;
    for (GoalWidget* widget : level->hud->goalsPanel->widgets) {
        EXPECT_NE(widget->icon, nullptr);
        // The screen's origin in widget coordinates is the negative of the widget's position, so
        // subtracting it turns a local point into a screen point. An unscaled widget at (200, 50)
        // and 110 wide gives (-200, -50), and the sample point is (55 + 200, 30 + 50) = (255, 80).
        const Vector2 origin = widget->ScreenToLocal(0, 0);
        const Vector2 at(widget->GetWidth() / 2 - origin.x, 30 - origin.y);
        // More than 60 of the possible 765 means that the point is not black.
        EXPECT_GT(Sum(frame, static_cast<int>(at.x), static_cast<int>(at.y)), 60) << widget->slot;
    }
}

}  // namespace
