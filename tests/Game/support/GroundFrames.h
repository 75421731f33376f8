#pragma once
// A frame test's level on test1's ground with the generated data set, drawn on OpenGL (SDL's
// offscreen driver) by the game's test application; the program defines ZV_SAMPLE_DATA_DIR and
// ZV_TEST_SCRATCH.

#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/effects/ScreenFade.h"
#include "Game/level/LevelScreen.h"
#include "tests/Game/support/GameGlWindow.h"
#include "tests/Game/support/SampleGround.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace gametest {

class GroundFrames : public testing::Test {
protected:
    void SetUp() override
    {
        GameGlWindow::Select();
        app = std::make_unique<GameTestApp>();
        app->GetWidgetManager()->rect = Rect(0, 0, 1024, 768);
        ASSERT_TRUE(gl.Open(*app, 1024, 768));
        level = OpenSampleGround(*app, ZV_SAMPLE_DATA_DIR);
        app->GetWidgetManager()->AddChild(level.get());
        app->GetWidgetManager()->RemoveChild(static_cast<Widget*>(level->fade));
    }
    void TearDown() override
    {
        CloseLevel(*app, level);
        LoadCommonResources(nullptr);
        ResetResourceCatalog();
        gl.ReleaseDevice(*app);
        app.reset();
        gl.Close();
    }

    void Run(float seconds)
    {
        for (float t = 0; t < seconds; t += 0.05f)
            app->GetWidgetManager()->Update(0.05f);
    }
    Image Draw(const std::string& name) { return gl.DrawFrame(*app->GetWidgetManager(), ZV_TEST_SCRATCH, name); }

    std::unique_ptr<GameTestApp> app;
    GameGlWindow gl;
    std::unique_ptr<LevelScreen> level;
};

} // namespace gametest
