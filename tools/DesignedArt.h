#pragma once

#include <string>
#include <vector>

#include "tools/ImageEncoders.h"
#include "tools/Raster.h"

class LabelPainter;

// A picture drawn for the one place the game shows it (a piece of the main
// menu at its spot, a dialog around its panel), unlike the generic
// placeholders: its size and shapes follow the screen's layout.
struct DesignedArt
{
    using Painter = void (*)(Raster& target, const std::string& name, LabelPainter& labels);

    std::string name; // resource name without the "Local/<language>/" prefix
    int width = 0, height = 0;
    ImageFormat format = ImageFormat::PngRgba;
    Painter paint = nullptr; // given the full name, language prefix included
};

// The designed picture of a resource name (with or without its language
// prefix); null for the names the placeholders draw.
const DesignedArt* FindDesignedArt(const std::string& name);

// The language a localized name lies under ("Local/russian/..."); english
// for names outside "Local/".
bool IsRussianName(const std::string& name);

// Shapes the designed pictures share.
using Polygon = std::vector<double>; // x0, y0, x1, y1, ...

// A band along a quadratic curve from (x0, y0) to (x2, y2) bent toward
// (cx, cy): its full width runs from w0 to w2, plus `bulge` x sin(pi t) in
// between (a leaf, a limb). `teeth` > 0 notches both edges that many times.
Polygon CurvedBand(double x0, double y0, double cx, double cy, double x2, double y2, double w0, double w2,
                   double bulge = 0, int teeth = 0);

// The polygon grown outward from its centroid by `grow` pixels: a cheap
// outline drawn under the shape.
Polygon Grown(const Polygon& polygon, double grow);

// A filled polygon whose colour runs from `top` to `bottom` over its height.
void FillPolygonGradient(Raster& r, const Polygon& polygon, Rgba top, Rgba bottom);

// Makes an ellipse transparent (a hole for something drawn beneath).
void ClearEllipse(Raster& r, double cx, double cy, double rx, double ry);

// A rounded plate with an outline, its colour running from top to bottom,
// with a soft gleam along its top edge unless it is to stay dark.
void Plate(Raster& r, double x, double y, double w, double h, double radius, Rgba top, Rgba bottom, Rgba rim,
           bool gleam = true);
