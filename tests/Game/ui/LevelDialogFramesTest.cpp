// The level's dialogs and weather on OpenGL (SDL's offscreen driver) with the generated data set,
// over a level on its ground: the big caption popping letter by letter, the score dialog with its
// lines, total and expert stamp, the pause menu over the darkened level, rain and snow, and the
// credits. Saved as PNG files under the scratch folder and checked at chosen pixels.

#include "tests/Engine/runtime/graphics/FrameImages.h"
#include "tests/Engine/runtime/graphics/RendererFixtures.h"
#include "tests/Game/support/GameGlWindow.h"
#include "tests/Game/support/GameTestApp.h"

#include "Engine/foundation/CRuntime.h"
#include "Engine/foundation/LocalizedText.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/GraphicsD3D8.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Image.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/app/UiTextTable.h"
#include "Game/effects/ScreenFade.h"
#include "Game/effects/Thunderstorm.h"
#include "Game/effects/decor/DistortionPreset.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/controls/GameMenu.h"
#include "Game/ui/frontend/CreditsDialog.h"
#include "Game/ui/frontend/LevelEndScreen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using rendertest::Blue;
using rendertest::Count;
using rendertest::Green;
using rendertest::Red;
using rendertest::Sum;

bool Yellow(const Image& f, int x, int y) { return Red(f, x, y) > 200 && Green(f, x, y) > 200 && Blue(f, x, y) < 90; }

bool Gold(const Image& f, int x, int y) { return Red(f, x, y) > 200 && Green(f, x, y) > 150 && Blue(f, x, y) < 130; }

class LevelDialogFramesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The level end reads its letters below the working folder, as the game does.
        const std::filesystem::path data(ZV_SAMPLE_DATA_DIR);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(data.parent_path());
        gametest::GameGlWindow::Select();
        app = std::make_unique<gametest::GameTestApp>();
        app->GetWidgetManager()->rect = Rect(0, 0, 1024, 768);
        ASSERT_TRUE(gl.Open(*app, 1024, 768));
        device = gl.device;
        ResourceManager& resources = *app->GetResourceManager();
        resources.SetBasePath("Data/");
        LocalizedText::Load("Data/Local/Text.csv", "english");
        UiTextTable::Load();
        LoadDistortionPresets("Data/DistortionPresets.xml");
        LoadCommonResources(&resources);
        LoadHud();
        LoadLevelEndScreen();
        ResInGame.rainDrop = resources.GetBitmapInGroup("Images/Particles/RainDrop", InGameGroup, false);
        ResInGame.snow = resources.GetBitmapInGroup("Images/Particles/Snow", InGameGroup, false);
        ResInGame.circleRain = resources.GetBitmapInGroup("Images/Particles/CircleRain", InGameGroup, false);
        ASSERT_NE(ResLevelEndScreen.dialog, nullptr);
        ASSERT_NE(ResHud.gameMenuDialog, nullptr);
        ASSERT_NE(ImgCreditsDialog, nullptr);
        crt::srand(20);
    }

    void TearDown() override
    {
        CloseLevel();
        ResetResourceCatalog();
        LocalizedText::Clear();
        gl.ReleaseDevice(*app);
        app.reset();
        gl.Close();
        std::filesystem::current_path(previous);
    }

    // A level on the ground, shown without its opening fade.
    LevelScreen& Open(const char* ground)
    {
        CloseLevel();
        level = std::make_unique<LevelScreen>();
        level->SetRect(0, 0, 1024, 768);
        level->SetBackgroundImage(ground);
        // Without goals a level would be won at once; these frames show the dialogs alone.
        level->doNotComplete = true;
        Root().AddChild(level.get());
        Root().RemoveChild(static_cast<Widget*>(level->fade));
        return *level;
    }

    void CloseLevel()
    {
        if (level && level->GetParent())
            level->GetParent()->RemoveChild(level.get());
        level.reset();
        if (app)
            Root().FlushDeferredDeletes();
    }

    WidgetManager& Root() { return *app->GetWidgetManager(); }

    void Run(float seconds, float dt = 0.02f)
    {
        for (float t = 0; t < seconds - dt / 2; t += dt)
            Root().Update(dt);
    }

    Image DrawFrame(const std::string& name) { return gl.DrawFrame(Root(), ZV_TEST_SCRATCH, name); }

    std::filesystem::path previous;
    std::unique_ptr<gametest::GameTestApp> app;
    gametest::GameGlWindow gl;
    GraphicsD3D8* device = nullptr;
    std::unique_ptr<LevelScreen> level;
};

TEST_F(LevelDialogFramesTest, TheCaptionPopsThenTheScoreDialogCountsUpWithItsExpertStamp)
{
    LevelScreen& won = Open("Levels/test1/Background");
    won.expertTime = 0;  // no expert time: expert
    LevelEndScreen& screen = *won.levelEndScreen;
    screen.Show(false);
    ASSERT_GT(screen.sprites.GetCount(), 20) << "both lines of the caption";
    // The level counts no score parts yet: the lines are given here.
    screen.scoreResources = 1250;
    screen.scoreConstruction = 300;
    screen.scoreHappiness = 480;
    screen.scoreTimeBonus = 0;
    screen.scoreHiddenObjects = 75;
    screen.scoreTotal = 2105;
    Run(2.6f);
    const Image caption = DrawFrame("level-end-caption.png");
    EXPECT_GT(Count(IntRect(0, 200, 1024, 72), [&](int x, int y) { return Gold(caption, x, y); }), 800)
        << "the first line's letters";
    EXPECT_GT(Count(IntRect(0, 280, 1024, 72), [&](int x, int y) { return Gold(caption, x, y); }), 800)
        << "the second line's letters";

    Run(16.0f);
    ASSERT_FLOAT_EQ(screen.alpha, 1);
    ASSERT_GT(screen.phase, 6);
    const Image score = DrawFrame("level-end-score.png");
    // The total in yellow on its row (y + 202), right-aligned at x + 317.
    EXPECT_GT(Count(IntRect(339 + 200, 156 + 190, 120, 24), [&](int x, int y) { return Yellow(score, x, y); }), 30)
        << "the total's number";
    // The dark panel between the lines, and the ground outside the dialog.
    EXPECT_LT(Sum(score, 339 + 172, 156 + 292), 200);
    EXPECT_GT(Count(IntRect(339 + 260, 156 + 230, 80, 80), [&](int x, int y) { return Gold(score, x, y); }), 40)
        << "the expert star";
}

TEST_F(LevelDialogFramesTest, ThePauseMenuDarkensTheLevelUnderItsPanel)
{
    LevelScreen& paused = Open("Levels/test2/Background");
    const Image before = DrawFrame("pause-menu-before.png");
    paused.gameMenu->Show();
    Run(1.5f);
    ASSERT_TRUE(paused.IsPaused());
    const Image menu = DrawFrame("pause-menu.png");
    // Outside the panel the level shows at 100/255 less.
    for (const IntPoint& p : {IntPoint(100, 600), IntPoint(900, 100), IntPoint(200, 300)})
        EXPECT_NEAR(Sum(menu, p.x, p.y), Sum(before, p.x, p.y) * 155 / 255, 12) << p.x << "," << p.y;
    // The green Continue plate and the cyan plates below it, on the panel.
    const int x = 368 + 47 + 150;
    EXPECT_GT(Green(menu, x, 142 + 35 + 55), Red(menu, x, 142 + 35 + 55) + 40) << "Continue";
    EXPECT_GT(Blue(menu, x, 142 + 90 + 55), Red(menu, x, 142 + 90 + 55) + 40) << "Restart";
    EXPECT_LT(Sum(menu, 368 + 10, 142 + 330), 200) << "the dark panel";
}

TEST_F(LevelDialogFramesTest, RainSlantsOverTheLevelAndSnowDriftsDown)
{
    struct Case {
        const char* ground;
        bool rain;
        const char* file;
        float seconds;  // for the drops to come down from above the screen
    };
    for (const Case& c : {Case{"Levels/test2/Background", true, "rain.png", 3},
                          Case{"Levels/test3/Background", false, "snow.png", 20}}) {
        LevelScreen& wet = Open(c.ground);
        const Image dry = DrawFrame(std::string("dry-") + c.file);
        auto storm = std::make_unique<Thunderstorm>(&wet, c.rain, 100);
        storm->forced = true;
        Root().AddChild(storm.get());
        Run(c.seconds);
        ASSERT_EQ(storm->CountActiveDrops(), Thunderstorm::DropCount);
        const Image frame = DrawFrame(c.file);
        int lighter = 0, shown = 0;
        for (const StormDrop& drop : storm->drops) {
            const int x = static_cast<int>(drop.x) + 2, y = static_cast<int>(drop.y) + 8;
            if (x < 4 || y < 4 || x > 1020 || y > 764)
                continue;
            ++shown;
            // The brightest pixel near the drop's top-left corner, against the dry frame.
            int best = -1000;
            for (int dy = -4; dy <= 30; ++dy)
                for (int dx = -4; dx <= 12; ++dx)
                    if (x + dx >= 0 && x + dx < 1024 && y + dy >= 0 && y + dy < 768)
                        best = std::max(best, Sum(frame, x + dx, y + dy) - Sum(dry, x + dx, y + dy));
            lighter += best > 60 ? 1 : 0;
        }
        EXPECT_GT(shown, 50) << c.file;
        EXPECT_GT(lighter, shown * 3 / 4) << c.file << ": each drop lightens the ground";
        Root().RemoveChild(storm.get());
    }
}

TEST_F(LevelDialogFramesTest, TheCreditsListTheirParagraphsUnderYellowHeadings)
{
    LevelScreen& last = Open("Levels/test3/Background");
    last.creditsDialog = new CreditsDialog();
    last.creditsDialog->Show(0);
    Run(2.0f);
    ASSERT_GE(last.creditsDialog->GetPhase(), 1.19f);
    const Image credits = DrawFrame("credits.png");
    const CreditsDialog& dialog = *last.creditsDialog;
    ASSERT_GE(dialog.lines.GetCount(), 6);
    // Every line shows centred where the layout puts it; the colours are the font's layers over
    // the line's tint (the headings' rule is the unit tests').
    int top = static_cast<int>(Round((596 - 98 - static_cast<float>(dialog.textHeight)) * 0.5f + 84 + 41));
    for (int i = 0; i < dialog.lines.GetCount(); ++i) {
        const CreditsLine& line = dialog.lines[i];
        const IntRect row(512 - line.halfWidth, top, 2 * line.halfWidth, line.height);
        EXPECT_GT(Count(row, [&](int x, int y) { return Sum(credits, x, y) > 400; }), line.halfWidth) << i;
        EXPECT_EQ(Count(IntRect(512 + line.halfWidth + 6, top + 2, 60, line.height - 4),
                        [&](int x, int y) { return Sum(credits, x, y) > 400; }),
                  0)
            << i << ": nothing right of the centred line";
        top += line.height;
    }
    EXPECT_LT(Sum(credits, 258 + 20, 84 + 300), 200) << "the dark panel";
}

} // namespace
