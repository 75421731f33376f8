#include <gtest/gtest.h>

#include <unistd.h>

#include <map>

#include "tests/tools/DecodedImage.h"
#include "tests/tools/SampleData.h"
#include "tests/tools/XmlDocument.h"
#include "tools/DataSet.h"
#include "tools/GlyphRasterizer.h"
#include "tools/ImagePlans.h"
#include "tools/PlaceholderArt.h"

namespace {

class FreshDataSets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A folder of this process's own: ctest runs test programs in parallel.
        root_ = std::filesystem::path(ZV_TEST_SCRATCH) / ("datasets-" + std::to_string(getpid()));
        std::filesystem::remove_all(root_);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::filesystem::path root_;
};

void ExpectSameTrees(const std::filesystem::path& a, const std::filesystem::path& b)
{
    const std::vector<std::string> files = FilesBelow(a);
    ASSERT_EQ(files, FilesBelow(b));
    for (const std::string& f : files)
        EXPECT_TRUE(ReadFileBytes((a / f).string()) == ReadFileBytes((b / f).string())) << f << " differs";
}

} // namespace

TEST_F(FreshDataSets, TwoRunsWriteByteIdenticalTreesEqualToTheBuildsSet)
{
    const DataSetReport first = GenerateDataSet(root_ / "a");
    GenerateDataSet(root_ / "b");
    ExpectSameTrees(root_ / "a", root_ / "b");
    ExpectSameTrees(root_ / "a", SampleDataDir());
    EXPECT_EQ(first.files, FilesBelow(root_ / "a"));
}

TEST(SampleDataSet, EveryXmlFileIsWellFormed)
{
    const std::vector<std::string> files = SampleFilesWithExtension({"xml"});
    ASSERT_FALSE(files.empty());
    for (const std::string& f : files) {
        const XmlDocument doc = ParseXmlFile((SampleDataDir() / f).string());
        EXPECT_TRUE(doc.error.empty()) << f << ": " << doc.error;
    }
}

TEST(SampleDataSet, EveryImageFileDecodes)
{
    const std::vector<std::string> files = SampleFilesWithExtension({"png", "jpg", "jpeg", "tga", "dds"});
    ASSERT_GT(files.size(), 100u);
    for (const std::string& f : files) {
        const DecodedImage img = DecodeImageFile((SampleDataDir() / f).string());
        EXPECT_TRUE(img.ok && img.width > 0 && img.height > 0) << f;
    }
}

TEST(SampleDataSet, NoResourceHasTwoImageFiles)
{
    // The loader takes the first extension that exists; a second file of the
    // same name would never be seen.
    std::map<std::string, std::vector<std::string>> byName;
    for (const std::string& f : SampleFilesWithExtension({"png", "jpg", "jpeg", "tga", "dds"}))
        byName[f.substr(0, f.rfind('.'))].push_back(f);
    for (const auto& [name, files] : byName)
        EXPECT_EQ(files.size(), 1u) << name;
}

TEST(SampleDataSet, PicturesHaveTheSizesTheGameDrawsThemAt)
{
    struct Case
    {
        const char* name;
        int width, height; // 0: any
    };
    const Case cases[] = {
        {"Images/Interface/LoadingScreen/ProgressBar", 512, 128},
        {"Images/Interface/LoadingScreen/LoadingLogo", 1024, 768},
        {"Images/Interface/Splash/Splash1", 1024, 768},
        {"Images/Interface/Splash/Splash2", 1024, 768},
        // Top-left at (409, 18), its glow round the menu village's camp fire at (620, 250).
        {"Levels/menu/Background_highlight", 2 * (620 - 409), 2 * (250 - 18)},
        {"Images/Particles/Fire", 4 * 16, 2 * 16},  // four by two flame cells
        {"Images/Particles/Smoke", 4 * 32, 2 * 32}, // four by two puffs
        {"Images/Interface/Widescreen/LeftFiller", 0, 768},
        {"Images/Interface/Widescreen/RightFiller", 0, 768},
        {"Images/Interface/GlobalMap/WorldMap1", 1024, 768},
        {"Images/Interface/GlobalMap/WorldMapWaterMask1", 1024, 768},
        {"Images/Interface/GlobalMap/WorldMapOverlay2", 1024, 768},
        {"Images/Interface/GlobalMap/WorldMapRegions3", 1024, 768},
        {"Images/Props/Common/LightBug", 5 * 22, 22}, // five frames of 22 x 22
        {"Images/Interface/OptionDialog/IlluminateButton", 144, 4 * 61}, // four stacked frames
        {"Images/Interface/GameMenu/CyanButton", 192, 4 * 64},
        {"Images/Interface/GameMenu/GreenButton", 192, 4 * 64},
        {"Images/Interface/GameMenu/Dialog", 27 + 283 + 27, 35 + 348 + 35}, // round the menu's panel
        {"Images/Interface/LevelEnd/Dialog", 47 + 345 + 47, 39 + 305 + 39}, // round the score dialog
        {"Images/Interface/Credits/Dialog", 40 + 508 + 40, 40 + 596 + 40},  // round the credits
        {"Images/Particles/ItemStars", 4 * 32, 32},                         // four frames of 32 x 32
        {"Images/Particles/RainDrop", 5 * 12, 40},                          // five cells, one per slant
        // The global map's panel and dialogs, at the layout they are drawn in.
        {"Images/Interface/GlobalMap/FogWar_01", 200, 152},
        {"Images/Interface/GlobalMap/FogWar_03", 200, 152},
        {"Images/Interface/GlobalMap/ButtonBig", 135, 4 * 77},   // four stacked frames
        {"Images/Interface/GlobalMap/ButtonSmall", 104, 4 * 59}, // four stacked frames
        {"Images/Interface/GlobalMap/InventoryButtons", 2 * 60, 4 * 70},
        {"Images/Interface/GlobalMap/InventorySlot", 95, 95},
        {"Images/Interface/GlobalMap/RankBarEmpty", 262, 91},
        {"Images/Interface/GlobalMap/RankBarFull", 170, 20},
        {"Images/Interface/Trophies/Dialog", 760, 560},
        {"Images/Interface/NewItemDialog/DialogInfo", 25 + 267 + 25, 30 + 105 + 30}, // round the info panel
    };
    for (const Case& c : cases) {
        const std::string file = FindImageFile(SampleDataDir(), c.name);
        ASSERT_FALSE(file.empty()) << c.name;
        const DecodedImage img = DecodeImageFile((SampleDataDir() / file).string());
        if (c.width) {
            EXPECT_EQ(img.width, c.width) << c.name;
        }
        EXPECT_EQ(img.height, c.height) << c.name;
    }
}

namespace {

// A placeholder of the whole screen in a format with alpha, such as a highlight drawn over a
// background before it has a design of its own.
ImagePlan FullScreenGlow()
{
    ImagePlan plan;
    plan.width = 1024;
    plan.height = 768;
    plan.style = ArtStyle::Glow;
    plan.format = ImageFormat::PngRgba;
    return plan;
}

} // namespace

TEST(SampleDataSet, OnlyTranslucentFullScreenPicturesAreOverlays)
{
    struct Case
    {
        const char* name;
        bool overlay;
    };
    const Case cases[] = {
        {"Levels/menu/Background_highlight", false},           // a glow of its own size
        {"Images/Interface/Splash/Splash1", false},            // full screen, opaque
        {"Images/Hud/Hud", false},                             // translucent, a strip of the screen
        {"Images/Interface/NewItemDialog/GlowBig", false},     // a small glow
        {"Images/Interface/GlobalMap/WorldMapOverlay1", false} // full screen, opaque
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsOverlay(ImagePlanFor(c.name)), c.overlay) << c.name;
    EXPECT_TRUE(IsOverlay(FullScreenGlow()));
}

// The name's ink is opaque white, which none of the overlay's soft highlights is: all of it lies
// in the bottom-right corner, and the rest of the screen shows through.
TEST(SampleDataSet, OverlaysKeepTheirNameSmallInTheirCorner)
{
    LabelPainter labels;
    const Raster overlay = PaintPlaceholder("Levels/test/Background_highlight", FullScreenGlow(), labels);
    int inCorner = 0, elsewhere = 0;
    for (int y = 0; y < overlay.Height(); ++y)
        for (int x = 0; x < overlay.Width(); ++x) {
            const Rgba& p = overlay.At(x, y);
            if (p.r != 255 || p.g != 255 || p.b != 255 || p.a != 255)
                continue;
            if (x >= overlay.Width() * 5 / 8 && y >= overlay.Height() * 7 / 8)
                ++inCorner;
            else
                ++elsewhere;
        }
    EXPECT_GT(inCorner, 20);
    EXPECT_EQ(elsewhere, 0);
    EXPECT_LT(overlay.At(overlay.Width() / 2, overlay.Height() / 2).a, 255);
}

// The menu fire's light: brightest and translucent round the fire, clear far from it.
TEST(SampleDataSet, TheMenuHighlightGlowsRoundTheCampFire)
{
    const DecodedImage glow = DecodeImageFile(
        (SampleDataDir() / FindImageFile(SampleDataDir(), "Levels/menu/Background_highlight")).string());
    ASSERT_TRUE(glow.ok);
    ASSERT_TRUE(glow.hasAlpha);
    const Rgba centre = glow.At(620 - 409, 250 - 18);
    EXPECT_GT(centre.a, 100);
    EXPECT_LT(centre.a, 255);
    EXPECT_GT(centre.r, centre.b) << "a warm light";
    EXPECT_EQ(glow.At(0, 0).a, 0);
}

TEST(SampleDataSet, ProgressBarHoldsTheFullBarAboveTheEmptyOne)
{
    const DecodedImage bar = DecodeImageFile(
        (SampleDataDir() / FindImageFile(SampleDataDir(), "Images/Interface/LoadingScreen/ProgressBar")).string());
    ASSERT_TRUE(bar.ok);
    EXPECT_TRUE(bar.hasAlpha);
    // Inside the bar's rectangle (22, 33, 463, 36) and (22, 92, 463, 36): the
    // full bar is bright, the empty one dark; left of the empty bar it is clear.
    const Rgba full = bar.At(250, 55), empty = bar.At(250, 110);
    EXPECT_GT(full.r + full.g, empty.r + empty.g + 200);
    EXPECT_EQ(bar.At(5, 110).a, 0);
}
