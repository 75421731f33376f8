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
    hue = std::fmod(std::fmod(hue, 360.0) + 360.0, 360.0) / 60.0;
    const int sector = static_cast<int>(hue);
    const double f = hue - sector;
    const double p = value * (1 - saturation), q = value * (1 - saturation * f),
                 t = value * (1 - saturation * (1 - f));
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

Rgba Shade(Rgba c, double amount)
{
    auto mix = [amount](uint8_t v) {
        const double target = amount > 0 ? 255.0 : 0.0;
        return static_cast<int>(std::lround(v + (target - v) * std::fabs(amount)));
    };
    return MakeRgba(mix(c.r), mix(c.g), mix(c.b), c.a);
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

bool Raster::HasTransparency() const
{
    return std::any_of(pixels_.begin(), pixels_.end(), [](const Rgba& p) { return p.a != 255; });
}

void Raster::Blend(int x, int y, Rgba c, double coverage)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0)
        return;
    Rgba& d = At(x, y);
    // Integer source-over in 0..255 units; the common cases (opaque source,
    // empty destination) skip the division.
    const int sa = coverage >= 1.0 ? c.a : static_cast<int>(c.a * coverage + 0.5);
    if (sa == 0)
        return;
    if (sa == 255 || d.a == 0) {
        d = {c.r, c.g, c.b, static_cast<uint8_t>(sa)};
        return;
    }
    const int da = d.a * (255 - sa) / 255;
    const int oa = sa + da;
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
        const double t = h > 1 ? static_cast<double>(j - y) / (h - 1) : 0.0;
        auto mix = [t](uint8_t a, uint8_t b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
        const Rgba c = MakeRgba(mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b),
                                mix(top.a, bottom.a));
        for (int i = std::max(x, 0); i < std::min(x + w, width_); ++i)
            Blend(i, j, c);
    }
}

// Anti-aliasing by sampling: pixels whose four corners agree are taken whole,
// the others are sampled 4 x 4. Shapes here are never thinner than a pixel.
template <class Inside>
void Raster::Coverage(double x0, double y0, double x1, double y1, Rgba c, Inside inside)
{
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0))), iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int ix1 = std::min(width_, static_cast<int>(std::ceil(x1))), iy1 = std::min(height_, static_cast<int>(std::ceil(y1)));
    for (int y = iy0; y < iy1; ++y) {
        for (int x = ix0; x < ix1; ++x) {
            const int corners = inside(x, y) + inside(x + 1.0, y) + inside(x, y + 1.0) + inside(x + 1.0, y + 1.0);
            double cover;
            if (corners == 4 || corners == 0) {
                cover = corners == 4 ? 1.0 : 0.0;
            } else {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
                cover = hits / 16.0;
            }
            Blend(x, y, c, cover);
        }
    }
}

static bool InRoundRect(double px, double py, double x, double y, double w, double h, double r)
{
    if (px < x || py < y || px > x + w || py > y + h)
        return false;
    r = std::min({r, w / 2, h / 2});
    const double cx = std::clamp(px, x + r, x + w - r), cy = std::clamp(py, y + r, y + h - r);
    const double dx = px - cx, dy = py - cy;
    return dx * dx + dy * dy <= r * r;
}

void Raster::FillRoundRect(double x, double y, double w, double h, double radius, Rgba c)
{
    Coverage(x, y, x + w, y + h, c,
             [&](double px, double py) { return InRoundRect(px, py, x, y, w, h, radius); });
}

void Raster::StrokeRoundRect(double x, double y, double w, double h, double radius, double t, Rgba c)
{
    Coverage(x, y, x + w, y + h, c, [&](double px, double py) {
        return InRoundRect(px, py, x, y, w, h, radius) &&
               !InRoundRect(px, py, x + t, y + t, w - 2 * t, h - 2 * t, std::max(0.0, radius - t));
    });
}

static bool InEllipse(double px, double py, double cx, double cy, double rx, double ry)
{
    if (rx <= 0 || ry <= 0)
        return false;
    const double dx = (px - cx) / rx, dy = (py - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

void Raster::FillEllipse(double cx, double cy, double rx, double ry, Rgba c)
{
    Coverage(cx - rx, cy - ry, cx + rx, cy + ry, c,
             [&](double px, double py) { return InEllipse(px, py, cx, cy, rx, ry); });
}

void Raster::StrokeEllipse(double cx, double cy, double rx, double ry, double t, Rgba c)
{
    Coverage(cx - rx, cy - ry, cx + rx, cy + ry, c, [&](double px, double py) {
        return InEllipse(px, py, cx, cy, rx, ry) && !InEllipse(px, py, cx, cy, rx - t, ry - t);
    });
}

void Raster::FillPolygon(const std::vector<double>& xy, Rgba c)
{
    if (xy.size() < 6)
        return;
    double x0 = xy[0], x1 = xy[0], y0 = xy[1], y1 = xy[1];
    for (size_t i = 0; i + 1 < xy.size(); i += 2) {
        x0 = std::min(x0, xy[i]); x1 = std::max(x1, xy[i]);
        y0 = std::min(y0, xy[i + 1]); y1 = std::max(y1, xy[i + 1]);
    }
    const size_t n = xy.size() / 2;
    Coverage(x0, y0, x1, y1, c, [&](double px, double py) {
        bool in = false;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const double xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
            if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
                in = !in;
        }
        return in;
    });
}

void Raster::RadialGlow(double cx, double cy, double radius, Rgba c)
{
    const int y0 = std::max(0, static_cast<int>(cy - radius)), y1 = std::min(height_, static_cast<int>(cy + radius) + 1);
    const int x0 = std::max(0, static_cast<int>(cx - radius)), x1 = std::min(width_, static_cast<int>(cx + radius) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / radius;
            if (d < 1.0)
                Blend(x, y, c, (1 - d) * (1 - d));
        }
}

void Raster::DrawMask(int x, int y, int w, int h, const uint8_t* mask, int pitch, Rgba c)
{
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (const uint8_t m = mask[static_cast<size_t>(j) * pitch + i])
                Blend(x + i, y + j, c, m / 255.0);
}

void Raster::Paste(const Raster& src, int x, int y)
{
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
