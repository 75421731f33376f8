/*
 * Converts single 4x4 pixel blocks between DXT1 to DXT5 storage and 32-bit ARGB. Both directions
 * share Palette and AlphaPalette5, so the encoder picks its indices from the very values the
 * decoder will later produce. A DXT1 block is 8 bytes of colour; in the other formats 8 bytes of
 * alpha come first and the colour half follows at offset 8. DXT2 and DXT4 hold premultiplied
 * colour, so encoding multiplies by alpha before compressing, and decoding divides it out again
 * only on request. No state is kept between calls.
 */
#include "Platform/graphics/Dxt.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace plat::gfx {
namespace {

struct Rgb {
    int r, g, b;
};

// Scales 5 and 6 bit channels to 0..255 with rounding, so 31 and 63 reach exactly 255. A 5-bit 16
// gives (16 * 255 + 15) / 31 = 132.
Rgb Expand565(uint16_t v)
{
    const int r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
    return {(r * 255 + 15) / 31, (g * 255 + 31) / 63, (b * 255 + 15) / 31};
}

// Rounds to the nearest 5 or 6 bit step and undoes Expand565: 132 gives (132 * 31 + 127) / 255 =
// 16. Channels must lie in 0..255, or they would spill into the neighbouring bit field.
uint16_t Pack565(const Rgb& c)
{
    const int r = (c.r * 31 + 127) / 255, g = (c.g * 63 + 127) / 255, b = (c.b * 31 + 127) / 255;
    return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

uint32_t Argb(int a, const Rgb& c)
{
    return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(c.r) << 16) |
           (static_cast<uint32_t>(c.g) << 8) | static_cast<uint32_t>(c.b);
}

// Weighted average rounded to nearest by the added d / 2. Channels 255 and 0 with weights 2 and 1
// give (510 + 1) / 3 = 170.
Rgb Mix(const Rgb& a, const Rgb& b, int wa, int wb)
{
    const int d = wa + wb;
    return {(a.r * wa + b.r * wb + d / 2) / d, (a.g * wa + b.g * wb + d / 2) / d, (a.b * wa + b.b * wb + d / 2) / d};
}

uint16_t Load16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void Store16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// The four palette entries of a colour block; entry 3 of a three-colour DXT1 block is
// transparent black (`transparent3` set).
void Palette(const uint8_t* block, bool allowThreeColour, Rgb pal[4], bool* transparent3)
{
    const uint16_t c0 = Load16(block), c1 = Load16(block + 2);
    pal[0] = Expand565(c0);
    pal[1] = Expand565(c1);
    *transparent3 = false;
    // The order of the two end points is itself the mode flag. Equal end points count as
    // three-colour, but only where the caller allows that mode.
    if (c0 > c1 || !allowThreeColour) {
        pal[2] = Mix(pal[0], pal[1], 2, 1);
        pal[3] = Mix(pal[0], pal[1], 1, 2);
    } else {
        pal[2] = Mix(pal[0], pal[1], 1, 1);
        pal[3] = {0, 0, 0};
        *transparent3 = true;
    }
}

void DecodeColour(const uint8_t* block, bool dxt1, const int alpha[16], uint32_t out[16])
{
    Rgb pal[4];
    bool transparent3 = false;
    Palette(block, dxt1, pal, &transparent3);
    uint32_t bits = static_cast<uint32_t>(block[4]) | (static_cast<uint32_t>(block[5]) << 8) |
                    (static_cast<uint32_t>(block[6]) << 16) | (static_cast<uint32_t>(block[7]) << 24);
    for (int i = 0; i < 16; ++i, bits >>= 2) {
        const int index = static_cast<int>(bits & 3);
        // Index 3 is transparent only in a three-colour block; in a four-colour block it is an
        // ordinary mixed colour that keeps the caller's alpha.
        const int a = (transparent3 && index == 3) ? 0 : alpha[i];
        out[i] = Argb(a, pal[index]);
    }
}

// The order of the end points selects the mode: a0 > a1 gives six steps between them, otherwise
// four steps plus fixed 0 and 255. For 255 and 0, entry 2 is (6 * 255 + 3) / 7 = 219.
void AlphaPalette5(int a0, int a1, int pal[8])
{
    pal[0] = a0;
    pal[1] = a1;
    if (a0 > a1) {
        for (int i = 1; i < 7; ++i)
            pal[i + 1] = ((7 - i) * a0 + i * a1 + 3) / 7;
    } else {
        for (int i = 1; i < 5; ++i)
            pal[i + 1] = ((5 - i) * a0 + i * a1 + 2) / 5;
        pal[6] = 0;
        pal[7] = 255;
    }
}

void DecodeAlpha(D3DFORMAT format, const uint8_t* block, int alpha[16])
{
    // Explicit alpha has four bits per pixel, the even pixel in the low half of each byte.
    // Multiplying by 17 spreads 0..15 over 0..255 exactly.
    if (format == D3DFMT_DXT2 || format == D3DFMT_DXT3) {
        for (int i = 0; i < 16; ++i)
            alpha[i] = ((block[i / 2] >> ((i & 1) * 4)) & 15) * 17;
        return;
    }
    int pal[8];
    AlphaPalette5(block[0], block[1], pal);
    // The 16 three-bit indices fill 48 bits and cross byte borders, so the six bytes are joined,
    // lowest first, before they are split up.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i, bits >>= 3)
        alpha[i] = pal[bits & 7];
}

bool Premultiplied(D3DFORMAT format) { return format == D3DFMT_DXT2 || format == D3DFMT_DXT4; }

// Rounded division by alpha; alpha 128 with a stored channel of 64 gives (16320 + 64) / 128 = 128.
// Zero alpha returns early to avoid dividing by zero. The clamp is needed because colour and alpha
// are compressed separately, so a decoded channel can exceed its alpha.
uint32_t Unpremultiply(uint32_t p)
{
    const uint32_t a = p >> 24;
    if (a == 0)
        return 0;
    auto channel = [&](int shift) {
        const uint32_t c = (p >> shift) & 255;
        return std::min<uint32_t>(255, (c * 255 + a / 2) / a) << shift;
    };
    return (a << 24) | channel(16) | channel(8) | channel(0);
}

uint32_t Premultiply(uint32_t p)
{
    const uint32_t a = p >> 24;
    auto channel = [&](int shift) { return ((((p >> shift) & 255) * a + 127) / 255) << shift; };
    return (a << 24) | channel(16) | channel(8) | channel(0);
}

int Distance(const Rgb& a, const Rgb& b)
{
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

Rgb ToRgb(uint32_t p) { return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)}; }

// The two colours of the block farthest apart are the end points.
void EncodeColour(const uint32_t in[16], bool dxt1, uint8_t* block)
{
    bool transparent[16];
    bool anyTransparent = false;
    for (int i = 0; i < 16; ++i) {
        // DXT1 has no alpha bits beyond the transparent entry, so alpha is cut at 128. Pixels
        // below that take no part in choosing end points.
        transparent[i] = dxt1 && (in[i] >> 24) < 128;
        anyTransparent |= transparent[i];
    }
    Rgb hi{0, 0, 0}, lo{0, 0, 0};
    // Starting at -1 lets a pixel paired with itself, at distance 0, set both end points, which
    // covers blocks of one colour. If every pixel is transparent, both stay black.
    int farthest = -1;
    for (int i = 0; i < 16; ++i)
        for (int j = i; j < 16; ++j) {
            if (transparent[i] || transparent[j])
                continue;
            const int d = Distance(ToRgb(in[i]), ToRgb(in[j]));
            if (d > farthest) {
                farthest = d;
                hi = ToRgb(in[i]);
                lo = ToRgb(in[j]);
            }
        }
    uint16_t c0 = Pack565(hi), c1 = Pack565(lo);
    // Four-colour blocks need c0 > c1, three-colour ones (with a transparent entry) c0 <= c1.
    if (anyTransparent ? c0 > c1 : c0 < c1)
        std::swap(c0, c1);
    Store16(block, c0);
    Store16(block + 2, c1);
    Rgb pal[4];
    bool transparent3 = false;
    Palette(block, dxt1, pal, &transparent3);
    // Opaque pixels must not pick entry 3 when it means transparent. This also matters for an
    // opaque DXT1 block whose end points pack to the same value, since Palette then chooses the
    // three-colour mode.
    const int usable = transparent3 ? 3 : 4;
    uint32_t bits = 0;
    for (int i = 0; i < 16; ++i) {
        // Transparent pixels take index 3; the end point order chosen above guarantees that it
        // decodes as transparent.
        int best = 3;
        if (!transparent[i]) {
            const Rgb c = ToRgb(in[i]);
            best = 0;
            for (int k = 1; k < usable; ++k)
                if (Distance(c, pal[k]) < Distance(c, pal[best]))
                    best = k;
        }
        bits |= static_cast<uint32_t>(best) << (2 * i);
    }
    for (int i = 0; i < 4; ++i)
        block[4 + i] = static_cast<uint8_t>(bits >> (8 * i));
}

void EncodeAlpha(D3DFORMAT format, const uint32_t in[16], uint8_t* block)
{
    if (format == D3DFMT_DXT2 || format == D3DFMT_DXT3) {
        // The loop below merges two pixels into each byte with OR, so the bytes must start at
        // zero.
        std::memset(block, 0, 8);
        for (int i = 0; i < 16; ++i) {
            // Rounds 8-bit alpha to 4 bits: 128 gives (1920 + 127) / 255 = 8, which decodes to
            // 136.
            const int a = static_cast<int>((in[i] >> 24) * 15 + 127) / 255;
            block[i / 2] = static_cast<uint8_t>(block[i / 2] | (a << ((i & 1) * 4)));
        }
        return;
    }
    // The largest alpha goes first, which selects the palette with six steps. If all 16 are equal
    // the other mode results, but entry 0 still matches exactly and the strict comparison below
    // keeps it.
    int a0 = 0, a1 = 255;
    for (int i = 0; i < 16; ++i) {
        const int a = static_cast<int>(in[i] >> 24);
        a0 = std::max(a0, a);
        a1 = std::min(a1, a);
    }
    block[0] = static_cast<uint8_t>(a0);
    block[1] = static_cast<uint8_t>(a1);
    int pal[8];
    AlphaPalette5(a0, a1, pal);
    uint64_t bits = 0;
    for (int i = 0; i < 16; ++i) {
        const int a = static_cast<int>(in[i] >> 24);
        int best = 0;
        for (int k = 1; k < 8; ++k)
            if (std::abs(a - pal[k]) < std::abs(a - pal[best]))
                best = k;
        bits |= static_cast<uint64_t>(best) << (3 * i);
    }
    for (int i = 0; i < 6; ++i)
        block[2 + i] = static_cast<uint8_t>(bits >> (8 * i));
}

} // namespace

void DecodeDxtBlock(D3DFORMAT format, const uint8_t* block, uint32_t out[16], bool straight)
{
    int alpha[16];
    if (format == D3DFMT_DXT1) {
        std::fill(alpha, alpha + 16, 255);
        DecodeColour(block, true, alpha, out);
        return;
    }
    DecodeAlpha(format, block, alpha);
    // Colour halves that follow an alpha half are read as four-colour blocks whatever the order of
    // their end points.
    DecodeColour(block + 8, false, alpha, out);
    if (straight && Premultiplied(format))
        for (int i = 0; i < 16; ++i)
            out[i] = Unpremultiply(out[i]);
}

void EncodeDxtBlock(D3DFORMAT format, const uint32_t in[16], uint8_t* block)
{
    if (format == D3DFMT_DXT1) {
        EncodeColour(in, true, block);
        return;
    }
    // Works on a copy because the input is const. Alpha is unchanged by premultiplying, so both
    // encoders can read the same pixels.
    uint32_t pixels[16];
    for (int i = 0; i < 16; ++i)
        pixels[i] = Premultiplied(format) ? Premultiply(in[i]) : in[i];
    EncodeAlpha(format, pixels, block);
    EncodeColour(pixels, false, block + 8);
}

} // namespace plat::gfx
