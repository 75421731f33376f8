// The front end through the real game on the headless window backend and the fake clock, driven
// by scripted input: the options dialog from the main menu and from the pause menu, the players'
// list, the developer keys in a career level, the HUD's start, the thank-you screen, the story's
// scenes and the comics played at a close request; and frames of it on OpenGL.

#include "tests/integration/FrontEndRunSupport.h"

#include "Game/ui/frontend/AwardPopup.h"

#include <gtest/gtest.h>

namespace gamerun {
namespace {

// The options dialog over the main menu: a drag on the music slider sets the music volume at
// every step, in the game and in the audio object; an arrow steps the sound by 5; the check box
// switches to a window and back on a large desktop, and on a desktop no larger than the window
// the switch is refused with the message and the box shows ticked again; after the message,
// Enter closes the dialog.
TEST_F(FrontEndRunTest, OptionsFromTheMainMenu)
{
    GameFolder folder(Scratch("options-menu"));
    Steps steps;
    EnterTheMenuAs(steps, "Ann");
    OptionsDialog* dialog = nullptr;
    int sliderX = 0;
    int musicY = 0;
    steps.Do([](ScriptedGame& g) { ClickButton(g, *g.mainMenuScreen->GetButton(MainMenuScreen::OptionsId)); })
        .Then([&](ScriptedGame& g) {
            dialog = g.mainMenuScreen->GetOptionsDialog();
            if (!DialogOpen(dialog))
                return false;
            const Vector2 origin = dialog->GetMusicSlider()->ScreenToLocal(0, 0);
            sliderX = static_cast<int>(-origin.x);
            musicY = static_cast<int>(-origin.y) + 14;
            g.MoveMouse(sliderX + 46, musicY);
            return true;
        })
        .Wait(1)
        .Do([](ScriptedGame& g) { plat::headless::PressButton(g.GetWindowHandle(), 1); })
        .Wait(1)
        .Then([&](ScriptedGame& g) {
            EXPECT_EQ(g.GetMusicVolume(), 50);
            return true;
        });
    const int drag[][2] = {{52, 60}, {58, 70}, {70, 90}, {90, 100}, {16, 0}};
    for (const auto& [x, volume] : drag) {
        steps.Do([&, x = x](ScriptedGame& g) { g.MoveMouse(sliderX + x, musicY); })
            .Wait(1)
            .Then([&, x = x, volume = volume](ScriptedGame& g) {
                EXPECT_EQ(g.GetMusicVolume(), volume) << x;
                EXPECT_NEAR(g.GetAudio()->GetMusicVolume(), volume / 100.0f, 0.001f) << x;
                return true;
            });
    }
    // A drag on the sound slider, a step every 50 ms of the clock: its preview sound comes at
    // most once per 0.2 s.
    std::vector<DWORD> previews;
    int soundY = 0;
    steps.Do([](ScriptedGame& g) { plat::headless::ReleaseButton(g.GetWindowHandle(), 1); })
        .Wait(1)
        .Do([&](ScriptedGame& g) {
            EXPECT_EQ(g.GetMusicVolume(), 0);
            g.HearSounds();
            soundY = static_cast<int>(-dialog->GetSoundSlider()->ScreenToLocal(0, 0).y) + 14;
            g.MoveMouse(sliderX + 46, soundY);
        })
        .Wait(1)
        .Do([](ScriptedGame& g) { plat::headless::PressButton(g.GetWindowHandle(), 1); });
    auto lastMove = std::make_shared<DWORD>(0);
    for (int step = 0; step < 24; ++step) {
        steps.Then([&, step, lastMove](ScriptedGame& g) {
            if (g.TimesHeard("Sounds/MouseEnter") > static_cast<int>(previews.size()))
                previews.push_back(timeGetTime());
            if (step > 0 && timeGetTime() - *lastMove < 50)
                return false;
            *lastMove = timeGetTime();
            g.MoveMouse(sliderX + 10 + 3 * step, soundY);
            return true;
        });
    }
    int soundBefore = -1;
    steps.Do([](ScriptedGame& g) { plat::headless::ReleaseButton(g.GetWindowHandle(), 1); })
        .Wait(1)
        .Do([&](ScriptedGame& g) {
            EXPECT_GE(previews.size(), 3u) << "the preview plays during the drag";
            for (size_t i = 1; i < previews.size(); ++i)
                EXPECT_GE(previews[i] - previews[i - 1], 200u) << "at most once per 0.2 s";
            EXPECT_EQ(g.TimesHeard("Sounds/MouseEnter"), static_cast<int>(previews.size()));
            soundBefore = g.GetSoundVolume();
            ClickButton(g, *dialog->GetSoundSlider()->GetRightButton());
        })
        .Wait(3)
        .Do([&](ScriptedGame& g) {
            EXPECT_EQ(g.GetSoundVolume(), std::min(100, soundBefore + 5));
            ClickButton(g, *dialog->GetSoundSlider()->GetLeftButton());
        })
        .Wait(3)
        .Do([&](ScriptedGame& g) {
            EXPECT_EQ(g.GetSoundVolume(), std::min(100, soundBefore + 5) - 5);
            EXPECT_FALSE(g.IsWindowed());
            EXPECT_TRUE(dialog->GetFullscreenCheckBox()->IsTicked());
            plat::SetDesktopModeOverride({1920, 1080, 32, 60});
            ClickButton(g, *dialog->GetFullscreenCheckBox());
        })
        .Wait(3)
        .Do([&](ScriptedGame& g) {
            EXPECT_TRUE(g.IsWindowed());
            EXPECT_FALSE(dialog->GetFullscreenCheckBox()->IsTicked());
            plat::SetDesktopModeOverride({1024, 768, 32, 60});
            ClickButton(g, *dialog->GetFullscreenCheckBox());
        })
        .Wait(3)
        .Do([&](ScriptedGame& g) {
            EXPECT_FALSE(g.IsWindowed());
            EXPECT_TRUE(dialog->GetFullscreenCheckBox()->IsTicked());
            EXPECT_TRUE(dialog->GetFullscreenCheckBox()->receivesMouse);
            ClickButton(g, *dialog->GetFullscreenCheckBox());  // refused on this desktop
        })
        .Wait(3)
        .Then([&](ScriptedGame& g) {
            EXPECT_FALSE(g.IsWindowed());
            EXPECT_TRUE(dialog->GetFullscreenCheckBox()->IsTicked());
            EXPECT_TRUE(Attached(g.messageBox));
            return g.messageBox && g.messageBox->GetPhase() >= 1.2f;
        })
        .Do([](ScriptedGame& g) { g.PressKey(VK_RETURN); })
        .Then([](ScriptedGame& g) { return !Attached(g.messageBox); })
        .Do([&](ScriptedGame& g) {
            EXPECT_TRUE(dialog->IsShown());
            // The keys are the dialog's again once the message has gone.
            EXPECT_EQ(g.GetWidgetManager()->GetFocusWidget(), dialog);
            g.PressKey(VK_RETURN);
        })
        .Then([&](ScriptedGame&) { return !Attached(dialog); });
    EXPECT_EQ(Run(steps, 2000), 0);
    const std::vector<std::string> problems = ProblemLines(folder.ReadLog());
    EXPECT_EQ(problems, std::vector<std::string>());
}


// The options dialog over the pause menu: the level stays paused while it is open and after it
// closes, and plays again after Escape, which reaches the menu again once the dialog has gone.
TEST_F(FrontEndRunTest, OptionsFromThePauseMenu)
{
    GameFolder folder(Scratch("options-pause"), Product({{"cheatsEnabled", "true"}}));
    Arguments({"-level", "test2"});
    Steps steps;
    EnterTheLevel(steps, "test2");
    OptionsDialog* dialog = nullptr;
    int musicBefore = -1;
    steps.Do([](ScriptedGame& g) { g.PressKey(VK_ESCAPE); })
        .Then([](ScriptedGame& g) {
            GameMenu* menu = g.currentLevel->gameMenu;
            return Attached(menu) && menu->GetPhase() >= 1.2f;
        })
        .Do([](ScriptedGame& g) {
            EXPECT_TRUE(g.currentLevel->IsPaused());
            ClickMenuButton(g, GameMenu::OptionsId);
        })
        .Then([&](ScriptedGame& g) {
            dialog = OnScreen<OptionsDialog>(g);
            return DialogOpen(dialog);
        })
        .Do([&](ScriptedGame& g) {
            EXPECT_TRUE(g.currentLevel->IsPaused());
            musicBefore = g.GetMusicVolume();
            ClickButton(g, *dialog->GetMusicSlider()->GetLeftButton());
        })
        .Wait(3)
        .Do([&](ScriptedGame& g) {
            EXPECT_EQ(g.GetMusicVolume(), std::max(0, musicBefore - 5));
            EXPECT_NEAR(g.GetAudio()->GetMusicVolume(), g.GetMusicVolume() / 100.0f, 0.001f);
            EXPECT_TRUE(g.currentLevel->IsPaused());
            ClickButton(g, *dialog->GetOkButton());
        })
        .Then([&](ScriptedGame& g) {
            EXPECT_TRUE(g.currentLevel->IsPaused());
            return !Attached(dialog);
        })
        .Do([](ScriptedGame& g) {
            EXPECT_TRUE(Attached(g.currentLevel->gameMenu));
            // The menu has the keys back: Escape continues.
            g.PressKey(VK_ESCAPE);
        })
        .Then([](ScriptedGame& g) { return !Attached(g.currentLevel->gameMenu); })
        .Do([](ScriptedGame& g) { EXPECT_FALSE(g.currentLevel->IsPaused()); });
    EXPECT_EQ(Run(steps, 2000), 0);
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
}

// The players' list from the main menu: a new name becomes current and is written; the same
// name in another case is reported and its OK chooses that player; choosing another player
// restarts the village behind the menu for them; Delete removes the entry and its folder; New
// is disabled at six players and Delete at one.
TEST_F(FrontEndRunTest, ProfilesFromTheMainMenu)
{
    GameFolder folder(Scratch("profiles"));
    Steps steps;
    EnterTheMenuAs(steps, "Bob");
    ProfilesDialog* dialog = nullptr;
    const auto open = [&](ScriptedGame& g) {
        dialog = g.mainMenuScreen->GetProfilesDialog();
        return Attached(dialog) && dialog->GetPhase() >= 1.2f && dialog->IsShown();
    };
    const auto changePlayer = [](ScriptedGame& g) {
        ClickButton(g, *g.mainMenuScreen->GetButton(MainMenuScreen::ChangePlayerId));
    };
    const auto nameAsked = [&](ScriptedGame&) {
        TextInputDialog* name = dialog->GetNameDialog();
        return Attached(name) && name->GetPhase() >= 1.2f;
    };
    const auto closed = [&](ScriptedGame&) { return !Attached(dialog); };
    fs::path bobFolder;
    steps.Do(changePlayer)
        .Then(open)
        .Do([&](ScriptedGame& g) {
            bobFolder = folder.UserFolder() / g.currentProfile->GetUidString().CStr();
            ClickButton(g, *dialog->GetNewButton());
        })
        .Then(nameAsked)
        .Do([](ScriptedGame& g) { g.Type("Ann"); })
        .Do([](ScriptedGame& g) { g.PressKey(VK_RETURN); })
        .Then(closed)
        .Do([&](ScriptedGame& g) {
            ASSERT_NE(g.currentProfile, nullptr);
            EXPECT_EQ(g.currentProfile->name, WString(u"Ann"));
            EXPECT_NE(g.mainMenuScreen->GetWelcomeText().Std().find(u"Ann"), std::u16string::npos);
            EXPECT_NE(ReadText(folder.UserFolder() / "profiles.xml").find("name=\"Ann\""), std::string::npos);
            changePlayer(g);
        })
        .Then(open)
        .Do([&](ScriptedGame& g) { ClickButton(g, *dialog->GetNewButton()); })
        .Then(nameAsked)
        .Do([&](ScriptedGame& g) {
            EXPECT_EQ(dialog->GetNameDialog()->GetText(), WString(u"Ann")) << "the name it held last";
            for (int i = 0; i < 3; ++i)
                g.PressKey(VK_BACK);
        })
        .Do([](ScriptedGame& g) { g.Type("bob"); })
        .Do([&](ScriptedGame& g) {
            EXPECT_EQ(dialog->GetNameDialog()->GetText(), WString(u"bob"));
            g.PressKey(VK_RETURN);
        })
        .Then([&](ScriptedGame&) {
            MessageDialog* exists = dialog->GetAlreadyExistsDialog();
            return Attached(exists) && exists->GetPhase() >= 1.2f;
        })
        .Do([&](ScriptedGame& g) { ClickButton(g, *dialog->GetAlreadyExistsDialog()->GetFirstButton()); })
        .Then(closed)
        .Do([&](ScriptedGame& g) {
            EXPECT_EQ(g.currentProfile->name, WString(u"Bob")) << "the existing player, as written first";
            EXPECT_EQ(g.profiles.GetCount(), 2);
            // The village behind the menu runs again, for Bob.
            ASSERT_NE(g.currentLevel, nullptr);
            EXPECT_TRUE(g.menuLevelRunning);
            EXPECT_LT(g.GetWidgetManager()->FindChild(g.currentLevel), g.GetWidgetManager()->FindChild(g.mainMenuScreen));
            // A save of Bob's, which the deletion must take with it.
            fs::create_directories(bobFolder);
            std::ofstream(bobFolder / "test1.sav") << "saved";
            changePlayer(g);
        })
        .Then(open)
        .Do([&](ScriptedGame& g) {
            EXPECT_EQ(dialog->GetSelectedProfile(), g.currentProfile);
            EXPECT_EQ(dialog->GetProfileButtons().GetCount(), 2);
            ClickButton(g, *dialog->GetDeleteButton());  // Bob
        })
        .Then([&](ScriptedGame&) {
            MessageDialog* ask = dialog->GetConfirmDeleteDialog();
            return Attached(ask) && ask->GetPhase() >= 1.2f;
        })
        .Do([&](ScriptedGame& g) { ClickButton(g, *dialog->GetConfirmDeleteDialog()->GetFirstButton()); })
        .Then([&](ScriptedGame&) { return !Attached(dialog->GetConfirmDeleteDialog()); })
        .Do([&](ScriptedGame& g) {
            EXPECT_EQ(dialog->GetProfileButtons().GetCount(), 1);
            EXPECT_EQ(g.currentProfile->name, WString(u"Ann"));
            EXPECT_FALSE(fs::exists(bobFolder)) << "the saves folder goes with the player";
            EXPECT_EQ(ReadText(folder.UserFolder() / "profiles.xml").find("name=\"Bob\""), std::string::npos);
            EXPECT_TRUE(dialog->GetDeleteButton()->disabled) << "one player left";
            EXPECT_FALSE(dialog->GetNewButton()->disabled);
            ClickButton(g, *dialog->GetOkButton());
        })
        .Then(closed)
        .Do([](ScriptedGame& g) {
            for (const char16_t* name : {u"C2", u"C3", u"C4", u"C5", u"C6"})
                g.FindOrAddProfile(name, nullptr);
        })
        .Do(changePlayer)
        .Then(open)
        .Do([&](ScriptedGame& g) {
            EXPECT_EQ(dialog->GetProfileButtons().GetCount(), 6);
            EXPECT_TRUE(dialog->GetNewButton()->disabled) << "six players";
            EXPECT_FALSE(dialog->GetDeleteButton()->disabled);
            ClickButton(g, *dialog->GetOkButton());
        })
        .Then(closed);
    EXPECT_EQ(Run(steps, 2500), 0);
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
}

// What each developer key does in a career level, observed in the game; without cheatsEnabled
// the same keys change nothing and the HUD has no speed buttons.
struct KeyCase {
    int key;
    const char* what;
    std::function<long(ScriptedGame&)> observe;
    long change;  // after minus before
};

std::vector<KeyCase> KeyCases()
{
    const auto resource = [](ResourceType type) {
        return [type](ScriptedGame& g) -> long { return g.currentLevel->GetResource(type); };
    };
    const auto flag = [](bool DebugFlags::*member) {
        return [member](ScriptedGame& g) -> long { return g.debugFlags.*member ? 1 : 0; };
    };
    const auto speed = [](ScriptedGame& g) -> long { return std::lround(g.currentLevel->gameSpeed * 100); };
    const auto sound = [](ScriptedGame& g) -> long { return std::lround(g.GetAudio()->GetSoundVolume() * 100); };
    const auto music = [](ScriptedGame& g) -> long { return std::lround(g.GetAudio()->GetMusicVolume() * 100); };
    return {
        {'4', "wood", resource(ResourceWood), 100},
        {'2', "food", resource(ResourceFood), 100},
        {'3', "gold", resource(ResourceGold), 100},
        {'6', "gold of the big gift", resource(ResourceGold), 5000},
        {'1', "room for residents", [](ScriptedGame& g) -> long { return g.currentLevel->extraTenantCapacity; }, 2},
        {'0', "debug overlay", flag(&DebugFlags::debugOverlay), 1},
        {'0', "debug overlay again", flag(&DebugFlags::debugOverlay), -1},
        {'9', "entity bounds", flag(&DebugFlags::entityBounds), 1},
        {'G', "cell view", flag(&DebugFlags::cellView), 1},
        {'Z', "region view", flag(&DebugFlags::regionView), 1},
        {'Q', "instant progress", flag(&DebugFlags::instantProgress), 1},
        {'S', "fast dialogs", flag(&DebugFlags::fastDialogs), 1},
        {'H', "HUD hidden", flag(&DebugFlags::hudPanelsShown), 1},
        {'H', "HUD shown again", flag(&DebugFlags::hudPanelsShown), -1},
        {VK_LEFT, "slowest speed", speed, 25 - 100},
        {VK_RIGHT, "fastest speed", speed, 400 - 25},
        {VK_UP, "normal speed", speed, 100 - 400},
        {'M', "sound off", sound, -100},
        {VK_ADD, "sound up", sound, 5},
        {VK_SUBTRACT, "sound down", sound, -5},
        {'M', "music on at 90", music, 90},
        {VK_MULTIPLY, "music down", music, -5},
        {VK_DIVIDE, "music up", music, 5},
    };
}

TEST_F(FrontEndRunTest, DeveloperKeysInACareerLevel)
{
    for (const bool cheats : {true, false}) {
        SCOPED_TRACE(cheats ? "cheatsEnabled" : "without cheats");
        CareerLevels.Clear();
        LevelsLoaded = false;
        GameFolder folder(Scratch("keys"), Product({{"cheatsEnabled", cheats ? "true" : "false"}}));
        Arguments({"-level", "test2"});
        Steps steps;
        if (!cheats) {
            // Without cheats "-level" is not honoured: the level is started as the map's pin would.
            EnterTheMenuAs(steps, "Ann");
            steps.Do([](ScriptedGame& g) {
                HideMainMenu();
                g.StartLevel(1, true, false, false);
            });
        }
        EnterTheLevel(steps, "test2");
        steps.Do([cheats](ScriptedGame& g) {
            Hud* hud = g.currentLevel->hud;
            for (PushButton* button : hud->speedButtons)
                EXPECT_EQ(Attached(button), cheats);
        });
        const std::vector<KeyCase> cases = KeyCases();  // outlives the run
        for (const KeyCase& c : cases) {
            auto before = std::make_shared<long>(0);
            steps.Do([&c, before](ScriptedGame& g) {
                     *before = c.observe(g);
                     g.PressKey(c.key);
                 })
                .Wait(2)
                .Do([&c, before, cheats](ScriptedGame& g) {
                    EXPECT_EQ(c.observe(g) - *before, cheats ? c.change : 0) << c.what;
                })
                // The gift's food earns its trophy, whose pop-up pauses the level: the player
                // clicks it away once it lets them.
                .Then([](ScriptedGame& g) {
                    const AwardPopup* award = g.currentLevel->awardPopup;
                    return !award->showing || award->hangTime <= AwardPopup::MaxHangTime() - AwardPopup::MinHangTime();
                })
                .Do([](ScriptedGame& g) {
                    if (g.currentLevel->awardPopup->showing)
                        g.Click(512, 384);
                })
                .Wait(2);
        }
        if (cheats) {
            steps.Then([](ScriptedGame& g) {
                     // "4" met the wood goal, "1" the residents' once they moved in.
                     return Met(GoalOf(g, "Timber")) && Met(GoalOf(g, "Family"));
                 })
                .Do([](ScriptedGame& g) { g.PressKey(VK_RETURN); })
                .Then([](ScriptedGame& g) { return g.currentLevel && g.GetCurrentLevelDescription().name == "test3"; })
                .Do([](ScriptedGame& g) {
                    EXPECT_EQ(g.currentProfile->currentCareerLevel, 2);
                    g.PressKey(VK_BACK);
                })
                .Then([](ScriptedGame& g) { return g.currentLevel && g.GetCurrentLevelDescription().name == "test2"; })
                .Do([](ScriptedGame& g) { g.PressKey('W'); })
                .Wait(2)
                .Do([](ScriptedGame& g) { EXPECT_TRUE(g.currentLevel->levelComplete); });
        }
        EXPECT_EQ(Run(steps, 2000), 0);
        EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
    }
}

// The HUD slides in over the level's first second; a tooltip is full after a sixth of a second
// over the gold counter; "4" completes the wood goal's widget, which turns to its completed look
// and gives its slot up.
TEST_F(FrontEndRunTest, TheHudStartsShowsATipAndCompletesAGoal)
{
    GameFolder folder(Scratch("hud"), Product({{"cheatsEnabled", "true"}}));
    Arguments({"-level", "test2"});
    Steps steps;
    std::vector<float> slides;
    GoalWidget* timber = nullptr;
    // Paced by played frames, 10 ms of game time each on the fake clock.
    int tipFrame = -1;
    int slideFrame = 0;
    steps.Then([&](ScriptedGame& g) {
        LevelScreen* level = g.currentLevel;
        if (!level || g.menuLevelRunning || !level->hud || !Attached(level->hud))
            return false;
        if (slides.empty())
            slideFrame = g.PlayedFrames();
        slides.push_back(level->hud->slide);
        return level->hud->slide <= 0;
    });
    steps.Do([&](ScriptedGame& g) {
             EXPECT_GT(slides.front(), 0.85f) << "it starts out of sight";
             EXPECT_TRUE(std::is_sorted(slides.rbegin(), slides.rend())) << "and only comes closer";
             EXPECT_NEAR(g.PlayedFrames() - slideFrame, 100, 20) << "in about a second";
             g.MoveMouse(452 + 79, 20);  // the gold counter
         })
        .Then([&](ScriptedGame& g) {
            Hud* hud = g.currentLevel->hud;
            if (!hud->tipShown[0])
                return false;
            if (tipFrame < 0)
                tipFrame = g.PlayedFrames();
            return hud->tipAlpha[0] >= 1;
        })
        .Do([&](ScriptedGame& g) {
            // A sixth of a second, with room for the frame the tip is shown in.
            EXPECT_LE(g.PlayedFrames() - tipFrame, 32);
            EXPECT_FALSE(g.currentLevel->hud->TipText(0).IsEmpty());
            Goal* goal = GoalOf(g, "Timber");
            ASSERT_NE(goal, nullptr);
            timber = WidgetOf(g, goal);
            ASSERT_NE(timber, nullptr);
            EXPECT_EQ(timber->slot, 0);
            EXPECT_FALSE(timber->completed);
            EXPECT_FALSE(Met(goal));
            GoalWidget* family = WidgetOf(g, GoalOf(g, "Family"));
            ASSERT_NE(family, nullptr);
            EXPECT_EQ(family->slot, 1);
            // The data set's goal texts fit their places on the widgets uncut.
            ASSERT_NE(FontGoal, nullptr);
            EXPECT_LE(2 * FontGoal->GetLineHeight(), 26);
            for (const GoalWidget* widget : g.currentLevel->hud->goalsPanel->widgets) {
                if (!widget->placed)
                    continue;
                EXPECT_EQ(FitTextToRect(*FontGoal, widget->text, Rect(3, 46, 104, 26)), widget->text);
                EXPECT_EQ(FitTextToRect(*FontGoal, widget->description, Rect(3, 68, 104, 13)), widget->description);
            }
            g.MoveMouse(500, 400);
            g.PressKey('4');
        })
        .Then([&](ScriptedGame& g) { return Met(GoalOf(g, "Timber")) && timber->completed; })
        .Then([&](ScriptedGame& g) {
            // The open goals close up behind it.
            GoalWidget* family = WidgetOf(g, GoalOf(g, "Family"));
            return family->slot == 0 && family->targetSlot == 0;
        })
        .Do([&](ScriptedGame& g) {
            EXPECT_TRUE(Met(GoalOf(g, "Timber"))) << "and it stays met";
            EXPECT_GE(timber->slot, 1) << "the completed widget goes after the open ones";
        });
    EXPECT_EQ(Run(steps, 2000), 0);
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
}

// Exit, Yes and then Enter on the thank-you screen end the program with code 0.
TEST_F(FrontEndRunTest, TheThankYouScreenEndsTheProgram)
{
    GameFolder folder(Scratch("thanks"), Product({{"showNagScreen", "true"}}));
    Steps steps;
    EnterTheMenuAs(steps, "Ann");
    steps.Do([](ScriptedGame& g) { ClickButton(g, *g.mainMenuScreen->GetButton(MainMenuScreen::ExitId)); })
        .Then([](ScriptedGame& g) {
            MessageDialog* ask = g.mainMenuScreen->GetQuitDialog();
            return Attached(ask) && ask->GetPhase() >= 1.2f;
        })
        .Do([](ScriptedGame& g) { ClickButton(g, *g.mainMenuScreen->GetQuitDialog()->GetFirstButton()); })
        .Then([](ScriptedGame& g) {
            EXPECT_FALSE(g.IsQuitRequested());
            NagScreen* thanks = g.mainMenuScreen->GetNagScreen();
            return Attached(thanks) && thanks->GetPhase() >= 1;
        })
        .Do([](ScriptedGame& g) { g.PressKey(VK_RETURN); })
        .Then([](ScriptedGame&) { return false; });  // the program ends here
    ScriptedGame game(1500, [&steps](ScriptedGame& g) { steps(g); }, steps.Progress());
    EXPECT_EQ(game.Run(), 0);
    EXPECT_EQ(steps.Reached(), 9u) << "the last step waits for the end";
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
}

// Winning the last career level with showNagScreen ends at the main menu with the thank-you
// screen over it, whose Enter ends the program with code 0.
TEST_F(FrontEndRunTest, WinningTheLastLevelEndsAtTheMenuWithTheThankYouScreen)
{
    GameFolder folder(Scratch("last-level"), Product({{"cheatsEnabled", "true"}, {"showNagScreen", "true"}}));
    Arguments({"-level", "test3"});
    Steps steps;
    // Its goals are met from the start, so it is won at once.
    steps.Then([](ScriptedGame& g) {
             return g.currentLevel && !g.menuLevelRunning && g.GetCurrentLevelDescription().name == "test3";
         })
        .Then([](ScriptedGame& g) {
            // The score and the letters take their time; Enter is Next once they are done.
            if (g.currentLevel && g.currentLevel->completionStarted && g.PlayedFrames() % 20 == 0)
                g.PressKey(VK_RETURN);
            NagScreen* thanks = g.mainMenuScreen->GetNagScreen();
            return Attached(thanks) && thanks->GetPhase() >= 1;
        })
        .Do([](ScriptedGame& g) {
            EXPECT_TRUE(Attached(g.mainMenuScreen));
            EXPECT_FALSE(g.gameEndRunning) << "the thank-you screen instead of the closing level";
            EXPECT_EQ(g.currentProfile->numCareerLevelsCompleted, 3);
            EXPECT_FALSE(g.IsQuitRequested());
            g.PressKey(VK_RETURN);
        })
        .Then([](ScriptedGame&) { return false; });  // the program ends here
    ScriptedGame game(3000, [&steps](ScriptedGame& g) { steps(g); }, steps.Progress());
    EXPECT_EQ(game.Run(), 0);
    EXPECT_EQ(steps.Reached(), 3u) << "the last step waits for the end";
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
}

// A new player's Play, the story's scenes recorded in the order they showed, up to the first
// career level; Escape is pressed when the scene skipAt shows. frames, when given, gets the
// number of frames each scene showed.
std::vector<int> PlayTheStory(int skipAt, std::vector<int>* frames = nullptr)
{
    Steps steps;
    std::vector<int> scenes;
    std::vector<int> shown;
    EnterTheMenuAs(steps, "Ann");
    steps.Then([](ScriptedGame& g) { return g.IsLoadingDone(); })
        .Do([](ScriptedGame& g) { ClickButton(g, *g.mainMenuScreen->GetButton(MainMenuScreen::PlayId)); })
        .Then([&](ScriptedGame& g) {
            VideoPlayerScreen* player = g.videoPlayerScreen;
            if (Attached(player)) {
                if (scenes.empty() || scenes.back() != player->GetScene()) {
                    scenes.push_back(player->GetScene());
                    shown.push_back(0);
                    if (player->GetScene() == skipAt)
                        g.PressKey(VK_ESCAPE);
                }
                ++shown.back();
                return false;
            }
            return !scenes.empty() && g.currentLevel && !g.menuLevelRunning;
        })
        .Do([](ScriptedGame& g) {
            EXPECT_TRUE(g.careerMode);
            EXPECT_EQ(g.GetCurrentLevelDescription().name, CareerLevels[0].name);
        });
    ScriptedGame game(22000, [&steps](ScriptedGame& g) { steps(g); }, steps.Progress());
    EXPECT_EQ(game.Run(), 0);
    EXPECT_TRUE(steps.AllDone()) << "stopped before step " << steps.Reached();
    if (frames)
        *frames = shown;
    return scenes;
}

// A new player's Play runs the story's scenes 0 to 6 in order, then career level 0; Escape in
// scene 2 goes straight to level 0.
TEST_F(FrontEndRunTest, TheStoryRunsIntoTheFirstLevel)
{
    for (const int skipAt : {-1, 2}) {
        SCOPED_TRACE(skipAt);
        CareerLevels.Clear();
        LevelsLoaded = false;
        GameFolder folder(Scratch("story"));
        const std::vector<int> scenes = PlayTheStory(skipAt);
        // A skip marks the scene as the story's last, so that only its fade-out follows.
        const std::vector<int> expected =
            skipAt < 0 ? std::vector<int>{0, 1, 2, 3, 4, 5, 6} : std::vector<int>{0, 1, 2, 6};
        EXPECT_EQ(scenes, expected);
        EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
    }
}

// A broken clip of scene 2 (missing, zeroed, or an Ogg without video) ends that scene after its
// fade-in and one log line names it; one cut in half plays what it has and ends with its input.
// Either way the story goes on with scene 3.
TEST_F(FrontEndRunTest, ABrokenSceneClipEndsItsSceneAndTheStoryGoesOn)
{
    const fs::path clip = fs::path(sampledata::DataDir()) / "Video" / "Scene2.ogv";
    const std::string whole = ReadText(clip);
    ASSERT_GT(whole.size(), 100u);
    const std::string audioOnly = ReadText(fs::path(sampledata::DataDir()) / "Sounds" / "BLD_Bar.ogg");
    struct Variant {
        const char* name;
        bool present;
        std::string bytes;
        bool logged;
    };
    const Variant variants[] = {
        {"removed", false, "", true},
        {"halved", true, whole.substr(0, whole.size() / 2), false},
        {"zeroed", true, std::string(whole.size(), '\0'), true},
        {"audio only", true, audioOnly, true},
    };
    std::vector<int> intact;
    {
        GameFolder folder(Scratch("intact-clip"));
        PlayTheStory(-1, &intact);
        ASSERT_EQ(intact.size(), 7u);
    }
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        CareerLevels.Clear();
        LevelsLoaded = false;
        GameFolder folder(Scratch("broken-clip"));
        // The video folder of this game only: its own links, and the clip in question.
        const fs::path video = folder.Root() / "Data" / "Video";
        fs::remove(video);
        fs::create_directories(video);
        for (const fs::directory_entry& entry : fs::directory_iterator(clip.parent_path())) {
            if (entry.path().filename() != "Scene2.ogv")
                fs::create_symlink(entry.path(), video / entry.path().filename());
        }
        if (v.present)
            std::ofstream(video / "Scene2.ogv", std::ios::binary) << v.bytes;
        std::vector<int> frames;
        EXPECT_EQ(PlayTheStory(-1, &frames), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
        if (v.logged && frames.size() == 7) {
            EXPECT_LT(frames[2], intact[2] / 2) << "no first frame: the scene ends after its fade-in";
        }
        const std::vector<std::string> problems = ProblemLines(folder.ReadLog());
        ASSERT_EQ(problems.size(), v.logged ? 1u : 0u) << folder.ReadLog();
        if (v.logged) {
            EXPECT_NE(problems[0].find("Scene2.ogv"), std::string::npos) << problems[0];
        }
    }
}

// On a touch-screen product with the trailer at close, the close request plays the comics, and
// their end (here skipped) ends the program with code 0 instead of starting a level.
TEST_F(FrontEndRunTest, TheComicsAtACloseRequestEndTheProgram)
{
    GameFolder folder(Scratch("comics-close"),
                      Product({{"touchScreenDevice", "true"}, {"showDemoTrailerOnExit", "true"}}));
    Steps steps;
    EnterTheMenuAs(steps, "Ann");
    steps.Do([](ScriptedGame& g) { g.Close(); })
        .Then([](ScriptedGame& g) { return Attached(g.comicsScreen); })
        .Wait(20)
        .Do([](ScriptedGame& g) {
            EXPECT_FALSE(g.IsQuitRequested());
            EXPECT_FALSE(Attached(g.mainMenuScreen));
            g.PressKey(VK_ESCAPE);
        })
        .Then([](ScriptedGame&) { return false; });  // the program ends here
    ScriptedGame game(1500, [&steps](ScriptedGame& g) { steps(g); }, steps.Progress());
    EXPECT_EQ(game.Run(), 0);
    EXPECT_EQ(steps.Reached(), 8u) << "the last step waits for the end";
    EXPECT_FALSE(game.currentLevel && !game.menuLevelRunning) << "no level started";
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
}

// Frames of the options dialog over the main menu and over the pause menu, the players' list,
// the thank-you screen and the HUD in the middle of a level with a tooltip and a met goal.
TEST_F(FrontEndFramesTest, TheMenusDialogs)
{
    GameFolder folder(Scratch("frames-menu"), Product({{"showNagScreen", "true"}}));
    std::map<std::string, Image> frames;
    Steps steps;
    steps.Then([](ScriptedGame& g) {
             MainMenuScreen* menu = g.mainMenuScreen;
             return Attached(menu) && Attached(menu->GetNameDialog()) && menu->GetNameDialog()->GetPhase() >= 1.2f;
         })
        .Do([](ScriptedGame& g) {
            for (const char16_t c : std::u16string(u"Ann"))
                g.DispatchChar(c);
            g.DispatchKeyDown(VK_RETURN);
        })
        .Then([](ScriptedGame& g) {
            return g.currentProfile && !Attached(g.mainMenuScreen->GetNameDialog()) &&
                   !Attached(g.mainMenuScreen->GetFade());
        })
        .Do([&](ScriptedGame& g) {
            frames["menu"] = Capture(g);
            g.mainMenuScreen->OnClick(MainMenuScreen::OptionsId);
        })
        .Then([](ScriptedGame& g) { return DialogOpen(g.mainMenuScreen->GetOptionsDialog()); })
        .Do([&](ScriptedGame& g) {
            frames["options-over-menu"] = Capture(g);
            g.mainMenuScreen->GetOptionsDialog()->Hide();
        })
        .Then([](ScriptedGame& g) { return !Attached(g.mainMenuScreen->GetOptionsDialog()); })
        .Do([](ScriptedGame& g) {
            g.FindOrAddProfile(u"Bob", nullptr);
            g.mainMenuScreen->OnClick(MainMenuScreen::ChangePlayerId);
        })
        .Then([](ScriptedGame& g) {
            ProfilesDialog* dialog = g.mainMenuScreen->GetProfilesDialog();
            return Attached(dialog) && dialog->GetPhase() >= 1.2f;
        })
        .Do([&](ScriptedGame& g) {
            frames["profiles"] = Capture(g);
            g.mainMenuScreen->GetProfilesDialog()->Hide();
        })
        .Then([](ScriptedGame& g) { return !Attached(g.mainMenuScreen->GetProfilesDialog()); })
        .Do([](ScriptedGame& g) { g.mainMenuScreen->CreateNagScreen(); })
        .Then([](ScriptedGame& g) { return g.mainMenuScreen->GetNagScreen()->GetPhase() >= 1.2f; })
        .Do([&](ScriptedGame& g) {
            frames["thank-you"] = Capture(g);
            g.DispatchKeyDown(VK_RETURN);  // OK ends the program
        });
    EXPECT_EQ(Run(steps, 2000), 0);
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
    Save(frames);
    ASSERT_EQ(frames.size(), 4u);
    // Each dialog darkens the menu beside its panel: (500, 120) is on the title stone.
    const int plain = Brightness(rendertest::RgbAt(frames["menu"], 500, 120));
    for (const char* name : {"options-over-menu", "profiles", "thank-you"})
        EXPECT_LT(Brightness(rendertest::RgbAt(frames[name], 500, 120)), plain - 40) << name;
    // The panels themselves are drawn where they stand.
    EXPECT_GT(Brightness(rendertest::RgbAt(frames["options-over-menu"], 512, 300)), 60);
    EXPECT_GT(Brightness(rendertest::RgbAt(frames["profiles"], 512, 300)), 60);
    EXPECT_GT(Brightness(rendertest::RgbAt(frames["thank-you"], 512, 400)), 60);
}

TEST_F(FrontEndFramesTest, TheHudMidLevelAndTheOptionsOverThePauseMenu)
{
    GameFolder folder(Scratch("frames-level"), Product({{"cheatsEnabled", "true"}}));
    Arguments({"-level", "test2"});
    std::map<std::string, Image> frames;
    Steps steps;
    EnterTheLevel(steps, "test2");
    steps.Do([](ScriptedGame& g) {
             g.DispatchKeyDown('4');
             g.DispatchMouseMove(452 + 79, 20);  // the gold counter
         })
        .Then([](ScriptedGame& g) {
            Hud* hud = g.currentLevel->hud;
            return hud->tipAlpha[0] >= 1 && Met(GoalOf(g, "Timber"));
        })
        .Wait(5)
        .Do([&](ScriptedGame& g) {
            frames["hud"] = Capture(g);
            g.currentLevel->OpenGameMenu();
        })
        .Then([](ScriptedGame& g) {
            GameMenu* menu = g.currentLevel->gameMenu;
            return Attached(menu) && menu->GetPhase() >= 1.2f;
        })
        .Do([](ScriptedGame& g) { g.currentLevel->gameMenu->OnClick(GameMenu::OptionsId); })
        .Then([](ScriptedGame& g) { return DialogOpen(OnScreen<OptionsDialog>(g)); })
        .Do([&](ScriptedGame& g) { frames["options-over-pause-menu"] = Capture(g); });
    EXPECT_EQ(Run(steps, 1500), 0);
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
    Save(frames);
    ASSERT_EQ(frames.size(), 2u);
    // The strips stand in place: the top strip's gold counter and the bottom strip differ from
    // the darkened view behind the dialog.
    const int hudTop = Brightness(rendertest::RgbAt(frames["hud"], 530, 30));
    EXPECT_GT(hudTop, 60);
    EXPECT_LT(Brightness(rendertest::RgbAt(frames["options-over-pause-menu"], 100, 400)),
              Brightness(rendertest::RgbAt(frames["hud"], 100, 400)));
}

} // namespace
} // namespace gamerun
