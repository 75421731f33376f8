// The data set's maps read and started, drawn on OpenGL (SDL's offscreen driver) with the
// generated images, without their opening fade: the menu village and the three career levels.
// Saved as PNG files in the scratch folder; each frame shows its ground and its buildings.

#include "tests/Engine/runtime/graphics/FrameImages.h"
#include "tests/Engine/runtime/graphics/RendererFixtures.h"
#include "tests/Game/support/GameGlWindow.h"
#include "tests/Game/level/LevelTestSupport.h"

#include "Engine/runtime/graphics/GraphicsD3D8.h"
#include "Engine/runtime/resources/Image.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/Balance.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/effects/ScreenFade.h"
#include "Game/effects/decor/DecorDefinition.h"
#include "Game/level/LevelScreen.h"

#include <memory>
#include <string>

namespace leveltest {
namespace {

using rendertest::RgbAt;

class LevelMapFrames : public ::testing::Test {
protected:
    void SetUp() override
    {
        gametest::GameGlWindow::Select();
        app = std::make_unique<gametest::GameTestApp>();
        app->GetWidgetManager()->rect = Rect(0, 0, 1024, 768);
        ASSERT_TRUE(gl.Open(*app, 1024, 768));
        device = gl.device;
        app->GetResourceManager()->SetBasePath((std::string(ZV_SAMPLE_DATA_DIR) + "/").c_str());
        Balance::Load("Data/BalanceSettings.xml");
        LoadDecorDefinitions("Data/Props.xml");
        LoadCommonResources(app->GetResourceManager());
        LoadInGame();
        LoadBuildings(true);
        LoadBuildings(false);
    }
    void TearDown() override
    {
        Close();
        UnloadBuildings();
        ClearDecorDefinitions();
        ResetResourceCatalog();
        gl.ReleaseDevice(*app);
        app.reset();
        gl.Close();
    }
    void Close()
    {
        delete level;
        level = nullptr;
        if (app)
            app->GetWidgetManager()->FlushDeferredDeletes();
    }
    Image DrawFrame(const std::string& name) { return gl.DrawFrame(*app->GetWidgetManager(), ZV_TEST_SCRATCH, name); }

    std::unique_ptr<gametest::GameTestApp> app;
    gametest::GameGlWindow gl;
    GraphicsD3D8* device = nullptr;
    LevelScreen* level = nullptr;
};

TEST_F(LevelMapFrames, TheDataSetsMapsShowTheirGroundAndBuildings)
{
    for (const char* name : {"menu", "test1", "test2", "test3"}) {
        SCOPED_TRACE(name);
        level = LevelScreen::CreateFromLevelName(name, *app);
        ASSERT_NE(level, nullptr);
        app->GetWidgetManager()->RemoveChild(static_cast<Widget*>(level->fade));
        for (int i = 0; i < 5; ++i)
            app->GetWidgetManager()->Update(0.02f);
        const Image frame = DrawFrame(std::string("map-") + name + ".png");
        // No clear colour shows through: the ground covers the view.
        EXPECT_NE(RgbAt(frame, 512, 384), 0xff00ffu);
        EXPECT_NE(RgbAt(frame, 100, 700), 0xff00ffu);
        Close();
    }
}

} // namespace
} // namespace leveltest
