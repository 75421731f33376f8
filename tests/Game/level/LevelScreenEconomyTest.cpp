// The level's ambience over time: footprints that age, fade and go, the day's colour stages and
// their blends, and the pay day's sound.

#include "tests/Game/level/LevelTestSupport.h"

#include "Game/app/Balance.h"

#include <algorithm>
#include <string>
#include <vector>

namespace leveltest {
namespace {

// Drives a level's footprints, daylight and pay days by hand: the tests set Balance values and
// level fields, make one call or frame, and read back what it left. The fixture starts with a
// level that no longer waits for its first click, because days and colours stand still until then.
// It also puts back the Balance values its tests change, which outlive a single test. A second
// fixture adds three colour stages with a timer that counts down while UpdateDaylight mixes the
// colours. The steps of the blending test build on one another, so their order matters.
class EconomyTest : public LevelTest {
protected:
    EconomyTest()
    {
        MakeLevel();
        level->waitingForFirstClick = false;
    }
    ~EconomyTest() override
    {
        Balance::FootStepsLivingTime = savedLivingTime;
        Balance::FootStepsVisibleSpeed = savedVisibleSpeed;
        Balance::PayDayTime = savedPayDay;
    }
    int Played(const char* sound) const
    {
        // Entries are compared whole, with the "sound " prefix the log puts before a name, so a
        // longer name that merely starts the same is not counted.
        return static_cast<int>(std::count(audio.played.begin(), audio.played.end(), std::string("sound ") + sound));
    }

    // Member initialisers run before the constructor body and the test, so these hold the values
    // from before any change.
    const float savedLivingTime = Balance::FootStepsLivingTime;
    const float savedVisibleSpeed = Balance::FootStepsVisibleSpeed;
    const int savedPayDay = Balance::PayDayTime;
};

TEST_F(EconomyTest, FootprintsFadeByAStepPerUpdateOnceOldAndGo)
{
    Balance::FootStepsLivingTime = 1;
    Balance::FootStepsVisibleSpeed = 100;  // 150 alpha per update
    Footprint& made = level->AddFootprint(3, 4, 90, true, 2);
    EXPECT_EQ(made.alpha, 255);
    EXPECT_EQ(made.leftFoot, 1);
    EXPECT_EQ(made.imageKind, 2);
    EXPECT_EQ(made.age, 0);

    level->UpdateFootprints(0.5f);
    EXPECT_EQ(level->footprints[0].alpha, 255) << "young prints keep their alpha";
    level->UpdateFootprints(0.5f);
    EXPECT_EQ(level->footprints[0].alpha, 255) << "an age equal to the living time is not past it";
    level->UpdateFootprints(0.01f);
    EXPECT_EQ(level->footprints[0].alpha, 105) << "one step, however short the frame";
    level->PauseFromScript(1);
    // The second step would take the alpha from 105 to -45, so the print is removed.
    Frame(0.01f);
    EXPECT_EQ(level->footprints.GetCount(), 0) << "the frame fades footprints under the script pause";
}

TEST_F(EconomyTest, AGoneFootprintsPlaceGoesToTheLastWhichWaitsForTheNextUpdate)
{
    Balance::FootStepsLivingTime = 1;
    // A step is now 1.5, enough to remove an old print with alpha 1 in one update.
    Balance::FootStepsVisibleSpeed = 1;
    struct Made {
        float x, age, alpha;
    };
    const Made prints[] = {{1, 5, 1}, {2, 0, 255}, {3, 5, 1}};
    for (const Made& m : prints) {
        Footprint& print = level->AddFootprint(m.x, 0, 0, false, 0);
        print.age = m.age;
        print.alpha = m.alpha;
    }
    level->UpdateFootprints(0.25f);
    ASSERT_EQ(level->footprints.GetCount(), 2);
    EXPECT_EQ(level->footprints[0].x, 3) << "the last took the gone one's place";
    EXPECT_EQ(level->footprints[0].alpha, 1) << "and was not looked at in that update";
    EXPECT_EQ(level->footprints[0].age, 5);
    EXPECT_EQ(level->footprints[1].age, 0.25f);

    // The print at x 3 goes from place 0 now, and the one at x 2 moves there from place 1 without
    // ageing.
    level->UpdateFootprints(0.25f);
    ASSERT_EQ(level->footprints.GetCount(), 1);
    EXPECT_EQ(level->footprints[0].x, 2);
    EXPECT_EQ(level->footprints[0].age, 0.25f) << "moved into place, it skipped this update";
    level->UpdateFootprints(0.25f);
    EXPECT_EQ(level->footprints[0].age, 0.5f);
}

class DaylightTest : public EconomyTest {
protected:
    DaylightTest()
    {
        // Stages end at 25, 50 and 100 percent of a 100 s expert time.
        level->expertTime = 100;
        const Color32 colours[] = {{200, 100, 0, 255}, {0, 100, 200, 255}, {50, 50, 50, 255}};
        const float lengths[] = {25, 50, 100};
        const float blends[] = {10, 5, 10};
        for (int i = 0; i < 3; ++i) {
            level->dayColors.Add(colours[i]);
            level->stageLengths.Add(lengths[i]);
            level->blendTimes.Add(blends[i]);
        }
        level->dayCycleOn = true;
        level->stageIndex = 0;
        // The timer holds the seconds left. Stage 0 lasts 25 percent of 100 s, stage 1 the next 50
        // - 25 = 25 s, and stage 2 the remaining 50 s.
        level->stageTimer = 25;
        level->ambientColor = colours[0];
        // Light is the ambient colour moved halfway to white in whole numbers: 200 + 55 / 2 = 227,
        // 100 + 155 / 2 = 177, 0 + 255 / 2 = 127.
        level->lightColor = Color32(227, 177, 127, 255);
    }
};

TEST_F(DaylightTest, StagesBlendIntoTheNextBeforeTheyEnd)
{
    struct Step {
        float dt;
        int stage;
        float timer;
        int r, g, b;
        const char* what;
    };
    // Every row goes on from the state the row before left. In the second, 5 s remain of a 10 s
    // blend, so red is halfway from 200 to 0 and blue halfway from 0 to 200. When a timer reaches
    // 0 the new stage gets its full length, but the colour is left alone until the next update.
    const Step steps[] = {
        {10, 0, 15, 200, 100, 0, "before the blend"},
        {10, 0, 5, 100, 100, 100, "halfway through the blend"},
        {5, 1, 25, 100, 100, 100, "the next stage starts; nothing more that frame"},
        {20, 1, 5, 0, 100, 200, "the blend's first moment is the stage's own colour"},
        {2.5f, 1, 2.5f, 25, 75, 125, "halfway to the third colour"},
        {2.5f, 2, 50, 25, 75, 125, "the last stage's length"},
        {45, 2, 5, 50, 50, 50, "the last stage blends into itself"},
        {5, 2, 50, 50, 50, 50, "the last stage lasts on"},
    };
    for (const Step& s : steps) {
        level->UpdateDaylight(s.dt);
        EXPECT_EQ(level->stageIndex, s.stage) << s.what;
        EXPECT_FLOAT_EQ(level->stageTimer, s.timer) << s.what;
        const Color32 a = level->ambientColor;
        EXPECT_EQ((std::vector<int>{a.r, a.g, a.b}), (std::vector<int>{s.r, s.g, s.b})) << s.what;
        const Color32 l = level->lightColor;
        EXPECT_EQ((std::vector<int>{l.r, l.g, l.b}),
                  (std::vector<int>{a.r + (255 - a.r) / 2, a.g + (255 - a.g) / 2, a.b + (255 - a.b) / 2}))
            << s.what;
    }
}

TEST_F(DaylightTest, AStageShorterThanItsBlendStartsPartWayBlended)
{
    level->blendTimes[1] = 40;  // the stage lasts 25 s
    level->UpdateDaylight(25);
    ASSERT_EQ(level->stageIndex, 1);
    // The timer goes from 25 to 20 s, already inside the 40 s blend, so the colour is halfway from
    // (0, 100, 200) to (50, 50, 50).
    level->UpdateDaylight(5);
    const Color32 a = level->ambientColor;
    EXPECT_EQ((std::vector<int>{a.r, a.g, a.b}), (std::vector<int>{25, 75, 125})) << "1 - 20 / 40 blended";
}

TEST_F(DaylightTest, TheDayStandsStillWhenOffPausedBeforeTheFirstClickOrOnTheMenu)
{
    struct Case {
        const char* what;
        void (*set)(LevelScreen&);
    };
    const Case cases[] = {
        {"day cycle off", [](LevelScreen& l) { l.dayCycleOn = false; }},
        {"script pause", [](LevelScreen& l) { l.PauseFromScript(0); }},
        {"first click", [](LevelScreen& l) { l.waitingForFirstClick = true; }},
        {"menu level", [](LevelScreen& l) { l.menuLevel = true; }},
    };
    // All four conditions are cleared first, so a case is held back by its own condition and not
    // by the one before it.
    for (const Case& c : cases) {
        level->stageTimer = 5;
        level->dayCycleOn = true;
        level->ResumeFromScript();
        level->waitingForFirstClick = false;
        level->menuLevel = false;
        level->ambientColor = Color32(1, 2, 3, 255);
        c.set(*level);
        // 100 s is far more than the 5 s left, so a day that was running would have changed stage.
        level->UpdateDaylight(100);
        EXPECT_EQ(level->stageIndex, 0) << c.what;
        EXPECT_EQ(level->stageTimer, 5) << c.what;
        EXPECT_EQ(level->ambientColor.r, 1) << c.what;
    }
}

TEST_F(EconomyTest, EachDayOfPlayPaysWithTheGoldSoundAndADayLengthOfZeroIsSkipped)
{
    app.UseAudio(&audio);
    Balance::PayDayTime = 4;
    level->waitingForFirstClick = true;
    // Longer than the 4 s day, so a day would be counted if this time were not ignored.
    Frame(5);
    level->waitingForFirstClick = false;
    level->PauseFromScript(1);
    Frame(5);
    EXPECT_EQ(Played("Sounds/GoldIncome"), 0) << "no day before the first click or under the script pause";
    level->ResumeFromScript();
    // Four frames of 2 s make 8 s, which is two days of 4 s.
    for (int i = 0; i < 4; ++i)
        Frame(2);
    EXPECT_EQ(level->dayCount, 2);
    EXPECT_EQ(Played("Sounds/GoldIncome"), 2) << "one pay day every 4 s";

    const size_t before = Errors().size();  // drains the log
    Balance::PayDayTime = 0;
    Frame(5);
    Frame(5);
    EXPECT_EQ(level->dayCount, 2);
    EXPECT_EQ(Played("Sounds/GoldIncome"), 2);
    EXPECT_EQ(Errors().size(), 1u) << "logged once (" << before << " before)";
}

}  // namespace
}  // namespace leveltest
