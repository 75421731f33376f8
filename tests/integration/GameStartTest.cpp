// The game starting as a player meets it, through the headless window backend on the fake clock:
// the splash, the loading display and the main menu in that order, the first player's name,
// the quit question, a second start that greets the player, a close while loading, and the
// product variants. The log of every run must hold no problem line, and its counts must be the
// product file's.

#include "tests/integration/GameRun.h"
#include "tests/integration/SampleDataSupport.h"

#include "Engine/foundation/TextEncoding.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/PlayerProfile.h"
#include "Game/effects/ScreenFade.h"
#include "Game/ui/controls/MessageDialog.h"
#include "Game/ui/controls/PushButton.h"
#include "Game/ui/controls/TextInputDialog.h"
#include "Game/ui/cutscenes/ComicsScreen.h"
#include "Game/ui/cutscenes/VideoPlayerScreen.h"
#include "Game/ui/frontend/MainMenuScreen.h"
#include "Game/ui/frontend/SplashScreen.h"
#include "Platform/graphics/GraphicsConfig.h"
#include "Platform/system/WinShell.h"
#include "Platform/system/WinTimer.h"
#include "Platform/window/VirtualKeys.h"
#include "Platform/window/WindowConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace fs = std::filesystem;

namespace gamerun {
namespace {

std::string Utf8(const WString& text)
{
    return WStringToUtf8(text).CStr();
}

// The screens a player sees, in the order they first showed.
enum class Seen { Splash, LoadingDisplay, MainMenu };

// On a 4:3 desktop the created-resource counter is the loader's alone.
class GameStartTest : public HeadlessGameTest {
protected:
    fs::path Scratch() const { return fs::path(ZV_TEST_SCRATCH) / "GameStart"; }

    static bool Attached(const Widget* widget) { return widget && widget->GetParent(); }

    // Runs the game with the script within frameLimit frames; the exit code.
    static int Run(int frameLimit, const ScriptedGame::Step& step, ScriptedGame** running = nullptr)
    {
        ScriptedGame game(frameLimit, step);
        if (running)
            *running = &game;
        return game.Run();
    }

    static void NoteScreens(ScriptedGame& game, std::vector<Seen>& seen)
    {
        const auto note = [&seen](Seen s) {
            if (std::find(seen.begin(), seen.end(), s) == seen.end())
                seen.push_back(s);
        };
        SplashScreen* splash = game.splashScreen;
        if (Attached(splash)) {
            if (splash->GetImageIndex() >= 0 && !splash->AreImagesDone())
                note(Seen::Splash);
            else
                note(Seen::LoadingDisplay);
        }
        if (Attached(game.mainMenuScreen))
            note(Seen::MainMenu);
    }

    static void ExpectCleanLog(const std::string& log)
    {
        EXPECT_EQ(ProblemLines(log), std::vector<std::string>()) << log;
        EXPECT_GE(NumberInLine(log, "Initialized in ", " ms."), 0) << log;
    }

    static void ExpectCountsOfTheProductFile(const std::string& log)
    {
        const sampledata::ProductFile product = sampledata::ReadProductFile();
        EXPECT_EQ(NumberInLine(log, "  ", " common resources loaded."), product.settings.numCommonResoures) << log;
        EXPECT_EQ(NumberInLine(log, "", " all resources loaded."), product.settings.numTotalResources) << log;
    }
};

// The whole first start: name dialog, profile, quit question; then a second start that knows
// the player.
TEST_F(GameStartTest, FirstStartAsksTheNameAndASecondStartGreetsThePlayer)
{
    GameFolder folder(Scratch() / "first");
    std::vector<Seen> seen;
    bool typed = false;
    int step = 0;
    const int code = Run(1500, [&](ScriptedGame& game) {
        NoteScreens(game, seen);
        MainMenuScreen* menu = game.mainMenuScreen;
        if (!Attached(menu))
            return;
        TextInputDialog* name = menu->GetNameDialog();
        if (!typed) {
            if (Attached(name) && name->GetPhase() >= 1.2f) {
                EXPECT_EQ(name->GetText(), WString(u"Player"));
                game.Type("Tester");
                typed = true;
            }
            return;
        }
        if (step == 0 && name->GetText() == WString(u"Tester")) {
            game.PressKey(VK_RETURN);
            step = 1;
        } else if (step == 1 && !Attached(name) && game.currentProfile) {
            EXPECT_NE(Utf8(menu->GetWelcomeText()).find("Tester"), std::string::npos);
            game.Click(927 + 40, 712 + 25);  // Exit
            step = 2;
        } else if (step == 2 && menu->GetQuitDialog() && menu->GetQuitDialog()->GetPhase() >= 1.2f) {
            game.PressKey(VK_ESCAPE);  // No
            step = 3;
        } else if (step == 3 && !Attached(menu->GetQuitDialog())) {
            game.Click(927 + 40, 712 + 25);
            step = 4;
        } else if (step == 4 && menu->GetQuitDialog()->GetPhase() >= 1.2f) {
            const Rect& panel = menu->GetQuitDialog()->GetPanelRect();
            game.Click(static_cast<int>(panel.x) + 44 + 70, static_cast<int>(panel.y) + 71 + 40);  // Yes
            step = 5;
        }
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(step, 5);
    EXPECT_EQ(seen, (std::vector<Seen>{Seen::Splash, Seen::LoadingDisplay, Seen::MainMenu}));
    const std::string log = folder.ReadLog();
    ExpectCleanLog(log);
    ExpectCountsOfTheProductFile(log);
    std::ifstream profiles(folder.UserFolder() / "profiles.xml");
    const std::string xml((std::istreambuf_iterator<char>(profiles)), std::istreambuf_iterator<char>());
    EXPECT_NE(xml.find("name=\"Tester\""), std::string::npos) << xml;

    // The next start reads the profile: no name dialog, the welcome line greets the player.
    bool greeted = false;
    const int second = Run(1500, [&](ScriptedGame& game) {
        MainMenuScreen* menu = game.mainMenuScreen;
        if (!Attached(menu) || menu->GetFade()->GetParent())
            return;
        EXPECT_FALSE(Attached(menu->GetNameDialog()));
        ASSERT_NE(game.currentProfile, nullptr);
        EXPECT_EQ(game.currentProfile->name, WString(u"Tester"));
        greeted = Utf8(menu->GetWelcomeText()).find("Tester") != std::string::npos;
        game.Close();
    });
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(greeted);
    ExpectCleanLog(folder.ReadLog());
}

// A close request before the menu exists ends the run at once, trailer or not.
TEST_F(GameStartTest, ACloseWhileLoadingQuitsAtOnce)
{
    for (const bool trailer : {false, true}) {
        SCOPED_TRACE(trailer ? "with the trailer on exit" : "without the trailer");
        GameFolder folder(Scratch() / "close", [trailer](std::string xml) {
            return SetVersionAttribute(xml, "product", "showDemoTrailerOnExit", trailer ? "true" : "false");
        });
        int closedAt = -1;
        ScriptedGame* running = nullptr;
        const int code = Run(
            100,
            [&](ScriptedGame& game) {
                if (game.frame == 2) {
                    EXPECT_FALSE(game.screensCreated);
                    game.Close();
                    closedAt = game.frame;
                }
            },
            &running);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(closedAt, 2);
        const std::string log = folder.ReadLog();
        ExpectCleanLog(log);
        // The shutdown follows the loader's end, never the other way round.
        const size_t loaded = log.find(" all resources loaded.");
        const size_t shutdown = log.find("Unitializing Direct3D");
        EXPECT_NE(shutdown, std::string::npos) << log;
        if (loaded != std::string::npos) {
            EXPECT_LT(loaded, shutdown) << log;
        }
    }
}

// Product variants, each started to its main menu and closed there.
TEST_F(GameStartTest, ProductVariantsStartToTheirMainMenu)
{
    struct Variant {
        const char* name;
        std::function<std::string(std::string)> edit;
        std::function<void(ScriptedGame&)> check;  // at the main menu
    };
    const std::vector<Variant> variants = {
        {"memory-efficient", [](std::string x) { return SetVersionAttribute(x, "product", "memoryEfficientLoading", "true"); },
         [](ScriptedGame& game) {
             EXPECT_FALSE(game.IsGlobalMapLoaded());
             // The menu's village loaded the in-game groups it needs.
             EXPECT_TRUE(game.IsInGameLoaded());
         }},
        {"touch screen", [](std::string x) { return SetVersionAttribute(x, "product", "touchScreenDevice", "true"); },
         [](ScriptedGame& game) {
             EXPECT_NE(game.comicsScreen, nullptr);
             EXPECT_EQ(game.videoPlayerScreen, nullptr);
         }},
        {"no exit button", [](std::string x) { return SetVersionAttribute(x, "product", "noExitButton", "true"); },
         [](ScriptedGame& game) {
             PushButton* exit = game.mainMenuScreen->GetButton(MainMenuScreen::ExitId);
             EXPECT_TRUE(!exit || !exit->GetParent());
         }},
        {"purchase button",
         [](std::string x) {
             x = SetVersionAttribute(x, "purchaseButton", "show", "true");
             x = SetVersionAttribute(x, "purchaseButton", "imagePath", "Images/Interface/MainMenu/ButtonPurchase");
             x = SetVersionAttribute(x, "purchaseButton", "shellCommand", "https://example.org/buy");
             return SetVersionAttribute(x, "purchaseButton", "location", "20 20");
         },
         [](ScriptedGame& game) {
             PushButton* purchase = game.mainMenuScreen->GetButton(MainMenuScreen::PurchaseId);
             ASSERT_NE(purchase, nullptr);
             EXPECT_NE(purchase->GetParent(), nullptr);
         }},
        {"russian", [](std::string x) { return SetVersionAttribute(x, "product", "lang", "russian"); },
         [](ScriptedGame& game) {
             TextInputDialog* name = game.mainMenuScreen->GetNameDialog();
             ASSERT_TRUE(Attached(name));
             EXPECT_NE(name->GetText(), WString(u"Player"));
         }},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        GameFolder folder(Scratch() / "variant", v.edit);
        bool checked = false;
        const int code = Run(1500, [&](ScriptedGame& game) {
            if (game.frame == 1 && std::string(v.name) == "memory-efficient") {
                EXPECT_TRUE(game.IsLoadingDone());
                EXPECT_TRUE(game.IsMainMenuLoaded());
            }
            MainMenuScreen* menu = game.mainMenuScreen;
            if (checked || !Attached(menu) || !Attached(menu->GetNameDialog()) ||
                menu->GetNameDialog()->GetPhase() < 1.2f)
                return;
            v.check(game);
            checked = true;
            game.Close();
        });
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(checked);
        ExpectCleanLog(folder.ReadLog());
    }
}

} // namespace
} // namespace gamerun
