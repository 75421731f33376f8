// One frame of the controls on OpenGL (SDL's offscreen driver), drawn through the widget tree,
// WidgetManager::DrawAll, the canvas, the texture cache and the renderer: labels in a font of
// two layers and in a plain one (left, centred and wrapped, right-aligned), buttons in each of
// their four states with a label inside, and a focused edit box with typed text and its caret.
// The fonts and the button images are written by the test; the frame is read back, saved as
// widget-frame.png in the scratch folder and checked at chosen pixels of every widget.

#include "tests/Engine/runtime/graphics/FrameImages.h"
#include "tests/Engine/runtime/graphics/RendererTestSupport.h"
#include "tests/Engine/runtime/graphics/TextureTestSupport.h"
#include "tests/Engine/runtime/gui/GuiTestSupport.h"

#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/ButtonBase.h"
#include "Engine/runtime/gui/EditBox.h"
#include "Engine/runtime/gui/Label.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/ResourceManager.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace {

using rendertest::Channel;

constexpr int kWidth = 240;
constexpr int kHeight = 160;

// Glyphs are 5 x 7 dots of 2 x 2 pixels, one pixel in from the top-left corner of a 12 x 16
// cell; every character advances 12 pixels and a line is 16 high.
constexpr int kDot = 2;
constexpr int kCell = 12;
constexpr int kLine = 16;

struct Glyph {
    char16_t code;
    const char* rows[7];
};

const Glyph kGlyphs[] = {
    {u'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {u'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {u'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."}},
    {u'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {u'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {u'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {u'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {u'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {u'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {u'|', {"..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
};

// The atlas of every glyph, white; `grow` pixels more around every dot (an outline layer).
Raster GlyphAtlas(int grow)
{
    const int count = static_cast<int>(std::size(kGlyphs));
    Raster atlas(count * kCell, kLine);
    for (int k = 0; k < count; ++k)
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (kGlyphs[k].rows[row][col] == '#')
                    atlas.FillRect(k * kCell + 1 + col * kDot - grow, 1 + row * kDot - grow, kDot + 2 * grow,
                                   kDot + 2 * grow, MakeRgba(255, 255, 255));
    return atlas;
}

std::string GlyphElements()
{
    std::u16string codes;
    for (const Glyph& glyph : kGlyphs)
        codes += glyph.code;
    return guitest::UniformGlyphs(codes, kCell, kCell, kLine) + "<char code=\" \" width=\"12\" rect=\"0 0 0 0\"/>\n";
}

// The top-left pixel of a dot of the n-th character of a line whose origin is on the screen at
// (x, y).
struct Point {
    int x, y;
};

Point Dot(Point origin, int character, int col, int row)
{
    return {origin.x + character * kCell + 1 + col * kDot, origin.y + 1 + row * kDot};
}

// The row of buttons, 8 pixels apart.
constexpr int kButtonTop = 72;
constexpr float ButtonLeft(int k)
{
    return static_cast<float>(8 + 56 * k);
}

// Draws the frame of its state from a strip of four beside one another: normal, over, pressed
// and disabled.
class StripButton : public ButtonBase {
public:
    StripButton(Bitmap* strip, int k) : strip_(strip)
    {
        SetRect(ButtonLeft(k), kButtonTop, kButtonWidth, kButtonHeight);
    }

    void OnDraw(Canvas& canvas) override
    {
        const int state = disabled ? 3 : pressed ? 2 : hovered ? 1 : 0;
        canvas.DrawImageRect(strip_, Rect(static_cast<float>(state) * kButtonWidth, 0, kButtonWidth, kButtonHeight),
                             Rect(0, 0, kButtonWidth, kButtonHeight));
    }

    static constexpr float kButtonWidth = 48;
    static constexpr float kButtonHeight = 24;

private:
    Bitmap* strip_;
};

// A solid rectangle under its children.
class Panel : public Widget {
public:
    Panel(Color32 color, Rect bounds) : color_(color) { rect = bounds; }
    void OnDraw(Canvas& canvas) override { canvas.DrawImageStretched(nullptr, 0, 0, GetWidth(), GetHeight(), color_); }

private:
    Color32 color_;
};

// Colours as 0xRRGGBB.
constexpr uint32_t kBackground = 0x141E5A;
constexpr uint32_t kTitleOutline = 0xFF8C00; // the label's colour, given to the first layer
constexpr uint32_t kTitleFill = 0xFFF0C8;    // the second layer's own colour
constexpr uint32_t kWrappedInk = 0x96C8FF;
constexpr uint32_t kRightInk = 0x78E678;
constexpr uint32_t kButtonBorder = 0xE6E6E6;
constexpr uint32_t kButtonFaces[4] = {0x3C5AA0, 0x5A8CE6, 0x1E3264, 0x6E6E6E};
constexpr uint32_t kPaper = 0xE6DCBE;
constexpr uint32_t kTypedInk = 0x281E14;

Color32 Opaque(uint32_t rgb)
{
    return Color32(Channel(rgb, 16), Channel(rgb, 8), Channel(rgb, 0), 255);
}

Rgba RasterColour(uint32_t rgb)
{
    return MakeRgba(Channel(rgb, 16), Channel(rgb, 8), Channel(rgb, 0));
}

std::string LayerElement(const char* name, const char* image, uint32_t rgb)
{
    char text[160];
    std::snprintf(text, sizeof(text), "<layer name=\"%s\" image=\"%s\" color=\"%u %u %u 255\"/>\n", name, image,
                  rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
    return text;
}

// The widgets of the frame, in the manager's tree while it lives.
struct Screen {
    Screen(WidgetManager& owner, Font* titleFont, Font* font, Bitmap* strip)
        : manager(owner), normal(strip, 0), over(strip, 1), pressed(strip, 2), disabled(strip, 3)
    {
        title.SetFont(titleFont);
        title.SetRect(8, 6, 224, 18);
        title.alignment = 0;
        title.color = Opaque(kTitleOutline);
        title.SetText(u"VILLAGE");

        wrapped.SetFont(font);
        wrapped.SetRect(8, 28, 70, 36);
        wrapped.color = Opaque(kWrappedInk);
        wrapped.SetText(u"GO ON GO");

        right.SetFont(font);
        right.SetRect(130, 28, 100, 36);
        right.alignment = AlignRight;
        right.color = Opaque(kRightInk);
        right.SetText(u"AGE");

        for (int k = 0; k < 4; ++k) {
            captions[k].SetFont(font);
            captions[k].SetRect(0, 0, StripButton::kButtonWidth, StripButton::kButtonHeight);
            captions[k].SetText(u"GO");
            Buttons()[k]->AddChild(&captions[k]);
        }

        edit.SetFont(font);
        edit.SetRect(4, 4, 216, 20);
        edit.alignment = AlignBottom | AlignVerticalHalf;
        edit.color = Opaque(kTypedInk);
        edit.receivesMouse = true;
        paper.AddChild(&edit);

        for (Widget* widget : std::initializer_list<Widget*>{&title, &wrapped, &right, &paper})
            manager.AddChild(widget);
        for (StripButton* button : Buttons())
            manager.AddChild(button);
    }
    ~Screen() { manager.RemoveAllChildren(false, true); }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    std::array<StripButton*, 4> Buttons() { return {&normal, &over, &pressed, &disabled}; }

    WidgetManager& manager;
    Label title;
    Label wrapped;
    Label right;
    StripButton normal, over, pressed, disabled;
    Label captions[4];
    Panel paper{Opaque(kPaper), Rect(8, 112, 224, 28)};
    EditBox edit{1, nullptr};
};

// What the frame must show at a pixel, within a few steps of every channel.
struct Expected {
    Point at;
    uint32_t rgb;
    std::string what;
};

class WidgetGlFrameTest : public rendertest::RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        OpenGlWindow(kWidth, kHeight);
        std::filesystem::create_directories(folder + "Fonts");
        std::filesystem::create_directories(folder + "Buttons");
        app->GetResourceManager()->SetBasePath(folder.c_str());
    }

    Font* WritePlainFont()
    {
        rendertest::WriteImageFile(folder, "Fonts/Plain", GlyphAtlas(0), ImageFormat::PngRgba);
        guitest::WriteTextFile(folder + "Fonts/Plain.xml", guitest::FontXml(kLine, 0, GlyphElements()));
        return app->GetResourceManager()->GetFont("Fonts/Plain");
    }

    // Outline first, so that it takes the label's colour; the fill over it keeps its own.
    Font* WriteLayeredFont()
    {
        rendertest::WriteImageFile(folder, "Fonts/Title_outline", GlyphAtlas(1), ImageFormat::PngRgba);
        rendertest::WriteImageFile(folder, "Fonts/Title_fill", GlyphAtlas(0), ImageFormat::PngRgba);
        const std::string layers = "<layers style=\"default\">\n" + LayerElement("outline", "Title_outline", 0) +
                                   LayerElement("fill", "Title_fill", kTitleFill) + "</layers>\n";
        guitest::WriteTextFile(folder + "Fonts/Title.xml", guitest::FontXml(kLine, 0, GlyphElements() + layers));
        return app->GetResourceManager()->GetFont("Fonts/Title");
    }

    // Four faces with a border of two pixels.
    Bitmap* WriteButtonStrip()
    {
        const int w = static_cast<int>(StripButton::kButtonWidth), h = static_cast<int>(StripButton::kButtonHeight);
        Raster strip(4 * w, h, RasterColour(kButtonBorder));
        for (int k = 0; k < 4; ++k)
            strip.FillRect(k * w + 2, 2, w - 4, h - 4, RasterColour(kButtonFaces[k]));
        rendertest::WriteImageFile(folder, "Buttons/Strip", strip, ImageFormat::PngRgba);
        return app->GetResourceManager()->GetBitmap("Buttons/Strip");
    }

    Image DrawFrame()
    {
        device->BeginFrame();
        device->Clear(Opaque(kBackground));
        app->GetWidgetManager()->DrawAll();
        return FinishFrame();
    }

    std::string folder = rendertest::TestFolder();
};

TEST_F(WidgetGlFrameTest, LabelsButtonsInEachStateAndAnEditBoxWithItsCaret)
{
    Font* titleFont = WriteLayeredFont();
    Font* font = WritePlainFont();
    Bitmap* strip = WriteButtonStrip();
    WidgetManager& manager = *app->GetWidgetManager();
    Screen screen(manager, titleFont, font, strip);

    // A click gives the edit box the focus, and the typed characters reach it.
    manager.OnMouseMove(100, 125);
    manager.Update(0);
    manager.OnMouseDown(100, 125, 1);
    manager.OnMouseUp(100, 125, 1);
    for (char16_t c : std::u16string(u"NAME"))
        manager.OnChar(c);
    screen.disabled.SetDisabled(true);
    // One pointer cannot hover one button while it holds another down: this press goes to the
    // button's own handler, and the pointer then rests on the button beside it.
    screen.pressed.OnMouseDown(24, 12, 1);
    manager.OnMouseMove(88, 84);
    manager.Update(0.1f);
    ASSERT_EQ(manager.GetFocusWidget(), &screen.edit);
    ASSERT_EQ(screen.edit.GetText(), WString(u"NAME"));
    ASSERT_EQ(manager.GetHoverWidget(), &screen.over);
    ASSERT_TRUE(screen.pressed.pressed);

    const Image frame = DrawFrame();
    ASSERT_EQ(frame.width, kWidth);
    ASSERT_EQ(frame.height, kHeight);
    rendertest::SaveFrame(frame, ZV_TEST_SCRATCH, "widget-frame.png", 3);

    const Point title{8, 6};
    const Point firstLine{8 + (70 - 60) / 2, 28 + (36 - 2 * kLine) / 2}; // "GO ON", centred both ways
    const Point secondLine{8 + (70 - 24) / 2, firstLine.y + kLine};     // "GO"
    const Point right{130 + 100 - 36, 28};
    const Point typed{8 + 4, 112 + 4 + (20 - kLine) / 2};
    std::vector<Expected> expected = {
        {Dot(title, 2, 0, 3), kTitleFill, "title: the L's stem in the fill layer's colour"},
        {{Dot(title, 2, 0, 3).x - 1, Dot(title, 2, 0, 3).y}, kTitleOutline, "title: the outline in the label's colour"},
        {Dot(title, 2, 2, 2), kBackground, "title: inside the L"},
        {Dot(title, 0, 2, 6), kTitleFill, "title: the point of the V"},
        {Dot(title, 6, 4, 6), kTitleFill, "title: the last letter"},
        {Dot(firstLine, 0, 0, 2), kWrappedInk, "wrapped: the first line centred"},
        {Dot(firstLine, 4, 0, 0), kWrappedInk, "wrapped: the N ending the first line"},
        {Dot(secondLine, 0, 0, 2), kWrappedInk, "wrapped: the second line centred"},
        {Dot({firstLine.x, secondLine.y}, 0, 0, 2), kBackground, "wrapped: the second line is not left-aligned"},
        {{firstLine.x - 2, firstLine.y + 7}, kBackground, "wrapped: left of the first line"},
        {Dot(right, 0, 0, 3), kRightInk, "right-aligned: the A"},
        {Dot(right, 2, 4, 6), kRightInk, "right-aligned: the E at the right edge"},
        {{right.x - 2, right.y + 7}, kBackground, "right-aligned: left of the text"},
        {Dot(typed, 0, 0, 0), kTypedInk, "edit box: the typed N"},
        {Dot(typed, 2, 2, 2), kTypedInk, "edit box: the M"},
        {Dot(typed, 4, 2, 3), kTypedInk, "edit box: the caret after the last character"},
        {Dot(typed, 4, 0, 3), kPaper, "edit box: beside the caret"},
        {Dot(typed, 5, 2, 3), kPaper, "edit box: after the caret"},
        {{9, 113}, kPaper, "edit box: the panel under it"},
        {{8 + 224 + 1, 125}, kBackground, "edit box: right of the panel"},
    };
    const char* states[4] = {"normal", "over", "pressed", "disabled"};
    for (int k = 0; k < 4; ++k) {
        const int x = static_cast<int>(ButtonLeft(k)), y = kButtonTop;
        const Point caption{x + 12, y + 4};
        const std::string state = std::string("button ") + states[k];
        expected.push_back({{x + 5, y + 12}, kButtonFaces[k], state + ": its face"});
        expected.push_back({{x + 24, y}, kButtonBorder, state + ": its border"});
        expected.push_back({Dot(caption, 1, 0, 3), 0xFFFFFF, state + ": the caption's O"});
        expected.push_back({Dot(caption, 1, 2, 3), kButtonFaces[k], state + ": the face inside the O"});
        expected.push_back({{x + 52, y + 12}, kBackground, state + ": right of it"});
    }
    for (const Expected& e : expected) {
        const uint32_t seen = rendertest::RgbAt(frame, e.at.x, e.at.y);
        EXPECT_TRUE(rendertest::NearRgb(seen, e.rgb, 3))
            << e.what << " at " << e.at.x << "," << e.at.y << ": 0x" << std::hex << seen << " instead of 0x" << e.rgb;
    }
}

} // namespace
