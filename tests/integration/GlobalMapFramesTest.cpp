// The global map in the real game on OpenGL (SDL's offscreen driver), the frames saved as PNG
// files for a person to look at: its two pin tooltips, the trophies dialog with a tooltip, an
// item's panel and the loading bar of a starting level; after a won level its zoom out, the
// newest region blinking, the flag walking with its footprints, the new pin's squash and fog
// dissolving; a conversation's line and arrow; and, in a window wider than 4:3, the zoom into a level
// with the HUD's side pieces coming in. The game draws only the frames it saves.

#include "tests/integration/GlobalMapRunSupport.h"

#include "Game/ui/frontend/ItemsInfoDialog.h"
#include "Game/ui/frontend/TrophiesDialog.h"
#include "Game/ui/hud/CharacterDialogPanel.h"

namespace gamerun {
namespace {

// The client area drawn now and read back.
Image Shot(ScriptedGame& g, int width = 1024, int height = 768)
{
    Image frame;
    g.CaptureScreen(IntRect(0, 0, width, height), IntPoint(width, height), frame);
    return frame;
}

class GlobalMapFramesTest : public FrontEndFramesTest {
protected:
    // The player far on in the long list, won levels as told.
    static void Prepare(const GameFolder& folder, int won)
    {
        FarOnPlayer(folder, won);
        Arguments({"-levelspack", "Campaign25"});
    }
    static void PointAt(ScriptedGame& g, int level)
    {
        const IntPoint pin = CareerLevels[level].mapPos;
        g.MoveMouse(pin.x - static_cast<int>(Map(g).scrollX), pin.y - 30);
    }
};

TEST_F(GlobalMapFramesTest, ThePanelsTipsDialogsAndBarThenTheArrivalsAfterAWin)
{
    GameFolder folder(Scratch("frames-map"), Product({{"cheatsEnabled", "true"}}));
    Prepare(folder, 6);
    std::map<std::string, Image> frames;
    Steps steps;
    PlayToTheMap(steps);
    steps.Do([](ScriptedGame& g) { PointAt(g, 4); })
        .Then([](ScriptedGame& g) { return Panel(g).levelTipLevel == 4 && Panel(g).levelTipAlpha >= 1; })
        .Do([&](ScriptedGame& g) { frames["map-tip-replay"] = Shot(g); })
        .Do([](ScriptedGame& g) { PointAt(g, 6); })
        .Then([](ScriptedGame& g) { return Panel(g).levelTipLevel == 6 && Panel(g).levelTipAlpha >= 1; })
        .Do([&](ScriptedGame& g) {
            frames["map-tip-continue"] = Shot(g);
            g.MoveMouse(512, 300);
        })
        .Wait(30)
        .Do([](ScriptedGame& g) { ClickButton(g, *Panel(g).trophyButton); })
        .Then([](ScriptedGame& g) { return Panel(g).trophiesDialog->phase >= 1.2f; })
        .Do([](ScriptedGame& g) { g.MoveMouse(245 + 155 + 30, 106 + 155 + 60); })
        .Then([](ScriptedGame& g) { return Panel(g).trophiesDialog->tooltip->alpha >= 1; })
        .Do([&](ScriptedGame& g) {
            frames["map-trophies"] = Shot(g);
            ClickButton(g, *Panel(g).trophyButton);
        })
        .Then([](ScriptedGame& g) { return !Attached(Panel(g).trophiesDialog); })
        // Pointing asks the system for the cursor, which the offscreen driver does not move: the
        // second slot is touched instead.
        .Do([](ScriptedGame& g) {
            g.GetWidgetManager()->SetTouchMode(true);
            Panel(g).OnButtonDown(1);
        })
        .Then([](ScriptedGame& g) { return Panel(g).itemsInfoDialog->alpha >= 1; })
        .Do([&](ScriptedGame& g) {
            frames["map-item"] = Shot(g);
            Panel(g).OnButtonUp(1);
            g.GetWidgetManager()->SetTouchMode(false);
            g.MoveMouse(512, 300);
            // The in-game pictures still loading, as on a slow machine: the bar shows.
            g.inGameLoaded.store(false);
            ClickButton(g, *Panel(g).playButton);
        })
        .Then([](ScriptedGame& g) { return Panel(g).loadingAlpha >= 1; })
        .Do([&](ScriptedGame& g) {
            frames["map-loading"] = Shot(g);
            g.inGameLoaded.store(true);
        });
    WinWithW(steps);
    // The Next button's place is over a pin: the pointer leaves, and no tooltip comes up.
    steps.Do([](ScriptedGame& g) { g.MoveMouse(900, 150); });
    const auto when = [&](const char* name, std::function<bool(ScriptedGame&)> ready) {
        steps.Then([&frames, name, ready](ScriptedGame& g) {
            if (!ready(g))
                return false;
            frames[name] = Shot(g);
            return true;
        });
    };
    when("map-zoom-out", [](ScriptedGame& g) { return Panel(g).zoomingOut && Panel(g).zoom <= 0.5f; });
    when("map-region-blink", [](ScriptedGame& g) {
        const GlobalMapScreen& map = Map(g);
        return map.state == 0 && map.regionRevealRunning && map.regionRevealTime > 1.1f && map.regionRevealTime < 1.4f;
    });
    // The fog around the new pin dissolves while the region blinks.
    when("map-fog", [](ScriptedGame& g) {
        for (AmbientSprite* sprite : Map(g).ownedSprites)
            if (sprite->IsFog() && sprite->fogTimer > 1.6f)
                return true;
        return false;
    });
    when("map-walk", [](ScriptedGame& g) { return Map(g).walkRunning && Map(g).walkTime > 1.1f; });
    when("map-hop", [](ScriptedGame& g) { return Map(g).pinHopRunning && Map(g).pinHopTime > 1.25f; });
    EXPECT_EQ(Run(steps, 7000), 0);
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
    Save(frames);
    for (const char* name : {"map-tip-replay", "map-tip-continue", "map-trophies", "map-item", "map-loading",
                             "map-zoom-out", "map-region-blink", "map-walk", "map-hop", "map-fog"})
        ASSERT_TRUE(frames.count(name)) << name;
    // The tooltips' paper, the trophies dialog, the item panel, the loading bar, each where drawn.
    EXPECT_GT(Brightness(rendertest::RgbAt(frames["map-trophies"], 512, 100)), 150);
    EXPECT_NE(rendertest::RgbAt(frames["map-loading"], 512, 660), rendertest::RgbAt(frames["map-item"], 512, 660));
}

TEST_F(GlobalMapFramesTest, AConversationsArrowAndTheZoomIntoALevelInAWideWindow)
{
    plat::SetDesktopModeOverride({1366, 768, 32, 60});
    plat::GraphicsConfig& config = plat::GetGraphicsConfig();
    config.displayFromSdl = false;
    config.adapters[0].desktopMode = {1366, 768, 60, D3DFMT_X8R8G8B8};
    config.adapters[0].modes.push_back(config.adapters[0].desktopMode);
    GameFolder folder(Scratch("frames-map-wide"), Product({{"cheatsEnabled", "true"}}));
    Prepare(folder, 5);
    std::map<std::string, Image> frames;
    Steps steps;
    PlayToTheMap(steps);
    steps.Do([](ScriptedGame& g) { ClickButton(g, *Panel(g).playButton); })
        .Then([](ScriptedGame& g) { return Panel(g).zoomingIn && Panel(g).zoom >= 0.6f; })
        .Do([&](ScriptedGame& g) { frames["map-zoom-in-wide"] = Shot(g, 1366, 768); });
    WinWithW(steps);
    steps.Then([](ScriptedGame& g) {
             const GlobalMapHudPanel& panel = Panel(g);
             return MapAtRest(g) && !panel.tutorialArrows.IsEmpty() && panel.arrowAlpha >= 1 &&
                    Map(g).dialogPanel->textAlpha >= 1;
         })
        .Wait(10)
        .Do([&](ScriptedGame& g) { frames["map-conversation"] = Shot(g, 1366, 768); });
    const int code = Run(steps, 5000);
    plat::ClearDesktopModeOverride();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
    ASSERT_TRUE(frames.count("map-conversation"));
    ASSERT_TRUE(frames.count("map-zoom-in-wide"));
    rendertest::SaveFrame(frames["map-conversation"], ZV_TEST_SCRATCH, "map-conversation.png");
    const Image& wide = frames["map-zoom-in-wide"];
    ASSERT_EQ(wide.width, 1366);
    rendertest::SaveFrame(wide, ZV_TEST_SCRATCH, "map-zoom-in-wide.png");
}

} // namespace
} // namespace gamerun
