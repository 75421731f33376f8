// Where the canvas puts corners, texels and line ends, and what colours the records carry.

#include "tests/Engine/runtime/graphics/CanvasTestSupport.h"

#include <cmath>
#include <functional>
#include <limits>

namespace graphicstest {
namespace {

// Four different components, so that a swapped or lost channel would show up in the comparison.
const Color32 kTint(10, 20, 30, 40);
const Color32 kRed(255, 0, 0, 255);

// Corners come in the order top-left, bottom-left, bottom-right, top-right, with y growing
// downwards. The array references fix the length at four and let callers pass a braced list.
void ExpectCorners(const Vector2 (&actual)[4], const Vector2 (&expected)[4])
{
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        ExpectPoint(actual[k], expected[k].x, expected[k].y);
    }
}

TEST_F(CanvasFixture, RectanglesBecomeCornersAndTexelsInQuadOrder)
{
    // Rect holds x, y, width and height, so the target (10, 20, 30, 40) reaches to x = 40 and y =
    // 60. Texels are counted in image pixels, not from 0 to 1: the source (1, 2, 3, 4) ends at (4,
    // 6).
    canvas.DrawImageRectColored(a.get(), Rect(1, 2, 3, 4), Rect(10, 20, 30, 40), kTint);
    canvas.Finish();
    const RecordingGraphics::Call* call = OnlyDraw();
    // The pointer is used right after this, so a missing draw has to end the test here.
    ASSERT_TRUE(call);
    ASSERT_EQ(call->quads.size(), 1u);
    const QuadRecord& q = call->quads[0];
    ExpectCorners(q.corners, {{10, 20}, {10, 60}, {40, 60}, {40, 20}});
    ExpectCorners(q.texels, {{1, 2}, {1, 6}, {4, 6}, {4, 2}});
    EXPECT_EQ(q.color, kTint);
}

TEST_F(CanvasFixture, WholeImagesUseTheBitmapSize)
{
    // The image is 32 x 16 pixels, so drawn at (5, 6) it ends at (37, 22). The stretched draw
    // below changes only the corners; its texels still span the full 32 x 16.
    canvas.DrawImage(a.get(), 5, 6);
    canvas.DrawImageStretched(a.get(), 0, 0, 64, 64, kTint);
    canvas.Finish();
    const RecordingGraphics::Call* call = OnlyDraw();
    ASSERT_TRUE(call);
    ASSERT_EQ(call->quads.size(), 2u);
    ExpectCorners(call->quads[0].corners, {{5, 6}, {5, 22}, {37, 22}, {37, 6}});
    ExpectCorners(call->quads[0].texels, {{0, 0}, {0, 16}, {32, 16}, {32, 0}});
    EXPECT_EQ(call->quads[0].color, Color32::White(255));
    ExpectCorners(call->quads[1].corners, {{0, 0}, {0, 64}, {64, 64}, {64, 0}});
    ExpectCorners(call->quads[1].texels, {{0, 0}, {0, 16}, {32, 16}, {32, 0}});
    EXPECT_EQ(call->quads[1].color, kTint);
}

// One row of the transform table: setup changes a fresh canvas, after which the point `in` must
// arrive at `out`.
struct TransformCase {
    const char* name;
    std::function<void(Canvas&)> setup;
    Vector2 in;
    Vector2 out;
};

// Points are row vectors multiplied by the matrix, with the translation in its last row. For the
// last case, (3, 5) gives x = 3*0 + 5*1 + 5 = 10 and y = 3*1 + 5*0 + 6 = 9. Scaling about (5, 5)
// keeps that point fixed: (6, 6) is 1 away on both axes and goes to (5 + 2, 5 + 3) = (7, 8).
const TransformCase kTransformCases[] = {
    {"translate", [](Canvas& c) { c.Translate(10, 20); }, {1, 2}, {11, 22}},
    {"scale", [](Canvas& c) { c.Scale(2, 3); }, {1, 2}, {2, 6}},
    {"the latest operation acts first",
     [](Canvas& c) {
         // The scale, though called last, meets the point first: (1, 1) becomes (2, 3), and the
         // translation then moves it to (12, 23). The other order would give (22, 63).
         c.Translate(10, 20);
         c.Scale(2, 3);
     },
     {1, 1},
     {12, 23}},
    {"rotate turns clockwise on the screen", [](Canvas& c) { c.Rotate(90); }, {1, 0}, {0, 1}},
    {"rotate about a point", [](Canvas& c) { c.RotateAbout(90, 10, 0); }, {11, 0}, {10, 1}},
    {"rotate about the origin", [](Canvas& c) { c.RotateAbout(90, 0, 0); }, {0, 2}, {-2, 0}},
    {"scale about a point", [](Canvas& c) { c.ScaleAbout(2, 3, 5, 5); }, {6, 6}, {7, 8}},
    {"scale about the origin", [](Canvas& c) { c.ScaleAbout(2, 3, 0, 0); }, {1, 1}, {2, 3}},
    {"set and reset",
     [](Canvas& c) {
         c.SetTransform(Matrix3(0, 1, 0, 1, 0, 0, 5, 5, 1));
         c.ResetTransform();
     },
     {3, 4},
     {3, 4}},
    {"a set matrix maps row vectors", [](Canvas& c) { c.SetTransform(Matrix3(0, 1, 0, 1, 0, 0, 5, 6, 1)); }, {3, 5},
     {10, 9}},
};

TEST_F(CanvasFixture, TransformsApplyToLineEndsAsTheyAreAdded)
{
    for (const TransformCase& test : kTransformCases) {
        SCOPED_TRACE(test.name);
        Device().ForgetCalls();
        // Transforms add up on a canvas, so each row needs one that starts from the identity.
        Canvas fresh(&app);
        test.setup(fresh);
        // Both ends are the same point, which checks the mapping of either end with one expected
        // value.
        fresh.DrawLine(test.in, test.in, kRed);
        fresh.ResetTransform();  // changes nothing already added
        fresh.Finish();
        const RecordingGraphics::Call* call = OnlyDraw();
        ASSERT_TRUE(call);
        ASSERT_EQ(call->lines.size(), 1u);
        ExpectPoint(call->lines[0].from, test.out.x, test.out.y);
        ExpectPoint(call->lines[0].to, test.out.x, test.out.y);
        EXPECT_EQ(call->lines[0].fromColor, kRed);
        EXPECT_EQ(call->lines[0].toColor, kRed);
    }
}

TEST_F(CanvasFixture, QuadCornersGoThroughTheTransformButTexelsDoNot)
{
    canvas.Translate(100, 0);
    canvas.Scale(2, 2);
    // The far corner (4, 4) is doubled to (8, 8) and moved to (108, 8). The source rectangle stays
    // in image pixels and runs from 1 to 3.
    canvas.DrawImageRect(a.get(), Rect(1, 1, 2, 2), Rect(0, 0, 4, 4));
    canvas.Finish();
    const RecordingGraphics::Call* call = OnlyDraw();
    ASSERT_TRUE(call);
    ExpectCorners(call->quads[0].corners, {{100, 0}, {100, 8}, {108, 8}, {108, 0}});
    ExpectCorners(call->quads[0].texels, {{1, 1}, {1, 3}, {3, 3}, {3, 1}});
}

TEST_F(CanvasFixture, RotatedDrawsTurnCounterClockwiseAboutTheLocalOrigin)
{
    // 32 x 16 centred on (100, 50), a quarter turn: the image's top-right corner comes to the
    // top-left on the screen.
    canvas.DrawImageRotatedCentered(a.get(), 100, 50, 90, kTint);
    // A source part into a local rectangle, then moved; the canvas transform applies last.
    canvas.Translate(1000, 0);
    // Half a turn takes the local corner (10, 20) to (-10, -20). Adding the position (5, 5) gives
    // (-5, -15), and the canvas translation makes it (995, -15).
    canvas.DrawImageRectRotated(a.get(), Rect(2, 2, 4, 4), Rect(0, 0, 10, 20), 5, 5, 180);
    canvas.Finish();
    const RecordingGraphics::Call* call = OnlyDraw();
    ASSERT_TRUE(call);
    ASSERT_EQ(call->quads.size(), 2u);
    // Around the centre, a quarter turn takes an offset (dx, dy) to (dy, -dx). The top-left corner
    // at (-16, -8) goes to (-8, 16), which is (92, 66) on the screen. The corners keep their
    // places in the list, so the texels need no turning.
    ExpectCorners(call->quads[0].corners, {{92, 66}, {108, 66}, {108, 34}, {92, 34}});
    ExpectCorners(call->quads[0].texels, {{0, 0}, {0, 16}, {32, 16}, {32, 0}});
    EXPECT_EQ(call->quads[0].color, kTint);
    ExpectCorners(call->quads[1].corners, {{1005, 5}, {1005, -15}, {995, -15}, {995, 5}});
    ExpectCorners(call->quads[1].texels, {{2, 2}, {2, 6}, {6, 6}, {6, 2}});
    EXPECT_EQ(call->quads[1].color, Color32::White(255));
}

TEST_F(CanvasFixture, QuadsCarryTheEffectColourOnlyWhileAnEffectIsSet)
{
    canvas.SetEffectColor(kRed);
    canvas.DrawImage(a.get(), 0, 0);
    // Setting an effect sends the first quad, hence two draws in the end. The later change of
    // effect colour sends nothing, because each quad has its own copy: the second batch holds a
    // red and a tinted one.
    canvas.SetColorEffect(COLOR_EFFECT_BLEND);
    canvas.DrawImage(a.get(), 0, 0);
    canvas.SetEffectColor(kTint);
    canvas.DrawImage(a.get(), 0, 0);
    canvas.Finish();
    const std::vector<const RecordingGraphics::Call*> draws = Device().Draws();
    ASSERT_EQ(draws.size(), 2u);
    // kRed was already set when this quad was added, but with no effect active the record keeps a
    // default colour.
    EXPECT_EQ(draws[0]->quads[0].effectColor, Color32());
    EXPECT_EQ(draws[1]->quads[0].effectColor, kRed);
    EXPECT_EQ(draws[1]->quads[1].effectColor, kTint);
}

TEST_F(CanvasFixture, TwoTextureDrawsUseBothImageSizesAndAlwaysTheEffectColour)
{
    canvas.SetEffectColor(kRed);
    canvas.Translate(1, 1);
    // The first image, 32 x 16, decides the size on the screen. Each set of texels spans its own
    // image, so the 8 x 8 second one is stretched over the same corners.
    canvas.DrawImageMasked(a.get(), b.get(), 1, 10, 20, kTint);
    const RecordingGraphics::Call* call = OnlyDraw();
    ASSERT_TRUE(call);
    ASSERT_EQ(call->quadsEx.size(), 1u);
    const QuadRecordEx& q = call->quadsEx[0];
    EXPECT_EQ(call->texture0, a.get());
    EXPECT_EQ(call->texture1, b.get());
    ExpectCorners(q.corners, {{11, 21}, {11, 37}, {43, 37}, {43, 21}});
    ExpectCorners(q.texels0, {{0, 0}, {0, 16}, {32, 16}, {32, 0}});
    ExpectCorners(q.texels1, {{0, 0}, {0, 8}, {8, 8}, {8, 0}});
    EXPECT_EQ(q.color, kTint);
    // No colour effect was set here, and still the record holds the effect colour, unlike the
    // quads with one texture.
    EXPECT_EQ(q.effectColor, kRed);
}

TEST_F(CanvasFixture, RectangleOutlinesRunClockwiseFromTheTopLeft)
{
    canvas.DrawRect(Rect(1, 2, 3, 4), kRed);
    canvas.Finish();
    const RecordingGraphics::Call* call = OnlyDraw();
    ASSERT_TRUE(call);
    ASSERT_EQ(call->lines.size(), 4u);
    // The first corner is repeated at the end, so that line i runs from path[i] to path[i + 1] and
    // the fourth one closes the outline.
    const Vector2 path[5] = {{1, 2}, {4, 2}, {4, 6}, {1, 6}, {1, 2}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ExpectPoint(call->lines[i].from, path[i].x, path[i].y);
        ExpectPoint(call->lines[i].to, path[i + 1].x, path[i + 1].y);
    }
}

struct CircleCase {
    float radius;
    size_t segments;
};

// Radii up to 0.5 and those that are not finite draw nothing. Above that the count grows with the
// radius, with no fewer than 4 segments and, for huge circles, no more than 16384.
const CircleCase kCircleCases[] = {
    {0.4f, 0},
    {0.5f, 0},
    {1, 4},  // the formula gives 3
    {10, 12},
    {100, 40},
    {std::numeric_limits<float>::quiet_NaN(), 0},
    {std::numeric_limits<float>::infinity(), 0},
    {1e30f, 16384},  // the cosine rounds to 1: the count is bounded
};

TEST_F(CanvasFixture, CirclesAreClosedOutlinesWithAsManySegmentsAsTheirSizeNeeds)
{
    const Vector2 centre(200, 100);
    for (const CircleCase& test : kCircleCases) {
        SCOPED_TRACE(test.radius);
        Device().ForgetCalls();
        canvas.DrawCircle(centre, test.radius, kRed);
        canvas.Finish();
        const std::vector<const RecordingGraphics::Call*> draws = Device().Draws();
        // A circle without segments leads to no device call at all, so draws[0] may be read only
        // if there is one.
        const size_t count = draws.empty() ? 0 : draws[0]->lines.size();
        EXPECT_EQ(count, test.segments);
        // For the huge radius only the count is checked: adding a centre of 200 to 1e30 changes
        // nothing in a float, so positions would say little.
        if (count == 0 || !(test.radius < 1e6f))
            continue;
        const std::vector<LineRecord>& lines = draws[0]->lines;
        ExpectPoint(lines.front().from, centre.x + test.radius, centre.y);
        // Compared exactly, as are the joints below: the outline has to end on the very point
        // where it began, or rounding could leave a gap.
        EXPECT_EQ(lines.back().to, lines.front().from);
        for (size_t i = 0; i < count; ++i) {
            // The tolerance grows with the circle, as float rounding does: 0.001 for radius 1, 0.1
            // for radius 100.
            EXPECT_NEAR(Distance(lines[i].from, centre), test.radius, 1e-3f * test.radius);
            if (i + 1 < count) {
                EXPECT_EQ(lines[i].to, lines[i + 1].from);
            }
        }
    }
}

} // namespace
} // namespace graphicstest
