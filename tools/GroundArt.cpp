#include "tools/GroundArt.h"

#include <cmath>

namespace {

constexpr int kWidth = 1024, kHeight = 768;
// The grid's basis in pixels per cell: a step in x, a step in y.
constexpr double kAx = 54, kAy = 15, kBx = -25, kBy = 31;
constexpr double kDet = kAx * kBy - kBx * kAy;

// The waterfall piece lies over the falling stream at (322, 494).
constexpr int kFallW = 215, kFallH = 275;

struct Land
{
    Rgba grass, shade, bed;  // the ground, its patches, and what lies under the water
};

const Land kMeadow = {MakeRgba(104, 150, 70), MakeRgba(84, 128, 58), MakeRgba(120, 104, 72)};
const Land kHeath = {MakeRgba(150, 148, 86), MakeRgba(128, 126, 72), MakeRgba(110, 96, 70)};
const Land kCliffs = {MakeRgba(126, 136, 110), MakeRgba(104, 112, 92), MakeRgba(96, 90, 84)};

// Grass with soft patches and a faint line along every cell edge, so that what stands on the
// ground can be checked against its cells.
void Meadow(Raster& r, const Land& land)
{
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x) {
            const double patch = 0.5 + 0.25 * std::sin(x * 0.013 + std::sin(y * 0.021) * 2) +
                                 0.25 * std::sin(y * 0.017 - x * 0.007);
            Rgba c = MakeRgba(static_cast<uint8_t>(land.grass.r + (land.shade.r - land.grass.r) * patch),
                              static_cast<uint8_t>(land.grass.g + (land.shade.g - land.grass.g) * patch),
                              static_cast<uint8_t>(land.grass.b + (land.shade.b - land.grass.b) * patch));
            const double gx = (kBy * x - kBx * y) / kDet, gy = (kAx * y - kAy * x) / kDet;
            // Distances in pixels to the nearest lines of constant x and of constant y.
            const double dx = std::fabs(gx - std::round(gx)) * kDet / std::hypot(kBx, kBy);
            const double dy = std::fabs(gy - std::round(gy)) * kDet / std::hypot(kAx, kAy);
            if (std::min(dx, dy) < 0.75) {
                c.r = static_cast<uint8_t>(c.r * 0.88), c.g = static_cast<uint8_t>(c.g * 0.88);
                c.b = static_cast<uint8_t>(c.b * 0.88);
            }
            r.At(x, y) = c;
        }
}

// A river winding from the top edge into a lake.
Polygon River()
{
    return CurvedBand(300, -20, 420, 200, 560, 380, 60, 90);
}

void Lake(Raster& r, Rgba c)
{
    r.FillEllipse(640, 430, 180, 115, c);
    r.FillPolygon(River(), c);
}

void Test1Ground(Raster& r, const std::string&, LabelPainter&)
{
    Meadow(r, kMeadow);
    Lake(r, kMeadow.bed);
}

// The alpha's first channel: land white, water black.
void PaintTest1Water(Raster& r)
{
    r.Fill(MakeRgba(255, 255, 255));
    Lake(r, MakeRgba(0, 0, 0));
}

void Test1Alpha(Raster& r, const std::string&, LabelPainter&)
{
    PaintTest1Water(r);
}

void Test2Ground(Raster& r, const std::string&, LabelPainter&)
{
    Meadow(r, kHeath);
    r.FillEllipse(300, 520, 150, 90, kHeath.bed);
    r.FillEllipse(820, 200, 130, 80, kHeath.bed);
}

// The splay opens the pond in the lower left; the menu level's "_" the bay in the upper right.
void Test2Splay(Raster& r, const std::string&, LabelPainter&)
{
    r.Fill(MakeRgba(255, 255, 255));
    r.FillEllipse(300, 520, 150, 90, MakeRgba(0, 0, 0));
}

void Test2Alpha(Raster& r, const std::string&, LabelPainter&)
{
    r.Fill(MakeRgba(255, 255, 255));
    r.FillEllipse(820, 200, 130, 80, MakeRgba(0, 0, 0));
}

// Rocks on both sides of the fall and foam at its foot; the middle stays clear for the stream.
void Test3Waterfall(Raster& r, const std::string&, LabelPainter&)
{
    const Rgba rock = MakeRgba(110, 104, 98), dark = MakeRgba(70, 66, 62), foam = MakeRgba(235, 245, 250, 220);
    r.FillPolygon({0, 0, 40, 0, 30, 90, 46, 180, 34, 275, 0, 275}, dark);
    r.FillPolygon({0, 0, 34, 0, 24, 90, 40, 180, 28, 275, 0, 275}, rock);
    r.FillPolygon({215, 0, 175, 0, 186, 100, 168, 190, 182, 275, 215, 275}, dark);
    r.FillPolygon({215, 0, 181, 0, 192, 100, 174, 190, 188, 275, 215, 275}, rock);
    for (int i = 0; i < 9; ++i)
        r.FillEllipse(40 + i * 17, 262 + (i % 2) * 5, 14, 8, foam);
}

// The game draws a waterfall piece only on its two waterfall levels, "1" and "9": this level's
// ground carries its gorge's rocks and foam itself, so the bed never shows as a bare rectangle.
void Test3Ground(Raster& r, const std::string& name, LabelPainter& labels)
{
    Meadow(r, kCliffs);
    r.FillRect(322, 494, kFallW, kFallH, kCliffs.bed);
    Raster piece(kFallW, kFallH);
    Test3Waterfall(piece, name, labels);
    r.Over(piece, 322, 494);
}

} // namespace

const std::vector<DesignedArt>& GroundArt()
{
    static const std::vector<DesignedArt> table = {
        {"Levels/test1/Background", kWidth, kHeight, ImageFormat::PngRgb, Test1Ground},
        {"Levels/test1/Background_", kWidth, kHeight, ImageFormat::PngGray, Test1Alpha},
        {"Levels/test2/Background", kWidth, kHeight, ImageFormat::PngRgb, Test2Ground},
        {"Levels/test2/Background_splay", kWidth, kHeight, ImageFormat::PngGray, Test2Splay},
        {"Levels/test2/Background_", kWidth, kHeight, ImageFormat::PngGray, Test2Alpha},
        {"Levels/test3/Background", kWidth, kHeight, ImageFormat::PngRgb, Test3Ground},
        {"Levels/test3/Background_waterfall", kFallW, kFallH, ImageFormat::PngRgba, Test3Waterfall},
    };
    return table;
}

bool IsTest1Water(int x, int y)
{
    static const Raster mask = [] {
        Raster r(kWidth, kHeight);
        PaintTest1Water(r);
        return r;
    }();
    return x >= 0 && y >= 0 && x < kWidth && y < kHeight && mask.At(x, y).r < 128;
}

std::vector<std::string> GroundImageNames()
{
    std::vector<std::string> names;
    for (const DesignedArt& art : GroundArt())
        names.push_back(art.name);
    return names;
}
