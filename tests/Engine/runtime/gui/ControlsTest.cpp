/*
 * Checks labels, buttons, edit boxes and the class records of widgets without drawing anything.
 * Input reaches the controls either through a WidgetManager, which routes mouse events by
 * position, or by calling their handlers directly. Recording listeners append each notification
 * they note to one journal of strings, so comparing the journal checks the calls and their order
 * together. Fonts with fixed glyph widths let wrapping and width limits be worked out by hand.
 */
#include "Engine/foundation/LocalizedText.h"
#include "Engine/runtime/gui/ButtonBase.h"
#include "Engine/runtime/gui/EditBox.h"
#include "Engine/runtime/gui/Label.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Platform/window/VirtualKeys.h"
#include "tests/Engine/foundation/LogCapture.h"
#include "tests/Engine/runtime/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using guitest::FontXml;
using guitest::Journal;
using guitest::UniformGlyphs;

namespace {

// Notes both overloads of each callback, so a test sees whether the id form or the pointer form
// came first. The journal belongs to the fixture and must outlive the listener.
class RecordingButtonListener : public ButtonListener {
public:
    explicit RecordingButtonListener(Journal& journal) : journal_(journal) {}

    void OnClick(ButtonBase* button) override { Note("click", button); }
    void OnClick(int id) override { Note("click", id); }
    void OnDisabledClick(ButtonBase* button) override { Note("disabled", button); }
    void OnDisabledClick(int id) override { Note("disabled", id); }
    void OnButtonDown(ButtonBase* button) override { Note("down", button); }
    void OnButtonDown(int id) override { Note("down", id); }
    void OnButtonUp(ButtonBase* button) override { Note("up", button); }
    void OnButtonUp(int id) override { Note("up", id); }

private:
    // The two overloads write different texts for the same button: "click #7" for the id form and
    // "click button 7" for the pointer form.
    void Note(const char* what, int id) { journal_.push_back(std::string(what) + " #" + std::to_string(id)); }
    void Note(const char* what, ButtonBase* button) { journal_.push_back(std::string(what) + " button " + std::to_string(button->id)); }

    Journal& journal_;
};

class RecordingEditListener : public EditBoxListener {
public:
    explicit RecordingEditListener(Journal& journal) : journal_(journal) {}

    void OnKeyDown(int id, int virtualKey) override
    {
        journal_.push_back("key " + std::to_string(id) + " " + std::to_string(virtualKey));
    }
    // Setting handled to true drops the character. This filter leaves no journal entry, unlike the
    // text filter below.
    void OnCharFilter(int, char16_t character, bool& handled) override { handled = character == refusedChar; }
    // Notes the proposed text before giving the verdict, so a refused edit still shows up in the
    // journal.
    void OnTextFilter(int, const WString& text, bool& handled) override
    {
        journal_.push_back("filter " + guitest::Utf8(text.Std()));
        handled = refuseTexts;
    }
    void OnTextChanged(int id) override { journal_.push_back("changed " + std::to_string(id)); }

    char16_t refusedChar = 0;
    bool refuseTexts = false;

private:
    Journal& journal_;
};

class ControlsTest : public testing::Test {
protected:
    // Starts with the pointer far away from the widgets the tests place; the update lets the
    // manager take in the move.
    void SetUp() override
    {
        manager_.OnMouseMove(-1000, -1000);
        manager_.Update(0);
    }
    // Some tests leave box_ attached. Members of a derived fixture are destroyed before manager_,
    // so children must be detached here first. JapaneseTextMode is global and would otherwise
    // carry over into later tests.
    void TearDown() override
    {
        manager_.RemoveAllChildren(false, true);
        JapaneseTextMode = false;
    }

    Font* Load(const std::string& name, const std::string& xml) { return fonts_.Load(name, xml); }
    // Letters and blank 10 wide, line height 20.
    Font* Uniform() { return Load("Fonts/Uniform", FontXml(20, 0, UniformGlyphs(u"abcdefgh АБВ", 10, 10, 16))); }

    LogCapture log_;
    Journal journal_;
    // Declared before fonts_, which is constructed from it; members are built in this order and
    // destroyed in reverse.
    ResourceManager resources_{nullptr};
    guitest::FontFolder fonts_{resources_};
    WidgetManager manager_;
};

// Ten glyphs of 10 make 100. A width of 100.7 counts as 100, and a line must be narrower than
// that, so the text breaks at the blank into two lines: 50 wide, 2 * 20 high. At 101 the same text
// fits on one line.
TEST_F(ControlsTest, ALabelWrapsToItsWidthRoundedDown)
{
    Label label;
    label.SetFont(Uniform());
    label.SetSize(100.7f, 50);
    label.SetText(u"aaaaa aaaa");
    ASSERT_EQ(label.GetLines().GetCount(), 2) << "a line of 100 must stay below 100";
    EXPECT_EQ(label.GetTextWidth(), 50);
    EXPECT_EQ(label.GetTextHeight(), 40);
    label.SetSize(101, 50);
    EXPECT_EQ(label.GetLines().GetCount(), 1);
    EXPECT_EQ(label.GetTextWidth(), 100);
    EXPECT_EQ(label.GetText(), u"aaaaa aaaa");
    EXPECT_FALSE(label.receivesMouse) << "labels let the mouse through";
    EXPECT_FALSE(label.focusable);
    EXPECT_EQ(label.alignment, 15);
    EXPECT_EQ(label.color, Color32(255, 255, 255, 255));

    Label bare;
    bare.SetSize(100, 20);
    bare.SetText(u"abc");
    EXPECT_EQ(bare.GetTextWidth(), 0) << "without a font";
    EXPECT_EQ(bare.GetTextHeight(), 0);
    label.SetText(u"");
    EXPECT_EQ(label.GetLines().GetCount(), 0);
}

// The global mode serves as a probe: switching it does not rewrap by itself, so the line count
// shows when wrapping really ran again. It stays 2 through a new height and a new style, and drops
// to 1 once the width goes from 30 to 31, although the text is 50 wide.
TEST_F(ControlsTest, ALabelWrapsAgainOnlyForANewWidthFontOrText)
{
    Label label;
    label.SetSize(30, 20);
    label.SetText(u"ab cd");
    label.SetFont(Uniform());
    ASSERT_EQ(label.GetLines().GetCount(), 2);
    JapaneseTextMode = true;  // would keep the two Latin words together
    label.SetSize(30, 90);
    EXPECT_EQ(label.GetLines().GetCount(), 2) << "a new height alone does not wrap again";
    label.SetStyle(u"plain");
    EXPECT_EQ(label.GetLines().GetCount(), 2);
    EXPECT_EQ(label.GetStyle(), u"plain");
    label.SetSize(31, 90);
    EXPECT_EQ(label.GetLines().GetCount(), 1);
}

// Each row gives the complete journal for one press and release. Leaving first cancels the click
// but still reports the up; disabling during the press suppresses both, yet pressed is cleared all
// the same. The id form comes before the pointer form.
TEST_F(ControlsTest, ButtonsClickOnAPressAndReleaseWithoutLeaving)
{
    struct Case {
        const char* name;
        bool disabled;
        int button;
        bool leaveBeforeRelease;
        bool disableWhilePressed;
        Journal expected;
    };
    const Case cases[] = {
        {"press and release", false, 1, false, false,
         {"down #7", "down button 7", "click #7", "click button 7", "up #7", "up button 7"}},
        {"press, leave, release", false, 1, true, false, {"down #7", "down button 7", "up #7", "up button 7"}},
        {"right button", false, 2, false, false, {}},
        {"disabled", true, 1, false, false, {"disabled #7", "disabled button 7"}},
        {"disabled while pressed", false, 1, false, true, {"down #7", "down button 7"}},
    };
    RecordingButtonListener listener(journal_);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ButtonBase button(7, &listener);
        button.SetRect(10, 10, 50, 20);
        button.disabled = test.disabled;
        manager_.AddChild(&button);
        // The button must be under the pointer before the press, and the previous row may have
        // left the pointer at 200, 200. Clearing the journal afterwards keeps only what the press
        // and release cause.
        manager_.OnMouseMove(20, 20);
        manager_.Update(0);
        journal_.clear();
        manager_.OnMouseDown(20, 20, test.button);
        EXPECT_EQ(button.pressed, !test.disabled && test.button == 1);
        if (test.disableWhilePressed)
            button.disabled = true;
        if (test.leaveBeforeRelease) {
            manager_.OnMouseMove(200, 200);
            manager_.Update(0);
        }
        manager_.OnMouseUp(20, 20, test.button);
        EXPECT_EQ(journal_, test.expected);
        EXPECT_FALSE(button.pressed);
        // The button lives only for this pass of the loop, so the manager must let go of it before
        // it is destroyed.
        manager_.RemoveChild(&button);
    }
}

// Calls the handlers directly, with neither manager nor listener, so the pressed state must not
// depend on either. Leaving clears it just as a release does.
TEST_F(ControlsTest, AButtonWithoutListenerStillTracksItsPress)
{
    ButtonBase button;
    button.OnMouseDown(0, 0, 1);
    EXPECT_TRUE(button.pressed);
    button.OnMouseLeave();
    EXPECT_FALSE(button.pressed);
    button.OnMouseDown(0, 0, 1);
    button.OnMouseUp(0, 0, 1);
    EXPECT_FALSE(button.pressed);
    EXPECT_EQ(button.id, 0);
}

// Adds an edit box with id 3 that reports to the shared journal. Type feeds characters straight to
// the box, so no focus or manager is needed.
class EditBoxTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        box_.SetFont(Uniform());
        box_.SetSize(200, 30);
    }

    void Type(const std::u16string& text)
    {
        for (char16_t c : text)
            box_.OnChar(c);
    }
    std::u16string Text() const { return box_.GetText().Std(); }

    // Must be declared before box_, which receives its address on construction.
    RecordingEditListener listener_{journal_};
    EditBox box_{3, &listener_};
};

// With maxChars at 5 the fourth character is accepted and the fifth refused, leaving the caret at
// 4. SetText bypasses the limit, so the stored text can be longer than typing allows.
TEST_F(EditBoxTest, ACharacterLimitOfNAdmitsNMinusOne)
{
    box_.maxChars = 5;
    Type(u"abcd");
    EXPECT_EQ(Text(), u"abcd");
    Type(u"e");
    EXPECT_EQ(Text(), u"abcd");
    EXPECT_EQ(box_.caretPos, 4);
    box_.SetText(u"abcdefgh");
    EXPECT_EQ(Text(), u"abcdefgh") << "the owner's text is not limited";
}

// The width limit is inclusive: 23 + 23 + 4 reaches exactly 50 and is accepted, whereas 51 is not.
// A refused character leaves the text as it was, so a narrower one can still follow.
TEST_F(EditBoxTest, AWidthLimitRefusesACharacterThatWouldPassIt)
{
    box_.SetFont(Load("Fonts/Widths", FontXml(20, 0, UniformGlyphs(u"a", 23, 23, 16) + UniformGlyphs(u"b", 5, 5, 16) +
                                                           UniformGlyphs(u"c", 4, 4, 16))));
    box_.maxWidth = 50;
    Type(u"aa");
    ASSERT_EQ(Text(), u"aa");
    Type(u"b");
    EXPECT_EQ(Text(), u"aa") << "46 + 5 is more than 50";
    Type(u"c");
    EXPECT_EQ(Text(), u"aac") << "46 + 4 is not";
}

TEST_F(EditBoxTest, CharactersWithoutGlyphAreIgnored)
{
    Type(u"a\b\r");
    Type(u"zБ");
    // The two halves of a surrogate pair arrive as separate characters, and each is dropped.
    box_.OnChar(0xD83D);
    box_.OnChar(0xDE00);
    EXPECT_EQ(Text(), u"aБ") << "Backspace, Enter, letters the font lacks and surrogates are dropped";
    listener_.refusedChar = u'b';
    Type(u"bc");
    EXPECT_EQ(Text(), u"aБc") << "the listener may stop a character";
    EditBox fontless(1, nullptr);
    fontless.OnChar(u'a');
    EXPECT_TRUE(fontless.GetText().IsEmpty());
}

// The caret sits between c and d, so typing e proposes "abced". The filter is given the whole
// resulting text, not just the new character, and is asked before the change is announced.
TEST_F(EditBoxTest, TypingInTheMiddleInsertsAtTheCaret)
{
    Type(u"ad");
    box_.OnKeyDown(VK_LEFT);
    Type(u"bc");
    EXPECT_EQ(Text(), u"abcd");
    EXPECT_EQ(box_.caretPos, 3);
    journal_.clear();
    Type(u"e");
    EXPECT_EQ(journal_, (Journal{"filter abced", "changed 3"}));
}

// The steps build on each other, so their order matters. Backspace at caret 2 turns "abc" into
// "ac" with the caret at 1; Delete at caret 0 then leaves "c". At either end of the text, a key
// with nothing to move past or erase changes nothing and announces no change.
TEST_F(EditBoxTest, EditingKeysMoveTheCaretAndEraseWithoutTheFilter)
{
    struct Step {
        int key;
        const char16_t* text;
        int caret;
        bool changed;
    };
    box_.SetText(u"abc");
    box_.OnFocusGained();
    ASSERT_EQ(box_.caretPos, 3);
    const Step steps[] = {
        {VK_DELETE, u"abc", 3, false}, {VK_RIGHT, u"abc", 3, false}, {VK_LEFT, u"abc", 2, false},
        {VK_BACK, u"ac", 1, true},     {VK_HOME, u"ac", 0, false},   {VK_BACK, u"ac", 0, false},
        {VK_LEFT, u"ac", 0, false},    {VK_DELETE, u"c", 0, true},   {VK_END, u"c", 1, false},
        {VK_RIGHT, u"c", 1, false},    {VK_RETURN, u"c", 1, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        journal_.clear();
        box_.blinkTimer = 0.7f;
        box_.OnKeyDown(step.key);
        EXPECT_EQ(Text(), step.text);
        EXPECT_EQ(box_.caretPos, step.caret);
        Journal expected;
        // An erasing key announces the change before the key itself is reported.
        if (step.changed)
            expected.push_back("changed 3");
        expected.push_back("key 3 " + std::to_string(step.key));
        EXPECT_EQ(journal_, expected) << "every key reaches the listener; erasing asks no filter";
    }
}

// The caret advances even for refused characters: from 1 to 2 after c, then to 4 after dd, while
// the text remains "ab". Later edits must therefore cope with a caret past the end: e is appended,
// and Backspace at 9 erases the last character. Setting an empty text brings the caret back to 0.
TEST_F(EditBoxTest, ARefusingFilterKeepsTheTextButMovesTheCaret)
{
    box_.SetText(u"ab");
    box_.caretPos = 1;
    listener_.refuseTexts = true;
    Type(u"c");
    EXPECT_EQ(Text(), u"ab");
    EXPECT_EQ(box_.caretPos, 2);
    Type(u"dd");
    EXPECT_EQ(box_.caretPos, 4) << "beyond the end until the next drawing";
    listener_.refuseTexts = false;
    Type(u"e");
    EXPECT_EQ(Text(), u"abe") << "a caret beyond the end types at the end";
    box_.caretPos = 9;
    box_.OnKeyDown(VK_BACK);
    EXPECT_EQ(Text(), u"ab");
    box_.SetText(u"");
    EXPECT_EQ(box_.caretPos, 0);
}

// Four steps of 0.25 add up to exactly 1.0 in floating point, which does not yet wrap. The fifth
// passes a second and resets the timer to 0 rather than keeping the 0.25 left over.
TEST_F(EditBoxTest, TheCaretBlinksOnceASecondAndRestartsOnEdits)
{
    box_.blinkTimer = 0.3f;
    box_.OnFocusGained();
    EXPECT_EQ(box_.blinkTimer, 0);
    for (int i = 0; i < 4; ++i)
        box_.OnUpdate(0.25f);
    EXPECT_EQ(box_.blinkTimer, 1.0f);
    box_.OnUpdate(0.25f);
    EXPECT_EQ(box_.blinkTimer, 0) << "past a second the cycle starts again";
    box_.OnUpdate(0.6f);
    Type(u"a");
    EXPECT_EQ(box_.blinkTimer, 0);
}

TEST_F(EditBoxTest, AReleaseOnTheBoxAsksForTheFocus)
{
    box_.receivesMouse = true;
    box_.SetRect(10, 10, 100, 20);
    manager_.AddChild(&box_);
    manager_.OnMouseMove(20, 20);
    manager_.Update(0);
    manager_.OnMouseDown(20, 20, 2);
    manager_.OnMouseUp(20, 20, 2);
    EXPECT_EQ(manager_.GetFocusWidget(), nullptr) << "only the left button";
    // A disabled box ignores the left button too, so the flag is lifted before the release that
    // should succeed.
    box_.disabled = true;
    manager_.OnMouseUp(20, 20, 1);
    EXPECT_EQ(manager_.GetFocusWidget(), nullptr);
    box_.disabled = false;
    box_.SetText(u"abc");
    // Moves the caret away from the end, so that the 3 expected below can only come from gaining
    // the focus.
    box_.caretPos = 0;
    manager_.OnMouseUp(20, 20, 1);
    EXPECT_EQ(manager_.GetFocusWidget(), &box_);
    EXPECT_EQ(box_.caretPos, 3) << "the caret goes to the end with the focus";
    // A release on a box that already has the focus, and one on a box without a manager, must both
    // be harmless; the latter stays unfocused.
    box_.OnMouseUp(0, 0, 1);
    EditBox loose(1, nullptr);
    loose.OnMouseUp(0, 0, 1);
    EXPECT_FALSE(loose.focused);
}

// A label answers with the record of Widget, having none of its own. The manager is a kind of
// WidgetContainer but not of Widget, so code testing for Widget will not match it.
TEST(WidgetClassesTest, EngineWidgetsAnswerTheirClassRecords)
{
    ButtonBase button;
    Label label;
    WidgetManager manager;
    EXPECT_TRUE(button.IsKindOf(&Widget::ClassRecord));
    EXPECT_EQ(button.GetClass(), &ButtonBase::ClassRecord);
    EXPECT_EQ(label.GetClass(), &Widget::ClassRecord) << "labels do not register";
    EXPECT_TRUE(manager.IsKindOf(&WidgetContainer::ClassRecord));
    EXPECT_FALSE(manager.IsKindOf(&Widget::ClassRecord));
    for (const ClassInfo* record : {&WidgetContainer::ClassRecord, &Widget::ClassRecord,
                                    &WidgetManager::ClassRecord, &ButtonBase::ClassRecord}) {
        ASSERT_NE(record->factory, nullptr) << record->name;
        // The factory hands over a new object that the caller must delete. Asking it for its class
        // shows that each record creates its own type and not that of a base.
        std::unique_ptr<Object> made(record->factory());
        EXPECT_EQ(made->GetClass(), record);
    }
}

}  // namespace
