/*
 * Converts colours between bytes, floats and packed words. Integer components are clamped on the
 * way in, while the named colours mask their alpha before that clamp can see it. Float components
 * pass through one rounding helper, which Darker also relies on to stop at black.
 */
#include "Engine/foundation/Color.h"

#include "Engine/foundation/MathUtils.h"

#include <cmath>

namespace {

uint8_t ClampByte(int v)
{
    return static_cast<uint8_t>(Clamp(v, 0, 255));
}

// floor(v * 256) clamped to 0..255; NaN gives 0.
uint8_t FloatToByte(float v)
{
    float scaled = std::floor(v * 256.0f);
    // The negated test also catches NaN, for which every ordered comparison is false. Both limits
    // are tested before the cast, since converting an out-of-range float to a byte is undefined.
    if (!(scaled >= 0.0f))
        return 0;
    return scaled >= 255.0f ? 255 : static_cast<uint8_t>(scaled);
}

// Masking wraps where the constructor would clamp: alpha 256 becomes 0 and -1 becomes 255.
Color32 WithLowAlpha(int red, int green, int blue, int alpha)
{
    return Color32(red, green, blue, alpha & 0xFF);
}

}  // namespace

Color32::Color32(int red, int green, int blue, int alpha)
    : b(ClampByte(blue)), g(ClampByte(green)), r(ClampByte(red)), a(ClampByte(alpha))
{
}

Color32::Color32(const Color32& rgb, int alpha) : b(rgb.b), g(rgb.g), r(rgb.r), a(ClampByte(alpha)) {}

Color32::Color32(const Color4f& c) : b(FloatToByte(c.b)), g(FloatToByte(c.g)), r(FloatToByte(c.r)), a(FloatToByte(c.a))
{
}

Color32 Color32::Black(int alpha) { return WithLowAlpha(0, 0, 0, alpha); }
Color32 Color32::White(int alpha) { return WithLowAlpha(255, 255, 255, alpha); }
Color32 Color32::Red(int alpha) { return WithLowAlpha(255, 0, 0, alpha); }
Color32 Color32::Green(int alpha) { return WithLowAlpha(0, 255, 0, alpha); }
Color32 Color32::Blue(int alpha) { return WithLowAlpha(0, 0, 255, alpha); }
Color32 Color32::Yellow(int alpha) { return WithLowAlpha(255, 255, 0, alpha); }
Color32 Color32::Magenta(int alpha) { return WithLowAlpha(255, 0, 255, alpha); }

Color32 Color32::FromArgb(uint32_t argb)
{
    Color32 c;
    c.b = static_cast<uint8_t>(argb);
    c.g = static_cast<uint8_t>(argb >> 8);
    c.r = static_cast<uint8_t>(argb >> 16);
    c.a = static_cast<uint8_t>(argb >> 24);
    return c;
}

uint32_t Color32::ToArgb() const
{
    // Each byte is widened before the shift; as a plain int, an alpha of 128 or more would be
    // shifted into the sign bit.
    return static_cast<uint32_t>(b) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(r) << 16) |
           (static_cast<uint32_t>(a) << 24);
}

Color32 Color32::Darker() const
{
    // A component of 200 becomes 0.784 - 0.25 = 0.534 and then 136; those below a quarter go
    // negative and clamp to 0.
    Color32 darker(Color4f(*this) - Color4f(0.25f, 0.25f, 0.25f, 0.0f));
    darker.a = a;
    return darker;
}

Color4f::Color4f(const Color32& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
