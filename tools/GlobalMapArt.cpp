#include "tools/GlobalMapArt.h"

#include "tools/GlobalMapData.h"
#include "tools/PlaceholderArt.h"
#include "tools/Random.h"

#include <algorithm>
#include <cmath>

namespace {

const Rgba kLine = MakeRgba(52, 34, 20);
const Rgba kStoneTop = MakeRgba(150, 126, 96);
const Rgba kStoneBottom = MakeRgba(96, 76, 56);
const Rgba kPocket = MakeRgba(46, 32, 22, 230);
constexpr int kPart = 1024;

// Four frames stacked from the top: normal, pressed, disabled, hover. The plate fills the hit
// rectangle (x, y, w, h) of each frame.
void StackedButton(Raster& r, int frameH, double x, double y, double w, double h)
{
    const Rgba tops[4] = {MakeRgba(92, 160, 70), MakeRgba(56, 110, 44), MakeRgba(128, 128, 122), MakeRgba(130, 200, 96)};
    const Rgba bottoms[4] = {MakeRgba(50, 104, 40), MakeRgba(34, 72, 28), MakeRgba(90, 90, 86), MakeRgba(74, 140, 56)};
    for (int k = 0; k < 4; ++k) {
        Raster frame(r.Width(), frameH);
        Plate(frame, x - 3, y - 3, w + 6, h + 6, 14, tops[k], bottoms[k], kLine, k != 1);
        r.Paste(frame, 0, k * frameH);
    }
}

void ButtonBig(Raster& r, const std::string&, LabelPainter&)
{
    StackedButton(r, 77, 9, 9, 117, 59);
}

void ButtonSmall(Raster& r, const std::string&, LabelPainter&)
{
    StackedButton(r, 59, 7, 7, 90, 45);
}

// Two columns of 60 x 70 (previous, next) and four states down; the arrow fills the hit
// rectangle (7, 8, 44, 53).
void InventoryButtons(Raster& r, const std::string&, LabelPainter&)
{
    const Rgba states[4] = {MakeRgba(226, 180, 80), MakeRgba(170, 120, 50), MakeRgba(120, 116, 108),
                            MakeRgba(250, 214, 120)};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 2; ++column) {
            const double x = column * 60, y = row * 70;
            const bool next = column == 1;
            const double tip = next ? x + 51 : x + 7, back = next ? x + 9 : x + 49;
            const Polygon arrow = {back, y + 10, tip, y + 34.5, back, y + 59, next ? back + 8 : back - 8, y + 34.5};
            r.FillPolygon(Grown(arrow, 3), kLine);
            r.FillPolygon(arrow, states[row]);
        }
    }
}

void InventorySlot(Raster& r, const std::string&, LabelPainter&)
{
    r.FillRoundRect(2, 2, 91, 91, 16, kPocket);
    r.StrokeRoundRect(2, 2, 91, 91, 16, 3, MakeRgba(180, 150, 100));
}

// The bottom strip: a stone ledge under the five slots and the two arrows.
void InventoryPanel(Raster& r, const std::string&, LabelPainter&)
{
    Plate(r, 140, 10, 700, r.Height() - 6, 18, kStoneTop, kStoneBottom, kLine);
}

// The rank plate: a medallion on the left and the bar's trough right of it, where the full bar
// is drawn at (74, 16) from the plate's corner.
void RankBarEmpty(Raster& r, const std::string&, LabelPainter&)
{
    Plate(r, 40, 4, 218, 52, 14, kStoneTop, kStoneBottom, kLine);
    r.FillRoundRect(72, 14, 176, 26, 8, kPocket);
    r.FillEllipse(40, 45, 38, 40, MakeRgba(230, 190, 80));
    r.StrokeEllipse(40, 45, 38, 40, 3, kLine);
    r.FillEllipse(40, 45, 24, 26, MakeRgba(250, 226, 140));
}

void RankBarFull(Raster& r, const std::string&, LabelPainter&)
{
    r.FillRoundRect(0, 0, r.Width(), r.Height(), 8, MakeRgba(236, 190, 60));
    r.FillRoundRect(4, 2, r.Width() - 8, 6, 3, MakeRgba(255, 240, 170, 200));
}

// The plate behind the Trophy button at the top right.
void TrophiesPanel(Raster& r, const std::string&, LabelPainter&)
{
    Plate(r, 30, -20, r.Width() - 30, r.Height() + 10, 22, kStoneTop, kStoneBottom, kLine);
}

// The trophies dialog: a stone frame around twelve pockets, one per trophy cell, and the OK
// button's ledge at the bottom.
void TrophiesDialog(Raster& r, const std::string&, LabelPainter&)
{
    Plate(r, 4, 4, r.Width() - 8, r.Height() - 8, 30, MakeRgba(170, 140, 100), MakeRgba(110, 84, 60), kLine);
    r.FillRoundRect(30, 26, r.Width() - 60, r.Height() - 110, 20, MakeRgba(70, 52, 36, 200));
    // The dialog stands at (132, 54) on the screen; the cells at (202 + 155 col, 91.5 + 155 row).
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            r.FillEllipse(70 + 77.5 + 155 * col, 37.5 + 77.5 + 155 * row, 66, 66, MakeRgba(40, 28, 18, 160));
}

// The stored item's info panel: its content area (267 x 105) stands 25 right and 30 down.
void DialogInfo(Raster& r, const std::string&, LabelPainter&)
{
    Plate(r, 18, 24, 281, 117, 20, MakeRgba(90, 70, 50), MakeRgba(50, 38, 26), kLine, false);
}

// A soft grey-white cloud of fog, densest in its middle.
void FogWar(Raster& r, const std::string& name, LabelPainter&)
{
    const int w = r.Width(), h = r.Height();
    Random rng(3000 + static_cast<unsigned>(name.back()));
    for (int i = 0; i < 7; ++i) {
        const double cx = w * (0.3 + 0.4 * rng.Unit()), cy = h * (0.35 + 0.3 * rng.Unit());
        r.RadialGlow(cx, cy, std::min(w, h) * (0.35 + 0.15 * rng.Unit()), MakeRgba(226, 230, 236, 80));
    }
}

// A beam of sunlight along the picture's length: narrow and bright at its left end, where the
// sun is, widening and fading toward the right. The map turns it upright, left end up.
void SunRay(Raster& r, const std::string&, LabelPainter&)
{
    const int w = r.Width(), h = r.Height();
    for (int x = 0; x < w; ++x) {
        const double t = static_cast<double>(x) / w;
        const double half = h * (0.15 + 0.35 * t);
        // Faint at the sun's edge too, so the beam has no cut end.
        const int alpha = static_cast<int>(90 * (1 - t) * std::min(1.0, t * 8));
        for (int y = 0; y < h; ++y) {
            const double d = std::fabs(y + 0.5 - h / 2.0) / half;
            if (d < 1)
                r.Blend(x, y, MakeRgba(255, 236, 170, alpha), 1 - d * d);
        }
    }
    // Added to the screen as it is: its colour carries the light's strength.
    r.PremultiplyAlpha();
}

// A bare footprint of the walking flag.
void WayPoint(Raster& r, const std::string&, LabelPainter&)
{
    const double w = r.Width(), h = r.Height();
    r.FillEllipse(w / 2, h * 0.6, w * 0.22, h * 0.3, MakeRgba(70, 46, 26, 220));
    for (int t = 0; t < 3; ++t)
        r.FillEllipse(w / 2 + (t - 1) * w * 0.16, h * 0.2, w * 0.07, h * 0.08, MakeRgba(70, 46, 26, 220));
}

// Region masks: a land pixel near a pin of the long list has 5 x (its level's number from 1),
// so the region of a level opens once that level is won; the sea and everything else is 255,
// no region, and keeps its water.
void WorldMapRegions(Raster& r, const std::string& name, LabelPainter&)
{
    const int part = name.back() - '1';
    const auto& pins = Campaign25Pins();
    const double reach = 150;
    Raster land(r.Width(), r.Height(), MakeRgba(0, 0, 0));
    ForEachIsland(part + 1, r.Width(), r.Height(), [&land](double cx, double cy, double rx, double ry) {
        land.FillEllipse(cx, cy, rx, ry, MakeRgba(255, 255, 255));
    });
    for (int y = 0; y < r.Height(); ++y) {
        for (int x = 0; x < r.Width(); ++x) {
            if (land.At(x, y).r < 128) {
                r.At(x, y) = MakeRgba(255, 255, 255);
                continue;
            }
            const double wx = part * kPart + x, wy = y;
            int nearest = -1;
            double best = reach;
            for (size_t k = 0; k < pins.size(); ++k) {
                const double d = std::hypot(wx - pins[k].first, wy - pins[k].second);
                if (d < best)
                    best = d, nearest = static_cast<int>(k);
            }
            const int v = nearest < 0 ? 255 : 5 * (nearest + 1);
            r.At(x, y) = MakeRgba(v, v, v);
        }
    }
}

} // namespace

const std::vector<DesignedArt>& GlobalMapArt()
{
    static const std::vector<DesignedArt> art = {
        {"Images/Interface/GlobalMap/ButtonBig", 135, 4 * 77, ImageFormat::PngRgba, ButtonBig},
        {"Images/Interface/GlobalMap/ButtonSmall", 104, 4 * 59, ImageFormat::PngRgba, ButtonSmall},
        {"Images/Interface/GlobalMap/InventoryButtons", 120, 280, ImageFormat::PngRgba, InventoryButtons},
        {"Images/Interface/GlobalMap/InventorySlot", 95, 95, ImageFormat::PngRgba, InventorySlot},
        {"Images/Interface/GlobalMap/InventoryPanel", 1024, 110, ImageFormat::PngRgba, InventoryPanel},
        {"Images/Interface/GlobalMap/RankBarEmpty", 262, 91, ImageFormat::PngRgba, RankBarEmpty},
        {"Images/Interface/GlobalMap/RankBarFull", 170, 20, ImageFormat::PngRgba, RankBarFull},
        {"Images/Interface/GlobalMap/TrophiesPanel", 300, 80, ImageFormat::PngRgba, TrophiesPanel},
        {"Images/Interface/Trophies/Dialog", 760, 560, ImageFormat::PngRgba, TrophiesDialog},
        {"Images/Interface/NewItemDialog/DialogInfo", 317, 165, ImageFormat::PngRgba, DialogInfo},
        {"Images/Interface/GlobalMap/FogWar_01", 200, 152, ImageFormat::DdsDxt5, FogWar},
        {"Images/Interface/GlobalMap/FogWar_02", 200, 152, ImageFormat::DdsDxt5, FogWar},
        {"Images/Interface/GlobalMap/FogWar_03", 200, 152, ImageFormat::DdsDxt5, FogWar},
        {"Images/Props/Common/SunRay_01", 480, 120, ImageFormat::PngRgba, SunRay},
        {"Images/Interface/GlobalMap/WayPoint", 20, 24, ImageFormat::PngRgba, WayPoint},
        {"Images/Interface/GlobalMap/WorldMapRegions1", 1024, 768, ImageFormat::TgaColorMapped, WorldMapRegions},
        {"Images/Interface/GlobalMap/WorldMapRegions2", 1024, 768, ImageFormat::TgaColorMapped, WorldMapRegions},
        {"Images/Interface/GlobalMap/WorldMapRegions3", 1024, 768, ImageFormat::TgaColorMapped, WorldMapRegions},
    };
    return art;
}

bool PaintMapCreatureFrame(Raster& strip, const std::string& pack, const std::string& sequence, int ox, int w, int h,
                           int frame, int frames)
{
    const double t = frames > 1 ? static_cast<double>(frame) / frames : 0.0;
    const double cx = ox + w / 2.0, cy = h / 2.0;
    if (pack == "Animation/Decor/Sea-Gull") {
        const bool shadow = sequence == "Shadow";
        const Rgba body = shadow ? MakeRgba(0, 0, 0, 90) : MakeRgba(246, 246, 240);
        const Rgba wing = shadow ? MakeRgba(0, 0, 0, 90) : MakeRgba(200, 204, 210);
        const double lift = std::sin(t * 2 * M_PI) * h * 0.32;
        // Wings from the body's middle, beating up and down; the head looks left.
        for (const double side : {-1.0, 1.0})
            strip.FillPolygon({cx, cy, cx + side * w * 0.46, cy - lift, cx + side * w * 0.22, cy + h * 0.08}, wing);
        strip.FillEllipse(cx, cy + h * 0.05, w * 0.18, h * 0.12, body);
        strip.FillEllipse(cx - w * 0.17, cy, w * 0.08, h * 0.09, body);
        if (!shadow)
            strip.FillPolygon({cx - w * 0.24, cy, cx - w * 0.32, cy + h * 0.03, cx - w * 0.24, cy + h * 0.05},
                              MakeRgba(240, 170, 40));
        return true;
    }
    if (pack == "Animation/Decor/Flying_Fish") {
        // A jump: up out of the water and down again, with a splash at both ends.
        const double arc = std::sin(t * M_PI);
        const double fx = ox + w * (0.15 + 0.7 * t), fy = h * (0.85 - 0.65 * arc);
        const double tilt = std::cos(t * M_PI) * 0.6;
        strip.FillPolygon({fx - w * 0.12, fy + tilt * h * 0.1, fx + w * 0.12, fy - tilt * h * 0.1, fx + w * 0.05,
                           fy + h * 0.06},
                          MakeRgba(120, 170, 220));
        strip.FillEllipse(fx, fy, w * 0.1, h * 0.05, MakeRgba(190, 220, 240));
        if (frame == 0 || frame == frames - 1)
            strip.FillEllipse(fx, h * 0.9, w * 0.1, h * 0.05, MakeRgba(255, 255, 255, 180));
        return true;
    }
    return false;
}
