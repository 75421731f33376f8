// The global map through the real game on the headless backend and the fake clock: a new
// player's first won level and the map's zoom out of it, the arrivals, the first conversation,
// the panel and the scrolling, a pin into the second level and back with its conversation and
// the rank counting up; the same road in memory-efficient mode; the long level list with a
// player far on and the sixth level's two speakers, and Back while its conversation waits;
// and damaged map files, missing fog pictures and an empty rank list, each giving a
// working map and its log line.

#include "tests/integration/GlobalMapRunSupport.h"

#include "Engine/foundation/LocalizedText.h"
#include "Game/app/Balance.h"
#include "Game/effects/HighlightRing.h"
#include "Game/ui/frontend/AwardPopup.h"
#include "Game/ui/frontend/ItemsInfoDialog.h"
#include "Game/ui/frontend/TrophiesDialog.h"
#include "Game/ui/hud/CharacterDialogPanel.h"
#include "tools/SettingsFiles.h"

namespace gamerun {
namespace {

// The level of that name running, faded in.
Steps::Step LevelRunning(const char* name)
{
    return [name](ScriptedGame& g) {
        return g.currentLevel && !g.menuLevelRunning && g.GetCurrentLevelDescription().name == name &&
               !g.currentLevel->IsFadeShown();
    };
}

class GlobalMapRunTest : public FrontEndRunTest {
protected:
    static GameFolder::Edit Cheats() { return Product({{"cheatsEnabled", "true"}}); }
    // A test file in the game folder's data, beside the generated ones.
    static void WriteData(const GameFolder& folder, const std::string& name, const std::string& text)
    {
        const fs::path path = folder.Root() / "Data" / name;
        fs::remove(path);
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Balance(const char* name)
    {
        for (const BalanceFixture& fixture : BalanceFixtures())
            if (fixture.name == name)
                return fixture.text;
        ADD_FAILURE() << name;
        return std::string();
    }
};

// Default list, new player, cheats on: the whole road of the map between two levels.
TEST_F(GlobalMapRunTest, AWonLevelBringsTheMapBackWithItsArrivalsAndItsPinStartsTheNext)
{
    GameFolder folder(Scratch("map-road"), Cheats());
    WriteData(folder, "BalanceGlobalMap.xml", Balance("BalanceGlobalMap"));
    const Array<int> ranks = ::Balance::GlobalMapScoreUpgradeValues;
    Arguments({"-balance", "BalanceGlobalMap"});
    Steps steps;
    EnterTheMenuAs(steps, "Tester");
    int zoomFrames = 0;
    float revealSeen = 0;
    std::vector<std::pair<float, IntPoint>> walk;  // walk time and the flag's position
    std::vector<float> footprintTimes;
    int lastFootprints = 0;
    float hopSoundAt = -1, ringAt = -1;
    bool expertShown = false;
    std::vector<AmbientSprite*> pinFog;
    float fogWatch = 0;
    steps.Do([](ScriptedGame& g) { ClickButton(g, *g.mainMenuScreen->GetButton(MainMenuScreen::PlayId)); })
        .Then(LevelRunning("test1"))
        .Do([](ScriptedGame& g) { g.HearSounds(); });
    WinWithW(steps);
    steps
        .Then([&](ScriptedGame& g) {
            // Back over the leaving level: the map zooms out of the pin just won.
            GlobalMapScreen& map = Map(g);
            if (map.state == 4) {
                EXPECT_TRUE(Panel(g).zoomingOut);
                EXPECT_NE(map.snapshot, nullptr);
                EXPECT_EQ(map.chosenLevel, 0);
                EXPECT_FALSE(map.awardPopup->active) << "the expert trophy waits for the idle map";
                ++zoomFrames;
                return false;
            }
            return map.state == 0;
        })
        .Do([&](ScriptedGame& g) {
            GlobalMapScreen& map = Map(g);
            EXPECT_GT(zoomFrames, 100) << "the zoom-out takes 1.7 s";
            EXPECT_FALSE(Panel(g).zoomingOut);
            EXPECT_EQ(map.snapshot, nullptr);
            EXPECT_TRUE(map.regionRevealRunning);
            EXPECT_EQ(map.levelsCompleted, 1);
            for (AmbientSprite* patch : map.ownedSprites) {
                const float dx = patch->x + 100 - CareerLevels[1].mapPos.x, dy = patch->y + 76 - CareerLevels[1].mapPos.y;
                if (patch->IsFog() && std::hypot(dx, dy) < 170)
                    pinFog.push_back(patch);
            }
            EXPECT_FALSE(pinFog.empty()) << "fog around the new pin, to dissolve";
            // The level's own goals played their sounds: from here on the map's.
            g.heard.clear();
        })
        .Then([&](ScriptedGame& g) {
            GlobalMapScreen& map = Map(g);
            // The expert trophy the first level earned comes up once the map is idle.
            expertShown = expertShown || (map.awardPopup->active && map.awardPopup->trophy);
            if (map.regionRevealRunning) {
                revealSeen = map.regionRevealTime;
                return false;
            }
            return true;
        })
        .Then([&](ScriptedGame& g) {
            GlobalMapScreen& map = Map(g);
            if (map.walkRunning) {
                // The position the last frame computed, before its time moved on.
                walk.push_back({map.walkTime - 0.01f, map.walkerPos});
                // Until the first footprint fades, each new one adds to the count.
                if (map.walkTime < 0.95f && map.footprints.GetCount() > lastFootprints)
                    footprintTimes.push_back(map.walkTime);
                lastFootprints = map.footprints.GetCount();
                return false;
            }
            return !walk.empty();
        })
        .Then([&](ScriptedGame& g) {
            GlobalMapScreen& map = Map(g);
            if (hopSoundAt < 0 && g.TimesHeard("Sounds/goalChecked") > 0)
                hopSoundAt = map.pinHopTime;
            if (ringAt < 0 && map.ring->GetParent())
                ringAt = map.pinHopTime;
            return !map.pinHopRunning;
        })
        .Then([&](ScriptedGame& g) {
            fogWatch += 0.01f;
            for (AmbientSprite* patch : pinFog)
                if (!patch->IsGoneFog())
                    return false;
            (void)g;
            return true;
        })
        .Do([&](ScriptedGame& g) {
            EXPECT_GE(revealSeen, 1.98f);
            EXPECT_LE(revealSeen, 2.0f);
            // The flag on the curve from pin 0 to pin 1 through the first way's control points.
            GlobalMapScreen& map = Map(g);
            ASSERT_GE(map.wayNormals.GetCount(), 1);
            const GlobalMapWayNormal& way = map.wayNormals[0];
            const IntPoint a = CareerLevels[0].mapPos, d = CareerLevels[1].mapPos;
            for (size_t i = 0; i < walk.size(); i += 17) {
                const double u = std::min(1.0, walk[i].first / 1.5), v = 1 - u;
                const double x = v * v * v * a.x + 3 * v * v * u * way.normal1.x + 3 * v * u * u * way.normal2.x + u * u * u * d.x;
                const double y = v * v * v * a.y + 3 * v * v * u * way.normal1.y + 3 * v * u * u * way.normal2.y + u * u * u * d.y;
                EXPECT_NEAR(walk[i].second.x, x, 3) << walk[i].first;
                EXPECT_NEAR(walk[i].second.y, y, 3) << walk[i].first;
            }
            ASSERT_GE(footprintTimes.size(), 9u);
            for (size_t i = 1; i < footprintTimes.size(); ++i)
                EXPECT_NEAR(footprintTimes[i] - footprintTimes[i - 1], 0.1f, 0.015f);
            EXPECT_EQ(g.TimesHeard("Sounds/goalChecked"), 1);
            EXPECT_NEAR(hopSoundAt, 0.25f, 0.015f);
            EXPECT_NEAR(ringAt, 1.1f, 0.015f);
            EXPECT_EQ(map.ring->rect.x, CareerLevels[1].mapPos.x);
            EXPECT_LE(fogWatch, 2.6f) << "the fog around the pin is gone 2.5 s after its dissolve began";
            EXPECT_TRUE(expertShown);
            EXPECT_FALSE(map.pendingTrophyAward);
        })
        // The award goes by itself once its time is up.
        .Then([](ScriptedGame& g) { return !Attached(Map(g).awardPopup); })
        // The first conversation: Rainbow's line after 8 s of tutorial time, clicked away.
        .Then([](ScriptedGame& g) {
            const GlobalMapScreen& map = Map(g);
            if (!map.dialogPanel->IsBusy())
                return false;
            EXPECT_GT(map.tutorialTimer, ::Balance::TimeAtBeginningDialogGM + 7);
            EXPECT_TRUE(map.dialogPanel->IsSpeaking(String("Rainbow")));
            EXPECT_FALSE(g.currentProfile->HasFlag(3));
            return true;
        })
        .Then([](ScriptedGame& g) { return Map(g).dialogPanel->textAlpha >= 1; })
        .Do([](ScriptedGame& g) { g.Click(512, 300); })
        .Then([](ScriptedGame& g) { return !Map(g).tutorialActive; })
        .Do([](ScriptedGame& g) {
            EXPECT_TRUE(g.currentProfile->HasFlag(3)) << "the conversation finished";
            EXPECT_FALSE(Map(g).dialogPanel->IsCharacterShown(String("Rainbow")));
        })
        // The panel swallows clicks for a moment after its last line.
        .Wait(50)
        // The panel's Trophy button toggles its dialog, and the map ignores the mouse meanwhile.
        .Do([](ScriptedGame& g) { ClickButton(g, *Panel(g).trophyButton); })
        .Wait(3)
        .Do([](ScriptedGame& g) {
            EXPECT_TRUE(Panel(g).trophiesDialog->showing);
            EXPECT_FALSE(Map(g).receivesMouse);
        })
        .Wait(100)
        .Do([](ScriptedGame& g) { ClickButton(g, *Panel(g).trophyButton); })
        .Wait(3)
        .Do([](ScriptedGame& g) {
            EXPECT_FALSE(Panel(g).trophiesDialog->showing);
            EXPECT_TRUE(Map(g).receivesMouse);
            g.MoveMouse(512, 300);
        })
        .Do([](ScriptedGame& g) { plat::headless::PressKey(g.GetWindowHandle(), VK_RIGHT); })
        .Wait(2);
    // Keys and a drag: the scroll stays within the map, its speed within 600.
    float fastest = 0;
    int framesChecked = 0;
    int dragX = 700;
    const auto checkScroll = [&](ScriptedGame& g) {
        GlobalMapScreen& map = Map(g);
        EXPECT_GE(map.scrollX, 0);
        EXPECT_LE(map.scrollX, map.GetScrollLimit());
        fastest = std::max(fastest, std::fabs(map.scrollVelocity));
        return ++framesChecked % 150 == 0;
    };
    steps.Then(checkScroll)
        .Do([](ScriptedGame& g) {
            EXPECT_GT(Map(g).scrollX, 0) << "the right arrow key scrolled";
            plat::headless::ReleaseKey(g.GetWindowHandle(), VK_RIGHT);
            g.MoveMouse(700, 300);
        })
        .Do([](ScriptedGame& g) { plat::headless::PressButton(g.GetWindowHandle(), 1); })
        .Then([&](ScriptedGame& g) {
            // Drag to the right: the map moves back left.
            dragX = std::min(dragX + 15, 1000);
            g.MoveMouse(dragX, 300);
            checkScroll(g);
            return dragX >= 1000;
        })
        .Do([](ScriptedGame& g) { plat::headless::ReleaseButton(g.GetWindowHandle(), 1); })
        .Then(checkScroll)
        .Do([&](ScriptedGame& g) {
            EXPECT_LE(fastest, 600);
            EXPECT_GT(fastest, 0);
            g.MoveMouse(512, 300);
        })
        // Back to the left end with the other key, where pin 1 stands.
        .Do([](ScriptedGame& g) { plat::headless::PressKey(g.GetWindowHandle(), VK_LEFT); })
        .Then([&](ScriptedGame& g) {
            checkScroll(g);
            return Map(g).scrollX == 0;
        })
        .Do([](ScriptedGame& g) { plat::headless::ReleaseKey(g.GetWindowHandle(), VK_LEFT); })
        .Wait(50)
        .Do([&](ScriptedGame& g) {
            EXPECT_LE(fastest, 600);
            // Pin 1 starts test2, once the buttons are out and the in-game pictures are in.
            const IntPoint pin = CareerLevels[1].mapPos;
            g.Click(pin.x - static_cast<int>(Map(g).scrollX), pin.y - 30);
        })
        .Then([](ScriptedGame& g) { return Panel(g).transitionRunning; })
        .Then([](ScriptedGame& g) {
            GlobalMapScreen& map = Map(g);
            GlobalMapHudPanel& panel = Panel(g);
            if (map.state == 0) {
                EXPECT_TRUE(panel.transitionRunning);
                return false;
            }
            EXPECT_EQ(map.state, 2);
            EXPECT_EQ(panel.slide, 1) << "the buttons are out";
            EXPECT_TRUE(g.IsInGameLoaded());
            return true;
        })
        .Then(LevelRunning("test2"))
        .Do([](ScriptedGame& g) {
            EXPECT_FALSE(Attached(g.globalMapScreen));
            EXPECT_TRUE(Panel(g).zoomingIn) << "the map's picture zooms into the pin over the level";
        })
        .Then([](ScriptedGame& g) { return !Attached(g.globalMapScreen->hudPanel); })
        .Do([](ScriptedGame& g) {
            EXPECT_EQ(Map(g).state, 0);
            EXPECT_EQ(Map(g).snapshot, nullptr);
        });
    int64_t countedFrom = -1;
    int countFrames = 0;
    bool crossed = false;
    // A rank whose end lies just above the score before test2, whatever that score is: the
    // count-up after test2 crosses it.
    steps.Do([](ScriptedGame& g) {
        const int64_t before = static_cast<int64_t>(g.currentProfile->GetTotalScore());
        ::Balance::GlobalMapScoreUpgradeValues.Clear();
        ::Balance::GlobalMapScoreUpgradeValues.Add(static_cast<int>(before + 1));
        ::Balance::GlobalMapScoreUpgradeValues.Add(1 << 30);
    });
    WinWithW(steps);
    steps.Then([](ScriptedGame& g) { return MapAtRest(g) && !g.currentLevel; })
        .Then([&](ScriptedGame& g) {
            GlobalMapHudPanel& panel = Panel(g);
            if (countedFrom < 0)
                countedFrom = panel.shownScore;
            // The conversation of two won levels holds the count until its line is clicked away.
            if (Map(g).tutorialActive) {
                const CharacterDialogPanel& talk = *Map(g).dialogPanel;
                if (talk.lineShown && talk.textAlpha >= 1) {
                    EXPECT_TRUE(talk.IsSpeaking(String("Rainbow")));
                    EXPECT_EQ(talk.currentLine.text, LocalizedText::Get("TutorialGM.Reputation"));
                    EXPECT_EQ(panel.shownScore, countedFrom) << "no count while it talks";
                    g.Click(512, 300);
                }
                return false;
            }
            ++countFrames;
            // The rank's pop-up holds it too, until the player closes it.
            AwardPopup& popup = *Map(g).awardPopup;
            if (popup.active && popup.showing && !popup.trophy) {
                crossed = true;
                popup.Hide();
            } else if (popup.active && popup.showing) {
                popup.Hide();
            }
            return panel.shownScore == panel.totalScore || countFrames > 2000;
        })
        .Do([&](ScriptedGame& g) {
            GlobalMapHudPanel& panel = Panel(g);
            EXPECT_LT(countedFrom, panel.totalScore);
            EXPECT_EQ(panel.shownScore, panel.totalScore);
            EXPECT_TRUE(crossed) << "the rank's pop-up";
            EXPECT_EQ(panel.rankIndex, 1);
        });
    EXPECT_EQ(Run(steps, 32000), 0);
    ::Balance::GlobalMapScoreUpgradeValues = ranks;
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
}

// Memory-efficient mode: fades instead of zooms, and the map's pictures go with it.
TEST_F(GlobalMapRunTest, InMemoryEfficientModeTheMapFadesAndItsPicturesGoWithIt)
{
    GameFolder folder(Scratch("map-lean"), Product({{"cheatsEnabled", "true"}, {"memoryEfficientLoading", "true"}}));
    FarOnPlayer(folder);
    Arguments({"-levelspack", "Campaign25"});
    Steps steps;
    PlayToTheMap(steps);
    steps.Do([](ScriptedGame& g) {
             GlobalMapScreen& map = Map(g);
             const IntPoint pin = CareerLevels[5].mapPos;
             g.Click(pin.x - static_cast<int>(map.scrollX), pin.y - 30);
         })
        .Then([](ScriptedGame& g) { return Map(g).state == 2; })
        .Do([](ScriptedGame& g) {
            EXPECT_EQ(Map(g).snapshot, nullptr) << "no zoom picture";
            EXPECT_EQ(Map(g).GetFade()->mode, FadeModeOut);
        })
        .Then([](ScriptedGame& g) { return !Attached(g.globalMapScreen); })
        .Do([](ScriptedGame& g) {
            EXPECT_FALSE(g.IsGlobalMapLoaded()) << "unloaded at the hide";
            EXPECT_FALSE(Attached(Map(g).hudPanel));
        })
        .Then(LevelRunning("camp06"));
    WinWithW(steps);
    steps.Then([](ScriptedGame& g) { return Attached(g.globalMapScreen) && Map(g).state == 4; })
        .Do([](ScriptedGame& g) {
            EXPECT_EQ(Map(g).GetFade()->mode, FadeModeIn);
            EXPECT_FALSE(Panel(g).zoomingOut);
        })
        .Then(MapAtRest);
    EXPECT_EQ(Run(steps, 5000), 0);
    const std::string log = folder.ReadLog();
    EXPECT_NE(log.find("Unloading Global Map Screen resources"), std::string::npos);
    EXPECT_EQ(ProblemLines(log), std::vector<std::string>());
}

// The long list with a player five levels on and seven items.
TEST_F(GlobalMapRunTest, TheLongListsStripItsItemsAndTheSixthLevelsConversation)
{
    GameFolder folder(Scratch("map-long"), Cheats());
    FarOnPlayer(folder);
    Arguments({"-levelspack", "Campaign25"});
    Steps steps;
    PlayToTheMap(steps);
    steps.Do([](ScriptedGame& g) {
             GlobalMapHudPanel& panel = Panel(g);
             EXPECT_EQ(CareerLevels.GetCount(), 25);
             EXPECT_EQ(panel.items.GetCount(), 7);
             EXPECT_FALSE(panel.nextButton->disabled);
             ClickButton(g, *panel.nextButton);
         })
        .Wait(3)
        .Do([](ScriptedGame& g) {
            GlobalMapHudPanel& panel = Panel(g);
            EXPECT_EQ(panel.firstItem, 1);
            EXPECT_FALSE(panel.previousButton->disabled);
            // The first visible slot now holds the second item, the Extinguisher.
            g.MoveMouse(222 + 40, 765 - 40);
        })
        .Wait(5)
        .Do([](ScriptedGame& g) {
            ItemsInfoDialog& info = *Panel(g).itemsInfoDialog;
            EXPECT_TRUE(info.showing);
            EXPECT_EQ(info.item, 10);
            EXPECT_EQ(info.title, LocalizedText::Get("ItemsInfo.StoredItem.Extinguisher"));
            EXPECT_TRUE(Attached(&info));
            g.MoveMouse(512, 300);
            ClickButton(g, *Panel(g).playButton);
        })
        .Then(LevelRunning("camp06"));
    WinWithW(steps);
    steps.Then(MapAtRest)
        .Do([](ScriptedGame& g) {
            GlobalMapScreen& map = Map(g);
            EXPECT_EQ(map.levelsCompleted, 6);
            EXPECT_TRUE(map.tutorialActive);
            EXPECT_EQ(map.speakerQueue.GetCount(), 2);
            EXPECT_EQ(map.speakerQueue[0], String("BullSpear"));
            EXPECT_EQ(map.speakerQueue[1], String("Hero"));
            EXPECT_EQ(map.revealTarget, 8);
        })
        .Then([&](ScriptedGame& g) {
            // The map arrow at L(8) follows the scroll.
            GlobalMapHudPanel& panel = Panel(g);
            if (panel.tutorialArrows.GetCount() < 1 || !panel.tutorialArrows[0].followsMap)
                return false;
            EXPECT_EQ(panel.tutorialArrows[0].target.x, CareerLevels[8].mapPos.x);
            return true;
        })
        .Do([](ScriptedGame& g) {
            GlobalMapScreen& map = Map(g);
            int lifting = 0;
            for (AmbientSprite* patch : map.ownedSprites) {
                const float dx = patch->x + 150 - CareerLevels[8].mapPos.x, dy = patch->y + 114 - CareerLevels[8].mapPos.y;
                lifting += patch->IsFog() && patch->fogTimer != 0 && std::hypot(dx, dy) < 170 ? 1 : 0;
            }
            EXPECT_GT(lifting, 0) << "the fog around L(8) lifts";
        })
        // BullSpear speaks first, then Hero takes his place.
        .Then([](ScriptedGame& g) {
            const CharacterDialogPanel& talk = *Map(g).dialogPanel;
            return talk.IsSpeaking(String("BullSpear")) && talk.textAlpha >= 1;
        })
        .Do([](ScriptedGame& g) { g.Click(512, 300); })
        .Then([](ScriptedGame& g) { return Map(g).dialogPanel->IsSpeaking(String("Hero")); })
        .Do([](ScriptedGame& g) {
            const CharacterDialogPanel& talk = *Map(g).dialogPanel;
            EXPECT_FALSE(talk.IsCharacterShown(String("BullSpear")));
            EXPECT_EQ(talk.currentLine.text, LocalizedText::Get("HeroGM.Clothes"));
            EXPECT_TRUE(Map(g).tutorialActive);
        })
        .Then([](ScriptedGame& g) { return Map(g).dialogPanel->textAlpha >= 1; })
        .Do([](ScriptedGame& g) { g.Click(512, 300); })
        .Then([](ScriptedGame& g) { return !Map(g).tutorialActive; })
        .Do([](ScriptedGame& g) { EXPECT_TRUE(g.currentProfile->HasFlag(3)) << "the conversation finished"; })
        .Wait(50)
        .Do([](ScriptedGame& g) { ClickButton(g, *Panel(g).backButton); })
        .Then([](ScriptedGame& g) { return Attached(g.mainMenuScreen); });
    EXPECT_EQ(Run(steps, 5000), 0);
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
}

// Back while the sixth level's conversation waits for its first line ends the conversation.
TEST_F(GlobalMapRunTest, BackWhileAConversationWaitsEndsIt)
{
    GameFolder folder(Scratch("map-back"), Cheats());
    FarOnPlayer(folder);
    Arguments({"-levelspack", "Campaign25"});
    Steps steps;
    PlayToTheMap(steps);
    steps.Do([](ScriptedGame& g) { ClickButton(g, *Panel(g).playButton); }).Then(LevelRunning("camp06"));
    WinWithW(steps);
    steps.Then(MapAtRest)
        .Do([](ScriptedGame& g) {
             const GlobalMapScreen& map = Map(g);
             EXPECT_TRUE(map.tutorialActive);
             EXPECT_LT(map.tutorialTimer, ::Balance::TimeAtBeginningDialogGM);
             EXPECT_FALSE(g.currentProfile->HasFlag(3));
             ClickButton(g, *Panel(g).backButton);
         })
        .Then([](ScriptedGame& g) { return !Map(g).tutorialActive; })
        .Do([](ScriptedGame& g) {
            EXPECT_FALSE(Map(g).dialogPanel->IsBusy()) << "no line came";
            EXPECT_TRUE(g.currentProfile->HasFlag(3)) << "Back ends the conversation";
            EXPECT_EQ(Map(g).state, 5);
        })
        .Then([](ScriptedGame& g) { return Attached(g.mainMenuScreen); });
    EXPECT_EQ(Run(steps, 4000), 0);
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
}

// Damaged map files, missing fog pictures and an empty rank list: a working map each time,
// with its log line.
TEST_F(GlobalMapRunTest, DamagedDataStillGivesAWorkingMapAndItsLogLine)
{
    std::vector<std::pair<std::string, std::string>> runs;  // fixture and its line
    for (const GlobalMapFixture& fixture : GlobalMapFixtures())
        if (fixture.name != "many_objects" && fixture.name != "hostile")
            runs.push_back({fixture.name, fixture.logLine});
    runs.push_back({"missing", "error: 'Data/GlobalMap.xml': Failed opening an XML file."});
    runs.push_back({"no_fog", "warning: the fog pictures give a grid step of 0 x 0 pixels; the map has no fog."});
    runs.push_back({"no_ranks", ""});
    for (const auto& [name, line] : runs) {
        SCOPED_TRACE(name);
        GameFolder folder(Scratch(("map-data-" + name).c_str()));
        FarOnPlayer(folder);
        const fs::path data = folder.Root() / "Data";
        if (name == "missing") {
            fs::remove(data / "GlobalMap.xml");
        } else if (name == "no_fog") {
            // Every picture linked, but the fog's.
            const fs::path pictures = data / "Images";
            const fs::path source = fs::read_symlink(pictures);
            fs::remove(pictures);
            fs::create_directories(pictures);
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source)) {
                const fs::path target = pictures / fs::relative(entry.path(), source);
                if (entry.is_directory())
                    fs::create_directories(target);
                else if (entry.path().filename().string().rfind("FogWar_", 0) != 0)
                    fs::create_symlink(entry.path(), target);
            }
        } else if (name == "no_ranks") {
            WriteData(folder, "BalanceNoRanks.xml", Balance("BalanceNoRanks"));
        } else {
            for (const GlobalMapFixture& fixture : GlobalMapFixtures())
                if (fixture.name == name)
                    WriteData(folder, "GlobalMap.xml", fixture.text);
        }
        Arguments(name == "no_ranks" ? std::initializer_list<const char*>{"-levelspack", "Campaign25", "-balance", "BalanceNoRanks"}
                                     : std::initializer_list<const char*>{"-levelspack", "Campaign25"});
        Steps steps;
        PlayToTheMap(steps);
        steps.Wait(100).Do([](ScriptedGame& g) {
            GlobalMapScreen& map = Map(g);
            EXPECT_EQ(map.state, 0);
            EXPECT_EQ(map.levelsCompleted, 5);
            EXPECT_EQ(map.pins[5].kind, PinCurrent);
            EXPECT_GE(map.pins.GetCount(), 6);
            if (::Balance::GlobalMapScoreUpgradeValues.IsEmpty()) {
                EXPECT_EQ(Panel(g).barFill, 0) << "one open rank";
            }
        });
        EXPECT_EQ(Run(steps, 2000), 0);
        const std::vector<std::string> problems = ProblemLines(folder.ReadLog());
        const std::string log = folder.ReadLog();
        if (line.empty()) {
            EXPECT_EQ(problems, std::vector<std::string>());
        } else {
            EXPECT_NE(log.find(line), std::string::npos) << line;
            const bool problemLine = line.rfind("error: ", 0) == 0 || line.rfind("warning: ", 0) == 0;
            EXPECT_EQ(problems.size(), problemLine ? 1u : 0u) << (problems.empty() ? "" : problems[0]);
        }
    }
}

} // namespace
} // namespace gamerun
