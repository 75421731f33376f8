/*
 * Loads small font files written by the tests themselves and checks the glyphs, kerning, styles
 * and layers read from them, then measures and wraps text with the result. Fonts are fetched by
 * name through a resource manager, which keeps even an unreadable font as an empty one, so the
 * tests look at the log as well as at the font. Which line breaker WrapText uses depends on the
 * global JapaneseTextMode; a test that switches it on relies on the fixture to switch it off
 * again. The last tests check the character tables behind Japanese line breaking and load the
 * fonts of the sample data.
 */
#include "Engine/foundation/LocalizedText.h"
#include "Engine/runtime/gui/Font.h"
#include "Engine/runtime/gui/JapaneseText.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "tests/Engine/foundation/LogCapture.h"
#include "tests/Engine/runtime/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using guitest::FontXml;
using guitest::UniformGlyphs;
using guitest::Utf8;

namespace {

// Owns a copy of the line's text, so results can be compared and printed by value. Widths are
// whole numbers here, which makes the exact comparison sound.
struct WrappedLine {
    std::u16string text;
    float width;
    bool operator==(const WrappedLine& other) const { return text == other.text && width == other.width; }
};

void PrintTo(const WrappedLine& line, std::ostream* out)
{
    *out << '"' << Utf8(line.text) << "\" " << line.width;
}

// A TextLine only points into the wrapped text and has no terminator of its own, so its length
// decides where the copy ends. The wrapped text must still be alive at this point.
std::vector<WrappedLine> Lines(const Array<TextLine>& lines)
{
    std::vector<WrappedLine> out;
    for (const TextLine& line : lines)
        out.push_back({std::u16string(line.start, static_cast<size_t>(line.length)), line.width});
    return out;
}

struct WrapCase {
    const char* name;
    const char16_t* text;
    int maxWidth;
    std::vector<WrappedLine> lines;
};

class FontTest : public testing::Test {
protected:
    // The mode is global and would otherwise leak into later tests; doing it here covers tests
    // that end early on a failure too.
    void TearDown() override { JapaneseTextMode = false; }

    Font* Load(const std::string& name, const std::string& xml) { return fonts_.Load(name, xml); }

    // Every character 10 pixels wide, no spacing: the Latin letters, blank, question mark and a
    // few Japanese characters.
    Font* Uniform(int spacing = 0)
    {
        // There is no capital A, so the question mark sets the default width, also 10. The name is
        // the same for every spacing, which works because each test has a manager of its own.
        const std::u16string set = u"abcdefghijklmnopqrstuvwxyz ?\tあ漢カタナ。「";
        return Load("Fonts/Uniform", FontXml(20, spacing, UniformGlyphs(set, 10, 10, 16)));
    }

    // Each case starts with a fresh array, and the returned count must agree with the number of
    // lines stored.
    void ExpectWrapping(Font* font, const std::vector<WrapCase>& cases)
    {
        for (const WrapCase& test : cases) {
            SCOPED_TRACE(test.name);
            Array<TextLine> lines;
            const int count = font->WrapText(test.text, test.maxWidth, lines);
            EXPECT_EQ(count, lines.GetCount());
            EXPECT_EQ(Lines(lines), test.lines);
        }
    }

    LogCapture log_;
    ResourceManager manager_{nullptr};
    // Built on manager_, so it has to stay declared after it.
    guitest::FontFolder fonts_{manager_};
};

// Of the five kerning entries' worth of traps only AV with -2 survives: the AV before the char
// elements finds no glyph A to attach to, AA has offset 0, and the last entry names a single
// character instead of a pair.
const char* const kerningFont = R"(<font height="24" spacing="1">
  <kerning pair="AV" offset="-5"/>
  <char code="A" width="10" rect="1 2 8 12" offset="1 3"/>
  <char code="V" width="9" rect="10 2 8 12"/>
  <kerning pair="AV" offset="-2"/>
  <kerning pair="AA" offset="0"/>
  <kerning pair="A" offset="4"/>
</font>)";

TEST_F(FontTest, MeasuringAddsAdvancesKerningAndSpacing)
{
    Font* font = Load("Fonts/Kerned", kerningFont);
    ASSERT_NE(font, nullptr);
    struct Case {
        const char16_t* text;
        int width;
    };
    // Spacing goes between characters and not after the last one: "AV" is 10 - 2 + 1 + 9 = 18. A
    // pair counts only in its own order, so "VA" is not kerned and measures 20.
    const Case cases[] = {
        {u"AV", 10 - 2 + 1 + 9}, {u"VA", 9 + 1 + 10}, {u"A", 10}, {u"AA", 10 + 1 + 10}, {u"", 0},
        {u"x", 10},  // no glyph: the default width, the advance of A
    };
    for (const Case& test : cases)
        EXPECT_EQ(font->MeasureText(test.text), test.width) << Utf8(test.text);
    // The advance includes the kerning towards the next character but not the spacing: 10 - 2 = 8.
    EXPECT_EQ(font->GetCharAdvance(u'A', u'V'), 8);
    EXPECT_EQ(font->GetCharAdvance(u'A', u'A'), 10) << "a pair with offset 0 is not kept";
    EXPECT_EQ(font->GetCharWidth(u'V'), 9);
    EXPECT_EQ(font->MeasureString("AV"), 18);
    EXPECT_EQ(font->GetLineHeight(), 24);
    EXPECT_EQ(font->GetSpacing(), 1);
    EXPECT_FLOAT_EQ(font->GetDefaultWidth(), 10);
    EXPECT_FLOAT_EQ(font->GetDefaultHeight(), 3 + 12) << "offset y plus height of the reference glyph";
    const FontGlyph* a = font->FindGlyph(u'A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->kerning.size(), 1u) << "the pair before the char element is lost";
    EXPECT_EQ(a->sourceRect.x, 1);
    EXPECT_EQ(a->offsetY, 3);
}

TEST_F(FontTest, TheFileIsReadLikeTheGeneratorWritesIt)
{
    Font* font = Load("Fonts/Odd", R"(<?xml version="1.0" encoding="utf-8"?>
<FONT HEIGHT="0x10" Spacing="7" vspacing="010">
  <info><char code="b" width="3" rect="x 1 2 3"/></info>
  <char code="" width="5"/>
  <char width="5"/>
  <char code="é" rect="1 2"/>
  <char code="q" width="4"/>
  <char code="q" width="6"/>
  <char code="?" width="12" rect="0 0 5 9" offset="0 2"/>
</FONT>)");
    // The upper-case HEIGHT is accepted and 0x10 read as 16, while the mixed-case Spacing below is
    // passed over and leaves the spacing at 0.
    EXPECT_EQ(font->GetLineHeight(), 16) << "read like %i: 0x hexadecimal";
    EXPECT_EQ(font->GetSpacing(), 0) << "spacing matches only as written";
    EXPECT_EQ(font->GetVSpacing(), 8) << "a leading 0 is octal";
    // The five are b, é, q twice and the question mark: a repeated code adds a glyph instead of
    // replacing the earlier one, although lookups find the later.
    EXPECT_EQ(font->GetGlyphCount(), 5) << "characters without code are ignored";
    ASSERT_NE(font->FindGlyph(u'b'), nullptr) << "elements are found inside other elements";
    EXPECT_EQ(font->FindGlyph(u'b')->sourceRect.x, 0) << "a number that does not parse is 0";
    // The file gives 3 as the height, but reading stops at the x in front, so the values after it
    // stay 0 too.
    EXPECT_EQ(font->FindGlyph(u'b')->sourceRect.height, 0);
    EXPECT_EQ(font->FindGlyph(u'q')->advance, 6) << "a later glyph of the same code takes over";
    EXPECT_EQ(font->FindGlyph(0xE9)->advance, 0);
    // The file is UTF-8, but MeasureString takes each byte as a character code: E9 is é with
    // advance 0, and q adds 6.
    EXPECT_EQ(font->MeasureString("\xE9q"), 6) << "bytes are codes of the first page";
    EXPECT_FLOAT_EQ(font->GetDefaultWidth(), 12) << "without A the question mark is the reference";
    // Offset 2 plus height 9 of the question mark.
    EXPECT_FLOAT_EQ(font->GetDefaultHeight(), 11);
    EXPECT_EQ(font->FindGlyph(0x4E00), nullptr);
}

TEST_F(FontTest, ABrokenOrMissingFileGivesAnEmptyFont)
{
    Font* wrongRoot = Load("Fonts/Wrong", "<typeface height=\"10\"><char code=\"a\" width=\"5\"/></typeface>");
    ASSERT_NE(wrongRoot, nullptr);
    const std::string expected = "error: '" + fonts_.Root() + "/Fonts/Wrong.xml': The root element 'font' expected.\n";
    // Taken() returns everything logged so far without emptying it, so the counts below grow from
    // 1 to 3 to 4 and the indices run through the whole test.
    EXPECT_EQ(log_.Taken(), std::vector<std::string>{expected});
    Font* missing = manager_.GetFont("Fonts/Missing");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(log_.Taken().size(), 3u) << "the XML reader logs the missing file, the font what stands in";
    // Garbage holds no XML error the reader could log: the font says what it lacks.
    Font* garbage = Load("Fonts/Garbage", "\x89\xFF\x01 no font at all");
    ASSERT_NE(garbage, nullptr);
    const std::vector<std::string> lines = log_.Taken();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "error: '" + fonts_.Root() + "/Fonts/Missing.xml': no font could be read; the font stays empty "
                        "and draws no text.\n");
    EXPECT_EQ(lines[3], "error: '" + fonts_.Root() + "/Fonts/Garbage.xml': no font could be read; the font stays empty "
                        "and draws no text.\n");
    // An empty font still answers every call. With a default width of 0, even characters without a
    // glyph add nothing to the measured width.
    for (Font* font : {wrongRoot, missing, garbage}) {
        EXPECT_EQ(font->GetGlyphCount(), 0);
        EXPECT_TRUE(font->GetLayers().IsEmpty());
        EXPECT_EQ(font->GetImage(), nullptr);
        EXPECT_EQ(font->GetDefaultWidth(), 0);
        EXPECT_EQ(font->MeasureText(u"abc"), 0);
    }
    // A second request gives the same object.
    EXPECT_EQ(manager_.GetFont("Fonts/Missing"), missing) << "the empty font stays in the table";
    EXPECT_EQ(manager_.GetFont(""), nullptr);
}

TEST_F(FontTest, LayersFormStylesAndTheDefaultStyleIsChosen)
{
    struct Case {
        const char* name;
        const char* styles;  // the style attributes of the layers elements, "-" for none
        int defaultIndex;
    };
    // The last style that counts as default wins. A style without a name counts as one, case is
    // ignored, and if there is none the first style is taken.
    const Case cases[] = {
        {"the last default", "default plain default", 2},
        {"an unnamed one", "plain - bold", 1},
        {"ignoring case", "plain DEFAULT", 1},
        {"the first when none", "plain bold", 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::string body;
        std::vector<std::string> names;
        std::string list = test.styles;
        for (size_t at = 0; at < list.size();) {
            // find gives npos after the last name, and min turns that into the end of the list.
            // For "plain bold" the ends are 5 and 10, and at = 11 then stops the loop.
            const size_t end = std::min(list.find(' ', at), list.size());
            names.push_back(list.substr(at, end - at));
            at = end + 1;
        }
        for (size_t i = 0; i < names.size(); ++i) {
            // The "-" of the table becomes an empty style attribute, not a missing one.
            const std::string style = " style=\"" + (names[i] == "-" ? std::string() : names[i]) + "\"";
            body += "<layers" + style + "><layer name=\"fill\" image=\"Layer" + std::to_string(i) +
                    "\" color=\"1 2 3 4\"/></layers>\n";
        }
        // The index of the case makes the name unique, since the manager keeps the fonts it has
        // loaded under their names.
        Font* font = Load(std::string("Fonts/Styles") + std::to_string(&test - cases), FontXml(10, 0, body));
        ASSERT_EQ(font->GetStyles().GetCount(), static_cast<int>(names.size()));
        ASSERT_EQ(font->GetLayers().GetCount(), 1);
        // Every style has an image of its own, so the image tells which style was chosen.
        EXPECT_EQ(font->GetLayers()[0].image, font->GetStyles()[test.defaultIndex].layers[0].image);
        EXPECT_EQ(font->GetImage(), font->GetLayers()[0].image);
        EXPECT_EQ(font->GetImage()->GetName(), String("Fonts/Layer") + std::to_string(test.defaultIndex).c_str())
            << "layer images are named from the font's folder";
    }
}

TEST_F(FontTest, LayerColoursAreClampedAndDefaultToOpaque)
{
    Font* font = Load("Fonts/Colours", FontXml(10, 0, R"(<layers style="shadow">
  <layer name="a" image="A" color="300 -5 10 20"/>
  <layer name="b" image="B" color="1 2 3"/>
  <layer name="c" image="C"/>
  <layer name="d"/>
</layers>)"));
    const Array<FontLayer>& layers = font->GetLayers();
    ASSERT_EQ(layers.GetCount(), 4);
    // Values out of range are limited to 0 to 255: 300 becomes 255 and -5 becomes 0.
    EXPECT_EQ(layers[0].color, Color32(255, 0, 10, 20));
    EXPECT_EQ(layers[1].color, Color32(1, 2, 3, 255)) << "a missing alpha is opaque";
    EXPECT_EQ(layers[2].color, Color32(255, 255, 255, 255)) << "no colour: opaque white";
    EXPECT_EQ(layers[3].image, nullptr) << "no image: none";
    EXPECT_EQ(layers[0].name, u"a");
    // The only style is not called default, yet its layers are the ones in use, because the first
    // style stands in.
    EXPECT_EQ(font->GetStyles()[0].name, u"shadow");
}

// Without any layers element the font gets one style called default, with a single opaque white
// layer whose image has the font's own name.
TEST_F(FontTest, AFontWithoutLayersDrawsWithTheImageNamedLikeIt)
{
    Font* font = Load("Fonts/Plain", FontXml(10, 0, UniformGlyphs(u"A", 5, 5, 5)));
    ASSERT_EQ(font->GetLayers().GetCount(), 1);
    ASSERT_EQ(font->GetStyles().GetCount(), 1);
    EXPECT_EQ(font->GetStyles()[0].name, u"default");
    ASSERT_NE(font->GetImage(), nullptr);
    EXPECT_EQ(font->GetImage()->GetName(), "Fonts/Plain");
    EXPECT_EQ(font->GetLayers()[0].color, Color32(255, 255, 255, 255));
    // The font is entered in the manager under its name, so a search and a new request both lead
    // to this same object.
    EXPECT_EQ(manager_.Find(&Font::ClassRecord, "Fonts/Plain", "", true), font);
    EXPECT_EQ(manager_.GetFont("Fonts/Plain"), font);
}

// Each character counts 11, the last one included, so "aa" is 22 wide here although MeasureText
// would say 21. The blank at a break belongs to neither line. A line feed at the very end does not
// open another line, and a word wider than the limit, such as the 12 letters of 132, is kept
// whole.
TEST_F(FontTest, WordWrappingBreaksAtSpacesBelowTheWidth)
{
    // Every character 10 wide with 1 of spacing: "aa bb" is 55 wide as chunks.
    ExpectWrapping(Uniform(1), {
        {"a line must stay below the width", u"aa bb", 55, {{u"aa", 22}, {u"bb", 22}}},
        {"one pixel more fits", u"aa bb", 56, {{u"aa bb", 55}}},
        {"empty text", u"", 100, {}},
        {"line feeds end lines", u"\nab\n\nc\n", 100, {{u"", 0}, {u"ab", 22}, {u"", 0}, {u"c", 11}}},
        {"an over-long word stands alone", u"a verylongword b", 50,
         {{u"a", 11}, {u"verylongword", 132}, {u"b", 11}}},
        {"blanks and tabs after a break are skipped", u"ab \t  cd", 40, {{u"ab", 22}, {u"cd", 22}}},
        {"inner blanks belong to the line", u"a  b", 100, {{u"a  b", 44}}},
    });
}

// Differs from word wrapping at the edges: a line may be exactly as wide as the limit, an empty
// text gives one empty line, and so does a line feed at the end.
TEST_F(FontTest, JapaneseLineBreakingKeepsPunctuationAndRunsTogether)
{
    // Spacing and kerning are not counted.
    JapaneseTextMode = true;
    // Four characters of 10 exceed 30, so a break is due after the third. In the second case that
    // would put the closing mark first on the next line, so the break moves back by one and gives
    // 20 and 20. A run that offers no break at all, like the katakana or "ab cd", stays whole and
    // exceeds the limit.
    ExpectWrapping(Uniform(3), {
        {"empty text", u"", 100, {{u"", 0}}},
        {"a closing mark never starts a line", u"ああ漢。", 30, {{u"ああ", 20}, {u"漢。", 20}}},
        {"an opening bracket never ends a line", u"ああ「漢", 30, {{u"ああ", 20}, {u"「漢", 20}}},
        {"a katakana run never breaks", u"カタカナ", 20, {{u"カタカナ", 40}}},
        {"a break before a katakana run", u"あカタカナ", 30, {{u"あ", 10}, {u"カタカナ", 40}}},
        {"Latin words hold together across blanks", u"ab cd", 30, {{u"ab cd", 50}}},
        {"a line feed at the end gives an empty line", u"漢\n", 100, {{u"漢", 10}, {u"", 0}}},
        {"a line feed after an overflow", u"ああ漢漢\nあ", 30, {{u"ああ", 20}, {u"漢漢", 20}, {u"あ", 10}}},
        {"what fits stays on one line", u"ああ漢", 30, {{u"ああ漢", 30}}},
    });
}

TEST(JapaneseTextTest, CharacterTablesHoldTheirCodes)
{
    int forbidden = 0;
    int brackets = 0;
    // The counter is an int because a char16_t never exceeds 0xFFFF, and the loop would not end.
    for (int c = 0; c <= 0xFFFF; ++c) {
        forbidden += IsLineStartForbidden(static_cast<char16_t>(c));
        brackets += IsOpeningBracket(static_cast<char16_t>(c));
    }
    // The totals over all 65536 codes reveal an entry lost or added anywhere in the tables; the
    // single codes below only pin a few of them.
    EXPECT_EQ(forbidden, 87);
    EXPECT_EQ(brackets, 18);
    EXPECT_TRUE(IsLineStartForbidden(0x3002));
    EXPECT_TRUE(IsLineStartForbidden(0x31F5));
    EXPECT_FALSE(IsLineStartForbidden(0x3003));
    EXPECT_TRUE(IsOpeningBracket(0x300C));
    struct Case {
        char16_t ch;
        int charClass;
    };
    // Full-width letters and digits share the class of their ASCII forms. The ideographs of class
    // 6 end at 0x9FBF, so 0x9FC0 is already 0, as is punctuation like the exclamation mark.
    const Case classes[] = {
        {u'A', 4}, {u'z', 4}, {0xFF21, 4}, {u'7', 5}, {0xFF19, 5}, {0x4E00, 6}, {0x9FBF, 6}, {0x9FC0, 0},
        {0x3042, 7}, {0x30AB, 8}, {u'!', 0},
    };
    // The cast prints the code as a number in a failure message.
    for (const Case& test : classes)
        EXPECT_EQ(GetJapaneseCharClass(test.ch), test.charClass) << static_cast<int>(test.ch);
}

}  // namespace

namespace {

// The fonts of the sample data set, as the generator writes them.
TEST(SampleFontsTest, EveryFontOfTheDataSetLoadsWithItsImages)
{
    // styles counts all styles of the font, layers only those of its default style.
    struct Case {
        const char* name;
        int styles;
        int layers;
    };
    const Case fonts[] = {
        {"Fonts/Goal", 2, 2}, {"Fonts/Video", 2, 2}, {"Fonts/TrebuchetMSBold10", 1, 1}, {"Fonts/Resource", 1, 1},
    };
    LogCapture log;
    ResourceManager manager(nullptr);
    // The macro must expand to a string literal, because the slash is joined to it by literal
    // concatenation.
    manager.SetBasePath(ZV_SAMPLE_DATA_DIR "/");
    for (const Case& test : fonts) {
        SCOPED_TRACE(test.name);
        Font* font = manager.GetFont(test.name);
        ASSERT_NE(font, nullptr);
        EXPECT_GT(font->GetGlyphCount(), 200);
        EXPECT_GT(font->GetLineHeight(), 0);
        EXPECT_EQ(font->GetStyles().GetCount(), test.styles);
        ASSERT_EQ(font->GetLayers().GetCount(), test.layers);
        for (const FontLayer& layer : font->GetLayers()) {
            ASSERT_NE(layer.image, nullptr);
            // The placeholder for a missing image is smaller than this, so the width tells whether
            // the real file was found.
            EXPECT_GE(layer.image->GetWidth(), 512) << "the atlas, not the placeholder";
        }
        EXPECT_NE(font->FindGlyph(0x0416), nullptr) << "Cyrillic";
        EXPECT_NE(font->FindGlyph(0x20AC), nullptr);
        EXPECT_GT(font->MeasureText(u"Stone Village"), font->MeasureText(u"Stone"));
        Array<TextLine> lines;
        // Relies on word wrapping being active, which holds because JapaneseTextMode is switched
        // off after each test that sets it.
        font->WrapText(u"Племя строит хижины у реки", 120, lines);
        EXPECT_GE(lines.GetCount(), 2);
    }
    // Missing files and images do not make GetFont fail but are logged, so an empty log is the
    // real proof. On failure the first line is shown.
    EXPECT_TRUE(log.Taken().empty()) << (log.Taken().empty() ? "" : log.Taken()[0]);
}

}  // namespace
