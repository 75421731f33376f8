#pragma once
// Balance and map values drawn at random between two bounds.

#include <cstdint>

class WString;

struct IntRange {
    int32_t min = 0;
    int32_t max = 0;

    IntRange() = default;
    IntRange(int32_t lo, int32_t hi) : min(lo), max(hi) {}

    // min .. max inclusive; min when max is below it.
    int Random() const;
    // One number gives (n, n), two numbers apart give (first, second); no number gives (0, 0).
    void Parse(const WString& text);
};

struct FloatRange {
    float min = 0;
    float max = 0;

    FloatRange() = default;
    FloatRange(const float& lo, const float& hi) : min(lo), max(hi) {}

    float Random() const;
    // Reads "%f %f"; a bound that does not parse keeps its value.
    void Parse(const WString& text);
};
