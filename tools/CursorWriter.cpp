/*
 * Draws the game's mouse cursors as small rasters and packs them into ".cur" files. Each shape
 * function paints a square picture of a given side, WriteCursors pairs it with a hot spot, and
 * EncodeCursor lays out the directory followed by the bitmaps that Dib produces. All multi-byte
 * numbers go through Put16 and Put32, which write the low byte first, as the format requires
 * whatever the machine's own byte order.
 */
#include "tools/CursorWriter.h"

#include <cmath>

#include "tools/OutputTree.h"

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// Lays out a 40-byte header, the colour rows and then the mask rows. A 32 x 32 picture takes 40 +
// 4096 + 128 = 4264 bytes.
std::vector<uint8_t> Dib(const Raster& p)
{
    const int w = p.Width(), h = p.Height();
    // Mask rows hold one bit per pixel and are padded to whole 32-bit words: 32 pixels take 4
    // bytes, 48 pixels take 8.
    const int maskPitch = ((w + 31) / 32) * 4;
    std::vector<uint8_t> out;
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(w));
    Put32(out, static_cast<uint32_t>(2 * h)); // colour and mask stacked
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(w * h * 4 + maskPitch * h));
    for (int i = 0; i < 4; ++i)
        Put32(out, 0);
    // A positive height in the header means that the bottom row comes first, for the colours and
    // the mask alike.
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            const Rgba& c = p.At(x, y);
            out.insert(out.end(), {c.b, c.g, c.r, c.a});
        }
    for (int y = h - 1; y >= 0; --y) {
        // A set bit marks a fully transparent pixel, and the leftmost pixel is the highest bit: x
        // = 10 sets 0x20 in byte 1. Pixels with partial alpha keep a clear bit.
        std::vector<uint8_t> row(static_cast<size_t>(maskPitch), 0);
        for (int x = 0; x < w; ++x)
            if (p.At(x, y).a == 0)
                row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

const Rgba kFill = MakeRgba(255, 255, 255), kEdge = MakeRgba(0, 0, 0);

// Every shape: a black edge under a white body, scaled to the side length.
Raster Arrow(int s)
{
    Raster r(s, s);
    const double k = s / 32.0;
    const std::vector<double> shape = {1, 1, 1, 22, 6, 17, 10, 26, 14, 24, 10, 16, 17, 16};
    std::vector<double> scaled;
    for (double v : shape)
        scaled.push_back(v * k);
    r.FillPolygon(scaled, kEdge);
    std::vector<double> inner = {2.5, 4, 2.5, 19, 6.5, 15, 10.5, 23.5, 12.5, 22.5, 8.5, 14.5, 13.5, 14.5};
    for (double& v : inner)
        v *= k;
    r.FillPolygon(inner, kFill);
    return r;
}

Raster Hand(int s, bool closed)
{
    Raster r(s, s);
    const double k = s / 32.0;
    r.FillRoundRect(7 * k, 13 * k, 18 * k, 16 * k, 6 * k, kEdge);
    r.FillRoundRect(8.5 * k, 14.5 * k, 15 * k, 13 * k, 5 * k, kFill);
    // Each finger ends at 16, inside the palm that starts at 13, so the white parts merge. In the
    // open hand finger 1 reaches up to 2 and the others to 5; in the closed hand all stop at 10.
    for (int f = 0; f < 4; ++f) {
        const double x = (8 + f * 4.3) * k, top = (closed ? 10 : (f == 1 ? 2 : 5)) * k;
        r.FillRoundRect(x, top, 4 * k, 16 * k - top, 2 * k, kEdge);
        r.FillRoundRect(x + k, top + k, 2 * k, 15 * k - top, 1 * k, kFill);
    }
    return r;
}

Raster Forbidden(int s)
{
    Raster r(s, s);
    const double c = s / 2.0;
    r.StrokeEllipse(c, c, c - 1, c - 1, s / 6.0, MakeRgba(200, 20, 20));
    // The factor 0.7 is about the cosine of 45 degrees, so the bar's ends lie some c - 4 from the
    // middle, underneath the ring.
    const double d = (c - 4) * 0.7;
    r.FillPolygon({c - d - 2, c - d + 2, c - d + 2, c - d - 2, c + d + 2, c + d - 2, c + d - 2, c + d + 2},
                  MakeRgba(200, 20, 20));
    return r;
}

Raster Bubble(int s)
{
    Raster r(s, s);
    const double k = s / 32.0;
    r.FillRoundRect(2 * k, 2 * k, 28 * k, 20 * k, 8 * k, kEdge);
    // Only the body gets a white fill afterwards, so the tail stays black.
    r.FillPolygon({8 * k, 20 * k, 6 * k, 30 * k, 16 * k, 20 * k}, kEdge);
    r.FillRoundRect(3.5 * k, 3.5 * k, 25 * k, 17 * k, 7 * k, kFill);
    for (int i = 0; i < 3; ++i)
        r.FillEllipse((10 + 6 * i) * k, 12 * k, 1.8 * k, 1.8 * k, kEdge);
    return r;
}

Raster Hourglass(int s)
{
    Raster r(s, s);
    const double k = s / 32.0;
    r.FillPolygon({6 * k, 2 * k, 26 * k, 2 * k, 17.5 * k, 16 * k, 26 * k, 30 * k, 6 * k, 30 * k, 14.5 * k, 16 * k}, kEdge);
    r.FillPolygon({9 * k, 4 * k, 23 * k, 4 * k, 16 * k, 15 * k}, MakeRgba(240, 200, 90));
    r.FillPolygon({16 * k, 19 * k, 23 * k, 28 * k, 9 * k, 28 * k}, MakeRgba(240, 200, 90));
    return r;
}

} // namespace

std::vector<uint8_t> EncodeCursor(const std::vector<CursorImage>& images)
{
    std::vector<uint8_t> out;
    Put16(out, 0);
    Put16(out, 2); // cursor
    Put16(out, static_cast<uint32_t>(images.size()));
    // Encoded before the directory is written, because each entry needs its bitmap's size and
    // offset.
    std::vector<std::vector<uint8_t>> dibs;
    for (const CursorImage& i : images)
        dibs.push_back(Dib(i.picture));
    // The first bitmap follows the 6-byte header and the 16-byte entries. With the two sizes of
    // Wait.cur it starts at 6 + 32 = 38, and the second at 38 + 9640 = 9678.
    uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (size_t n = 0; n < images.size(); ++n) {
        const CursorImage& i = images[n];
        // The field is one byte wide and the format reads 0 as 256, so a side may not exceed 256.
        out.push_back(static_cast<uint8_t>(i.picture.Width() & 0xFF));
        out.push_back(static_cast<uint8_t>(i.picture.Height() & 0xFF));
        out.push_back(0); // no palette
        out.push_back(0);
        // In an icon these two fields hold planes and bit depth; type 2 makes them the hot spot.
        Put16(out, static_cast<uint32_t>(i.hotX));
        Put16(out, static_cast<uint32_t>(i.hotY));
        Put32(out, static_cast<uint32_t>(dibs[n].size()));
        Put32(out, offset);
        offset += static_cast<uint32_t>(dibs[n].size());
    }
    for (const auto& dib : dibs)
        out.insert(out.end(), dib.begin(), dib.end());
    return out;
}


void WriteCursors(OutputTree& out)
{
    const std::string folder = "Images/Interface/Cursors/";
    out.Write(folder + "Standard.cur", EncodeCursor({{Arrow(32), 1, 1}}));
    out.Write(folder + "Drag.cur", EncodeCursor({{Hand(32, true), 16, 16}}));
    // The hot spot lies near the tip of the raised finger, which spans x 12.3 to 16.3 and starts
    // at y 2. It has to move along if Hand changes.
    out.Write(folder + "Over.cur", EncodeCursor({{Hand(32, false), 13, 3}}));
    out.Write(folder + "Disable.cur", EncodeCursor({{Forbidden(32), 16, 16}}));
    out.Write(folder + "Talk.cur", EncodeCursor({{Bubble(32), 3, 3}}));
    // Two sizes: the reader picks the one nearest 32 x 32.
    out.Write(folder + "Wait.cur", EncodeCursor({{Hourglass(48), 24, 24}, {Hourglass(32), 16, 16}}));
}
