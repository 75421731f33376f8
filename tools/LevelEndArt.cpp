/*
 * Paints the pictures of the level's end, the pause and the credits, and keeps the big caption's
 * letters in step with its text. LevelEndArt() lists a painter with a name and a size per picture;
 * the painters share one signature, and those with words choose the language from the resource
 * name. The letters start from the localized caption: the picture table, the per-language resource
 * names and the Letters.xml entries take their image names from the same helper, so the three
 * agree. CaptionLetter later reads the character back out of that name.
 */
#include "tools/LevelEndArt.h"

#include <cmath>
#include <cstdio>
#include <set>

#include "tools/GlyphRasterizer.h"
#include "tools/OutputTree.h"
#include "tools/TextTable.h"

namespace {

const Rgba kLine = MakeRgba(52, 34, 20);
const Rgba kRim = MakeRgba(200, 160, 96);
const Rgba kGold = MakeRgba(255, 214, 96);
const Rgba kInk = MakeRgba(60, 34, 12);
const char* const kLanguages[] = {"english", "russian"};
// The closing slash is needed: image names are appended directly, and CaptionLetter looks for the
// last "/L" to find the code.
const char* const kLettersFolder = "Images/Interface/LevelEnd/Letters/";

// A stone frame filling the picture around the dark panel at (px, py, pw, ph): the game draws
// the picture at the panel's corner minus (px, py).
void Frame(Raster& r, double px, double py, double pw, double ph, Rgba panelTop, Rgba panelBottom)
{
    const double w = r.Width(), h = r.Height();
    // Painted from back to front. The shadow reaches 2 units further right and down than the
    // plate, which covers most of the rest.
    r.FillRoundRect(6, 12, w - 8, h - 14, 34, MakeRgba(0, 0, 0, 70));
    Plate(r, 2, 6, w - 6, h - 10, 32, MakeRgba(176, 164, 142), MakeRgba(116, 104, 88), kLine);
    for (const auto& [x, y] : {std::pair<double, double>{16, 20}, {w - 20, 20}, {16, h - 16}, {w - 20, h - 16}}) {
        r.FillEllipse(x, y, 6, 6, kLine);
        r.FillEllipse(x, y, 4.5, 4.5, MakeRgba(214, 170, 90));
    }
    r.FillRoundRect(px - 3, py - 3, pw + 6, ph + 6, 10, kLine);
    Plate(r, px - 1, py - 1, pw + 2, ph + 2, 8, panelTop, panelBottom, kRim, false);
}

const char* Pick(const std::string& name, const char* english, const char* russian)
{
    return IsRussianName(name) ? russian : english;
}

void Words(Raster& r, LabelPainter& labels, const char* text)
{
    labels.Draw(r, text, 0, 0, r.Width(), r.Height(), kGold, kInk);
}

// The score dialog (339, 156, 345, 305) drawn 47 left and 39 above it.
void LevelEndDialog(Raster& r, const std::string&, LabelPainter&)
{
    // The table's size must follow these numbers: 345 + 2 * 47 = 439 by 305 + 2 * 39 = 383 gives
    // the frame equal borders on opposite sides.
    Frame(r, 47, 39, 345, 305, MakeRgba(70, 52, 34), MakeRgba(44, 32, 22));
}

void WellDone(Raster& r, const std::string& name, LabelPainter& labels) { Words(r, labels, Pick(name, "Well done!", "Молодец!")); }

// Behind each score line: its icon at (9, 13), its label from 34 and its number ending at 299.
void Stripe(Raster& r, const std::string&, LabelPainter&)
{
    r.FillRoundRect(0, 0, r.Width(), r.Height(), r.Height() / 2.0, MakeRgba(255, 236, 190, 60));
    // Half a unit inside the edge, so the 1-unit line is not clipped by the picture's border.
    r.StrokeRoundRect(0.5, 0.5, r.Width() - 1, r.Height() - 1, r.Height() / 2.0, 1, MakeRgba(255, 236, 190, 110));
}

void IconResources(Raster& r, const std::string&, LabelPainter&)
{
    for (int i = 0; i < 3; ++i) {
        r.FillEllipse(14, 21 - i * 5, 10, 4, kLine);
        r.FillEllipse(14, 20 - i * 5, 9, 3.2, kGold);
    }
}

void IconHappiness(Raster& r, const std::string&, LabelPainter&)
{
    r.FillEllipse(14, 14, 12, 12, kLine);
    r.FillEllipse(14, 14, 10.5, 10.5, MakeRgba(255, 208, 60));
    r.FillEllipse(10, 11, 1.6, 2.2, kLine);
    r.FillEllipse(18, 11, 1.6, 2.2, kLine);
    r.FillPolygon({8, 16, 20, 16, 17, 21, 11, 21}, kLine);
}

// A star as a flat list of x, y pairs: 2 * points corners, alternately on the outer and the inner
// radius. The first points straight up, because y grows downwards and the angle starts at -90
// degrees. With 5 points the corners are 36 degrees apart.
Polygon StarShape(double cx, double cy, int points, double outer, double inner)
{
    Polygon p;
    for (int i = 0; i < 2 * points; ++i) {
        const double a = M_PI * i / points - M_PI / 2, radius = i % 2 ? inner : outer;
        p.push_back(cx + std::cos(a) * radius), p.push_back(cy + std::sin(a) * radius);
    }
    return p;
}

void IconStar(Raster& r, const std::string&, LabelPainter&)
{
    // The centre is at 15, not 14: the star reaches 13 up but only 13 * cos 36 = 10.5 down, so it
    // spans about 2 to 25.5 of the 28 units.
    r.FillPolygon(Grown(StarShape(14, 15, 5, 13, 5.5), 1.5), kLine);
    r.FillPolygon(StarShape(14, 15, 5, 13, 5.5), kGold);
}

void IconHiddenObjects(Raster& r, const std::string&, LabelPainter&)
{
    // The handle goes first, so the lens covers its inner end.
    r.FillPolygon({16, 18, 19, 15, 27, 24, 24, 27}, kLine);
    r.FillEllipse(12, 12, 10, 10, kLine);
    r.FillEllipse(12, 12, 7.5, 7.5, MakeRgba(150, 200, 230));
}

void IconConstruction(Raster& r, const std::string&, LabelPainter&)
{
    r.FillPolygon({2, 14, 14, 3, 26, 14}, kLine);
    r.FillPolygon({5, 14, 14, 6, 23, 14}, MakeRgba(190, 90, 50));
    r.FillRect(6, 14, 16, 12, kLine);
    r.FillRect(7, 14, 14, 11, MakeRgba(210, 170, 110));
    r.FillRect(12, 18, 4, 7, kLine);
}

void ExpertLabel(Raster& r, const std::string& name, LabelPainter& labels)
{
    labels.Draw(r, Pick(name, "Expert", "Эксперт"), 0, 0, r.Width(), r.Height(), MakeRgba(255, 240, 150), kInk);
}

// Two ribbons hanging from the medal, which the game warps.
void ExpertTapes(Raster& r, const std::string&, LabelPainter&)
{
    const double w = r.Width(), h = r.Height();
    // The x fractions of the two ribbons add up to 1 (0.45 and 0.55, 0.30 and 0.70, 0.18 and
    // 0.82), so they mirror each other about the middle.
    FillPolygonGradient(r, CurvedBand(w * 0.45, 2, w * 0.30, h * 0.5, w * 0.18, h - 4, 18, 14),
                        MakeRgba(210, 40, 40), MakeRgba(140, 20, 20));
    FillPolygonGradient(r, CurvedBand(w * 0.55, 2, w * 0.70, h * 0.5, w * 0.82, h - 4, 18, 14),
                        MakeRgba(40, 90, 210), MakeRgba(20, 50, 140));
}

// The pause menu's panel (368, 142, 283, 348) drawn 27 left and 35 above it.
void GameMenuDialog(Raster& r, const std::string&, LabelPainter&)
{
    Frame(r, 27, 35, 283, 348, MakeRgba(56, 70, 60), MakeRgba(34, 44, 38));
}

void GameMenuCaption(Raster& r, const std::string& name, LabelPainter& labels) { Words(r, labels, Pick(name, "Pause", "Пауза")); }

// Four frames from the top: normal, pressed, disabled, hover; each plate covers the hit area
// (8, 21, 177, 40) where the caption goes.
void MenuButton(Raster& r, Rgba top, Rgba bottom)
{
    // Plate and glow use fixed numbers made for frames of 192 x 64, so the strip has to be 192 x
    // 256.
    const int height = r.Height() / 4;
    // Multiplied before divided: in whole numbers 70 * 2 / 3 is 46, while 2 / 3 alone would be 0.
    const Rgba dark = MakeRgba(top.r * 2 / 3, top.g * 2 / 3, top.b * 2 / 3);
    const Rgba darker = MakeRgba(bottom.r * 2 / 3, bottom.g * 2 / 3, bottom.b * 2 / 3);
    // Indexed by frame, upper colour then lower. Hover adds 50 per channel, held at 255, over the
    // normal upper colour.
    const Rgba states[4][2] = {{top, bottom}, {dark, darker}, {MakeRgba(128, 128, 122), MakeRgba(92, 92, 88)},
                               {MakeRgba(std::min(255, top.r + 50), std::min(255, top.g + 50), std::min(255, top.b + 50)), top}};
    for (int k = 0; k < 4; ++k) {
        // A raster of its own keeps the glow, radius 90 in a frame 64 high, from running into the
        // neighbouring frames.
        Raster frame(r.Width(), height);
        // Painted before the plate, so only the part around the plate shows.
        if (k == 3)
            frame.RadialGlow(frame.Width() / 2.0, 40, 90, MakeRgba(255, 240, 150, 150));
        Plate(frame, 3, 17, 187, 47, 8, states[k][0], states[k][1], kLine, k != 1);
        if (k == 1)
            frame.FillRoundRect(6, 20, 181, 7, 3.5, MakeRgba(0, 0, 0, 80));
        r.Paste(frame, 0, k * height);
    }
}

void CyanButton(Raster& r, const std::string&, LabelPainter&) { MenuButton(r, MakeRgba(70, 170, 190), MakeRgba(36, 104, 124)); }

void GreenButton(Raster& r, const std::string&, LabelPainter&) { MenuButton(r, MakeRgba(90, 176, 80), MakeRgba(48, 110, 42)); }

// The credits' panel (258, 84, 508, 596) drawn 40 left and 40 above it.
void CreditsDialog(Raster& r, const std::string&, LabelPainter&)
{
    Frame(r, 40, 40, 508, 596, MakeRgba(48, 40, 58), MakeRgba(30, 24, 38));
}

void CreditsCaption(Raster& r, const std::string& name, LabelPainter& labels) { Words(r, labels, Pick(name, "Credits", "Авторы")); }

// Four frames of a white four-pointed star; the game adds them, so the light is in the colour.
void ItemStars(Raster& r, const std::string&, LabelPainter&)
{
    const int frame = r.Width() / 4;
    for (int k = 0; k < 4; ++k) {
        const double cx = k * frame + frame / 2.0, cy = r.Height() / 2.0;
        r.RadialGlow(cx, cy, frame / 2.0, MakeRgba(255, 255, 255, 110));
        // The star shrinks by one unit per frame, from an outer radius of 15 to 12.
        r.FillPolygon(StarShape(cx, cy, 4, frame / 2.0 - 1 - k, 2.5), MakeRgba(255, 255, 255));
    }
    // Last, because it has to scale everything drawn: unscaled, the glow's faint pixels would add
    // full white.
    r.PremultiplyAlpha();
}

// --- The big caption's letters ---------------------------------------------------------------

constexpr int kLetterHeight = 72;

// Decoded to code points, so a Cyrillic letter counts as one character. Without the row the result
// is empty, and then no letter pictures are listed and Letters.xml has no entries.
std::u32string Caption(const std::string& language)
{
    for (const LocalizedRow& row : LocalizedRows())
        if (row.key == "LevelEnd.BigCaption")
            return Utf8ToU32(language == "russian" ? row.russian : row.english);
    return {};
}

// Every character of both captions but the line feed, in code order.
std::set<char32_t> CaptionCharacters()
{
    std::set<char32_t> characters;
    for (const char* language : kLanguages)
        for (char32_t c : Caption(language))
            if (c != U'\n')
                characters.insert(c);
    return characters;
}

// The hexadecimal code in capitals, padded to four digits: "W" gives L0057 and the second "!"
// L0021b.
std::string LetterImage(char32_t c, bool second = false)
{
    char name[16];
    std::snprintf(name, sizeof name, "L%04X%s", static_cast<unsigned>(c), second ? "b" : "");
    return name;
}

// Also the width of the letter's picture; half of it is the pull-back of the second "!" (34 / 2 =
// 17).
int LetterWidth(char32_t c)
{
    if (c == U' ')
        return 28;
    return std::u32string_view(U"!lijI.,").find(c) != std::u32string_view::npos ? 34 : 56;
}

// The letter of the code in the name ("L0057"; "L0021b" the second "!"), a gold glyph with a
// dark outline; the blank stays clear.
void CaptionLetter(Raster& r, const std::string& name, LabelPainter& labels)
{
    const size_t at = name.rfind("/L");
    // Exactly four digits are taken: with the suffix, "0021b" would parse as 0x21B, since b is a
    // hexadecimal digit too. So the codes have to stay within FFFF. A name without digits here
    // makes std::stoul throw.
    const char32_t code = static_cast<char32_t>(std::stoul(name.substr(at + 2, 4), nullptr, 16));
    if (code == U' ')
        return;
    // LetterImage writes its digits in capitals, so a code ending in B, such as L041B, is not
    // taken for a second letter.
    const bool second = name.back() == 'b';
    const std::string text = U32ToUtf8(std::u32string(1, code));
    // The second one starts 16 lower in a box 16 shorter, so both boxes end at the bottom edge.
    labels.Draw(r, text, 0, second ? 16 : 0, r.Width(), r.Height() - (second ? 16 : 0),
                second ? MakeRgba(255, 150, 60) : kGold, kInk);
}

// One entry per character for both languages together, since CaptionCharacters() returns a set;
// the names carry no "Local/<language>/" prefix, unlike those of CaptionLetterImageNames().
std::vector<DesignedArt> Letters()
{
    std::vector<DesignedArt> letters;
    for (char32_t c : CaptionCharacters()) {
        letters.push_back({kLettersFolder + LetterImage(c), LetterWidth(c), kLetterHeight, ImageFormat::PngRgba,
                           CaptionLetter});
        if (c == U'!')
            letters.push_back({kLettersFolder + LetterImage(c, true), LetterWidth(c), kLetterHeight,
                               ImageFormat::PngRgba, CaptionLetter});
    }
    return letters;
}

} // namespace

const std::vector<DesignedArt>& LevelEndArt()
{
    // Built once, on the first call, from the caption as it is then; later calls return the same
    // vector.
    static const std::vector<DesignedArt> table = [] {
        std::vector<DesignedArt> t = {
            {"Images/Interface/LevelEnd/Dialog", 345 + 94, 305 + 78, ImageFormat::PngRgba, LevelEndDialog},
            {"Images/Interface/LevelEnd/WellDoneSmall", 260, 48, ImageFormat::PngRgba, WellDone},
            {"Images/Interface/LevelEnd/Stripe", 308, 26, ImageFormat::PngRgba, Stripe},
            {"Images/Interface/LevelEnd/IconResources", 28, 28, ImageFormat::PngRgba, IconResources},
            {"Images/Interface/LevelEnd/IconHappiness", 28, 28, ImageFormat::PngRgba, IconHappiness},
            {"Images/Interface/LevelEnd/IconStar", 28, 28, ImageFormat::PngRgba, IconStar},
            {"Images/Interface/LevelEnd/IconHiddenObjects", 28, 28, ImageFormat::PngRgba, IconHiddenObjects},
            {"Images/Interface/LevelEnd/IconConstruction", 28, 28, ImageFormat::PngRgba, IconConstruction},
            {"Images/Interface/LevelEnd/Expert", 110, 26, ImageFormat::PngRgba, ExpertLabel},
            {"Images/Interface/LevelEnd/ExpertTapes", 72, 64, ImageFormat::PngRgba, ExpertTapes},
            {"Images/Interface/GameMenu/Dialog", 283 + 54, 348 + 70, ImageFormat::PngRgba, GameMenuDialog},
            {"Images/Interface/GameMenu/Caption", 220, 50, ImageFormat::PngRgba, GameMenuCaption},
            {"Images/Interface/GameMenu/CyanButton", 192, 4 * 64, ImageFormat::PngRgba, CyanButton},
            {"Images/Interface/GameMenu/GreenButton", 192, 4 * 64, ImageFormat::PngRgba, GreenButton},
            {"Images/Interface/Credits/Dialog", 508 + 80, 596 + 80, ImageFormat::PngRgba, CreditsDialog},
            {"Images/Interface/Credits/Caption", 300, 56, ImageFormat::PngRgba, CreditsCaption},
            {"Images/Particles/ItemStars", 4 * 32, 32, ImageFormat::PngRgba, ItemStars},
        };
        for (DesignedArt& letter : Letters())
            t.push_back(letter);
        return t;
    }();
    return table;
}

std::vector<std::string> CaptionLetterImageNames()
{
    std::vector<std::string> names;
    for (const char* language : kLanguages) {
        // A fresh set per language: a character in both captions is named once under each folder,
        // in the order it first appears.
        std::set<char32_t> named;
        for (char32_t c : Caption(language)) {
            if (c == U'\n' || !named.insert(c).second)
                continue;
            names.push_back(std::string("Local/") + language + "/" + kLettersFolder + LetterImage(c));
            if (c == U'!')
                names.push_back(std::string("Local/") + language + "/" + kLettersFolder + LetterImage(c, true));
        }
    }
    return names;
}

std::string CaptionLettersXml(const std::string& language)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Letters>\n";
    std::set<char32_t> written;
    for (char32_t c : Caption(language)) {
        if (c == U'\n' || !written.insert(c).second)
            continue;
        // The characters that would break a double-quoted attribute are escaped; the others go in
        // as UTF-8.
        const std::string name = c == U'"' ? "&quot;" : c == U'&' ? "&amp;" : c == U'<' ? "&lt;" : U32ToUtf8(std::u32string(1, c));
        xml += "  <Letter name=\"" + name + "\" image=\"" + LetterImage(c) + "\" offsetX=\"0\" offsetY=\"0\"/>\n";
        // Two entries for one character: both are placed, the second pulled back over the first.
        if (c == U'!')
            xml += "  <Letter name=\"!\" image=\"" + LetterImage(c, true) + "\" offsetX=\"-" +
                   std::to_string(LetterWidth(c) / 2) + "\" offsetY=\"-6\"/>\n";
    }
    return xml + "</Letters>\n";
}

void WriteCaptionLetterFiles(OutputTree& out)
{
    for (const char* language : kLanguages)
        out.Write(std::string("Local/") + language + "/" + kLettersFolder + "Letters.xml", CaptionLettersXml(language));
}
