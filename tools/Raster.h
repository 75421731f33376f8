#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

struct Rgba
{
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

Rgba MakeRgba(int r, int g, int b, int a = 255);
// Hue in degrees, saturation and value 0..1.
Rgba FromHsv(double hue, double saturation, double value, int alpha = 255);
Rgba WithAlpha(Rgba c, int alpha);

// A straight (not premultiplied) RGBA picture with the few drawing
// operations the placeholder art needs. Shapes are anti-aliased by sampling.
class Raster
{
public:
    Raster() = default;
    Raster(int width, int height, Rgba fill = {});

    int Width() const { return width_; }
    int Height() const { return height_; }
    Rgba& At(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    const Rgba& At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    const std::vector<Rgba>& Pixels() const { return pixels_; }

    // Source-over blend of c, its alpha scaled by coverage (0..1).
    void Blend(int x, int y, Rgba c, double coverage = 1.0);
    void Fill(Rgba c);
    void FillRect(int x, int y, int w, int h, Rgba c);
    void VerticalGradient(int x, int y, int w, int h, Rgba top, Rgba bottom);
    void FillRoundRect(double x, double y, double w, double h, double radius, Rgba c);
    void StrokeRoundRect(double x, double y, double w, double h, double radius, double thickness, Rgba c);
    void FillEllipse(double cx, double cy, double rx, double ry, Rgba c);
    void StrokeEllipse(double cx, double cy, double rx, double ry, double thickness, Rgba c);
    // Convex or concave polygon, even-odd rule.
    void FillPolygon(const std::vector<double>& xy, Rgba c);
    // Colour whose alpha falls off from the centre to the radius.
    void RadialGlow(double cx, double cy, double radius, Rgba c);
    // Coverage mask (one byte per pixel, row-major) drawn in colour c.
    void DrawMask(int x, int y, int w, int h, const uint8_t* mask, int pitch, Rgba c);
    // Copies a picture in, replacing pixels (no blending); clipped.
    void Paste(const Raster& src, int x, int y);
    // Draws a picture over this one (source-over).
    void Over(const Raster& src, int x, int y);
    // Every colour multiplied by its alpha: for sprites that the game adds to the screen with
    // their colour taken whole.
    void PremultiplyAlpha();

private:
    using Spans = std::vector<std::pair<double, double>>;
    // Scan conversion: for each of four sub-rows per pixel row, the shape
    // gives its covered x intervals; coverage is exact along x.
    template <class SpansAt>
    void FillSpans(double y0, double y1, Rgba c, SpansAt spansAt);

    int width_ = 0, height_ = 0;
    std::vector<Rgba> pixels_;
};
