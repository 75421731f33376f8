// The credits: paragraphs led by yellow headings whatever blank lines the text holds, and an OK
// button that works once the dialog has popped up and ends the level with the level-won fade.

#include "Game/ui/frontend/CreditsDialog.h"

#include "Engine/runtime/gui/Font.h"
#include "Game/ui/controls/PushButton.h"
#include "Platform/window/VirtualKeys.h"
#include "tests/Game/ui/LevelUiTest.h"

namespace {

using uitest::LevelUiTest;

class CreditsDialogTest : public LevelUiTest {
protected:
    // Points FontGoal at the test's Trebuchet font, so the sizes expected below can be worked out
    // from uitest::LineHeight and uitest::GlyphWidth.
    CreditsDialogTest() { FontGoal = FontTrebuchetMSBold10; }
};

TEST_F(CreditsDialogTest, EveryParagraphStartsWithAYellowHeadingAndBlankRunsCountAsOne)
{
    const Color32 yellow(255, 255, 0, 255), white(255, 255, 255, 255);
    // Cut down to a whole number, because the heights are compared as exact ints.
    const int line = static_cast<int>(0.9f * uitest::LineHeight);
    const int gap = uitest::LineHeight / 2;
    struct Case {
        const char16_t* text;
        std::vector<Color32> colours;
        std::vector<int> heights;
    };
    for (const Case& c : {
             // The leading blank line gives no entry. The blank after Anna gives none either: it
             // adds gap to Anna's own height and makes Art the next yellow heading, so the total
             // is four times line plus one gap.
             Case{u"\nGame\nAnna\n\nArt\nBo", {yellow, white, yellow, white}, {line, line + gap, line, line}},
             Case{u"Code\n\n\n\nMusic\n", {yellow, yellow}, {line + gap, line}},
             Case{u"\n\nOnly", {yellow}, {line}},
             Case{u"", {}, {}},
         }) {
        LocalizedText::Add("Credits.Text", c.text);
        CreditsDialog dialog;
        dialog.BuildLines();
        // Must stop the test on a mismatch, since the loop indexes the expected vectors by the
        // dialog's own count.
        ASSERT_EQ(dialog.lines.GetCount(), static_cast<int>(c.colours.size()));
        int total = 0;
        for (int i = 0; i < dialog.lines.GetCount(); ++i) {
            EXPECT_EQ(dialog.lines[i].color, c.colours[static_cast<size_t>(i)]) << i;
            EXPECT_EQ(dialog.lines[i].height, c.heights[static_cast<size_t>(i)]) << i;
            EXPECT_EQ(dialog.lines[i].halfWidth, dialog.lines[i].text.GetLength() * uitest::GlyphWidth / 2);
            total += dialog.lines[i].height;
        }
        EXPECT_EQ(dialog.textHeight, total);
    }
}

TEST_F(CreditsDialogTest, OkWorksOnlyOnceTheDialogHasPoppedUpAndEndsTheLevel)
{
    LocalizedText::Add("Credits.Text", u"Thanks");
    CreditsDialog& dialog = Make<CreditsDialog>();
    dialog.Show(0.5f);
    EXPECT_EQ(dialog.GetParent(), &Root());
    EXPECT_EQ(dialog.lines.GetCount(), 1) << "built when attached";
    Run(0.4f);
    EXPECT_FLOAT_EQ(dialog.GetPhase(), 0) << "the delay runs first";
    // Small steps leave the loop just after the pop-up has begun, so the click below lands while
    // the phase is still between 0 and 1.
    while (dialog.GetPhase() <= 0)
        Frame(0.01f);
    ASSERT_LT(dialog.GetPhase(), 1);
    PushButton& ok = *dialog.okButton;
    ClickAt(static_cast<int>(ok.rect.x + 60), static_cast<int>(ok.rect.y + 40));
    EXPECT_TRUE(dialog.IsShowing()) << "not clickable before full size";
    Run(2.0f);
    EXPECT_TRUE(ok.receivesMouse);
    // Works out to x 440, which centres a width of 144 within 508, and y 602.
    EXPECT_FLOAT_EQ(ok.rect.x, 258 + (508 - 144) / 2);
    EXPECT_FLOAT_EQ(ok.rect.y, 84 + 596 - 78);
    ClickAt(static_cast<int>(ok.rect.x + 60), static_cast<int>(ok.rect.y + 40));
    EXPECT_FALSE(dialog.IsShowing());
    // The fade is requested by the click itself, while the dialog still has to shrink before it
    // leaves the root.
    EXPECT_EQ(TakeFade(), LevelScreen::FadeToGlobalMap);
    Run(2.0f);
    EXPECT_EQ(dialog.GetParent(), nullptr) << "shrunk away";
}

} // namespace
