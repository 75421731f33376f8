/*
 * Puts a fixed list of sample pictures on one sheet and writes it as a PNG into the scratch
 * folder. Each name is resolved to a file, decoded, shrunk to fit its cell and placed from left to
 * right, row by row. The test itself proves only that the pictures decode and that the sheet gets
 * written; how they look is left to the viewer.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/tools/DecodedImage.h"
#include "tests/tools/SampleData.h"
#include "tools/ImageEncoders.h"
#include "tools/OutputTree.h"

// Decodes a sample of the pictures, one of each format and look, and lays
// them out on one sheet under the build folder, to be looked at by eye.
TEST(ContactSheet, ShowsASampleOfEveryFormatAndLook)
{
    const char* const names[] = {
        "Images/Interface/LoadingScreen/LoadingLogo", "Images/Interface/Splash/Splash2",
        "Images/Interface/GlobalMap/WorldMap1", "Images/Interface/GlobalMap/WorldMapWaterMask1",
        "Images/Interface/GlobalMap/WorldMapOverlay2", "Images/Interface/GlobalMap/WorldMapRegions2",
        "Images/Interface/GlobalMap/FogWar_01", "Images/Interface/Widescreen/LeftFiller",
        "Images/Interface/LoadingScreen/ProgressBar", "Local/english/Images/Interface/MainMenu/ButtonPlay_normal",
        "Local/russian/Images/Interface/MainMenu/ButtonPlay_over", "Images/Interface/OptionDialog/Dialog",
        "Images/Constructions/MainBuilding/01", "Images/Constructions/MainBuilding/Winter/01",
        "Images/Constructions/MainBuilding/Fall/01", "Images/Constructions/Hut/BurnOut",
        "Images/Constructions/Hut/Construction/01", "Images/Constructions/TreePalm3/01",
        "Images/Constructions/SelectionGreen3", "Images/Particles/Fire", "Images/Particles/Smoke",
        "Images/Particles/RainDrop", "Images/Props/Common/Cloud_01", "Images/Hud/GameSpeedButtons",
        "Images/Interface/NewItemDialog/ItemBinoculars", "Images/Peoples/IconWantCocktail",
        "Images/Interface/TutorialArrow", "Images/Grid/DebugGridGreen", "Fonts/Goal_outline", "Fonts/Goal_fill",
        "Fonts/Resource", "Images/Props/Common/LightBug", "Images/Props/Common/Lantern_01",
        "Images/Props/Common/Lantern_01_Light", "Images/HiddenObjects/CrashPlane/Teddybear",
        "Images/Interface/TextBoxCursor",
    };
    const int cell = 256, columns = 6;
    // Rounds up so that a part-filled last row gets its space: 36 names make 6 rows, and a 37th
    // would start a seventh.
    const int rows = static_cast<int>((std::size(names) + columns - 1) / columns);
    Raster sheet(columns * cell, rows * cell, MakeRgba(90, 90, 100));
    int index = 0;
    for (const char* name : names) {
        const std::string file = FindImageFile(SampleDataDir(), name);
        // A single missing or undecodable picture ends the test here, and that run writes no
        // sheet.
        ASSERT_FALSE(file.empty()) << name;
        const DecodedImage img = DecodeImageFile((SampleDataDir() / file).string());
        ASSERT_TRUE(img.ok) << name;
        // Nearest-neighbour scale into the cell, keeping the aspect.
        const double scale = std::min(1.0, std::min(double(cell - 4) / img.width, double(cell - 4) / img.height));
        // The scale is never above 1, so small pictures keep their size. One of 1008 x 504 gets
        // scale 0.25 and becomes 252 x 126. The lower limit of 1 keeps a very thin picture from
        // vanishing.
        const int w = std::max(1, int(img.width * scale)), h = std::max(1, int(img.height * scale));
        Raster picture(w, h);
        // Goes over the target pixels and looks back into the source, so no target pixel is left
        // unset. The clamps stop rounding in the division from reaching past the last source
        // pixel.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                picture.At(x, y) = img.At(std::min(img.width - 1, int(x / scale)), std::min(img.height - 1, int(y / scale)));
        // Index 7 falls in column 1 of row 1 and is drawn at 258, 258; the offset of 2 centres the
        // largest size, 252, in the 256-pixel cell.
        sheet.Over(picture, (index % columns) * cell + 2, (index / columns) * cell + 2);
        ++index;
    }
    OutputTree out(ZV_TEST_SCRATCH);
    out.Write("contact-sheet.png", EncodePng(sheet, ImageFormat::PngRgb));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(ZV_TEST_SCRATCH) / "contact-sheet.png"));
}
