/*
 * Gathers the art tables of the separate drawing modules into one lookup by resource name, and
 * supplies shape helpers for painting on a Raster. The lookup ignores a language prefix, so
 * localized names share one entry. The gradient helpers first draw a shape into a mask of the
 * raster's size, then use the mask's alpha as coverage. Polygons are flat lists of alternating x
 * and y.
 */
#include "tools/DesignedArt.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "tools/AwardArt.h"
#include "tools/DecorArt.h"
#include "tools/CharacterArt.h"
#include "tools/DialogArt.h"
#include "tools/EffectsArt.h"
#include "tools/FrontEndArt.h"
#include "tools/GridArt.h"
#include "tools/GlobalMapArt.h"
#include "tools/GroundArt.h"
#include "tools/HudArt.h"
#include "tools/LevelEndArt.h"
#include "tools/MainMenuArt.h"
#include "tools/PileArt.h"
#include "tools/WeatherArt.h"

namespace {

// "Local/russian/Images/A" becomes "Images/A". The search starts at 6, just past "Local/"; a name
// with no further slash comes back unchanged.
std::string WithoutLanguage(const std::string& name)
{
    if (name.rfind("Local/", 0) != 0)
        return name;
    const size_t slash = name.find('/', 6);
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Blends a colour running from `top` at row y0 to `bottom` at row y1 through
// the coverage a mask's alpha gives.
void GradientThrough(Raster& r, const Raster& mask, double y0, double y1, Rgba top, Rgba bottom)
{
    for (int y = 0; y < r.Height(); ++y) {
        // Samples the row's centre: from y0 = 10 to y1 = 20, row 14 gives 0.45, so a channel
        // running from 100 to 200 becomes 145. The minimum span of 1 prevents division by zero for
        // flat shapes.
        const double t = std::clamp((y + 0.5 - y0) / std::max(1.0, y1 - y0), 0.0, 1.0);
        auto mix = [t](uint8_t a, uint8_t b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
        const Rgba c = MakeRgba(mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), mix(top.a, bottom.a));
        for (int x = 0; x < r.Width(); ++x)
            if (const uint8_t a = mask.At(x, y).a)
                r.Blend(x, y, c, a / 255.0);
    }
}

} // namespace

const DesignedArt* FindDesignedArt(const std::string& name)
{
    // Built on the first call and never changed, so the returned pointers stay valid until the
    // program shuts down. emplace keeps the earlier entry when two lists use the same name, so the
    // list order decides.
    static const std::map<std::string, DesignedArt> table = [] {
        std::map<std::string, DesignedArt> t;
        for (const std::vector<DesignedArt>* list : {&MainMenuArt(), &DialogArt(), &GridArt(), &GroundArt(), &EffectsArt(),
                                                                   &LevelEndArt(), &WeatherArt(), &DecorArt(), &FrontEndArt(), &HudArt(),
                                                                   &AwardArt(), &PileArt(), &CharacterArt(), &GlobalMapArt()})
            for (const DesignedArt& art : *list)
                t.emplace(art.name, art);
        return t;
    }();
    const auto it = table.find(WithoutLanguage(name));
    return it == table.end() ? nullptr : &it->second;
}

bool IsRussianName(const std::string& name) { return name.rfind("Local/russian/", 0) == 0; }

Polygon CurvedBand(double x0, double y0, double cx, double cy, double x2, double y2, double w0, double w2,
                   double bulge, int teeth)
{
    // Four samples per tooth: 8 teeth give 32 steps, and the test below then sees 0, 0, 1, 1, 2,
    // 2, so two samples at full width alternate with two at 55 percent.
    const int steps = std::max(24, teeth * 4);
    std::vector<double> left, right;
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps, u = 1 - t;
        const double x = u * u * x0 + 2 * u * t * cx + t * t * x2, y = u * u * y0 + 2 * u * t * cy + t * t * y2;
        double dx = 2 * u * (cx - x0) + 2 * t * (x2 - cx), dy = 2 * u * (cy - y0) + 2 * t * (y2 - cy);
        // Where the control point coincides with an end, the tangent there is zero; the floor
        // avoids dividing by zero, and both edges meet on the centre line.
        const double len = std::max(1e-9, std::hypot(dx, dy));
        dx /= len, dy /= len;
        double half = (w0 + (w2 - w0) * t + bulge * std::sin(M_PI * t)) / 2;
        // Leaflets: every other sample along the edge falls back.
        if (teeth > 0 && (i * teeth * 2 / steps) % 2 == 1)
            half *= 0.55;
        left.push_back(x - dy * half), left.push_back(y + dx * half);
        right.push_back(x + dy * half), right.push_back(y - dx * half);
    }
    // The right edge is appended backwards, pair by pair, so that the outline closes without
    // crossing itself between the two sides.
    Polygon p = left;
    for (size_t i = right.size(); i >= 2; i -= 2)
        p.push_back(right[i - 2]), p.push_back(right[i - 1]);
    return p;
}

// Moves each vertex away from the vertices' mean, so edges shift by less than `grow`: a 10 by 10
// square grown by 2 moves its corners about 1.41 along each axis.
Polygon Grown(const Polygon& polygon, double grow)
{
    double cx = 0, cy = 0;
    const size_t n = polygon.size() / 2;
    for (size_t i = 0; i < n; ++i)
        cx += polygon[2 * i], cy += polygon[2 * i + 1];
    cx /= std::max<size_t>(n, 1), cy /= std::max<size_t>(n, 1);
    Polygon out(polygon.size());
    for (size_t i = 0; i < n; ++i) {
        const double dx = polygon[2 * i] - cx, dy = polygon[2 * i + 1] - cy;
        const double len = std::max(1e-9, std::hypot(dx, dy));
        out[2 * i] = polygon[2 * i] + dx / len * grow;
        out[2 * i + 1] = polygon[2 * i + 1] + dy / len * grow;
    }
    return out;
}

void FillPolygonGradient(Raster& r, const Polygon& polygon, Rgba top, Rgba bottom)
{
    // Vertices outside the raster still count, so a shape cut off by the border shows only part of
    // its gradient.
    double y0 = r.Height(), y1 = 0;
    for (size_t i = 1; i < polygon.size(); i += 2)
        y0 = std::min(y0, polygon[i]), y1 = std::max(y1, polygon[i]);
    Raster mask(r.Width(), r.Height());
    mask.FillPolygon(polygon, MakeRgba(255, 255, 255));
    GradientThrough(r, mask, y0, y1, top, bottom);
}

// Scales alpha down by the ellipse's coverage and leaves the colour channels alone: coverage 128
// turns alpha 200 into 99.
void ClearEllipse(Raster& r, double cx, double cy, double rx, double ry)
{
    Raster mask(r.Width(), r.Height());
    mask.FillEllipse(cx, cy, rx, ry, MakeRgba(255, 255, 255));
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x)
            if (const int a = mask.At(x, y).a)
                r.At(x, y).a = static_cast<uint8_t>(r.At(x, y).a * (255 - a) / 255);
}

// The rim is the full shape showing around a fill inset by 2 pixels, so a translucent fill lets
// the rim's colour through. The gradient spans the full height, rim included.
void Plate(Raster& r, double x, double y, double w, double h, double radius, Rgba top, Rgba bottom, Rgba rim,
           bool gleam)
{
    r.FillRoundRect(x, y, w, h, radius, rim);
    Raster mask(r.Width(), r.Height());
    mask.FillRoundRect(x + 2, y + 2, w - 4, h - 4, std::max(0.0, radius - 2), MakeRgba(255, 255, 255));
    GradientThrough(r, mask, y, y + h, top, bottom);
    if (gleam)
        r.FillRoundRect(x + w * 0.08, y + 3, w * 0.84, std::max(2.0, h * 0.22), std::max(0.0, radius * 0.5),
                    MakeRgba(255, 255, 255, 45));
}
