// The in-level HUD and its goals panel on the test application: a level that is the current
// one, its HUD in the GUI root, goals whose state the test sets, and the recording devices.

#include "Engine/foundation/LocalizedText.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/app/UiTextTable.h"
#include "Game/effects/ParticleEmitter.h"
#include "Game/effects/SparkTrail.h"
#include "Game/buildings/Building.h"
#include "Game/creatures/Human.h"
#include "Game/goals/Goal.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/controls/PushButton.h"
#include "Game/ui/hud/GoalWidget.h"
#include "Game/ui/hud/GoalsPanel.h"
#include "Game/ui/hud/Hud.h"
#include "tests/Game/ui/HudCatalog.h"
#include "tests/Game/ui/UiTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace uitest {
namespace {

// Fixture for one level and its HUD. A test adds goals, calls ShowHud, changes goal or level
// state, lets time pass with Step or RunFor, and then reads the widgets, the recorded sounds or
// the drawn quads. The HUD hangs in the GUI root but belongs to the level, so it has to leave the
// root before the level dies.
class HudTest : public UiTest {
protected:
    HudTest()
    {
        // The level member is built before this body runs, so nothing set here is available to the
        // LevelScreen constructor.
        FillHudCatalog(*app.GetResourceManager(), images);
        // One font serves all three handles, so text widths are known: 10 pixels a character.
        FontGoal = FontResource = FontTrebuchetMSBold10;
        app.productSettings.cheatsEnabled = true;
    }
    ~HudTest() override
    {
        // Detaches the HUD while the level still exists; the level member is destroyed only after
        // this body has run.
        Root().RemoveAllChildren(false, false);
        // These globals outlive the fixture and must not keep pointing at its font.
        FontGoal = FontResource = nullptr;
    }

    // Titles stay distinct through the goal count: the first is "Title A", the second "Title B".
    // The goal is allocated on its own, so the returned reference stays valid while the list
    // grows. Tests that show the HUD add their goals first.
    Goal& AddGoal(bool started = true)
    {
        Goal* goal = new Goal(&level, GoalCollectResources);
        goal->started = started;
        goal->title = u"Title " + std::u16string(1, static_cast<char16_t>(u'A' + level.goals.GetCount()));
        level.goals.Add(goal);
        return *goal;
    }
    // The level ticks its listeners (the trails), then the tree updates.
    void Step(float dt)
    {
        level.TickOnly(dt);
        Frame(dt);
    }
    void RunFor(float seconds, float dt = 0.05f)
    {
        // The small slack absorbs rounding in the summed steps: 2 s at 0.05 gives 40 steps, not a
        // 41st when the sum ends just under 2. A time that is no multiple of dt is rounded up to a
        // whole step.
        for (float t = 0; t < seconds - 1e-4f; t += dt)
            Step(dt);
    }
    // Adding the HUD to the root already places the started goals; tests read the slots straight
    // afterwards, without a step.
    void ShowHud()
    {
        Root().AddChild(level.hud);
    }
    GoalsPanel& Panel() { return *level.hud->goalsPanel; }
    // Indexed by goal, not by position: {0, 2, 1, -1} means that the second goal stands in slot 2,
    // the third in slot 1, and the fourth has no widget in the tree yet.
    std::vector<int> Slots()
    {
        std::vector<int> slots;
        for (const GoalWidget* widget : Panel().widgets)
            slots.push_back(widget->GetParent() ? widget->slot : -1);
        return slots;
    }
    // Played sounds are recorded as "sound " plus the path, and only an exact match counts.
    int Count(const std::vector<std::string>& sounds, const std::string& name)
    {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), "sound " + name));
    }

    // Opens up TickListeners, so that a test can drive the trails without running a whole level
    // update. Tests that depend on the level's time set secondClock by hand. As the fixture's only
    // own member, it is destroyed before anything in UiTest.
    struct TickingLevel : LevelScreen {
        void TickOnly(float dt) { TickListeners(dt); }
    } level;
};

TEST_F(HudTest, ThreeGoalsAtTheStartStandInSlotsZeroToTwoWithoutASound)
{
    AddGoal();
    AddGoal();
    AddGoal();
    Goal& later = AddGoal(false);
    Goal& late = AddGoal(false);
    ShowHud();
    EXPECT_EQ(Slots(), (std::vector<int>{0, 1, 2, -1, -1}));
    // Checked before any step has run: the widgets already stand 120 pixels apart and are past
    // their appearing phases.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(Panel().widgets[i]->rect.x, 120.0f * static_cast<float>(i));
        EXPECT_GE(Panel().widgets[i]->appearPhase, 3);
    }
    // A goal that starts within the first 5 s pops in silently; one after that is announced.
    later.started = true;
    RunFor(2);
    EXPECT_EQ(Slots(), (std::vector<int>{0, 1, 2, 3, -1}));
    EXPECT_EQ(Count(TakeSounds(), "Sounds/goalNew"), 0);
    // Moves the level past the silent first 5 s, so the next goal to start is announced.
    level.secondClock = 6;
    late.started = true;
    RunFor(2);
    EXPECT_EQ(Slots()[4], 4);
    EXPECT_EQ(Count(TakeSounds(), "Sounds/goalNew"), 1);
    EXPECT_EQ(Panel().state, GoalsPanelIdle);
}

TEST_F(HudTest, TheMiddleGoalCompletesGreysOutAndMovesBehindTheOpenOnes)
{
    AddGoal();
    Goal& middle = AddGoal();
    AddGoal();
    Goal& fourth = AddGoal(false);
    ShowHud();
    level.secondClock = 2;
    // Drops what was recorded while the HUD was set up, so that the count below covers the
    // completion alone.
    TakeSounds();
    middle.state = Goal::Complete;
    Step(0.05f);
    GoalWidget& widget = *Panel().widgets[1];
    EXPECT_TRUE(widget.completed);
    EXPECT_EQ(Panel().state, GoalsPanelCompleting);
    EXPECT_EQ(Count(TakeSounds(), "Sounds/goalChecked"), 1);
    EXPECT_TRUE(widget.completionEmitter->IsActive());
    // Targets are given out in the same step as the completion: the finished widget goes from slot
    // 1 to 2, and the open one behind it closes the gap from 2 to 1.
    EXPECT_EQ(widget.targetSlot, 2);
    EXPECT_EQ(Panel().widgets[2]->targetSlot, 1);
    RunFor(4);
    EXPECT_EQ(Slots(), (std::vector<int>{0, 2, 1, -1}));
    EXPECT_FLOAT_EQ(widget.completedFade, 1);
    EXPECT_FLOAT_EQ(widget.moveAlpha, 1);
    // Counts the open widgets in place, not the completed one; it is also the slot that the next
    // started goal takes.
    EXPECT_EQ(Panel().placedCount, 2);
    EXPECT_EQ(Panel().state, GoalsPanelIdle);

    // A goal started now takes slot 2 once the completed widget has moved on to slot 3.
    fourth.started = true;
    RunFor(4);
    EXPECT_EQ(Slots(), (std::vector<int>{0, 3, 1, 2}));
}

TEST_F(HudTest, ACompletionWaitsWhileAnyGoalIconIsFlying)
{
    Goal& first = AddGoal();
    Goal& second = AddGoal();
    ShowHud();
    // The icon belongs to the first goal while the second one completes, which shows that the
    // panel waits for any icon. Passing nullptr to IsGoalIconFlying asks about all goals.
    level.hud->FlyGoalIcon(300, 400, Hud::IconTargetX, Hud::IconTargetY, &first);
    EXPECT_TRUE(level.hud->IsGoalIconFlying(nullptr));
    EXPECT_TRUE(level.hud->IsGoalIconFlying(&first));
    EXPECT_FALSE(level.hud->IsGoalIconFlying(&second));
    second.state = Goal::Complete;
    RunFor(2.4f);
    EXPECT_FALSE(Panel().widgets[1]->completed) << "another goal's icon is still in the air";
    // The flight ends between 2.4 s and 2.7 s, and the held-back completion starts within the same
    // stretch.
    RunFor(0.3f);
    EXPECT_FALSE(level.hud->IsGoalIconFlying(nullptr));
    EXPECT_TRUE(Panel().widgets[1]->completed);
}

TEST_F(HudTest, AReopenedGoalMovesToSlotZeroAndPushesTheOpenOnesRight)
{
    AddGoal();
    Goal& second = AddGoal();
    Goal& third = AddGoal();
    AddGoal();
    ShowHud();
    // Completing the second goal turns {0, 1, 2, 3} into {0, 3, 1, 2}. Completing the third then
    // puts it right behind the two open widgets, ahead of the one completed earlier, which gives
    // {0, 3, 2, 1}.
    second.state = Goal::Complete;
    RunFor(4);
    third.state = Goal::Complete;
    RunFor(4);
    ASSERT_EQ(Slots(), (std::vector<int>{0, 3, 2, 1}));
    // The reopened widget goes from slot 3 to 0 and each of the others moves up by one: first 0 to
    // 1, fourth 1 to 2, third 2 to 3.
    second.state = Goal::Open;
    Step(0.05f);
    EXPECT_EQ(Panel().state, GoalsPanelReopening);
    RunFor(4);
    EXPECT_EQ(Slots(), (std::vector<int>{1, 0, 3, 2}));
    EXPECT_FALSE(Panel().widgets[1]->completed);
    EXPECT_FLOAT_EQ(Panel().widgets[1]->completedFade, 0);
    EXPECT_EQ(Panel().placedCount, 3);
    EXPECT_EQ(Panel().state, GoalsPanelIdle);
    // Right behind the open ones already, a reopened widget stays where it is.
    third.state = Goal::Open;
    RunFor(4);
    EXPECT_EQ(Slots(), (std::vector<int>{1, 0, 3, 2}));
}

TEST_F(HudTest, AfterALoadThePanelShowsEveryGoalInPlaceWithoutAnimation)
{
    AddGoal();
    Goal& done = AddGoal();
    AddGoal();
    AddGoal(false);
    // Set before the HUD is shown, as in a loaded level, so the panel meets a goal that is already
    // complete and has to settle it inside ShowHud. The completed widget then stands at 2 * 120 =
    // 240.
    done.state = Goal::Complete;
    ShowHud();
    EXPECT_EQ(Slots(), (std::vector<int>{0, 2, 1, -1}));
    const GoalWidget& widget = *Panel().widgets[1];
    EXPECT_TRUE(widget.completed);
    EXPECT_FLOAT_EQ(widget.completedFade, 1);
    EXPECT_FLOAT_EQ(widget.rect.x, 240);
    EXPECT_FLOAT_EQ(widget.bounceTimer, 0);
    EXPECT_GE(Panel().widgets[0]->appearPhase, 3);
    // The widgets that the fast-forward moved fade in where they now stand.
    RunFor(0.6f);
    EXPECT_FLOAT_EQ(widget.moveAlpha, 1);
    EXPECT_EQ(Slots(), (std::vector<int>{0, 2, 1, -1}));
    EXPECT_EQ(Panel().state, GoalsPanelIdle);
    EXPECT_TRUE(TakeSounds().empty()) << "a level just made is quiet";
}

TEST_F(HudTest, HoveringAWidgetShowsTheGoalsTitleAndHighlightsItsTargets)
{
    Goal& goal = AddGoal();
    ShowHud();
    // The HUD starts slid away, with its bottom strip 170 pixels too low; the widget has to reach
    // its place before the mouse is put on it.
    RunFor(1);
    // The panel rests at y 670, so this point lies 50 pixels inside the widget in slot 0.
    MoveMouse(667 + 50, 670 + 50);
    RunFor(0.25f);
    EXPECT_TRUE(goal.widgetPressed);
    EXPECT_EQ(Panel().tipIndex, 0);
    EXPECT_FLOAT_EQ(Panel().tipAlpha, 1);
    DrawFrame();
    EXPECT_EQ(QuadsOf("Images/Hud/GoalTip").size(), 1u);
    MoveMouse(-100, -100);
    RunFor(0.2f);
    EXPECT_FALSE(goal.widgetPressed);
    EXPECT_EQ(Panel().tipIndex, -1);
}

// --- The HUD itself ---------------------------------------------------------------------------

TEST_F(HudTest, SpeedButtonsHoldTheClickedOneDownAndSetLevelSpeedAndSetting)
{
    ShowHud();
    struct Case {
        int id;
        float speed;
        int setting;
    };
    // Ids 6 to 9 are entries 0 to 3 of speedButtons and settings 1 to 4: id 8 is entry 2, speed 2
    // and setting 3. The order is mixed so that each click has to release a different button.
    for (const Case& c : {Case{8, 2.0f, 3}, Case{6, 0.25f, 1}, Case{9, 4.0f, 4}, Case{7, 1.0f, 2}}) {
        SCOPED_TRACE(c.id);
        level.hud->OnClick(level.hud->speedButtons[c.id - 6]);
        EXPECT_FLOAT_EQ(level.gameSpeed, c.speed);
        EXPECT_EQ(app.gameSpeedIndex, c.setting);
        for (PushButton* button : level.hud->speedButtons)
            EXPECT_EQ(button->IsDown(), button->id == c.id) << button->id;
    }
    // The keys' indices: 0..3 are the speed buttons; anything else does nothing.
    for (const auto& [index, speed] : {std::pair{0, 0.25f}, {3, 4.0f}, {4, 4.0f}, {-1, 4.0f}, {1, 1.0f}}) {
        // Index 3 sets speed 4 first, so 4 and -1 are seen to leave it alone; the final 1 shows
        // that valid indices still work after them.
        level.hud->ClickButton(index);
        EXPECT_FLOAT_EQ(level.gameSpeed, speed) << index;
    }
}

TEST_F(HudTest, WithoutDeveloperKeysThereAreNoSpeedButtonsAndTheSettingHolds)
{
    // Cleared before ShowHud, because the speed buttons are checked right after the HUD joins the
    // root. The stored setting 3 must still give speed 2 without them.
    app.productSettings.cheatsEnabled = false;
    app.gameSpeedIndex = 3;
    ShowHud();
    for (PushButton* button : level.hud->speedButtons)
        EXPECT_EQ(button->GetParent(), nullptr);
    EXPECT_EQ(level.hud->debugButton->GetParent(), nullptr);
    EXPECT_FLOAT_EQ(level.gameSpeed, 2.0f);
    EXPECT_EQ(level.hud->menuButton->GetParent(), level.hud);
    // Tip area 0 is gold, which is resource index 1; the two numberings differ.
    level.hud->OnClick(level.hud->tipButtons[0]);
    EXPECT_EQ(level.GetResource(1), 0) << "a resource area gives nothing in an ordinary build";
}

TEST_F(HudTest, TooltipsFadeInOnHoverAndOutUnderThePauseMenu)
{
    level.expertTime = 300;
    ShowHud();
    Hud& hud = *level.hud;
    MoveMouse(500, 20);
    RunFor(0.1f);
    EXPECT_TRUE(hud.tipShown[0]);
    EXPECT_GT(hud.tipAlpha[0], 0.5f);
    EXPECT_LT(hud.tipAlpha[0], 1);
    RunFor(0.1f);
    EXPECT_FLOAT_EQ(hud.tipAlpha[0], 1);
    DrawFrame();
    EXPECT_EQ(QuadsOf("Images/Hud/ConstructionTipMedium").size(), 1u);

    level.Pause();
    // Steps of 0.01 follow the fade-out closely: it has to be finished after 18 steps, 0.18 s,
    // just over a sixth of a second.
    RunFor(1.0f / 6 + 0.01f, 0.01f);
    EXPECT_FLOAT_EQ(hud.tipAlpha[0], 0);
    // This point belongs to tip 3. The mouse is not moved again after Resume, so the tip has to
    // fade in from the position it already has.
    MoveMouse(10, 200);
    RunFor(0.5f);
    EXPECT_FLOAT_EQ(hud.tipAlpha[3], 0) << "none fades in while paused";
    DrawFrame();
    EXPECT_TRUE(QuadsOf("Images/Hud/ConstructionTipMedium").empty());
    level.Resume();
    RunFor(0.2f);
    EXPECT_FLOAT_EQ(hud.tipAlpha[3], 1);
}

TEST_F(HudTest, ALevelWithoutExpertTimeHasNoExpertTooltips)
{
    // With no expert time, tips 3 and 4 stay hidden even under the mouse and no star is drawn,
    // while the day's progress bar still is.
    level.expertTime = 0;
    ShowHud();
    MoveMouse(10, 200);
    RunFor(0.3f);
    MoveMouse(20, 20);
    RunFor(0.3f);
    EXPECT_FLOAT_EQ(level.hud->tipAlpha[3], 0);
    EXPECT_FLOAT_EQ(level.hud->tipAlpha[4], 0);
    DrawFrame();
    EXPECT_TRUE(QuadsOf("Images/Hud/ExpertStar").empty());
    EXPECT_EQ(QuadsOf("Images/Hud/DayProgressBarFull").size(), 1u);
}

TEST_F(HudTest, AScriptPauseSlidesTheStripsAwayAndBack)
{
    ShowHud();
    Hud& hud = *level.hud;
    EXPECT_FLOAT_EQ(hud.slide, 1) << "the HUD slides in as the level starts";
    RunFor(1);
    EXPECT_FLOAT_EQ(hud.slide, 0);
    EXPECT_FLOAT_EQ(hud.menuButton->rect.y, 713);
    level.PauseFromScript(1);
    // A full slide takes one second, so half a second moves the bottom strip by half of its 170
    // pixels, which is 85.
    RunFor(0.5f);
    EXPECT_NEAR(hud.menuButton->rect.y, 713 + 85, 0.01f);
    EXPECT_NEAR(hud.goalsPanel->rect.y, 670 + 85, 0.01f);
    RunFor(0.6f);
    EXPECT_FLOAT_EQ(hud.slide, 1);
    EXPECT_FLOAT_EQ(hud.barsAmount, 1);
    // The borders are filled black bands where the strips stood, not outlines.
    DrawFrame();
    int bands = 0;
    // Quads drawn without a picture are listed as "null". Colour and size pick out the two bands
    // among them: 100 pixels high, at y 0 and at 768 - 100 = 668.
    for (const DrawnQuad& quad : QuadsOf("null")) {
        if (quad.color == Color32(0, 0, 0, 255) && quad.screen.width == 1024 && quad.screen.height == 100)
            bands += (quad.screen.y == 0 || quad.screen.y == 668) ? 1 : 0;
    }
    EXPECT_EQ(bands, 2);
    // The top strip stands 150 px up, the bottom strip 170 px down.
    std::vector<float> strips;
    for (const DrawnQuad& quad : QuadsOf("Images/Hud/Hud"))
        strips.push_back(quad.screen.y);
    // The strips are drawn top first. At -151 and 777 both have left their resting places, the
    // lower one below the 768 pixel screen.
    EXPECT_EQ(strips, (std::vector<float>{-1 - 150.0f, 607 + 170.0f}));
    // Resumed first, so that only the flag can keep the slide at 1 in the next check.
    level.ResumeFromScript();
    // The developers' hide flag slides them away as the script's pause does.
    app.debugFlags.hudPanelsShown = true;
    RunFor(1);
    EXPECT_FLOAT_EQ(hud.slide, 1);
    app.debugFlags.hudPanelsShown = false;
    RunFor(1);
    EXPECT_FLOAT_EQ(hud.slide, 0);
}

TEST_F(HudTest, TipTextsShowLocalizedTextsLiterallyAndCutLongOnes)
{
    const std::u16string longText(2000, u'x');
    // Texts with percent signs must come out as written rather than act as format directives. The
    // long text comes last and is still loaded when the loop ends, which the check for a leading x
    // after it relies on.
    for (const std::u16string& text :
         {std::u16string(u"%s"), std::u16string(u"%n"), std::u16string(u"%ls%ls"), std::u16string(u"100%%"), longText}) {
        LocalizedText::Add("Hud.Tip.ResourcesGold", WString(text));
        LocalizedText::Add("Hud.Tip.ExpertTime", WString(text));
        LocalizedText::Add("ConstructionTip.PerDay", WString(u"a day"));
        // Loaded again after each change, so that the new texts reach the table before TipText is
        // called.
        UiTextTable::Load();
        const WString gold = level.hud->TipText(0);
        const WString expert = level.hud->TipText(3);
        if (text.size() < 100) {
            EXPECT_EQ(gold, WString(text + u" 0 a day"));
            EXPECT_EQ(expert, WString(text));
        } else {
            EXPECT_GT(gold.GetLength(), 400);
            EXPECT_LT(gold.GetLength(), 512);
            // Both tips are cut at the same length, although the gold one would go on with the
            // daily amount.
            EXPECT_EQ(expert.GetLength(), gold.GetLength());
        }
    }
    // Resource index 1 is gold. A gain is shown with a plus sign, "+25", whereas zero above is a
    // bare "0".
    level.productionTotals.Add(1, 25);
    EXPECT_EQ(level.hud->TipText(0).CStr()[0], u'x');
    LocalizedText::Add("Hud.Tip.ResourcesGold", WString(u"Gold"));
    UiTextTable::Load();
    EXPECT_EQ(level.hud->TipText(0), WString(u"Gold +25 a day"));
}

// The test font: 10 pixels a character, lines 16 high.
TEST_F(HudTest, GoalTextsKeepTheLinesTheirRectangleHoldsEachCutToItsWidth)
{
    struct Case {
        const char16_t* text;
        float height;
        const char16_t* shown;
    };
    // A width of 104 holds ten characters, and a height of 26 one line, 32 two. Text that fits
    // whole comes back unchanged; otherwise the kept lines are joined by line breaks. "2
    // Villagers" needs 110 pixels, so only "2" stays, and the twelve characters of the last case
    // are cut to ten.
    const Case cases[] = {
        {u"150 Wood", 26, u"150 Wood"},
        {u"aaaa bbbb cccc", 32, u"aaaa bbbb cccc"},
        {u"aaaa bbbb cccc dddd eeee", 32, u"aaaa bbbb\ncccc dddd"},
        {u"aaaa bbbb cccc", 26, u"aaaa bbbb"},
        {u"2 Villagers needed", 13, u"2"},  // a line taller than its place still shows
        {u"%s%n%ls%ls%%", 26, u"%s%n%ls%ls"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)).c_str());
        EXPECT_EQ(FitTextToRect(*FontTrebuchetMSBold10, WString(c.text), Rect(3, 57, 104, c.height)), WString(c.shown));
    }
    const WString longWord(std::u16string(2000, u'x'));
    EXPECT_EQ(FitTextToRect(*FontTrebuchetMSBold10, longWord, Rect(3, 68, 104, 13)), WString(std::u16string(10, u'x')));

    // Drawn, a 2,000-character text stays on its widget.
    AddGoal();
    ShowHud();
    RunFor(1.5f);
    GoalWidget& widget = *Panel().widgets[0];
    widget.text = longWord;
    DrawFrame();
    // The screen's origin in widget coordinates is the widget's screen position with its signs
    // turned, so negating it gives the rectangle that the glyphs must stay within.
    const Vector2 origin = widget.ScreenToLocal(0, 0);
    const Rect onScreen(-origin.x, -origin.y, widget.GetWidth(), widget.GetHeight());
    int glyphs = 0;
    for (const DrawnQuad& quad : QuadsOf("Fonts/TrebuchetMSBold10")) {
        // Glyphs lie side by side in the font picture from character 32 on, so the column
        // identifies the letter. Other texts use the same font, and this keeps only the x glyphs
        // of the long word.
        if (quad.texel.x != static_cast<float>((u'x' - 32) * GlyphWidth))
            continue;
        ++glyphs;
        EXPECT_GE(quad.screen.x, onScreen.x);
        EXPECT_LE(quad.screen.x + quad.screen.width, onScreen.x + onScreen.width);
        EXPECT_GE(quad.screen.y, onScreen.y);
        EXPECT_LE(quad.screen.y + quad.screen.height, onScreen.y + onScreen.height);
    }
    EXPECT_EQ(glyphs, 10) << "one line of it";
}

TEST_F(HudTest, TrailsStillFlyingWhenTheHudLeavesAreHandedToDeferredDeletion)
{
    Goal& goal = AddGoal();
    ShowHud();
    level.hud->FlyGoalIcon(100, 300, Hud::IconTargetX, Hud::IconTargetY, &goal);
    level.hud->FlyGoalIcon(200, 300, Hud::IconTargetX, Hud::IconTargetY, &goal);
    // Far less than a flight takes, so both trails are still in the air when the HUD is removed.
    RunFor(0.5f);
    Root().RemoveChild(level.hud);
    EXPECT_EQ(level.hud->flyingIcons.GetCount(), 0);
    EXPECT_EQ(level.hud->GetChildCount(), 0);
    EXPECT_FALSE(level.hud->IsGoalIconFlying(&goal));
    // The root deletes them at its next update; the sanitizer build's leak check holds it.
    Frame(0);
    // Shows the HUD again for longer than a whole flight: no trail from before the removal may
    // turn up in the list.
    ShowHud();
    RunFor(3);
    EXPECT_EQ(level.hud->flyingIcons.GetCount(), 0);
}

TEST_F(HudTest, AnIconLaunchedWhileTheHudIsHiddenGoesWithTheHud)
{
    // The menu's background level never shows its HUD; its trails never tick.
    Goal& goal = AddGoal();
    level.hud->FlyGoalIcon(100, 300, Hud::IconTargetX, Hud::IconTargetY, &goal);
    // Longer than a flight on a visible HUD, yet the icon must still count as flying.
    RunFor(3);
    EXPECT_TRUE(level.hud->IsGoalIconFlying(&goal));
    // The level's destructor deletes the HUD and, with it, the trail (the leak check holds it).
}

TEST_F(HudTest, IconsFlyToTheWiderStepWhileWidgetsStandCloser)
{
    AddGoal();
    Goal& second = AddGoal();
    ShowHud();
    EXPECT_FLOAT_EQ(second.widget->rect.x, 120);
    // The icon's step is 127 pixels against 120 for the widgets: slot 1 gives 722 + 127 = 849. The
    // start position loses its fraction, so 100.7 becomes 100.
    level.hud->FlyGoalIcon(100.7f, 300.9f, Hud::IconTargetX + Hud::IconTargetStep * second.widget->slot,
                           Hud::IconTargetY, &second);
    const SparkTrail& trail = *level.hud->flyingIcons[0];
    EXPECT_FLOAT_EQ(trail.state.startX, 100);
    EXPECT_FLOAT_EQ(trail.state.startY, 300);
    EXPECT_FLOAT_EQ(trail.state.endX, 849);
    EXPECT_FLOAT_EQ(trail.state.endY, 713);
    EXPECT_EQ(trail.goal, &second);
}

// --- The goal-progress listener ---------------------------------------------------------------

// A goal that every human event and the construction events of one building type advance.
class AdvancedGoal : public Goal {
public:
    // Starts the goal itself, since these goals are added to the level directly and not through
    // AddGoal.
    AdvancedGoal(LevelScreen* level, int type) : Goal(level, GoalMeetWishes), type(type) { started = true; }
    bool IsAffectedByHumanEvent(int /*code*/, Human* /*human*/) override { return true; }
    bool IsAffectedByConstructionEvent(int /*code*/, Building* building) override { return building->type == type; }
    // The building type to react to; -1 leaves the goal to human events alone, as no building in
    // these tests has that type.
    int type;
};

TEST_F(HudTest, ABuildingSendsOneIconToTheGoalItLastAdvanced)
{
    auto* goal = new AdvancedGoal(&level, 3);
    level.goals.Add(goal);
    AddGoal();
    ShowHud();
    Building house(3);
    house.SetMapPosition(250.5f, 300.5f);
    Building other(5);
    // Three rounds of events still give one icon: after the first, the house's bonusSlot names the
    // goal and stops further ones. The other building's type does not match, so its bonusSlot
    // stays null.
    for (int i = 0; i < 3; ++i) {
        level.FireConstructionEvent(0, &house);
        level.FireConstructionEvent(0, &other);
    }
    ASSERT_EQ(level.hud->flyingIcons.GetCount(), 1);
    const SparkTrail& trail = *level.hud->flyingIcons[0];
    EXPECT_EQ(trail.goal, goal);
    EXPECT_FLOAT_EQ(trail.state.startX, 250);
    EXPECT_FLOAT_EQ(trail.state.startY, 300);
    EXPECT_FLOAT_EQ(trail.state.endX, 722);
    EXPECT_EQ(house.bonusSlot, goal);
    EXPECT_EQ(other.bonusSlot, nullptr);

    // Another building sends its own; done or invisible goals hear nothing.
    Building next(3);
    // A new building has no goal in its bonusSlot yet, so it sends an icon of its own. No step
    // runs in this test, so icons never land and the count only grows.
    level.FireConstructionEvent(0, &next);
    EXPECT_EQ(level.hud->flyingIcons.GetCount(), 2);
    Building late(3);
    goal->invisible = true;
    level.FireConstructionEvent(0, &late);
    // Made visible again, so that the next event is held back by the completed state alone.
    goal->invisible = false;
    goal->state = Goal::Complete;
    level.FireConstructionEvent(0, &late);
    EXPECT_EQ(level.hud->flyingIcons.GetCount(), 2);
    EXPECT_EQ(late.bonusSlot, nullptr);
}

TEST_F(HudTest, AMetWishFliesFromTheServiceAndADinoWishFromTheLastNest)
{
    auto* goal = new AdvancedGoal(&level, -1);
    level.goals.Add(goal);
    ShowHud();
    Building bath(24);
    bath.SetMapPosition(100, 200);
    Building nest1(26);
    nest1.SetMapPosition(300, 300);
    Building nest2(26);
    nest2.SetMapPosition(400, 400);
    // List order decides which nest is the last: the second building of type 26, at x 400. The
    // service stands between them, so the result can't come from simply taking the neighbour.
    level.buildingList = {&nest1, &bath, &nest2};
    Human human(u"Ann", 1, nullptr);
    struct Case {
        int wish;
        bool withTarget;
        float startX;  // 0: nothing flies
    };
    // Wish 0 starts at the target of the human's action, x 100, and wish 3 at the last nest
    // although the action still names the bath. Wish 4 sends nothing even with a target, and wish
    // 1 nothing without one.
    for (const Case& c : {Case{0, true, 100}, Case{3, true, 400}, Case{4, true, 0}, Case{1, false, 0}}) {
        human.actions.Clear();
        if (c.withTarget)
            human.actions.Add(CreatureAction(0, &bath, false, 0, -1, 0, false, 0, 0));
        human.lastMetWish = c.wish;
        const int before = level.hud->flyingIcons.GetCount();
        level.FireHumanEvent(0, &human);
        if (c.startX == 0) {
            EXPECT_EQ(level.hud->flyingIcons.GetCount(), before) << c.wish;
        } else {
            // New trails are appended and none lands without a step, so the old count is the index
            // of the new trail.
            ASSERT_EQ(level.hud->flyingIcons.GetCount(), before + 1) << c.wish;
            EXPECT_FLOAT_EQ(level.hud->flyingIcons[before]->state.startX, c.startX) << c.wish;
        }
    }
    // The list points at buildings on this function's stack, while the level lives until the
    // fixture is destroyed.
    level.buildingList.clear();
}

} // namespace
} // namespace uitest
