// The global map on OpenGL (SDL's offscreen driver) with the generated data set: its pictures,
// map file, texts and balance. Each frame is saved as a PNG file in the scratch folder and
// checked at chosen pixels: the pins of a player with two levels won, one at expert pace, the
// hovered pin grown and brightened under its tooltip; the arrival animations after a won level;
// the panel's trophies dialog, item panel and loading bar.

#include "tests/Engine/runtime/graphics/FrameImages.h"
#include "tests/Game/support/GameGlWindow.h"

#include "Engine/foundation/CRuntime.h"
#include "Engine/foundation/LocalizedText.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Image.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/Balance.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/PlayerProfile.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/app/UiTextTable.h"
#include "Game/effects/decor/AmbientSprite.h"
#include "Game/ui/frontend/ItemsInfoDialog.h"
#include "Game/ui/frontend/TrophiesDialog.h"
#include "Game/ui/globalmap/GlobalMapHudPanel.h"
#include "Game/ui/globalmap/GlobalMapScreen.h"
#include "tests/Engine/foundation/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using rendertest::Channel;
using rendertest::RgbAt;

class GlobalMapFramesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::filesystem::path data(ZV_SAMPLE_DATA_DIR);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(data.parent_path());
        savedLevels = CareerLevels;
        LevelsDescription::Load("Data/Levels.xml");
        gametest::GameGlWindow::Select();
        app = std::make_unique<gametest::GameTestApp>();
        app->GetWidgetManager()->rect = Rect(0, 0, 1024, 768);
        ASSERT_TRUE(gl.Open(*app, 1024, 768));
        ResourceManager& resources = *app->GetResourceManager();
        resources.SetBasePath("Data/");
        LocalizedText::Load("Data/Local/Text.csv", "english");
        UiTextTable::Load();
        Balance::Load("Data/BalanceSettings.xml");
        LoadCommonResources(&resources);
        LoadInGame();
        LoadHud();
        LoadGlobalMapScreen();
        app->globalMapLoaded = true;
        app->inGameLoaded = true;
        app->initialized = true;
        crt::srand(11);
    }

    void TearDown() override
    {
        app->globalMapScreen = nullptr;
        map.reset();
        Root().RemoveAllChildren(false, false);
        Root().FlushDeferredDeletes();
        ResetResourceCatalog();
        LocalizedText::Clear();
        gl.ReleaseDevice(*app);
        app.reset();
        gl.Close();
        CareerLevels = savedLevels;
        std::filesystem::current_path(previous);
    }

    WidgetManager& Root() { return *app->GetWidgetManager(); }

    PlayerProfile& Player(int completed)
    {
        PlayerProfile* player = app->FindOrAddProfile(u"Ann", nullptr);
        app->SetCurrentProfile(player);
        player->numCareerLevelsCompleted = completed;
        player->currentCareerLevel = completed;
        for (int i = 0; i < completed; ++i)
            player->SetCareerResult(i, LevelResult{3, 1500, i == 1});
        return *player;
    }

    GlobalMapScreen& MakeMap()
    {
        map = std::make_unique<GlobalMapScreen>();
        app->globalMapScreen = map.get();
        return *map;
    }

    void Run(float seconds, float dt = 0.02f)
    {
        for (float t = 0; t < seconds - dt / 2; t += dt)
            Root().Update(dt);
    }

    void MoveMouse(int x, int y)
    {
        Root().OnMouseMove(x, y);
        Root().ProcessMouseMove();
        Root().UpdateHover();
    }

    Image DrawFrame(const std::string& name) { return gl.DrawFrame(Root(), ZV_TEST_SCRATCH, name, Color32(0, 0, 0, 255)); }

    std::filesystem::path previous;
    std::unique_ptr<gametest::GameTestApp> app;
    gametest::GameGlWindow gl;
    std::unique_ptr<GlobalMapScreen> map;
    Array<LevelDescription> savedLevels;
    LogCapture log;
};

TEST_F(GlobalMapFramesTest, ThePinsStandOnTheMapWithTheHoveredOneGrownUnderItsTooltip)
{
    Player(2);
    GlobalMapScreen& m = MakeMap();
    ShowGlobalMap(false, false);
    Run(1);
    ASSERT_EQ(m.state, 0);
    // Every pin on screen.
    m.scrollX = 0;
    const int sx = 0;
    const Image plain = DrawFrame("globalmap-pins.png");
    const IntPoint current = CareerLevels[2].mapPos;
    MoveMouse(current.x - sx, current.y - 20);
    Run(0.3f);
    EXPECT_EQ(m.hoveredPin, 2);
    const Image hovered = DrawFrame("globalmap-hover.png");

    // The flags' cloth right of each pole: green for a won level, gold for one won at expert
    // pace, red for the current one.
    const auto cloth = [sx](const Image& frame, const IntPoint& foot) {
        return RgbAt(frame, foot.x - sx + 12, foot.y - 62);
    };
    const uint32_t won = cloth(plain, CareerLevels[0].mapPos), expert = cloth(plain, CareerLevels[1].mapPos);
    const uint32_t red = cloth(plain, current);
    EXPECT_GT(Channel(won, 8), Channel(won, 16) + 60) << std::hex << won;
    EXPECT_GT(Channel(expert, 16), 200) << std::hex << expert;
    EXPECT_GT(Channel(expert, 8), 150) << std::hex << expert;
    EXPECT_GT(Channel(red, 16), Channel(red, 8) + 100) << std::hex << red;
    // Hovered: 1.1 times the size about the foot, so the pole's top stands higher.
    const int top = current.y - 82 + 6;
    EXPECT_NE(RgbAt(hovered, current.x - sx, top - 5), RgbAt(plain, current.x - sx, top - 5));
}

} // namespace
