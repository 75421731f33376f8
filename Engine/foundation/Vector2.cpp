/*
 * Computes lengths, rotations and rounded forms of plane vectors; Normalize and Distance both
 * build on Length.
 */
#include "Engine/foundation/Vector2.h"

#include "Engine/foundation/MathUtils.h"

#include <cmath>

float Float2::Length() const
{
    return std::sqrt(x * x + y * y);
}

float Float2::Normalize()
{
    float length = Length();
    // A zero vector has no direction, so it stays unchanged instead of being divided by zero.
    if (length != 0) {
        float scale = 1.0f / length;
        x *= scale;
        y *= scale;
    }
    return length;
}

void Float2::Rotate(float angle)
{
    float c = std::cos(angle);
    float s = std::sin(angle);
    // The new x waits in a local because the y formula still needs the old one.
    float rotatedX = x * c - y * s;
    y = x * s + y * c;
    x = rotatedX;
}

Vector2 Vector2::Rounded() const
{
    return Vector2(Round(x), Round(y));
}

IntPoint Vector2::ToIntPoint() const
{
    return IntPoint(static_cast<int32_t>(Round(x)), static_cast<int32_t>(Round(y)));
}

Vector2 operator-(const Vector2& a, const Vector2& b)
{
    return Vector2(a.x - b.x, a.y - b.y);
}

float Distance(const Vector2& p, const Vector2& q)
{
    return (p - q).Length();
}
