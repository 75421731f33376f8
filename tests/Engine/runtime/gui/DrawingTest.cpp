// What the widgets, the fonts and the controls hand to the graphics device, through the real
// canvas over a device that records its calls.

#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/EditBox.h"
#include "Engine/runtime/gui/Font.h"
#include "Engine/runtime/gui/Label.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Platform/window/WindowConfig.h"
#include "tests/Engine/foundation/LogCapture.h"
#include "tests/Engine/runtime/graphics/RecordingGraphics.h"
#include "tests/Engine/runtime/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using graphicstest::RecordingGraphics;
using guitest::FontXml;
using guitest::UniformGlyphs;

namespace {

// Draws one untextured 1 x 1 square at its origin, in its own colour, and may then disturb the
// canvas to show that the draw pass undoes it.
class Square : public Widget {
public:
    // rect is inherited from Widget, so it can only be assigned in the body, not in the
    // initializer list.
    Square(Color32 color, Rect bounds) : color_(color) { rect = bounds; }
    void OnDraw(Canvas& canvas) override
    {
        // Without an image the device logs these quads as "DrawQuads null n", and squares drawn in
        // a row share one call.
        canvas.DrawImageRectColored(nullptr, Rect(), Rect(0, 0, 1, 1), color_);
        // Done after the square itself is drawn, so only a later widget could suffer: a sibling at
        // (17, 27) would land at (517, 527) if the shift were not undone.
        if (disturb) {
            canvas.Translate(500, 500);
            canvas.SetClipRect(IntRect(1, 2, 3, 4));
        }
    }
    bool disturb = false;

private:
    Color32 color_;
};

// Top-left corner of the quads drawn, in order.
struct Corner {
    float x, y;
    // Exact comparison of floats is enough here, because the corners the tests expect are whole
    // numbers.
    bool operator==(const Corner& other) const { return x == other.x && y == other.y; }
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages; without it a
// corner would be printed as raw bytes.
void PrintTo(const Corner& c, std::ostream* out)
{
    *out << "(" << c.x << ", " << c.y << ")";
}

// Shows a widget of the test under the manager for a scope.
class Shown {
public:
    // Declare it after the widget it shows. Locals are destroyed in reverse order, so the widget
    // then leaves the manager before it dies.
    Shown(WidgetManager& manager, Widget& widget) : manager_(manager), widget_(widget) { manager_.AddChild(&widget_); }
    ~Shown() { manager_.RemoveChild(&widget_); }
    // A copy would take the same widget out of the manager a second time when it is destroyed.
    Shown(const Shown&) = delete;
    Shown& operator=(const Shown&) = delete;

private:
    WidgetManager& manager_;
    Widget& widget_;
};

// Tests draw either through the manager with DrawAll, which also finishes the canvas, or straight
// onto Paper(), which needs Finish or QuadCorners before anything can be read from Device(). The
// recorded calls pile up until ForgetCalls, so a test that draws more than once forgets them in
// between.
class DrawingTest : public testing::Test {
protected:
    void SetUp() override
    {
        plat::UseHeadlessWindowBackend();
        plat::ResetWindowLayer();
        app_.SetViewport(IntRect(0, 0, 1024, 768));
        // The point lies far outside the 1024 x 768 viewport set above, so no test starts with the
        // mouse over one of its widgets.
        Manager().OnMouseMove(-1000, -1000);
        Manager().Update(0);
    }
    void TearDown() override
    {
        // The cursor image is set through a static function while its bitmap comes from the
        // resource manager of app_, so it is cleared before app_ is destroyed and the next test
        // begins.
        GameAppBase::SetCursorImage(nullptr, Rect(), Vector2());
        Manager().RemoveAllChildren(false, true);
        plat::ResetWindowLayer();
    }

    WidgetManager& Manager() { return *app_.GetWidgetManager(); }
    Canvas& Paper() { return *Manager().GetCanvas(); }
    RecordingGraphics& Device() { return app_.device; }

    Font* Load(const std::string& name, const std::string& xml) { return fonts_.Load(name, xml); }
    // Every character 10 wide from a 10 x 16 cell; the image is named like the font.
    Font* Grid() { return Load("Fonts/Grid", FontXml(20, 0, UniformGlyphs(u"abc|", 10, 10, 16))); }

    // Flushes the canvas and gives the top-left corners of every quad the device was sent.
    std::vector<Corner> QuadCorners()
    {
        // The canvas may still hold a batch, and without the flush its quads would be missing.
        // After DrawAll nothing is waiting, and the call adds no quads.
        Paper().Finish();
        std::vector<Corner> corners;
        // Draws() also lists line calls. These carry no quads, so the boxes of missing characters
        // leave no corner here.
        for (const RecordingGraphics::Call* call : Device().Draws()) {
            for (const QuadRecord& quad : call->quads)
                corners.push_back({quad.corners[0].x, quad.corners[0].y});
        }
        return corners;
    }

    // Declared first, so it is in place before app_ and fonts_ are built and stays until both are
    // gone.
    LogCapture log_;
    graphicstest::CanvasTestApp app_;
    // Takes the resource manager of app_, so it has to stay declared after app_.
    guitest::FontFolder fonts_{*app_.GetResourceManager()};
};

// Positions add up along the tree: the parent at (10, 20) puts the child at (5, 5) on (15, 25) and
// the one at (7, 7) on (17, 27). The first child disturbs the canvas, so the second shows whether
// transform and clip were restored.
TEST_F(DrawingTest, TheTreeDrawsVisibleChildrenInOrderAtTheirPositions)
{
    Square parent(Color32(1, 0, 0, 255), Rect(10, 20, 100, 100));
    Square first(Color32(2, 0, 0, 255), Rect(5, 5, 10, 10));
    Square second(Color32(3, 0, 0, 255), Rect(7, 7, 10, 10));
    Square hidden(Color32(4, 0, 0, 255), Rect(0, 0, 10, 10));
    Square insideHidden(Color32(5, 0, 0, 255), Rect(0, 0, 10, 10));
    hidden.AddChild(&insideHidden);
    first.disturb = true;
    hidden.visible = false;
    parent.AddChild(&first);
    parent.AddChild(&hidden);
    parent.AddChild(&second);
    Shown shown(Manager(), parent);

    Manager().DrawAll();
    // All three squares arrive in one call: the clip that the first child sets and the draw pass
    // undoes does not split the batch.
    ASSERT_EQ(Device().DrawTexts(), std::vector<std::string>{"DrawQuads null 3"});
    const std::vector<QuadRecord>& quads = Device().Draws()[0]->quads;
    EXPECT_EQ(quads[0].color, Color32(1, 0, 0, 255)) << "a node draws before its children";
    EXPECT_EQ(quads[1].color, Color32(2, 0, 0, 255));
    EXPECT_EQ(quads[2].color, Color32(3, 0, 0, 255)) << "hidden children and their subtree are not drawn";
    EXPECT_EQ(QuadCorners(), (std::vector<Corner>{{10, 20}, {15, 25}, {17, 27}}))
        << "what a child does to the transform is undone";
    // Had the clip of the first child stayed in force, this would read 3 x 4 instead of the
    // viewport size.
    IntRect clip;
    Paper().GetClipRect(clip);
    EXPECT_EQ(clip.width, 1024) << "and so is what it does to the clip";
    EXPECT_EQ(clip.height, 768);
    // The children are locals declared after their parents and so die before them. They are taken
    // out first, so that no parent is left with a pointer to a dead widget.
    hidden.RemoveChild(&insideHidden);
    parent.RemoveAllChildren(false, false);
}

TEST_F(DrawingTest, TheTreeIsDrawnInsideTheLetterbox)
{
    Square square(Color32(9, 9, 9, 255), Rect(0, 0, 10, 10));
    Shown shown(Manager(), square);
    // A 4:3 picture in a window 800 high is 1066.7 wide, rounded to 1067, and starts behind a bar
    // of 106 pixels. The scale leads from window pixels back to the 1024 x 768 virtual screen.
    app_.SetViewport(IntRect(106, 0, 1067, 800));
    app_.scale = Vector2(1024.0f / 1067.0f, 768.0f / 800.0f);
    // A leftover shift that DrawAll has to discard; if it were kept, the corner would be (105, 3).
    Paper().Translate(3, 3);
    Manager().DrawAll();
    EXPECT_EQ(Device().DrawTexts(), std::vector<std::string>{"DrawQuads null 1"}) << "finished by the manager";
    // 106 * 1024 / 1067 = 101.73, and the origin is rounded to a whole virtual pixel, hence 102.
    EXPECT_EQ(QuadCorners(), (std::vector<Corner>{{102, 0}})) << "106 window pixels are 101.7 virtual ones";
}

TEST_F(DrawingTest, TheCustomCursorIsDrawnLastWhileVisible)
{
    Square square(Color32(9, 9, 9, 255), Rect(0, 0, 10, 10));
    Shown shown(Manager(), square);
    Bitmap* image = app_.GetResourceManager()->GetBitmap("Cursors/Arrow");
    // The empty source rectangle stands for the whole image, as the width checked below shows.
    GameAppBase::SetCursorImage(image, Rect(), Vector2(2, 3));
    Manager().DrawAll();
    // The cursor has an image of its own and so gets a call of its own; coming second, it lies
    // over the widgets.
    ASSERT_EQ(Device().DrawTexts(), (std::vector<std::string>{"DrawQuads null 1", "DrawQuads Cursors/Arrow 1"}));
    const QuadRecord& cursor = Device().Draws()[1]->quads[0];
    // Corner (-2, -3) plus the hot spot (2, 3) gives the mouse position (0, 0), not the (-1000,
    // -1000) that SetUp passed to the manager.
    EXPECT_EQ(cursor.corners[0].x, -2) << "the hot spot lies on the mouse position";
    EXPECT_EQ(cursor.corners[0].y, -3);
    // Corner 2 is the one diagonally opposite corner 0: -2 + 128 = 126.
    EXPECT_EQ(cursor.corners[2].x, 126) << "the whole placeholder image";

    struct Case {
        const char* name;
        bool visible;
        IntRect viewport;
    };
    // In the second row the viewport starts at x = 100, so the mouse at 0 lies in the bar to its
    // left and the cursor is left out although it is switched on.
    const Case hidden[] = {
        {"cursor hidden", false, IntRect(0, 0, 1024, 768)},
        {"cursor outside the virtual screen", true, IntRect(100, 0, 824, 768)},
    };
    for (const Case& test : hidden) {
        SCOPED_TRACE(test.name);
        GameAppBase::ShowCursor(test.visible);
        app_.SetViewport(test.viewport);
        Device().ForgetCalls();
        Manager().DrawAll();
        EXPECT_EQ(Device().DrawTexts(), std::vector<std::string>{"DrawQuads null 1"});
    }
    // Visibility is static like the cursor image, but TearDown resets only the image. Restoring it
    // here keeps later tests independent of which row comes last.
    GameAppBase::ShowCursor(true);
}

// Pen positions for "AVx" from x = 100: A at 100, V at 100 + 10 - 2 + 1 = 109, x at 109 + 9 + 1 =
// 119. The glyph offset is added to the pen only for drawing, so A appears at 101 and y 53.
TEST_F(DrawingTest, GlyphsDrawLayerByLayerWithKerningAndBoxesForMissingCharacters)
{
    Font* font = Load("Fonts/Layered", R"(<font height="20" spacing="1">
  <char code="A" width="10" rect="0 0 8 12" offset="1 3"/>
  <char code="V" width="9" rect="10 0 8 12" offset="0 2"/>
  <kerning pair="AV" offset="-2"/>
  <layers style="default">
    <layer name="outline" image="Out" color="10 20 30 40"/>
    <layer name="fill" image="Fill" color="255 255 255 255"/>
  </layers>
  <layers style="plain"><layer name="fill" image="Fill" color="200 100 50 255"/></layers>
</font>)");
    font->DrawText(&Paper(), 100, 50, u"AVx", Color32(1, 2, 3, 200));
    Paper().Finish();
    // Each layer runs through the whole text before the next one starts, which gives one quad call
    // per image. The missing x is boxed again in every layer, with four lines each time.
    EXPECT_EQ(Device().DrawTexts(), (std::vector<std::string>{"DrawQuads Fonts/Out 2", "DrawLines 4",
                                                              "DrawQuads Fonts/Fill 2", "DrawLines 4"}));
    const std::vector<const RecordingGraphics::Call*> draws = Device().Draws();
    const QuadRecord& a = draws[0]->quads[0];
    EXPECT_EQ(a.corners[0].x, 101);
    EXPECT_EQ(a.corners[0].y, 53);
    EXPECT_EQ(a.corners[2].x, 109);
    EXPECT_EQ(a.texels[2].y, 12);
    // The given colour replaces all of the layer's own 10 20 30 40, including its alpha.
    EXPECT_EQ(a.color, Color32(1, 2, 3, 200)) << "the first layer in the given colour";
    EXPECT_EQ(draws[0]->quads[1].corners[0].x, 109) << "10 + 1 of spacing - 2 of kerning";
    const LineRecord& box = draws[1]->lines[0];
    EXPECT_EQ(box.from.x, 119);
    EXPECT_EQ(box.to.x, 119 + 9) << "the box is one pixel narrower than the default width";
    // The box is as high as the default height, which comes from A: offset 3 + height 12 = 15.
    EXPECT_EQ(draws[1]->lines[1].to.y, 50 + 15);
    EXPECT_EQ(draws[2]->quads[0].color, Color32(255, 255, 255, 200)) << "later layers: own colour, given alpha";
    EXPECT_EQ(draws[2]->quads[0].corners[0].x, 101) << "every layer starts at the same x";

    struct Case {
        const char16_t* style;
        std::vector<std::string> draws;
        Color32 firstColor;
    };
    // Style names match whatever their case, and a name that fits no style falls back to the
    // default one. Unlike DrawText, the first layer keeps its own red, green and blue; only its
    // alpha becomes 99.
    const Case styles[] = {
        {u"PLAIN", {"DrawQuads Fonts/Fill 1"}, Color32(200, 100, 50, 99)},
        {u"", {"DrawQuads Fonts/Out 1", "DrawQuads Fonts/Fill 1"}, Color32(10, 20, 30, 99)},
        {u"missing", {"DrawQuads Fonts/Out 1", "DrawQuads Fonts/Fill 1"}, Color32(10, 20, 30, 99)},
    };
    for (const Case& test : styles) {
        Device().ForgetCalls();
        font->DrawTextWithStyle(&Paper(), 0, 0, u"A", 1, test.style, 99);
        Paper().Finish();
        EXPECT_EQ(Device().DrawTexts(), test.draws) << guitest::Utf8(test.style);
        EXPECT_EQ(Device().Draws()[0]->quads[0].color, test.firstColor);
    }

    Device().ForgetCalls();
    // DrawString takes a byte without a glyph differently from DrawText: no box and no advance. It
    // still parts the kerning pair, so V stands at 100 + 10 + 1 = 111 and not at 109.
    font->DrawString(&Paper(), 100, 0, "A\xFFV", Color32(7, 7, 7, 255));
    // An empty text and a null canvas must both draw nothing; the single call expected below
    // covers these two lines as well.
    font->DrawText(&Paper(), 0, 0, u"", Color32());
    font->DrawText(nullptr, 0, 0, u"A", Color32());
    EXPECT_EQ(QuadCorners(), (std::vector<Corner>{{101, 3}, {111, 2}})) << "bytes without glyph move nothing";
    EXPECT_EQ(Device().DrawTexts(), std::vector<std::string>{"DrawQuads Fonts/Out 2"});
}

// The flags are bits: 1 left, 2 right, both together centred; 4 top, 8 bottom, both together in
// the middle. With no bit set for a direction, the text starts at the left or top edge.
TEST_F(DrawingTest, TextInARectangleIsWrappedAndAlignedByTheFlags)
{
    Font* font = Grid();
    struct Case {
        int flags;
        Rect rect;
        float extra;
        std::vector<Corner> corners;
    };
    // First row: the text is 50 wide and 20 high, so it starts at (25, 40). Second row: 35 is too
    // narrow, so two lines of 20 stand at x = 15; with 5 extra between them they are 45 high and
    // start at 100 - 45 = 55, the next at 55 + 25 = 80. A rectangle without width gets no text.
    const Case cases[] = {
        {15, Rect(0, 0, 100, 100), 0, {{25, 40}, {35, 40}, {55, 40}, {65, 40}}},
        {10, Rect(0, 0, 35, 100), 5, {{15, 55}, {25, 55}, {15, 80}, {25, 80}}},
        {1, Rect(3, 4, 35, 100), 0, {{3, 4}, {13, 4}, {3, 24}, {13, 24}}},
        {15, Rect(0, 0, 0, 100), 0, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.flags);
        Device().ForgetCalls();
        font->DrawTextInRect(&Paper(), u"aa bb", test.rect, Color32(255, 255, 255, 255), test.flags, test.extra);
        EXPECT_EQ(QuadCorners(), test.corners) << "the blank has no glyph: a box, not a quad";
    }
}

TEST_F(DrawingTest, LabelsAlignTheirLinesInTheirRectangle)
{
    struct Case {
        int alignment;
        const char16_t* text;
        std::vector<Corner> firstCorners;  // of the first glyph of each line
    };
    // Uses the same bits as DrawTextInRect. Three lines are 60 high, so in a height of 100 they
    // start at 20 in the middle and at 40 at the bottom; "aaaa" is 40 wide and starts at 60 on the
    // right and at 30 centred.
    const Case cases[] = {
        {2, u"aaaa", {{60, 0}}},
        {3, u"aaaa", {{30, 0}}},
        {1, u"aaaa", {{0, 0}}},
        {12, u"a\naaa\naa", {{0, 20}, {0, 40}, {0, 60}}},
        {8, u"a\naaa\naa", {{0, 40}, {0, 60}, {0, 80}}},
        {15, u"aaa", {{35, 40}}},
        {4, u"aaa", {{0, 0}}},
    };
    Font* font = Grid();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.alignment);
        Label label;
        label.alignment = test.alignment;
        label.SetFont(font);
        label.SetSize(100, 100);
        label.SetText(test.text);
        Device().ForgetCalls();
        label.Draw(Paper());
        std::vector<Corner> firsts;
        const std::vector<Corner> all = QuadCorners();
        // Index of the first quad of the current line. This works only while every character of a
        // line has a glyph; a blank would be drawn as a box and shift all later indices.
        size_t at = 0;
        for (const TextLine& line : label.GetLines()) {
            firsts.push_back(all[at]);
            at += static_cast<size_t>(line.length);
        }
        EXPECT_EQ(firsts, test.firstCorners);
    }

    Label styled;
    styled.SetFont(font);
    styled.SetSize(100, 100);
    styled.SetText(u"a");
    // Grid has no layers of its own, so its "default" style is a single opaque white layer. White
    // in the result therefore comes from the style and 77 from the label.
    styled.SetStyle(u"default");
    styled.color = Color32(1, 2, 3, 77);
    Device().ForgetCalls();
    styled.Draw(Paper());
    Paper().Finish();
    EXPECT_EQ(Device().Draws()[0]->quads[0].color, Color32(255, 255, 255, 77)) << "a style takes only the alpha";
    Label fontless;
    fontless.SetText(u"a");
    Device().ForgetCalls();
    fontless.Draw(Paper());
    EXPECT_TRUE(QuadCorners().empty());
}

// The caret is drawn with the font's '|' glyph, which is why Grid contains one. The text is 20 x
// 20 in a box of 200 x 30 and starts centred at (90, 5); the caret at position 1 follows at x =
// 100, the same corner as the letter b.
TEST_F(DrawingTest, AFocusedEditBoxShowsItsCaretForTheFirstHalfSecond)
{
    EditBox box(1, nullptr);
    box.SetFont(Grid());
    box.SetSize(200, 30);
    box.SetText(u"ab");
    box.caretPos = 1;
    struct Case {
        bool focused;
        float blink;
        std::vector<Corner> corners;
    };
    // The limit itself is excluded: 0.49 still shows the caret, 0.5 no longer does. Without the
    // focus it stays away whatever the timer says.
    const Case cases[] = {
        {true, 0.0f, {{90, 5}, {100, 5}, {100, 5}}},
        {true, 0.49f, {{90, 5}, {100, 5}, {100, 5}}},
        {true, 0.5f, {{90, 5}, {100, 5}}},
        {true, 0.99f, {{90, 5}, {100, 5}}},
        {false, 0.0f, {{90, 5}, {100, 5}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.blink);
        box.focused = test.focused;
        box.blinkTimer = test.blink;
        Device().ForgetCalls();
        box.Draw(Paper());
        EXPECT_EQ(QuadCorners(), test.corners) << "the caret stands after the advance of the first character";
        // Drawing updates textRect, and it covers the text alone: the width stays 20 with or
        // without the caret.
        EXPECT_EQ(box.textRect.x, 90);
        EXPECT_EQ(box.textRect.y, 5);
        EXPECT_EQ(box.textRect.width, 20);
        EXPECT_EQ(box.textRect.height, 20);
    }

    // The position lies past the two characters, so the caret is drawn at 2 * 10 = 20. Alignment 0
    // puts the text at the top left corner.
    box.caretPos = 7;
    box.focused = true;
    box.blinkTimer = 0;
    box.alignment = 0;
    Device().ForgetCalls();
    box.Draw(Paper());
    EXPECT_EQ(QuadCorners(), (std::vector<Corner>{{0, 0}, {10, 0}, {20, 0}}));
    EXPECT_EQ(box.caretPos, 2) << "drawing brings the caret back to the text";
}

}  // namespace
