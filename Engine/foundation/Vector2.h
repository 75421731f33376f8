#pragma once
// Points and vectors of the plane: whole-pixel IntPoint, the arithmetic base Float2 and the
// Vector2 point built on it. Angles are radians.

#include <cstdint>

struct IntPoint {
    int32_t x = 0;
    int32_t y = 0;

    IntPoint() = default;
    IntPoint(int32_t px, int32_t py) : x(px), y(py) {}
    bool operator==(const IntPoint& other) const { return x == other.x && y == other.y; }
    bool operator!=(const IntPoint& other) const { return !(*this == other); }
};

struct Float2 {
    float x = 0;
    float y = 0;

    Float2() = default;
    Float2(float px, float py) : x(px), y(py) {}

    Float2& operator+=(const Float2& other)
    {
        x += other.x;
        y += other.y;
        return *this;
    }
    Float2 operator+(const Float2& other) const { return Float2(x + other.x, y + other.y); }
    Float2 operator*(float s) const { return Float2(x * s, y * s); }
    bool operator==(const Float2& other) const { return x == other.x && y == other.y; }
    bool operator!=(const Float2& other) const { return !(*this == other); }

    float Length() const;
    // Scales to length 1 unless the length is 0; returns the length it had.
    float Normalize();
    // Rotates in place by angle radians.
    void Rotate(float angle);
};

struct Vector2 : Float2 {
    Vector2() = default;
    Vector2(float px, float py) : Float2(px, py) {}
    Vector2(const Float2& other) : Float2(other) {}
    explicit Vector2(const IntPoint& p) : Float2(static_cast<float>(p.x), static_cast<float>(p.y)) {}

    Vector2 Rounded() const;
    IntPoint ToIntPoint() const;
};

Vector2 operator-(const Vector2& a, const Vector2& b);
float Distance(const Vector2& p, const Vector2& q);
