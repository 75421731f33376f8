// The HUD drawn on OpenGL (SDL's offscreen driver) with the generated data set's pictures, fonts
// and texts, mid-level: gold just gained ("+30"), the wood tooltip, three goals of which the
// middle one is completed, a spark trail on its way and the developers' speed buttons. The frame
// is saved as a PNG file under the test's scratch folder and checked where the pieces must show.

#include "tests/Engine/runtime/graphics/FrameImages.h"
#include "tests/Engine/runtime/graphics/RendererFixtures.h"
#include "tests/Game/support/GameGlWindow.h"
#include "tests/Game/support/GameTestApp.h"

#include "Engine/foundation/CRuntime.h"
#include "Engine/foundation/LocalizedText.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Image.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/app/UiTextTable.h"
#include "Game/goals/Goal.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/hud/GoalWidget.h"
#include "Game/ui/hud/GoalsPanel.h"
#include "Game/ui/hud/Hud.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using rendertest::Channel;
using rendertest::RgbAt;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// A green meadow where the level would be.
class Meadow : public Widget {
public:
    Meadow() { SetRect(0, 0, kWidth, kHeight); }
    void OnDraw(Canvas& canvas) override
    {
        canvas.DrawImageStretched(nullptr, 0, 0, kWidth, kHeight, Color32(96, 150, 80, 255));
    }
};

struct TickingLevel : LevelScreen {
    void TickOnly(float dt) { TickListeners(dt); }
};

class HudGlFrameTest : public testing::Test {
protected:
    void SetUp() override
    {
        gametest::GameGlWindow::Select();
        ASSERT_TRUE(gl.Open(app, kWidth, kHeight));
        Root().rect = Rect(0, 0, kWidth, kHeight);
        ResourceManager& resources = *app.GetResourceManager();
        resources.SetBasePath((std::string(ZV_SAMPLE_DATA_DIR) + "/").c_str());
        LocalizedText::Load(String(ZV_SAMPLE_DATA_DIR "/Local/Text.csv"), String("english"));
        UiTextTable::Load();
        LoadCommonResources(&resources);
        LoadInGame();
        LoadHud();
        ASSERT_NE(ResHud.hud, nullptr);
        app.productSettings.cheatsEnabled = true;
        crt::srand(11);
    }

    void TearDown() override
    {
        Root().RemoveAllChildren(false, false);
        ResetResourceCatalog();
        LocalizedText::Clear();
        gl.ReleaseDevice(app);
        gl.Close();
    }

    WidgetManager& Root() { return *app.GetWidgetManager(); }

    void Run(float seconds, float dt = 0.02f)
    {
        for (float t = 0; t < seconds - dt * 0.5f; t += dt) {
            level->TickOnly(dt);
            level->UpdateTimersAndLoopSounds(dt);
            Root().Update(dt);
        }
    }

    Image DrawFrame(const char* file)
    {
        GraphicsD3D8* device = gl.device;
        device->BeginFrame();
        device->Clear(Color32::Black(255));
        Root().DrawAll();
        device->EndFrame();
        Image frame;
        device->ReadBackBuffer(frame, IntRect(0, 0, kWidth, kHeight), IntPoint(kWidth, kHeight));
        device->Present();
        rendertest::SaveFrame(frame, ZV_TEST_SCRATCH, file);
        return frame;
    }

    gametest::GameTestApp app;
    gametest::GameGlWindow gl;
    Meadow meadow;
    TickingLevel* level = nullptr;
};

TEST_F(HudGlFrameTest, TheHudMidLevel)
{
    TickingLevel levelScreen;
    level = &levelScreen;
    level->expertTime = 300;
    level->elapsedPlayTime = 120;
    level->dayFraction = 0.4f;
    level->counters[1].amount = 1250;
    level->counters[2].amount = 80;
    level->counters[0].amount = 45;
    Goal* goals[3];
    for (int i = 0; i < 3; ++i) {
        goals[i] = new Goal(level, GoalCollectResources);
        goals[i]->started = true;
        goals[i]->shortTitle = WString(i == 1 ? u"Done" : u"Goal");
        level->goals.Add(goals[i]);
    }
    goals[0]->title = WString(u"Collect plenty of wood for the winter");
    Root().AddChild(&meadow);
    Root().AddChild(level->hud);
    Run(1.2f);
    goals[1]->state = Goal::Complete;
    level->secondClock = 10;
    Run(4);
    level->ChangeResources(ResourceSet(1, 30), nullptr, false);
    level->hud->FlyGoalIcon(300, 400, Hud::IconTargetX, Hud::IconTargetY, goals[0]);
    app.GetWidgetManager()->OnMouseMove(740, 20);
    Run(0.6f);
    const Image frame = DrawFrame("hud-mid-level.png");

    GoalsPanel& panel = *level->hud->goalsPanel;
    EXPECT_TRUE(panel.widgets[1]->completed);
    EXPECT_EQ(panel.widgets[1]->slot, 2);
    EXPECT_FLOAT_EQ(level->hud->tipAlpha[1], 1);
    EXPECT_EQ(level->hud->flyingIcons.GetCount(), 1);
    // The top strip's stone under the counters, the wood tooltip's light plate below it.
    const uint32_t strip = RgbAt(frame, 300, 30);
    EXPECT_GT(Channel(strip, 16), Channel(strip, 0)) << "brownish stone";
    const uint32_t tip = RgbAt(frame, 646 + 110, 34 + 60);
    EXPECT_GT(Channel(tip, 16) + Channel(tip, 8), 380) << "the tooltip";
    // The meadow shows between the strips.
    EXPECT_EQ(RgbAt(frame, 512, 400) & 0xFF00u, 150u << 8);
    Root().RemoveAllChildren(false, false);
    level = nullptr;
}

} // namespace
