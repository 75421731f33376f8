// The won level's flowers on the test application's GUI root: the layout above the screen, the
// release one after another, the wrap at the bottom and the sides, the darkening of the screen
// and its side borders, and what the level passes for a result within or beyond the expert time.

#include "Game/effects/FallingFlowers.h"

#include "Engine/runtime/graphics/Canvas.h"
#include "tests/Game/effects/EffectsTestSupport.h"

#include <cmath>

namespace {

using effectstest::DrawnQuad;

// Reads the overlay's own flowers and the application's painter list directly, so the tests can
// check states that leave no trace in the drawn quads.
class FallingFlowersTest : public effectstest::EffectsTest {
protected:
    // The list holds pointers to the painter base, whose address may differ from that of the whole
    // object, hence the cast before the search.
    bool IsPainter(FallingFlowers& f) { return app.sideBorderPainters.Contains(static_cast<SideBorderPainter*>(&f)); }
    int ActiveCount(const FallingFlowers& f)
    {
        int n = 0;
        for (const FallingFlower& flower : f.flowers)
            n += flower.active;
        return n;
    }
};

// Attaching does the work here: it registers the overlay as a border painter, places the flowers
// and releases the first. Removing it must take the painter entry away again, since the overlay is
// a local that dies with the test.
TEST_F(FallingFlowersTest, AttachingLaysTheFlowersOutAboveTheScreenAndReleasesTheFirst)
{
    FallingFlowers flowers(false);
    EXPECT_EQ(flowers.GetWidth(), 1024);
    EXPECT_EQ(flowers.GetHeight(), 768);
    EXPECT_FALSE(flowers.receivesMouse);
    Root().AddChild(&flowers);
    EXPECT_TRUE(IsPainter(flowers));
    EXPECT_EQ(ActiveCount(flowers), 1);
    EXPECT_TRUE(flowers.flowers[0].active);
    int cells[8] = {};
    for (const FallingFlower& f : flowers.flowers) {
        EXPECT_FLOAT_EQ(f.y, -60);
        EXPECT_GE(f.x, 0);
        EXPECT_LT(f.x, 1024);
        const float speed = std::hypot(f.vx, f.vy);
        EXPECT_GE(speed, 100 - 1e-3f);
        EXPECT_LE(speed, 200 + 1e-3f);
        // Velocity is checked by its vertical share: at speed 100 and 30 degrees, vy is 86.6, so a
        // flower drifting further sideways would fall below the bound.
        EXPECT_GE(f.vy, speed * std::cos(30 * 3.14159265f / 180) - 1e-3f) << "at most 30 degrees off the vertical";
        EXPECT_GE(std::abs(f.rotationSpeed), 100);
        EXPECT_LE(std::abs(f.rotationSpeed), 200);
        EXPECT_EQ(f.source.width, 60);
        EXPECT_EQ(f.source.height, 60);
        // The 240 x 120 sheet holds four columns and two rows of 60-pixel cells. A source at (120,
        // 60) counts for cell 1 x 4 + 2 = 6.
        ++cells[static_cast<int>(f.source.y / 60) * 4 + static_cast<int>(f.source.x / 60)];
    }
    for (int count : cells)
        EXPECT_GT(count, 0) << "every flower of the sheet falls";
    Root().RemoveChild(&flowers);
    EXPECT_FALSE(IsPainter(flowers));
}

// A fiftieth of 768 is 15.36, measured from the start at -60, so the next flower leaves once the
// one before reaches y = -44.64.
TEST_F(FallingFlowersTest, EachFlowerLeavesWhenTheOneBeforeHasFallenAFiftiethOfTheScreen)
{
    FallingFlowers flowers(false);
    Root().AddChild(&flowers);
    for (int i = 1; i < FallingFlowers::FlowerCount; ++i) {
        const FallingFlower& before = flowers.flowers[i - 1];
        // The step limit only stops an endless wait. Even at 86.6 pixels a second, 15.36 pixels
        // take about 178 of these one-millisecond frames.
        for (int step = 0; step < 1000 && !flowers.flowers[i].active; ++step) {
            EXPECT_LT(before.y + 60, 15.36f) << "flower " << i << " waits";
            Frame(0.001f);
        }
        ASSERT_TRUE(flowers.flowers[i].active) << i;
        EXPECT_GE(before.y + 60, 15.36f);
        EXPECT_FLOAT_EQ(flowers.flowers[i].y, -60) << "it starts moving in the next frame";
    }
    Root().RemoveChild(&flowers);
}

TEST_F(FallingFlowersTest, FlowersComeBackAboveTheTopAndFromTheOtherSide)
{
    FallingFlowers flowers(false);
    Root().AddChild(&flowers);
    FallingFlower& f = flowers.flowers[0];
    f.vx = 0;
    f.vy = 100;
    // One frame adds 1 pixel and gives 828.9, past the limit of 768 + 60. The wrap subtracts 768 +
    // 120 = 888, so the overshoot of 0.9 is kept: y becomes -59.1.
    f.y = 827.9f;
    f.x = 500;
    Frame(0.01f);
    EXPECT_NEAR(f.y, 828.9f - 888, 1e-3f) << "60 pixels above the top";
    EXPECT_NE(f.x, 500) << "at a new random x";

    // Sideways the span is 1024 + 120 = 1144. Moving left, -60.4 becomes 1083.6; moving right,
    // 1084.4 becomes -59.6.
    f.vx = -50;
    f.x = -59.9f;
    f.y = 300;
    Frame(0.01f);
    EXPECT_NEAR(f.x, -60.4f + 1144, 1e-3f);
    f.vx = 50;
    f.x = 1083.9f;
    Frame(0.01f);
    EXPECT_NEAR(f.x, 1084.4f - 1144, 1e-3f);
    Root().RemoveChild(&flowers);
}

TEST_F(FallingFlowersTest, TheScreenAndItsBordersDarkenToFullStrengthInASecond)
{
    FallingFlowers flowers(false);
    Root().AddChild(&flowers);
    // Five frames bring the dimming to 0.5, hence 25 of the full 50. The six frames after them
    // would reach 1.1, so the value must stop at 1.
    Run(0.5f, 0.1f);
    std::vector<DrawnQuad> quads = DrawnQuads();
    ASSERT_FALSE(quads.empty());
    EXPECT_EQ(quads[0].texture, "null");
    EXPECT_EQ(quads[0].screen.width, 1024);
    EXPECT_EQ(quads[0].screen.height, 768);
    EXPECT_EQ(quads[0].color, Color32::Black(25));
    Run(0.6f, 0.1f);
    EXPECT_FLOAT_EQ(flowers.dim, 1);
    quads = DrawnQuads();
    EXPECT_EQ(quads[0].color, Color32::Black(50));
    EXPECT_EQ(Of(quads, "Images/Interface/LevelEnd/Flowers").size(), static_cast<size_t>(ActiveCount(flowers)));

    device.ForgetCalls();
    Canvas& canvas = *Root().GetCanvas();
    // The borders are painted by a direct call, for a window 1280 wide with 128 pixels on both
    // sides of the virtual screen. Both rectangles go out in one batch.
    flowers.DrawSideBorders(canvas, IntRect(0, 0, 128, 768), IntRect(1152, 0, 128, 768));
    canvas.Finish();
    ASSERT_EQ(device.Draws().size(), 1u);
    ASSERT_EQ(device.Draws()[0]->quads.size(), 2u);
    EXPECT_EQ(device.Draws()[0]->quads[1].color, Color32::Black(50));
    Root().RemoveChild(&flowers);
}

TEST_F(FallingFlowersTest, DimOnlyMovesTheFlowersUnseen)
{
    FallingFlowers flowers(true);
    Root().AddChild(&flowers);
    // In 1.5 seconds the first flower falls at least 1.5 x 86.6 = 130 pixels from -60, so y is
    // above 0 although nothing but the dark quad is drawn.
    Run(1.5f, 0.02f);
    EXPECT_GT(ActiveCount(flowers), 1);
    EXPECT_GT(flowers.flowers[0].y, 0);
    const std::vector<DrawnQuad> quads = DrawnQuads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].color, Color32::Black(50));
    Root().RemoveChild(&flowers);
}

TEST_F(FallingFlowersTest, FlowersOnlyForAResultWithinTheExpertTime)
{
    const struct {
        float playTime, expertTime;
        bool dimOnly;
    } cases[] = {
        {100, 300, false}, {300, 300, false}, {301, 300, true}, {100, 0, true}, {0, 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FallingFlowers::DimsOnlyFor(c.playTime, c.expertTime), c.dimOnly)
            << c.playTime << " of " << c.expertTime;
}

// The destructor has to detach the overlay from the root and from the painter list by itself, or
// both would keep a pointer to a deleted object.
TEST_F(FallingFlowersTest, DeletingAShownOverlayLeavesTheTreeAndThePainters)
{
    auto* flowers = new FallingFlowers(false);
    Root().AddChild(flowers);
    delete flowers;
    EXPECT_EQ(Root().FindChild(flowers), -1);
    EXPECT_TRUE(app.sideBorderPainters.IsEmpty());
}

} // namespace
