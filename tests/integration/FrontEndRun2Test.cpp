// More of the front end through the real game: the developer keys F8 and F9 on the global map,
// deletions through the players' list that must touch only what is the player's own, the
// story's subtitles at their times, the trailer at a close request, a script pause sliding the
// HUD away; and frames on OpenGL of the debug views, a script pause, a wide window's side
// pieces, a story scene and a comics still.

#include "tests/integration/FrontEndRunSupport.h"

#include "Game/ui/cutscenes/VideoSceneEvent.h"
#include "Game/ui/frontend/SplashScreen.h"
#include "Game/ui/globalmap/GlobalMapScreen.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace gamerun {
namespace {

bool MapAtRest(ScriptedGame& g)
{
    return Attached(g.globalMapScreen) && g.globalMapScreen->state == 0;
}

// Clicks the players' list entry of that name.
void ClickEntry(ScriptedGame& g, const ProfilesDialog& dialog, const char16_t* name)
{
    for (const PushButton* entry : dialog.GetProfileButtons()) {
        if (entry->GetCaption() == WString(name))
            ClickButton(g, *entry);
    }
}

// The global map's developer keys: F8 unlocks every career level, F9 takes the player back to
// the start and deletes the save of the village behind the menu; both write the players' file
// and show the map again.
TEST_F(FrontEndRunTest, F8AndF9OnTheGlobalMap)
{
    GameFolder folder(Scratch("map-keys"), Product({{"cheatsEnabled", "true"}}));
    Steps steps;
    EnterTheMenuAs(steps, "Ann");
    int pinsAtStart = -1;
    fs::path menuSave;
    const fs::path profilesFile = folder.UserFolder() / "profiles.xml";
    steps.Do([](ScriptedGame&) {
             HideMainMenu();
             ShowGlobalMap(false, false);
         })
        .Then(MapAtRest)
        .Do([&](ScriptedGame& g) {
            pinsAtStart = g.globalMapScreen->pins.GetCount();
            EXPECT_EQ(g.currentProfile->numCareerLevelsCompleted, 0);
            g.PressKey(VK_F8);
        })
        .Wait(2)
        .Then(MapAtRest)
        .Do([&](ScriptedGame& g) {
            EXPECT_EQ(g.currentProfile->numCareerLevelsCompleted, CareerLevels.GetCount());
            EXPECT_NE(ReadText(profilesFile).find("numCareerLevelsCompleted=\"" + std::to_string(CareerLevels.GetCount()) + "\""),
                      std::string::npos);
            EXPECT_GT(g.globalMapScreen->pins.GetCount(), pinsAtStart) << "the map shows the unlocked levels";
            // A save of the village behind the menu, and a player further on, for F9 to undo.
            menuSave = g.GetSaveFilePath(true, 0, true).CStr();
            ASSERT_FALSE(menuSave.empty());
            fs::create_directories(menuSave.parent_path());
            std::ofstream(menuSave) << "saved";
            g.currentProfile->currentCareerLevel = 2;
            g.PressKey(VK_F9);
        })
        .Wait(2)
        .Then(MapAtRest)
        .Do([&](ScriptedGame& g) {
            EXPECT_EQ(g.currentProfile->numCareerLevelsCompleted, 0);
            EXPECT_EQ(g.currentProfile->currentCareerLevel, 0);
            const std::string written = ReadText(profilesFile);
            EXPECT_EQ(written.find("numCareerLevelsCompleted="), std::string::npos) << written;
            EXPECT_EQ(written.find("currentCareerLevel="), std::string::npos) << written;
            EXPECT_FALSE(fs::exists(menuSave)) << "the menu village's save is gone";
            EXPECT_EQ(g.globalMapScreen->pins.GetCount(), pinsAtStart);
        });
    EXPECT_EQ(Run(steps, 2000), 0);
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
}

// Deleting players through the list takes only their own: a saves folder that is a link to a
// folder outside the user folder loses the link alone; of two players that shared a uid in the
// file, deleting the later keeps the earlier's saves; a player without a uid has "00000000".
TEST_F(FrontEndRunTest, DeletingPlayersTakesOnlyTheirOwnSaves)
{
    GameFolder folder(Scratch("profiles-own"));
    const fs::path users = folder.UserFolder();
    const fs::path outside = folder.Root() / "elsewhere";
    fs::create_directories(users);
    fs::create_directories(outside);
    std::ofstream(outside / "test1.sav") << "not the game's";
    fs::create_directory_symlink(outside, users / "0000000A");
    fs::create_directories(users / "0000000B");
    std::ofstream(users / "0000000B" / "test1.sav") << "Bob's";
    fs::create_directories(users / "00000000");
    std::ofstream(users / "00000000" / "test1.sav") << "Zed's";
    std::ofstream(users / "profiles.xml") << "<Profiles currentID=\"0000000A\">\n"
                                             "  <Player name=\"Ann\" uid=\"0000000A\"/>\n"
                                             "  <Player name=\"Bob\" uid=\"0000000B\"/>\n"
                                             "  <Player name=\"Bea\" uid=\"0000000B\"/>\n"
                                             "  <Player name=\"Zed\"/>\n"
                                             "</Profiles>\n";
    Steps steps;
    ProfilesDialog* dialog = nullptr;
    const auto open = [&](ScriptedGame& g) {
        dialog = g.mainMenuScreen->GetProfilesDialog();
        return Attached(dialog) && dialog->GetPhase() >= 1.2f && dialog->IsShown();
    };
    // Selects the player, asks for the deletion and confirms it.
    const auto remove = [&](const char16_t* name) {
        steps.Do([&, name](ScriptedGame& g) { ClickEntry(g, *dialog, name); })
            .Then([&, name](ScriptedGame&) {
                return dialog->GetSelectedProfile() && dialog->GetSelectedProfile()->name == WString(name);
            })
            .Do([&](ScriptedGame& g) { ClickButton(g, *dialog->GetDeleteButton()); })
            .Then([&](ScriptedGame&) {
                MessageDialog* ask = dialog->GetConfirmDeleteDialog();
                return Attached(ask) && ask->GetPhase() >= 1.2f;
            })
            .Do([&](ScriptedGame& g) { ClickButton(g, *dialog->GetConfirmDeleteDialog()->GetFirstButton()); })
            .Then([&](ScriptedGame&) { return !Attached(dialog->GetConfirmDeleteDialog()); });
    };
    steps.Then([](ScriptedGame& g) {
             MainMenuScreen* menu = g.mainMenuScreen;
             return Attached(menu) && g.currentProfile && !Attached(menu->GetFade()) && g.IsLoadingDone();
         })
        .Do([](ScriptedGame& g) {
            EXPECT_EQ(g.profiles.GetCount(), 4);
            EXPECT_EQ(g.currentProfile->name, WString(u"Ann"));
            ClickButton(g, *g.mainMenuScreen->GetButton(MainMenuScreen::ChangePlayerId));
        })
        .Then(open);
    remove(u"Ann");
    steps.Do([&](ScriptedGame&) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(users / "0000000A"))) << "the link is gone";
        EXPECT_EQ(ReadText(outside / "test1.sav"), "not the game's") << "what it pointed at stays";
    });
    remove(u"Bea");
    steps.Do([&](ScriptedGame& g) {
        EXPECT_EQ(ReadText(users / "0000000B" / "test1.sav"), "Bob's");
        EXPECT_EQ(g.profiles.GetCount(), 2);
    });
    remove(u"Zed");
    steps.Do([&](ScriptedGame& g) {
             EXPECT_FALSE(fs::exists(users / "00000000"));
             EXPECT_EQ(ReadText(users / "0000000B" / "test1.sav"), "Bob's");
             ASSERT_EQ(g.profiles.GetCount(), 1);
             EXPECT_EQ(g.currentProfile->name, WString(u"Bob"));
             ClickButton(g, *dialog->GetOkButton());
         })
        .Then([&](ScriptedGame&) { return !Attached(dialog); });
    EXPECT_EQ(Run(steps, 2000), 0);
    const std::string written = ReadText(users / "profiles.xml");
    EXPECT_NE(written.find("name=\"Bob\" uid=\"0000000B\""), std::string::npos) << written;
    EXPECT_EQ(written.find("Bea"), std::string::npos) << written;
    // The one problem line: the shared uid, found when the file was read.
    const std::vector<std::string> problems = ProblemLines(folder.ReadLog());
    ASSERT_EQ(problems.size(), 1u) << folder.ReadLog();
    EXPECT_NE(problems[0].find("0000000B"), std::string::npos) << problems[0];
}

// Each subtitle of the story shows from its start to its end time on the scene's clock, with
// its localized text.
TEST_F(FrontEndRunTest, TheStorysSubtitlesShowAtTheirTimes)
{
    GameFolder folder(Scratch("subtitles"));
    struct Shown {
        float first = -1;
        float last = -1;
        float end = 0;
        std::u16string text;
    };
    std::map<std::pair<int, float>, Shown> seen;  // by scene and start time
    Steps steps;
    EnterTheMenuAs(steps, "Ann");
    steps.Then([](ScriptedGame& g) { return g.IsLoadingDone(); })
        .Do([](ScriptedGame& g) { ClickButton(g, *g.mainMenuScreen->GetButton(MainMenuScreen::PlayId)); })
        .Then([&](ScriptedGame& g) {
            VideoPlayerScreen* player = g.videoPlayerScreen;
            if (!Attached(player))
                return !seen.empty() && g.currentLevel && !g.menuLevelRunning;
            for (const VideoSceneEvent* event : player->GetEvents()) {
                const auto* subtitle = dynamic_cast<const SubtitleEvent*>(event);
                if (!subtitle || !subtitle->started || subtitle->stopped)
                    continue;
                Shown& shown = seen[{player->GetScene(), subtitle->start}];
                if (shown.first < 0)
                    shown.first = player->GetTime();
                shown.last = player->GetTime();
                shown.end = subtitle->end;
                shown.text = subtitle->text.Std();
            }
            return false;
        });
    ScriptedGame game(22000, [&steps](ScriptedGame& g) { steps(g); }, steps.Progress());
    EXPECT_EQ(game.Run(), 0);
    EXPECT_TRUE(steps.AllDone()) << "stopped before step " << steps.Reached();
    const struct {
        int scene;
        float start, end;
    } expected[] = {
        {0, 3.5f, 12.5f}, {1, 0.5f, 8}, {2, 0.5f, 6},  {2, 6, 10},   {5, 0.5f, 7},
        {6, 13, 18},      {6, 18, 23},  {6, 23, 28},   {6, 28, 33},  {6, 33, 41},
    };
    EXPECT_EQ(seen.size(), std::size(expected));
    // One frame of the fake clock late at most, either way.
    constexpr float Frame = 0.05f;
    std::set<std::u16string> texts;
    for (const auto& e : expected) {
        SCOPED_TRACE(testing::Message() << "scene " << e.scene << " at " << e.start);
        const auto found = seen.find({e.scene, e.start});
        ASSERT_NE(found, seen.end());
        const Shown& shown = found->second;
        EXPECT_GE(shown.first, e.start);
        EXPECT_LT(shown.first, e.start + Frame);
        EXPECT_FLOAT_EQ(shown.end, e.end);
        EXPECT_LT(shown.last, e.end);
        EXPECT_GE(shown.last, e.end - Frame);
        EXPECT_FALSE(shown.text.empty());
        EXPECT_EQ(shown.text.find(u"VideoScene."), std::u16string::npos) << "the text, not its key";
        texts.insert(shown.text);
    }
    EXPECT_EQ(texts.size(), std::size(expected)) << "ten different texts";
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
}

// With showDemoTrailerOnExit a close request plays the trailer, whose end ends the program
// with code 0; a second close while it plays ends the program at once.
TEST_F(FrontEndRunTest, TheTrailerAtACloseAndASecondClose)
{
    for (const bool secondClose : {false, true}) {
        SCOPED_TRACE(secondClose ? "closed again" : "played out");
        CareerLevels.Clear();
        LevelsLoaded = false;
        GameFolder folder(Scratch("trailer"), Product({{"showDemoTrailerOnExit", "true"}}));
        Steps steps;
        int closedAgainAt = -1;
        float played = 0;
        EnterTheMenuAs(steps, "Ann");
        steps.Do([](ScriptedGame& g) { g.Close(); })
            .Then([](ScriptedGame& g) {
                return Attached(g.videoPlayerScreen) && g.videoPlayerScreen->GetScene() == TrailerScene;
            })
            .Do([](ScriptedGame& g) {
                EXPECT_FALSE(g.IsQuitRequested()) << "the trailer first";
                EXPECT_FALSE(Attached(g.mainMenuScreen));
            })
            .Wait(30)
            .Then([&](ScriptedGame& g) {
                if (Attached(g.videoPlayerScreen))
                    played = g.videoPlayerScreen->GetTime();
                if (secondClose && closedAgainAt < 0) {
                    closedAgainAt = g.frame;
                    g.Close();
                }
                return false;  // the program ends here
            });
        ScriptedGame game(3000, [&steps](ScriptedGame& g) { steps(g); }, steps.Progress());
        EXPECT_EQ(game.Run(), 0);
        EXPECT_EQ(steps.Reached(), 8u) << "the last step waits for the end";
        if (secondClose) {
            EXPECT_LE(game.frame - closedAgainAt, 2) << "at once";
            EXPECT_LT(played, 2.0f);
        } else {
            EXPECT_GT(played, 2.0f) << "the trailer played to its end";
        }
        EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
    }
}

// A script's pause with borders slides the top strip 150 px up and the bottom strip, with the
// menu button and the goals panel, 170 px down over a second; the debug button stays. After
// the pause they come back over a second.
TEST_F(FrontEndRunTest, AScriptPauseWithBordersSlidesTheHudAway)
{
    GameFolder folder(Scratch("script-pause"), Product({{"cheatsEnabled", "true"}}));
    Arguments({"-level", "test2"});
    struct Sample {
        int frame;  // played frames, 10 ms of game time each on the fake clock
        float slide, bars, menuY, panelY, debugY;
    };
    std::vector<Sample> away, back;
    const auto sample = [](ScriptedGame& g) {
        Hud* hud = g.currentLevel->hud;
        return Sample{g.PlayedFrames(), hud->slide, hud->barsAmount, hud->menuButton->rect.y, hud->goalsPanel->rect.y,
                      hud->debugButton ? hud->debugButton->rect.y : -1};
    };
    Steps steps;
    EnterTheLevel(steps, "test2");
    steps.Do([&](ScriptedGame& g) {
             away.push_back(sample(g));
             g.currentLevel->PauseFromScript(1);
         })
        .Then([&](ScriptedGame& g) {
            away.push_back(sample(g));
            return away.back().slide >= 1 && away.back().bars >= 1;
        })
        .Do([&](ScriptedGame& g) {
            EXPECT_TRUE(g.currentLevel->IsScriptPaused());
            back.push_back(sample(g));
            g.currentLevel->ResumeFromScript();
        })
        .Then([&](ScriptedGame& g) {
            back.push_back(sample(g));
            return back.back().slide <= 0 && back.back().bars <= 0;
        });
    EXPECT_EQ(Run(steps, 2000), 0);
    for (const std::vector<Sample>* run : {&away, &back}) {
        ASSERT_GE(run->size(), 3u);
        EXPECT_NEAR(run->back().frame - run->front().frame, 100, 10) << "a second each way";
        for (const Sample& s : *run) {
            EXPECT_NEAR(s.menuY, 713 + 170 * s.slide, 0.01f);
            EXPECT_NEAR(s.panelY, 670 + 170 * s.slide, 0.01f);
            EXPECT_FLOAT_EQ(s.debugY, 735) << "the debug button does not slide";
            EXPECT_NEAR(s.bars, s.slide, 0.02f) << "the borders come and go with the strips";
        }
    }
    EXPECT_FLOAT_EQ(away.back().menuY, 713 + 170);
    EXPECT_FLOAT_EQ(away.back().panelY, 670 + 170);
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
}

// The level's debug views, each key pressed alone (G cells, Z regions, 9 entity bounds, 0 the
// overlay), and a script pause with its borders.
TEST_F(FrontEndFramesTest, TheDebugViewsAndAScriptPause)
{
    GameFolder folder(Scratch("frames-debug"), Product({{"cheatsEnabled", "true"}}));
    Arguments({"-level", "test2"});
    std::map<std::string, Image> frames;
    Steps steps;
    CutTheSplash(steps);
    EnterTheLevel(steps, "test2");
    steps.Do([](ScriptedGame& g) { g.DispatchMouseMove(500, 400); }).Wait(3).Do([&](ScriptedGame& g) {
        frames["debug-none"] = Capture(g);
    });
    const struct {
        int key;
        const char* name;
    } views[] = {{'G', "debug-cells"}, {'Z', "debug-regions"}, {'9', "debug-bounds"}, {'0', "debug-overlay"}};
    for (const auto& view : views) {
        steps.Do([key = view.key](ScriptedGame& g) { g.DispatchKeyDown(key); })
            .Wait(3)
            .Do([&frames, view](ScriptedGame& g) {
                frames[view.name] = Capture(g);
                g.DispatchKeyDown(view.key);  // off again
            })
            .Wait(3);
    }
    steps.Do([](ScriptedGame& g) { g.currentLevel->PauseFromScript(1); })
        .Then([](ScriptedGame& g) { return g.currentLevel->hud->slide >= 1 && g.currentLevel->hud->barsAmount >= 1; })
        .Wait(3)
        .Do([&](ScriptedGame& g) { frames["script-pause"] = Capture(g); });
    EXPECT_EQ(Run(steps, 2000), 0);
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
    Save(frames);
    ASSERT_EQ(frames.size(), 6u);
    const Image& plain = frames["debug-none"];
    // The map between the strips: G lays the cells' grid images over it, green where one may
    // build; Z the regions', green where a cell reaches the main building.
    const IntRect map(0, 70, 1024, 530);
    const int greenBefore = CountPixels(plain, map, Greenish);
    for (const char* name : {"debug-cells", "debug-regions"})
        EXPECT_GT(CountPixels(frames[name], map, Greenish), greenBefore + 5000) << name;
    // The overlay's lines of white text at the top left.
    const IntRect lines(30, 90, 220, 120);
    EXPECT_GT(CountPixels(frames["debug-overlay"], lines, White), CountPixels(plain, lines, White) + 100);
    // The borders cover the top and bottom 100 rows where the strips stood.
    const Image& paused = frames["script-pause"];
    for (const int y : {5, 50, 95, 680, 760})
        EXPECT_LT(Brightness(rendertest::RgbAt(paused, 512, y)), 10) << y;
    EXPECT_GT(Brightness(rendertest::RgbAt(plain, 512, 30)), 60) << "the top strip, before";
}

// A window wider than 4:3: the HUD paints its side pieces into the borders beside the top and
// bottom strips.
TEST_F(FrontEndFramesTest, AWideWindowShowsTheHudsSidePieces)
{
    plat::SetDesktopModeOverride({1366, 768, 32, 60});
    plat::GraphicsConfig& config = plat::GetGraphicsConfig();
    config.displayFromSdl = false;
    config.adapters[0].desktopMode = {1366, 768, 60, D3DFMT_X8R8G8B8};
    config.adapters[0].modes.push_back(config.adapters[0].desktopMode);
    GameFolder folder(Scratch("frames-wide-hud"), Product({{"cheatsEnabled", "true"}}));
    Arguments({"-level", "test2"});
    Image wide;
    Steps steps;
    CutTheSplash(steps);
    EnterTheLevel(steps, "test2");
    steps.Wait(3).Do([&](ScriptedGame& g) {
        wide.width = 0;
        g.CaptureScreen(IntRect(0, 0, 1366, 768), IntPoint(1366, 768), wide);
    });
    const int code = Run(steps, 1500);
    plat::ClearDesktopModeOverride();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
    ASSERT_EQ(wide.width, 1366);
    rendertest::SaveFrame(wide, ZV_TEST_SCRATCH, "hud-wide.png");
    // The borders are 171 pixels wide: the pieces stand against the game area, the top one
    // beside the top strip, the bottom ones beside the bottom strip.
    EXPECT_GT(Brightness(rendertest::RgbAt(wide, 165, 20)), 40) << "top left";
    EXPECT_GT(Brightness(rendertest::RgbAt(wide, 165, 740)), 40) << "bottom left";
    EXPECT_GT(Brightness(rendertest::RgbAt(wide, 1366 - 165, 740)), 40) << "bottom right";
}

// A story scene with its subtitle and the skip label under the pointer, and a still of the
// comics that touch screens show instead. To keep the run short, a known player skips the first
// start, the splash is cut short and the scene is started at once.
TEST_F(FrontEndFramesTest, ASceneFrameAndAComicsStill)
{
    std::map<std::string, Image> frames;
    for (const bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "comics" : "scene");
        CareerLevels.Clear();
        LevelsLoaded = false;
        GameFolder folder(Scratch(touch ? "frames-comics" : "frames-scene"),
                          Product({{"touchScreenDevice", touch ? "true" : "false"}}));
        fs::create_directories(folder.UserFolder());
        std::ofstream(folder.UserFolder() / "profiles.xml")
            << "<Profiles currentID=\"0000000A\"><Player name=\"Ann\" uid=\"0000000A\"/></Profiles>\n";
        Steps steps;
        CutTheSplash(steps);
        steps.Then([](ScriptedGame& g) { return Attached(g.mainMenuScreen) && g.IsLoadingDone() && g.currentProfile; })
            .Do([touch](ScriptedGame& g) {
                HideMainMenu();
                if (touch)
                    g.comicsScreen->Play();
                else
                    g.videoPlayerScreen->BuildTimeline(0);
            });
        if (touch) {
            // The second still, with the first subtitle in the bar.
            steps.Then([](ScriptedGame& g) {
                     ComicsScreen* comics = g.comicsScreen;
                     return Attached(comics) && comics->GetTime() >= 5 && comics->GetSubtitleAlpha() >= 1;
                 })
                .Do([&](ScriptedGame& g) {
                    EXPECT_EQ(g.comicsScreen->GetStillIndex(), 1);
                    frames["comics"] = Capture(g);
                });
        } else {
            // The first subtitle is in from 3.8 s.
            steps.Then([](ScriptedGame& g) { return g.videoPlayerScreen->GetTime() >= 3.7f; })
                .Do([](ScriptedGame& g) {
                    const PushButton* skip = g.videoPlayerScreen->GetSkipButton();
                    const Vector2 origin = skip->ScreenToLocal(0, 0);
                    g.DispatchMouseMove(static_cast<int>(skip->GetWidth() / 2 - origin.x),
                                        static_cast<int>(skip->GetHeight() / 2 - origin.y));
                })
                .Then([](ScriptedGame& g) {
                    return g.videoPlayerScreen->GetSkipButton()->hovered && g.videoPlayerScreen->GetTime() >= 3.85f;
                })
                .Do([&](ScriptedGame& g) {
                    EXPECT_EQ(g.videoPlayerScreen->GetScene(), 0);
                    frames["scene"] = Capture(g);
                });
        }
        EXPECT_EQ(Run(steps, 2500), 0);
        EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
    }
    Save(frames);
    ASSERT_EQ(frames.size(), 2u);
    for (const char* name : {"scene", "comics"}) {
        SCOPED_TRACE(name);
        const Image& frame = frames[name];
        EXPECT_GT(Brightness(rendertest::RgbAt(frame, 512, 300)), 40) << "the picture";
        // The subtitle bar along the bottom, its text in black across the middle.
        EXPECT_GT(Brightness(rendertest::RgbAt(frame, 40, 732)), 60) << "the bar";
        EXPECT_GT(CountPixels(frame, IntRect(100, 700, 824, 64), [](int r, int g, int b) { return r + g + b < 60; }),
                  20)
            << "the subtitle";
    }
    // The skip label, white at the top right.
    EXPECT_GT(CountPixels(frames["scene"], IntRect(800, 2, 224, 18), White), 10);
}

} // namespace
} // namespace gamerun
