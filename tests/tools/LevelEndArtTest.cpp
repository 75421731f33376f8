#include <gtest/gtest.h>

#include "tests/tools/DecodedImage.h"
#include "tests/tools/SampleData.h"
#include "tests/tools/XmlDocument.h"
#include "tools/LevelEndArt.h"

// The pictures of the level's end, its pause menu and its weather against the screens that draw
// them: the menu's button frames cover their hit area (8, 21, 177, 40), the rain strip's cells
// lean with their slant, the item stars are four frames, and each language's letters file names
// pictures the set holds.
namespace {

// Where the cell's streak is widest-lit in its top and bottom rows.
double InkX(const DecodedImage& img, int x0, int w, int y)
{
    double sum = 0, weight = 0;
    for (int x = x0; x < x0 + w; ++x) {
        sum += x * img.At(x, y).a;
        weight += img.At(x, y).a;
    }
    return weight > 0 ? sum / weight - x0 : -1;
}

} // namespace

TEST(LevelEndArt, MenuButtonFramesCoverTheirHitAreaAndDiffer)
{
    for (const char* name : {"Images/Interface/GameMenu/CyanButton", "Images/Interface/GameMenu/GreenButton"}) {
        const DecodedImage strip = LoadSampleImage(name);
        ASSERT_TRUE(strip.ok) << name;
        const int frame = strip.height / 4;
        for (int k = 0; k < 4; ++k)
            for (int y = 21; y < 21 + 40; ++y)
                for (int x = 8; x < 8 + 177; ++x)
                    ASSERT_EQ(strip.At(x, k * frame + y).a, 255) << name << " frame " << k << " at " << x << "," << y;
        EXPECT_NE(Luminance(strip.At(96, 40)), Luminance(strip.At(96, 2 * frame + 40))) << "normal and disabled";
    }
}

TEST(LevelEndArt, RainCellsLeanFromRightToLeftAcrossTheStrip)
{
    const DecodedImage strip = LoadSampleImage("Images/Particles/RainDrop");
    ASSERT_TRUE(strip.ok);
    const int cell = strip.width / 5;
    double previous = 1e9;
    for (int c = 0; c < 5; ++c) {
        // Cell 0 is the drift of +6: the drop moves right, so its head (bottom) lies right of its tail.
        const double lean = InkX(strip, c * cell, cell, strip.height - 5) - InkX(strip, c * cell, cell, 5);
        EXPECT_LT(lean, previous) << c;
        previous = lean;
    }
    EXPECT_GT(InkX(strip, 0, cell, strip.height - 5), InkX(strip, 0, cell, 5));
    EXPECT_NEAR(InkX(strip, 2 * cell, cell, strip.height - 5), InkX(strip, 2 * cell, cell, 5), 0.5) << "upright";
}

TEST(LevelEndArt, ItemStarsAreFourFramesEachLitInItsMiddle)
{
    const DecodedImage stars = LoadSampleImage("Images/Particles/ItemStars");
    ASSERT_TRUE(stars.ok);
    for (int k = 0; k < 4; ++k) {
        EXPECT_GT(Luminance(stars.At(k * 32 + 16, 16)), 200) << k;
        EXPECT_LT(Luminance(stars.At(k * 32 + 1, 1)), 40) << k;
    }
}

TEST(LevelEndArt, EachLanguagesLettersNamePicturesOfTheSet)
{
    for (const char* language : {"english", "russian"}) {
        const std::string path = std::string("Local/") + language + "/Images/Interface/LevelEnd/Letters/Letters.xml";
        const XmlDocument doc = ParseXmlFile((SampleDataDir() / path).string());
        ASSERT_TRUE(doc.error.empty()) << path << ": " << doc.error;
        const DecodedImage blank =
            LoadSampleImage(std::string("Local/") + language + "/Images/Interface/LevelEnd/Letters/L0020");
        ASSERT_TRUE(blank.ok) << "the blank has a letter";
        EXPECT_EQ(blank.At(blank.width / 2, blank.height / 2).a, 0) << "and shows nothing";
        const DecodedImage second =
            LoadSampleImage(std::string("Local/") + language + "/Images/Interface/LevelEnd/Letters/L0021b");
        EXPECT_TRUE(second.ok) << "the second entry of the exclamation mark";
    }
    EXPECT_FALSE(CaptionLetterImageNames().empty());
    for (const std::string& name : CaptionLetterImageNames())
        EXPECT_TRUE(LoadSampleImage(name).ok) << name;
}
