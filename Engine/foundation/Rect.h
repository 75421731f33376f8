#pragma once
// Rectangles: IntRect for cell and pixel ranges (right and bottom edges excluded) and Rect for
// the hit tests of widgets and map objects (all four edges included).

#include "Engine/foundation/Vector2.h"

#include <cstdint>

struct IntRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    IntRect() = default;
    IntRect(int32_t px, int32_t py, int32_t w, int32_t h) : x(px), y(py), width(w), height(h) {}

    bool Contains(int32_t px, int32_t py) const
    {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
};

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    Rect() = default;
    Rect(float px, float py, float w, float h) : x(px), y(py), width(w), height(h) {}
    explicit Rect(const IntRect& r)
        : x(static_cast<float>(r.x)), y(static_cast<float>(r.y)), width(static_cast<float>(r.width)),
          height(static_cast<float>(r.height))
    {
    }

    bool Contains(float px, float py) const
    {
        return px >= x && py >= y && px <= x + width && py <= y + height;
    }
    bool Contains(const IntPoint& p) const { return Contains(static_cast<float>(p.x), static_cast<float>(p.y)); }
    bool Contains(const Vector2& p) const { return Contains(p.x, p.y); }
    Vector2 GetPosition() const { return Vector2(x, y); }
    Vector2 GetCenter() const { return Vector2(x + width * 0.5f, y + height * 0.5f); }
    // The overlap; Rect(0, 0, 0, 0) when the two do not meet (touching gives a width or height 0).
    Rect Intersect(const Rect& other) const;
};
