/*
 * Turns UTF-8 text into pixels on a Raster through FreeType. FontFace owns one FreeType library
 * and face; SetPixelSize picks the size that later rendering, kerning and metric calls use, and
 * Render keeps finished glyphs in a cache keyed by that size. MeasureText and DrawText move the
 * pen by the same sums, which lets LabelPainter measure a text first and then centre it.
 * LabelPainter tries sizes and line splits against the box and draws the first that fits.
 */
#include "tools/GlyphRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <stdexcept>

// Malformed input raises no error: a stray continuation byte in lead position comes out as a code
// point of its own value. Example: E2 82 AC gives extra = 2 and starts as 2, then becomes 0x82 and
// finally 0x20AC.
std::u32string Utf8ToU32(std::string_view s)
{
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        // The shifted mask strips the length marker from the lead byte: 0x1F, 0x0F or 0x07 for
        // one, two or three bytes to follow.
        char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        ++i;
        // The bound on i ends a sequence cut off by the end of the string, which then yields the
        // bits gathered so far.
        for (; extra > 0 && i < s.size(); --extra, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
        out.push_back(cp);
    }
    return out;
}

// The inverse of Utf8ToU32 for well-formed text. Example: 0xE9 takes the two-byte branch and
// becomes C3 A9.
std::string U32ToUtf8(std::u32string_view s)
{
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string DejaVuPath(std::string_view fileName)
{
    return std::string(ZV_DEJAVU_DIR) + "/" + std::string(fileName);
}

// Keeps the FreeType types out of the header, so users of FontFace need not include FreeType.
struct FontFace::Impl
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

FontFace::FontFace(const std::string& path, int pixelSize) : impl_(new Impl)
{
    if (FT_Init_FreeType(&impl_->library) != 0 || FT_New_Face(impl_->library, path.c_str(), 0, &impl_->face) != 0) {
        // The destructor does not run when a constructor throws, so what was acquired so far is
        // released here by hand.
        if (impl_->library)
            FT_Done_FreeType(impl_->library);
        delete impl_;
        throw std::runtime_error("cannot open font face '" + path + "'");
    }
    SetPixelSize(pixelSize);
}

FontFace::~FontFace()
{
    // The face belongs to the library, so it has to go first; closing the library would already
    // destroy it.
    FT_Done_Face(impl_->face);
    FT_Done_FreeType(impl_->library);
    delete impl_;
}

void FontFace::SetPixelSize(int pixelSize)
{
    if (pixelSize == pixelSize_)
        return;
    pixelSize_ = pixelSize;
    // A width of 0 tells FreeType to use the height for both.
    FT_Set_Pixel_Sizes(impl_->face, 0, static_cast<FT_UInt>(pixelSize));
}

// FreeType reserves index 0 for the missing glyph.
bool FontFace::HasGlyph(char32_t code) const { return FT_Get_Char_Index(impl_->face, code) != 0; }

// The returned reference survives later calls, because std::map does not move its elements when
// others are added.
const FontFace::Glyph& FontFace::Render(char32_t code) const
{
    const auto key = std::make_pair(pixelSize_, code);
    if (const auto it = cache_.find(key); it != cache_.end())
        return it->second;
    // The entry exists before the load, so a glyph that fails to load is remembered as an empty
    // one with no advance and is not tried again.
    Glyph& g = cache_[key];
    if (FT_Load_Char(impl_->face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0)
        return g;
    const FT_GlyphSlot slot = impl_->face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    // FreeType advances are in 1/64 pixel; adding 32 rounds to the nearest whole pixel, so 467
    // gives 7 and 490 gives 8.
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    g.coverage.resize(static_cast<size_t>(g.width) * g.height);
    // Rows are copied one by one because the pitch may exceed the width, while coverage is packed
    // tightly.
    for (int y = 0; y < g.height; ++y)
        std::copy_n(bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch, g.width, g.coverage.begin() + static_cast<ptrdiff_t>(y) * g.width);
    return g;
}

int FontFace::Kerning(char32_t left, char32_t right) const
{
    if (!FT_HAS_KERNING(impl_->face))
        return 0;
    FT_Vector k{};
    FT_Get_Kerning(impl_->face, FT_Get_Char_Index(impl_->face, left), FT_Get_Char_Index(impl_->face, right),
                   FT_KERNING_DEFAULT, &k);
    return static_cast<int>((k.x + 32) >> 6);
}

// Rounds up, unlike the other metrics, so the baseline is not placed too high by a fraction.
int FontFace::Ascender() const { return static_cast<int>((impl_->face->size->metrics.ascender + 63) >> 6); }

int FontFace::LineHeight() const { return static_cast<int>((impl_->face->size->metrics.height + 32) >> 6); }

int FontFace::MeasureText(std::u32string_view text) const
{
    int width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        width += Render(text[i]).advance;
        if (i + 1 < text.size())
            width += Kerning(text[i], text[i + 1]);
    }
    return width;
}

int FontFace::DrawText(Raster& target, int x, int y, std::u32string_view text, Rgba colour) const
{
    const int baseline = y + Ascender();
    for (size_t i = 0; i < text.size(); ++i) {
        const Glyph& g = Render(text[i]);
        target.DrawMask(x + g.left, baseline - g.top, g.width, g.height, g.coverage.data(), g.width, colour);
        // Must stay in step with MeasureText, or centred labels shift.
        x += g.advance + (i + 1 < text.size() ? Kerning(text[i], text[i + 1]) : 0);
    }
    return x;
}

LabelPainter::LabelPainter() : face_(DejaVuPath("DejaVuSans-Bold.ttf"), 12) {}

// Break points: after '_', '-', '/', ' ' and before an upper-case letter or a
// digit run that follows a letter.
static std::vector<size_t> BreakPoints(const std::u32string& t)
{
    std::vector<size_t> points;
    for (size_t i = 1; i < t.size(); ++i) {
        const char32_t p = t[i - 1], c = t[i];
        const bool afterSep = p == U'_' || p == U'-' || p == U'/' || p == U' ';
        const bool caseStep = (c >= U'A' && c <= U'Z') && !(p >= U'A' && p <= U'Z');
        const bool digitStep = (c >= U'0' && c <= U'9') && !(p >= U'0' && p <= U'9');
        // One push per index, even if several rules match, keeps the points ascending and unique.
        // "HudTop2" breaks at 3 and 6.
        if (afterSep || caseStep || digitStep)
            points.push_back(i);
    }
    return points;
}

// Returns at most the requested number of lines, fewer when break points run out.
// "GoalIcon_Forest" in two has its ideal cut at 7 and breaks at 4 and 9; 9 is nearer, giving
// "GoalIcon_" and "Forest".
static std::vector<std::u32string> SplitLines(const std::u32string& t, int lines)
{
    if (lines <= 1)
        return {t};
    const std::vector<size_t> points = BreakPoints(t);
    std::vector<std::u32string> out;
    size_t start = 0;
    for (int k = 1; k < lines; ++k) {
        const size_t ideal = t.size() * k / lines;
        // 0 can mean "none found" because break points start at 1.
        size_t best = 0;
        for (size_t p : points)
            if (p > start && (best == 0 || std::max(p, ideal) - std::min(p, ideal) < std::max(best, ideal) - std::min(best, ideal)))
                best = p;
        if (best == 0)
            break;
        out.push_back(t.substr(start, best - start));
        start = best;
    }
    out.push_back(t.substr(start));
    return out;
}

void LabelPainter::Draw(Raster& target, std::string_view text, int x, int y, int w, int h, Rgba colour,
                        Rgba outline)
{
    const std::u32string t = Utf8ToU32(text);
    static constexpr int kSizes[] = {64, 48, 40, 32, 26, 22, 18, 15, 13, 11, 9, 8, 7};
    std::vector<std::u32string> lines{t};
    int chosen = 7;
    bool found = false;
    for (int size : kSizes) {
        face_.SetPixelSize(size);
        for (int count = 1; count <= 3 && !found; ++count) {
            std::vector<std::u32string> candidate = SplitLines(t, count);
            int widest = 0;
            for (const auto& line : candidate)
                widest = std::max(widest, face_.MeasureText(line));
            // The 2 spare pixels leave room for the one-pixel outline on both sides. The height
            // uses the real line count, which may be below the requested one.
            if (widest + 2 <= w && face_.LineHeight() * static_cast<int>(candidate.size()) + 2 <= h) {
                lines = std::move(candidate);
                chosen = size;
                found = true;
            }
        }
        if (found)
            break;
    }
    // Nothing fits even at size 7: the text is split as far as it goes and may overrun the box.
    if (!found)
        lines = SplitLines(t, 3);
    face_.SetPixelSize(chosen);
    const int lineHeight = face_.LineHeight();
    int ty = y + (h - lineHeight * static_cast<int>(lines.size())) / 2;
    for (const auto& line : lines) {
        const int tx = x + (w - face_.MeasureText(line)) / 2;
        // A fully transparent outline switches this off; otherwise eight copies shifted by one
        // pixel go down before the text that covers their middle.
        if (outline.a != 0)
            for (int oy = -1; oy <= 1; ++oy)
                for (int ox = -1; ox <= 1; ++ox)
                    if (ox != 0 || oy != 0)
                        face_.DrawText(target, tx + ox, ty + oy, line, outline);
        face_.DrawText(target, tx, ty, line, colour);
        ty += lineHeight;
    }
}
