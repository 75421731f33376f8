/*
 * Checks how packed 8-bit colours are laid out in memory, how out-of-range components are handled
 * and how they convert to and from float colours. Integer components clamp in the constructor,
 * whereas the named colours mask their alpha.
 */
#include "Engine/foundation/Color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

TEST(ColorTest, MemoryOrderIsBlueGreenRedAlpha)
{
    // Arguments come as red, green, blue, alpha. The packed value 0x44112233 has alpha on top, so
    // little-endian memory holds 33 22 11 44.
    Color32 c(0x11, 0x22, 0x33, 0x44);
    uint8_t bytes[4];
    std::memcpy(bytes, &c, 4);
    EXPECT_EQ(bytes[0], 0x33);
    EXPECT_EQ(bytes[1], 0x22);
    EXPECT_EQ(bytes[2], 0x11);
    EXPECT_EQ(bytes[3], 0x44);
    EXPECT_EQ(c.ToArgb(), 0x44112233u);
    EXPECT_EQ(Color32::FromArgb(0x44112233u), c);
    EXPECT_EQ(sizeof(Color32), 4u);
    EXPECT_EQ(Color32().ToArgb(), 0u);
}

TEST(ColorTest, ComponentsAreClamped)
{
    Color32 c(300, -4, 128, 999);
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(c.b, 128);
    EXPECT_EQ(c.a, 255);
    // Takes the colour from c and replaces its alpha, which is clamped like the rest.
    Color32 faded(c, -1);
    EXPECT_EQ(faded.r, 255);
    EXPECT_EQ(faded.a, 0);
}

TEST(ColorTest, NamedColoursTakeTheLowAlphaBits)
{
    EXPECT_EQ(Color32::White(0x1FF), Color32(255, 255, 255, 255));
    // 256 has no low bits set and gives alpha 0, where the constructor would clamp it to 255.
    EXPECT_EQ(Color32::Red(256), Color32(255, 0, 0, 0));
    EXPECT_EQ(Color32::Black(128), Color32(0, 0, 0, 128));
    EXPECT_EQ(Color32::Green(1), Color32(0, 255, 0, 1));
    EXPECT_EQ(Color32::Blue(2), Color32(0, 0, 255, 2));
    EXPECT_EQ(Color32::Yellow(3), Color32(255, 255, 0, 3));
    EXPECT_EQ(Color32::Magenta(4), Color32(255, 0, 255, 4));
}

TEST(ColorTest, FloatConversions)
{
    EXPECT_EQ(Color32(Color4f(1, 1, 1, 1)), Color32(255, 255, 255, 255));
    EXPECT_EQ(Color32(Color4f(0.5f, 0.5f, 0.5f, 0.5f)), Color32(128, 128, 128, 128));
    // NaN must end as 0; it fails every ordered comparison, so a plain range check can let it
    // through.
    EXPECT_EQ(Color32(Color4f(-1, 2, NAN, 0)), Color32(0, 255, 0, 0));
    Color4f f(Color32(255, 0, 51, 102));
    EXPECT_EQ(f.r, 1.0f);
    EXPECT_EQ(f.g, 0.0f);
    EXPECT_FLOAT_EQ(f.b, 0.2f);
    EXPECT_FLOAT_EQ(f.a, 0.4f);
    Color4f d = Color4f(1, 1, 1, 1) - Color4f(0.25f, 0.5f, 0.75f, 1);
    EXPECT_EQ(d.r, 0.75f);
    EXPECT_EQ(d.a, 0.0f);
    // Every byte survives the round trip.
    for (int v = 0; v < 256; ++v)
        ASSERT_EQ(Color32(Color4f(Color32(v, v, v, v))), Color32(v, v, v, v)) << v;
}

TEST(ColorTest, Darker)
{
    // Each colour channel drops by about a quarter of the range and stops at 0: 100 becomes 36 and
    // 10 becomes 0. Alpha stays.
    EXPECT_EQ(Color32(255, 255, 255, 200).Darker(), Color32(192, 192, 192, 200));
    EXPECT_EQ(Color32(10, 100, 64, 7).Darker(), Color32(0, 36, 0, 7));
}

}  // namespace
