/*
 * Draws small sprites from soft glows, polygons and ellipses, and lists them in a table of name,
 * size, format and painter. The painters place their shapes relative to the picture's centre,
 * except for the flower sheet, which works in fixed 60-pixel cells. Sprites meant for additive
 * drawing go through a wrapper that paints first and premultiplies afterwards; the smoke and the
 * flowers keep their plain colour and alpha.
 */
#include "tools/EffectsArt.h"

#include <algorithm>
#include <cmath>

#include "tools/Random.h"

namespace {

const Rgba kWhite = MakeRgba(255, 255, 255);

// Half the width serves as both x and y in the painters below, so the pictures that use it must be
// square.
double Centre(const Raster& r) { return r.Width() / 2.0; }

// The game adds these sprites to the screen with their colour taken whole (the blend ignores
// alpha), so the light's fall-off has to be in the colour itself.
template <void (*Paint)(Raster&, const std::string&, LabelPainter&)>
void Added(Raster& r, const std::string& name, LabelPainter& labels)
{
    // The painter is a template argument, so each Added<...> is an ordinary function that fits
    // DesignedArt::Painter. Premultiplying has to come last, since it scales the colours by the
    // alpha the finished picture ends up with.
    Paint(r, name, labels);
    r.PremultiplyAlpha();
}

// A soft light: a wide faint halo round a brighter core.
void SoftLight(Raster& r, double halo, double core)
{
    // Both sizes are fractions of the half width; the core is drawn second so that it brightens
    // the middle of the halo.
    const double c = Centre(r), radius = c;
    r.RadialGlow(c, c, radius * halo, MakeRgba(255, 255, 255, 170));
    r.RadialGlow(c, c, radius * core, MakeRgba(255, 255, 255, 255));
}

// Outer and inner corners alternate, 2 * points in all; five points put a corner every 36 degrees.
// The quarter turn taken off makes the first tip point straight up when `turn`, in radians, is 0.
Polygon Star(double cx, double cy, int points, double outer, double inner, double turn)
{
    Polygon p;
    for (int i = 0; i < 2 * points; ++i) {
        const double a = turn + M_PI * i / points - M_PI / 2;
        const double radius = i % 2 ? inner : outer;
        p.push_back(cx + std::cos(a) * radius), p.push_back(cy + std::sin(a) * radius);
    }
    return p;
}

// An ellipse turned by `angle` about its own centre.
Polygon TurnedEllipse(double cx, double cy, double rx, double ry, double angle)
{
    Polygon p;
    for (int i = 0; i < 32; ++i) {
        const double t = 2 * M_PI * i / 32, x = std::cos(t) * rx, y = std::sin(t) * ry;
        p.push_back(cx + x * std::cos(angle) - y * std::sin(angle));
        p.push_back(cy + x * std::sin(angle) + y * std::cos(angle));
    }
    return p;
}

// The happy human's star: five points over a faint glow.
void HumanStarHappy(Raster& r, const std::string&, LabelPainter&)
{
    const double c = Centre(r);
    r.RadialGlow(c, c, c, MakeRgba(255, 255, 255, 120));
    r.FillPolygon(Star(c, c, 5, c * 0.82, c * 0.36, 0), kWhite);
}

void LightFireWork(Raster& r, const std::string&, LabelPainter&) { SoftLight(r, 1.0, 0.45); }

void LightCompleted2(Raster& r, const std::string&, LabelPainter&)
{
    const double c = Centre(r);
    r.RadialGlow(c, c, c, MakeRgba(255, 255, 255, 140));
    r.RadialGlow(c, c, c * 0.3, MakeRgba(255, 255, 255, 220));
}

// A glint: a soft light crossed by four thin rays.
void LightGoalComplete(Raster& r, const std::string&, LabelPainter&)
{
    const double c = Centre(r);
    SoftLight(r, 0.8, 0.3);
    r.FillPolygon(Star(c, c, 4, c * 0.98, c * 0.08, 0), MakeRgba(255, 255, 255, 230));
}

// The strike: eight sharp rays of unequal length.
void EnemyStrike(Raster& r, const std::string&, LabelPainter&)
{
    const double c = Centre(r);
    Polygon rays;
    for (int i = 0; i < 16; ++i) {
        const double a = M_PI * i / 8;
        // Odd corners are the notches between rays. Even ones alternate: i = 0, 4, 8, 12 give long
        // rays along the axes, i = 2, 6, 10, 14 shorter ones on the diagonals. In a 32-pixel
        // picture, c = 16 gives about 15.7, 11.2 and 2.9.
        const double radius = i % 2 ? c * 0.18 : (i % 4 ? c * 0.7 : c * 0.98);
        rays.push_back(c + std::cos(a) * radius), rays.push_back(c + std::sin(a) * radius);
    }
    r.RadialGlow(c, c, c * 0.6, MakeRgba(255, 255, 255, 180));
    r.FillPolygon(rays, kWhite);
}

// A puff of smoke: a few soft lumps, each puff in its own arrangement.
void ConstructSmoke(Raster& r, const std::string& name, LabelPainter&)
{
    const double c = Centre(r);
    // The seed comes from the name alone, so a puff keeps its shape from run to run. Angle,
    // distance and radius are drawn in that order from one sequence; an extra or reordered draw
    // changes the lumps after it.
    Random rng(HashName(name));
    for (int i = 0; i < 6; ++i) {
        const double a = rng.Unit() * 2 * M_PI, d = c * 0.3 * rng.Unit();
        r.RadialGlow(c + std::cos(a) * d, c + std::sin(a) * d, c * (0.55 + 0.2 * rng.Unit()),
                     MakeRgba(255, 255, 255, 150));
    }
}

// The flower heads: petals of one colour round a centre of another.
struct Flower
{
    int petals;
    double petalLength, petalWidth;
    // `edge` outlines the petals and also fills the second ring, which sets it apart from the
    // first.
    Rgba petal, edge, heart;
    bool doubled; // a second ring of shorter petals between the first
};

void PaintFlower(Raster& r, double cx, double cy, const Flower& f)
{
    // Half the step between petals: with six petals 60 degrees apart, the second ring sits 30
    // degrees round, in the gaps.
    const double turn = M_PI / f.petals;
    for (int ring = 0; ring < (f.doubled ? 2 : 1); ++ring) {
        const double length = f.petalLength * (ring ? 0.7 : 1.0);
        for (int i = 0; i < f.petals; ++i) {
            const double a = 2 * M_PI * i / f.petals + ring * turn;
            // Centred at 0.55 of the length with a half length of 0.5, a petal reaches 1.05
            // lengths out. The longest here, 26, ends at 27.3, or 28.5 with its edge, inside the
            // cell's 30. Much longer petals would run into the neighbouring flower.
            const double px = cx + std::cos(a) * length * 0.55, py = cy + std::sin(a) * length * 0.55;
            const Polygon petal = TurnedEllipse(px, py, length * 0.5, f.petalWidth * 0.5, a);
            r.FillPolygon(Grown(petal, 1.2), f.edge);
            r.FillPolygon(petal, ring ? f.edge : f.petal);
        }
    }
    // Drawn after the petals to cover their inner ends; the pale spot up and to the left is a
    // highlight.
    r.FillEllipse(cx, cy, f.petalLength * 0.32, f.petalLength * 0.32, f.heart);
    r.FillEllipse(cx - f.petalLength * 0.08, cy - f.petalLength * 0.08, f.petalLength * 0.12, f.petalLength * 0.12,
                  MakeRgba(255, 255, 230, 150));
}

void Flowers(Raster& r, const std::string&, LabelPainter&)
{
    const Flower flowers[8] = {
        {5, 26, 14, MakeRgba(250, 120, 170), MakeRgba(190, 60, 110), MakeRgba(250, 210, 60), false},
        {8, 25, 9, MakeRgba(255, 255, 250), MakeRgba(200, 200, 190), MakeRgba(240, 180, 30), false},
        {6, 24, 15, MakeRgba(120, 150, 250), MakeRgba(60, 80, 190), MakeRgba(255, 240, 120), false},
        {5, 26, 16, MakeRgba(235, 50, 50), MakeRgba(150, 20, 30), MakeRgba(40, 30, 20), false},
        {12, 25, 7, MakeRgba(255, 215, 40), MakeRgba(200, 140, 20), MakeRgba(120, 70, 30), false},
        {6, 25, 12, MakeRgba(190, 110, 230), MakeRgba(120, 50, 160), MakeRgba(250, 250, 200), true},
        {4, 26, 18, MakeRgba(255, 150, 50), MakeRgba(200, 90, 20), MakeRgba(255, 230, 120), false},
        {7, 24, 11, MakeRgba(150, 225, 240), MakeRgba(60, 150, 180), MakeRgba(250, 120, 150), true},
    };
    // Four columns by two rows: flower 6 is centred at (150, 90).
    for (int i = 0; i < 8; ++i)
        PaintFlower(r, 60 * (i % 4) + 30, 60 * (i / 4) + 30, flowers[i]);
}

} // namespace

const std::vector<DesignedArt>& EffectsArt()
{
    // The smoke painter stands here without Added, so its white stays unscaled and only its alpha
    // fades. Its DXT format also needs sides that are multiples of 4.
    static const std::vector<DesignedArt> table = {
        {"Images/Particles/HumanStarHappy", 64, 64, ImageFormat::PngRgba, Added<HumanStarHappy>},
        {"Images/Particles/LightFireWork", 32, 32, ImageFormat::PngRgba, Added<LightFireWork>},
        {"Images/Particles/LightCompleted2", 64, 64, ImageFormat::PngRgba, Added<LightCompleted2>},
        {"Images/Particles/LightGoalComplete", 64, 64, ImageFormat::PngRgba, Added<LightGoalComplete>},
        {"Images/Particles/EnemyStrike", 32, 32, ImageFormat::PngRgba, Added<EnemyStrike>},
        {"Images/Particles/ConstructSmoke0", 64, 64, ImageFormat::DdsDxt5, ConstructSmoke},
        {"Images/Particles/ConstructSmoke1", 64, 64, ImageFormat::DdsDxt5, ConstructSmoke},
        {"Images/Particles/ConstructSmoke2", 64, 64, ImageFormat::DdsDxt5, ConstructSmoke},
        {"Images/Interface/LevelEnd/Flowers", 240, 120, ImageFormat::PngRgba, Flowers},
    };
    return table;
}
