/*
 * Turns each font plan into an XML description and one or two PNG atlases. A task per plan renders
 * the glyphs the face has, packs them into shelves, paints a fill layer and, if the plan has an
 * outline, a second layer of the same layout, then writes metrics, kerning and layer names. The
 * XML and the images share cell positions and layer names, so packing must be finished before
 * either is produced.
 */
#include "tools/FontWriter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "tools/GlyphRasterizer.h"
#include "tools/ImageEncoders.h"
#include "tools/OutputTree.h"
#include "tools/PlaceholderArt.h"
#include "tools/TaskPool.h"
#include "tools/XmlText.h"

// Built once and kept for the life of the program; the queued font tasks hold references into this
// vector. Each row follows the field order of FontPlan, ending with spacing and vspacing.
const std::vector<FontPlan>& FontPlans()
{
    static const std::vector<FontPlan> plans = [] {
        std::vector<FontPlan> s(4);
        s[0] = {"Fonts/Resource", "DejaVuSans-Bold.ttf", 18, 0, true,
                MakeRgba(255, 255, 255), MakeRgba(255, 255, 255), {}, 0, 0};
        s[1] = {"Fonts/TrebuchetMSBold10", "DejaVuSans-Bold.ttf", 13, 0, false,
                MakeRgba(255, 255, 255), MakeRgba(255, 255, 255), {}, 0, 2};
        s[2] = {"Fonts/Goal", "DejaVuSerif-Bold.ttf", 9, 1, false,
                MakeRgba(255, 236, 140), MakeRgba(235, 150, 40), MakeRgba(70, 35, 10), 1, 0};
        s[3] = {"Fonts/Video", "DejaVuSans.ttf", 20, 2, false,
                MakeRgba(255, 255, 255), MakeRgba(220, 220, 230), MakeRgba(0, 0, 0), 0, 4};
        return s;
    }();
    return plans;
}

// WriteFont takes the first name for the outline and the last for the fill, so this order matters.
// A plan named like its font has a single name for both, so it has to go with outline 0.
std::vector<std::string> FontLayerImageNames(const FontPlan& plan)
{
    if (plan.namedLikeFont)
        return {plan.name};
    // For a name without a slash, npos + 1 wraps to 0 and the folder is empty.
    const std::string folder = plan.name.substr(0, plan.name.rfind('/') + 1);
    if (plan.outline > 0)
        return {folder + ShortName(plan.name) + "_outline", folder + ShortName(plan.name) + "_fill"};
    return {folder + ShortName(plan.name) + "_fill"};
}

const std::vector<char32_t>& FontCharacterSet()
{
    static const std::vector<char32_t> set = [] {
        // Ascending code order, 299 characters in all; the atlas is packed and the XML written in
        // this order.
        std::vector<char32_t> s;
        for (char32_t c = 0x20; c <= 0x7E; ++c)
            s.push_back(c);
        for (char32_t c = 0xA0; c <= 0xFF; ++c)
            s.push_back(c);
        for (char32_t c = 0x400; c <= 0x45F; ++c)
            s.push_back(c);
        for (char32_t c : {0x490, 0x491, 0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x201E, 0x2026, 0x20AC, 0x2116})
            s.push_back(c);
        return s;
    }();
    return set;
}

namespace {

struct PlacedGlyph
{
    char32_t code;
    FontFace::Glyph glyph;
    // w stays 0 for a glyph without pixels, which then takes no space in the atlas.
    int x = 0, y = 0, w = 0, h = 0; // padded cell in the atlas
};

// Grows a coverage mask by a disc of the given radius.
std::vector<uint8_t> Dilate(const std::vector<uint8_t>& src, int w, int h, int pad, int radius)
{
    const int ow = w + 2 * pad, oh = h + 2 * pad;
    std::vector<uint8_t> out(static_cast<size_t>(ow) * oh, 0);
    for (int y = 0; y < oh; ++y)
        for (int x = 0; x < ow; ++x) {
            int best = 0;
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    // The added radius rounds the disc generously: radius 1 takes the whole 3 x 3
                    // square, radius 2 a 5 x 5 square without its four corners. Each output pixel
                    // is the highest coverage within that disc, so soft edges stay soft.
                    if (dx * dx + dy * dy > radius * radius + radius)
                        continue;
                    const int sx = x - pad + dx, sy = y - pad + dy;
                    if (sx >= 0 && sy >= 0 && sx < w && sy < h)
                        best = std::max<int>(best, src[static_cast<size_t>(sy) * w + sx]);
                }
            out[static_cast<size_t>(y) * ow + x] = static_cast<uint8_t>(best);
        }
    return out;
}

int NextPowerOfTwo(int v)
{
    // A power of two is returned as it is, 300 gives 512, and anything up to 1 gives 1.
    int p = 1;
    while (p < v)
        p *= 2;
    return p;
}

std::string CodeText(char32_t c) { return U32ToUtf8(std::u32string(1, c)); }

} // namespace

static void WriteFont(OutputTree& out, const FontPlan& plan)
{
    FontFace face(DejaVuPath(plan.face), plan.pixelSize);
    const int pad = plan.outline;
    std::vector<PlacedGlyph> glyphs;
    for (char32_t c : FontCharacterSet())
        if (face.HasGlyph(c))
            glyphs.push_back({c, face.Render(c)});

    // Shelf packing in code order, one pixel of air between cells.
    const int atlasW = plan.pixelSize >= 20 ? 1024 : 512;
    int x = 1, y = 1, shelf = 0;
    for (PlacedGlyph& g : glyphs) {
        g.w = g.glyph.width > 0 ? g.glyph.width + 2 * pad : 0;
        g.h = g.glyph.height > 0 ? g.glyph.height + 2 * pad : 0;
        if (g.w == 0)
            continue;
        // The extra 1 keeps a free column at the right edge: in a 512-wide atlas, a cell of 11 at
        // x = 500 still fits, while one of 12 opens a new shelf below the tallest cell of this
        // one.
        if (x + g.w + 1 > atlasW) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        g.x = x;
        g.y = y;
        x += g.w + 1;
        shelf = std::max(shelf, g.h);
    }
    const int atlasH = NextPowerOfTwo(y + shelf + 1);

    Raster fill(atlasW, atlasH), outline(atlasW, atlasH);
    const int ascender = face.Ascender();
    for (const PlacedGlyph& g : glyphs) {
        if (g.w == 0)
            continue;
        for (int j = 0; j < g.glyph.height; ++j) {
            // Colour follows the glyph's height on the line, so every glyph
            // shares one gradient.
            const double t = std::clamp((ascender - g.glyph.top + j) / static_cast<double>(face.LineHeight()), 0.0, 1.0);
            // The bytes are promoted to int, so a falling channel works too: from 255 to 220 at t
            // = 1/3 gives 243.
            auto mix = [t](uint8_t a, uint8_t b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
            const Rgba c = MakeRgba(mix(plan.fillTop.r, plan.fillBottom.r), mix(plan.fillTop.g, plan.fillBottom.g),
                                    mix(plan.fillTop.b, plan.fillBottom.b));
            // Coverage becomes alpha. The shift by pad centres the glyph in its padded cell, so
            // one rect serves both layers and the fill lies exactly over its outline.
            for (int i = 0; i < g.glyph.width; ++i)
                if (const uint8_t m = g.glyph.coverage[static_cast<size_t>(j) * g.glyph.width + i])
                    fill.At(g.x + pad + i, g.y + pad + j) = WithAlpha(c, m);
        }
        if (pad > 0) {
            // The grown mask includes the glyph's own pixels, so the outline layer is solid
            // beneath the fill as well. Radius equals pad, so the growth just fits the cell.
            const std::vector<uint8_t> grown = Dilate(g.glyph.coverage, g.glyph.width, g.glyph.height, pad, pad);
            for (int j = 0; j < g.h; ++j)
                for (int i = 0; i < g.w; ++i)
                    if (const uint8_t m = grown[static_cast<size_t>(j) * g.w + i])
                        outline.At(g.x + i, g.y + j) = WithAlpha(plan.outlineColour, m);
        }
    }

    const std::vector<std::string> layerNames = FontLayerImageNames(plan);
    XmlText xml;
    xml.Open("font", {{"height", std::to_string(face.LineHeight() + 2 * pad)},
                      {"spacing", std::to_string(plan.spacing)},
                      {"vspacing", std::to_string(plan.vspacing)}});
    for (const PlacedGlyph& g : glyphs) {
        const std::string rect = std::to_string(g.x) + " " + std::to_string(g.y) + " " + std::to_string(g.w) + " " + std::to_string(g.h);
        // The line grows by the outline on top; the padded cell starts that much
        // further up and left, so only x moves.
        const std::string offset = std::to_string(g.glyph.left - pad) + " " + std::to_string(ascender - g.glyph.top);
        // Glyphs without pixels, such as the space, are still listed: their advance moves the text
        // on.
        xml.Empty("char", {{"code", CodeText(g.code)}, {"width", std::to_string(g.glyph.advance)},
                           {"rect", g.w ? rect : "0 0 0 0"}, {"offset", g.w ? offset : "0 0"}});
    }
    // Kerning among the Latin letters and the two commonest punctuation marks.
    const std::u32string kerned = U"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz.,";
    // All 54 x 54 ordered pairs are tried, since "AV" and "VA" may differ; pairs with no
    // adjustment are left out.
    for (char32_t a : kerned)
        for (char32_t b : kerned)
            if (const int k = face.Kerning(a, b))
                xml.Empty("kerning", {{"pair", CodeText(a) + CodeText(b)}, {"offset", std::to_string(k)}});
    if (!plan.namedLikeFont) {
        auto layer = [&](const char* name, const std::string& image) {
            xml.Empty("layer", {{"name", name}, {"image", ShortName(image)}, {"color", "255 255 255 255"}});
        };
        // An outlined font gets a second style, "plain", that uses the fill alone. A font with one
        // layer needs only the default.
        xml.Open("layers", {{"style", "default"}});
        if (pad > 0)
            layer("outline", layerNames[0]);
        layer("fill", layerNames.back());
        xml.Close();
        if (pad > 0) {
            xml.Open("layers", {{"style", "plain"}});
            layer("fill", layerNames.back());
            xml.Close();
        }
    }
    xml.Close();

    out.Write(plan.name + ".xml", xml.Text());
    out.Write(layerNames.back() + ".png", EncodePng(fill, ImageFormat::PngRgba));
    if (pad > 0)
        out.Write(layerNames[0] + ".png", EncodePng(outline, ImageFormat::PngRgba));
}

void WriteFonts(OutputTree& out, TaskPool& pool)
{
    // The task captures references: the plan lives in the static vector, but `out` must outlast
    // the pool's work. Each task has its own face and rasters and shares only `out` and the
    // constant tables.
    for (const FontPlan& plan : FontPlans())
        pool.Add([&out, &plan](LabelPainter&) { WriteFont(out, plan); });
}
