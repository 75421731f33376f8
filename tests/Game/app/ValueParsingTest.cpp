/*
 * Checks how attribute texts become rectangles, points, sizes, colours, flags, lists and resource
 * sets, chiefly for short, malformed and out-of-range input. Each test calls the converters
 * directly on literals, with no fixture, and the lists pass through one helper so that a whole
 * result is compared at once.
 */
#include "Game/app/ValueParsing.h"

#include "Game/goals/ResourceTypes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

template <class T>
std::vector<T> Elements(const Array<T>& array)
{
    return std::vector<T>(array.begin(), array.end());
}

TEST(ValueParsingTest, RectsPointsAndSizesKeepZeroForMissingNumbers)
{
    Rect rect = ValueToRect(u"1.5 2 3");
    EXPECT_EQ(rect.x, 1.5f);
    EXPECT_EQ(rect.y, 2);
    EXPECT_EQ(rect.width, 3);
    EXPECT_EQ(rect.height, 0);

    EXPECT_EQ(ValueToVector2(u"100.5"), Vector2(100.5f, 0));
    // The 4 after the unreadable x is not used, so y stays 0 as well. In a list, the pieces after
    // a bad one still count.
    EXPECT_EQ(ValueToVector2(u"x 4"), Vector2(0, 0));
    FloatSize size = ValueToFloatSize(u"-2 0.25");
    EXPECT_EQ(size.width, -2);
    EXPECT_EQ(size.height, 0.25f);

    IntSize cells = ValueToIntSize(u"3");
    EXPECT_EQ(cells.width, 3);
    EXPECT_EQ(cells.height, 0);
    // The prefix picks the base: 0x10 is 16 and the leading zero makes 010 octal, so 8.
    EXPECT_EQ(ValueToIntPoint(u"0x10 010"), IntPoint(16, 8));
    EXPECT_EQ(ValueToIntPoint(u""), IntPoint(0, 0));
}

TEST(ValueParsingTest, ColorsClampAndDefaultTo255)
{
    EXPECT_EQ(ValueToColor(u"10 20"), Color32(10, 20, 255, 255));
    EXPECT_EQ(ValueToColor(u"300 -5 0 0"), Color32(255, 0, 0, 0));
    EXPECT_EQ(ValueToColor(u""), Color32(255, 255, 255, 255));
}

TEST(ValueParsingTest, BoolIsTrueOnlyForTheWordTrue)
{
    EXPECT_TRUE(ValueToBool(u"True"));
    EXPECT_TRUE(ValueToBool(u"TRUE"));
    EXPECT_FALSE(ValueToBool(u"1"));
    EXPECT_FALSE(ValueToBool(u" true"));
    EXPECT_FALSE(ValueToBool(u""));
}

TEST(ValueParsingTest, ListsGiveOneElementPerPiece)
{
    EXPECT_EQ(Elements(ValueToIntList(u"1,,3")), (std::vector<int>{1, 0, 3}));
    EXPECT_EQ(Elements(ValueToIntList(u"010,0x10")), (std::vector<int>{8, 16}));
    // A comma at the end adds no element, while an empty piece before a comma gives 0.
    EXPECT_EQ(Elements(ValueToIntList(u"5,")), (std::vector<int>{5}));
    EXPECT_EQ(Elements(ValueToIntList(u",x, -2")), (std::vector<int>{0, 0, -2}));
    EXPECT_TRUE(ValueToIntList(u"").IsEmpty());
    EXPECT_EQ(Elements(ValueToFloatList(u"0.5, 2,abc")), (std::vector<float>{0.5f, 2, 0}));
}

TEST(ValueParsingTest, ResourceSetsSkipUnknownAndZeroPairs)
{
    ResourceSet set = ValueToResourceSet(u"Food:10, Gold:5,Wood:0,Stone:3");
    ASSERT_EQ(set.GetCount(), 2);
    EXPECT_EQ(set[0].type, ResourceFood);
    EXPECT_EQ(set[0].amount, 10);
    EXPECT_EQ(set[1].type, ResourceGold);
    EXPECT_EQ(set[1].amount, 5);

    // Names match in any case and repeats add up, so 3 + 4 gives 7 Gold. The last four pairs lack
    // a name or a readable amount and add nothing.
    ResourceSet merged = ValueToResourceSet(u"gold:3,Gold: 4,ItemAxe:1,Food,:7,Wood:,Wood:x");
    ASSERT_EQ(merged.GetCount(), 2);
    EXPECT_EQ(merged.GetAmount(ResourceGold), 7);
    EXPECT_EQ(merged.GetAmount(28), 1);
    EXPECT_TRUE(ValueToResourceSet(u"").IsEmpty());
    EXPECT_EQ(ValueToResourceSet(u"Food:-5").GetAmount(ResourceFood), -5);
}

}  // namespace
