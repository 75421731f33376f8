#pragma once
// A bitmap font resource: glyph rectangles in one or more layer images, per-glyph metrics and
// kerning pairs, and named styles that stack several layers (an outline under a fill). It is
// read from "<name>.xml" in the data folder, measures and word-wraps text (by spaces, or by the
// Japanese line-breaking rules while JapaneseTextMode is on) and draws it through the Canvas.
//
// A font is loaded once, normally on the loading thread, and only read afterwards; it holds no
// lock. Its layer images belong to the resource manager.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Color.h"
#include "Engine/foundation/Rect.h"
#include "Engine/foundation/String.h"
#include "Engine/foundation/WString.h"
#include "Engine/runtime/resources/ResourceBase.h"

#include <cstdint>
#include <memory>
#include <vector>

class Bitmap;
class Canvas;
class Material;
class ResourceManager;
class XmlReader;

struct KerningPair {
    uint16_t nextChar = 0;  // the character that follows
    int16_t adjust = 0;     // pixels added to the advance when it does
};

struct FontGlyph {
    Rect sourceRect;  // the glyph's pixels in each layer image
    // Where the glyph's rectangle is drawn relative to the pen (pen x, line top).
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    // How far the pen moves after the glyph, before spacing and kerning.
    int32_t advance = 0;
    std::vector<KerningPair> kerning;
};

struct FontLayer {
    WString name;
    Bitmap* image = nullptr;
    Color32 color;
};

struct FontStyle {
    WString name;
    Array<FontLayer> layers;
};

// One line of wrapped text: a run of the text that was wrapped, and its width in pixels.
struct TextLine {
    const char16_t* start = nullptr;
    int32_t length = 0;
    float width = 0;
};

class Font : public ResourceBase {
    ZV_DECLARE_CREATABLE_CLASS(Font)

public:
    Font();
    ~Font() override;

    // Reads basePath + name + ".xml" of the manager and loads the layer images through it. A
    // missing or broken file leaves the font empty (logged); the resource manager calls it once,
    // before the font becomes visible in its table.
    void Load(ResourceManager& resources);

    // The glyph of a UTF-16 code unit, or null.
    const FontGlyph* FindGlyph(uint16_t ch) const
    {
        const int32_t* page = pages[ch / PageSize].get();
        const int32_t index = page ? page[ch % PageSize] : -1;
        return index < 0 ? nullptr : &glyphs[static_cast<size_t>(index)];
    }
    // The glyph's advance; the default width for a character without glyph.
    int GetCharWidth(uint16_t ch) const;
    // The advance with the kerning for the character that follows.
    int GetCharAdvance(uint16_t ch, uint16_t next) const;
    // The width of one line of text.
    int MeasureText(const WString& text) const;
    int MeasureText(const char16_t* text, int count) const;
    // The same over the bytes of an 8-bit text, each a code of the first page.
    int MeasureString(const String& text) const;

    // Appends the lines of the text wrapped to maxWidth and returns the number of lines in out.
    int WrapText(const char16_t* text, int maxWidth, Array<TextLine>& out) const;
    // Breaks at spaces; a line feed ends a line, and a word wider than maxWidth stands alone.
    int WrapTextWords(const char16_t* text, int maxWidth, Array<TextLine>& out) const;
    // The Japanese line breaker: breaks between characters of different kinds, never before
    // closing punctuation nor after an opening bracket, and never inside a katakana run.
    int WrapTextJapanese(const char16_t* text, int maxWidth, Array<TextLine>& out) const;

    // Drawing. Each does nothing without a canvas. Colours tint the layer images.
    //
    // One glyph at the pen (pen x, line top y); the pen moves on.
    void DrawGlyph(Canvas* canvas, float& penX, float y, Material* image, Color32 color, char16_t ch,
                   char16_t next) const;
    // count characters (up to the terminating zero when negative), from a pen at x.
    void DrawGlyphs(Canvas* canvas, float x, float y, Color32 color, int count, const char16_t* text,
                    Material* image) const;
    // Every layer of the default style at the same x: the first in the colour, the others in
    // their own colours with the colour's alpha.
    void DrawTextLayers(Canvas* canvas, float x, float y, const char16_t* text, int count, Color32 color) const;
    void DrawText(Canvas* canvas, float x, float y, const WString& text, Color32 color) const;
    // Every layer of the named style (an empty name is "default") in its own colour with the
    // given alpha; the first style when none has that name.
    void DrawTextWithStyle(Canvas* canvas, float x, float y, const char16_t* text, int count, const WString& style,
                           uint8_t alpha) const;
    // An 8-bit text from the first layer image; bytes without glyph are skipped.
    void DrawString(Canvas* canvas, float x, float y, const String& text, Color32 color) const;
    // Word-wrapped to the rectangle's width and aligned in it: flags 2 right, 2 + 1 centred;
    // 8 bottom, 8 + 4 centred. extraSpacing goes between the lines.
    void DrawTextInRect(Canvas* canvas, const WString& text, const Rect& rect, Color32 color, int flags,
                        float extraSpacing) const;

    int GetLineHeight() const { return lineHeight; }
    int GetVSpacing() const { return vspacing; }
    int GetSpacing() const { return spacing; }
    float GetDefaultWidth() const { return defaultWidth; }
    float GetDefaultHeight() const { return defaultHeight; }
    // The image of the first layer; null while the font is empty.
    Bitmap* GetImage() const { return image; }
    const Array<FontStyle>& GetStyles() const { return styles; }
    const Array<FontLayer>& GetLayers() const { return layers; }
    int GetGlyphCount() const { return static_cast<int>(glyphs.size()); }

    static constexpr int PageCount = 256;
    static constexpr int PageSize = 256;

private:
    void ReadRootAttributes(XmlReader& reader);
    void ReadChar(XmlReader& reader);
    void ReadKerning(XmlReader& reader);
    void ReadLayers(XmlReader& reader, ResourceManager& resources);
    void ChooseDefaultStyle(ResourceManager& resources);
    void SetDefaultMetrics();
    // The layer's image, relative to the folder of the font's name.
    Bitmap* LoadLayerImage(ResourceManager& resources, const WString& imageName) const;
    const FontStyle* FindStyle(const WString& name) const;
    // One glyph (null: the box of a character without one) at the pen, which moves on.
    void DrawGlyphAt(Canvas& canvas, float& penX, float y, Material* layerImage, Color32 color,
                     const FontGlyph* glyph, char16_t next) const;
    int KerningFor(const FontGlyph& glyph, uint16_t next) const;

    int32_t vspacing = 0;
    int32_t lineHeight = 0;
    int32_t spacing = 0;
    Array<FontStyle> styles{32};
    Array<FontLayer> layers;
    float defaultWidth = 0;
    float defaultHeight = 0;
    Bitmap* image = nullptr;
    // Page k holds the glyph indices of the codes k * 256 .. k * 256 + 255 (-1: none); null
    // when the page has no glyph.
    std::unique_ptr<int32_t[]> pages[PageCount];
    std::vector<FontGlyph> glyphs;
};
