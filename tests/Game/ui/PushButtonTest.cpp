// The game's button: its looks by state, the image strips, its hit rectangle, and the sounds and
// cursor of pressing and pointing.

#include "Game/ui/controls/PushButton.h"
#include "tests/Game/ui/UiTestSupport.h"

#include "Engine/runtime/gui/Font.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/ResourceCatalog.h"

namespace {

using uitest::DrawnQuad;

// Fixture around one button whose looks are read back from the drawn quads: the texel row tells
// which frame of the strip was used. The button's id, 7, comes back in the journal's lines, such
// as "down 7".
class PushButtonTest : public uitest::UiTest {
protected:
    // A button of the four-frame strip "Strip" (200 high: 50-pixel frames) at (100, 100).
    PushButton& StripButton()
    {
        PushButton& button = Make<PushButton>(7, &journal);
        button.SetImage(strip, true);
        button.SetPosition(100, 100);
        Root().AddChild(&button);
        return button;
    }
    // The texel row the button's image was drawn from in a fresh frame, -1 when not drawn.
    float DrawnFrameTop(const char* texture = "Strip")
    {
        // Each call draws a new frame, so two calls in a row look at two successive frames.
        DrawFrame();
        const std::vector<DrawnQuad> quads = QuadsOf(texture);
        return quads.empty() ? -1.0f : quads.front().texel.y;
    }

    uitest::ButtonJournal journal;
    // The initializer may call MakeImage because the base fixture is already constructed when the
    // members are set up.
    Bitmap* strip = MakeImage("Strip", 120, 200);
};

TEST_F(PushButtonTest, ANewButtonIsAPlainRectangleThatDrawsOnlyItsCaption)
{
    PushButton& button = Make<PushButton>(1, &journal);
    EXPECT_EQ(button.GetWidth(), 100);
    EXPECT_EQ(button.GetHeight(), 25);
    EXPECT_EQ(button.hitRect.width, 100);
    EXPECT_EQ(button.GetSourceRect(ButtonStateHover).height, 25);
    Root().AddChild(&button);

    // Every visible character is one quad, so "Go" gives two. Without a font, or with an empty
    // caption, nothing is drawn.
    struct Case {
        const char16_t* caption;
        bool font;
        size_t glyphs;
    } cases[] = {{u"Go", true, 2}, {u"Go", false, 0}, {u"", true, 0}};
    for (const Case& c : cases) {
        button.SetCaption(c.caption, c.font ? FontTrebuchetMSBold10 : nullptr);
        DrawFrame();
        const std::vector<DrawnQuad> quads = Quads();
        EXPECT_EQ(quads.size(), c.glyphs) << "only the caption's glyphs, never an image";
        for (const DrawnQuad& glyph : quads)
            EXPECT_EQ(glyph.texture, "Fonts/TrebuchetMSBold10");
    }
}

// The 200-pixel strip is cut into four frames of 50, indexed by state: normal at 0, pressed at 50,
// disabled at 100 and hover at 150. The steps build on each other, since the pointer position and
// the held state carry over from one check to the next.
TEST_F(PushButtonTest, AFourFrameStripGivesEachStateItsFrame)
{
    PushButton& button = StripButton();
    EXPECT_EQ(button.GetWidth(), 120);
    EXPECT_EQ(button.GetHeight(), 50);
    EXPECT_EQ(DrawnFrameTop(), 0) << "normal";
    const DrawnQuad quad = QuadsOf("Strip").front();
    EXPECT_EQ(quad.screen.x, 100);
    EXPECT_EQ(quad.screen.height, 50);

    MoveMouse(110, 110);
    EXPECT_EQ(DrawnFrameTop(), 150) << "hover";
    Press(110, 110);
    EXPECT_EQ(DrawnFrameTop(), 50) << "pressed while the pointer stays";
    MoveMouse(500, 500);
    EXPECT_EQ(DrawnFrameTop(), 0) << "leaving releases the press without a click";
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"down 7", "up 7"}));

    // Holding the button down also turns off its mouse input, so the move onto it below must not
    // make it hovered.
    button.SetDown(true);
    EXPECT_EQ(DrawnFrameTop(), 50) << "held down";
    EXPECT_FALSE(button.receivesMouse);
    MoveMouse(110, 110);
    EXPECT_FALSE(button.hovered) << "a held button takes no mouse";
    button.SetDown(false);
    // A fresh move, one pixel on from the last, lets the released button notice the pointer again.
    MoveMouse(111, 111);
    EXPECT_TRUE(button.hovered);

    // Held, hovered and disabled all apply at once here, and the third frame, at 50 * 2 = 100,
    // must win.
    button.SetDown(true);
    button.SetDisabled(true);
    EXPECT_EQ(DrawnFrameTop(), 100) << "disabled beats held and hovered";
}

// Press and release both come before anything is drawn. The button has to remember the press for
// one drawn frame, or a quick click would never be seen.
TEST_F(PushButtonTest, APressAndReleaseWithinOneFrameShowsThePressedFrameOnce)
{
    StripButton();
    MoveMouse(110, 110);
    ClickAt(110, 110);
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"down 7", "click 7", "up 7"}));
    EXPECT_EQ(DrawnFrameTop(), 50);
    EXPECT_EQ(DrawnFrameTop(), 150) << "the next frame is the hover look again";
}

TEST_F(PushButtonTest, StripsAndImageSetsCutTheirStates)
{
    PushButton& button = Make<PushButton>(2, &journal);
    Root().AddChild(&button);
    button.SetImageStrip(strip, Rect(10, 20, 40, 30), true);
    EXPECT_EQ(button.GetWidth(), 40);
    // Frames are 30 high from y = 20, giving 20, 50 and 80. With the last argument true the strip
    // holds three frames, and hover, the fourth state, shares the third one.
    const float expectedTops[] = {20, 50, 80, 80};
    for (int state = 0; state < ButtonStateCount; ++state) {
        EXPECT_EQ(button.GetSourceRect(state).y, expectedTops[state]) << "state " << state;
        EXPECT_EQ(button.GetSourceRect(state).x, 10);
    }
    button.SetImageStrip(strip, Rect(0, 0, 40, 30), false);
    // With four frames hover has its own, at 0 + 3 * 30 = 90.
    EXPECT_EQ(button.GetSourceRect(ButtonStateHover).y, 90);

    Bitmap* normal = MakeImage("Normal", 60, 20);
    Bitmap* over = MakeImage("Over", 60, 20);
    // Only the first state and hover have a picture; pressed and disabled are left null to test
    // the fallback.
    Bitmap* const set[ButtonStateCount] = {normal, nullptr, nullptr, over};
    button.SetImagesFullSize(set);
    EXPECT_EQ(button.GetWidth(), 60);
    EXPECT_EQ(button.GetHeight(), 20);
    EXPECT_EQ(DrawnFrameTop("Normal"), 0);
    button.SetDisabled(true);
    EXPECT_EQ(DrawnFrameTop("Normal"), 0) << "a missing state image falls back to the first";
    button.SetDisabled(false);
    // The button was never positioned, so it sits at the root's origin and (5, 5) is over it.
    MoveMouse(5, 5);
    EXPECT_EQ(DrawnFrameTop("Over"), 0);

    Bitmap* const none[ButtonStateCount] = {};
    button.SetImagesFullSize(none);
    EXPECT_EQ(button.GetWidth(), 60) << "no first image keeps the size";
    // With no picture for any state and no caption there is nothing to draw, although the button
    // keeps its 60-pixel width.
    DrawFrame();
    EXPECT_TRUE(Quads().empty());
}

TEST_F(PushButtonTest, TheHitRectangleDecidesWhereTheButtonIsHit)
{
    PushButton& button = Make<PushButton>(3, &journal);
    button.hitRect = Rect();
    button.SetSize(200, 100);
    EXPECT_EQ(button.hitRect.width, 200) << "a hit rectangle without width follows the size";
    button.hasHitRect = true;
    button.hitRect = Rect(8, 20, 126, 41);
    button.SetSize(300, 120);
    EXPECT_EQ(button.hitRect.width, 126) << "an explicit one survives resizing";

    // The edges count as hits: the rectangle reaches from 8 to 8 + 126 = 134 and from 20 to 20 +
    // 41 = 61. The point (290, 110) lies inside the 300 by 120 button but outside the rectangle.
    struct Case {
        float x, y;
        bool hit;
    } cases[] = {{8, 20, true}, {134, 61, true}, {7.9f, 30, false}, {50, 61.1f, false}, {290, 110, false}};
    for (const Case& c : cases)
        EXPECT_EQ(button.HitTest(c.x, c.y), c.hit) << c.x << ", " << c.y;
    // With the flag off the rectangle is ignored and the whole size counts, so the same point now
    // hits.
    button.hasHitRect = false;
    EXPECT_TRUE(button.HitTest(290, 110));
}

// Muting silences the sounds but leaves the reports and the cursor alone. A disabled button makes
// no sound on entry, keeps the standard cursor and answers a click with a single "disabled" report
// in place of down, click and up.
TEST_F(PushButtonTest, PressingAndPointingPlayTheGameSoundsUnlessMuted)
{
    PushButton& button = StripButton();
    struct Case {
        bool muted;
        bool disabled;
        std::vector<std::string> sounds;
        std::vector<std::string> reports;
        int cursorOver;
    } cases[] = {
        {false, false, {"sound Sounds/MouseEnter", "sound Sounds/Click"}, {"down 7", "click 7", "up 7"}, 3},
        {true, false, {}, {"down 7", "click 7", "up 7"}, 3},
        {false, true, {"sound Sounds/ClickDisabled"}, {"disabled 7"}, 1},
        {true, true, {}, {"disabled 7"}, 1},
    };
    for (const Case& c : cases) {
        button.muted = c.muted;
        button.SetDisabled(c.disabled);
        MoveMouse(110, 110);
        EXPECT_EQ(app.cursorKind, c.cursorOver) << "muted " << c.muted << " disabled " << c.disabled;
        ClickAt(110, 110);
        EXPECT_EQ(TakeSounds(), c.sounds) << "muted " << c.muted << " disabled " << c.disabled;
        EXPECT_EQ(journal.Take(), c.reports);
        // The pointer must leave before the next case, so that its first move counts as entering
        // again.
        MoveMouse(500, 500);
        EXPECT_EQ(app.cursorKind, 1) << "leaving gives the standard cursor";
        // Drops anything leaving may have played, so each case compares only its own sounds.
        TakeSounds();
    }
}

TEST_F(PushButtonTest, ScaleAndAlphaReachTheDrawing)
{
    PushButton& button = StripButton();
    button.alpha = 0.5f;
    button.SetScale(2, Vector2(0, 0));
    DrawFrame();
    const DrawnQuad quad = QuadsOf("Strip").front();
    // Half of 255 is 127.5, and the fraction is cut off.
    EXPECT_EQ(quad.color.a, 127);
    EXPECT_EQ(quad.screen.x, 100) << "scaled about the button's own origin";
    EXPECT_EQ(quad.screen.width, 240);
    EXPECT_EQ(quad.screen.height, 100);
}

} // namespace
