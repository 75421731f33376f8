/*
 * Draws shapes, gradients, glows and masks into an array of straight-alpha pixels. Rounded
 * rectangles, ellipses and polygons each give FillSpans a callback that returns the x intervals
 * covered on one horizontal line; FillSpans turns these into per-pixel coverage and passes it to
 * Blend. Rectangles, gradients, glows, masks and Over reach Blend directly, while Fill, Paste and
 * PremultiplyAlpha write pixels without it. Results build up in call order, and PremultiplyAlpha
 * has to come last because Blend expects straight colours.
 */
#include "tools/Raster.h"

#include <algorithm>
#include <cmath>

Rgba MakeRgba(int r, int g, int b, int a)
{
    auto c = [](int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
    return {c(r), c(g), c(b), c(a)};
}

Rgba FromHsv(double hue, double saturation, double value, int alpha)
{
    // The second fmod brings negative hues into range: -30 becomes 330, then 5.5, which is sector
    // 5 with f = 0.5. The sector is therefore 0 to 5.
    hue = std::fmod(std::fmod(hue, 360.0) + 360.0, 360.0) / 60.0;
    const int sector = static_cast<int>(hue);
    const double f = hue - sector;
    const double p = value * (1 - saturation), q = value * (1 - saturation * f),
                 t = value * (1 - saturation * (1 - f));
    // These starting values are already the answer for sector 0, which falls to the default case.
    double r = value, g = t, b = p;
    switch (sector) {
    case 1: r = q; g = value; b = p; break;
    case 2: r = p; g = value; b = t; break;
    case 3: r = p; g = q; b = value; break;
    case 4: r = t; g = p; b = value; break;
    case 5: r = value; g = p; b = q; break;
    default: break;
    }
    return MakeRgba(static_cast<int>(std::lround(r * 255)), static_cast<int>(std::lround(g * 255)),
                    static_cast<int>(std::lround(b * 255)), alpha);
}

Rgba WithAlpha(Rgba c, int alpha)
{
    c.a = static_cast<uint8_t>(std::clamp(alpha, 0, 255));
    return c;
}

Raster::Raster(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill)
{
}

void Raster::Blend(int x, int y, Rgba c, double coverage)
{
    // At does no bounds check, so this test is what lets the shape code pass coordinates outside
    // the picture.
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0)
        return;
    Rgba& d = At(x, y);
    // Integer source-over in 0..255 units; the common cases (opaque source,
    // empty destination) skip the division.
    const int sa = coverage >= 1.0 ? c.a : static_cast<int>(c.a * coverage + 0.5);
    if (sa == 0)
        return;
    // An empty destination takes the source colour whole, so the unseen colour of a clear pixel
    // cannot tint the result.
    if (sa == 255 || d.a == 0) {
        d = {c.r, c.g, c.b, static_cast<uint8_t>(sa)};
        return;
    }
    // The destination keeps the share the source leaves uncovered, so oa stays within 255. White
    // at alpha 128 over opaque black gives da = 127, oa = 255 and a grey of 128.
    const int da = d.a * (255 - sa) / 255;
    const int oa = sa + da;
    // Colours are straight, so each channel is an average weighted by alpha and divided by the
    // total; oa / 2 rounds to nearest.
    auto ch = [&](uint8_t s, uint8_t dd) { return static_cast<uint8_t>((s * sa + dd * da + oa / 2) / oa); };
    d = {ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), static_cast<uint8_t>(oa)};
}

void Raster::Fill(Rgba c) { std::fill(pixels_.begin(), pixels_.end(), c); }

void Raster::FillRect(int x, int y, int w, int h, Rgba c)
{
    for (int j = std::max(y, 0); j < std::min(y + h, height_); ++j)
        for (int i = std::max(x, 0); i < std::min(x + w, width_); ++i)
            Blend(i, j, c);
}

void Raster::VerticalGradient(int x, int y, int w, int h, Rgba top, Rgba bottom)
{
    for (int j = std::max(y, 0); j < std::min(y + h, height_); ++j) {
        // Measured from the unclipped top, so a gradient partly outside the picture keeps its
        // slope. Dividing by h - 1 makes the last row exactly the bottom colour; a single row
        // takes the top one.
        const double t = h > 1 ? static_cast<double>(j - y) / (h - 1) : 0.0;
        auto mix = [t](uint8_t a, uint8_t b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
        const Rgba c = MakeRgba(mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b),
                                mix(top.a, bottom.a));
        for (int i = std::max(x, 0); i < std::min(x + w, width_); ++i)
            Blend(i, j, c);
    }
}

// y0 and y1 only choose the pixel rows. Sub-rows just outside the shape are sampled too, so
// spansAt must add nothing there. Spans of one sub-row must not overlap, as their coverage is
// summed.
template <class SpansAt>
void Raster::FillSpans(double y0, double y1, Rgba c, SpansAt spansAt)
{
    constexpr int kSubRows = 4;
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0))), iy1 = std::min(height_, static_cast<int>(std::ceil(y1)));
    // The extra cell takes the write to cover[ib] when a span ends exactly at the right edge,
    // where ib equals width_.
    std::vector<float> cover(static_cast<size_t>(width_) + 1);
    Spans spans;
    for (int y = iy0; y < iy1; ++y) {
        std::fill(cover.begin(), cover.end(), 0.0f);
        int lo = width_, hi = -1;
        for (int s = 0; s < kSubRows; ++s) {
            spans.clear();
            // Samples the middle of each quarter row: y + 0.125, 0.375, 0.625 and 0.875.
            spansAt(y + (s + 0.5) / kSubRows, spans);
            for (auto [a, b] : spans) {
                a = std::clamp(a, 0.0, static_cast<double>(width_));
                b = std::clamp(b, 0.0, static_cast<double>(width_));
                if (b <= a)
                    continue;
                const int ia = static_cast<int>(a), ib = static_cast<int>(b);
                lo = std::min(lo, ia);
                hi = std::max(hi, ib);
                const float w = 1.0f / kSubRows;
                // A span inside one pixel adds just its width. Otherwise the end pixels get their
                // covered fraction and those between a full quarter: 2.25 to 4.5 adds 0.1875, 0.25
                // and 0.125 to pixels 2, 3 and 4.
                if (ia == ib) {
                    cover[ia] += static_cast<float>(b - a) * w;
                    continue;
                }
                cover[ia] += static_cast<float>(ia + 1 - a) * w;
                for (int x = ia + 1; x < ib; ++x)
                    cover[x] += w;
                cover[ib] += static_cast<float>(b - ib) * w;
            }
        }
        for (int x = std::max(lo, 0); x <= std::min(hi, width_ - 1); ++x)
            if (cover[x] > 0.001f)
                Blend(x, y, c, cover[x]);
    }
}

namespace {

using Span = std::pair<double, double>;

// The x interval of a rounded rectangle on the line y, if it crosses it.
bool RoundRectSpan(double y, double rx, double ry, double w, double h, double r, Span& out)
{
    if (w <= 0 || h <= 0 || y < ry || y > ry + h)
        return false;
    // The radius is held to half the shorter side, so opposite corners cannot overlap.
    r = std::max(0.0, std::min(r, std::min(w, h) / 2));
    double inset = 0;
    const double dy = y < ry + r ? ry + r - y : y > ry + h - r ? y - (ry + h - r) : 0.0;
    if (dy > 0)
        inset = r - std::sqrt(std::max(0.0, r * r - dy * dy));
    out = {rx + inset, rx + w - inset};
    return true;
}

bool EllipseSpan(double y, double cx, double cy, double rx, double ry, Span& out)
{
    if (rx <= 0 || ry <= 0)
        return false;
    const double d = (y - cy) / ry;
    if (d <= -1 || d >= 1)
        return false;
    const double half = rx * std::sqrt(1 - d * d);
    out = {cx - half, cx + half};
    return true;
}

// An outer interval with an inner one cut out: zero, one or two spans.
void Ring(bool hasOuter, Span outer, bool hasInner, Span inner, std::vector<Span>& out)
{
    if (!hasOuter)
        return;
    // Without a hole on this line, as in the top and bottom of a border, the whole outer span is
    // filled.
    if (!hasInner || inner.second <= inner.first) {
        out.push_back(outer);
        return;
    }
    // Outer 0 to 10 with inner 2 to 8 leaves 0 to 2 and 8 to 10. An empty piece is harmless, since
    // FillSpans skips it.
    out.push_back({outer.first, std::max(outer.first, inner.first)});
    out.push_back({std::min(outer.second, inner.second), outer.second});
}

} // namespace

void Raster::FillRoundRect(double x, double y, double w, double h, double radius, Rgba c)
{
    FillSpans(y, y + h, c, [&](double sy, Spans& out) {
        Span s;
        if (RoundRectSpan(sy, x, y, w, h, radius, s))
            out.push_back(s);
    });
}

void Raster::StrokeRoundRect(double x, double y, double w, double h, double radius, double t, Rgba c)
{
    FillSpans(y, y + h, c, [&](double sy, Spans& out) {
        Span outer, inner;
        const bool o = RoundRectSpan(sy, x, y, w, h, radius, outer);
        // Reducing the radius by t keeps the inner corners on the same centres, so the border is
        // equally thick around them.
        const bool i = RoundRectSpan(sy, x + t, y + t, w - 2 * t, h - 2 * t, std::max(0.0, radius - t), inner);
        Ring(o, outer, i, inner, out);
    });
}

void Raster::FillEllipse(double cx, double cy, double rx, double ry, Rgba c)
{
    FillSpans(cy - ry, cy + ry, c, [&](double sy, Spans& out) {
        Span s;
        if (EllipseSpan(sy, cx, cy, rx, ry, s))
            out.push_back(s);
    });
}

void Raster::StrokeEllipse(double cx, double cy, double rx, double ry, double t, Rgba c)
{
    FillSpans(cy - ry, cy + ry, c, [&](double sy, Spans& out) {
        Span outer, inner;
        const bool o = EllipseSpan(sy, cx, cy, rx, ry, outer);
        const bool i = EllipseSpan(sy, cx, cy, rx - t, ry - t, inner);
        Ring(o, outer, i, inner, out);
    });
}

void Raster::FillPolygon(const std::vector<double>& xy, Rgba c)
{
    // Fewer than three points enclose nothing, and the reads of xy[1] below need at least one
    // point.
    if (xy.size() < 6)
        return;
    double y0 = xy[1], y1 = xy[1];
    for (size_t i = 1; i < xy.size(); i += 2) {
        y0 = std::min(y0, xy[i]);
        y1 = std::max(y1, xy[i]);
    }
    const size_t n = xy.size() / 2;
    std::vector<double> crossings;
    FillSpans(y0, y1, c, [&](double sy, Spans& out) {
        crossings.clear();
        // j starts at the last point, so the outline closes without repeating the first.
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const double xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
            // Strict comparison on both ends counts a vertex lying on the line consistently, and
            // ignores horizontal edges, so yj - yi is never zero below.
            if ((yi > sy) != (yj > sy))
                crossings.push_back(xi + (sy - yi) * (xj - xi) / (yj - yi));
        }
        // Crossings arrive in outline order but are paired from left to right: 1, 4, 6, 9 fills 1
        // to 4 and 6 to 9.
        std::sort(crossings.begin(), crossings.end());
        for (size_t k = 0; k + 1 < crossings.size(); k += 2) // even-odd
            out.push_back({crossings[k], crossings[k + 1]});
    });
}

void Raster::RadialGlow(double cx, double cy, double radius, Rgba c)
{
    const int y0 = std::max(0, static_cast<int>(cy - radius)), y1 = std::min(height_, static_cast<int>(cy + radius) + 1);
    const int x0 = std::max(0, static_cast<int>(cx - radius)), x1 = std::min(width_, static_cast<int>(cx + radius) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Distance is taken from the pixel's centre. The squared falloff leaves a quarter of
            // the strength at half the radius.
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / radius;
            if (d < 1.0)
                Blend(x, y, c, (1 - d) * (1 - d));
        }
}

// pitch is the step in bytes between mask rows and may exceed w. A mask byte of 255 draws c at its
// own full alpha.
void Raster::DrawMask(int x, int y, int w, int h, const uint8_t* mask, int pitch, Rgba c)
{
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (const uint8_t m = mask[static_cast<size_t>(j) * pitch + i])
                Blend(x + i, y + j, c, m / 255.0);
}

void Raster::Paste(const Raster& src, int x, int y)
{
    // Clipping is done here because the pixels bypass Blend; transparent source pixels overwrite
    // too.
    for (int j = 0; j < src.Height(); ++j)
        for (int i = 0; i < src.Width(); ++i)
            if (x + i >= 0 && y + j >= 0 && x + i < width_ && y + j < height_)
                At(x + i, y + j) = src.At(i, j);
}

void Raster::Over(const Raster& src, int x, int y)
{
    for (int j = 0; j < src.Height(); ++j)
        for (int i = 0; i < src.Width(); ++i)
            Blend(x + i, y + j, src.At(i, j));
}

// Alpha itself is unchanged, so a second call would darken again: 200 at alpha 128 becomes 100,
// then 50.
void Raster::PremultiplyAlpha()
{
    for (Rgba& p : pixels_) {
        p.r = static_cast<uint8_t>(p.r * p.a / 255);
        p.g = static_cast<uint8_t>(p.g * p.a / 255);
        p.b = static_cast<uint8_t>(p.b * p.a / 255);
    }
}
