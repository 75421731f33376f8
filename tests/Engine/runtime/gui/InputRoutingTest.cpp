/*
 * Checks how the widget manager routes mouse, touch, keyboard, focus and capture between probes.
 * The probes share one journal, so comparing its lines pins down the order of the hooks as well as
 * their arguments. Mouse moves wait for Update or ProcessMouseMove, and therefore tests settle the
 * hover first, clear the journal, and only then perform the step they examine.
 */
#include "Engine/runtime/gui/WidgetManager.h"
#include "tests/Engine/runtime/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

using guitest::Filtered;
using guitest::Journal;
using guitest::Probe;

namespace {

// Two widgets side by side: A covers x 0..100, B x 100..200 (the shared edge hits B, the later).
class InputRoutingTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Parks the pointer far outside both widgets before they join the tree, so no test starts
        // with a hover widget. The clear below drops the "attached" lines.
        MoveTo(-1000, -1000);
        manager_.AddChild(&a_);
        manager_.AddChild(&b_);
        journal_.clear();
    }
    // The probes are members of the fixture, so they leave the tree here, before they are
    // destroyed.
    void TearDown() override { manager_.RemoveAllChildren(false, true); }

    // A mouse move processed by the next update.
    void MoveTo(int x, int y)
    {
        manager_.OnMouseMove(x, y);
        manager_.Update(0);
    }

    // The journal is declared first and so destroyed last, because the probes still write
    // "deleted" to it from their destructors.
    Journal journal_;
    WidgetManager manager_;
    Probe a_{journal_, "A", Rect(0, 0, 100, 100)};
    Probe b_{journal_, "B", Rect(100, 0, 100, 100)};
};

TEST_F(InputRoutingTest, MovesOfOneFrameReachTheWidgetsOnceAtTheLastPosition)
{
    manager_.OnMouseMove(10, 10);
    manager_.OnMouseMove(20, 20);
    EXPECT_TRUE(journal_.empty()) << "moves are only stored until the update";
    manager_.Update(0);
    EXPECT_EQ(Filtered(journal_, "A "), (Journal{"A enter", "A move 20 20", "A update"}));
    EXPECT_EQ(manager_.GetHoverWidget(), &a_);
    EXPECT_EQ(manager_.GetMousePosition(), IntPoint(20, 20));
}

TEST_F(InputRoutingTest, HoverFollowsTheMouseWithLeaveBeforeEnter)
{
    struct Step {
        int x, y;
        Journal expected;
    };
    // The steps build on one another: the hover left by one is the start of the next. Coordinates
    // arrive relative to the widget, so x 150 reaches B, whose left edge is at 100, as 50.
    const Step steps[] = {
        {50, 10, {"A enter", "A move 50 10"}},
        {60, 10, {"A move 60 10"}},
        {150, 10, {"A leave", "B enter", "B move 50 10"}},
        {300, 300, {"B leave"}},
        {-5, 40, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.x);
        journal_.clear();
        manager_.OnMouseMove(step.x, step.y);
        // Unlike Update, this adds no "update" lines, so the whole journal can be compared without
        // filtering.
        manager_.ProcessMouseMove();
        EXPECT_EQ(journal_, step.expected);
    }
    EXPECT_EQ(manager_.GetHoverWidget(), nullptr);
    EXPECT_FALSE(b_.hovered);
}

TEST_F(InputRoutingTest, APressGoesToTheHoverWidgetOfTheLastProcessedPosition)
{
    // The point lies inside A, but the last processed position is still the one from SetUp, and a
    // press does not look up the widget itself.
    manager_.OnMouseDown(50, 50, 1);
    EXPECT_TRUE(journal_.empty()) << "no hover widget yet: the press goes nowhere";

    MoveTo(50, 50);
    journal_.clear();
    // This move stays pending, so A is still the hover widget although the pointer is already over
    // B. A gets x 150, beyond its own width of 100.
    manager_.OnMouseMove(150, 50);
    manager_.OnMouseDown(150, 50, 1);
    manager_.OnMouseUp(151, 50, 1);
    EXPECT_EQ(journal_, (Journal{"A down 150 50 1", "A up 151 50 1"})) << "in the press's own coordinates";
}

TEST_F(InputRoutingTest, KeysCharactersAndTheWheelGoToTheFocusWidget)
{
    manager_.OnKeyDown(65);
    manager_.OnChar(97);
    manager_.OnMouseWheel(1);
    EXPECT_TRUE(journal_.empty()) << "dropped without a focus widget";

    manager_.SetFocus(&b_);
    // Focusing the holder again is silent: the journal below has a single "B focus".
    manager_.SetFocus(&b_);
    manager_.OnKeyDown(65);
    manager_.OnChar(97);
    manager_.OnKeyUp(65);
    manager_.OnMouseWheel(-2);
    EXPECT_EQ(journal_, (Journal{"B focus", "B keydown 65", "B char 97", "B keyup 65", "B wheel -2"}));
    journal_.clear();
    manager_.SetFocus(&a_);
    EXPECT_EQ(journal_, (Journal{"B blur", "A focus"}));
    EXPECT_TRUE(a_.focused);
    EXPECT_FALSE(b_.focused);
}

TEST_F(InputRoutingTest, AReleasedFocusWidgetHandsTheFocusBackToTheLatestEarlierHolder)
{
    // A dialog with a child box opened over A and B: the focus went A, B, dialog, box.
    Probe dialog{journal_, "D", Rect(0, 0, 200, 100)};
    // Both probes are locals, so they have to be out of the tree before the test returns.
    Probe box{journal_, "E", Rect(10, 10, 50, 20)};
    dialog.AddChild(&box);
    manager_.AddChild(&dialog);
    manager_.SetFocus(&a_);
    manager_.SetFocus(&b_);
    manager_.SetFocus(&dialog);
    manager_.SetFocus(&box);
    journal_.clear();

    // The box and the dialog are the two latest holders, but both leave together, so the search
    // goes back past them to B.
    manager_.RemoveChild(&dialog);
    EXPECT_EQ(Filtered(journal_, "B "), (Journal{"B focus"})) << "nothing inside the leaving dialog gets it";
    EXPECT_EQ(Filtered(journal_, "D focus"), Journal{});
    EXPECT_EQ(manager_.GetFocusWidget(), &b_);
    manager_.OnKeyDown(27);
    EXPECT_EQ(Filtered(journal_, "B key"), (Journal{"B keydown 27"}));

    // Hiding lets go as leaving does; a holder that left is never given the focus again.
    manager_.AddChild(&dialog);
    manager_.SetFocus(&dialog);
    // B does not hold the focus at this point. Removing it only takes it out of the candidates, so
    // hiding the dialog falls back to A.
    manager_.RemoveChild(&b_);
    dialog.SetVisible(false);
    EXPECT_EQ(manager_.GetFocusWidget(), &a_);
    EXPECT_TRUE(a_.focused);
    dialog.SetVisible(true);

    // With no earlier holder left the keys are dropped, as before.
    manager_.RemoveChild(&a_);
    // The dialog is visible and in the tree again, yet having held the focus before it was hidden
    // does not bring it back.
    EXPECT_EQ(manager_.GetFocusWidget(), nullptr);
    manager_.RemoveChild(&dialog);
    dialog.RemoveChild(&box);
}

TEST_F(InputRoutingTest, ALeftPressFocusesAFocusableEnabledWidget)
{
    struct Case {
        const char* name;
        bool focusable;
        bool disabled;
        int button;
        bool focused;
    };
    const Case cases[] = {
        {"focusable, left", true, false, 1, true},
        {"focusable, right", true, false, 2, false},
        {"focusable, middle", true, false, 3, false},
        {"focusable but disabled", true, true, 1, false},
        {"not focusable", false, false, 1, false},
    };
    MoveTo(50, 50);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Clears the focus so that a case cannot pass on what the previous one left behind.
        manager_.SetFocus(nullptr);
        a_.focusable = test.focusable;
        // Written straight to the field, because SetDisabled(true) would also make A lose the
        // hover, and this test needs the press to reach it.
        a_.disabled = test.disabled;
        journal_.clear();
        manager_.OnMouseDown(50, 50, test.button);
        EXPECT_EQ(manager_.GetFocusWidget() == &a_, test.focused);
        EXPECT_EQ(Filtered(journal_, "A down").size(), 1u) << "the press is delivered in any case";
        manager_.OnMouseUp(50, 50, test.button);
    }
}

TEST_F(InputRoutingTest, TheInputFilterPassesAllowedButtonsOfMatchingGroups)
{
    struct Case {
        const char* name;
        int group;
        bool ignoresFilter;
        int button;
        bool delivered;
    };
    const Case cases[] = {
        {"left on group 3", 3, false, 1, true},
        {"left on group 4", 4, false, 1, false},
        {"left on group 0", 0, false, 1, false},
        {"right on group 2", 2, false, 2, false},
        {"right on a widget that ignores the filter", 4, true, 2, true},
        {"middle on group 2", 2, false, 3, false},
    };
    // The arguments are enabled, left, right, middle and group mask. A widget passes when its
    // group shares a bit with the mask: 3 & 2 is 2 and passes, 4 & 2 is 0 and fails. Both the
    // button and the group must pass, unless the widget ignores the filter.
    manager_.SetInputFilter(true, true, false, false, 2);
    // Each flag starts as the opposite of what is expected, so a getter that leaves one unwritten
    // is noticed.
    bool left = false, right = true, middle = true;
    manager_.GetInputFilterButtons(left, right, middle);
    EXPECT_TRUE(manager_.IsInputFilterEnabled());
    EXPECT_TRUE(left && !right && !middle);
    EXPECT_EQ(manager_.GetInputFilterGroupMask(), 2);

    MoveTo(50, 50);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        a_.inputGroup = test.group;
        a_.ignoresInputFilter = test.ignoresFilter;
        journal_.clear();
        manager_.OnMouseDown(50, 50, test.button);
        manager_.OnMouseUp(50, 50, test.button);
        // Two lines are the press and its release; the filter holds back both or neither.
        EXPECT_EQ(journal_.size(), test.delivered ? 2u : 0u);
    }
    manager_.SetInputFilter(false, false, false, false, 0);
    // Both the group and the right button used next would have failed the filter just switched
    // off.
    a_.inputGroup = 4;
    journal_.clear();
    manager_.OnMouseDown(50, 50, 2);
    EXPECT_EQ(journal_.size(), 1u) << "without the filter everything passes";
}

TEST_F(InputRoutingTest, APressSkipsACaptureWidgetThatFailsTheFilter)
{
    MoveTo(150, 50);
    // Capturing makes A the hover widget although the pointer is over B. With mask 2, A's group 1
    // then fails while B's group 2 would pass.
    manager_.SetCapture(&a_);
    a_.inputGroup = 1;
    b_.inputGroup = 2;
    manager_.SetInputFilter(true, true, true, true, 2);
    journal_.clear();
    manager_.OnMouseDown(150, 50, 1);
    EXPECT_TRUE(journal_.empty()) << "the hover widget is the capture widget, which fails";

    // A tap makes the widget under it the hover widget even while another holds the capture.
    manager_.SetTouchMode(true);
    manager_.OnMouseDown(150, 50, 1);
    EXPECT_EQ(journal_, (Journal{"B enter", "B down 50 50 1"}));
    EXPECT_FALSE(manager_.GetFocusWidget());
}

TEST_F(InputRoutingTest, ACaptureWidgetKeepsTheMouseWhileTheButtonIsHeldOutside)
{
    MoveTo(50, 50);
    manager_.OnMouseDown(50, 50, 1);
    manager_.SetCapture(&a_);
    journal_.clear();

    // The captured moves still arrive in A's coordinates, which may be negative or larger than the
    // widget.
    MoveTo(150, 50);
    MoveTo(-20, 900);
    manager_.OnMouseUp(-20, 900, 1);
    EXPECT_EQ(Filtered(journal_, "A"), (Journal{"A move 150 50", "A update", "A move -20 900", "A update",
                                                "A up -20 900 1"}));
    EXPECT_TRUE(Filtered(journal_, "B enter").empty()) << "no hover change while captured";

    MoveTo(150, 50);
    journal_.clear();
    // Letting go of the capture re-evaluates the hover at once, without an update, and the new
    // hover widget also gets a "move" with its own coordinates.
    manager_.SetCapture(nullptr);
    EXPECT_EQ(journal_, (Journal{"A leave", "B enter", "B move 50 50"}));
    EXPECT_FALSE(a_.captured);
}

TEST_F(InputRoutingTest, ACaptureWidgetNotUnderTheMouseBecomesTheHoverWidgetWithoutEnter)
{
    MoveTo(150, 50);
    journal_.clear();
    manager_.SetCapture(&a_);
    EXPECT_EQ(journal_, (Journal{"B leave"}));
    EXPECT_EQ(manager_.GetHoverWidget(), &a_);
    // Being the manager's hover widget and having the hovered flag are separate things: the flag
    // stays false because the pointer is not over A.
    EXPECT_FALSE(a_.hovered);
    EXPECT_TRUE(a_.captured);

    journal_.clear();
    manager_.SetCapture(nullptr);
    // A gets a "leave" with no "enter" before it, so a widget's leave hook must not rely on a
    // matching enter.
    EXPECT_EQ(journal_, (Journal{"A leave", "B enter", "B move 50 50"}));
    EXPECT_EQ(manager_.GetHoverWidget(), &b_);
}

TEST_F(InputRoutingTest, ATapInTouchModeEntersPressesReleasesAndLeaves)
{
    manager_.SetTouchMode(true);
    // No move comes first: the press itself finds B from its position and enters it, and the
    // release ends the hover again.
    manager_.OnMouseDown(150, 20, 1);
    manager_.OnMouseUp(150, 20, 1);
    EXPECT_EQ(journal_, (Journal{"B enter", "B down 50 20 1", "B up 50 20 1", "B leave"}));
    EXPECT_EQ(manager_.GetHoverWidget(), nullptr);

    journal_.clear();
    // The last touch lies inside B, so a re-evaluated hover would show up as "B enter".
    b_.SetSize(100, 101);
    manager_.UpdateHover();
    EXPECT_TRUE(journal_.empty()) << "no hover re-evaluation in touch mode";
}

TEST_F(InputRoutingTest, AWidgetDeletedDuringItsOwnPressIsGoneAtTheNextUpdate)
{
    // Allocated on the heap because DeleteLater ends its life. It covers exactly the area of A and
    // is added later, so it takes the mouse first.
    auto* doomed = new Probe(journal_, "X", Rect(0, 0, 100, 100));
    manager_.AddChild(doomed);
    MoveTo(50, 50);
    doomed->onMouseDown = [&] {
        manager_.RemoveChild(doomed);
        // The deletion has to wait, since this callback is a member of the widget and is still
        // running inside its press handler.
        manager_.DeleteLater(doomed);
    };
    journal_.clear();
    manager_.OnMouseDown(50, 50, 1);
    manager_.OnMouseUp(50, 50, 1);
    // Removal moves the hover to A at once, so A receives the release of a press it never saw.
    EXPECT_EQ(journal_, (Journal{"X down 50 50 1", "X leave", "X detached", "A enter", "A move 50 50", "A up 50 50 1"}));
    journal_.clear();
    manager_.Update(0);
    // The deletion comes first in the update, ahead of any widget's "update" line.
    EXPECT_EQ(journal_.front(), "X deleted");
}

TEST_F(InputRoutingTest, HidingOrDisablingLetsGoAtOnceAndShowingOrEnablingReevaluates)
{
    MoveTo(50, 50);
    manager_.SetFocus(&a_);
    manager_.SetCapture(&a_);
    journal_.clear();
    a_.SetVisible(false);
    EXPECT_EQ(journal_, (Journal{"A leave", "A blur"}));
    EXPECT_EQ(manager_.GetCaptureWidget(), nullptr);
    EXPECT_FALSE(a_.captured);

    journal_.clear();
    a_.SetVisible(true);
    EXPECT_EQ(journal_, (Journal{"A enter", "A move 50 50"}));
    a_.SetVisible(true);

    // Showing A brought back the hover but not the focus, so it is given again before the same
    // check for disabling.
    manager_.SetFocus(&a_);
    journal_.clear();
    a_.SetDisabled(true);
    EXPECT_EQ(journal_, (Journal{"A leave", "A blur"}));
    a_.SetDisabled(true);
    journal_.clear();
    a_.SetDisabled(false);
    EXPECT_EQ(journal_, (Journal{"A enter", "A move 50 50"}));

    // Never added to a tree, so it has no manager through which to drop or request anything.
    Probe loose(journal_, "L");
    journal_.clear();
    loose.SetVisible(false);
    loose.SetDisabled(true);
    loose.RequestFocus();
    EXPECT_TRUE(journal_.empty()) << "a widget outside the tree tells nobody";
}

TEST_F(InputRoutingTest, HidingAParentKeepsTheFocusOfItsDescendant)
{
    Probe child(journal_, "C", Rect(0, 0, 10, 10));
    a_.AddChild(&child);
    child.RequestFocus();
    EXPECT_EQ(manager_.GetFocusWidget(), &child);
    // Only hiding the focus widget itself lets go of the focus; hiding an ancestor leaves it
    // alone.
    a_.SetVisible(false);
    EXPECT_EQ(manager_.GetFocusWidget(), &child);
    // Removal does release the focus, and as nobody held it earlier, none is left. It also
    // detaches the local child before it is destroyed.
    a_.RemoveChild(&child);
    EXPECT_EQ(manager_.GetFocusWidget(), nullptr);
}

}  // namespace
