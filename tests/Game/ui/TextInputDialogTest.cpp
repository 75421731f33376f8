// The name dialog: what its filters let through, the whole-text selection, the rule that keeps
// the confirming button disabled for a blank name, and its layout.

#include "Game/ui/controls/TextInputDialog.h"
#include "tests/Game/ui/UiTestSupport.h"

#include "Game/ui/controls/NameEditBox.h"
#include "Game/ui/controls/PushButton.h"
#include "Platform/window/VirtualKeys.h"

namespace {

using uitest::DrawnQuad;

class TextInputDialogTest : public uitest::UiTest {
protected:
    // Sets both filters before Show and leaves the dialog attached to the root, where its name box
    // has the focus that Type and Key rely on. The fixture owns the dialog, so a test that builds
    // several detaches each with RemoveChild, which does not free it.
    TextInputDialog& OkDialog(bool lettersAndDigits, bool latin)
    {
        TextInputDialog& dialog = Make<TextInputDialog>(13, &journal);
        dialog.lettersAndDigitsOnly = lettersAndDigits;
        dialog.latinLettersOnly = latin;
        dialog.Show();
        return dialog;
    }

    uitest::ButtonJournal journal;
};

TEST_F(TextInputDialogTest, TypedCharactersPassTheFilters)
{
    // With only the first flag set, letters and digits of other scripts pass too, as long as the
    // font has a glyph for them. Both flags together leave Latin letters and digits: aБ7क_b gives
    // a7b. With neither, punctuation and inner spaces pass, but a leading space is refused each
    // time, so two typed spaces leave nothing.
    struct Case {
        bool lettersAndDigits;
        bool latin;
        const char16_t* typed;
        const char16_t* kept;
    } cases[] = {
        {true, false, u"a -.b", u"ab"},
        {true, false, u"Zoë7Бक", u"Zo7Бक"},  // ë has no glyph in the test font
        {true, false, u"\u0663", u"\u0663"},  // a digit of another script
        {true, true, u"aБ7क_b", u"a7b"},
        {false, true, u"a-Б b", u"a- b"},
        {false, false, u" a b.", u"a b."},
        {false, false, u"  ", u""},
        {false, false, u"a\x01\x1F\t\r\nb\uFFFF", u"ab"},
    };
    for (const Case& c : cases) {
        TextInputDialog& dialog = OkDialog(c.lettersAndDigits, c.latin);
        Type(c.typed);
        EXPECT_EQ(dialog.GetText(), c.kept) << "typed " << guitest::Utf8(c.typed);
        Root().RemoveChild(&dialog);
    }
}

TEST_F(TextInputDialogTest, ASpaceIsRefusedOnlyAtTheStart)
{
    // After Home the caret is at 0 and the space is dropped; after End it stands behind the b, so
    // the space and the c both go in. What counts is the caret's place, not whether the text is
    // empty.
    TextInputDialog& dialog = OkDialog(false, false);
    Type(u"ab");
    Key(VK_HOME);
    Type(u" ");
    Key(VK_END);
    Type(u" c");
    EXPECT_EQ(dialog.GetText(), u"ab c");
}

TEST_F(TextInputDialogTest, SetTextKeepsOnlyWhatTheFiltersAdmit)
{
    // SetText is looser than typing: with no filter set it keeps a leading space and a tab, which
    // typed input refuses. The filters still apply, so ЖakБ 1 under both flags becomes ak1.
    struct Case {
        bool lettersAndDigits;
        bool latin;
        const char16_t* given;
        const char16_t* kept;
    } cases[] = {
        {true, false, u"Ann-Marie 2", u"AnnMarie2"},
        {false, false, u" Ann-Marie 2", u" Ann-Marie 2"},
        {true, true, u"ЖakБ 1", u"ak1"},
        {false, true, u" Жa-", u" a-"},
        {true, true, u"", u""},
        // Characters XML forbids never reach a name: it goes into the profiles and statistics files.
        {false, false, u"A\x01n\x02n\uFFFE\t", u"Ann\t"},
    };
    for (const Case& c : cases) {
        TextInputDialog& dialog = Make<TextInputDialog>(1, 2, &journal);
        dialog.lettersAndDigitsOnly = c.lettersAndDigits;
        dialog.latinLettersOnly = c.latin;
        dialog.SetText(c.given);
        EXPECT_EQ(dialog.GetText(), c.kept) << guitest::Utf8(c.given);
    }
}

TEST_F(TextInputDialogTest, TheFirstEditReplacesASelectedText)
{
    // Key 0 means that no key is pressed, and an empty typed string sends nothing. Left and Home
    // drop the selection but keep Player, and Up changes neither. A refused character still wipes
    // the selected text: typing - leaves an empty box.
    struct Case {
        const char* name;
        int key;
        const char16_t* typed;
        const char16_t* text;
        bool stillSelected;
    } cases[] = {
        {"a letter", 0, u"A", u"A", false},
        {"Backspace", VK_BACK, u"", u"", false},
        {"Delete", VK_DELETE, u"", u"", false},
        {"Left", VK_LEFT, u"", u"Player", false},
        {"Home", VK_HOME, u"", u"Player", false},
        {"Up", VK_UP, u"", u"Player", true},
        {"a refused character", 0, u"-", u"", false},
    };
    for (const Case& c : cases) {
        TextInputDialog& dialog = OkDialog(true, false);
        dialog.SetText(u"Player");
        dialog.SelectAllText();
        if (c.key)
            Key(c.key);
        Type(c.typed);
        EXPECT_EQ(dialog.GetText(), c.text) << c.name;
        EXPECT_EQ(dialog.GetEditBox()->IsAllSelected(), c.stillSelected) << c.name;
        Root().RemoveChild(&dialog);
    }
    // Here the text is set and selected before the dialog is shown, the reverse of the cases
    // above. The s lands at index 5, between the e and the r of Player.
    TextInputDialog& dialog = Make<TextInputDialog>(13, &journal);
    dialog.SetText(u"Player");
    dialog.SelectAllText();
    dialog.Show();
    Key(VK_LEFT);
    Type(u"s");
    EXPECT_EQ(dialog.GetText(), u"Playesr") << "Left only ends the selection; the caret stays where it was";
}

TEST_F(TextInputDialogTest, ABlankNameKeepsTheConfirmingButtonDisabled)
{
    TextInputDialog& dialog = Make<TextInputDialog>(1, 2, &journal);
    // SetText lets through the two spaces that typing would refuse, so the name is already blank
    // when the dialog is shown.
    dialog.SetText(u"  ");
    dialog.Show();
    const PushButton& yes = *dialog.GetFirstButton();
    EXPECT_TRUE(yes.disabled) << "checked at attach";
    Key(VK_RETURN);
    // A disabled click would leave a line too, so an empty journal rules out both reports.
    EXPECT_TRUE(journal.Take().empty()) << "Enter on a disabled Yes does nothing";
    Key(VK_ESCAPE);
    EXPECT_EQ(journal.Take(), std::vector<std::string>{"click 2"}) << "Escape from the name box still says No";

    // End puts the caret behind the two spaces, so x makes the text non-blank and Backspace takes
    // it back to two spaces.
    Key(VK_END);
    Type(u"x");
    EXPECT_FALSE(yes.disabled);
    Key(VK_RETURN);
    EXPECT_EQ(journal.Take(), std::vector<std::string>{"click 1"});
    Key(VK_BACK);
    EXPECT_TRUE(yes.disabled);
    dialog.SetText(u"\t ");
    EXPECT_TRUE(yes.disabled);
    dialog.SetText(u" x ");
    EXPECT_FALSE(yes.disabled);
    EXPECT_EQ(dialog.GetText(), u" x ") << "nothing is trimmed";
}

TEST_F(TextInputDialogTest, ThePanelCarriesTheCaptionTheBoxAndTheButtons)
{
    TextInputDialog& dialog = OkDialog(true, false);
    // Three seconds of frames let the panel come to rest at (311, 287), the origin for the
    // positions below.
    Run(3);
    const NameEditBox& box = *dialog.GetEditBox();
    EXPECT_EQ(box.rect.x, 311 + 40);
    EXPECT_EQ(box.rect.y, 287 + 41);
    EXPECT_EQ(box.GetWidth(), 324);
    EXPECT_EQ(box.maxChars, 20);
    EXPECT_EQ(dialog.GetFirstButton()->rect.x, 311 + 129);
    EXPECT_EQ(Root().GetFocusWidget(), &box);
    DrawFrame();
    const std::vector<DrawnQuad> caption = QuadsOf("Local/english/Images/Interface/EnterNameCaption");
    ASSERT_EQ(caption.size(), 1u);
    // The caption is 301 wide, so its integer half is 150 and x is 363; a half of 150.5 would give
    // 362.5.
    EXPECT_EQ(caption[0].screen.x, 311 + 202 - 150) << "centred with the width halved as an integer";
    EXPECT_EQ(caption[0].screen.y, 287 + 7);
    EXPECT_EQ(QuadsOf("Images/Interface/TextBox").size(), 1u);
    EXPECT_EQ(box.color, Color32(247, 255, 182, 255));

    Root().SetTouchMode(true);
    Run(1);
    EXPECT_EQ(dialog.GetPanelRect().y, 287) << "without an on-screen keyboard the panel stays at rest";
}

} // namespace
