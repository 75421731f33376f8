// The global map's conversations and awards: what each count of won levels queues, the arrows
// and fog lifts of levels beyond a short list, the fog lifted around a later level only where
// it is idle, the tutorial clock, the lines spoken in turn with their portraits and the end
// that finishes the conversation, the first line's long wait, Back and Play during a
// conversation, the trophy levels recomputed at each showing, and the expert trophy's pop-up
// held until the map is idle.

#include "tests/Game/ui/GlobalMapTestSupport.h"

#include "Engine/foundation/LocalizedText.h"
#include "Engine/foundation/TextEncoding.h"
#include "Game/app/Balance.h"
#include "Game/app/PlayerProfile.h"
#include "Game/ui/frontend/AwardPopup.h"
#include "Game/ui/frontend/TrophiesDialog.h"
#include "Game/ui/globalmap/GlobalMapHudPanel.h"
#include "Game/ui/hud/CharacterDialogPanel.h"

#include <algorithm>
#include <cmath>

namespace {

// Prepares arrivals at a given count of won levels and puts the queued conversation, its arrows
// and the fog into a form that tests can compare.
class GlobalMapTutorialTest : public maptest::GlobalMapTest {
protected:
    // Replaces the base fixture's three levels. The farthest level a conversation points at is
    // index 24, which takes 25 levels; its pin at 200 + 110 * 24 = 2840 still lies on the 3072
    // pixels of the map.
    GlobalMapTutorialTest() { Along(25); }

    // count levels whose pins all lie on the map, 110 pixels apart.
    void Along(int count)
    {
        Career(count);
        for (int i = 0; i < count; ++i)
            CareerLevels[i].mapPos = IntPoint(200 + 110 * i, 400);
    }
    // The thresholds are global, so the copy taken when the fixture was made goes back after the
    // test.
    ~GlobalMapTutorialTest() override { Balance::TrophyThresholds = savedThresholds; }

    // The map just back from the level that made it n levels won.
    GlobalMapScreen& ArriveAt(int n)
    {
        // The map has to see the lower count first: it remembers n - 1 from this showing, so the
        // second one finds the count raised and starts the arrivals and the conversation.
        Player(n - 1);
        GlobalMapScreen& m = map ? *map : MakeMap();
        ShowGlobalMap(false, false);
        HideGlobalMap();
        Player(n);
        ShowGlobalMap(false, true);
        // Past its fade from black.
        Run(0.75f);
        return m;
    }
    // The queued lines as "Speaker Key", then the arrows as "arrow x y angle map|screen" or
    // "blank".
    std::vector<std::string> Queued() const
    {
        // Speakers and texts lie in two queues in step, so one index reads both.
        std::vector<std::string> queued;
        for (int i = 0; i < map->speakerQueue.GetCount(); ++i)
            queued.push_back(std::string(map->speakerQueue[i].CStr()) + " " + NarrowWString(map->textQueue[i]).CStr());
        for (const GlobalMapPanelStep& step : map->hudPanel->tutorialArrows) {
            // A step with its target at (0, 0) points at nothing; it is listed as blank because
            // its place among the arrows matters.
            if (step.target.x == 0 && step.target.y == 0) {
                queued.push_back("blank");
                continue;
            }
            queued.push_back("arrow " + std::to_string(static_cast<int>(step.target.x)) + " " +
                             std::to_string(static_cast<int>(step.target.y)) + " " +
                             std::to_string(static_cast<int>(step.angle)) + (step.followsMap ? " map" : " screen"));
        }
        return queued;
    }
    // Follows the pins of Along: level 8 gives 200 + 880 = 1080, and level 12 moved by -56 gives
    // 1464.
    static std::string MapArrow(int level, int dx = 0)
    {
        return "arrow " + std::to_string(200 + 110 * level + dx) + " 400 270 map";
    }
    // Fog patches about the level's pin, as the lift measures them.
    std::vector<AmbientSprite*> FogAround(int level, float radius) const
    {
        // The distance runs from a point three quarters of the average fog size past the patch's
        // position. The fixture's fog pictures are all 200 by 150, so that is 150 to the right and
        // 112.5 down.
        const Vector2 fog = GlobalMapScreen::AverageFogSize();
        std::vector<AmbientSprite*> found;
        for (AmbientSprite* patch : Sprites(SpriteFogWar)) {
            const float dx = patch->x + 0.75f * fog.x - static_cast<float>(CareerLevels[level].mapPos.x);
            const float dy = patch->y + 0.75f * fog.y - static_cast<float>(CareerLevels[level].mapPos.y);
            if (std::trunc(std::sqrt(dx * dx + dy * dy)) < radius)
                found.push_back(patch);
        }
        return found;
    }

    // This initializer runs before the constructor's body and before any test changes the
    // thresholds.
    Array<int> savedThresholds = Balance::TrophyThresholds;
};

// The count n is also the index of the newly reached level, so the target lies beyond it: 6 won
// points at level 8, 21 won at level 24. A target of -1 means that no fog is lifted for the
// conversation.
TEST_F(GlobalMapTutorialTest, EachCountOfWonLevelsQueuesItsConversation)
{
    const struct {
        int n;
        bool arrowTimedOut;
        std::vector<std::string> queued;
        int target;
    } cases[] = {
        {1, false, {"Rainbow TutorialGM.Start", "arrow 941 685 270 screen", "blank"}, -1},
        {2, false, {"Rainbow TutorialGM.Reputation", "arrow 274 39 180 screen"}, -1},
        {3, false, {"Hero TutorialGM.Shoes1", "Hero TutorialGM.Shoes2", "arrow 268 660 270 screen", "blank"}, -1},
        {3, true, {}, -1},
        {4, false, {}, -1},
        {5, false, {}, -1},
        {6, false, {"BullSpear BullSpearGM.PirateShip", "Hero HeroGM.Clothes", MapArrow(8), "blank"}, 8},
        {10, false, {"Rainbow RainbowGM.Carnivale", "Hero HeroGM.Mushrooms", MapArrow(12, -56), "blank"}, 12},
        {19, false, {"Rainbow RainbowGM.Wedding", MapArrow(20)}, 20},
        {21, false, {"HeadFamily2 HeadFamily2GM.Observation", "Hero HeroGM.Wish", MapArrow(24), "blank"}, 24},
    };
    for (const auto& c : cases) {
        // Set before the arrival, on the profile that ArriveAt goes on using. With this flag the
        // conversation at 3 won levels is left out altogether.
        Player(0).SetFlag(4, c.arrowTimedOut);
        GlobalMapScreen& m = ArriveAt(c.n);
        const std::string which = std::to_string(c.n) + (c.arrowTimedOut ? " with an arrow timed out" : "");
        EXPECT_EQ(Queued(), c.queued) << which;
        EXPECT_EQ(m.tutorialActive, !c.queued.empty()) << which;
        EXPECT_FALSE(m.hudPanel->arrowsHidden);
        // The fog lift's target is read after a frame of the running map, not straight after the
        // showing.
        Frame(0.01f);
        EXPECT_EQ(m.revealTarget, c.target) << which;
        HideGlobalMap();
    }
}

// Level 8 needs a list of at least 9: with 8 the arrow and the lift drop out, with 9 both are
// there. The lines are spoken either way, and a blank step keeps its place.
TEST_F(GlobalMapTutorialTest, AListTooShortForALevelSkipsItsArrowAndItsFogLift)
{
    const struct {
        int levels, n;
        std::vector<std::string> queued;
        bool lifts;
    } cases[] = {
        {8, 6, {"BullSpear BullSpearGM.PirateShip", "Hero HeroGM.Clothes", "blank"}, false},
        {9, 6, {"BullSpear BullSpearGM.PirateShip", "Hero HeroGM.Clothes", MapArrow(8), "blank"}, true},
        {12, 10, {"Rainbow RainbowGM.Carnivale", "Hero HeroGM.Mushrooms", "blank"}, false},
        {20, 19, {"Rainbow RainbowGM.Wedding"}, false},
        {24, 21, {"HeadFamily2 HeadFamily2GM.Observation", "Hero HeroGM.Wish", "blank"}, false},
    };
    for (const auto& c : cases) {
        // Before the arrival, because the pins and the conversation are made from the list at the
        // showing.
        Along(c.levels);
        GlobalMapScreen& m = ArriveAt(c.n);
        const std::string which = std::to_string(c.levels) + " levels, " + std::to_string(c.n) + " won";
        EXPECT_EQ(Queued(), c.queued) << which;
        Run(0.5f);
        // The new pin's own dissolve lies within its fog-free radius; a lift reaches beyond.
        const int beyond = static_cast<int>(std::count_if(m.ownedSprites.begin(), m.ownedSprites.end(), [&](AmbientSprite* s) {
            return s->IsFog() && s->fogTimer != 0 && std::fabs(s->x + 100 - CareerLevels[c.n].mapPos.x) > 200;
        }));
        EXPECT_EQ(beyond > 0, c.lifts) << which;
        HideGlobalMap();
    }
}

// A patch goes from idle through dissolving to gone. The lift may start idle patches but not gone
// ones, or the fog would flash up again for as long as the conversation lasts.
TEST_F(GlobalMapTutorialTest, TheFogLiftDissolvesIdleFogOnceAndGoneFogStaysGone)
{
    GlobalMapScreen& m = ArriveAt(6);
    // Picked by position alone, whatever state the patches are in, so the same sprites can be
    // followed through the later frames.
    const std::vector<AmbientSprite*> around = FogAround(8, static_cast<float>(Balance::LevelRadiusFogWar));
    ASSERT_FALSE(around.empty());
    Frame(0.01f);
    for (AmbientSprite* patch : around)
        EXPECT_GT(patch->fogTimer, 0);
    Run(3);
    for (AmbientSprite* patch : around)
        EXPECT_TRUE(patch->IsGoneFog()) << "dissolved, not started again every frame";
    Run(1);
    for (AmbientSprite* patch : around)
        EXPECT_TRUE(patch->IsGoneFog()) << "and it does not come back";
    EXPECT_TRUE(m.tutorialActive);
    // The last of the four lifts reaches further.
    HideGlobalMap();
    // Shown anew, so the fog is looked up again instead of using the pointers from before. The 400
    // here is wider than the radius used above.
    ArriveAt(21);
    Frame(0.01f);
    EXPECT_FALSE(FogAround(24, 400).empty());
    for (AmbientSprite* patch : FogAround(24, 400))
        EXPECT_GT(patch->fogTimer, 0);
}

// The clock decides when the first line is spoken. It may run only while the player can attend to
// the conversation, so the test stops it in several ways and measures what it gained.
TEST_F(GlobalMapTutorialTest, TheTutorialClockWaitsForTheFirstHopAnIdleMapAndNoDialogOrPopUp)
{
    GlobalMapScreen& first = ArriveAt(1);
    Run(0.5f);
    EXPECT_EQ(first.tutorialTimer, 0) << "after the first level it waits for the new pin's hop";
    // Plays the arrivals to their end: the region's reveal, the walk to the new pin and the pin's
    // hop.
    while (first.regionRevealRunning || first.walkRunning || first.pinHopRunning)
        Frame(0.05f);
    Run(0.5f);
    // The arrivals end on a frame of 0.05 s, so the clock may be about one frame off; hence the
    // wider tolerance than below.
    EXPECT_NEAR(first.tutorialTimer, 0.5f, 0.06f);
    HideGlobalMap();

    GlobalMapScreen& m = ArriveAt(2);
    // The clock may have moved during the 0.75 s that ArriveAt ran, so gains are measured from
    // here rather than from 0.
    const float start = m.tutorialTimer;
    Run(0.5f);
    EXPECT_NEAR(m.tutorialTimer, start + 0.5f, 0.02f) << "later ones at once";
    EXPECT_EQ(m.regionRevealTime, 0) << "the reveal waits for the conversation";
    m.hudPanel->trophiesDialog->Show();
    Run(0.5f);
    EXPECT_NEAR(m.tutorialTimer, start + 0.5f, 0.02f) << "not while the trophies show";
    m.hudPanel->trophiesDialog->Hide();
    // Comes straight after the trophies are hidden, with no frame between, so the expected time is
    // still the same.
    m.awardPopup->ShowRankChange(WString(u"Chief"));
    Run(0.5f);
    EXPECT_NEAR(m.tutorialTimer, start + 0.5f, 0.02f) << "nor while an award shows";
}

// Both buttons take down the speaker and the line and hide the arrows. Back then leaves for the
// menu and marks the conversation as finished; Play starts the level transition without that mark.
TEST_F(GlobalMapTutorialTest, BackOrPlayDuringAConversationEndsIt)
{
    // Back dismisses whoever speaks, not only Rainbow; Play ends every line.
    const struct {
        int n;
        const char* speaker;
        int button;
    } cases[] = {
        {2, "Rainbow", GlobalMapHudPanel::BackButtonId},
        {6, "BullSpear", GlobalMapHudPanel::BackButtonId},
        {2, "Rainbow", GlobalMapHudPanel::PlayButtonId},
        {6, "BullSpear", GlobalMapHudPanel::PlayButtonId},
    };
    for (const auto& c : cases) {
        const bool back = c.button == GlobalMapHudPanel::BackButtonId;
        const std::string which = std::to_string(c.n) + (back ? " Back" : " Play");
        GlobalMapScreen& m = ArriveAt(c.n);
        // The profile is shared by the cases and an earlier Back has set this flag, so it is
        // cleared before the result is checked.
        app.currentProfile->SetFlag(3, false);
        CharacterDialogPanel& panel = *m.dialogPanel;
        // Waits for the speaker, for at most 300 frames of 0.01 s, so a conversation that never
        // starts fails instead of hanging the test.
        for (int frames = 0; !panel.IsSpeaking(String(c.speaker)); ++frames) {
            ASSERT_LT(frames, 300) << which;
            Frame(0.01f);
        }
        ASSERT_TRUE(m.tutorialActive);
        // Switched off for Back, so the check below proves that ending the conversation gives the
        // mouse back to the map.
        m.receivesMouse = !back;
        m.hudPanel->OnClick(c.button);
        EXPECT_FALSE(m.tutorialActive) << which;
        EXPECT_TRUE(m.hudPanel->arrowsHidden);
        EXPECT_FALSE(panel.IsCharacterShown(String(c.speaker))) << which;
        EXPECT_FALSE(panel.lineShown) << which << ": the line ends";
        EXPECT_TRUE(m.receivesMouse);
        if (back) {
            EXPECT_TRUE(app.currentProfile->HasFlag(3)) << which;
            EXPECT_EQ(m.state, 5);
            // Its fade out ends at the menu.
            Run(1);
        } else {
            EXPECT_FALSE(app.currentProfile->HasFlag(3)) << "Play leaves the conversation unfinished";
            EXPECT_TRUE(m.hudPanel->transitionRunning);
            HideGlobalMap();
        }
    }
}

// A showing works out the levels again from the counts, whatever was stored. A trophy's two
// thresholds stand 12 places apart: 10 for the first level, 30 for the second.
TEST_F(GlobalMapTutorialTest, TrophyLevelsAreRecomputedAtEachShowingAndTheVillagersFollowTheirCount)
{
    Balance::TrophyThresholds.SetCount(24, 0);
    for (int i = 0; i < 12; ++i) {
        Balance::TrophyThresholds[i] = 10;
        Balance::TrophyThresholds[i + 12] = 30;
    }
    PlayerProfile& player = Player(1);
    // Trophy 0 changes level exactly at its thresholds: 9 gives 0, 10 and 29 give 1, 30 gives 2.
    // Trophy 3 keeps its stored 1 although 5 is below 10. Trophy 5 takes no notice of the
    // thresholds; its level is the count held between 0 and 2, so 7 and 40 give 2, 1 gives 1 and
    // -3 gives 0. It can also fall, from a stored 2 to 0.
    const struct {
        int trophy, count, stored, level;
    } cases[] = {{0, 9, 0, 0},  {0, 10, 0, 1}, {0, 29, 0, 1}, {0, 30, 1, 2}, {3, 5, 1, 1},
                 {5, 7, 0, 2},  {5, 1, 2, 1},  {5, 0, 2, 0},  {5, 40, 0, 2}, {5, -3, 1, 0}, {11, 31, 0, 2}};
    for (const auto& c : cases) {
        player.trophies[c.trophy] = c.count;
        player.trophyLevels[c.trophy] = c.stored;
        ShowIdleMap();
        EXPECT_EQ(player.trophyLevels[c.trophy], c.level) << "trophy " << c.trophy << " at " << c.count;
        HideGlobalMap();
    }
}

// The award is asked for during the opening fade and must neither show then nor be lost; it comes
// once the map is idle, at the first trophy level and at the second.
TEST_F(GlobalMapTutorialTest, TheExpertTrophysPopUpWaitsUntilTheMapIsIdle)
{
    PlayerProfile& player = Player(1);
    GlobalMapScreen& m = MakeMap();
    for (const int level : {1, 2}) {
        player.trophyLevels[11] = level;
        ShowGlobalMap(false, false);
        // Set by hand after the showing, while the fade is still running.
        m.pendingTrophyAward = true;
        Frame(0.01f);
        EXPECT_TRUE(m.pendingTrophyAward) << "not while the map fades in";
        EXPECT_FALSE(m.awardPopup->active);
        Run(1);
        EXPECT_FALSE(m.pendingTrophyAward);
        EXPECT_TRUE(m.awardPopup->active);
        EXPECT_TRUE(m.awardPopup->trophy);
        m.awardPopup->Hide();
        // Gives the pop-up time to go before the map is taken down for the next level.
        Run(2);
        HideGlobalMap();
    }
}

// Plays whole conversations through: the wait before the first line, the change from line to line
// by a click, and the end, which sets the flag and fades the arrows.
TEST_F(GlobalMapTutorialTest, LinesComeInTurnSwapTheirPortraitsAndTheLastOneEndsTheConversation)
{
    const struct {
        int n;
        std::vector<std::string> speakers;
        std::vector<const char*> keys;
    } cases[] = {
        {3, {"Hero", "Hero"}, {"TutorialGM.Shoes1", "TutorialGM.Shoes2"}},
        {6, {"BullSpear", "Hero"}, {"BullSpearGM.PirateShip", "HeroGM.Clothes"}},
        {19, {"Rainbow"}, {"RainbowGM.Wedding"}},
    };
    for (const auto& c : cases) {
        GlobalMapScreen& m = ArriveAt(c.n);
        app.currentProfile->SetFlag(3, false);
        CharacterDialogPanel& panel = *m.dialogPanel;
        const std::string which = std::to_string(c.n) + " won";
        // Stops 0.02 s short of the due time and checks on the way that nobody speaks yet; the
        // 0.05 s after the loop then carry the clock over it.
        while (m.tutorialTimer < Balance::TimeAtBeginningDialogGM - 0.02f) {
            ASSERT_FALSE(panel.IsBusy()) << which << " at " << m.tutorialTimer;
            Frame(0.01f);
        }
        Run(0.05f);
        for (size_t i = 0; i < c.speakers.size(); ++i) {
            const String speaker(c.speakers[i].c_str());
            ASSERT_TRUE(panel.IsSpeaking(speaker)) << which << ", line " << i;
            EXPECT_EQ(panel.currentLine.text, LocalizedText::Get(c.keys[i]));
            EXPECT_EQ(panel.FindCharacter(speaker)->side, speaker.Equals("Hero")) << "Hero speaks from the right";
            EXPECT_EQ(panel.FindCharacter(speaker)->y, 660);
            // Waits until the text is fully visible before the click that dismisses the line.
            for (int frames = 0; panel.textAlpha < 1 && frames < 300; ++frames)
                Frame(0.01f);
            // Read, then clicked away.
            Run(1);
            panel.OnMouseDown(500, 300, 1);
            // After the last line nothing follows to wait for; the loop further down watches for
            // the end instead.
            if (i + 1 == c.speakers.size())
                break;
            const String next(c.speakers[i + 1].c_str());
            const WString nextText = LocalizedText::Get(c.keys[i + 1]);
            // The speaker alone would not do: Hero has two lines running, so the test would match
            // the old line at once. The text must have changed too.
            for (int frames = 0; !panel.IsSpeaking(next) || !(panel.currentLine.text == nextText); ++frames) {
                ASSERT_LT(frames, 300) << which;
                // The same speaker keeps the portrait up between two lines.
                if (next.Equals(speaker)) {
                    EXPECT_TRUE(panel.IsCharacterShown(speaker));
                }
                Frame(0.01f);
            }
            // A different speaker must have replaced the portrait by now, while the same one keeps
            // it.
            EXPECT_EQ(panel.IsCharacterShown(speaker), next.Equals(speaker)) << which << ": the portrait swaps";
            EXPECT_TRUE(m.tutorialActive);
        }
        // The end is not immediate after the last click, so frames are run until the map gives up
        // the conversation.
        for (int frames = 0; m.tutorialActive; ++frames) {
            ASSERT_LT(frames, 300) << which;
            Frame(0.01f);
        }
        EXPECT_TRUE(app.currentProfile->HasFlag(3)) << which;
        EXPECT_TRUE(m.receivesMouse);
        EXPECT_FALSE(panel.IsCharacterShown(String(c.speakers.back().c_str())));
        Run(1);
        EXPECT_TRUE(m.hudPanel->tutorialArrows.IsEmpty()) << which << ": the last arrow fades out with the end";
        HideGlobalMap();
    }
}

// After the first won level the opening line comes 7 s later than the usual beginning time. It is
// also held back while the trophies dialog is open, and then comes as soon as that closes.
TEST_F(GlobalMapTutorialTest, TheFirstLineWaitsEightSecondsAndNoLineComesUnderTheTrophies)
{
    GlobalMapScreen& m = ArriveAt(1);
    CharacterDialogPanel& panel = *m.dialogPanel;
    const float due = Balance::TimeAtBeginningDialogGM + 7;
    // Stops more than one frame of 0.05 s before the due time, so no frame in the loop can cross
    // it. Up to 400 frames are allowed because the clock stands at 0 until the arrivals are over.
    for (int frames = 0; m.tutorialTimer <= due - 0.06f; ++frames) {
        ASSERT_LT(frames, 400);
        ASSERT_FALSE(panel.IsBusy()) << m.tutorialTimer;
        Frame(0.05f);
    }
    m.hudPanel->trophiesDialog->Show();
    // The clock does not run under the dialog, so it is pushed past the due time by hand; now the
    // dialog alone can hold the line back.
    m.tutorialTimer = due + 1;
    Run(0.2f);
    EXPECT_FALSE(panel.IsBusy()) << "not under the trophies dialog";
    m.hudPanel->trophiesDialog->Hide();
    Run(0.05f);
    EXPECT_TRUE(panel.IsSpeaking(String("Rainbow")));
    EXPECT_EQ(panel.currentLine.text, LocalizedText::Get("TutorialGM.Start"));
    EXPECT_FALSE(panel.FindCharacter(String("Rainbow"))->side) << "from the left";
}

} // namespace
