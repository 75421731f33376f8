// An edit box typed into the way a player types: keys and text go through the headless window
// backend into the shell's message pump, its input listeners and the widget manager.

#include "Engine/runtime/gui/EditBox.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Platform/window/HeadlessWindow.h"
#include "Platform/window/VirtualKeys.h"
#include "tests/Engine/runtime/app/ShellTestSupport.h"
#include "tests/Engine/runtime/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace headless = plat::headless;
using guitest::FontXml;
using guitest::UniformGlyphs;

namespace {

// Keeps the virtual keys in the order they are reported, including those that change nothing in
// the text.
class KeyListener : public EditBoxListener {
public:
    void OnKeyDown(int, int virtualKey) override { keys.push_back(virtualKey); }
    std::vector<int> keys;
};

// An initialized application with its window, and a focused edit box on its 1024 x 768 screen.
class EditBoxTypingTest : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        app_ = std::make_unique<shelltest::TestApp>();
        // Virtual screen, viewport and client area all get the same size, so window coordinates
        // are also widget coordinates.
        app_->virtualWidth = 1024;
        app_->virtualHeight = 768;
        app_->Initialize();
        app_->CreateAppWindow();
        hwnd_ = app_->GetWindowHandle();
        ASSERT_NE(hwnd_, nullptr);
        app_->SetViewport(IntRect(0, 0, 1024, 768));
        headless::ResizeClient(hwnd_, 1024, 768);

        // Latin-1 and Cyrillic letters; no glyph for control characters or surrogates.
        std::u16string letters = u" ";
        for (char16_t c = u'a'; c <= u'z'; ++c)
            letters += c;
        for (char16_t c = 0xE0; c <= 0xFF; ++c)
            letters += c;
        for (char16_t c = 0x430; c <= 0x44F; ++c)
            letters += c;
        // The file has to exist before GetFont asks for it: a missing file gives an empty font
        // that stays in the manager's table, and without glyphs no typed letter would be accepted.
        guitest::WriteTextFile(Root() / "data" / "Fonts" / "Entry.xml", FontXml(20, 0, UniformGlyphs(letters, 8, 8, 16)));
        ResourceManager* resources = app_->GetResourceManager();
        resources->SetBasePath((Root() / "data").string().append("/").c_str());
        box_ = std::make_unique<EditBox>(4, &listener_);
        box_->SetFont(resources->GetFont("Fonts/Entry"));
        box_->SetRect(100, 100, 300, 30);
        box_->receivesMouse = true;
        app_->GetWidgetManager()->AddChild(box_.get());

        // A click on the box gives it the keyboard focus.
        headless::MoveMouse(hwnd_, 150, 110);
        // The move is delivered in a frame of its own, so the mouse is already over the box, which
        // spans 100 to 400 by 100 to 130, when the press arrives.
        Frame();
        headless::PressButton(hwnd_, 1);
        headless::ReleaseButton(hwnd_, 1);
        Frame();
        // All tests but the last depend on the focus, so a failure here stops them before they
        // type into nothing.
        ASSERT_EQ(app_->GetWidgetManager()->GetFocusWidget(), box_.get());
    }

    void TearDown() override
    {
        // TearDown also runs after a fatal failure in SetUp, when the application may not exist
        // yet. The box is owned by the fixture, so it is taken out of the manager before the
        // application shuts down.
        if (app_) {
            app_->GetWidgetManager()->RemoveChild(box_.get());
            app_->Uninitialize();
            app_.reset();
        }
        ShellTest::TearDown();
    }

    // One update of the shell: the pump delivers the queued input.
    void Frame() { app_->Update(0.01f); }

    // The whole text is queued first and delivered within a single update.
    void Type(const char* utf8)
    {
        headless::TypeText(hwnd_, utf8);
        Frame();
    }
    void Key(int virtualKey)
    {
        headless::PressKey(hwnd_, virtualKey);
        headless::ReleaseKey(hwnd_, virtualKey);
        Frame();
    }
    std::u16string Text() const { return box_->GetText().Std(); }

    std::unique_ptr<shelltest::TestApp> app_;
    HWND hwnd_ = nullptr;
    KeyListener listener_;
    // Holds a pointer to listener_ and is declared after it, so it is destroyed first.
    std::unique_ptr<EditBox> box_;
};

TEST_F(EditBoxTypingTest, TypedLettersOfEveryAlphabetTheFontHasGoIn)
{
    Type("h\xC3\xA9llo ");
    Type("\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");
    EXPECT_EQ(Text(), u"h\u00E9llo \u043F\u0440\u0438\u0432\u0435\u0442");
    // The caret counts UTF-16 units, not the bytes typed: 6 for the first part with its blank and
    // 6 Cyrillic letters, against 19 bytes of UTF-8.
    EXPECT_EQ(box_->caretPos, 12);
}

TEST_F(EditBoxTypingTest, ASurrogatePairWithoutGlyphsIsDroppedWhole)
{
    // The bytes encode U+1F600, in UTF-16 the pair D83D DE00. The literal is split before b
    // because b is a hexadecimal digit and would be read as part of \x80.
    Type("a\xF0\x9F\x98\x80" "b");
    EXPECT_EQ(Text(), u"ab") << "neither half of the pair has a glyph";
}

TEST_F(EditBoxTypingTest, BackspaceAndEnterEditAndReachTheOwnerButTypeNothing)
{
    Type("abc");
    Key(VK_BACK);
    EXPECT_EQ(Text(), u"ab") << "the character message of Backspace is ignored";
    Key(VK_LEFT);
    Type("x");
    EXPECT_EQ(Text(), u"axb");
    // At the start of the text Backspace has nothing to remove, so only Delete takes a character,
    // the a. The owner hears of both keys all the same.
    Key(VK_HOME);
    Key(VK_BACK);
    Key(VK_DELETE);
    EXPECT_EQ(Text(), u"xb");
    Key(VK_RETURN);
    EXPECT_EQ(Text(), u"xb");
    // Typed text is missing from the list: it arrives as characters, without key-down events.
    EXPECT_EQ(listener_.keys, (std::vector<int>{VK_BACK, VK_LEFT, VK_HOME, VK_BACK, VK_DELETE, VK_RETURN}));
}

TEST_F(EditBoxTypingTest, TheLengthLimitStopsTyping)
{
    box_->maxChars = 5;
    Type("abcdef");
    // One character fewer than maxChars fits: with 5 the text stops at four. After Backspace there
    // is room for y, and z is dropped again.
    EXPECT_EQ(Text(), u"abcd");
    Key(VK_BACK);
    Type("yz");
    EXPECT_EQ(Text(), u"abcy");
}

TEST_F(EditBoxTypingTest, WithoutTheFocusTypingGoesNowhere)
{
    app_->GetWidgetManager()->SetFocus(nullptr);
    Type("abc");
    EXPECT_TRUE(Text().empty());
}

}  // namespace
