// The level's resources: changes with their sounds and "+N" notices, the production total,
// the pay day, the score parts, random fires and putting every fire out.

#include "tests/Game/level/EconomyTestSupport.h"

#include "Engine/foundation/CRuntime.h"
#include "Engine/foundation/MathUtils.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/PlayerProfile.h"
#include "Game/goals/ResourceTypes.h"

#include <cmath>
#include <vector>

namespace leveltest {
namespace {

// Sets up a level with chosen counters, buildings and clock, makes one call on it and compares the
// counters, sounds, notices or fires that result. This helper turns pairs of type and amount into
// the ResourceSet that a change takes, with negative amounts as costs. ResourcesTest starts from
// known amounts and covers changes, production and score; FiresTest adds burnable buildings and
// steps the random fire timer by hand. Balance values and level descriptions are shared between
// tests, so each test sets the ones its result depends on.
ResourceSet Set(std::initializer_list<std::pair<int, int>> entries)
{
    ResourceSet set;
    for (const auto& [type, amount] : entries)
        set.Add(type, amount);
    return set;
}

// Starts each test with 40 gold, 10 wood and 3 people, the amounts from which the expected values
// below are worked out.
class ResourcesTest : public EconomyLevelTest {
protected:
    ResourcesTest()
    {
        level->counters[ResourceGold].amount = 40;
        level->counters[ResourceWood].amount = 10;
        level->counters[ResourcePeople].amount = 3;
    }
    // A copy of all amounts in counter order, for comparing the whole stock before and after a
    // change.
    std::vector<int> Counters() const
    {
        std::vector<int> values;
        for (const ResourceAmount& counter : level->counters)
            values.push_back(counter.amount);
        return values;
    }
};

TEST_F(ResourcesTest, AChangeThatCannotBePaidChangesNothingAndPeopleAreNeverTaken)
{
    const std::vector<int> before = Counters();
    // The 50 gold exceed the 40 in stock, so the whole change is refused, including the 20 wood it
    // would have brought.
    EXPECT_FALSE(level->ChangeResources(Set({{ResourceGold, -50}, {ResourceWood, 20}}), nullptr, false));
    EXPECT_EQ(Counters(), before);
    EXPECT_TRUE(audio.played.empty());
    EXPECT_EQ(level->flashTimers[ResourceWood], 0);

    // People are checked like any cost but not deducted: one of three passes and leaves three,
    // while four of three is refused.
    EXPECT_TRUE(level->ChangeResources(Set({{ResourcePeople, -1}}), nullptr, false));
    EXPECT_EQ(level->counters[ResourcePeople].amount, 3) << "affordable, not applied";
    EXPECT_FALSE(level->ChangeResources(Set({{ResourcePeople, -4}}), nullptr, false));

    // Paying exactly what is there is allowed and leaves zero.
    EXPECT_TRUE(level->ChangeResources(Set({{ResourceGold, -40}, {ResourceWood, 5}}), nullptr, false));
    EXPECT_EQ(level->counters[ResourceGold].amount, 0);
    EXPECT_EQ(level->counters[ResourceWood].amount, 15);
    EXPECT_EQ(level->flashTimers[ResourceWood], 0.45f);
    EXPECT_EQ(level->lastChanges[ResourceWood], 5);
    EXPECT_EQ(level->changeTextTimers[ResourceWood], 1.6f);
    EXPECT_EQ(level->flashTimers[ResourceGold], 0) << "a cost does not flash";
}

TEST_F(ResourcesTest, FoodCountsForTheFoodTrophyOffTheMenuLevel)
{
    PlayerProfile profile;
    app.currentProfile = &profile;
    level->counters[ResourceFood].amount = 50;
    level->ChangeResources(Set({{ResourceFood, 30}}), nullptr, false);
    level->ChangeResources(Set({{ResourceFood, -20}}), nullptr, false);
    // The trophy follows the net change, 30 - 20 = 10, so a cost lowers it again.
    EXPECT_EQ(profile.trophies[8], 10) << "costs count too";
    level->menuLevel = true;
    level->ChangeResources(Set({{ResourceFood, 30}}), nullptr, false);
    EXPECT_EQ(profile.trophies[8], 10);
}

// The expected counts are running totals, because the record of played sounds is not cleared
// between steps. Food therefore stays at 1 after the first step.
TEST_F(ResourcesTest, GainSoundsPlayHalfASecondApartOnePerGainedType)
{
    struct Step {
        float clock;
        ResourceSet change;
        int gold, wood, food;
        const char* what;
    };
    // The silent gain at 10.3 does not restart the wait: 10.5 is only 0.2 s after it, yet 0.5 s
    // after the sounds at 10.0, and is heard.
    const Step steps[] = {
        {10.0f, Set({{ResourceGold, 1}, {ResourceWood, 1}, {ResourceFood, 1}}), 1, 1, 1, "each gained type"},
        {10.3f, Set({{ResourceGold, 1}}), 1, 1, 1, "0.3 s later: silent"},
        {10.5f, Set({{ResourceWood, 1}, {ResourceGold, -1}}), 2, 2, 1, "0.5 s after the first"},
        {11.5f, Set({{ResourceGold, -1}}), 2, 2, 1, "a cost plays nothing"},
    };
    for (const Step& s : steps) {
        // The clock is set directly, so the gaps between the sounds do not depend on updates.
        level->levelClock = s.clock;
        level->ChangeResources(s.change, nullptr, false);
        EXPECT_EQ(Played("sound Sounds/GoldIncome"), s.gold) << s.what;
        EXPECT_EQ(Played("sound Sounds/WoodIncome"), s.wood) << s.what;
        EXPECT_EQ(Played("sound Sounds/FoodIncome"), s.food) << s.what;
    }
}

TEST_F(ResourcesTest, NoticesOfOneSourceStandApartAndAnUnstartedOneIsNotRepeated)
{
    Balance::jumpResources = true;
    TestBuilding& main = Place(0, 5, 5);
    ASSERT_EQ(level->mainBuilding, &main);
    // Without a source the notices go to the main building. They are spaced 0.4 s apart in the
    // order gold, wood, food.
    level->ChangeResources(Set({{ResourceGold, 5}, {ResourceWood, 6}, {ResourceFood, 7}}), nullptr, false);
    level->ChangeResources(Set({{ResourceGold, 8}}), nullptr, false);
    struct Expected {
        int type, amount;
        float delay;
    };
    const Expected expected[] = {{ResourceGold, 5, 0}, {ResourceWood, 6, 0.4f}, {ResourceFood, 7, 0.8f}};
    // The second gold gain adds no fourth notice, and the first keeps its amount of 5 instead of
    // growing to 13.
    ASSERT_EQ(main.floatingTexts.GetCount(), 3) << "the second Gold waits behind the first";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(main.floatingTexts[i].type, expected[i].type);
        EXPECT_EQ(main.floatingTexts[i].amount, expected[i].amount);
        EXPECT_FLOAT_EQ(main.floatingTexts[i].delay, expected[i].delay);
        EXPECT_EQ(main.floatingTexts[i].age, 0);
    }

    // Once shown, a notice no longer stops its type: the next one only waits for it.
    main.floatingTexts.Clear();
    // A notice already 0.1 s old counts as started, so gold may queue again. Of the 0.4 s spacing
    // 0.3 s is left, which is the delay expected below.
    ResourceNotice shown;
    shown.type = ResourceGold;
    shown.age = 0.1f;
    main.floatingTexts.Add(shown);
    level->ChangeResources(Set({{ResourceGold, 2}}), &main, false);
    ASSERT_EQ(main.floatingTexts.GetCount(), 2);
    EXPECT_FLOAT_EQ(main.floatingTexts[1].delay, 0.3f);
}

// Each case sets all three switches anew and counts the notices at both buildings, so a notice
// that lands at the wrong one is caught too.
TEST_F(ResourcesTest, NoticesAppearOnlyWhereTheBalanceSwitchesShowThem)
{
    TestBuilding& main = Place(0, 5, 5);
    TestBuilding& hut = Place(1, 10, 10);
    Human& human = AddHuman(&hut);
    // The three switches, then the source and how the change is made, then the notices expected at
    // each building.
    struct Case {
        const char* what;
        bool fromHumans, jump, mainOnly;
        LevelEntity* source;
        bool fromHuman, paused;
        int atMain, atHut;
    };
    const Case cases[] = {
        {"a human's gain, shown from humans", true, false, false, &hut, true, false, 0, 1},
        {"the same, not from a human", true, false, false, &hut, false, false, 0, 0},
        {"jumping resources", false, true, false, &hut, false, false, 0, 1},
        {"no source: the main building", false, true, false, nullptr, false, false, 1, 0},
        {"main building only, at the main building", false, false, true, &main, false, false, 1, 0},
        {"main building only, elsewhere", false, false, true, &hut, false, false, 0, 0},
        {"paused", false, true, false, &hut, false, true, 0, 0},
        {"a human keeps no notices yet", true, true, false, &human, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        main.floatingTexts.Clear();
        hut.floatingTexts.Clear();
        Balance::doFlyResourcesFromHuman = c.fromHumans;
        Balance::jumpResources = c.jump;
        Balance::doFlyResourcesOnlyForMainBuilding = c.mainOnly;
        if (c.paused)
            level->Pause();
        // The change pairs a gain with a cost, and an expected count of 1 means that only the gain
        // is shown. Eight cases take 8 of the 40 gold, so each can be paid. It must also succeed
        // while the level is paused, where just the notice is missing.
        EXPECT_TRUE(level->ChangeResources(Set({{ResourceWood, 3}, {ResourceGold, -1}}), c.source, c.fromHuman));
        if (c.paused)
            level->Resume();
        EXPECT_EQ(main.floatingTexts.GetCount(), c.atMain) << c.what;
        EXPECT_EQ(hut.floatingTexts.GetCount(), c.atHut) << c.what;
    }
}

// Four placed buildings and one that is merely registered. The last would bring 100 food, so
// counting it by mistake could not go unnoticed.
TEST_F(ResourcesTest, ProductionAndThePayDayReachEveryPlacedBuilding)
{
    TestBuilding& mill = Place(6, 5, 5);
    mill.produced = ResourceFood;
    mill.income = 4;
    TestBuilding& mine = Place(5, 10, 5);
    mine.produced = ResourceGold;
    mine.income = 7;
    TestBuilding& other = Place(6, 15, 5);
    other.produced = ResourceFood;
    other.income = 2;
    TestBuilding& none = Place(1, 20, 5);
    none.income = 9;  // produces nothing
    auto* ghost = new TestBuilding(6);
    ghost->produced = ResourceFood;
    ghost->income = 100;
    level->AddEntity(ghost);  // registered, never placed

    const ResourceSet total = level->GetTotalProduction();
    // Food adds up over both producers, 4 + 2 = 6. The building that produces nothing adds no
    // entry of its own, which leaves two types.
    EXPECT_EQ(total.GetAmount(ResourceFood), 6);
    EXPECT_EQ(total.GetAmount(ResourceGold), 7);
    EXPECT_EQ(total.GetCount(), 2);

    level->OnNewDay();
    // Each placed building hears of the new day exactly once, with a value of 1, whether or not it
    // produces anything.
    for (TestBuilding* b : {&mill, &mine, &other, &none})
        EXPECT_EQ(b->days, std::vector<float>{1.0f});
    EXPECT_TRUE(ghost->days.empty());
    EXPECT_EQ(Played("sound Sounds/GoldIncome"), 1);
}

TEST_F(ResourcesTest, TheScoreParts)
{
    // Round factors, chosen so that each part can be worked out by hand and told from the others.
    Balance::ScoresResourcesFactor = 0.5f;
    Balance::ScoresHappinessFactor = 50;
    Balance::ScoresTimeBonusFactor = 10;
    Balance::ScoresConstructionsBonusFactor = 2;
    // The three people of the fixture are not part of this sum. 61 * 0.5 is 30.5, which is cut to
    // 30.
    level->counters[ResourceFood].amount = 11;  // 11 + 40 + 10 = 61
    level->happinessCounter = 2;
    // The level's own 2 and the buildings' 3 and 1 make 6, and 6 * 50 is 300.
    Place(1, 5, 5).happiness = 3;
    Place(1, 10, 5).happiness = 1;
    level->hiddenObjectScore = 1234;
    level->constructionSpending = 35;
    level->expertTime = 100;
    // 100 - 90.5 leaves 9.5 s, worth 95 at ten points a second. Construction below is 35 * 2 = 70,
    // and the hidden-object score is passed on unscaled.
    level->elapsedPlayTime = 90.5f;
    LevelScreen::ScoreParts parts = level->GetScoreParts();
    EXPECT_EQ(parts.resources, 30);
    EXPECT_EQ(parts.happiness, 300);
    EXPECT_EQ(parts.timeBonus, 95);
    EXPECT_EQ(parts.hiddenObjects, 1234);
    EXPECT_EQ(parts.construction, 70);
    // Twenty seconds late would be -200, so the bonus is held at zero.
    level->elapsedPlayTime = 120;
    EXPECT_EQ(level->GetScoreParts().timeBonus, 0) << "late: no bonus";
}

// Fixes the fire period at 55 to 85 s and works without career levels, so that the default
// description decides whether a level has fires.
class FiresTest : public EconomyLevelTest {
protected:
    FiresTest()
    {
        Balance::RandomFireAppearPeriod = FloatRange(55, 85);
        CareerLevels.Clear();
        DefaultLevelDescription.fireAvailable = true;
    }
    // The description and the career list are global and would carry over into other tests.
    ~FiresTest() override
    {
        DefaultLevelDescription.fireAvailable = true;
        CareerLevels.Clear();
    }
    // Buildings that can burn, with their last fire times, in rows of five.
    std::vector<TestBuilding*> Burnable(std::initializer_list<float> lastFires)
    {
        std::vector<TestBuilding*> made;
        for (float lastFire : lastFires) {
            const int i = static_cast<int>(made.size());
            // The eighth building, i = 7, goes to column 2 + 3 * 2 = 8 and row 8 + 3 * 1 = 11.
            // Using the same cells each time means that earlier buildings must be gone before a
            // second call.
            TestBuilding& b = Place(1, 2 + 3 * (i % 5), 8 + 3 * (i / 5));
            b.canBurn = true;
            b.lastActionEndTime = lastFire;
            made.push_back(&b);
        }
        return made;
    }
    // How often each building caught fire, in the order of the list. It is a count of starts, not
    // of buildings burning now.
    static std::vector<int> Fires(const std::vector<TestBuilding*>& buildings)
    {
        std::vector<int> fires;
        for (const TestBuilding* b : buildings)
            fires.push_back(b->firesStarted);
        return fires;
    }
};

TEST_F(FiresTest, TheTimerDrawsFromItsPeriodAndOnlyOldOrUnburntBuildingsCatchFire)
{
    level->levelClock = 200;
    // Oldest fire first: 0 never burnt, 100 is 100 s ago (past 85), 150 only 50 s ago.
    std::vector<TestBuilding*> buildings = Burnable({150, 100, 0});
    // Its last fire lies before all others, so it would be the first choice if canBurn were
    // ignored.
    TestBuilding& safe = Place(1, 20, 5);  // cannot burn
    safe.lastActionEndTime = -5;
    level->randomFireTimer = 1;
    // Half of the remaining second passes: the timer counts down and nothing burns yet.
    level->UpdateRandomFires(0.5f);
    EXPECT_FLOAT_EQ(level->randomFireTimer, 0.5f);
    EXPECT_EQ(Fires(buildings), (std::vector<int>{0, 0, 0}));

    for (int i = 0; i < 200; ++i) {
        // A timer at zero runs out in the next update, which starts a fire and draws a new wait
        // from the period.
        level->randomFireTimer = 0;
        level->UpdateRandomFires(0.1f);
        EXPECT_GE(level->randomFireTimer, 55);
        EXPECT_LT(level->randomFireTimer, 85);
        for (TestBuilding* b : buildings)
            b->isBurning = false;
    }
    EXPECT_EQ(buildings[0]->firesStarted, 0) << "burnt 50 s ago";
    EXPECT_GT(buildings[1]->firesStarted, 0);
    EXPECT_GT(buildings[2]->firesStarted, 0);
    // One fire per round for 200 rounds, shared between the two buildings that qualify.
    EXPECT_EQ(buildings[1]->firesStarted + buildings[2]->firesStarted, 200);
    EXPECT_EQ(safe.firesStarted, 0);
    EXPECT_TRUE(buildings[2]->fireCause);
}

// Predicts each pick by repeating the level's random draws from the same seed. It depends on the
// level drawing the timer first and the index second, so another draw in between would break it.
TEST_F(FiresTest, EarlyOnAnyCandidateIsEquallyLikelyLaterTheLongestUnburntAreFavoured)
{
    // Candidates sorted by last fire: the draw after the timer's picks the index.
    struct Case {
        float clock;
        // Computes the expected index among n candidates sorted oldest first, using up the same
        // random numbers as the level.
        int (*index)(int n);
        const char* what;
    };
    const Case cases[] = {
        {80, [](int n) { return RandomInt(n); }, "within the period's maximum"},
        {500,
         [](int n) {
             // A draw of 0.5 gives 1 - sin(4 / 1.78), about 0.22, and so index 2 of 10. Small
             // draws give high indices and large ones low indices, with the low end, the oldest
             // fires, favoured. The result is capped at n - 1.
             const double lean = 1.0 - std::sin(4.0 / (static_cast<double>(Random()) + 1.28));
             return std::min(static_cast<int>(n * lean), n - 1);
         },
         "past it"},
    };
    for (const Case& c : cases) {
        std::vector<TestBuilding*> buildings = Burnable({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        // Listed newest first; the level sorts them oldest first.
        for (size_t i = 0; i < buildings.size(); ++i)
            buildings[i]->lastActionEndTime = c.clock > 100 ? 300.0f - static_cast<float>(i) : 0.0f;
        level->levelClock = c.clock;
        for (unsigned seed = 1; seed <= 40; ++seed) {
            crt::srand(seed);
            Random();  // the timer's draw
            const int expected = c.index(10);
            // The same seed again, so that the level sees the numbers just used for the
            // prediction.
            crt::srand(seed);
            level->randomFireTimer = 0;
            level->UpdateRandomFires(0.1f);
            // Oldest first: index k is the building laid (9 - k) when the fires differ.
            TestBuilding* picked = c.clock > 100 ? buildings[static_cast<size_t>(9 - expected)]
                                                 : buildings[static_cast<size_t>(expected)];
            EXPECT_EQ(picked->firesStarted, 1) << c.what << ", seed " << seed;
            // Count and flag are reset, so that each seed is judged by itself.
            picked->firesStarted = 0;
            picked->isBurning = false;
        }
        // Frees the map cells, because the next case lays its ten buildings in the same places.
        for (TestBuilding* b : buildings)
            level->RemoveEntity(b, true);
    }
}

// Checks the lean over many picks instead of single ones. All ten buildings burnt long before the
// period's maximum, so age decides nothing but their order.
TEST_F(FiresTest, TheFavouredPickLeansToTheBuildingsThatBurntLongestAgo)
{
    std::vector<TestBuilding*> buildings = Burnable({100, 101, 102, 103, 104, 105, 106, 107, 108, 109});
    level->levelClock = 1000;
    // A fixed seed keeps the count the same from run to run.
    crt::srand(7);
    for (int i = 0; i < 2000; ++i) {
        level->randomFireTimer = 0;
        level->UpdateRandomFires(0.1f);
    }
    int oldHalf = 0;
    // Here the list is already oldest first, so the first five are the older half.
    for (size_t i = 0; i < 5; ++i)
        oldHalf += buildings[i]->firesStarted;
    // The accepted share lies between 1300 and 1600 of the 2000 picks; an even draw would give
    // about 1000.
    EXPECT_GT(oldHalf, 2000 * 65 / 100) << "about three picks in four";
    EXPECT_LT(oldHalf, 2000 * 80 / 100);
}

TEST_F(FiresTest, NoFireOnALevelWithoutFireOrWhileTheDialogIsBusy)
{
    std::vector<TestBuilding*> buildings = Burnable({0});
    DefaultLevelDescription.fireAvailable = false;
    level->randomFireTimer = 3;
    // Five seconds would be more than the three left on the timer, so an unchanged 3 shows that it
    // was not counted at all.
    level->UpdateRandomFires(5);
    EXPECT_EQ(level->randomFireTimer, 3) << "the timer does not run";
    EXPECT_EQ(buildings[0]->firesStarted, 0);

    DefaultLevelDescription.fireAvailable = true;
    // The same step now runs the timer out, and the only building there catches fire.
    level->UpdateRandomFires(5);
    EXPECT_EQ(buildings[0]->firesStarted, 1);
}

TEST_F(FiresTest, PuttingOutEveryFireFinishesTheFireFightingOfBurningBuildingsOnly)
{
    TestBuilding& burning = Place(1, 2, 5);
    burning.isBurning = burning.fireCause = true;
    // Burning without fireCause: both flags are needed for a building to be put out.
    TestBuilding& halfFlagged = Place(1, 5, 5);
    halfFlagged.isBurning = true;
    TestBuilding& fighting = Place(1, 8, 5);
    fighting.isBurning = fighting.fireCause = true;
    fighting.state = StateExtinguishing;
    TestBuilding& cold = Place(1, 11, 5);
    // With no gold and no wood in stock, putting the fires out must not depend on being able to
    // pay.
    level->counters[ResourceGold].amount = 0;
    level->counters[ResourceWood].amount = 0;
    level->ExtinguishAllBuildings();
    // The fire fighting is finished directly, as if its work had been done, and just once.
    EXPECT_EQ(burning.finished, std::vector<int>{StateExtinguishing});
    EXPECT_TRUE(halfFlagged.finished.empty());
    EXPECT_TRUE(fighting.finished.empty()) << "already being put out";
    EXPECT_TRUE(cold.finished.empty());
}

}  // namespace
}  // namespace leveltest
