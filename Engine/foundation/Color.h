#pragma once
// Colours: Color32 stores blue, green, red, alpha in that memory order, so that its bytes read
// as one little-endian word give 0xAARRGGBB, the renderer's vertex colour. Color4f holds
// nominal 0..1 floats. To floats divides by 255; back multiplies by 256, floors and clamps,
// so 1.0 gives 255 and 0.5 gives 128.

#include <cstdint>

struct Color4f;

struct Color32 {
    uint8_t b = 0;
    uint8_t g = 0;
    uint8_t r = 0;
    uint8_t a = 0;

    Color32() = default;
    // Each component clamped to 0..255.
    Color32(int red, int green, int blue, int alpha);
    // Another colour with a new alpha (clamped).
    Color32(const Color32& rgb, int alpha);
    explicit Color32(const Color4f& c);

    // The given alpha's low 8 bits.
    static Color32 Black(int alpha);
    static Color32 White(int alpha);
    static Color32 Red(int alpha);
    static Color32 Green(int alpha);
    static Color32 Blue(int alpha);
    static Color32 Yellow(int alpha);
    static Color32 Magenta(int alpha);

    static Color32 FromArgb(uint32_t argb);
    uint32_t ToArgb() const;

    // A quarter darker in every colour component; alpha unchanged.
    Color32 Darker() const;

    bool operator==(const Color32& other) const { return ToArgb() == other.ToArgb(); }
    bool operator!=(const Color32& other) const { return !(*this == other); }
};

struct Color4f {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    Color4f() = default;
    Color4f(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}
    explicit Color4f(const Color32& c);

    Color4f operator-(const Color4f& other) const
    {
        return Color4f(r - other.r, g - other.g, b - other.b, a - other.a);
    }
};
