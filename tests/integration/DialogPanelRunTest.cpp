// The dialog panel in the real game on test2 with the developer keys (headless backend, fake
// clock), called the way the script commands call it: portraits on both sides, lines with moods
// and highlights, waiting lines that let the player place a hut or wait for a goal, hints, the
// keys and the random fires held while a line is up, fast dialogs, a save in the middle of a
// talk, and a character name that cannot be a folder. The same talk drawn on OpenGL gives the
// frames a person looks at.

#include "tests/integration/FrontEndRunSupport.h"

#include "Engine/runtime/gui/Label.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/buildings/Building.h"
#include "Game/buildings/BuildingFactory.h"
#include "Game/buildings/BuildingTypes.h"
#include "Game/level/GridCell.h"
#include "Game/level/LevelEvents.h"
#include "Game/ui/hud/CharacterDialogPanel.h"

namespace gamerun {
namespace {

// There must be an open level. The reference belongs to that level, so the steps fetch it again
// instead of keeping it: the test closes the level and loads another halfway.
CharacterDialogPanel& PanelOf(ScriptedGame& g)
{
    return *g.currentLevel->dialogPanel;
}

// A line counts as shown when its text has fully appeared. Steps wait for this before they click,
// because an earlier click does not end the line.
bool Shown(ScriptedGame& g)
{
    return PanelOf(g).lineShown && PanelOf(g).textAlpha >= 1;
}

// Compares the line as it was added, with its mood mark and # signs, so callers pass the raw text
// and not what is drawn.
bool ShowsText(ScriptedGame& g, const char16_t* text)
{
    return PanelOf(g).currentLine.text == text && Shown(g);
}

int Burning(LevelScreen& level)
{
    int burning = 0;
    for (Building* building : level.buildingList)
        burning += building->isBurning ? 1 : 0;
    return burning;
}

// Lists the cells that are free together with their right and lower neighbours, row by row. This
// is a first choice only: whether the hut may stand there is decided by the placement ghost, so
// the caller tries the spots in turn.
std::vector<IntPoint> FreeHutSpots(LevelScreen& level)
{
    std::vector<IntPoint> spots;
    for (int y = 0; y < level.GetGridHeight(); ++y)
        for (int x = 0; x < level.GetGridWidth(); ++x)
            if (FreeLand(level, x, y) && FreeLand(level, x + 1, y) && FreeLand(level, x, y + 1))
                spots.push_back(IntPoint(x, y));
    return spots;
}

class DialogPanelRunTest : public FrontEndRunTest {};

// The steps are put together first and run by Run at the end, so the variables here are captured
// by reference and carry values from one step to a later one. The order of the steps is the story:
// each relies on the speakers, lines and resources left by those before it.
TEST_F(DialogPanelRunTest, TheLanternMansLevelTalksWaitsAndComesBackFromASaveMidTalk)
{
    GameFolder folder(Scratch("dialog-panel"), Product({{"cheatsEnabled", "true"}}));
    Arguments({"-level", "test2"});
    int wood = 0, burning = 0, released = 0;
    int triggers = 0;
    std::vector<IntPoint> spots;
    // Index of the next spot to try, so the one under the pointer is spot - 1.
    size_t spot = 0;
    int wait = 0;
    bool moved = false;
    Building* hut = nullptr;
    Steps steps;
    EnterTheLevel(steps, "test2");
    steps.Do([&](ScriptedGame& g) {
             CharacterDialogPanel& p = PanelOf(g);
             // A height of 0 asks the panel to choose: the first speaker on a side gets 680, the
             // second stands 400 higher at 280. BullSpear's own 300 is kept. The last argument is
             // the side, 0 for left and 1 for right.
             p.ShowCharacter("Hero", 0, 0);
             p.ShowCharacter("oldmanLantern", 0, 0);
             p.ShowCharacter("Rainbow", 0, 1);
             p.ShowCharacter("BullSpear", 300, 1);
             const struct {
                 const char* name;
                 int y;
                 bool right;
             } expected[] = {{"Hero", 680, false}, {"oldmanLantern", 280, false}, {"Rainbow", 680, true}, {"BullSpear", 300, true}};
             for (const auto& e : expected) {
                 EXPECT_EQ(p.FindCharacter(e.name)->y, e.y) << e.name;
                 EXPECT_EQ(p.FindCharacter(e.name)->side, e.right) << e.name;
             }
             EXPECT_EQ(p.FindCharacter("Hero")->talkCount, 6);
             EXPECT_EQ(p.FindCharacter("oldmanLantern")->talkCount, 3);
             // A count of 0 is no obstacle to speaking; BullSpear has a line further down.
             EXPECT_EQ(p.FindCharacter("BullSpear")->talkCount, 0);
             EXPECT_FALSE(p.IsBusy());
             // The mark in front sets the mood and a pair of # signs encloses a highlight. In this
             // test ":)" gives emotion 2, ":O" gives 3 and ":D" gives 1.
             p.AddLine("Hero", u":) Hello there, #friend#!");
             // Noted before the keys and the fire are tried, to show afterwards that nothing
             // changed.
             wood = g.currentLevel->GetResource(ResourceWood);
             burning = Burning(*g.currentLevel);
         })
        .Then([](ScriptedGame& g) { return PanelOf(g).lineShown && PanelOf(g).textAlpha > 0.2f; })
        .Do([](ScriptedGame& g) {
            CharacterDialogPanel& p = PanelOf(g);
            EXPECT_TRUE(p.IsBusy());
            EXPECT_EQ(std::string(p.speaker.CStr()), "Hero");
            EXPECT_EQ(p.FindCharacter("Hero")->emotion, 2);
            // Proves that the text is still appearing, so that the click below is really an early
            // one.
            EXPECT_LT(p.textAlpha, 0.99f);
            g.Click(500, 400);
        })
        .Wait(3)
        .Do([&](ScriptedGame& g) {
            EXPECT_TRUE(PanelOf(g).lineShown) << "a click while the text appears does nothing";
            // The developer keys and the random fires wait while someone speaks.
            g.PressKey('4');
            g.PressKey(VK_F5);
            LevelScreen& level = *g.currentLevel;
            // A timer at 0 makes a fire due at once, so if the count of burning buildings stays
            // the same, it is the open line that held it back.
            level.randomFireTimer = 0;
            level.UpdateRandomFires(0.01f);
        })
        .Wait(3)
        .Do([&](ScriptedGame& g) {
            EXPECT_EQ(g.currentLevel->GetResource(ResourceWood), wood);
            EXPECT_EQ(Burning(*g.currentLevel), burning);
            // Wood, fires and the save file are looked at three frames after the keys, so that the
            // presses have had time to be handled.
            EXPECT_FALSE(fs::exists(g.GetSaveFilePath(false, -1, false).CStr())) << "F5 saved nothing";
        })
        .Then([](ScriptedGame& g) { return Shown(g); })
        .Do([](ScriptedGame& g) { g.Click(500, 400); })
        .Then([](ScriptedGame& g) { return !PanelOf(g).IsBusy(); })
        .Do([&](ScriptedGame& g) { released = g.PlayedFrames(); })
        .Wait(10)
        .Do([](ScriptedGame& g) { EXPECT_TRUE(PanelOf(g).receivesMouse) << "clicks are swallowed 0.3 s after the last line"; })
        .Then([](ScriptedGame& g) { return !PanelOf(g).receivesMouse; })
        .Do([&](ScriptedGame& g) {
            // The panel still took the mouse ten frames after the last line and must let go before
            // frame 60, or the player's clicks on the level would stay lost.
            EXPECT_LT(g.PlayedFrames() - released, 60);
            CharacterDialogPanel& p = PanelOf(g);
            // The # pair encloses a stretch too long for one row, so the highlight has to survive
            // the wrapping.
            p.AddLine("oldmanLantern", u":O The lantern of the #old man has burnt through every single night since the very first# winter came down into the valley.");
        })
        .Then([](ScriptedGame& g) { return Shown(g); })
        .Do([](ScriptedGame& g) {
            CharacterDialogPanel& p = PanelOf(g);
            // The highlight runs across the line break.
            ASSERT_GE(p.lines.GetCount(), 4);
            // The entries are pieces of text, not rows: a change of colour starts a new piece on
            // the same row. A green piece is therefore counted when its y differs from that of the
            // last green one, and -1 stands for no row yet.
            int greenRows = 0;
            float lastY = -1;
            for (int i = 0; i < p.lines.GetCount(); ++i) {
                if (p.lines[i].colour == Color32(17, 127, 2, 255) && p.lines[i].y != lastY) {
                    ++greenRows;
                    lastY = p.lines[i].y;
                }
            }
            EXPECT_GE(greenRows, 2);
            EXPECT_EQ(p.FindCharacter("oldmanLantern")->emotion, 3);
            g.Click(500, 400);
            // This line ends when a building is placed, not by a click, so the player can act
            // while it stays up.
            p.AddWaitingLine("Hero", u"Place a hut anywhere.", "Event.Placed.Any", false);
        })
        .Then([](ScriptedGame& g) { return ShowsText(g, u"Place a hut anywhere."); })
        .Do([&](ScriptedGame& g) {
            LevelScreen& level = *g.currentLevel;
            // The panel must leave the mouse to the level, or the click that places the hut would
            // stop at the dialog.
            EXPECT_FALSE(PanelOf(g).receivesMouse);
            spots = FreeHutSpots(level);
            ASSERT_FALSE(spots.empty());
            // Enough gold and wood that the price cannot be what blocks the hut.
            level.ChangeResources(ResourceSet(ResourceGold, 1000), nullptr, false);
            level.ChangeResources(ResourceSet(ResourceWood, 1000), nullptr, false);
            hut = CreateBuilding(ParseBuildingType(u"Hut"));
            // From here the hut is the level's placement ghost until a click puts it down. The
            // test keeps the pointer to follow it and to check it afterwards.
            level.BeginPlacingBuilding(hut, -1);
        })
        .Then([&](ScriptedGame& g) {
            // The ghost follows the pointer from spot to spot until it may stand; then a click.
            LevelScreen& level = *g.currentLevel;
            // The ghost needs a few frames to follow the pointer and be judged at its new place.
            // Each move sets the counter to 0, so two calls pass and the third looks at the
            // result.
            if (++wait < 3)
                return false;
            // Before the first move the ghost stands at no spot of the list and spot is still 0,
            // so spot - 1 would be out of range; the flag guards against both.
            if (moved && level.placementGhost == hut && !hut->isPlacementBlocked) {
                const IntPoint at = CellPoint(level, spots[spot - 1].x, spots[spot - 1].y);
                g.Click(at.x - 1, at.y);
                return true;
            }
            // With the list used up the step reports the failure and ends. Returning false would
            // keep it polling up to the frame limit.
            if (spot >= spots.size()) {
                ADD_FAILURE() << "no spot for the hut";
                return true;
            }
            const IntPoint at = CellPoint(level, spots[spot].x, spots[spot].y);
            ++spot;
            g.MoveMouse(at.x, at.y);
            moved = true;
            wait = 0;
            return false;
        })
        .Then([&](ScriptedGame& g) { return !PanelOf(g).lineShown; })
        .Do([&](ScriptedGame& g) {
            EXPECT_FALSE(hut->isUnplaced) << "the click reached the level and placed the hut";
            // Puts the building tool away, so that later clicks are not taken for another
            // placement.
            g.currentLevel->SetTool(LevelScreen::ToolNone);
            // Counted before the line is added: the line must bring exactly one trigger and take
            // it away when it ends.
            triggers = g.currentLevel->GetTriggers().GetCount();
            PanelOf(g).AddWaitingLine("Rainbow", u"Now look at the main building.", "Trigger.Entity.Clicked.main", true);
        })
        .Then([](ScriptedGame& g) { return Shown(g); })
        .Do([&](ScriptedGame& g) {
            CharacterDialogPanel& p = PanelOf(g);
            ASSERT_NE(p.trigger, nullptr);
            EXPECT_EQ(g.currentLevel->GetTriggers().GetCount(), triggers + 1);
            // The event is fired directly, so the test does not depend on where the main building
            // is on the screen.
            g.currentLevel->FireEntityEvent(LevelEvent::Clicked, g.currentLevel->mainBuilding);
        })
        .Wait(2)
        .Do([&](ScriptedGame& g) {
            CharacterDialogPanel& p = PanelOf(g);
            EXPECT_FALSE(p.lineShown);
            // Both the pointer and the level's list have to be cleared, or one would still refer
            // to a trigger the other has given up.
            EXPECT_EQ(p.trigger, nullptr);
            EXPECT_EQ(g.currentLevel->GetTriggers().GetCount(), triggers) << "the line's trigger went with it";
            p.AddWaitingLine("BullSpear", u"Hoard the gold first.", "Event.GoalCompleted.hoard", true);
        })
        .Then([](ScriptedGame& g) { return Shown(g); })
        .Do([](ScriptedGame& g) {
            g.Click(500, 400);
            // The gold completes the goal named in the condition, and that event ends the line.
            g.currentLevel->ChangeResources(ResourceSet(ResourceGold, 5000), nullptr, false);
        })
        .Then([](ScriptedGame& g) { return !PanelOf(g).lineShown; })
        .Do([](ScriptedGame& g) {
            CharacterDialogPanel& p = PanelOf(g);
            p.ShowHint("Hero", u"Huts give the tribe a home.");
        })
        .Then([](ScriptedGame& g) { return PanelOf(g).hintShown && PanelOf(g).hintAlpha >= 1; })
        .Do([](ScriptedGame& g) {
            CharacterDialogPanel& p = PanelOf(g);
            EXPECT_TRUE(p.hintLabel->visible);
            // Must take down the hint as well as lines and speakers, so that nothing is left
            // waiting for a click.
            p.CancelAll();
            EXPECT_FALSE(p.IsBusy());
            // S while nobody speaks: the next line comes at speed 20 and ends by itself.
            g.PressKey('S');
        })
        .Wait(2)
        .Do([](ScriptedGame& g) {
            // The key switches the flag, so a second press further down has to turn it off again
            // before the lines that need clicks.
            EXPECT_TRUE(g.debugFlags.fastDialogs);
            // The speakers are shown again because CancelAll came before, and a line needs its
            // speaker on the panel.
            PanelOf(g).ShowCharacter("Hero", 0, 0);
            PanelOf(g).ShowCharacter("oldmanLantern", 0, 0);
            PanelOf(g).AddLine("Hero", u"Quick!");
        })
        .Then([](ScriptedGame& g) { return PanelOf(g).lineShown; })
        .Then([](ScriptedGame& g) { return !PanelOf(g).IsBusy(); })
        .Do([](ScriptedGame& g) { g.PressKey('S'); })
        .Wait(3)
        .Do([](ScriptedGame& g) {
            EXPECT_FALSE(g.debugFlags.fastDialogs);
            CharacterDialogPanel& p = PanelOf(g);
            // Three lines, so that the save falls with one done, one on show and one still
            // waiting.
            p.AddLine("Hero", u"First of three.");
            p.AddLine("oldmanLantern", u":D Second of three, with #light#.");
            p.AddLine("Hero", u"Third of three.");
        })
        .Then([](ScriptedGame& g) { return ShowsText(g, u"First of three."); })
        .Do([](ScriptedGame& g) { g.Click(500, 400); })
        .Then([](ScriptedGame& g) { return ShowsText(g, u":D Second of three, with #light#."); })
        .Do([](ScriptedGame& g) {
            // As F5 and F8 do; their keys are held while a line is up.
            g.SaveGame();
            // Read before the level closes, so the restart asks for the very level and mode that
            // were just saved.
            const int index = g.currentProfile->currentCareerLevel;
            const bool career = g.careerMode;
            g.CloseLevel();
            g.StartLevelFromSave(index, career, false);
        })
        .Then([](ScriptedGame& g) {
            // There may be no level while the new one loads, so the pointer is tested first. The
            // restored flag makes sure that the line is seen in the loaded level and not in the
            // old one.
            return g.currentLevel && g.currentLevel->restoredFromSave && ShowsText(g, u":D Second of three, with #light#.");
        })
        .Do([](ScriptedGame& g) {
            CharacterDialogPanel& p = PanelOf(g);
            EXPECT_EQ(p.FindCharacter("oldmanLantern")->emotion, 1);
            // The line on show has already left the queue, so the third line alone remains. The
            // mood comes back with the second line: ":D" is emotion 1.
            EXPECT_EQ(p.queue.size(), 1u);
            g.Click(500, 400);
        })
        .Then([](ScriptedGame& g) { return ShowsText(g, u"Third of three."); })
        .Do([](ScriptedGame& g) {
            g.Click(500, 400);
            // The name is used to find a folder of pictures, and ".." would lead out of it. The
            // panel refuses the name, shows the picture for unknown characters and writes one
            // error to the log.
            PanelOf(g).ShowCharacter("../x", 0, 1);
            EXPECT_EQ(PanelOf(g).FindCharacter("../x")->images[0]->GetName(), String("Images/Characters/Unknown.png"));
        })
        .Then([](ScriptedGame& g) { return !PanelOf(g).IsBusy(); });
    // About 1,200 frames of play.
    EXPECT_EQ(Run(steps, 2500), 0);
    // The refused name must be the one problem of the whole run. The size is asserted first since
    // the next line reads entry 0, and a find at position 0 means that the line begins with that
    // text.
    const std::vector<std::string> problems = ProblemLines(folder.ReadLog());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].rfind("error: character name '../x' refused", 0), 0u) << problems[0];
}


class DialogPanelFramesTest : public FrontEndFramesTest {};

bool Cream(int r, int g, int b)
{
    // Near white with a little less blue. The upper limit on blue shuts out pure white: (255, 250,
    // 230) counts, (255, 255, 255) does not.
    return r > 240 && g > 235 && b > 210 && b < 245;
}

// Each scene is set up, held for two frames and captured.
TEST_F(DialogPanelFramesTest, SpeakersCloudsHighlightsDotsFacesAndTheHint)
{
    GameFolder folder(Scratch("dialog-frames"), Product({{"cheatsEnabled", "true"}}));
    Arguments({"-level", "test2"});
    // Filled while the steps run and read afterwards by scene name.
    std::map<std::string, Image> frames;
    Steps steps;
    CutTheSplash(steps);
    EnterTheLevel(steps, "test2");
    // The two functions are copied into the steps, because the steps run long after this call has
    // returned. The frames are captured by reference, as the pictures must reach the map outside.
    auto scene = [&](const std::string& name, std::function<void(CharacterDialogPanel&)> setUp,
                     std::function<bool(CharacterDialogPanel&)> ready) {
        steps.Do([setUp](ScriptedGame& g) { setUp(PanelOf(g)); })
            .Then([ready](ScriptedGame& g) { return ready(PanelOf(g)); })
            .Wait(2)
            .Do([&frames, name](ScriptedGame& g) { frames[name] = Capture(g); });
    };
    // Waits for the speaker's portrait as well as the text, so a picture is not taken while either
    // is still fading in.
    auto shown = [](CharacterDialogPanel& p) { return p.lineShown && p.textAlpha >= 1 && p.FindCharacter(p.speaker)->alpha >= 1; };
    // Clears away the scene before and sets the text speed again, so that a scene does not depend
    // on what the last one changed.
    auto finish = [](CharacterDialogPanel& p) {
        p.CancelAll();
        p.textSpeed = 5;
    };
    scene("left", [](CharacterDialogPanel& p) {
        p.ShowCharacter("oldmanLantern", 0, 0);
        p.AddLine("oldmanLantern", u"Welcome to the village by the river, traveller.");
    }, shown);
    scene("right", [&](CharacterDialogPanel& p) {
        finish(p);
        p.ShowCharacter("Rainbow", 0, 1);
        p.AddLine("Rainbow", u"A rainbow stands over the river after the rain.");
    }, shown);
    // The farmer comes second on the left and so stands above Hero, which moves the cloud up into
    // the area checked as upperCloud at the end.
    scene("stacked-highlight", [&](CharacterDialogPanel& p) {
        finish(p);
        p.ShowCharacter("Hero", 0, 0);
        p.ShowCharacter("farmer", 0, 0);
        p.ShowCharacter("shamanStone", 0, 1);
        p.AddLine("farmer", u"The fields by the #river give the best wheat in the whole valley# every year.");
    }, shown);
    scene("dots", [&](CharacterDialogPanel& p) {
        finish(p);
        p.ShowCharacter("Hero", 0, 1);
        p.AddWaitingLine("Hero", u"Place a hut near the main building.", "Event.Placed.Any", true);
    }, shown);
    scene("face", [&](CharacterDialogPanel& p) {
        finish(p);
        p.ShowCharacter("Hero", 0, 0);
        p.AddLine("Hero", u":) A smile, an open mouth and closed eyes.");
    }, [](CharacterDialogPanel& p) {
        if (!p.lineShown || p.textAlpha < 1)
            return false;
        // Held still: the talk waits while the level is paused, the eyes stay shut.
        p.level->Pause();
        DialogCharacter& hero = *p.FindCharacter("Hero");
        // Set once the line is complete, directly before the two held frames, so the capture shows
        // exactly this mouth and these shut eyes.
        hero.talkFrame = 7;
        hero.blinkTimer = -0.2f;
        return true;
    });
    scene("pop-in", [&](CharacterDialogPanel& p) {
        // The scene before left the level paused. Without this the talk would stand still and the
        // line would not appear.
        p.level->Resume();
        finish(p);
        p.ShowCharacter("BullSpear", 0, 0);
        p.AddLine("BullSpear", u"Hey you! The cloud pops in.");
    }, [](CharacterDialogPanel& p) {
        if (!p.lineShown || p.textAlpha <= 0)
            return false;
        // Speed 0 stops the text from appearing further, so the alpha set next stays at 0.2
        // through the held frames and the cloud is caught while small.
        p.textSpeed = 0;
        p.textAlpha = 0.2f;
        return true;
    });
    steps.Do([](ScriptedGame& g) {
        CharacterDialogPanel& p = PanelOf(g);
        p.CancelAll();
        // The pop-in scene left the speed at 0. The hint is prepared in this step of its own,
        // which is why its scene below sets nothing up.
        p.textSpeed = 5;
        p.ShowHint("Hero", u"Huts give the tribe a home.");
    });
    scene("hint", [](CharacterDialogPanel&) {}, [](CharacterDialogPanel& p) { return p.hintShown && p.hintAlpha >= 1; });
    // About 700 frames of play.
    EXPECT_EQ(Run(steps, 1500), 0);
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
    // The pictures are written before they are judged, so they are there to look at when a check
    // below fails.
    for (const auto& [name, frame] : frames)
        rendertest::SaveFrame(frame, ZV_TEST_SCRATCH, "dialog-" + name + ".png");
    // Asking the map for a missing name would add an empty image, so the number of scenes is
    // settled before the lookups.
    ASSERT_EQ(frames.size(), 7u);
    // The cloud beside a left speaker, and mirrored left of a right one: the parts that only
    // one of them covers.
    const IntRect leftCloud(190, 500, 300, 140), rightCloud(620, 500, 300, 140);
    EXPECT_GT(CountPixels(frames["left"], leftCloud, Cream), 4000);
    EXPECT_LT(CountPixels(frames["left"], rightCloud, Cream), 500);
    EXPECT_GT(CountPixels(frames["right"], rightCloud, Cream), 4000);
    EXPECT_LT(CountPixels(frames["right"], leftCloud, Cream), 500);
    // The highlight is green on the cloud; the pop-in cloud is smaller than the full one.
    const IntRect upperCloud(190, 100, 400, 140);
    EXPECT_GT(CountPixels(frames["stacked-highlight"], upperCloud, Cream), 4000) << "the speaker above";
    // Letters are thin, so a few dozen green pixels are enough to show the highlight.
    EXPECT_GT(CountPixels(frames["stacked-highlight"], upperCloud, Greenish), 40);
    // Both speakers stand on the left, so the same area can be compared: at 0.2 the cloud must
    // cover less of it than the full one.
    EXPECT_LT(CountPixels(frames["pop-in"], leftCloud, Cream), CountPixels(frames["left"], leftCloud, Cream));
}

} // namespace
} // namespace gamerun
