/*
 * Pins the numeric helpers to exact results: table sines, angle reduction, rounding, clamping and
 * the random helpers. The random tests seed the runtime generator first and then rely on the order
 * of draws, so moving a line there changes the expected numbers.
 */
#include "Engine/foundation/CRuntime.h"
#include "Engine/foundation/MathUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

// Compares without a tolerance, because equivalent angles must give identical floats.
void ExpectSameAs(int degrees, int reference)
{
    float s1, c1, s2, c2;
    SinCosDeg(degrees, s1, c1);
    SinCosDeg(reference, s2, c2);
    EXPECT_EQ(s1, s2) << degrees;
    EXPECT_EQ(c1, c2) << degrees;
}

TEST(MathUtilsTest, DegreeTable)
{
    ExpectSameAs(450, 90);
    ExpectSameAs(-90, 270);
    ExpectSameAs(-360, 0);
    ExpectSameAs(-720, 0);
    ExpectSameAs(720 + 45, 45);
    // Negating INT_MIN would overflow int, hence long long: 2147483648 % 360 is 128, so the
    // reference angle is 360 - 128 = 232.
    ExpectSameAs(INT_MIN, 360 - static_cast<int>(-(static_cast<long long>(INT_MIN)) % 360));
    float s, c;
    SinCosDeg(30, s, c);
    EXPECT_EQ(s, 0.5f);
    EXPECT_EQ(c, 0.866025f);
    SinCosDeg(359, s, c);
    EXPECT_EQ(s, -0.017452f);
    EXPECT_EQ(c, 0.999848f);
    SinCosDeg(180, s, c);
    EXPECT_EQ(s, 0.0f);
    // -0.0f compares equal to 0.0f, so only the sign bit can rule out a negative zero.
    EXPECT_FALSE(std::signbit(s));
    EXPECT_EQ(c, -1.0f);
}

TEST(MathUtilsTest, WholeDegreesStayInRangeAndLookUpTheSameAngle)
{
    struct Case {
        float degrees;
        int whole;
    };
    // A clock of hours times a large factor: the plain truncation would leave the int range.
    const float huge = 3.0e12f;
    // The sign survives and the fraction is cut towards zero: -370.5 gives -10, 725.5 gives 5. NAN
    // and the infinities give 0.
    const Case cases[] = {{45.7f, 45},   {-45.7f, -45}, {359.9f, 359},
                          {725.5f, 5},   {-370.5f, -10}, {huge, static_cast<int>(std::fmod(huge, 360.0f))},
                          {NAN, 0},      {INFINITY, 0},  {-INFINITY, 0}};
    for (const Case& c : cases) {
        const int whole = WholeDegrees(c.degrees);
        EXPECT_EQ(whole, c.whole) << c.degrees;
        EXPECT_GT(whole, -360) << c.degrees;
        EXPECT_LT(whole, 360) << c.degrees;
    }
    // Within the int range the reduction changes no looked-up value.
    for (float degrees : {1234.9f, -987.2f, 90.0f})
        ExpectSameAs(WholeDegrees(degrees), static_cast<int>(degrees));
}

TEST(MathUtilsTest, RoundHalfAwayFromZero)
{
    struct Case {
        float x;
        float rounded;
    };
    // 0.49999997f is the float just below one half; adding 0.5f to it in float rounds up to 1, so
    // the simple add-and-truncate method would fail here.
    const Case cases[] = {{2.5f, 3}, {-2.5f, -3}, {-0.4f, 0}, {0.49999997f, 0}, {1.49f, 1}, {-1.5f, -2}, {7, 7}};
    for (const Case& c : cases)
        EXPECT_EQ(Round(c.x), c.rounded) << c.x;
}

TEST(MathUtilsTest, ScalarHelpers)
{
    EXPECT_EQ(Min(3, -2), -2);
    EXPECT_EQ(Max(3, -2), 3);
    EXPECT_EQ(MinFloat(0.5f, 1.5f), 0.5f);
    EXPECT_EQ(MaxFloat(0.5f, 1.5f), 1.5f);
    EXPECT_EQ(Clamp(12, 0, 10), 10);
    EXPECT_EQ(Clamp(-1, 0, 10), 0);
    EXPECT_EQ(ClampFloat(0.5f, 0, 1), 0.5f);
    EXPECT_EQ(Lerp(2, 4, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(DegToRad(180), 3.1415926f);
}

TEST(MathUtilsTest, RandomDrawsFromTheRuntimeSequence)
{
    // Seed 1 yields 41, 18467, 6334 and 26500, and each helper below takes one draw.
    // RandomInt(100) scales its draw to 1846700 / 32768 = 56.
    crt::srand(1);
    EXPECT_EQ(Random(), 41 / 32768.0f);
    EXPECT_EQ(RandomInt(100), 18467 * 100 / 32768);
    EXPECT_EQ(RandomFloat(10, 20), 10 + 6334 / 32768.0f * 10);
    EXPECT_EQ(RandomSigned(), 26500 / 32768.0f * 2 - 1);
}

TEST(MathUtilsTest, RandomIntOfNothingDrawsNothing)
{
    crt::srand(1);
    EXPECT_EQ(RandomInt(0), 0);
    EXPECT_EQ(RandomInt(-4), 0);
    // 41 is still the first draw after the seed, so the zero and negative limits consumed none.
    EXPECT_EQ(crt::rand(), 41);
    crt::srand(99);
    for (int i = 0; i < 1000; ++i) {
        int r = RandomInt(7);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 7);
        float f = Random();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
    }
}

}  // namespace
