#include <gtest/gtest.h>

#include "tests/tools/DecodedImage.h"
#include "tests/tools/SampleData.h"
#include "tools/GlyphRasterizer.h"
#include "tools/ImageEncoders.h"
#include "tools/OutputTree.h"

// The loading display as the splash and loading screens draw it: the logo
// centred, the progress bar's frame (0, 0, 512, 92) at y 620 with the empty
// bar's part (22 + 463p, 92, 463(1 - p), 36) over its right end at y 653,
// the white percentage at 656 and the white hint centred at 706.

TEST(LoadingDisplay, LogoFillsTheScreenAndIsDarkUnderTheWhiteTexts)
{
    const DecodedImage logo = LoadSampleImage("Images/Interface/LoadingScreen/LoadingLogo");
    ASSERT_TRUE(logo.ok);
    EXPECT_EQ(logo.width, 1024);
    EXPECT_EQ(logo.height, 768);
    for (int y : {660, 670, 706, 716})
        for (int x = 100; x < 924; x += 40)
            EXPECT_LT(Luminance(logo.At(x, y)), 60) << x << "," << y;
}

TEST(LoadingDisplay, HalfWayIsComposedToBeLookedAt)
{
    const DecodedImage logo = LoadSampleImage("Images/Interface/LoadingScreen/LoadingLogo");
    const DecodedImage bar = LoadSampleImage("Images/Interface/LoadingScreen/ProgressBar");
    ASSERT_TRUE(logo.ok && bar.ok);
    Raster screen = ToRaster(logo);
    const double p = 0.5;
    const int bx = 1024 / 2 - bar.width / 2 + 2, filled = static_cast<int>(463 * p);
    screen.Over(ToRaster(bar, 0, 0, 512, 92), bx, 620);
    screen.Over(ToRaster(bar, 22 + filled, 92, 463 - filled, 36), bx + 22 + filled, 653);
    LabelPainter labels;
    labels.Draw(screen, "Loading 50 %", 0, 656, 1024, 20, MakeRgba(255, 255, 255), {});
    labels.Draw(screen, "Drag villagers onto buildings to give them work.", 0, 700, 1024, 20,
                MakeRgba(255, 255, 255), {});
    OutputTree out(ZV_TEST_SCRATCH);
    out.Write("loading-display.png", EncodePng(screen, ImageFormat::PngRgb));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(ZV_TEST_SCRATCH) / "loading-display.png"));
}
