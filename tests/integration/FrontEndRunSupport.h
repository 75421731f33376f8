#pragma once
// What the front-end runs share: the real game driven by a list of steps on the headless
// backend and the fake clock, or on OpenGL through SDL's offscreen driver for frames.

#include "tests/Engine/runtime/graphics/FrameImages.h"
#include "tests/integration/GameRun.h"
#include "tests/integration/SampleDataSupport.h"

#include "Engine/runtime/app/DeviceFactory.h"
#include "Engine/runtime/resources/Image.h"
#include "Engine/runtime/audio/AudioInterface.h"
#include "Engine/runtime/gui/Font.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/PlayerProfile.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/effects/ScreenFade.h"
#include "Game/goals/Goal.h"
#include "Game/goals/ResourceTypes.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/controls/GameMenu.h"
#include "Game/ui/controls/IconButton.h"
#include "Game/ui/controls/MessageDialog.h"
#include "Game/ui/controls/NagScreen.h"
#include "Game/ui/controls/OptionsDialog.h"
#include "Game/ui/controls/ProfilesDialog.h"
#include "Game/ui/controls/PushButton.h"
#include "Game/ui/controls/TextInputDialog.h"
#include "Game/ui/controls/VolumeSlider.h"
#include "Game/ui/cutscenes/ComicsScreen.h"
#include "Game/ui/cutscenes/VideoPlayerScreen.h"
#include "Game/ui/frontend/MainMenuScreen.h"
#include "Game/ui/frontend/SplashScreen.h"
#include "Game/ui/hud/GoalWidget.h"
#include "Game/ui/hud/GoalsPanel.h"
#include "Game/ui/hud/Hud.h"
#include "Platform/graphics/GraphicsConfig.h"
#include "Platform/system/WinProcess.h"
#include "Platform/system/WinTimer.h"
#include "Platform/window/HeadlessWindow.h"
#include "Platform/window/VirtualKeys.h"
#include "Platform/window/WindowConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <fstream>
#include <iterator>
#include <memory>

namespace gamerun {

namespace fs = std::filesystem;

inline bool Attached(const Widget* widget)
{
    return widget && widget->GetParent();
}

inline std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The screen point in the middle of a button's hit area.
inline void ClickButton(ScriptedGame& game, const PushButton& button)
{
    const Vector2 origin = button.ScreenToLocal(0, 0);
    const Rect area = button.hasHitRect ? button.hitRect : Rect(0, 0, button.GetWidth(), button.GetHeight());
    game.Click(static_cast<int>(area.x + area.width / 2 - origin.x), static_cast<int>(area.y + area.height / 2 - origin.y));
}

// The pause menu's button of that id.
inline void ClickMenuButton(ScriptedGame& game, int id)
{
    for (Widget* child : game.currentLevel->gameMenu->GetChildren()) {
        PushButton* button = dynamic_cast<PushButton*>(child);
        if (button && button->id == id)
            ClickButton(game, *button);
    }
}

// The first widget of that class among the GUI root's children.
template <class W>
W* OnScreen(ScriptedGame& game)
{
    for (Widget* child : game.GetWidgetManager()->GetChildren()) {
        if (W* found = dynamic_cast<W*>(child))
            return found;
    }
    return nullptr;
}

// A script as a list of steps: each runs every frame until it answers true, then the next one
// takes over; after the last the window is closed.
class Steps {
public:
    using Step = std::function<bool(ScriptedGame&)>;
    Steps& Then(Step step)
    {
        steps.push_back(std::move(step));
        return *this;
    }
    // An action that takes one frame.
    Steps& Do(std::function<void(ScriptedGame&)> action)
    {
        return Then([action](ScriptedGame& game) {
            action(game);
            return true;
        });
    }
    Steps& Wait(int frames)
    {
        auto left = std::make_shared<int>(frames);
        return Then([left](ScriptedGame&) { return --*left <= 0; });
    }
    void operator()(ScriptedGame& game)
    {
        if (done < steps.size()) {
            if (steps[done](game))
                ++done;
        } else if (!closed) {
            closed = true;
            game.Close();
        }
    }
    bool AllDone() const { return done == steps.size(); }
    size_t Reached() const { return done; }
    // For the failure of a run that ran out of frames.
    ScriptedGame::Progress Progress() const
    {
        return [this] { return "step " + std::to_string(done) + " of " + std::to_string(steps.size()); };
    }

private:
    std::vector<Step> steps;
    size_t done = 0;
    bool closed = false;
};

// The first start's name, typed and confirmed, and the menu ready for clicks.
inline void EnterTheMenuAs(Steps& steps, const char* name)
{
    steps.Then([](ScriptedGame& g) {
             MainMenuScreen* menu = g.mainMenuScreen;
             return Attached(menu) && Attached(menu->GetNameDialog()) && menu->GetNameDialog()->GetPhase() >= 1.2f;
         })
        .Do([name](ScriptedGame& g) {
            // Replaces the selected default name.
            g.Type(name);
        })
        .Do([](ScriptedGame& g) { g.PressKey(VK_RETURN); })
        .Then([](ScriptedGame& g) {
            MainMenuScreen* menu = g.mainMenuScreen;
            return !Attached(menu->GetNameDialog()) && g.currentProfile && !Attached(menu->GetFade());
        });
}
// The real game on the headless backend and the fake clock, in a game folder of the test's own.
class FrontEndRunTest : public HeadlessGameTest {
protected:
    void SetUp() override
    {
        HeadlessGameTest::SetUp();
        CareerLevels.Clear();
        LevelsLoaded = false;
    }
    void TearDown() override
    {
        plat::SetProcessArguments(0, nullptr);
        HeadlessGameTest::TearDown();
    }
    static fs::path Scratch(const char* name) { return fs::path(ZV_TEST_SCRATCH) / "FrontEnd" / name; }
    static void Arguments(std::initializer_list<const char*> list)
    {
        static std::vector<const char*> argv;
        argv.assign({"StoneVillage"});
        argv.insert(argv.end(), list.begin(), list.end());
        plat::SetProcessArguments(static_cast<int>(argv.size()), argv.data());
    }
    static GameFolder::Edit Product(std::vector<std::pair<std::string, std::string>> attributes)
    {
        return [attributes](std::string xml) {
            for (const auto& [name, value] : attributes)
                xml = SetVersionAttribute(xml, "product", name, value);
            return xml;
        };
    }
    // Runs the steps within frameLimit frames; the exit code. Every step must have been reached.
    static int Run(Steps& steps, int frameLimit)
    {
        ScriptedGame game(frameLimit, [&steps](ScriptedGame& g) { steps(g); }, steps.Progress());
        const int code = game.Run();
        EXPECT_TRUE(steps.AllDone()) << "stopped before step " << steps.Reached();
        return code;
    }

    static bool DialogOpen(const OptionsDialog* dialog) { return Attached(dialog) && dialog->GetPhase() >= 1.2f; }

    // The career level of "-level" running, its HUD in place and its fade over.
    static void EnterTheLevel(Steps& steps, const char* name)
    {
        steps.Then([name](ScriptedGame& g) {
            LevelScreen* level = g.currentLevel;
            return level && !g.menuLevelRunning && g.GetCurrentLevelDescription().name == name && level->hud &&
                   Attached(level->hud) && level->hud->slide <= 0 && !level->IsFadeShown();
        });
    }
    static Goal* GoalOf(ScriptedGame& g, const char* id) { return Goal::FindById(g.currentLevel->goals, id); }
    static bool Met(const Goal* goal) { return goal->state == Goal::Complete || goal->state == Goal::CompletedNow; }
    // The goal's own widget in the goals panel (a group shares its first member's look, not its
    // widget).
    static GoalWidget* WidgetOf(ScriptedGame& g, const Goal* goal)
    {
        for (GoalWidget* widget : g.currentLevel->hud->goalsPanel->widgets) {
            if (widget->goal == goal)
                return widget;
        }
        return nullptr;
    }
};

// The front end drawn on OpenGL (SDL's offscreen driver), the frames saved as PNG files for a
// person to look at. The screens are opened through their owners' handlers; the input paths
// are the headless runs'.
class FrontEndFramesTest : public FrontEndRunTest {
protected:
    void SetUp() override
    {
        FrontEndRunTest::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        plat::ResetGraphicsConfig();
        plat::GetGraphicsConfig().backend = plat::GraphicsBackend::OpenGL;
        plat::UseSdlWindowBackend();
        plat::ResetWindowLayer();
        ResetDeviceFactory();
    }
    void TearDown() override
    {
        plat::ResetGraphicsConfig();
        plat::UseHeadlessWindowBackend();
        plat::ResetWindowLayer();
        FrontEndRunTest::TearDown();
    }
    static Image Capture(ScriptedGame& game)
    {
        Image frame;
        game.CaptureScreen(IntRect(0, 0, 1024, 768), IntPoint(1024, 768), frame);
        return frame;
    }
    static int Brightness(uint32_t rgb)
    {
        return rendertest::Channel(rgb, 16) + rendertest::Channel(rgb, 8) + rendertest::Channel(rgb, 0);
    }
    static void Save(const std::map<std::string, Image>& frames)
    {
        for (const auto& [name, frame] : frames) {
            ASSERT_EQ(frame.width, 1024) << name;
            rendertest::SaveFrame(frame, ZV_TEST_SCRATCH, name + ".png");
        }
    }
};


// The splash's holds are cut by a key: the run takes fewer frames.
inline void CutTheSplash(Steps& steps)
{
    steps.Then([](ScriptedGame& g) {
        if (Attached(g.splashScreen) && g.splashScreen->GetImageAlpha() >= 0.999f)
            g.DispatchKeyDown(VK_SPACE);
        return g.screensCreated && !Attached(g.splashScreen);
    });
}

// Pixels of the area, every second one each way, that the test counts.
inline int CountPixels(const Image& frame, const IntRect& area, const std::function<bool(int r, int g, int b)>& counts)
{
    int counted = 0;
    for (int y = area.y; y < area.y + area.height; y += 2)
        for (int x = area.x; x < area.x + area.width; x += 2) {
            const uint32_t p = rendertest::RgbAt(frame, x, y);
            counted += counts(rendertest::Channel(p, 16), rendertest::Channel(p, 8), rendertest::Channel(p, 0)) ? 1 : 0;
        }
    return counted;
}

inline bool Greenish(int r, int g, int b)
{
    return g > r + 40 && g > b + 40;
}

inline bool White(int r, int g, int b)
{
    return r > 230 && g > 230 && b > 230;
}

} // namespace gamerun
