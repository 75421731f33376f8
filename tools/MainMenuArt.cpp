/*
 * Paints the main menu's pictures and the loading logo: characters, palm, ground panel, name stone
 * and buttons. BuildTable pairs each image name with a size, a format and a painter, and
 * MainMenuArt hands that table out. A painter that serves several pictures reads the variant from
 * the name. Coordinates are pixels from the picture's top-left corner with y growing downward, and
 * later calls paint over earlier ones, so the order of statements is part of each design. Parts
 * that move on their own, such as head, eyes and lids, are separate pictures whose offsets must
 * stay matched.
 */
#include "tools/MainMenuArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "tools/GlyphRasterizer.h"
#include "tools/ImagePlans.h"
#include "tools/Random.h"

namespace {

const Rgba kLine = MakeRgba(52, 34, 20);
const Rgba kSkin = MakeRgba(238, 188, 138), kSkinShade = MakeRgba(206, 150, 104);
const Rgba kHair = MakeRgba(92, 56, 30);
const Rgba kFur = MakeRgba(176, 116, 56), kFurSpot = MakeRgba(122, 78, 38);
const Rgba kLeather = MakeRgba(120, 80, 45), kWood = MakeRgba(150, 100, 55);
const Rgba kDino = MakeRgba(112, 178, 82), kDinoDark = MakeRgba(70, 128, 56), kDinoBelly = MakeRgba(214, 226, 150);
const Rgba kPlates = MakeRgba(232, 142, 62), kClaw = MakeRgba(250, 245, 225);
const Rgba kEyeWhite = MakeRgba(250, 250, 240), kPupil = MakeRgba(30, 24, 20);

// Shapes drawn with one outline around all of them: every outline first,
// then every fill, so that joined parts read as one body.
class Figure
{
public:
    // A polygon is a flat list of x, y pairs. It must not be empty here, because Shape::Fill takes
    // an empty list for an ellipse.
    void Poly(Polygon p, Rgba fill) { shapes_.push_back({std::move(p), 0, 0, 0, 0, fill}); }
    void Ellipse(double cx, double cy, double rx, double ry, Rgba fill)
    {
        shapes_.push_back({{}, cx, cy, rx, ry, fill});
    }
    // The line value is how far the outline reaches beyond each shape. Details painted on the
    // raster after Draw lie on top of the figure and get no outline.
    void Draw(Raster& r, double line = 2.0) const
    {
        for (const Shape& s : shapes_)
            s.Fill(r, line, kLine);
        // Fills go in the order the shapes were added and hide the outlines beneath them, so parts
        // that belong behind, such as the tail, must be added first.
        for (const Shape& s : shapes_)
            s.Fill(r, 0, s.fill);
    }

private:
    struct Shape
    {
        Polygon polygon; // empty for an ellipse
        double cx, cy, rx, ry;
        Rgba fill;
        void Fill(Raster& r, double grow, Rgba c) const
        {
            if (polygon.empty())
                r.FillEllipse(cx, cy, rx + grow, ry + grow, c);
            else
                r.FillPolygon(grow > 0 ? Grown(polygon, grow) : polygon, c);
        }
    };
    std::vector<Shape> shapes_;
};

Polygon Box(double x0, double y0, double x1, double y1) { return {x0, y0, x1, y0, x1, y1, x0, y1}; }

// ---- The two characters (drawn at bx, by = 58, 347; offsets below are from there).

void Dino(Raster& r)
{
    // The body without its head and front paws, which are pictures of their own. The tail and
    // plates come before the trunk so that its fill covers their roots.
    Figure body;
    body.Poly({262, 300, 318, 318, 329, 334, 292, 342, 262, 334}, kDino); // tail
    // Plates along the back, pointing away from the body's centre.
    for (int k = 0; k < 6; ++k) {
        // Six plates at -70, -52, -34, -16, 2 and 20 degrees. With y pointing down, this runs from
        // the upper right down the right side, just inside the edge of the 62 by 84 body ellipse.
        const double a = (-70 + k * 18) * M_PI / 180;
        const double x = 255 + 60 * std::cos(a), y = 262 + 82 * std::sin(a);
        // The normal of that ellipse is (cos/62, sin/84); multiplied by 62 it becomes (cos, sin *
        // 62/84). The plate's base reaches 7 to either side of the point and its tip 14 outward,
        // so a change of the body's radii must be repeated here.
        const double ox = std::cos(a), oy = std::sin(a) * 62 / 84;
        body.Poly({x - oy * 7, y + ox * 7, x + ox * 14, y + oy * 14, x + oy * 7, y - ox * 7}, kPlates);
    }
    body.Poly({228, 150, 282, 140, 296, 206, 218, 214}, kDino); // neck
    body.Ellipse(255, 262, 62, 84, kDino);
    body.Ellipse(222, 334, 24, 13, kDino);
    body.Ellipse(292, 336, 26, 12, kDino);
    body.Draw(r);
    r.FillEllipse(246, 282, 36, 56, kDinoBelly);
    for (int i = 0; i < 5; ++i) { // belly folds
        // Half the belly's width at this height, from the ellipse equation with 30 in place of the
        // belly's 36 so that the folds end short of its edge. At y 248 it is 30 * sqrt(1 - 0.37),
        // about 24, and at y 282 the full 30. The max keeps the root real if a fold is ever moved
        // off the belly.
        const double y = 248 + 17 * i, half = 30 * std::sqrt(std::max(0.0, 1 - std::pow((y - 282) / 56, 2)));
        r.FillEllipse(246, y, half, 1.2, MakeRgba(176, 194, 116));
    }
    // The first three toes belong to the left foot and the others to the right one, which stands
    // slightly lower.
    for (double x : {206.0, 218.0, 230.0, 280.0, 293.0, 306.0}) // toes
        r.FillEllipse(x, x < 250 ? 343 : 344, 4, 3, kClaw);
    r.FillEllipse(300, 250, 10, 7, WithAlpha(kDinoDark, 150)); // spots
    r.FillEllipse(286, 300, 7, 5, WithAlpha(kDinoDark, 150));
}

void Hero(Raster& r)
{
    // Legs first, so that the tunic's hem falls over them; arm, neck and head follow and cover the
    // tunic's edge. Only one upper arm is drawn, as the arms proper are separate pictures.
    Figure body;
    body.Poly(Box(140, 232, 160, 332), kSkin); // legs
    body.Poly(Box(173, 232, 193, 332), kSkin);
    body.Ellipse(148, 336, 17, 7, kLeather);
    body.Ellipse(185, 336, 17, 7, kLeather);
    // The tunic, with a ragged hem; its left shoulder carries the waving arm.
    Polygon tunic = {117, 74, 128, 67, 158, 74, 210, 84, 216, 158, 206, 246};
    // Walks the hem from right to left, from x 206 to 130 in steps of 9.5, with y switching
    // between 246 and 256. The first point repeats the corner (206, 246) that ends the list above.
    for (int i = 0; i <= 8; ++i)
        tunic.push_back(206 - i * 9.5), tunic.push_back(i % 2 ? 256 : 246);
    // One last point on the left side; from there the outline closes back to the shoulder.
    tunic.insert(tunic.end(), {118, 158});
    body.Poly(tunic, kFur);
    body.Poly(CurvedBand(204, 86, 214, 96, 210, 112, 16, 14), kSkin); // right upper arm
    body.Poly({160, 66, 182, 66, 184, 86, 158, 86}, kSkin);           // neck
    body.Ellipse(146, 52, 5, 7, kSkin);                                // ears
    body.Ellipse(196, 52, 5, 7, kSkin);
    body.Ellipse(171, 48, 25, 28, kSkin);
    body.Draw(r);
    for (const auto& [x, y, rx, ry] : {std::array<double, 4>{150, 120, 8, 6}, {185, 150, 9, 6}, {160, 190, 7, 5},
                                       {196, 214, 6, 5}, {142, 224, 6, 4}, {190, 108, 5, 4}})
        r.FillEllipse(x, y, rx, ry, kFurSpot);
    r.FillPolygon({120, 194, 214, 196, 213, 202, 121, 200}, kLeather); // belt
    // Hair: a mop with spikes, hanging at the sides.
    r.FillEllipse(171, 28, 28, 15, kHair);
    for (int k = 0; k < 7; ++k)
        r.FillPolygon({146.0 + 8 * k, 26, 154.0 + 8 * k, 26, 151.0 + 8 * k, 8.0 + (k % 2) * 5}, kHair);
    r.FillEllipse(148, 40, 6, 12, kHair);
    r.FillEllipse(194, 40, 6, 12, kHair);
    // Face: the eyelid piece closes these eyes.
    for (double x : {164.0, 178.0}) {
        // These centres, 14 apart, are matched by the two lids in HeroEyelid. Moving an eye means
        // moving its lid as well.
        r.FillEllipse(x, 52, 4.5, 4, kEyeWhite);
        r.FillEllipse(x + 1, 53, 2, 2.2, kPupil);
    }
    r.FillPolygon({157, 44, 170, 45, 170, 47.5, 157, 47.5}, kHair);
    r.FillPolygon({172, 45, 185, 44, 185, 47.5, 172, 47.5}, kHair);
    r.FillEllipse(171, 60, 4.5, 3.5, kSkinShade);
    // The middle point lies 7 lower than the ends, which bends the mouth into a smile.
    r.FillPolygon(CurvedBand(161, 68, 171, 75, 181, 68, 2, 2), kLine);
}

void Characters(Raster& r, const std::string&, LabelPainter&)
{
    // The ground shadow lies under both figures, and the hero comes last so that he stands in
    // front of the dino.
    r.FillEllipse(228, 347, 112, 10, MakeRgba(0, 0, 0, 70));
    Dino(r);
    Hero(r);
}

// The head turns about the neck (251, 143); its eye holes show the eyes
// drawn beneath: whites at (241, 126) and (271, 114).
void DinoHead(Raster& r, const std::string&, LabelPainter&)
{
    // The plates are added before the skull and so show only where they stick out behind it.
    Figure head;
    for (const auto& [x, y] : {std::pair<double, double>{16, 22}, {28, 13}, {42, 11}, {56, 16}})
        head.Poly({x - 7, y + 6, x + 1, y - 12, x + 7, y + 5}, kPlates);
    head.Poly({14, 56, 50, 58, 52, 88, 16, 88}, kDino); // neck
    head.Ellipse(36, 40, 30, 28, kDino);
    head.Ellipse(66, 50, 27, 19, kDino);
    head.Ellipse(60, 64, 26, 11, kDino);
    head.Draw(r);
    r.FillEllipse(30, 62, 5, 3, WithAlpha(kDinoDark, 160));
    r.FillEllipse(40, 67, 3, 2, WithAlpha(kDinoDark, 160));
    r.FillEllipse(86, 44, 2, 3, kLine);
    r.FillEllipse(79, 43, 1.6, 2.5, kLine);
    // The teeth follow a gum line that rises 0.12 per pixel to the right: the first has its base
    // at y 68 and its tip at 73, the third, 20 further on, starts at 65.6 and ends at 70.6.
    for (const double x : {58.0, 68.0, 78.0})
        r.FillPolygon({x, 68 - (x - 58) * 0.12, x + 5, 68 - (x - 53) * 0.12, x + 2.5, 73 - (x - 58) * 0.12}, kClaw);
    r.FillPolygon(CurvedBand(44, 66, 70, 71, 92, 58, 2, 1.5), kLine);
    // Brows, rims and holes.
    r.FillEllipse(21, 34, 12, 5, kDinoDark);
    r.FillEllipse(51, 24, 10, 4, kDinoDark);
    // Rims first, 1.5 larger than the holes, so that a dark ring is left once the middle is
    // cleared.
    r.FillEllipse(21, 44, 10.5, 9.5, kLine);
    r.FillEllipse(51, 32, 8.5, 7.5, kLine);
    // Cuts real holes into the finished head, so this has to stay last: any paint put over them
    // later would hide the eyes beneath. The second hole lies 30 right of and 12 above the first,
    // a step shared by the whites and the eyelids.
    ClearEllipse(r, 21, 44, 9, 8);
    ClearEllipse(r, 51, 32, 7, 6);
}

void DinoEyesSubstrate(Raster& r, const std::string&, LabelPainter&)
{
    // Each white is 1 larger than its hole in the head both ways (10 by 9 behind 9 by 8), which
    // leaves a little cover when the head turns.
    r.FillEllipse(13, 19, 10, 9, kEyeWhite);
    r.FillEllipse(43, 7, 8, 7, kEyeWhite);
    r.FillEllipse(13, 13, 9, 4, MakeRgba(120, 120, 100, 50)); // the brow's shadow
    r.FillEllipse(43, 2, 7, 3, MakeRgba(120, 120, 100, 50));
}

void Pupil(Raster& r, double radius)
{
    // The centre comes from the width alone and serves for both axes, so the picture must be
    // square. For the 12 pixel picture it is 6, and with radius 4.5 the highlight lands at about
    // (4.4, 4.2).
    const double c = r.Width() / 2.0;
    r.FillEllipse(c, c, radius, radius, kPupil);
    r.FillEllipse(c - radius * 0.35, c - radius * 0.4, radius * 0.3, radius * 0.3, MakeRgba(255, 255, 255));
}

void DinoEye1(Raster& r, const std::string&, LabelPainter&) { Pupil(r, 4.5); }
void DinoEye2(Raster& r, const std::string&, LabelPainter&) { Pupil(r, 3.6); }

void ClosedLid(Raster& r, double cx, double cy, double rx, double ry, Rgba lid)
{
    // A slightly larger dark ellipse under the lid serves as its outline; the sagging line across
    // the middle then reads as a shut eye.
    r.FillEllipse(cx, cy, rx + 1.2, ry + 1.2, kLine);
    r.FillEllipse(cx, cy, rx, ry, lid);
    r.FillPolygon(CurvedBand(cx - rx + 1, cy + 1, cx, cy + ry * 0.6, cx + rx - 1, cy + 1, 1.6, 1.6), kLine);
}

// Drawn over both holes of the head while the dino blinks.
void DinoEyelid(Raster& r, const std::string&, LabelPainter&)
{
    // The radii equal those of the head's rims, so a closed lid covers hole and rim together.
    ClosedLid(r, 14, 23, 10.5, 9.5, kDino);
    ClosedLid(r, 44, 11, 8.5, 7.5, kDino);
}

// A front paw hanging from its pivot near the image's top-left corner.
void Paw(Raster& r, double px, double py, double hx, double hy)
{
    Figure paw;
    // The bend lies 20% across and 60% down the way to the hand, so the arm drops first and then
    // swings out. From (7, 5) to (16, 29) it is at (8.8, 19.4).
    paw.Poly(CurvedBand(px, py, px + (hx - px) * 0.2, py + (hy - py) * 0.6, hx, hy, 13, 10), kDino);
    paw.Ellipse(hx + 1, hy + 1, 8, 6, kDino);
    paw.Draw(r);
    // Three claws 5 apart, with tips 10 below the hand's centre. With the hand at y 29 they reach
    // 39 in a picture 40 high, so a longer arm needs a taller picture.
    for (int k = -1; k <= 1; ++k)
        r.FillPolygon({hx + k * 5 - 2, hy + 5, hx + k * 5 + 2, hy + 5, hx + k * 5, hy + 10}, kClaw);
}

void DinoPaw1(Raster& r, const std::string&, LabelPainter&) { Paw(r, 7, 5, 16, 29); }
void DinoPaw2(Raster& r, const std::string&, LabelPainter&) { Paw(r, 10, 6, 23, 29); }

void HeroEyelid(Raster& r, const std::string&, LabelPainter&)
{
    for (double x : {7.0, 21.0}) {
        // The shaded ellipse sits a little lower than the lid and peeks out as its lower edge. The
        // lid, 5.4 by 4.4, is larger than the eye white of 4.5 by 4 that it hides.
        r.FillEllipse(x, 6.6, 5.6, 4.7, kSkinShade);
        r.FillEllipse(x, 6, 5.4, 4.4, kSkin);
        r.FillPolygon(CurvedBand(x - 5, 7, x, 10, x + 5, 7, 1.3, 1.3), kLine);
    }
}

// The waving arm: the shoulder at the pivot (11, 72), the hand above.
void HeroHand1(Raster& r, const std::string&, LabelPainter&)
{
    Figure arm;
    // The arm narrows from 14 at the shoulder to 11 at the wrist; the hand's ellipse then covers
    // its end.
    arm.Poly(CurvedBand(11, 80, 8, 44, 22, 20, 14, 11), kSkin);
    arm.Ellipse(14, 16, 4, 5, kSkin); // thumb
    arm.Ellipse(23, 12, 9, 10, kSkin);
    arm.Draw(r);
    r.FillPolygon({13, 25, 30, 23, 31, 29, 14, 31}, kFur); // bracelet
    // Short shaded strokes divide the hand into fingers. They come after Draw, so they get no
    // outline.
    for (double x : {19.0, 23.0, 27.0})
        r.FillPolygon(CurvedBand(x, 3, x, 6, x, 9, 1, 1), kSkinShade);
}

// The other arm holds a club.
void HeroHand2(Raster& r, const std::string&, LabelPainter&)
{
    Figure arm;
    // The club is added before the arm and fist, so the fist closes over its handle.
    arm.Poly(CurvedBand(18, 54, 28, 64, 36, 68, 6, 9), kWood);
    arm.Ellipse(36, 67, 7, 8, kWood);
    arm.Poly(CurvedBand(14, 0, 16, 28, 22, 50, 13, 11), kSkin);
    arm.Ellipse(22, 55, 8.5, 8.5, kSkin);
    arm.Draw(r);
    r.FillPolygon({14, 38, 28, 40, 28, 46, 15, 44}, kFur);
    r.FillEllipse(34, 64, 2.5, 2, MakeRgba(110, 70, 35));
}

// ---- The palm: the trunk swings about its foot at (36, 534) on screen, the
// leaves about their own pivots.

struct Leaf
{
    // This is the picture's origin; subtracting it from the pivot and tip turns screen points into
    // picture points. For the first leaf the pivot becomes (30, 4) and the tip (114, 50).
    int x, y;           // where the menu draws the leaf
    int pivotX, pivotY; // what it turns about (screen)
    int tipX, tipY;     // where the frond ends (screen)
};

// The position in this table is the picture's number less one. PalmLeaf paints from it and
// BuildTable sizes from it, so an edited row changes both together.
const Leaf kLeaves[9] = {
    {126, 215, 156, 219, 240, 265}, {22, 180, 122, 209, 26, 232},  {41, 198, 136, 218, 47, 272},
    {160, 194, 162, 197, 260, 220}, {83, 203, 153, 213, 93, 293},  {160, 153, 163, 199, 260, 159},
    {141, 123, 147, 193, 179, 127}, {14, 128, 128, 196, 18, 134}, {118, 180, 121, 194, 162, 264},
};

// A frond from (x0, y0) to (x1, y1), drooping; in the picture's coordinates.
Polygon Frond(double x0, double y0, double x1, double y1, double widthScale, int teeth)
{
    // The two ends must differ, since everything below divides by the distance between them.
    const double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
    double nx = -dy / len, ny = dx / len;
    // Of the two normals, takes the one pointing down the screen, so that a frond droops whether
    // it grows left or right.
    if (ny < 0)
        nx = -nx, ny = -ny;
    // Moves the middle of the frond along that normal by 18% of its length. For the first leaf the
    // length is about 95.8, and the midpoint (72, 27) drops to about (63.7, 42.1).
    const double cx = (x0 + x1) / 2 + nx * len * 0.18, cy = (y0 + y1) / 2 + ny * len * 0.18;
    return CurvedBand(x0, y0, cx, cy, x1, y1, 6 * widthScale, 1, len * 0.32 * widthScale, teeth);
}

void PaintFrond(Raster& r, double x0, double y0, double x1, double y1, Rgba dark, Rgba light)
{
    // Three passes over one curve, each narrower than the last: a toothed dark leaf, a smooth
    // lighter middle and a thin rib. The widest must come first or it would hide the others.
    r.FillPolygon(Frond(x0, y0, x1, y1, 1.0, 9), dark);
    r.FillPolygon(Frond(x0, y0, x1, y1, 0.6, 0), light);
    r.FillPolygon(Frond(x0, y0, x1, y1, 0.08, 0), MakeRgba(160, 196, 96));
}

Polygon LeafPolygon(const Leaf& l)
{
    // Must use the same width and teeth as the dark pass in PaintFrond. BuildTable measures this
    // polygon, and a wider pass there would be cut off at the picture's edge.
    return Frond(l.pivotX - l.x, l.pivotY - l.y, l.tipX - l.x, l.tipY - l.y, 1.0, 9);
}

void PalmLeaf(Raster& r, const std::string& name, LabelPainter&)
{
    // The name ends in the leaf's number, counted from 1: "PalmLeave_07" takes index 6. The clamp
    // keeps the index inside the table for any other number.
    const Leaf& l = kLeaves[std::clamp(TrailingNumber(name), 1, 9) - 1];
    PaintFrond(r, l.pivotX - l.x, l.pivotY - l.y, l.tipX - l.x, l.tipY - l.y, MakeRgba(34, 104, 42),
               MakeRgba(74, 156, 62));
}

// The picture starts at (2, 113) on screen; the crown sits where the leaves
// meet, the foot at the pivot.
void PalmTop(Raster& r, const std::string&, LabelPainter&)
{
    // With the picture's corner at (2, 113) this is (140, 207) on screen, amid the leaves' pivots.
    // The six darker fronds go in before the trunk and stay behind it.
    const double crownX = 138, crownY = 94;
    for (const auto& [x, y] : {std::pair<double, double>{12, 36}, {66, 4}, {150, 2}, {196, 44}, {194, 150}, {24, 150}})
        PaintFrond(r, crownX, crownY, x, y, MakeRgba(26, 74, 32), MakeRgba(44, 104, 44));
    // Foot, bend and top of the trunk. The swing pivot (36, 534) is (34, 421) in the picture, so
    // the trunk runs on 7 below it.
    const double x0 = 34, y0 = 428, cx = 44, cy = 210, x2 = 136, y2 = 100;
    // The dark band is 4 wider than the brown one over it, which leaves an outline of 2 on each
    // side.
    r.FillPolygon(CurvedBand(x0, y0, cx, cy, x2, y2, 34, 19), kLine);
    r.FillPolygon(CurvedBand(x0, y0, cx, cy, x2, y2, 30, 15), MakeRgba(140, 96, 56));
    for (int i = 1; i < 20; ++i) { // rings across the trunk
        // Evaluates the trunk's quadratic curve at t, leaving out both ends. Halfway, at i 10, the
        // ring sits at (64.5, 237).
        const double t = i / 20.0, u = 1 - t;
        const double x = u * u * x0 + 2 * u * t * cx + t * t * x2, y = u * u * y0 + 2 * u * t * cy + t * t * y2;
        // The curve's derivative, scaled to length 1 below, gives the direction up the trunk. A
        // ring runs across it, with its middle pushed 3 toward the crown to look round.
        double tx = 2 * u * (cx - x0) + 2 * t * (x2 - cx), ty = 2 * u * (cy - y0) + 2 * t * (y2 - cy);
        // Half the trunk's width at t, tapering from 30 to 15, less 1 so that the ring stays
        // inside the bark; 10.25 at the middle.
        const double len = std::hypot(tx, ty), half = (30 + (15 - 30) * t) / 2 - 1;
        tx /= len, ty /= len;
        r.FillPolygon(CurvedBand(x - ty * half, y + tx * half, x + tx * 3, y + ty * 3, x + ty * half, y - tx * half,
                                 1.8, 1.8),
                      MakeRgba(96, 62, 34, 200));
    }
    Figure nuts;
    // The nuts come last, over the place where trunk and fronds meet, with a thinner outline to
    // suit their size.
    nuts.Ellipse(128, 104, 7.5, 7.5, MakeRgba(104, 66, 34));
    nuts.Ellipse(142, 108, 7.5, 7.5, MakeRgba(112, 72, 38));
    nuts.Ellipse(134, 116, 7, 7, MakeRgba(98, 62, 32));
    nuts.Draw(r, 1.5);
}

// ---- The panel: ground across the bottom of the screen from y 498, a stone
// slab behind the buttons, a plate behind the welcome line (404, 727).

void Panel(Raster& r, const std::string&, LabelPainter&)
{
    // Seeded from a fixed name instead of a clock. Everything below draws from this one sequence,
    // so adding or removing a call shifts all the details after it.
    Random rng(HashName("MainMenu/Panel"));
    // The slab runs to the right and bottom edges of the 1024 by 270 picture, so its outline shows
    // only at the left and top.
    const Polygon slab = {716, 270, 706, 160, 714, 60, 742, 10, 800, 0, 1024, 0, 1024, 270};
    r.FillPolygon(Grown(slab, 3), kLine);
    FillPolygonGradient(r, slab, MakeRgba(156, 144, 124), MakeRgba(100, 90, 78));
    for (int i = 0; i < 6; ++i) { // cracks and moss
        const double x = 740 + rng.Unit() * 270, y = 10 + rng.Unit() * 240;
        r.FillPolygon(CurvedBand(x, y, x + 8, y + 10, x + 4 + rng.Unit() * 10, y + 22, 1.5, 0.5),
                      MakeRgba(70, 62, 54, 180));
        r.FillEllipse(740 + rng.Unit() * 270, 20 + rng.Unit() * 240, 8 + rng.Unit() * 8, 3 + rng.Unit() * 3,
                      MakeRgba(96, 140, 70, 120));
    }
    // The ground: its edge dips from the palm's foot toward the middle.
    Polygon ground;
    for (int x = 0; x <= 720; x += 12) {
        // A quarter sine wave that falls from 0 to 66 by x 620; the min holds it level after that.
        // The edge starts near y 24.5 and settles around 88, give or take the two ripples of 4 and
        // 3.
        const double dip = 66 * std::sin(std::min(1.0, x / 620.0) * M_PI * 0.5);
        ground.push_back(x), ground.push_back(22 + dip + 4 * std::sin(x / 17.0) + 3 * std::sin(x / 41.0 + 1));
    }
    // Two corners, four numbers, close the ground along the bottom. The loops below stop four
    // short of the end to leave them out.
    ground.insert(ground.end(), {720, 270, 0, 270});
    Polygon edge = ground;
    // Odd places hold y values, so this lifts only the upper edge by 3. Painted first, the lifted
    // copy shows as a dark green rim above the ground.
    for (size_t i = 1; i + 4 < edge.size(); i += 2)
        edge[i] -= 3;
    r.FillPolygon(edge, MakeRgba(60, 92, 40));
    FillPolygonGradient(r, ground, MakeRgba(112, 166, 72), MakeRgba(74, 54, 32));
    for (size_t i = 0; i + 4 < ground.size(); i += 2) { // grass tufts along the edge
        // Each tuft starts from an edge point, moved a little sideways, with its foot 2 below the
        // edge so that no gap shows.
        const double x = ground[i] + rng.Unit() * 8, y = ground[i + 1] + 2;
        r.FillPolygon({x - 4, y, x + 1, y - 8 - rng.Unit() * 6, x + 4, y}, MakeRgba(84, 140, 56));
    }
    for (int i = 0; i < 40; ++i) { // pebbles and flowers
        const double x = rng.Unit() * 700, y = 120 + rng.Unit() * 140;
        // One in four is a flower, with a hue from 0 to 60, red to yellow; the others are grey
        // pebbles.
        if (i % 4 == 0)
            r.FillEllipse(x, y, 2.5, 2.5, FromHsv(rng.Unit() * 60, 0.5, 1.0));
        else
            r.FillEllipse(x, y, 3 + rng.Unit() * 4, 2 + rng.Unit() * 2, MakeRgba(128, 116, 100, 200));
    }
    // On screen the plate's corner is at (394, 718), 10 left of and 9 above the start of the
    // welcome line. The border drawn next is inset by 2 on all sides.
    Plate(r, 394, 220, 305, 40, 12, MakeRgba(96, 64, 36), MakeRgba(58, 38, 22), MakeRgba(28, 18, 10));
    r.StrokeRoundRect(396, 222, 301, 36, 10, 1.5, MakeRgba(190, 150, 90, 200));
}

// ---- The game's name on a stone, at (349, 3); the loading logo shows the
// same stone.

void NameStone(Raster& r, double x, double y, const char* title, LabelPainter& labels)
{
    Polygon stone = {18, 30, 60, 8, 240, 2, 420, 6, 466, 26, 476, 90, 452, 136, 300, 146, 120, 144, 26, 128, 6, 80};
    // Even places are x and odd ones y, so the whole stone moves to where the caller wants it.
    for (size_t i = 0; i < stone.size(); i += 2)
        stone[i] += x, stone[i + 1] += y;
    r.FillPolygon(Grown(stone, 3), kLine);
    FillPolygonGradient(r, stone, MakeRgba(176, 166, 146), MakeRgba(118, 108, 94));
    r.FillPolygon(CurvedBand(x + 60, y + 120, x + 90, y + 100, x + 84, y + 80, 2, 0.5), MakeRgba(80, 72, 62, 200));
    r.FillPolygon(CurvedBand(x + 430, y + 20, x + 410, y + 40, x + 424, y + 60, 2, 0.5), MakeRgba(80, 72, 62, 200));
    // The label box moves with the stone. The casts drop fractions, which costs nothing for the
    // whole offsets both callers pass.
    labels.Draw(r, title, static_cast<int>(x) + 30, static_cast<int>(y) + 20, 420, 110, MakeRgba(255, 214, 100),
                MakeRgba(60, 34, 14));
}

void GameName(Raster& r, const std::string& name, LabelPainter& labels)
{
    NameStone(r, 0, 0, IsRussianName(name) ? "Каменная деревня" : "Stone Village", labels);
}

// Full screen under the loading display: the bar at y 620, the white
// percentage at 656 and the hints at 706 lie on dark ground.
void LoadingLogo(Raster& r, const std::string&, LabelPainter& labels)
{
    r.VerticalGradient(0, 0, 1024, 560, MakeRgba(52, 84, 128), MakeRgba(230, 170, 110));
    // The sun goes in before the hills so that they can cover its lower part.
    r.FillEllipse(780, 470, 60, 60, MakeRgba(255, 214, 130));
    Random rng(HashName("LoadingScreen/LoadingLogo"));
    for (int layer = 0; layer < 2; ++layer) { // two rows of hills against the dusk
        Polygon hills = {0, 768};
        // 33 points across the screen for each row. The second row lies 60 lower, has longer waves
        // and a shifted phase, and is painted darker over the first, so it looks nearer.
        for (int x = 0; x <= 1024; x += 32)
            hills.push_back(x), hills.push_back(470 + layer * 60 - 40 * std::sin(x / (140.0 + layer * 60) + layer) -
                                                   12 * rng.Unit());
        hills.insert(hills.end(), {1024, 768});
        r.FillPolygon(hills, layer ? MakeRgba(34, 58, 36) : MakeRgba(62, 90, 60));
    }
    // Reaches from 590 to the bottom at 768 and must follow the hills, as it covers their lower
    // parts.
    r.VerticalGradient(0, 590, 1024, 178, MakeRgba(34, 28, 22), MakeRgba(18, 14, 10));
    // The stone spans x 6 to 476, so its middle is at 241; starting at 512 - 241 = 271 centres it
    // on the screen.
    NameStone(r, 1024 / 2 - 241, 200, "Stone Village", labels);
}

// ---- The buttons: a plate over the area the menu hit-tests, in the three
// states the menu shows (no disabled picture: it falls back to the normal one).

struct MenuButton
{
    // The part of the image name between "Button" and the state. BuildTable writes it and ButtonOf
    // looks for it.
    const char* id;
    int width, height;
    // The hit area, measured from the picture's top-left corner; the plate is built around it.
    int hitX, hitY, hitW, hitH;
    const char* english;
    const char* russian;
};

// Each picture leaves room for the plate and its glow, 7 beyond the hit area in all. Play's hit
// area ends at y 103, so its glow ends at 110, exactly the picture's height.
const MenuButton kButtons[] = {
    {"Play", 186, 110, 12, 19, 165, 84, "Play", "Играть"},
    {"Options", 200, 70, 9, 9, 184, 54, "Options", "Настройки"},
    {"ChangePlayer", 172, 68, 11, 10, 153, 51, "Change player", "Сменить игрока"},
    {"Exit", 86, 52, 8, 7, 70, 37, "Exit", "Выход"},
};

// These endings go into the image names, and MenuButtonArt tests for the last two by their text; a
// name with neither is painted as normal.
const char* const kStates[] = {"_normal", "_pressed", "_over"};

const MenuButton& ButtonOf(const std::string& name)
{
    // The slash and underscore make the id match as a whole: "/ButtonPlay_" is not found in
    // "/ButtonChangePlayer_normal", although "Play" is. An unknown name gets the first button.
    for (const MenuButton& b : kButtons)
        if (name.find(std::string("/Button") + b.id + "_") != std::string::npos)
            return b;
    return kButtons[0];
}

bool EndsWith(const std::string& s, const std::string& end)
{
    // The length is compared first because the subtraction is unsigned and would wrap for a string
    // shorter than the ending.
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

void MenuButtonArt(Raster& r, const std::string& name, LabelPainter& labels)
{
    const MenuButton& b = ButtonOf(name);
    const bool pressed = EndsWith(name, "_pressed"), over = EndsWith(name, "_over");
    // Four pixels round the hit area, corners round enough to still cover it.
    const double x = b.hitX - 4, y = b.hitY - 4, w = b.hitW + 8, h = b.hitH + 8, radius = 12;
    // Three see-through plates, each 1 smaller than the last, build up the glow: the outer ring is
    // covered once and the innermost three times.
    if (over)
        for (int k = 3; k >= 1; --k)
            r.FillRoundRect(x - k, y - k, w + 2 * k, h + 2 * k, radius + k, MakeRgba(255, 226, 120, 60));
    const Rgba top = pressed ? MakeRgba(150, 96, 40) : over ? MakeRgba(250, 200, 92) : MakeRgba(214, 150, 66);
    const Rgba bottom = pressed ? MakeRgba(106, 66, 28) : over ? MakeRgba(214, 142, 50) : MakeRgba(160, 100, 42);
    // A corner of the hit area lies 4 in from both edges, so 8 * sqrt(2), about 11.3, from the
    // centre of the rounding, which is within its radius of 12. At radius 14 it would be 14.1 away
    // and stick out.
    Plate(r, x, y, w, h, radius, top, bottom, kLine);
    const int drop = pressed ? 2 : 0; // a pressed plate looks sunk: shadow at the top, text lower
    if (pressed)
        r.FillRoundRect(x + 3, y + 3, w - 6, 7, 3.5, MakeRgba(0, 0, 0, 80));
    const Rgba ink = pressed ? MakeRgba(236, 214, 170) : over ? MakeRgba(255, 255, 255) : MakeRgba(255, 242, 206);
    // Narrow plates get less padding so that the text keeps its room. Exit is 78 wide and leaves
    // 68 for its label; Play is 173 wide and leaves 153.
    const int pad = w < 120 ? 5 : 10;
    labels.Draw(r, IsRussianName(name) ? b.russian : b.english, static_cast<int>(x) + pad,
                static_cast<int>(y + 6) + drop, static_cast<int>(w) - 2 * pad, static_cast<int>(h - 12), ink,
                MakeRgba(70, 40, 14));
}

std::vector<DesignedArt> BuildTable()
{
    const std::string menu = "Images/Interface/MainMenu/";
    // Each size belongs to the fixed coordinates in its painter, so changing one alone cuts off or
    // misplaces the art. The loading logo is the one Jpeg here: it fills the whole screen and
    // needs no transparency.
    std::vector<DesignedArt> t = {
        {menu + "Panel", 1024, 270, ImageFormat::PngRgba, Panel},
        {menu + "Characters", 330, 360, ImageFormat::PngRgba, Characters},
        {menu + "DinoHead", 95, 88, ImageFormat::PngRgba, DinoHead},
        {menu + "DinoEyesSubstrate", 54, 30, ImageFormat::PngRgba, DinoEyesSubstrate},
        {menu + "DinoEye1", 12, 12, ImageFormat::PngRgba, DinoEye1},
        {menu + "DinoEye2", 10, 10, ImageFormat::PngRgba, DinoEye2},
        {menu + "DinoEyelid", 56, 34, ImageFormat::PngRgba, DinoEyelid},
        {menu + "DinoPaw1", 34, 40, ImageFormat::PngRgba, DinoPaw1},
        {menu + "DinoPaw2", 36, 40, ImageFormat::PngRgba, DinoPaw2},
        {menu + "HeroEyelid", 28, 12, ImageFormat::PngRgba, HeroEyelid},
        {menu + "HeroHand1", 40, 84, ImageFormat::PngRgba, HeroHand1},
        {menu + "HeroHand2", 46, 78, ImageFormat::PngRgba, HeroHand2},
        {menu + "PalmTop", 200, 430, ImageFormat::PngRgba, PalmTop},
        {menu + "GameName", 480, 150, ImageFormat::PngRgba, GameName},
        {"Images/Interface/LoadingScreen/LoadingLogo", 1024, 768, ImageFormat::Jpeg, LoadingLogo},
    };
    // Each leaf's picture is as large as its frond reaches.
    for (int i = 0; i < 9; ++i) {
        const Polygon p = LeafPolygon(kLeaves[i]);
        double right = 0, bottom = 0;
        // Only the reach to the right and down is measured, because the origin is fixed by the
        // leaf's x and y. Rounding up and adding 2 leaves a small margin for the frond's edge.
        for (size_t k = 0; k + 1 < p.size(); k += 2)
            right = std::max(right, p[k]), bottom = std::max(bottom, p[k + 1]);
        char name[40];
        // Numbered from 01 to 09, as PalmLeaf expects when it reads the number back.
        std::snprintf(name, sizeof name, "PalmLeave_%02d", i + 1);
        t.push_back({menu + name, static_cast<int>(std::ceil(right)) + 2, static_cast<int>(std::ceil(bottom)) + 2,
                     ImageFormat::PngRgba, PalmLeaf});
    }
    // Four buttons in three states give twelve pictures, all by one painter that tells them apart
    // by name.
    for (const MenuButton& b : kButtons)
        for (const char* state : kStates)
            t.push_back({menu + "Button" + b.id + state, b.width, b.height, ImageFormat::PngRgba, MenuButtonArt});
    return t;
}

} // namespace

const std::vector<DesignedArt>& MainMenuArt()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<DesignedArt> table = BuildTable();
    return table;
}
