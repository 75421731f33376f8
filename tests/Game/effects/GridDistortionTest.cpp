// The grid distortion's corrections of its preset, its vertex waves and the quads it draws,
// through the recording graphics device.

#include "Game/effects/decor/GridDistortion.h"

#include "tests/Engine/runtime/graphics/CanvasTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Sets the grid size alone; the other fields keep the defaults of the preset, and the tests rely
// on these having no amplitude.
DistortionPreset Preset(int gridX, int gridY)
{
    DistortionPreset p;
    p.gridSizeX = gridX;
    p.gridSizeY = gridY;
    return p;
}

// One cell needs (1 + 1) x (1 + 1) = 4 vertices. They exist from construction on, before a preset
// is set or an update has run.
TEST(GridDistortion, ANewDistortionIsOneStillCell)
{
    GridDistortion grid;
    EXPECT_EQ(grid.GetPreset().gridSizeX, 1);
    EXPECT_EQ(grid.GetPreset().gridSizeY, 1);
    EXPECT_EQ(grid.GetPreset().lengthX, 1);
    EXPECT_EQ(grid.GetPreset().lengthY, 1);
    EXPECT_EQ(grid.GetPreset().amplitudeX, 0);
    EXPECT_EQ(grid.GetVertices().GetCount(), 4);
    EXPECT_EQ(grid.GetTime(), 0);
}

// Grid sizes are brought into the range 1 to MaxGridSize, and a length of exactly 0 becomes 1
// because the wave divides by it. Without the upper limit, the vertex count (x + 1) x (y + 1)
// would overflow for the largest int.
TEST(GridDistortion, SetPresetCorrectsSizesAndZeroLengths)
{
    const struct {
        int gridX, gridY;
        float lengthX, lengthY;
        int expectedX, expectedY;
        float expectedLengthX, expectedLengthY;
    } cases[] = {
        {0, 0, 0, 0, 1, 1, 1, 1},
        {-3, 2, 0.5f, 0, 1, 2, 0.5f, 1},
        {4, 3, -2, 2, 4, 3, -2, 2},  // a negative length is used unchanged
        {100000, 7, 1, 1, GridDistortion::MaxGridSize, 7, 1, 1},
        {2147483647, 2147483647, 1, 1, GridDistortion::MaxGridSize, GridDistortion::MaxGridSize, 1, 1},
    };
    for (const auto& c : cases) {
        DistortionPreset p = Preset(c.gridX, c.gridY);
        p.lengthX = c.lengthX;
        p.lengthY = c.lengthY;
        GridDistortion grid;
        grid.SetPreset(p);
        EXPECT_EQ(grid.GetPreset().gridSizeX, c.expectedX) << c.gridX;
        EXPECT_EQ(grid.GetPreset().gridSizeY, c.expectedY) << c.gridY;
        EXPECT_EQ(grid.GetPreset().lengthX, c.expectedLengthX);
        EXPECT_EQ(grid.GetPreset().lengthY, c.expectedLengthY);
        // Cells share their edges, so there is one vertex more than cells in both directions: 4 x
        // 3 cells have 5 x 4 = 20.
        EXPECT_EQ(grid.GetVertices().GetCount(), (c.expectedX + 1) * (c.expectedY + 1));
    }
}

// The preset map is global, so the test empties it before and after. The known 3 x 2 preset comes
// first, with 4 x 3 = 12 vertices, which proves that the unknown name replaces it and does not
// leave the old grid in place.
TEST(GridDistortion, AnUnknownPresetNameGivesTheStillCell)
{
    DistortionPresets.clear();
    DistortionPresets[String("Known")] = Preset(3, 2);
    GridDistortion grid;
    grid.SetPresetByName(String("Known"));
    EXPECT_EQ(grid.GetVertices().GetCount(), 12);
    grid.SetPresetByName(String("Unknown"));
    EXPECT_EQ(grid.GetPreset().gridSizeX, 1);
    EXPECT_EQ(grid.GetVertices().GetCount(), 4);
    DistortionPresets.clear();
}

TEST(GridDistortion, WithoutAmplitudeTheVerticesFormTheUnitGrid)
{
    GridDistortion grid;
    grid.SetPreset(Preset(4, 2));
    // Time passes here on purpose: with zero amplitude, the moment must not matter.
    grid.Update(0.37f);
    const Array<Vector2>& v = grid.GetVertices();
    for (int row = 0; row <= 2; ++row) {
        for (int column = 0; column <= 4; ++column) {
            // Vertices are stored row by row, five to a row for four cells. Index 7 is row 1,
            // column 2, at (0.5, 0.5).
            EXPECT_FLOAT_EQ(v[row * 5 + column].x, column / 4.0f);
            EXPECT_FLOAT_EQ(v[row * 5 + column].y, row / 2.0f);
        }
    }
}

TEST(GridDistortion, TheHorizontalWaveRunsOnePeriodPerSecondAlikeOnEveryRow)
{
    DistortionPreset p = Preset(4, 3);
    p.amplitudeX = 0.01f;
    p.frequencyX = 1;
    p.lengthX = 1;
    GridDistortion grid;
    grid.SetPreset(p);
    const float pi = std::numbers::pi_v<float>;
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
        // A fresh copy for each moment starts at time 0, so t is the absolute time and not a sum
        // over the loop.
        GridDistortion at = grid;
        at.Update(t);
        for (int column = 0; column <= 4; ++column) {
            const float u = column / 4.0f;
            // At u = 0.25 and t = 0.25 the angle is pi, which moves the vertex from 0.25 to 0.24.
            // One second adds a full turn, so t = 1 looks like t = 0.
            const float expected = u + std::cos(2 * pi * (u + t)) * 0.01f;
            for (int row = 0; row <= 3; ++row) {
                const Vector2& vertex = at.GetVertices()[row * 5 + column];
                EXPECT_NEAR(vertex.x, expected, 1e-5f) << "t " << t << " column " << column << " row " << row;
                EXPECT_FLOAT_EQ(vertex.y, row / 3.0f) << "no vertical wave";
            }
        }
    }
}

// The result is a + cos(2 pi x (a / length + b x phase offset + frequency x time)) x amplitude.
// The four calls isolate one term each; for example a = 0.25 with length 0.5 gives half a turn, so
// 0.25 - 1 = -0.75.
TEST(GridDistortion, PhaseOffsetShiftsTheWavePerRowAndColumn)
{
    EXPECT_FLOAT_EQ(DistortionWave(0.5f, 0, 0.1f, 0, 1, 0, 0), 0.5f + std::cos(std::numbers::pi_v<float>) * 0.1f);
    EXPECT_NEAR(DistortionWave(0, 0.25f, 0.1f, 0, 1, 1, 0), 0.0f, 1e-6f) << "cos(pi/2)";
    EXPECT_NEAR(DistortionWave(0.25f, 0, 1, 0, 0.5f, 0, 0), 0.25f - 1.0f, 1e-6f) << "a / length";
    EXPECT_NEAR(DistortionWave(0, 0, 2, 0.5f, 1, 0, 1), -2.0f, 1e-6f) << "frequency x time";
}

class GridDistortionDrawTest : public graphicstest::CanvasFixture {
protected:
    // Finishes the canvas first, so that pending quads reach the device, then joins the quads of
    // the separate batches in drawing order.
    std::vector<QuadRecord> Quads()
    {
        canvas.Finish();
        std::vector<QuadRecord> quads;
        for (const auto* call : Device().Draws())
            quads.insert(quads.end(), call->quads.begin(), call->quads.end());
        return quads;
    }
};

TEST_F(GridDistortionDrawTest, WithoutAmplitudeTheImageFillsTheDestinationCellByCell)
{
    GridDistortion grid;
    grid.SetPreset(Preset(2, 2));
    grid.Update(0.5f);
    // The 200 x 80 destination splits into cells of 100 x 40 and the 24 x 12 source into cells of
    // 12 x 6. The second quad thus spans x 200 to 300 on screen and 16 to 28 in the image.
    grid.Draw(canvas, a.get(), Color32(1, 2, 3, 128), Rect(100, 50, 200, 80), Rect(4, 2, 24, 12));
    const std::vector<QuadRecord> quads = Quads();
    ASSERT_EQ(quads.size(), 4u);
    // Row by row; corners top-left, bottom-left, bottom-right, top-right.
    const float screen[4][4] = {{100, 50, 200, 90}, {200, 50, 300, 90}, {100, 90, 200, 130}, {200, 90, 300, 130}};
    // Both tables list left, top, right, bottom, and the checks below pick the pair that belongs
    // to each corner.
    const float texels[4][4] = {{4, 2, 16, 8}, {16, 2, 28, 8}, {4, 8, 16, 14}, {16, 8, 28, 14}};
    for (size_t i = 0; i < quads.size(); ++i) {
        const QuadRecord& q = quads[i];
        graphicstest::ExpectPoint(q.corners[0], screen[i][0], screen[i][1]);
        graphicstest::ExpectPoint(q.corners[1], screen[i][0], screen[i][3]);
        graphicstest::ExpectPoint(q.corners[2], screen[i][2], screen[i][3]);
        graphicstest::ExpectPoint(q.corners[3], screen[i][2], screen[i][1]);
        graphicstest::ExpectPoint(q.texels[0], texels[i][0], texels[i][1]);
        graphicstest::ExpectPoint(q.texels[1], texels[i][0], texels[i][3]);
        graphicstest::ExpectPoint(q.texels[2], texels[i][2], texels[i][3]);
        graphicstest::ExpectPoint(q.texels[3], texels[i][2], texels[i][1]);
        EXPECT_EQ(q.color, Color32(1, 2, 3, 128));
    }
}

TEST_F(GridDistortionDrawTest, TheScreenShapeRipplesWhileTheTextureKeepsItsLayout)
{
    DistortionPreset p = Preset(1, 1);
    p.amplitudeY = 0.5f;
    GridDistortion grid;
    grid.SetPreset(p);
    grid.Update(0);
    // Scaled by the height of 100, the rows land at 50 and 150, so the image may reach below its
    // destination. The texels stay at 0 and 16 because they come from the still grid.
    grid.Draw(canvas, a.get(), Color32::White(255), Rect(0, 0, 100, 100), Rect(0, 0, 32, 16));
    const std::vector<QuadRecord> quads = Quads();
    ASSERT_EQ(quads.size(), 1u);
    // y = v + cos(2 pi v) x 0.5: 0.5 at the top, 1.5 at the bottom.
    graphicstest::ExpectPoint(quads[0].corners[0], 0, 50);
    graphicstest::ExpectPoint(quads[0].corners[1], 0, 150);
    graphicstest::ExpectPoint(quads[0].texels[1], 0, 16);
    graphicstest::ExpectPoint(quads[0].texels[2], 32, 16);
}

// The grid has its four vertices and a visible colour here, so the missing image alone must stop
// the drawing.
TEST_F(GridDistortionDrawTest, WithoutImageNothingIsDrawn)
{
    GridDistortion grid;
    grid.Update(0);
    grid.Draw(canvas, nullptr, Color32::White(255), Rect(0, 0, 100, 100), Rect(0, 0, 32, 16));
    EXPECT_TRUE(Quads().empty()) << "no untextured veil where the image is missing";
}

} // namespace
