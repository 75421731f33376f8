// The modal message and question dialog: its appear and disappear phase, Enter and Escape, the
// ids it reports, and showing it again.

#include "Game/ui/controls/MessageDialog.h"
#include "tests/Game/ui/UiTestSupport.h"

#include "Engine/runtime/graphics/Canvas.h"
#include "Game/ui/controls/PushButton.h"
#include "Platform/window/VirtualKeys.h"

#include <cmath>

namespace {

using uitest::DrawnQuad;

// Drives a MessageDialog through hand-fed frames: the tests show or hide it, let time pass, then
// compare its phase, drawn quads, sounds and button reports. The phase climbs to 1.2 while the
// dialog opens and returns to 0 as it closes. The dialogs report their clicks to the shared
// journal, and taking its entries empties it, so a check sees what happened since the previous
// one.
class MessageDialogTest : public uitest::UiTest {
protected:
    // Opens the dialog all the way.
    void ShowFully(MessageDialog& dialog)
    {
        // A failed ASSERT leaves this helper but not the calling test, which then goes on with a
        // dialog that is not fully open.
        dialog.Show();
        Run(3);
        ASSERT_FLOAT_EQ(dialog.GetPhase(), 1.2f);
    }
    // The alpha of the full-screen dimming in a fresh frame.
    int DimAlpha()
    {
        DrawFrame();
        // Other quads may share the name "null", so the exact size of 1024 by 768 picks out the
        // dimming. The result -1 cannot be confused with an alpha, which lies between 0 and 255.
        for (const DrawnQuad& quad : QuadsOf("null")) {
            if (quad.screen.width == 1024 && quad.screen.height == 768)
                return quad.color.a;
        }
        return -1;
    }

    uitest::ButtonJournal journal;
};

TEST(PopupScale, GrowsOvershootsAndSettles)
{
    // Pairs of phase and expected scale. Up to phase 1 the points fit 0.3 + 0.7 * phase, so 0.5
    // gives 0.65; then the scale equals the phase up to the peak at 1.1 and falls back as 2.2 -
    // phase, so 1.15 gives 1.05.
    const float cases[][2] = {{0, 0.3f},     {0.5f, 0.65f}, {1, 1},     {1.05f, 1.05f},
                              {1.1f, 1.1f}, {1.15f, 1.05f}, {1.2f, 1}};
    for (const auto& c : cases)
        EXPECT_NEAR(PopupScale(c[0]), c[1], 1e-6f) << "phase " << c[0];
}

TEST_F(MessageDialogTest, OpeningGivesTheButtonsTheMouseAtPhaseOneWithOneAppearSound)
{
    MessageDialog& dialog = Make<MessageDialog>(&journal, 8, 9);
    // Hiding first makes the next opening count as a repeated one: the buttons of a new dialog
    // take input from the start, those of a dialog that was hidden wait for phase 1.
    dialog.Hide();
    dialog.Show();
    EXPECT_EQ(dialog.GetParent(), &Root());
    EXPECT_EQ(Root().GetFocusWidget(), &dialog);
    EXPECT_FALSE(dialog.GetFirstButton()->receivesMouse) << "a dialog shown again waits for its animation";
    float previous = dialog.GetPhase();
    bool passedPeak = false;
    while (dialog.GetPhase() < 1) {
        Frame(0.01f);
        // Besides checking that the phase climbs, this ends the test when the phase stands still;
        // the loop would otherwise never finish.
        ASSERT_GT(dialog.GetPhase(), previous);
        previous = dialog.GetPhase();
        // The frame that reaches phase 1 switches the buttons on, so the last round must not
        // expect them off.
        if (dialog.GetPhase() < 1) {
            EXPECT_FALSE(dialog.GetSecondButton()->receivesMouse);
        }
    }
    EXPECT_TRUE(dialog.GetFirstButton()->receivesMouse);
    EXPECT_TRUE(dialog.GetSecondButton()->receivesMouse);
    // Three seconds in steps of 0.01 s: enough to reach the end, and fine enough to see the phase
    // pass the peak at 1.1 on its way.
    for (int i = 0; i < 300; ++i) {
        Frame(0.01f);
        passedPeak = passedPeak || dialog.GetPhase() >= 1.1f;
    }
    EXPECT_TRUE(passedPeak);
    EXPECT_FLOAT_EQ(dialog.GetPhase(), 1.2f);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"sound Sounds/dialogAppear"}) << "once per opening";
    // The dimming stops growing at phase 1; 1.2 * 127 would be 152.
    EXPECT_EQ(DimAlpha(), 127);
    EXPECT_FLOAT_EQ(dialog.GetFirstButton()->GetScale(), 1.0f);

    dialog.Show();
    EXPECT_EQ(Root().GetChildCount(), 1) << "showing an attached dialog does not add it twice";
    Run(1);
    EXPECT_TRUE(TakeSounds().empty()) << "shown while open: no second appear sound";
}

TEST_F(MessageDialogTest, ThePanelScalesAndFadesWithThePhase)
{
    MessageDialog& dialog = Make<MessageDialog>(&journal, 1);
    dialog.Show();
    // Small steps stop just past 0.5, where alpha and scale are both still on their way to 1, so a
    // missing factor would show.
    while (dialog.GetPhase() < 0.5f)
        Frame(0.001f);
    const float phase = dialog.GetPhase();
    const float scale = PopupScale(phase);
    DrawFrame();
    const std::vector<DrawnQuad> panel = QuadsOf("Images/Interface/QuestionDialog");
    ASSERT_EQ(panel.size(), 1u);
    // Fractions are cut off: at phase 0.5 the panel's alpha is 127 of 255 and the dimming's,
    // checked further down, 63 of 127.
    EXPECT_EQ(panel[0].color.a, static_cast<int>(phase * 255));
    EXPECT_NEAR(panel[0].screen.width, 458 * scale, 0.01f);
    const Vector2 centre = dialog.GetPanelRect().GetCenter();
    // Unscaled, the image starts at 311 - 27 = 284. Its distance from the centre is multiplied by
    // the scale, which moves the left edge inwards while the centre stays put.
    EXPECT_NEAR(panel[0].screen.x, centre.x + (311 - 27 - centre.x) * scale, 0.01f) << "about the panel's centre";
    EXPECT_EQ(DimAlpha(), static_cast<int>(phase * 127));
    const PushButton& ok = *dialog.GetFirstButton();
    EXPECT_FLOAT_EQ(ok.alpha, phase);
    EXPECT_FLOAT_EQ(ok.GetScale(), scale);
    // The rectangle keeps its unscaled place, 440, during the animation. The pivot is relative to
    // the button's own corner, hence the sum below.
    EXPECT_EQ(ok.rect.x, 311 + 129);
    EXPECT_FLOAT_EQ(ok.rect.x + ok.GetScalePivot().x, centre.x) << "the buttons scale with the panel";
}

TEST_F(MessageDialogTest, HidingClosesWithoutInputAndDetachesAtPhaseZero)
{
    MessageDialog& dialog = Make<MessageDialog>(&journal, 8, 9);
    ShowFully(dialog);
    // Click() is called on the button itself, so the journal gets no "down" and "up" around the
    // click as it does from the mouse.
    dialog.GetFirstButton()->Click();
    EXPECT_EQ(journal.Take(), std::vector<std::string>{"click 8"});
    EXPECT_TRUE(dialog.IsShown()) << "a click never closes the dialog";

    dialog.Hide();
    EXPECT_FALSE(dialog.receivesMouse);
    EXPECT_FALSE(dialog.GetFirstButton()->receivesMouse);
    // Long enough for the phase to drop, too short for the closing to end, so that Show() meets a
    // dialog on its way out.
    Run(0.1f);
    const float closing = dialog.GetPhase();
    EXPECT_LT(closing, 1.2f);
    dialog.Show();
    Frame(0.01f);
    EXPECT_GT(dialog.GetPhase(), closing) << "showing while closing turns the animation round";
    dialog.Hide();
    Run(3);
    EXPECT_EQ(dialog.GetPhase(), 0);
    EXPECT_EQ(dialog.GetParent(), nullptr);
    EXPECT_EQ(dialog.GetChildCount(), 0) << "the buttons leave with the dialog, undeleted";
    // The closed dialog has also left the list of side border painters, so it no longer darkens
    // the borders.
    EXPECT_EQ(app.sideBorderPainters.GetCount(), 0);
}

TEST_F(MessageDialogTest, EnterAndEscapeClickTheButtonsThatExistAndTakeInput)
{
    struct Case {
        const char* name;
        bool twoButtons;
        int key;
        bool firstDisabled;
        // The journal entries the key should cause; empty when it must do nothing.
        std::vector<std::string> reports;
    } cases[] = {
        {"OK, Enter", false, VK_RETURN, false, {"click 1"}},
        {"OK, Escape", false, VK_ESCAPE, false, {}},
        {"OK disabled, Enter", false, VK_RETURN, true, {}},
        {"Yes/No, Enter", true, VK_RETURN, false, {"click 1"}},
        {"Yes/No, Escape", true, VK_ESCAPE, false, {"click 2"}},
        {"Yes disabled, Escape", true, VK_ESCAPE, true, {"click 2"}},
        {"Yes/No, Space", true, VK_SPACE, false, {}},
    };
    for (const Case& c : cases) {
        // Each case gets a new dialog, because one that was hidden would keep its buttons off
        // until phase 1 of its next opening. It is deleted at the end of the round.
        auto dialog = c.twoButtons ? std::make_unique<MessageDialog>(&journal, 1, 2)
                                   : std::make_unique<MessageDialog>(&journal, 1);
        dialog->Show();
        dialog->GetFirstButton()->SetDisabled(c.firstDisabled);
        // No time is run after Show(), so the key arrives during the opening.
        Key(c.key);
        EXPECT_EQ(journal.Take(), c.reports) << c.name << ": new buttons take input while the dialog opens";
        dialog->Hide();
        Key(c.key);
        EXPECT_TRUE(journal.Take().empty()) << c.name << ": a hidden dialog ignores keys";
    }
}

TEST_F(MessageDialogTest, OneDialogServesSeveralQuestions)
{
    MessageDialog& question = Make<MessageDialog>(&journal, 8, 9);
    question.SetButtonIds(20, 21);
    question.Show();
    // Enter does not close the dialog, so Escape right after it still reaches the second button.
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"click 20", "click 21"}));

    MessageDialog& message = Make<MessageDialog>(&journal, 1);
    message.SetButtonIds(30, 31);
    EXPECT_EQ(message.GetFirstButton()->id, 30);
    EXPECT_EQ(message.GetSecondButton(), nullptr) << "the OK dialog ignores the second id";
    EXPECT_EQ(question.GetFirstButton()->GetCaption(), u"Yes");
    EXPECT_EQ(question.GetSecondButton()->GetCaption(), u"No");
    EXPECT_EQ(message.GetFirstButton()->GetCaption(), u"OK");
}

TEST_F(MessageDialogTest, TheDialogTakesEveryPressAndDarkensTheSideBorders)
{
    uitest::ButtonJournal below;
    PushButton& behind = Make<PushButton>(5, &below);
    // Covers the whole screen and is added before the dialog, so it would report the click at (20,
    // 20) if the dialog let it through.
    behind.SetSize(1024, 768);
    Root().AddChild(&behind);
    MessageDialog& dialog = Make<MessageDialog>(&journal, 8, 9);
    ShowFully(dialog);
    ClickAt(20, 20);
    EXPECT_TRUE(below.Take().empty()) << "nothing below the dialog is reached";
    const PushButton& yes = *dialog.GetFirstButton();
    // With the opening finished the scale is 1, so the button's rectangle is also its place on the
    // screen and a point 60, 40 inside it hits.
    ClickAt(static_cast<int>(yes.rect.x) + 60, static_cast<int>(yes.rect.y) + 40);
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"down 8", "click 8", "up 8"}));

    ASSERT_EQ(app.sideBorderPainters.GetCount(), 1);
    Canvas canvas(&app);
    // Drops the calls of earlier frames so that Quads() returns just the two borders. The canvas
    // has to be finished before they are read.
    device.ForgetCalls();
    app.sideBorderPainters[0]->DrawSideBorders(canvas, IntRect(-100, 0, 100, 768), IntRect(1024, 0, 100, 768));
    canvas.Finish();
    const std::vector<DrawnQuad> borders = Quads();
    ASSERT_EQ(borders.size(), 2u);
    EXPECT_EQ(borders[0].color, Color32(0, 0, 0, 127));
    EXPECT_EQ(borders[1].screen.x, 1024);
}

} // namespace
