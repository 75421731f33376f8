#include "tools/GridArt.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/GlyphRasterizer.h"
#include "tools/ImagePlans.h"

namespace {

// One cell: the tile size and its parallelogram, as the grid's basis draws it.
constexpr int kTileW = 79, kTileH = 46;
const Polygon kCell = {25, 0, 79, 15, 54, 46, 0, 31};
constexpr double kCentreX = 39.5, kCentreY = 23;
// Midpoints of the edges towards x + 1, y - 1, x - 1 and y + 1: the order of the link bits.
constexpr double kEdge[4][2] = {{66.5, 30.5}, {52, 7.5}, {12.5, 15.5}, {27, 38.5}};
// The tile each link combination is drawn on.
constexpr int kLinkTiles[16] = {1, 13, 14, 7, 12, 2, 4, 8, 15, 6, 3, 10, 5, 9, 11, 0};
constexpr int kVariantTiles[8] = {4, 5, 16, 17, 10, 11, 22, 23};

struct Season
{
    const char* name;
    Rgba road, rim, paving;
};
const Season kSeasons[] = {
    {"RoadsForest", MakeRgba(156, 112, 66), MakeRgba(96, 66, 38), MakeRgba(120, 84, 50)},
    {"RoadsRock", MakeRgba(150, 146, 136), MakeRgba(88, 86, 80), MakeRgba(116, 112, 104)},
    {"RoadsSnow", MakeRgba(226, 232, 242), MakeRgba(140, 150, 170), MakeRgba(190, 200, 216)},
    {"RoadsDesert", MakeRgba(222, 190, 122), MakeRgba(160, 124, 70), MakeRgba(196, 160, 98)},
};

const Season& SeasonOf(const std::string& name)
{
    for (const Season& s : kSeasons)
        if (name.find(s.name) != std::string::npos)
            return s;
    return kSeasons[0];
}

// A band of the given width from one point to another, run on a little so that it reaches the
// cell's edge.
Polygon Band(double x0, double y0, double x1, double y1, double width, double runOn)
{
    double dx = x1 - x0, dy = y1 - y0;
    const double length = std::max(1e-9, std::hypot(dx, dy));
    dx /= length, dy /= length;
    x1 += dx * runOn, y1 += dy * runOn;
    const double nx = -dy * width / 2, ny = dx * width / 2;
    return {x0 + nx, y0 + ny, x1 + nx, y1 + ny, x1 - nx, y1 - ny, x0 - nx, y0 - ny};
}

// Keeps only what lies on the cell, and a pixel beyond it, so that neighbouring tiles overlap
// instead of letting the ground show through their anti-aliased edges.
void CutToCell(Raster& tile)
{
    Raster mask(kTileW, kTileH);
    mask.FillPolygon(Grown(kCell, 1.0), MakeRgba(255, 255, 255));
    for (int y = 0; y < kTileH; ++y)
        for (int x = 0; x < kTileW; ++x) {
            Rgba& p = tile.At(x, y);
            p.a = static_cast<uint8_t>(p.a * mask.At(x, y).a / 255);
        }
}

Raster LinkTile(const Season& s, int links)
{
    Raster tile(kTileW, kTileH);
    for (int pass = 0; pass < 2; ++pass) {
        const Rgba c = pass == 0 ? s.rim : s.road;
        const double width = pass == 0 ? 16 : 12;
        for (int k = 0; k < 4; ++k)
            if (links & (1 << k))
                tile.FillPolygon(Band(kCentreX, kCentreY, kEdge[k][0], kEdge[k][1], width, 4), c);
        tile.FillEllipse(kCentreX, kCentreY, width / 2 + 1, width / 2 - 1, c);
    }
    CutToCell(tile);
    return tile;
}

// Variants 0..3 run along x, 4..7 along y; each pair has its own paving.
Raster VariantTile(const Season& s, int variant, LabelPainter& labels)
{
    Raster tile(kTileW, kTileH);
    const double* from = variant < 4 ? kEdge[2] : kEdge[1];
    const double* to = variant < 4 ? kEdge[0] : kEdge[3];
    const double dx = to[0] - from[0], dy = to[1] - from[1];
    tile.FillPolygon(Band(from[0] - dx * 0.1, from[1] - dy * 0.1, to[0], to[1], 16, 6), s.rim);
    tile.FillPolygon(Band(from[0] - dx * 0.1, from[1] - dy * 0.1, to[0], to[1], 12, 6), s.road);
    // Stones along the run: a different count and offset for each variant.
    const int stones = 3 + variant % 4;
    for (int i = 0; i < stones; ++i) {
        const double t = (i + 0.5 + (variant % 2) * 0.25) / stones;
        const double side = (i % 2 ? 1 : -1) * (variant % 4 >= 2 ? 2.5 : 1.5);
        tile.FillEllipse(from[0] + dx * t - dy / 20 * side, from[1] + dy * t + dx / 20 * side, 3, 2, s.paving);
    }
    CutToCell(tile);
    labels.Draw(tile, std::to_string(variant), 34, 16, 12, 14, MakeRgba(20, 20, 20), MakeRgba(255, 255, 255, 200));
    return tile;
}

void RoadSheet(Raster& r, const std::string& name, LabelPainter& labels)
{
    const Season& s = SeasonOf(name);
    for (int links = 0; links < 16; ++links) {
        const int t = kLinkTiles[links];
        r.Over(LinkTile(s, links), (t % 4) * kTileW, (t / 4) * kTileH);
    }
    for (int v = 0; v < 8; ++v) {
        const int t = kVariantTiles[v];
        r.Over(VariantTile(s, v, labels), (t % 6) * kTileW, (t / 6) * kTileH);
    }
}

void DebugCell(Raster& r, const std::string& name, LabelPainter&)
{
    const Rgba c = name.find("Red") != std::string::npos     ? MakeRgba(230, 40, 40)
                   : name.find("Green") != std::string::npos ? MakeRgba(40, 210, 60)
                                                             : MakeRgba(240, 220, 40);
    r.FillPolygon(kCell, WithAlpha(c, 128));
}

// A range tile, drawn one pixel up and left of its cell: the cell shaded, and bright strips on
// the sides that are the range's outline. Tiles 1 to 9: low x, corner low x and low y, low y,
// corner high x and low y, high x, corner high x and high y, high y, corner low x and high y,
// inner.
void RangeTile(Raster& r, const std::string& name, LabelPainter&)
{
    const int tile = TrailingNumber(name);
    Polygon cell = kCell;
    for (double& v : cell)
        v += 1;
    r.FillPolygon(cell, MakeRgba(120, 200, 255, 70));
    // The corners: (x, y), (x + 1, y), (x + 1, y + 1), (x, y + 1); edge i runs from corner i.
    const double cx = kCentreX + 1, cy = kCentreY + 1;
    auto strip = [&](int edge) {
        const double ax = cell[2 * edge], ay = cell[2 * edge + 1];
        const double bx = cell[(2 * edge + 2) % 8], by = cell[(2 * edge + 3) % 8];
        const double f = 0.14;
        r.FillPolygon({ax, ay, bx, by, bx + (cx - bx) * f, by + (cy - by) * f, ax + (cx - ax) * f, ay + (cy - ay) * f},
                      MakeRgba(230, 250, 255, 230));
    };
    // Edges: 0 low y, 1 high x, 2 high y, 3 low x.
    const bool lowX = tile == 1 || tile == 2 || tile == 8, highX = tile == 4 || tile == 5 || tile == 6;
    const bool lowY = tile == 2 || tile == 3 || tile == 4, highY = tile == 6 || tile == 7 || tile == 8;
    if (lowY)
        strip(0);
    if (highX)
        strip(1);
    if (highY)
        strip(2);
    if (lowX)
        strip(3);
}

} // namespace

const std::vector<DesignedArt>& GridArt()
{
    static const std::vector<DesignedArt> table = [] {
        std::vector<DesignedArt> t;
        for (const Season& s : kSeasons)
            t.push_back({std::string("Images/Grid/") + s.name, kTileW * 6, kTileH * 4, ImageFormat::PngRgba, RoadSheet});
        for (const char* c : {"Red", "Green", "Yellow"})
            t.push_back({std::string("Images/Grid/DebugGrid") + c, kTileW, kTileH, ImageFormat::DdsArgb32, DebugCell});
        for (int i = 1; i <= 9; ++i)
            t.push_back({"Images/Grid/DecorRadius" + std::to_string(i), kTileW + 2, kTileH + 2, ImageFormat::PngRgba,
                         RangeTile});
        return t;
    }();
    return table;
}

std::vector<std::string> RoadSheetNames()
{
    std::vector<std::string> names;
    for (const Season& s : kSeasons)
        names.push_back(std::string("Images/Grid/") + s.name);
    return names;
}
