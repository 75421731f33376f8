/*
 * Checks vector, rectangle and matrix arithmetic against small values worked out by hand. Results
 * that floats hold exactly are compared with equality, and those that pass through sine, cosine or
 * division get a tolerance.
 */
#include "Engine/foundation/Rect.h"
#include "Engine/foundation/Vector2.h"
#include "Engine/foundation/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Vector2Test, Normalize)
{
    // Normalize returns the length from before the change. A zero vector returns 0 and stays as it
    // is, since dividing by its length would give NaN.
    Float2 zero;
    EXPECT_EQ(zero.Normalize(), 0.0f);
    EXPECT_EQ(zero, Float2(0, 0));
    Float2 v(3, 4);
    EXPECT_EQ(v.Normalize(), 5.0f);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);
    EXPECT_FLOAT_EQ(v.Length(), 1.0f);
}

TEST(Vector2Test, Arithmetic)
{
    Float2 a(1, 2);
    a += Float2(3, 4);
    EXPECT_EQ(a, Float2(4, 6));
    EXPECT_EQ(a + Float2(1, 1), Float2(5, 7));
    EXPECT_EQ(a * 0.5f, Float2(2, 3));
    EXPECT_EQ(Vector2(5, 5) - Vector2(1, 2), Vector2(4, 3));
    EXPECT_EQ(Distance(Vector2(0, 0), Vector2(3, 4)), 5.0f);
    EXPECT_EQ(Vector2(IntPoint(2, -3)), Vector2(2, -3));
}

TEST(Vector2Test, RotateUsesRadians)
{
    Float2 v(1, 0);
    v.Rotate(3.14159265f / 2);
    EXPECT_NEAR(v.x, 0, 1e-6);
    EXPECT_NEAR(v.y, 1, 1e-6);
}

TEST(Vector2Test, Rounding)
{
    // Halves round away from zero, so -2.5 becomes -3 where adding 0.5 and flooring would give -2.
    Vector2 v(2.5f, -2.5f);
    EXPECT_EQ(v.Rounded(), Vector2(3, -3));
    EXPECT_EQ(v.ToIntPoint(), IntPoint(3, -3));
    EXPECT_EQ(Vector2(-0.4f, 0.6f).ToIntPoint(), IntPoint(0, 1));
}

TEST(RectTest, EdgesDiffer)
{
    // The float rectangle includes its far edges, so 10 + 30 = 40 is inside. The integer one ends
    // before them, with 39 as its last column, so neighbouring integer rectangles share no cell.
    Rect r(10, 20, 30, 40);
    EXPECT_TRUE(r.Contains(40.0f, 60.0f));
    EXPECT_TRUE(r.Contains(10.0f, 20.0f));
    EXPECT_FALSE(r.Contains(40.01f, 60.0f));
    EXPECT_TRUE(r.Contains(IntPoint(40, 60)));
    EXPECT_TRUE(r.Contains(Vector2(25, 30)));
    IntRect i(10, 20, 30, 40);
    EXPECT_TRUE(i.Contains(10, 20));
    EXPECT_TRUE(i.Contains(39, 59));
    EXPECT_FALSE(i.Contains(40, 59));
    EXPECT_FALSE(i.Contains(39, 60));
    EXPECT_EQ(r.GetPosition(), Vector2(10, 20));
    EXPECT_EQ(r.GetCenter(), Vector2(25, 40));
    Rect converted(i);
    EXPECT_EQ(converted.width, 30.0f);
}

TEST(RectTest, Intersect)
{
    struct Case {
        Rect a;
        Rect b;
        Rect overlap;
    };
    // Rectangles that merely touch give an overlap of zero width at the shared edge, here at x =
    // 10 with height 5. Separate ones give all zeros, position included.
    const Case cases[] = {
        {Rect(0, 0, 10, 10), Rect(5, 5, 10, 10), Rect(5, 5, 5, 5)},
        {Rect(0, 0, 10, 10), Rect(20, 0, 5, 5), Rect(0, 0, 0, 0)},
        {Rect(0, 0, 10, 10), Rect(10, 2, 5, 5), Rect(10, 2, 0, 5)},
        {Rect(0, 0, 10, 10), Rect(2, 3, 4, 5), Rect(2, 3, 4, 5)},
    };
    for (const Case& c : cases) {
        Rect r = c.a.Intersect(c.b);
        EXPECT_EQ(r.x, c.overlap.x);
        EXPECT_EQ(r.y, c.overlap.y);
        EXPECT_EQ(r.width, c.overlap.width);
        EXPECT_EQ(r.height, c.overlap.height);
    }
}

TEST(Matrix3Test, RowVectorTimesRotation)
{
    // The vector stands on the left as a row, so a matrix in column convention would turn the
    // other way.
    const float quarter = 3.14159265f / 2;
    Vector3 x = Vector3(0, 1, 0) * Matrix3::RotationX(quarter);
    EXPECT_NEAR(x.x, 0, 1e-6);
    EXPECT_NEAR(x.y, 0, 1e-6);
    EXPECT_NEAR(x.z, 1, 1e-6);
    Vector3 y = Vector3(1, 0, 0) * Matrix3::RotationY(quarter);
    EXPECT_NEAR(y.x, 0, 1e-6);
    EXPECT_NEAR(y.z, -1, 1e-6);
    // On a y-down screen a positive 2-D turn takes +x towards +y, a point (x, y, 1) keeping its w.
    Vector3 t = Vector3(1, 0, 1) * Matrix3::MakeRotation(quarter);
    EXPECT_NEAR(t.x, 0, 1e-6);
    EXPECT_NEAR(t.y, 1, 1e-6);
    EXPECT_NEAR(t.z, 1, 1e-6);
    // Each component is the vector times one column: x is 1*1 + 2*4 + 3*7 = 30.
    Vector3 p = Vector3(1, 2, 3) * Matrix3(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(p.x, 30.0f);
    EXPECT_EQ(p.y, 36.0f);
    EXPECT_EQ(p.z, 42.0f);
}

}  // namespace
