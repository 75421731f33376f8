// The award pop-up on OpenGL (SDL's offscreen driver) with the generated data set, over a level
// on its ground: a new item flying in with its trail, the same item at rest in its dialog, and a
// gold trophy. Saved as PNG files under the scratch folder and checked at chosen pixels.

#include "tests/Engine/runtime/graphics/FrameImages.h"
#include "tests/Engine/runtime/graphics/RendererFixtures.h"
#include "tests/Game/support/GameGlWindow.h"
#include "tests/Game/support/GameTestApp.h"

#include "Engine/foundation/CRuntime.h"
#include "Engine/foundation/LocalizedText.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Image.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/Balance.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/app/UiTextTable.h"
#include "Game/effects/ScreenFade.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/frontend/AwardPopup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using rendertest::Blue;
using rendertest::Count;
using rendertest::Green;
using rendertest::Red;
using rendertest::Sum;

// The body's light green, and the trail's yellow stars.
bool LightGreen(const Image& f, int x, int y) { return Green(f, x, y) > 200 && Red(f, x, y) > 110 && Blue(f, x, y) < 90; }
bool Yellow(const Image& f, int x, int y) { return Red(f, x, y) > 180 && Green(f, x, y) > 170 && Blue(f, x, y) < 120; }

// SetUp changes state that outlives one test: the working directory, the Balance tables, the
// loaded texts and the resource catalog. TearDown undoes these, so anything new that is changed
// here needs its counterpart there.
class AwardPopupFramesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::filesystem::path data(ZV_SAMPLE_DATA_DIR);
        previous = std::filesystem::current_path();
        // Paths such as "Data/" and "Levels/test1/Background" are relative, so the working
        // directory has to be the data folder's parent before anything is loaded.
        std::filesystem::current_path(data.parent_path());
        gametest::GameGlWindow::Select();
        app = std::make_unique<gametest::GameTestApp>();
        app->GetWidgetManager()->rect = Rect(0, 0, 1024, 768);
        ASSERT_TRUE(gl.Open(*app, 1024, 768));
        ResourceManager& resources = *app->GetResourceManager();
        resources.SetBasePath("Data/");
        LocalizedText::Load("Data/Local/Text.csv", "english");
        UiTextTable::Load();
        LoadCommonResources(&resources);
        LoadHud();
        LoadGlobalMapScreen();
        // A failed ASSERT returns from SetUp and skips the test body, but gtest still runs
        // TearDown, possibly before the level exists.
        ASSERT_NE(ImgNewItemDialog, nullptr);
        ASSERT_NE(ImgTrophyReceiveDialog, nullptr);
        ASSERT_NE(ResGlobalMapScreen.trophies, nullptr);
        Balance::GetItemValue(12) = 1.25f;
        // 24 entries hold two thresholds for each of 12 trophies: silver at the trophy's own
        // index, gold 12 further on. Index 22 is therefore the gold threshold of trophy 10, the
        // one shown below.
        Balance::TrophyThresholds.SetCount(24, 0);
        Balance::TrophyThresholds[22] = 20;
        // A fixed seed makes the random numbers repeat from run to run, so the pixel counts below
        // can be compared with fixed limits.
        crt::srand(7);

        level = std::make_unique<LevelScreen>();
        level->SetRect(0, 0, 1024, 768);
        level->SetBackgroundImage("Levels/test1/Background");
        level->doNotComplete = true;
        Root().AddChild(level.get());
        // The level's fade is taken off the root so that it does not cover the frames under test.
        Root().RemoveChild(static_cast<Widget*>(level->fade));
    }

    void TearDown() override
    {
        // The level belongs to the unique_ptr and not to the root, so it is detached first;
        // otherwise the root would keep a pointer to a destroyed widget. The null check covers a
        // SetUp that stopped early.
        if (level && level->GetParent())
            level->GetParent()->RemoveChild(level.get());
        level.reset();
        Root().FlushDeferredDeletes();
        Balance::GetItemValue(12) = 1.0f;
        Balance::TrophyThresholds = savedThresholds;
        ResetResourceCatalog();
        LocalizedText::Clear();
        // The order matters from here on: ReleaseDevice needs the application alive, and the
        // window closes after the application is gone.
        gl.ReleaseDevice(*app);
        app.reset();
        gl.Close();
        std::filesystem::current_path(previous);
    }

    WidgetManager& Root() { return *app->GetWidgetManager(); }

    // Advances the widgets in small steps. The half step taken off the limit absorbs rounding in
    // t: for 0.05 s at 0.01 the limit is 0.045, which gives five steps and not a sixth.
    void Run(float seconds, float dt = 0.01f)
    {
        for (float t = 0; t < seconds - dt / 2; t += dt)
            Root().Update(dt);
    }

    Image DrawFrame(const std::string& name) { return gl.DrawFrame(Root(), ZV_TEST_SCRATCH, name); }

    std::filesystem::path previous;
    std::unique_ptr<gametest::GameTestApp> app;
    gametest::GameGlWindow gl;
    std::unique_ptr<LevelScreen> level;
    // Copied when the fixture is constructed, before SetUp overwrites the table.
    Array<int> savedThresholds = Balance::TrophyThresholds;
};

TEST_F(AwardPopupFramesTest, ANewItemFliesInTrailingStarsAndRestsInItsDialog)
{
    AwardPopup& popup = *level->awardPopup;
    // The level without the pop-up, as the baseline for the darkening check at the end.
    const Image before = DrawFrame("award-before.png");
    popup.ShowNewItem(12, Vector2(150, 150));
    // Stops 60% of the way through the flight, when the icon is well away from its start and the
    // trail is still burning.
    Run(AwardPopup::PulseTime() + AwardPopup::FlightTime() * 0.6f);
    ASSERT_TRUE(popup.InFlight());
    const Image flight = DrawFrame("award-item-flight.png");
    // The icon where it flies, and stars behind it on the way from the top left.
    const IntPoint at(static_cast<int>(popup.iconPos.x), static_cast<int>(popup.iconPos.y));
    EXPECT_GT(Count(IntRect(at.x - 30, at.y - 30, 60, 60), [&](int x, int y) { return Sum(flight, x, y) > 300; }),
              600)
        << "the saw's picture";
    // The box runs from the start point to the icon. The icon has moved right and down by now, so
    // both sides are positive.
    EXPECT_GT(Count(IntRect(150, 150, at.x - 150, at.y - 150), [&](int x, int y) { return Yellow(flight, x, y); }), 20)
        << "the trail";

    // The remaining 40% of the flight, then one second at rest.
    Run(AwardPopup::FlightTime() * 0.4f + 1.0f);
    ASSERT_TRUE(popup.FlightOver());
    const Image rest = DrawFrame("award-item-rest.png");
    const Rect& body = popup.bodyRect;
    EXPECT_GT(Count(IntRect(static_cast<int>(body.x), static_cast<int>(body.y), static_cast<int>(body.width),
                            static_cast<int>(body.height)),
                    [&](int x, int y) { return LightGreen(rest, x, y); }),
              40)
        << "the body's text";
    EXPECT_GT(Count(IntRect(static_cast<int>(popup.center.x) - 20, static_cast<int>(popup.center.y) - 20, 40, 40),
                    [&](int x, int y) { return Sum(rest, x, y) > 300; }),
              400)
        << "the saw at rest in the well";
    // Outside the dialog the level shows at 100/255 less.
    for (const IntPoint& p : {IntPoint(100, 600), IntPoint(900, 300), IntPoint(200, 400)})
        EXPECT_NEAR(Sum(rest, p.x, p.y), Sum(before, p.x, p.y) * 155 / 255, 12) << p.x << "," << p.y;
}

TEST_F(AwardPopupFramesTest, AGoldTrophyShowsItsFrameAndText)
{
    AwardPopup& popup = *level->awardPopup;
    popup.ShowTrophy(10, true);
    // A trophy has no flight. After 1.5 s the dialog is fully shown and its five-second hang is
    // still running.
    Run(1.5f);
    const Image trophy = DrawFrame("award-trophy.png");
    // The trophy dialog's corner is at (337, 320) and its well is centred 81 right and 82 down, at
    // (418, 402). The box reaches 30 pixels to each side of that.
    EXPECT_GT(Count(IntRect(337 + 81 - 30, 320 + 82 - 30, 60, 60), [&](int x, int y) { return Sum(trophy, x, y) > 300; }),
              300)
        << "the trophy's frame";
    EXPECT_GT(Count(IntRect(337 + 147, 320 + 87, 192, 50), [&](int x, int y) { return LightGreen(trophy, x, y); }), 40)
        << "the body's text";
    // The click hint under the dialog, white over the darkened level.
    EXPECT_GT(Count(IntRect(337, 320 + 161 + 15, 349, 16), [&](int x, int y) { return Sum(trophy, x, y) > 600; }), 40)
        << "Click to continue";
}

} // namespace
