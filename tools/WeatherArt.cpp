#include "tools/WeatherArt.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kCells = 5;

// Cell c shows the drops of slant 4 - c, whose drift runs -6, -3, 0, 3, 6 across the slants;
// a drop falls about 20 pixels for each pixel of drift, its bright head at the bottom.
void RainDrop(Raster& r, const std::string&, LabelPainter&)
{
    const int cell = r.Width() / kCells;
    const double drifts[kCells] = {6, 3, 0, -3, -6};
    for (int c = 0; c < kCells; ++c) {
        const double lean = drifts[c] / 20.0, length = r.Height() - 6;
        const double cx = c * cell + cell / 2.0, top = 3;
        for (int i = 0; i <= 60; ++i) {
            const double t = i / 60.0, y = top + t * length;
            const double x = cx + (t - 0.5) * lean * length;
            const int alpha = static_cast<int>(40 + 215 * t * t);
            r.FillEllipse(x, y, 0.9 + 0.5 * t, 1.2, MakeRgba(220, 235, 255, alpha));
        }
    }
}

void Snow(Raster& r, const std::string&, LabelPainter&)
{
    const double c = r.Width() / 2.0;
    r.RadialGlow(c, c, c, MakeRgba(255, 255, 255, 150));
    r.FillEllipse(c, c, c * 0.45, c * 0.45, MakeRgba(255, 255, 255, 255));
}

// Seen from above at the map's slant: wider than high.
void CircleRain(Raster& r, const std::string&, LabelPainter&)
{
    const double cx = r.Width() / 2.0, cy = r.Height() / 2.0;
    r.StrokeEllipse(cx, cy, cx - 2, cy * 0.55, 2.0, MakeRgba(230, 240, 255, 255));
    r.StrokeEllipse(cx, cy, cx * 0.55, cy * 0.3, 1.2, MakeRgba(230, 240, 255, 150));
}

} // namespace

const std::vector<DesignedArt>& WeatherArt()
{
    static const std::vector<DesignedArt> table = {
        {"Images/Particles/RainDrop", kCells * 12, 40, ImageFormat::TgaBgra32, RainDrop},
        {"Images/Particles/Snow", 16, 16, ImageFormat::DdsArgb32, Snow},
        {"Images/Particles/CircleRain", 32, 32, ImageFormat::PngRgba, CircleRain},
    };
    return table;
}
