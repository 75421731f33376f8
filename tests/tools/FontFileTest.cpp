/*
 * Checks the font files in the sample data against the FontPlans they are named by. For each plan
 * the XML is parsed, LayerImages works out which pictures it draws with, and those are decoded so
 * that glyph rectangles can be held against their sizes. The character codes gathered on the way
 * then serve to check the alphabet and the kerning pairs. A second test looks at the order of
 * outline and fill in the styles.
 */
#include <gtest/gtest.h>

#include <set>

#include "tests/tools/DecodedImage.h"
#include "tests/tools/SampleData.h"
#include "tests/tools/XmlDocument.h"
#include "tools/FontWriter.h"
#include "tools/GlyphRasterizer.h"

namespace {

// The images a font file draws with, as the font loader finds them: the
// layers of its styles, or without layers the image named like the font.
std::vector<std::string> LayerImages(const std::string& fontName, const XmlNode& root)
{
    // Keeps the slash: "Fonts/Big" gives "Fonts/". Without a slash rfind returns npos, and npos +
    // 1 wraps to 0, which leaves an empty folder.
    const std::string folder = fontName.substr(0, fontName.rfind('/') + 1);
    std::vector<std::string> images;
    for (const XmlNode* style : root.All("layers"))
        for (const XmlNode* layer : style->All("layer"))
            images.push_back(folder + layer->Attr("image"));
    if (images.empty())
        images.push_back(fontName);
    return images;
}

} // namespace

TEST(FontFiles, GlyphsCoverLatin1AndCyrillicInsideEveryLayerImage)
{
    for (const FontPlan& plan : FontPlans()) {
        SCOPED_TRACE(plan.name);
        const XmlDocument doc = ParseXmlFile((SampleDataDir() / (plan.name + ".xml")).string());
        ASSERT_TRUE(doc.error.empty()) << doc.error;
        ASSERT_EQ(doc.root->name, "font");
        EXPECT_GT(std::stoi(doc.root->Attr("height")), 0);

        // All layers are decoded before the glyphs are read, because one rectangle is used on
        // every layer and must fit each of them.
        std::vector<DecodedImage> layers;
        for (const std::string& image : LayerImages(plan.name, *doc.root)) {
            const std::string file = FindImageFile(SampleDataDir(), image);
            ASSERT_FALSE(file.empty()) << image;
            layers.push_back(DecodeImageFile((SampleDataDir() / file).string()));
            EXPECT_TRUE(layers.back().hasAlpha) << image;
        }
        std::set<char32_t> codes;
        for (const XmlNode* c : doc.root->All("char")) {
            const std::u32string code = Utf8ToU32(c->Attr("code"));
            ASSERT_EQ(code.size(), 1u);
            codes.insert(code[0]);
            // The rectangle is x, y, width, height. Its far edge may equal the image's size: x 250
            // with width 6 fits an image 256 wide, x 251 does not.
            const std::vector<int> r = ParseInts(c->Attr("rect"));
            ASSERT_EQ(r.size(), 4u);
            for (const DecodedImage& img : layers)
                EXPECT_TRUE(r[0] >= 0 && r[1] >= 0 && r[0] + r[2] <= img.width && r[1] + r[3] <= img.height)
                    << c->Attr("rect");
        }
        // Samples from each range: ASCII, then U+00E9 and Latin-1's last letter U+00FF, then
        // Cyrillic. U+0401 is asked for by itself because it lies outside the run U+0410 to U+044F
        // that holds the basic Russian letters.
        for (char32_t wanted : {U' ', U'A', U'z', U'0', U'\u00E9', U'\u00FF', U'\u0416', U'\u044F', U'\u0401'})
            EXPECT_TRUE(codes.count(wanted)) << static_cast<uint32_t>(wanted);
        // A kerning pair counts only when its first character came before it.
        for (const XmlNode* k : doc.root->All("kerning")) {
            // Needs the full set of codes, so this loop has to follow the one over the characters.
            const std::u32string pair = Utf8ToU32(k->Attr("pair"));
            ASSERT_EQ(pair.size(), 2u);
            EXPECT_TRUE(codes.count(pair[0]) && codes.count(pair[1]));
        }
    }
}

TEST(FontFiles, OutlinedFontsDrawAnOutlineUnderTheFill)
{
    for (const FontPlan& plan : FontPlans()) {
        const XmlDocument doc = ParseXmlFile((SampleDataDir() / (plan.name + ".xml")).string());
        ASSERT_TRUE(doc.error.empty());
        const std::vector<const XmlNode*> styles = doc.root->All("layers");
        // A plan without an outline may have one style or none; the layer checks below would not
        // apply to it.
        if (plan.outline == 0) {
            EXPECT_LE(styles.size(), 1u) << plan.name;
            continue;
        }
        ASSERT_GE(styles.size(), 2u) << plan.name;
        EXPECT_EQ(styles[0]->Attr("style"), "default");
        const std::vector<const XmlNode*> layers = styles[0]->All("layer");
        ASSERT_EQ(layers.size(), 2u);
        // The order matters: the outline is listed first so that the fill comes on top of it.
        EXPECT_EQ(layers[0]->Attr("name"), "outline");
        EXPECT_EQ(layers[1]->Attr("name"), "fill");
    }
}
