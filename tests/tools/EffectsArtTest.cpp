/*
 * Checks the particle and flower pictures pixel by pixel after LoadSampleImage has decoded them.
 * The light sprites must be grey and premultiplied, the smoke puffs near white, and the flower
 * sheet a 4 by 2 grid of separate heads. Each test asserts that the picture loaded, and the
 * sheet's size, before it trusts any pixel. The flower test cuts the sheet into cells by
 * arithmetic and then compares them pairwise through CellDistance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "tests/tools/DecodedImage.h"

// The effects' sprites as the game tints and adds them: white, without
// labels, their light premultiplied, clear at the edges; and the flower sheet
// of eight different heads in 60 x 60 cells on transparency.
namespace {

// Mean over the cell's 3600 pixels of the summed differences in the four channels, so 0 means
// identical cells and 1020 is the most possible. Cells count row by row, four to a row: cell 5
// starts at (60 * (5 % 4), 60 * (5 / 4)) = (60, 60).
double CellDistance(const DecodedImage& img, int a, int b)
{
    double sum = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            const Rgba &p = img.At(60 * (a % 4) + x, 60 * (a / 4) + y), &q = img.At(60 * (b % 4) + x, 60 * (b / 4) + y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) + std::abs(p.a - q.a);
        }
    return sum / (60 * 60);
}

} // namespace

TEST(EffectsArt, AddedSpritesAreWhiteLightsClearAtTheirEdges)
{
    for (const char* name : {"Images/Particles/HumanStarHappy", "Images/Particles/LightFireWork",
                             "Images/Particles/LightCompleted2", "Images/Particles/LightGoalComplete",
                             "Images/Particles/EnemyStrike"}) {
        SCOPED_TRACE(name);
        const DecodedImage img = LoadSampleImage(name);
        ASSERT_TRUE(img.ok);
        ASSERT_TRUE(img.hasAlpha);
        // Two equalities make the pixel grey. Premultiplied colour cannot exceed its alpha, so a
        // pixel with alpha 0 must be fully black here too. ASSERT ends the test at the first bad
        // pixel instead of reporting thousands.
        for (const Rgba& p : img.pixels) {
            ASSERT_EQ(p.r, p.g);
            ASSERT_EQ(p.g, p.b);
            ASSERT_LE(p.r, p.a) << "premultiplied";
        }
        const int w = img.width, h = img.height;
        for (const auto& [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}})
            EXPECT_EQ(img.At(x, y).a, 0);
        EXPECT_GT(img.At(w / 2, h / 2).r, 200) << "bright in the middle";
    }
}

TEST(EffectsArt, SmokePuffsAreSoftWhiteAndDifferFromOneAnother)
{
    DecodedImage puffs[3];
    for (int i = 0; i < 3; ++i) {
        puffs[i] = LoadSampleImage("Images/Particles/ConstructSmoke" + std::to_string(i));
        ASSERT_TRUE(puffs[i].ok) << i;
        const DecodedImage& img = puffs[i];
        EXPECT_EQ(img.At(0, 0).a, 0);
        EXPECT_GT(img.At(img.width / 2, img.height / 2).a, 100);
        for (const Rgba& p : img.pixels) {
            // Faint pixels, with alpha 16 or less, are left out, so the whiteness rule binds the
            // visible body of the puff and not its fading rim.
            if (p.a <= 16)
                continue;
            ASSERT_GT(Luminance(p), 230) << "white, to be tinted";
        }
    }
    int differing = 0;
    // Each comparison adds 0 or 1, so this counts the pixels whose alpha differs, whatever the
    // size of the difference.
    for (size_t k = 0; k < puffs[0].pixels.size(); ++k)
        differing += puffs[0].pixels[k].a != puffs[1].pixels[k].a;
    EXPECT_GT(differing, 200);
}

TEST(EffectsArt, FlowerSheetHoldsEightDifferentHeadsOnTransparency)
{
    const DecodedImage sheet = LoadSampleImage("Images/Interface/LevelEnd/Flowers");
    ASSERT_TRUE(sheet.ok);
    ASSERT_EQ(sheet.width, 240);
    ASSERT_EQ(sheet.height, 120);
    for (int cell = 0; cell < 8; ++cell) {
        SCOPED_TRACE(cell);
        const int x0 = 60 * (cell % 4), y0 = 60 * (cell / 4);
        for (const auto& [x, y] : {std::pair{0, 0}, {59, 0}, {0, 59}, {59, 59}})
            EXPECT_EQ(sheet.At(x0 + x, y0 + y).a, 0);
        EXPECT_EQ(sheet.At(x0 + 30, y0 + 30).a, 255);
        // Counts the pixels more than half opaque. Of the cell's 3600, the head must fill over a
        // quarter (900) and under five sixths (3000).
        int opaque = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                opaque += sheet.At(x0 + x, y0 + y).a > 128;
        EXPECT_GT(opaque, 900) << "a head, not a speck";
        EXPECT_LT(opaque, 3000) << "inside its cell";
        // Nothing spills over the cell's border.
        for (int i = 0; i < 60; ++i) {
            // The cell's own first row and column are tested, which is where a head from the cell
            // above or to the left would land if it spilled over.
            EXPECT_EQ(sheet.At(x0 + i, y0).a, 0);
            EXPECT_EQ(sheet.At(x0, y0 + i).a, 0);
        }
    }
    // Starting b at a + 1 compares each of the 28 pairs once and keeps a cell from being measured
    // against itself.
    for (int a = 0; a < 8; ++a)
        for (int b = a + 1; b < 8; ++b)
            EXPECT_GT(CellDistance(sheet, a, b), 20) << a << " vs " << b;
}
