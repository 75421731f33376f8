// The global map on OpenGL (SDL's offscreen driver) with the generated data set's pictures: the
// three world-map parts and the pins of a player with two levels won, one of them at expert
// pace, the hovered pin grown and brightened. The frame is saved as a PNG file in the scratch
// folder and checked at chosen pixels.

#include "tests/Engine/runtime/graphics/FrameImages.h"
#include "tests/Game/support/GameGlWindow.h"

#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Image.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/PlayerProfile.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/ui/globalmap/GlobalMapScreen.h"
#include "tests/Engine/foundation/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using rendertest::RgbAt;

int Channel(uint32_t rgb, int shift)
{
    return static_cast<int>((rgb >> shift) & 0xFF);
}

class GlobalMapFramesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedLevels = CareerLevels;
        CareerLevels.Clear();
        CareerLevels.SetCount(3);
        const IntPoint pins[3] = {{240, 560}, {420, 430}, {600, 540}};
        for (int i = 0; i < 3; ++i)
            CareerLevels[i].mapPos = pins[i];
        gametest::GameGlWindow::Select();
        app = std::make_unique<gametest::GameTestApp>();
        app->GetWidgetManager()->rect = Rect(0, 0, 1024, 768);
        ASSERT_TRUE(gl.Open(*app, 1024, 768));
        ResourceManager& resources = *app->GetResourceManager();
        resources.SetBasePath((std::string(ZV_SAMPLE_DATA_DIR) + "/").c_str());
        for (int i = 0; i < 3; ++i) {
            const std::string name = "Images/Interface/GlobalMap/WorldMap" + std::to_string(i + 1);
            ResGlobalMapScreen.worldMap[i] = resources.GetBitmapInGroup(name.c_str(), GlobalMapScreenGroup, false);
        }
        ResGlobalMapScreen.flags = resources.GetAnimation("Animation/Interface/GlobalMap/Flags", GlobalMapScreenGroup);
        app->globalMapLoaded = true;
        app->initialized = true;
    }

    void TearDown() override
    {
        map.reset();
        app->GetWidgetManager()->RemoveAllChildren(false, false);
        ResetResourceCatalog();
        gl.ReleaseDevice(*app);
        app.reset();
        gl.Close();
        CareerLevels = savedLevels;
    }

    Image DrawFrame(const std::string& name)
    {
        GraphicsD3D8* device = gl.device;
        device->BeginFrame();
        device->Clear(Color32(0, 0, 0, 255));
        app->GetWidgetManager()->DrawAll();
        device->EndFrame();
        Image frame;
        device->ReadBackBuffer(frame, IntRect(0, 0, 1024, 768), IntPoint(1024, 768));
        device->Present();
        rendertest::SaveFrame(frame, ZV_TEST_SCRATCH, name);
        return frame;
    }

    std::unique_ptr<gametest::GameTestApp> app;
    gametest::GameGlWindow gl;
    std::unique_ptr<GlobalMapScreen> map;
    Array<LevelDescription> savedLevels;
};

TEST_F(GlobalMapFramesTest, ThePinsStandOnTheMapWithTheHoveredOneGrown)
{
    ASSERT_NE(ResGlobalMapScreen.flags, nullptr);
    ASSERT_NE(ResGlobalMapScreen.worldMap[0], nullptr);
    PlayerProfile* player = app->FindOrAddProfile(u"Ann", nullptr);
    app->SetCurrentProfile(player);
    player->numCareerLevelsCompleted = 2;
    player->SetCareerResult(1, LevelResult{3, 100, true});
    map = std::make_unique<GlobalMapScreen>();
    app->globalMapScreen = map.get();
    ShowGlobalMap(false, false);
    WidgetManager& root = *app->GetWidgetManager();
    for (int i = 0; i < 100; ++i)
        root.Update(0.01f);
    ASSERT_EQ(map->state, 0);
    ASSERT_EQ(map->scrollX, 600 - 512) << "centred on the current level";
    constexpr int sx = 600 - 512;
    const Image plain = DrawFrame("globalmap-pins.png");
    root.OnMouseMove(600 - sx, 520);
    root.ProcessMouseMove();
    root.UpdateHover();
    EXPECT_EQ(map->hoveredPin, 2);
    const Image hovered = DrawFrame("globalmap-hover.png");
    app->globalMapScreen = nullptr;

    // The flags' cloth right of each pole: green for a won level, gold for one won at expert
    // pace, red for the current one.
    const auto cloth = [](const Image& frame, int footX, int footY) {
        return RgbAt(frame, footX - sx + 12, footY - 62);
    };
    const uint32_t won = cloth(plain, 240, 560), expert = cloth(plain, 420, 430), current = cloth(plain, 600, 540);
    EXPECT_GT(Channel(won, 8), Channel(won, 16) + 60) << std::hex << won;
    EXPECT_GT(Channel(expert, 16), 200) << std::hex << expert;
    EXPECT_GT(Channel(expert, 8), 150) << std::hex << expert;
    EXPECT_GT(Channel(current, 16), Channel(current, 8) + 100) << std::hex << current;
    // The base disc lies on the pin's point.
    const uint32_t base = RgbAt(plain, 240 - sx, 560 - 2);
    EXPECT_NE(base, RgbAt(plain, 240 - sx - 30, 560 - 2)) << "the disc, not the map";
    // Hovered: 1.1 times the size about the foot, so the pole's top stands higher, and brighter.
    const int top = 540 - 82 + 6;
    EXPECT_NE(RgbAt(hovered, 600 - sx, top - 5), RgbAt(plain, 600 - sx, top - 5)) << "the grown pole reaches higher";
}

} // namespace
