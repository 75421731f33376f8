#include <gtest/gtest.h>

#include <cmath>

#include "tests/tools/DecodedImage.h"
#include "tests/tools/SampleData.h"
#include "tools/ImageEncoders.h"
#include "tools/OutputTree.h"

// The dialogs' pictures against the dialogs' layout: the question dialog's
// panel (311, 287, 404, 153) with its picture drawn 27 left and 37 above, its
// buttons at panel + (44, 71) and (212, 71) (one button: (129, 71)) with the
// hit area (8, 20, 126, 41); the name dialog's caption at panel y + 7 and its
// field 8 left of and 2 below the edit box at panel + (40, 41); the profiles
// dialog's panel (296, 161, 422, 346) drawn 22 left and 39 above.
namespace {

constexpr int kPanelW = 404, kPanelH = 153; // the question dialog's panel

double MeanDistance(const DecodedImage& img, int y0, int y1, int x, int y, int w, int h)
{
    double sum = 0;
    for (int dy = 0; dy < h; ++dy)
        for (int dx = 0; dx < w; ++dx) {
            const Rgba &p = img.At(x + dx, y0 + y + dy), &q = img.At(x + dx, y1 + y + dy);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) + std::abs(p.a - q.a);
        }
    return sum / (w * h);
}

} // namespace

TEST(DialogArt, QuestionDialogFramesItsPanelWhichIsDarkUnderTheLightText)
{
    const DecodedImage dialog = LoadSampleImage("Images/Interface/QuestionDialog");
    ASSERT_TRUE(dialog.ok);
    EXPECT_EQ(dialog.width, 27 + kPanelW + 27);
    EXPECT_EQ(dialog.height, 37 + kPanelH + 37);
    for (int y = 37 + 4; y < 37 + kPanelH - 4; y += 3)
        for (int x = 27 + 4; x < 27 + kPanelW - 4; x += 3) {
            ASSERT_EQ(dialog.At(x, y).a, 255) << x << "," << y;
            ASSERT_LT(Luminance(dialog.At(x, y)), 90) << x << "," << y;
        }
}

TEST(DialogArt, DialogButtonIsAStripOfFourDifferentFramesCoveringTheHitArea)
{
    const DecodedImage strip = LoadSampleImage("Images/Interface/OptionDialog/IlluminateButton");
    ASSERT_TRUE(strip.ok);
    ASSERT_EQ(strip.height % 4, 0);
    const int frame = strip.height / 4;
    EXPECT_GE(strip.width, 8 + 126);
    EXPECT_GE(frame, 20 + 41);
    for (int k = 0; k < 4; ++k)
        for (int y = 20; y < 61; ++y)
            for (int x = 8; x < 134; ++x)
                ASSERT_EQ(strip.At(x, k * frame + y).a, 255) << "frame " << k << " at " << x << "," << y;
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            EXPECT_GT(MeanDistance(strip, i * frame, j * frame, 0, 0, strip.width, frame), 15) << i << " vs " << j;
    // Both layouts keep the buttons' hit areas on the panel.
    for (const int bx : {44, 212, 129}) {
        EXPECT_LE(bx + 8 + 126, kPanelW) << bx;
        EXPECT_LE(71 + 20 + 41, kPanelH) << bx;
    }
}

TEST(DialogArt, NameDialogCaptionAndFieldFitTheirPanel)
{
    for (const char* language : {"english", "russian"}) {
        const DecodedImage caption =
            LoadSampleImage(std::string("Local/") + language + "/Images/Interface/EnterNameCaption");
        ASSERT_TRUE(caption.ok) << language;
        EXPECT_LE(caption.width, kPanelW) << language;
        EXPECT_LE(7 + caption.height, 41 + 2) << language; // above the field
    }
    const DecodedImage field = LoadSampleImage("Images/Interface/TextBox");
    ASSERT_TRUE(field.ok);
    EXPECT_NEAR(field.width, 340, 12);
    EXPECT_NEAR(field.height, 40, 4);
    EXPECT_LE(40 - 8 + field.width, kPanelW);
    EXPECT_LE(41 + 2 + field.height, 71 + 20); // above the buttons' hit areas
    // The typed name is light: the field under it is dark.
    EXPECT_LT(Luminance(field.At(field.width / 2, field.height / 2)), 80);
    EXPECT_EQ(field.At(field.width / 2, field.height / 2).a, 255);
}

TEST(DialogArt, ProfilesDialogFramesItsPanelAndItsLinesAreListWide)
{
    const DecodedImage dialog = LoadSampleImage("Images/Interface/Profiles/Dialog");
    ASSERT_TRUE(dialog.ok);
    EXPECT_EQ(dialog.width, 22 + 422 + 22);
    EXPECT_EQ(dialog.height, 39 + 346 + 39);
    for (const char* line : {"Profile_selected", "Profile_over"}) {
        const DecodedImage img = LoadSampleImage(std::string("Images/Interface/Profiles/") + line);
        ASSERT_TRUE(img.ok) << line;
        EXPECT_EQ(img.width, 375) << line;
        EXPECT_EQ(img.height, 30) << line;
    }
    for (const char* language : {"english", "russian"}) {
        const DecodedImage caption =
            LoadSampleImage(std::string("Local/") + language + "/Images/Interface/Profiles/Caption");
        ASSERT_TRUE(caption.ok) << language;
        EXPECT_LE(caption.width, 422) << language;
        EXPECT_LE(13 + caption.height, 73) << language; // above the first line
    }
}

// The question, the name and the profiles dialogs and the button states laid
// out as the game draws them, to be looked at.
TEST(DialogArt, DialogsAreComposedToBeLookedAt)
{
    Raster sheet(1024, 1536, MakeRgba(60, 90, 70));
    const auto draw = [&](const std::string& name, int x, int y) {
        const DecodedImage img = LoadSampleImage(name);
        ASSERT_TRUE(img.ok) << name;
        sheet.Over(ToRaster(img), x, y);
    };
    const DecodedImage strip = LoadSampleImage("Images/Interface/OptionDialog/IlluminateButton");
    ASSERT_TRUE(strip.ok);
    const int frame = strip.height / 4;
    const auto button = [&](int state, int x, int y) {
        sheet.Over(ToRaster(strip, 0, state * frame, strip.width, frame), x, y);
    };
    // The quit question, then the name dialog beside it in the same rows.
    draw("Images/Interface/QuestionDialog", 40 - 27, 60 - 37);
    button(0, 40 + 44, 60 + 71);
    button(3, 40 + 212, 60 + 71);
    draw("Images/Interface/QuestionDialog", 540 - 27, 60 - 37);
    const DecodedImage caption = LoadSampleImage("Local/english/Images/Interface/EnterNameCaption");
    ASSERT_TRUE(caption.ok);
    draw("Local/english/Images/Interface/EnterNameCaption", 540 + kPanelW / 2 - caption.width / 2, 60 + 7);
    draw("Images/Interface/TextBox", 540 + 40 - 8, 60 + 41 + 2);
    button(2, 540 + 129, 60 + 71);
    // The four button states side by side, then the profiles dialog.
    for (int k = 0; k < 4; ++k)
        button(k, 40 + k * 160, 300);
    draw("Images/Interface/Profiles/Dialog", 40, 400);
    const DecodedImage pcaption = LoadSampleImage("Local/russian/Images/Interface/Profiles/Caption");
    ASSERT_TRUE(pcaption.ok);
    draw("Local/russian/Images/Interface/Profiles/Caption", 40 + 22 + 211 - pcaption.width / 2, 400 + 39 + 13);
    draw("Images/Interface/Profiles/Profile_selected", 40 + 22 + 23, 400 + 39 + 73);
    draw("Images/Interface/Profiles/Profile_over", 40 + 22 + 23, 400 + 39 + 103);
    for (int k = 0; k < 3; ++k)
        button(k == 2 ? 2 : 0, 40 + 22 + (k == 0 ? 2 : k == 1 ? 139 : 275), 400 + 39 + 258);
    // The main menu's buttons in their three states.
    int y = 900;
    for (const char* id : {"Play", "Options", "ChangePlayer", "Exit"}) {
        int x = 40, tallest = 0;
        for (const char* state : {"_normal", "_pressed", "_over"}) {
            const std::string name = std::string("Local/english/Images/Interface/MainMenu/Button") + id + state;
            const DecodedImage img = LoadSampleImage(name);
            ASSERT_TRUE(img.ok) << name;
            sheet.Over(ToRaster(img), x, y);
            x += img.width + 20;
            tallest = std::max(tallest, img.height);
        }
        y += tallest + 20;
    }
    OutputTree out(ZV_TEST_SCRATCH);
    out.Write("dialogs.png", EncodePng(sheet, ImageFormat::PngRgb));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(ZV_TEST_SCRATCH) / "dialogs.png"));
}
