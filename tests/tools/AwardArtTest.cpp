#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "tests/tools/DecodedImage.h"
#include "tests/tools/SampleData.h"

// The award pop-up's pictures against its layout: the dialog picture drawn
// 25 left of and 35 above the 349 x 161 rectangle, the click hint 15 below
// the rectangle, the caption plate centred 246 into it from its top + 12,
// the action icons as 60 x 60 cells picked by pixel position.
namespace {

constexpr int kRectX = 25, kRectY = 35, kRectW = 349, kRectH = 161;

} // namespace

TEST(AwardArt, BothDialogsFrameTheRectangleAndLeaveTheHintsRowClear)
{
    for (const char* name : {"Images/Interface/Trophies/ReceiveDialog", "Images/Interface/NewItemDialog/Dialog"}) {
        SCOPED_TRACE(name);
        const DecodedImage dialog = LoadSampleImage(name);
        ASSERT_TRUE(dialog.ok);
        EXPECT_EQ(dialog.width, kRectX + kRectW + 26);
        EXPECT_EQ(dialog.height, 230);
        // The text band on the right is opaque and dark under the light text.
        for (int y = kRectY + 90; y < kRectY + 150; y += 5)
            for (int x = kRectX + 150; x < kRectX + 335; x += 5) {
                ASSERT_EQ(dialog.At(x, y).a, 255) << x << "," << y;
                ASSERT_LT(Luminance(dialog.At(x, y)), 90) << x << "," << y;
            }
        // The click hint's row under the rectangle shows the screen.
        for (int y = kRectY + kRectH + 16; y < kRectY + kRectH + 31; ++y)
            for (int x = kRectX; x < kRectX + kRectW; x += 3)
                ASSERT_EQ(dialog.At(x, y).a, 0) << x << "," << y;
    }
}

TEST(AwardArt, TheCaptionPlateSitsOnTheDialogsTopAboveTheCaptions)
{
    for (const char* language : {"english", "russian"}) {
        const DecodedImage plate =
            LoadSampleImage(std::string("Local/") + language + "/Images/Interface/NewItemDialog/Caption");
        ASSERT_TRUE(plate.ok) << language;
        // Inside the picture left and right, and ended before the new item's caption line.
        EXPECT_GE(246 - plate.width / 2, -kRectX) << language;
        EXPECT_LE(246 + plate.width / 2, kRectW + 26) << language;
        EXPECT_LE(12 + plate.height, 47 + 55 / 2 - 8) << language;
        // The sparkles' area inside it has room.
        EXPECT_GT(plate.width - 20, 40);
        EXPECT_GT(plate.height - 20, 10);
    }
}

TEST(AwardArt, TheRaysCarryTheirLightInTheirColour)
{
    const DecodedImage rays = LoadSampleImage("Images/Interface/NewItemDialog/Glow2");
    ASSERT_TRUE(rays.ok);
    for (const Rgba& p : rays.pixels)
        ASSERT_LE(std::max({p.r, p.g, p.b}), p.a + 1) << "added whole: no colour where there is no light";
    EXPECT_GT(Luminance(rays.At(rays.width / 2, rays.height / 2)), 100);
}

TEST(AwardArt, ActionIconsAreSixtyPixelCellsSixteenToARow)
{
    const DecodedImage icons = LoadSampleImage("Images/Constructions/ActionIcons");
    ASSERT_TRUE(icons.ok);
    EXPECT_GE(icons.width, 16 * 60);
    EXPECT_GE(icons.height, 3 * 60);
    EXPECT_EQ(icons.width % 60, 0);
    EXPECT_EQ(icons.height % 60, 0);
    // Every cell is its own tile: opaque in the middle, apart from its neighbours by a seam.
    std::set<uint32_t> colours;
    for (int row = 0; row < icons.height / 60; ++row)
        for (int column = 0; column < icons.width / 60; ++column) {
            const Rgba& middle = icons.At(column * 60 + 30, row * 60 + 8);
            ASSERT_EQ(middle.a, 255) << column << "," << row;
            EXPECT_LT(icons.At(column * 60, row * 60 + 30).a, 255) << "the seam left of " << column << "," << row;
            colours.insert(middle.r << 16 | middle.g << 8 | middle.b);
        }
    EXPECT_GE(colours.size(), 16u);
}
