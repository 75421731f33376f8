#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tools/Raster.h"

std::u32string Utf8ToU32(std::string_view text);
std::string U32ToUtf8(std::u32string_view text);

// Full path of one of the DejaVu faces of fonts-dejavu-core.
std::string DejaVuPath(std::string_view fileName);

// One TrueType face rendered through FreeType at a pixel size.
class FontFace
{
public:
    struct Glyph
    {
        int width = 0, height = 0; // coverage bitmap size
        int left = 0, top = 0;     // bitmap origin relative to the pen and the baseline
        int advance = 0;           // whole pixels
        std::vector<uint8_t> coverage;
    };

    // Throws std::runtime_error when the face cannot be opened.
    FontFace(const std::string& path, int pixelSize);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    void SetPixelSize(int pixelSize);
    int PixelSize() const { return pixelSize_; }
    bool HasGlyph(char32_t code) const;
    // Rendered once per size and code, then served from a cache: hinting
    // runs the font's byte code and is by far the dearest step.
    const Glyph& Render(char32_t code) const;
    int Kerning(char32_t left, char32_t right) const;
    int Ascender() const;
    int LineHeight() const;
    int MeasureText(std::u32string_view text) const;
    // Draws one line with its top-left at (x, y); returns the pen's end.
    int DrawText(Raster& target, int x, int y, std::u32string_view text, Rgba colour) const;

private:
    struct Impl;
    Impl* impl_;
    int pixelSize_ = 0;
    mutable std::map<std::pair<int, char32_t>, Glyph> cache_;
};

// Writes a resource's short name on placeholder art: the largest size and the
// fewest lines (split at word or case boundaries) that fit the box.
class LabelPainter
{
public:
    LabelPainter();
    void Draw(Raster& target, std::string_view text, int x, int y, int w, int h, Rgba colour,
              Rgba outline);

private:
    FontFace face_;
};
