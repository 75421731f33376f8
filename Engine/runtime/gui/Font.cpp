/*
 * Builds a font from its XML description and uses it to measure, wrap and draw text. Load fills
 * the glyph list, the page table that maps a character code to a glyph index, and the styles with
 * their layers; it then picks the default layers and the metrics for characters without a glyph.
 * Measuring, wrapping and drawing are const and only read those tables. Wrapping yields lines that
 * point into the caller's text, and DrawTextInRect passes these on to the layer drawing, which
 * ends in DrawGlyphAt for each character.
 */
#include "Engine/runtime/gui/Font.h"

#include "Engine/foundation/CRuntime.h"
#include "Engine/foundation/LocalizedText.h"
#include "Engine/foundation/Log.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/foundation/StringUtils.h"
#include "Engine/foundation/TextEncoding.h"
#include "Engine/foundation/XmlReader.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/JapaneseText.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/ResourceManager.h"

#include <string>

ZV_IMPLEMENT_CREATABLE_CLASS(Font, ResourceBase)

namespace {

// The text with every unit outside ASCII made a blank, so that numbers parse only from digits.
String NumbersText(const WString& text)
{
    // One char per unit keeps the numbers apart: two numbers with an ideographic space between
    // them come out separated by a plain blank.
    std::string out(static_cast<size_t>(text.GetLength()), ' ');
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] < 128)
            out[static_cast<size_t>(i)] = static_cast<char>(text[i]);
    }
    return String(out.c_str());
}

// A "%i" integer of the value; 0 without a value or a number.
int ParseInt(const WString* value)
{
    int number = 0;
    if (value)
        crt::sscanf(NumbersText(*value).CStr(), "%i", &number);
    return number;
}

int ReadInt(const XmlReader& reader, const char16_t* name)
{
    return ParseInt(reader.FindAttributeValueNoCase(name));
}

bool IsNamed(const XmlReader& reader, const char16_t* name)
{
    return reader.GetName().CompareNoCase(name) == 0;
}

}  // namespace

Font::Font() = default;

Font::~Font() = default;

// ---- Loading

void Font::Load(ResourceManager& resources)
{
    const String path = resources.GetBasePath() + GetName() + ".xml";
    XmlReader reader(path);
    if (!reader.IsStartElement()) {
        // A file of garbage may hold no XML error, only no element: it is named all the same.
        Log("error: '%s': no font could be read; the font stays empty and draws no text.\n", path.CStr());
        return;
    }
    if (!IsNamed(reader, u"font")) {
        Log("error: '%s': The root element 'font' expected.\n", path.CStr());
        return;
    }
    ReadRootAttributes(reader);
    // A flat walk over the elements that ignores nesting depth. The order in the file matters for
    // kerning, since ReadKerning needs the glyph of the pair's first character to be loaded
    // already.
    while (reader.Read()) {
        if (reader.GetNodeType() != XmlNodeType::Element)
            continue;
        if (IsNamed(reader, u"char"))
            ReadChar(reader);
        else if (IsNamed(reader, u"kerning"))
            ReadKerning(reader);
        else if (IsNamed(reader, u"layers"))
            ReadLayers(reader, resources);
    }
    // These three steps depend on the finished loop and on this order: the default style decides
    // what layers holds, and image is then taken from its first layer. That image may still be
    // null, for instance when the layer names none.
    ChooseDefaultStyle(resources);
    image = layers.IsEmpty() ? nullptr : layers[0].image;
    SetDefaultMetrics();
}

void Font::ReadRootAttributes(XmlReader& reader)
{
    lineHeight = ReadInt(reader, u"height");
    // These two match only as written.
    auto exact = [&](const char16_t* name) {
        const int index = reader.FindAttribute(name);
        return ParseInt(index < 0 ? nullptr : &reader.GetAttributes()[index].value);
    };
    spacing = exact(u"spacing");
    vspacing = exact(u"vspacing");
}

// Adds one glyph and enters its index in the page table. Only the first unit of the code attribute
// counts. A code that occurs twice leads to the later glyph; the earlier one stays in the list,
// but its code no longer reaches it.
void Font::ReadChar(XmlReader& reader)
{
    const WString* code = reader.FindAttributeValueNoCase(u"code");
    if (!code || code->IsEmpty() || (*code)[0] == 0)
        return;
    const char16_t ch = (*code)[0];
    FontGlyph glyph;
    glyph.advance = ReadInt(reader, u"width");
    if (const WString* rectText = reader.FindAttributeValueNoCase(u"rect")) {
        // Numbers missing from the end of the attribute keep these zeros.
        int x = 0, y = 0, w = 0, h = 0;
        crt::sscanf(NumbersText(*rectText).CStr(), "%i %i %i %i", &x, &y, &w, &h);
        glyph.sourceRect = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                                static_cast<float>(h));
    }
    if (const WString* offset = reader.FindAttributeValueNoCase(u"offset"))
        crt::sscanf(NumbersText(*offset).CStr(), "%i %i", &glyph.offsetX, &glyph.offsetY);
    std::unique_ptr<int32_t[]>& page = pages[ch / PageSize];
    if (!page) {
        page = std::make_unique<int32_t[]>(PageSize);
        // make_unique fills the page with zeros, and 0 is the index of a real glyph, so the empty
        // entries have to be set to -1.
        for (int i = 0; i < PageSize; ++i)
            page[i] = -1;
    }
    // The index is the list size before the push, so this line has to precede it. For U+3042 the
    // page is 0x30 = 48 and the entry 0x42 = 66.
    page[ch % PageSize] = static_cast<int32_t>(glyphs.size());
    glyphs.push_back(std::move(glyph));
}

void Font::ReadKerning(XmlReader& reader)
{
    const WString* pair = reader.FindAttributeValueNoCase(u"pair");
    if (!pair || pair->GetLength() < 2)
        return;
    const char16_t first = (*pair)[0];
    const char16_t second = (*pair)[1];
    const int adjust = ReadInt(reader, u"offset");
    if (first == 0 || second == 0 || adjust == 0)
        return;
    const FontGlyph* glyph = FindGlyph(first);
    if (!glyph)
        return;  // its char comes later in the file, or never
    // FindGlyph returns a const pointer into glyphs; its distance from the start gives the index
    // for writable access. The pair is stored with its first character, and for a repeated pair
    // the entry added first is the one KerningFor finds.
    glyphs[static_cast<size_t>(glyph - glyphs.data())].kerning.push_back({second, static_cast<int16_t>(adjust)});
}

// The folder comes from the font's own name: a font "ui/Title" with the layer image "glow" asks
// for "ui/glow".
Bitmap* Font::LoadLayerImage(ResourceManager& resources, const WString& imageName) const
{
    String drive, directory, name, extension;
    SplitPath(GetName(), drive, directory, name, extension);
    return resources.GetBitmap(drive + directory + NarrowWString(imageName));
}

// Reads one style and consumes the reader up to the closing layers element. The member layers is
// refilled each time, so after several styles it holds the last one until ChooseDefaultStyle
// replaces it.
void Font::ReadLayers(XmlReader& reader, ResourceManager& resources)
{
    layers.Clear();
    FontStyle style;
    const WString* styleName = reader.FindAttributeValueNoCase(u"style");
    style.name = styleName ? *styleName : WString(u"default");
    while (reader.Read()) {
        if (reader.GetNodeType() == XmlNodeType::EndElement && IsNamed(reader, u"layers"))
            break;
        if (reader.GetNodeType() != XmlNodeType::Element || !IsNamed(reader, u"layer"))
            continue;
        FontLayer layer;
        if (const WString* name = reader.FindAttributeValueNoCase(u"name"))
            layer.name = *name;
        const WString* imageName = reader.FindAttributeValueNoCase(u"image");
        if (imageName && !imageName->IsEmpty())
            layer.image = LoadLayerImage(resources, *imageName);
        layer.color = Color32(255, 255, 255, 255);
        if (const WString* color = reader.FindAttributeValueNoCase(u"color")) {
            // Alpha starts at 255, so a colour given as "255 0 0" is opaque red.
            int r = 0, g = 0, b = 0, a = 255;
            crt::sscanf(NumbersText(*color).CStr(), "%i %i %i %i", &r, &g, &b, &a);
            layer.color = Color32(r, g, b, a);
        }
        style.layers.Add(layer);
        layers.Add(layer);
    }
    styles.Add(style);
}

// Settles which layers plain drawing uses. A single style needs no choice, as ReadLayers has left
// its layers in place. Among several, the last one with an empty name or the name "default" wins,
// and style 0 if there is none: "glow", "default", "" gives index 2.
void Font::ChooseDefaultStyle(ResourceManager& resources)
{
    if (styles.GetCount() >= 2) {
        int chosen = 0;
        for (int i = 0; i < styles.GetCount(); ++i) {
            if (styles[i].name.IsEmpty() || styles[i].name.CompareNoCase(u"default") == 0)
                chosen = i;
        }
        layers = styles[chosen].layers;
    }
    // Reached with no layers when the file had no style or the chosen one is empty.
    if (!layers.IsEmpty())
        return;
    // No layers: the image named like the font, in the colour the text is drawn in.
    FontLayer layer;
    layer.color = Color32(255, 255, 255, 255);
    layer.image = resources.GetBitmapInGroup(GetName(), String(), false);
    layers.Add(layer);
    FontStyle style;
    style.name = u"default";
    style.layers.Add(layer);
    // Appended at the end, where FindStyle, which searches from index 1, meets it before falling
    // back to an empty style at index 0.
    styles.Add(style);
}

// Takes the size of the box that stands for a missing character from 'A', else '?', else the first
// glyph in the file. Without glyphs both values stay 0.
void Font::SetDefaultMetrics()
{
    if (glyphs.empty())
        return;
    const FontGlyph* reference = FindGlyph(u'A');
    if (!reference)
        reference = FindGlyph(u'?');
    if (!reference)
        reference = &glyphs[0];
    defaultWidth = static_cast<float>(reference->advance);
    // The distance from the line top to the glyph's bottom edge: an offsetY of 4 and a height of
    // 18 give 22.
    defaultHeight = static_cast<float>(reference->offsetY) + reference->sourceRect.height;
}

// ---- Glyphs and measuring

int Font::KerningFor(const FontGlyph& glyph, uint16_t next) const
{
    for (const KerningPair& pair : glyph.kerning) {
        if (pair.nextChar == next)
            return pair.adjust;
    }
    return 0;
}

int Font::GetCharWidth(uint16_t ch) const
{
    const FontGlyph* glyph = FindGlyph(ch);
    return glyph ? glyph->advance : static_cast<int>(defaultWidth);
}

int Font::GetCharAdvance(uint16_t ch, uint16_t next) const
{
    const FontGlyph* glyph = FindGlyph(ch);
    return glyph ? glyph->advance + KerningFor(*glyph, next) : static_cast<int>(defaultWidth);
}

// Adds the spacing after each character of positive width and takes the last one off again. Widths
// 10, 8 and 6 with spacing 2 and no kerning give 12 + 10 + 8 - 2 = 28. The last character has no
// successor within count, so it gets no kerning; a character of zero or negative width adds
// neither width nor spacing.
int Font::MeasureText(const char16_t* text, int count) const
{
    int sum = 0;
    for (int i = 0; i < count; ++i) {
        const int width = i + 1 < count ? GetCharAdvance(text[i], text[i + 1]) : GetCharWidth(text[i]);
        if (width > 0)
            sum += width + spacing;
    }
    return sum > 0 ? sum - spacing : sum;
}

int Font::MeasureText(const WString& text) const
{
    return MeasureText(text.CStr(), text.GetLength());
}

int Font::MeasureString(const String& text) const
{
    std::u16string codes(static_cast<size_t>(text.GetLength()), u'\0');
    // Read as unsigned, so byte 0xE9 becomes code 233 and not a negative value widened to a code
    // far outside the first page.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.CStr());
    for (size_t i = 0; i < codes.size(); ++i)
        codes[i] = bytes[i];
    return MeasureText(codes.c_str(), static_cast<int>(codes.size()));
}

// ---- Line breaking

int Font::WrapText(const char16_t* text, int maxWidth, Array<TextLine>& out) const
{
    // The mode is read on each call, and relaxed order is enough because only the flag itself
    // matters here. Whichever breaker runs, the lines it adds point into text, so text must
    // outlive them.
    if (JapaneseTextMode.load(std::memory_order_relaxed))
        return WrapTextJapanese(text, maxWidth, out);
    return WrapTextWords(text, maxWidth, out);
}

int Font::WrapTextWords(const char16_t* text, int maxWidth, Array<TextLine>& out) const
{
    // Greedy wrapping by chunks. With characters 10 wide, no spacing or kerning and maxWidth 45,
    // "ab cd" takes "ab" (20); " cd" would make 20 + 30 = 50, so the line ends, the blank is
    // skipped and "cd" starts the next one. An empty text gives no line, and a line feed at the
    // very end adds no empty line after it.
    const float limit = static_cast<float>(maxWidth);
    const char16_t* p = text;
    while (*p) {
        const char16_t* lineStart = p;
        float width = 0;
        bool wrapped = false;
        while (*p && *p != u'\n') {
            // A chunk: white space, then the word after it.
            const char16_t* q = p;
            float chunk = 0;
            for (; *q && *q != u'\n' && *q <= 32; ++q)
                chunk += static_cast<float>(GetCharAdvance(q[0], q[1]) + spacing);
            for (; *q > 32; ++q)
                chunk += static_cast<float>(GetCharAdvance(q[0], q[1]) + spacing);
            // The first chunk of a line is taken whatever its width; without that test a word
            // wider than the limit would never be passed and the loop would not end. A line that
            // would reach the limit exactly is also broken.
            if (p != lineStart && width + chunk >= limit) {
                wrapped = true;
                break;
            }
            width += chunk;
            p = q;
        }
        TextLine line;
        line.start = lineStart;
        line.length = static_cast<int32_t>(p - lineStart);
        line.width = width;
        out.Add(line);
        if (wrapped) {
            // The blanks at the break belong to neither line, so the next line starts with its
            // word and its width does not include them.
            while (*p == u' ' || *p == u'\t')
                ++p;
        } else if (*p == u'\n') {
            ++p;
        }
    }
    return out.GetCount();
}

namespace {

// Appends one line of the Japanese breaker.
void EmitLine(Array<TextLine>& out, const char16_t* start, const char16_t* end, float width)
{
    TextLine line;
    line.start = start;
    line.length = static_cast<int32_t>(end - start);
    line.width = width;
    out.Add(line);
}

}  // namespace

int Font::WrapTextJapanese(const char16_t* text, int maxWidth, Array<TextLine>& out) const
{
    // The current line has two parts: lineStart to segmentStart is settled, with width committed,
    // and segmentStart to p is a segment that may not be split, with width segment. At each break
    // opportunity the segment joins the line or starts a new one. With limit 30 and four
    // characters 10 wide that may break anywhere, three are committed (30 <= 30) and the fourth
    // becomes a line of its own.
    const float limit = static_cast<float>(maxWidth);
    const char16_t* lineStart = text;
    const char16_t* segmentStart = text;
    float committed = 0;
    float segment = 0;
    int previousClass = JapaneseOther;
    // True at the start of a line, since a break before its first character would only close an
    // empty segment.
    bool noBreakBefore = true;
    const char16_t* p = text;
    for (; *p; ++p) {
        const char16_t ch = *p;
        const float width = static_cast<float>(GetCharWidth(ch));
        if (ch == u'\n') {
            // If nothing is committed, there is no earlier place to break, so the segment goes out
            // whole even when it is too wide. Otherwise an overflowing line is split before its
            // last segment, which gives two lines.
            if (lineStart == segmentStart || committed + segment <= limit) {
                EmitLine(out, lineStart, p, committed + segment);
            } else {
                EmitLine(out, lineStart, segmentStart, committed);
                EmitLine(out, segmentStart, p, segment);
            }
            lineStart = segmentStart = p + 1;
            committed = segment = 0;
            previousClass = JapaneseOther;
            noBreakBefore = true;
            continue;
        }
        // A space widens the segment but leaves previousClass and noBreakBefore alone, so the next
        // character is judged as if it directly followed the one before the space.
        if (ch == u' ') {
            segment += width;
            continue;
        }
        const int charClass = GetJapaneseCharClass(ch);
        // The character stays on the segment; holdNext keeps the next one on it as well.
        auto extend = [&](bool holdNext) {
            segment += width;
            previousClass = charClass;
            noBreakBefore = holdNext;
        };
        // The first character of a line and those that may not start one stay on the segment. An
        // opening bracket also holds the character after it, so it cannot be left at a line's end.
        if (noBreakBefore || IsLineStartForbidden(ch)) {
            extend(IsOpeningBracket(ch));
            continue;
        }
        if (IsJapaneseNoBreakAfter(ch)) {
            extend(true);
            continue;
        }
        if (charClass >= JapaneseLatin && IsJapaneseNonBreakingRun(previousClass, charClass)) {
            extend(IsOpeningBracket(ch));
            continue;
        }
        // A break opportunity before this character.
        if (lineStart == segmentStart || committed + segment <= limit) {
            committed += segment;
        } else {
            // The segment does not fit: the line ends before it, and it becomes the committed part
            // of the next line.
            EmitLine(out, lineStart, segmentStart, committed);
            lineStart = segmentStart;
            committed = segment;
        }
        segmentStart = p;
        segment = width;
        previousClass = charClass;
        noBreakBefore = IsOpeningBracket(ch);
    }
    // The text's end closes the last line by the same rule as a line feed. A line is emitted even
    // for an empty text or after a final line feed, unlike in WrapTextWords.
    const float total = committed + segment;
    if (lineStart != segmentStart && total > limit) {
        EmitLine(out, lineStart, segmentStart, committed);
        EmitLine(out, segmentStart, p, segment);
    } else {
        EmitLine(out, lineStart, p, total);
    }
    return out.GetCount();
}

// ---- Drawing

void Font::DrawGlyphAt(Canvas& canvas, float& penX, float y, Material* layerImage, Color32 color,
                       const FontGlyph* glyph, char16_t next) const
{
    if (!glyph) {
        // One pixel narrower than the default width, so that neighbouring boxes stay visibly
        // apart.
        canvas.DrawRect(Rect(penX, y, defaultWidth - 1, defaultHeight), color);
        penX += static_cast<float>(spacing) + defaultWidth;
        return;
    }
    // The quad of DrawImageRectColored, handed to the canvas's core directly: text is most of
    // what a screen draws.
    const Rect& source = glyph->sourceRect;
    const float left = penX + static_cast<float>(glyph->offsetX);
    const float top = y + static_cast<float>(glyph->offsetY);
    // Corners run top left, bottom left, bottom right, top right; texels must keep the same order,
    // or the glyph would appear turned or mirrored.
    const Vector2 corners[4] = {Vector2(left, top), Vector2(left, top + source.height),
                                Vector2(left + source.width, top + source.height), Vector2(left + source.width, top)};
    const Vector2 texels[4] = {Vector2(source.x, source.y), Vector2(source.x, source.y + source.height),
                               Vector2(source.x + source.width, source.y + source.height),
                               Vector2(source.x + source.width, source.y)};
    canvas.AddQuad(layerImage, corners, color, texels);
    int move = glyph->advance + spacing;
    // A next of 0 means that nothing follows. Together with advance and spacing this is the same
    // step that WrapTextWords adds up, so drawn words match their wrapped widths.
    if (next != 0 && !glyph->kerning.empty())
        move += KerningFor(*glyph, next);
    penX += static_cast<float>(move);
}

void Font::DrawGlyph(Canvas* canvas, float& penX, float y, Material* layerImage, Color32 color, char16_t ch,
                     char16_t next) const
{
    if (canvas)
        DrawGlyphAt(*canvas, penX, y, layerImage, color, FindGlyph(ch), next);
}

void Font::DrawGlyphs(Canvas* canvas, float x, float y, Color32 color, int count, const char16_t* text,
                      Material* layerImage) const
{
    if (!text || !canvas || !layerImage)
        return;
    float pen = x;
    // text[i + 1] is read for the last character too, so with a given count the unit behind the
    // run must be readable, be it the terminating zero or the next wrapped line. It can only shift
    // the local pen after the last glyph.
    for (int i = 0; count < 0 ? text[i] != 0 : i < count; ++i)
        DrawGlyphAt(*canvas, pen, y, layerImage, color, FindGlyph(text[i]), text[i + 1]);
}

void Font::DrawTextLayers(Canvas* canvas, float x, float y, const char16_t* text, int count, Color32 color) const
{
    for (int i = 0; i < layers.GetCount(); ++i) {
        const FontLayer& layer = layers[i];
        // With the colour (255, 0, 0, 128), a second layer of (0, 0, 0, 255) is drawn as (0, 0, 0,
        // 128). The first layer's own colour plays no part here, though DrawTextWithStyle does use
        // it.
        const Color32 tint = i == 0 ? color : Color32(layer.color, color.a);
        DrawGlyphs(canvas, x, y, tint, count, text, layer.image);
    }
}

void Font::DrawText(Canvas* canvas, float x, float y, const WString& text, Color32 color) const
{
    if (text.IsEmpty() || !image)
        return;
    DrawTextLayers(canvas, x, y, text.CStr(), text.GetLength(), color);
}

const FontStyle* Font::FindStyle(const WString& name) const
{
    if (styles.IsEmpty())
        return nullptr;
    const char16_t* wanted = name.IsEmpty() ? u"default" : name.CStr();
    // Style 0 need not be compared, because it is the answer anyway when no later style matches.
    for (int i = 1; i < styles.GetCount(); ++i) {
        if (styles[i].name.CompareNoCase(wanted) == 0)
            return &styles[i];
    }
    return &styles[0];
}

void Font::DrawTextWithStyle(Canvas* canvas, float x, float y, const char16_t* text, int count,
                             const WString& style, uint8_t alpha) const
{
    const FontStyle* found = FindStyle(style);
    if (!found)
        return;
    for (const FontLayer& layer : found->layers)
        DrawGlyphs(canvas, x, y, Color32(layer.color, alpha), count, text, layer.image);
}

void Font::DrawString(Canvas* canvas, float x, float y, const String& text, Color32 color) const
{
    // Every byte value lies within page 0, so one page lookup serves the whole text and no text
    // can be drawn without that page.
    const int32_t* page = pages[0].get();
    if (!canvas || !image || !page)
        return;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.CStr());
    float pen = x;
    for (int i = 0; bytes[i] != 0; ++i) {
        const int32_t index = page[bytes[i]];
        // A byte without a glyph draws no box and does not move the pen, unlike a missing
        // character in DrawGlyphs.
        if (index >= 0)
            DrawGlyphAt(*canvas, pen, y, image, color, &glyphs[static_cast<size_t>(index)], bytes[i + 1]);
    }
}

void Font::DrawTextInRect(Canvas* canvas, const WString& text, const Rect& rect, Color32 color, int flags,
                          float extraSpacing) const
{
    if (!canvas || text.IsEmpty() || rect.width <= 0 || rect.height <= 0)
        return;
    Array<TextLine> lines(8);
    WrapText(text.CStr(), static_cast<int>(rect.width), lines);
    const float n = static_cast<float>(lines.GetCount());
    // Three lines of height 20 with extraSpacing 5 make 70. In a rectangle 100 high, centring
    // moves the start down by 15 and bottom alignment by 30; a block taller than the rectangle
    // gives a negative shift and starts above it.
    const float block = n * static_cast<float>(lineHeight) + extraSpacing * (n - 1);
    float y = rect.y;
    // Centring needs both bits and is tested first, because the test for 8 alone would also match
    // it. Bit 4 without 8 leaves the text at the top, just as bit 1 without 2 below leaves it at
    // the left.
    if ((flags & 12) == 12)
        y += Round((rect.height - block) / 2);
    else if (flags & 8)
        y += Round(rect.height - block);
    for (const TextLine& line : lines) {
        // Each line is aligned by its own width: in a rectangle 200 wide, a line of 150 moves by
        // 25 when centred and by 50 when right-aligned.
        float x = rect.x;
        if ((flags & 3) == 3)
            x += Round((rect.width - line.width) / 2);
        else if (flags & 2)
            x += Round(rect.width - line.width);
        DrawTextLayers(canvas, x, y, line.start, line.length, color);
        y += static_cast<float>(lineHeight) + extraSpacing + static_cast<float>(vspacing);
    }
}
