#include "tools/DecorArt.h"

#include <algorithm>
#include <cmath>

#include "tools/Random.h"

namespace {

// Where the menu village's small camp fire burns, and the corner the game puts the menu's
// highlight at: the glow is centred on the fire.
constexpr int kMenuFireX = 620, kMenuFireY = 250;
constexpr int kHighlightX = 409, kHighlightY = 18;

// A flame: a drop, round below and pointed above, white at its heart. The game tints it orange
// and adds it to the screen, so its fall-off lies in the colour.
void FlameCell(Raster& r, double x, double y, double size, int variant)
{
    const double cx = x + size / 2, base = y + size * 0.78;
    const double lean = (variant % 3 - 1) * size * 0.06;
    Polygon drop;
    for (int i = 0; i <= 24; ++i) {
        const double t = M_PI * 2 * i / 24;
        const double up = std::cos(t) > 0 ? 0.0 : -std::cos(t);
        const double rx = size * (0.24 + 0.04 * (variant % 2)) * (1 - 0.75 * up);
        drop.push_back(cx + std::sin(t) * rx + lean * up);
        drop.push_back(base - size * 0.62 * up + std::cos(t) * size * 0.16 * (1 - up));
    }
    r.FillPolygon(drop, MakeRgba(255, 255, 255, 150));
    r.RadialGlow(cx, base - size * 0.12, size * 0.3, MakeRgba(255, 255, 255, 255));
}

void Fire(Raster& r, const std::string&, LabelPainter&)
{
    const int cell = r.Width() / 4;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column)
            FlameCell(r, column * cell, row * cell, cell, row * 4 + column);
    r.PremultiplyAlpha();
}

// The warm light over a fire, added to the screen and scaled to the fire's size: faint, so that
// it brightens the ground round the fire without washing it out.
void FireLight(Raster& r, const std::string&, LabelPainter&)
{
    const double c = r.Width() / 2.0;
    r.RadialGlow(c, c, c, MakeRgba(255, 170, 80, 90));
    r.RadialGlow(c, c, c * 0.35, MakeRgba(255, 200, 120, 70));
    r.PremultiplyAlpha();
}

// A puff: a few soft lumps in grey, each cell in its own arrangement.
void Smoke(Raster& r, const std::string&, LabelPainter&)
{
    const int cell = r.Width() / 4;
    Random rng(HashName("Smoke"));
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column) {
            const double cx = column * cell + cell / 2.0, cy = row * cell + cell / 2.0;
            for (int i = 0; i < 5; ++i) {
                const double a = rng.Unit() * 2 * M_PI, d = cell * 0.14 * rng.Unit();
                r.RadialGlow(cx + std::cos(a) * d, cy + std::sin(a) * d, cell * (0.3 + 0.12 * rng.Unit()),
                             MakeRgba(200, 200, 205, 170));
            }
        }
}

// The warm light a camp fire throws over the menu's ground, in straight alpha: the game lays it
// over the background at a flickering strength.
void MenuHighlight(Raster& r, const std::string&, LabelPainter&)
{
    const double cx = kMenuFireX - kHighlightX, cy = kMenuFireY - kHighlightY;
    r.RadialGlow(cx, cy, 210, MakeRgba(255, 190, 90, 150));
    r.RadialGlow(cx, cy, 110, MakeRgba(255, 215, 130, 170));
}

// A beam of morning light falling from the top: brightest along its middle, fading at its foot.
void SunBeam(Raster& r, const std::string&, LabelPainter&)
{
    const int w = r.Width(), h = r.Height();
    for (int y = 0; y < h; ++y) {
        const double t = static_cast<double>(y) / h;
        const double half = w * (0.18 + 0.3 * t), centre = w / 2.0 + (t - 0.5) * w * 0.2;
        for (int x = 0; x < w; ++x) {
            const double d = std::fabs(x + 0.5 - centre) / half;
            if (d >= 1)
                continue;
            const double strength = (1 - d * d) * (1 - t) * std::min(1.0, t * 8);
            r.At(x, y) = MakeRgba(255, 245, 200, static_cast<int>(140 * strength));
        }
    }
    r.PremultiplyAlpha();
}

void Rainbow(Raster& r, const std::string&, LabelPainter&)
{
    const double cx = r.Width() / 2.0, cy = r.Height() - 10.0;
    const Rgba bands[] = {MakeRgba(230, 60, 60, 110),  MakeRgba(240, 150, 50, 110), MakeRgba(240, 230, 70, 110),
                          MakeRgba(80, 200, 80, 110),  MakeRgba(70, 140, 230, 110), MakeRgba(130, 80, 200, 110)};
    double radius = cx - 4;
    for (const Rgba& band : bands) {
        r.StrokeEllipse(cx, cy, radius, radius * 0.9, 6, band);
        radius -= 6;
    }
    // The arc's feet fade into the ground.
    for (int y = r.Height() - 40; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x) {
            Rgba& p = r.At(x, y);
            p.a = static_cast<uint8_t>(p.a * (r.Height() - y) / 40);
        }
    // Added to the screen like the sun beams: its fall-off lies in the colour.
    r.PremultiplyAlpha();
}

// A broad tree: its trunk, the dark mass of its crown. The game sways eleven leaf clusters over
// the crown at their own offsets.
void Tree(Raster& r, const std::string&, LabelPainter&)
{
    const double cx = r.Width() / 2.0;
    r.FillEllipse(cx, r.Height() - 8, 40, 8, MakeRgba(0, 0, 0, 70));
    r.FillPolygon({cx - 12, static_cast<double>(r.Height() - 8), cx - 8, 120, cx + 8, 120, cx + 12,
                   static_cast<double>(r.Height() - 8)},
                  MakeRgba(110, 75, 45));
    r.FillPolygon({cx - 4, 150, cx - 40, 110, cx - 34, 106, cx, 140}, MakeRgba(100, 68, 40));
    Random rng(HashName("Tree"));
    for (int i = 0; i < 14; ++i)
        r.FillEllipse(20 + rng.Unit() * (r.Width() - 40), 30 + rng.Unit() * 100, 30 + rng.Unit() * 16,
                      24 + rng.Unit() * 12, FromHsv(110 + rng.Unit() * 20, 0.6, 0.35 + 0.1 * rng.Unit()));
}

// One cluster of leaves, each cluster turned its own way.
void Leaves(Raster& r, const std::string& name, LabelPainter&)
{
    Random rng(HashName(name));
    const double c = r.Width() / 2.0;
    for (int i = 0; i < 5; ++i) {
        const double a = rng.Unit() * 2 * M_PI, d = c * 0.35 * rng.Unit();
        const double x = c + std::cos(a) * d, y = c + std::sin(a) * d;
        r.FillEllipse(x, y, c * 0.42, c * 0.26, FromHsv(95 + rng.Unit() * 30, 0.65, 0.55 + 0.2 * rng.Unit()));
    }
}

// Stones in a ring round charred logs; the game lights the fire over them.
void CampfireStones(Raster& r, double scale)
{
    const double cx = r.Width() / 2.0, cy = r.Height() * 0.55;
    r.FillEllipse(cx, cy, 20 * scale, 9 * scale, MakeRgba(50, 35, 25));
    r.FillPolygon({cx - 16 * scale, cy + 2 * scale, cx + 12 * scale, cy - 5 * scale, cx + 14 * scale, cy - 1 * scale,
                   cx - 14 * scale, cy + 6 * scale},
                  MakeRgba(120, 80, 45));
    r.FillPolygon({cx + 16 * scale, cy + 2 * scale, cx - 12 * scale, cy - 5 * scale, cx - 14 * scale, cy - 1 * scale,
                   cx + 14 * scale, cy + 6 * scale},
                  MakeRgba(100, 65, 38));
    for (int i = 0; i < 9; ++i) {
        const double a = 2 * M_PI * i / 9;
        r.FillEllipse(cx + std::cos(a) * 21 * scale, cy + std::sin(a) * 9 * scale, 4.5 * scale, 3.5 * scale,
                      FromHsv(30, 0.1, 0.45 + 0.05 * (i % 3)));
    }
}

void Campfire(Raster& r, const std::string&, LabelPainter&) { CampfireStones(r, 1.0); }

void CampfireSmall(Raster& r, const std::string&, LabelPainter&) { CampfireStones(r, 0.6); }

// A stone that glows by itself: the level's light leaves it white.
void GlowStone(Raster& r, const std::string&, LabelPainter&)
{
    const double cx = r.Width() / 2.0;
    r.RadialGlow(cx, 18, 16, MakeRgba(160, 240, 255, 160));
    r.FillPolygon({cx - 8, 30, cx - 6, 8, cx, 2, cx + 6, 8, cx + 8, 30}, MakeRgba(120, 220, 240));
    r.FillPolygon({cx - 2, 28, cx - 2, 8, cx, 4, cx + 3, 9, cx + 3, 28}, MakeRgba(220, 250, 255));
}

void Stone(Raster& r, const std::string&, LabelPainter&)
{
    r.FillEllipse(r.Width() / 2.0, r.Height() * 0.62, r.Width() * 0.46, r.Height() * 0.34, MakeRgba(0, 0, 0, 60));
    r.FillEllipse(r.Width() / 2.0, r.Height() * 0.48, r.Width() * 0.42, r.Height() * 0.38, MakeRgba(130, 128, 122));
    r.FillEllipse(r.Width() * 0.42, r.Height() * 0.38, r.Width() * 0.2, r.Height() * 0.14, MakeRgba(170, 168, 160));
}

// A firefly's light: a green-gold core in a soft halo, each of the five frames a little brighter
// or dimmer, premultiplied for the game to add to the screen.
void LightBug(Raster& r, const std::string&, LabelPainter&)
{
    const int cell = r.Height();
    for (int f = 0; f < r.Width() / cell; ++f) {
        const double cx = f * cell + cell / 2.0, cy = cell / 2.0, glow = 0.75 + 0.06 * f;
        r.RadialGlow(cx, cy, cell * 0.5 * glow, MakeRgba(200, 255, 120, 150));
        r.RadialGlow(cx, cy, cell * 0.2, MakeRgba(255, 255, 210, 255));
    }
    r.PremultiplyAlpha();
}

// The mist's puff: soft, white and without an edge.
void WaterfallSmoke(Raster& r, const std::string&, LabelPainter&)
{
    const double c = r.Width() / 2.0;
    Random rng(HashName("WaterfallSmoke"));
    for (int i = 0; i < 6; ++i) {
        const double a = rng.Unit() * 2 * M_PI, d = c * 0.25 * rng.Unit();
        r.RadialGlow(c + std::cos(a) * d, c + std::sin(a) * d, c * (0.55 + 0.2 * rng.Unit()),
                     MakeRgba(255, 255, 255, 45));
    }
}

// A wave's crest of foam: a bright line along a low arch, fading into the water below it and
// toward both ends.
void SeaWave(Raster& r, const std::string&, LabelPainter&)
{
    const int w = r.Width(), h = r.Height();
    for (int x = 0; x < w; ++x) {
        const double t = (x + 0.5) / w, ends = std::sqrt(std::sin(M_PI * t));
        const double crest = h * (0.45 - 0.25 * std::sin(M_PI * t));
        for (int y = 0; y < h; ++y) {
            const double below = (y + 0.5 - crest) / (h - crest);
            if (below < -0.08)
                continue;
            const double strength = below < 0 ? 1 + below / 0.08 : (1 - below) * (1 - below);
            r.At(x, y) = MakeRgba(255, 255, 255, static_cast<int>(235 * strength * ends));
        }
    }
}

// A lantern on its post, and the warm light it throws at night.
void Lantern(Raster& r, const std::string&, LabelPainter&)
{
    const double cx = r.Width() / 2.0, h = r.Height();
    r.FillEllipse(cx, h - 5, 12, 4, MakeRgba(0, 0, 0, 70));
    r.FillRect(static_cast<int>(cx) - 2, 20, 4, static_cast<int>(h) - 24, MakeRgba(95, 65, 40));
    r.FillRect(static_cast<int>(cx) - 2, 18, 16, 3, MakeRgba(95, 65, 40));
    r.FillRoundRect(cx + 6, 22, 14, 20, 3, MakeRgba(60, 50, 40));
    r.FillRoundRect(cx + 8, 25, 10, 14, 2, MakeRgba(250, 210, 110));
}

void LanternLight(Raster& r, const std::string&, LabelPainter&)
{
    const double cx = r.Width() / 2.0 + 13;
    r.RadialGlow(cx, 32, r.Width() * 0.75, MakeRgba(255, 200, 110, 170));
    r.RadialGlow(cx, 32, 12, MakeRgba(255, 240, 190, 230));
}

// The direction a clip faces, from its "/<index>" ending: 0 right, 1 up, 2 left, 3 down.
int ClipDirection(const std::string& sequence)
{
    const char last = sequence.empty() ? '0' : sequence.back();
    return last >= '0' && last <= '3' ? last - '0' : 0;
}

// A small animal standing on the origin (the strip's bottom, 4 px up), its head towards the
// clip's direction; a hopper's body rises and falls with the run's frames.
void PaintCritter(Raster& r, const std::string& pack, const std::string& sequence, int ox, int w, int h, double phase)
{
    const bool crab = pack.find("Crab") != std::string::npos;
    const bool rabbit = pack.find("Rabbit") != std::string::npos;
    const bool frog = pack.find("Frog") != std::string::npos;
    const bool moving = sequence.rfind("Walk", 0) == 0 || sequence.rfind("Run", 0) == 0;
    const int direction = ClipDirection(sequence);
    const double dx = direction == 0 ? 1 : direction == 2 ? -1 : 0, dy = direction == 1 ? -0.5 : direction == 3 ? 0.5 : 0;
    const double ground = h - 4;
    const double lift = (rabbit || frog) && moving ? std::sin(phase * M_PI) * h * 0.35 : 0;
    const double cx = ox + w / 2.0, cy = ground - h * 0.18 - lift;
    r.FillEllipse(cx, ground - 1, w * 0.3, 3, MakeRgba(0, 0, 0, 70));
    const Rgba body = crab ? MakeRgba(215, 70, 45) : rabbit ? MakeRgba(175, 150, 125) : frog ? MakeRgba(80, 170, 60)
                                                                                         : MakeRgba(120, 140, 70);
    if (crab) {
        const double step = moving ? std::sin(phase * 2 * M_PI) * 2 : 0;
        for (int side : {-1, 1})
            for (int leg = 0; leg < 3; ++leg)
                r.FillRect(static_cast<int>(cx + side * (6 + leg * 3)), static_cast<int>(cy + 2 + (leg % 2 ? step : -step)),
                           2, 5, body);
        r.FillEllipse(cx, cy, w * 0.26, h * 0.2, body);
        r.FillEllipse(cx - 7 + dx * 3, cy - 6 + dy * 4, 3, 3, body);
        r.FillEllipse(cx + 7 + dx * 3, cy - 6 + dy * 4, 3, 3, body);
        return;
    }
    r.FillEllipse(cx, cy, w * (rabbit ? 0.22 : 0.26), h * (rabbit ? 0.18 : 0.14), body);
    const double hx = cx + dx * w * 0.22, hy = cy - h * 0.1 + dy * h * 0.2;
    r.FillEllipse(hx, hy, w * 0.12, h * 0.1, body);
    if (rabbit) {
        r.FillEllipse(hx - 2, hy - h * 0.16, 2, h * 0.1, body);
        r.FillEllipse(hx + 2, hy - h * 0.16, 2, h * 0.1, body);
        r.FillEllipse(cx - dx * w * 0.22, cy - 2, 3, 3, MakeRgba(245, 245, 240));
    }
    if (!rabbit && !frog)
        r.FillEllipse(cx - dx * w * 0.3, cy + 1, w * 0.12, 2, body);  // the lizard's tail
    r.FillEllipse(hx + dx * 2, hy - 1, 1.5, 1.5, MakeRgba(20, 20, 20));
}

// A fish under the surface: a body with a beating tail, or the flying fish's leap, which
// breaks the water, arcs up and falls back in by frame 24 and leaves rings after it.
void PaintFish(Raster& r, bool flying, int ox, int w, int h, int frame, int frames)
{
    const double cx = ox + w / 2.0;
    const Rgba scales = flying ? MakeRgba(90, 160, 230) : MakeRgba(240, 150, 50);
    if (!flying) {
        const double beat = std::sin(2 * M_PI * frame / std::max(1, frames)) * 3;
        r.FillEllipse(cx, h / 2.0, w * 0.3, h * 0.22, scales);
        r.FillPolygon({cx - w * 0.25, h / 2.0, cx - w * 0.45, h / 2.0 - 5 + beat, cx - w * 0.45, h / 2.0 + 5 + beat},
                      scales);
        return;
    }
    const int jump = 24;
    if (frame < jump) {
        const double t = static_cast<double>(frame) / (jump - 1);
        const double x = ox + w * (0.2 + 0.6 * t), y = h * 0.8 - std::sin(t * M_PI) * h * 0.6;
        r.FillEllipse(x, y, 7, 4, scales);
        r.FillEllipse(x - 3, y - 3, 5, 2, MakeRgba(200, 230, 255, 200));  // the fin spread as a wing
        if (frame < 3 || frame > jump - 4)
            r.StrokeEllipse(frame < 3 ? ox + w * 0.2 : ox + w * 0.8, h * 0.8, 6, 2, 1.5, MakeRgba(230, 245, 255, 200));
        return;
    }
    const double ring = 4 + (frame - jump) * 3;
    r.StrokeEllipse(ox + w * 0.8, h * 0.8, ring, ring * 0.35, 1.5, MakeRgba(230, 245, 255, 160));
}

} // namespace

bool PaintDecorFrame(Raster& strip, const std::string& pack, const std::string& sequence, int ox, int w, int h,
                     int frame, int frames)
{
    const double phase = frames > 1 ? static_cast<double>(frame) / frames : 0.0;
    if (pack == "Animation/Props/Common/Butterfly") {
        // "0<colour>/RGB/<direction>" or "0<colour>/Shadow/<direction>": the wings beat with the
        // frames; the shadow is the same shape in dark grey.
        const int colour = sequence.size() > 1 ? sequence[1] - '1' : 0;
        const bool shadow = sequence.find("Shadow") != std::string::npos;
        const Rgba wings[3] = {MakeRgba(250, 140, 40), MakeRgba(90, 150, 250), MakeRgba(250, 225, 70)};
        const Rgba wing = shadow ? MakeRgba(0, 0, 0, 110) : wings[std::clamp(colour, 0, 2)];
        const double cx = ox + w / 2.0, cy = h / 2.0, open = 0.35 + 0.65 * std::fabs(std::cos(phase * M_PI));
        for (int side : {-1, 1}) {
            strip.FillEllipse(cx + side * w * 0.2 * open, cy - h * 0.08, w * 0.2 * open + 1, h * 0.22, wing);
            strip.FillEllipse(cx + side * w * 0.14 * open, cy + h * 0.14, w * 0.13 * open + 1, h * 0.14, wing);
        }
        if (!shadow)
            strip.FillEllipse(cx, cy, 1.5, h * 0.22, MakeRgba(50, 35, 25));
        return true;
    }
    for (const char* animal : {"Crab", "Lizard", "Rabbit", "Frog"})
        if (pack == std::string("Animation/Props/Common/") + animal) {
            PaintCritter(strip, pack, sequence, ox, w, h, phase);
            return true;
        }
    if (pack == "Animation/Props/Common/Fish" || pack == "Animation/Props/Common/FlyingFish") {
        PaintFish(strip, pack.find("Flying") != std::string::npos, ox, w, h, frame, frames);
        return true;
    }
    if (pack == "Animation/Props/Common/Flag") {
        // A pole with a pennant waving along its length, the pole's foot on the origin.
        const double pole = ox + w * 0.25;
        strip.FillRect(static_cast<int>(pole) - 1, 2, 3, h - 4, MakeRgba(110, 80, 50));
        Polygon pennant;
        for (int i = 0; i <= 12; ++i) {
            const double t = i / 12.0;
            pennant.push_back(pole + 1 + t * w * 0.65);
            pennant.push_back(6 + t * 7 + std::sin(2 * M_PI * (phase - t * 0.8)) * 3 * t);
        }
        for (int i = 12; i >= 0; --i) {
            const double t = i / 12.0;
            pennant.push_back(pole + 1 + t * w * 0.65);
            pennant.push_back(26 - t * 7 + std::sin(2 * M_PI * (phase - t * 0.8)) * 3 * t);
        }
        strip.FillPolygon(pennant, MakeRgba(200, 50, 50));
        return true;
    }
    return false;
}

const std::vector<DesignedArt>& DecorArt()
{
    static const std::vector<DesignedArt> table = [] {
        std::vector<DesignedArt> t = {
            {"Images/Particles/Fire", 64, 32, ImageFormat::DdsDxt5, Fire},
            {"Images/Particles/Smoke", 128, 64, ImageFormat::DdsDxt3, Smoke},
            {"Images/Particles/FireLight", 128, 128, ImageFormat::PngRgba, FireLight},
            {"Levels/menu/Background_highlight", 2 * (kMenuFireX - kHighlightX), 2 * (kMenuFireY - kHighlightY),
             ImageFormat::PngRgba, MenuHighlight},
            {"Images/Props/Common/SunBeam_01", 80, 360, ImageFormat::PngRgba, SunBeam},
            {"Images/Props/Common/SunBeam_02", 60, 300, ImageFormat::PngRgba, SunBeam},
            {"Images/Props/Common/Rainbow", 320, 160, ImageFormat::PngRgba, Rainbow},
            {"Images/Props/Common/Levels/07_Tree", 210, 200, ImageFormat::PngRgba, Tree},
            {"Images/Props/Common/Campfire", 48, 30, ImageFormat::PngRgba, Campfire},
            {"Images/Props/Common/CampfireSmall", 28, 20, ImageFormat::PngRgba, CampfireSmall},
            {"Images/Props/Common/GlowStone", 32, 34, ImageFormat::PngRgba, GlowStone},
            {"Images/Props/Common/Stone_01", 36, 24, ImageFormat::TgaBgra32, Stone},
            {"Images/Props/Common/LightBug", 5 * 22, 22, ImageFormat::PngRgba, LightBug},
            {"Images/Particles/WaterfallSmoke", 128, 128, ImageFormat::DdsArgb32, WaterfallSmoke},
            {"Images/Particles/SeaWave", 128, 32, ImageFormat::PngGrayAlpha, SeaWave},
            {"Images/Props/Common/Lantern_01", 48, 96, ImageFormat::PngRgba, Lantern},
            {"Images/Props/Common/Lantern_01_Light", 48, 96, ImageFormat::PngRgba, LanternLight},
        };
        for (int i = 1; i <= 11; ++i)
            t.push_back({"Images/Props/Common/Levels/Leaves/" + std::to_string(i), 32, 32, ImageFormat::TgaBgra32,
                         Leaves});
        return t;
    }();
    return table;
}
