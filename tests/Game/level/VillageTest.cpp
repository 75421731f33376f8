// Residents settling in their homes and leaving them, the villagers' trophy, and the menu
// level's home village: its tier, its decor grown to the tier and the next job of its humans.

#include "tests/Game/level/EconomyTestSupport.h"

#include "Game/app/PlayerProfile.h"
#include "Game/goals/ResourceTypes.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace leveltest {
namespace {

// Adds two helpers for looking at the level's humans to the shared economy fixture, which supplies
// the level and the calls that place buildings and add humans.
class ResidentsTest : public EconomyLevelTest {
protected:
    // The cast is unchecked and relies on the level's humans list holding nothing but Human
    // objects. The copy keeps the list's order, which the tests use as the order of creation.
    std::vector<Human*> Humans() const
    {
        std::vector<Human*> found;
        for (LevelEntity* entity : level->humans)
            found.push_back(static_cast<Human*>(entity));
        return found;
    }
    // Copies by pointer and length, converting character by character. This suits the plain ASCII
    // names compared here.
    static std::string Name(const Human* human)
    {
        return std::string(human->name.CStr(), human->name.CStr() + human->name.GetLength());
    }
};

TEST_F(ResidentsTest, WaitingHumansMoveInFirstTheLongestWaitingBeforeOthers)
{
    TestBuilding& hut = Place(1, 10, 10);
    Human& recent = AddHuman(nullptr);
    Human& longest = AddHuman(nullptr);
    Human& alsoLongest = AddHuman(nullptr);
    // The status has to be added first, because the lines below write through the pointer that
    // FindStatus returns.
    for (Human* h : {&recent, &longest, &alsoLongest})
        h->AddStatus(Human::StatusHomeless);
    // The time left runs down, so the smallest value marks the longest wait: 4 goes before 25,
    // although the human with 25 was added first.
    recent.FindStatus(Human::StatusHomeless)->timeLeft = 25;
    longest.FindStatus(Human::StatusHomeless)->timeLeft = 4;
    alsoLongest.FindStatus(Human::StatusHomeless)->timeLeft = 4;

    // Two places for three waiting humans: the two with 4 move in and the one with 25 keeps
    // waiting.
    level->AddResidents(2, &hut, false);
    EXPECT_EQ(longest.home, &hut);
    EXPECT_FALSE(longest.HasStatus(Human::StatusHomeless));
    EXPECT_EQ(alsoLongest.home, &hut) << "then the next on the tie";
    EXPECT_EQ(recent.home, nullptr);
    EXPECT_EQ(level->humans.GetCount(), 3) << "nobody new";
    // The population count does not move, since the places went to humans who were already there.
    // New residents do raise it, as the next test shows.
    EXPECT_EQ(level->populationCount, 0);
}

TEST_F(ResidentsTest, TheMainBuildingGetsMisterXThenMissisY)
{
    TestBuilding& main = Place(0, 5, 5);
    // Switched off so that the check on canWish below proves that new humans take the setting over
    // from the level.
    level->humansCanWish = false;
    level->AddResidents(2, &main, true);
    std::vector<Human*> made = Humans();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(Name(made[0]), "Mister X");
    EXPECT_EQ(made[0]->gender, 0);
    EXPECT_EQ(Name(made[1]), "Missis Y");
    EXPECT_EQ(made[1]->gender, 1);
    for (Human* h : made) {
        EXPECT_EQ(h->home, &main);
        EXPECT_FALSE(h->canWish);
        EXPECT_EQ(h->level, level.get());
    }
    EXPECT_EQ(level->populationCount, 2);

    // Elsewhere the names are drawn.
    TestBuilding& hut = Place(1, 12, 5);
    // The size of the group makes it very unlikely that a random draw leaves one name out.
    level->AddResidents(40, &hut, false);
    std::set<std::string> names;
    // The main building's two residents carry the same names and would hide a missing draw, so
    // they are left out. Joining name and gender into one string also catches a name given to the
    // wrong gender.
    for (Human* h : Humans())
        if (h->home == &hut)
            names.insert(Name(h) + (h->gender == 0 ? "/0" : "/1"));
    EXPECT_EQ(names, (std::set<std::string>{"Mister X/0", "Missis Y/1"}));
}

TEST_F(ResidentsTest, ANewResidentStandsInFrontOfItsHome)
{
    // The hut covers cells 10 and 11 in both directions, so the row in front of it is y = 12. The
    // expected spot keeps 0.1 of a cell away from the edges: x from 10.1 to 11.9 and y from 12.1
    // to 12.9. The extra 0.01 absorbs rounding in the conversion from screen to grid.
    TestBuilding& hut = Place(1, 10, 10);
    level->AddResidents(1, &hut, true);
    Human* human = Humans().at(0);
    float gx = 0, gy = 0;
    level->ScreenToGrid(human->GetMapPosition().x, human->GetMapPosition().y, gx, gy);
    EXPECT_GE(gx, 10.1f - 0.01f);
    EXPECT_LE(gx, 11.9f + 0.01f);
    EXPECT_GE(gy, 12.1f - 0.01f) << "the row below the footprint";
    EXPECT_LE(gy, 12.9f + 0.01f);

    // With that row closed, it stands on the free cell nearest to the footprint's middle.
    for (int x = 10; x < 12; ++x)
        level->GetCell(x, 12)->forbidden = 1;
    // Places the same human anew, now that both cells in front of the hut are forbidden.
    human->PlaceAtHome();
    level->ScreenToGrid(human->GetMapPosition().x, human->GetMapPosition().y, gx, gy);
    const GridCell* stand = level->GetCellAtScreenPoint(human->GetMapPosition());
    EXPECT_EQ(stand->building, nullptr) << "not inside the home";
    EXPECT_FALSE(stand->forbidden);
    EXPECT_NEAR(gx, std::floor(gx) + 0.5f, 0.05f) << "the centre of the cell";
    // The distance is the sum of both axes. The centre of cell (12, 11) gives 1.3 + 0.3 = 1.6 and
    // passes, while the diagonal cell (12, 12) gives 1.3 + 1.3 = 2.6 and is already too far.
    EXPECT_LE(std::abs(gx - 11.2f) + std::abs(gy - 11.2f), 2.5f);
}

TEST_F(ResidentsTest, EvictedResidentsLoseTheirHomeAndWait)
{
    TestBuilding& hut = Place(1, 10, 10);
    TestBuilding& other = Place(1, 14, 10);
    Human& a = AddHuman(&hut);
    Human& b = AddHuman(&hut);
    Human& elsewhere = AddHuman(&other);
    // Goes by home: a and b lose theirs, while the resident of the other hut must keep its own.
    level->EvictBuildingOccupants(&hut);
    for (Human* h : {&a, &b}) {
        EXPECT_EQ(h->home, nullptr);
        ASSERT_TRUE(h->HasStatus(Human::StatusHomeless));
        EXPECT_EQ(h->FindStatus(Human::StatusHomeless)->timeLeft, 30);
        EXPECT_FALSE(h->FindStatus(Human::StatusHomeless)->flag) << "it forbids work";
    }
    EXPECT_EQ(elsewhere.home, &other);
    // One place for two evicted humans with the same time left, 30; the tie goes to a, who comes
    // first in the list.
    level->AddResidents(1, &other, true);
    EXPECT_EQ(a.home, &other) << "the evicted move in before anyone new";
}

// A threshold has to be exceeded, not just met: with silver at 3, three residents earn nothing and
// four earn silver.
TEST_F(ResidentsTest, TheVillagersTrophyAtItsThresholdsGivenOrMissing)
{
    struct Case {
        const char* what;
        std::vector<int> thresholds;  // silver, gold; fewer when the balance lacks them
        int residents;
        // The state is the highest level reached and the progress is the number of thresholds
        // passed. They part when silver is missing: three residents pass a gold threshold of 2,
        // which gives state 2 but progress 1.
        int state, progress;
    };
    const Case cases[] = {
        {"below silver", {3, 5}, 3, 0, 0},
        {"silver", {3, 5}, 4, 1, 1},
        {"gold", {3, 5}, 6, 2, 2},
        {"silver missing", {Balance::TrophyUnreachable, 2}, 3, 2, 1},
        {"gold missing", {2}, 8, 1, 1},
        {"no thresholds", {}, 8, 0, 0},
    };
    for (const Case& c : cases) {
        // A new level for each case, so that residents from the case before do not count towards
        // the thresholds.
        MakeLevel();
        PlayerProfile profile;
        app.currentProfile = &profile;
        Balance::TrophyThresholds.Clear();
        // The list holds all silver thresholds first and then all gold ones, TrophyCount of each.
        // Every entry starts as unreachable, so a value the case leaves out counts as missing.
        Balance::TrophyThresholds.SetCount(2 * Balance::TrophyCount, Balance::TrophyUnreachable);
        // The villagers' trophy has index 5, so its silver threshold is at 5 and its gold one at 5
        // + TrophyCount.
        for (size_t i = 0; i < c.thresholds.size(); ++i)
            Balance::TrophyThresholds[5 + static_cast<int>(i) * Balance::TrophyCount] = c.thresholds[i];
        TestBuilding& hut = Place(1, 10, 10);
        level->AddResidents(c.residents, &hut, true);
        EXPECT_EQ(profile.trophyLevels[5], c.state) << c.what;
        EXPECT_EQ(profile.trophies[5], c.progress) << c.what;
        // The profile ends with this round of the loop, so the pointer to it must be cleared
        // first.
        app.currentProfile = nullptr;
    }
    // With an empty list there is no entry 5 to read, so the lookup has to cope with a list that
    // is too short.
    Balance::TrophyThresholds.Clear();
    PlayerProfile profile;
    app.currentProfile = &profile;
    MakeLevel();
    level->AddResidents(30, &Place(1, 10, 10), true);
    EXPECT_EQ(profile.trophyLevels[5], 0) << "without the balance's list nothing is reached";
    level->menuLevel = true;
    // Thresholds of 1 are far below the residents already present, so the menu flag alone keeps
    // the trophy from being given.
    Balance::TrophyThresholds.SetCount(2 * Balance::TrophyCount, 1);
    level->AddResidents(2, &Place(1, 14, 10), true);
    EXPECT_EQ(profile.trophies[5], 0) << "not on the menu level";
}

// Gives each test its own profile, whose completed levels decide the village's tier, and a decor
// type that occupies a single cell.
class VillageTest : public EconomyLevelTest {
protected:
    VillageTest()
    {
        app.currentProfile = &profile;
        // The footprint comes from the settings row of the upgrade level, so the type needs at
        // least row 0 before anything of it is placed.
        Array<BuildingUpgradeSettings>& rows = Balance::GetBuildingSettings(SmallDecor).upgrades;
        rows.SetCount(1);
        rows[0].squaresOccupied = IntSize{1, 1};
    }
    // Changes just the profile. The level takes the tier over in SetUpVillageDecor, so this has to
    // be called before it.
    void SetTier(int completedLevels) { profile.numCareerLevelsCompleted = completedLevels; }

    // A decor type of one cell, so that partners stand on neighbouring cells.
    static constexpr int SmallDecor = 44;

    PlayerProfile profile;
};

// The pairs sit on both sides of the steps, for example 2 and 3, 4 and 5, 11 and 12 or 19 and 20.
// From 20 completed levels on, the tier stays at 7.
TEST_F(VillageTest, TheTierGrowsWithTheCompletedLevels)
{
    const std::pair<int, int> tiers[] = {{0, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}, {7, 3}, {9, 4},
                                         {11, 4}, {12, 5}, {15, 6}, {19, 6}, {20, 7}, {300, 7}};
    for (const auto& [completed, tier] : tiers) {
        SetTier(completed);
        EXPECT_EQ(GetCampaignTier(), tier) << completed;
    }
    // With no profile there is no progress to read, and the tier falls back to 0.
    app.currentProfile = nullptr;
    EXPECT_EQ(GetCampaignTier(), 0);
}

TEST_F(VillageTest, BuildingsAreUpgradedToTheTierAtOnce)
{
    struct Case {
        int completed;
        int main, forestHut, pigFarm;
    };
    // The rows stand for tiers 2 to 7. The main building gains a level at tiers 3, 5 and 7, the
    // forest hut at 5 and 6, and the pig farm at 6 and 7.
    const Case cases[] = {{5, 0, 0, 0}, {7, 1, 0, 0}, {9, 1, 0, 0}, {12, 2, 1, 0}, {15, 2, 2, 1}, {20, 3, 2, 2}};
    for (const Case& c : cases) {
        MakeLevel();
        SetTier(c.completed);
        TestBuilding& main = Place(0, 2, 2);
        // Written in mixed case here and in lower case in a later test: the village finds its
        // buildings by name whatever the casing.
        TestBuilding& forestHut = Place(3, 6, 2, "ForestHut");
        TestBuilding& pigFarm = Place(9, 10, 2, "pigfarm");
        level->SetUpVillageDecor();
        EXPECT_EQ(level->villageTier, GetCampaignTier());
        EXPECT_EQ(main.upgradeLevel, c.main) << c.completed;
        EXPECT_EQ(forestHut.upgradeLevel, c.forestHut) << c.completed;
        EXPECT_EQ(pigFarm.upgradeLevel, c.pigFarm) << c.completed;
        // Upgrading must be the one kind of work that was finished. The loop also passes on an
        // empty list, as at tier 2 where the main building has nothing to gain.
        for (int kind : main.finished)
            EXPECT_EQ(kind, StateUpgrading);
    }
    // A building already past the tier is left alone.
    MakeLevel();
    SetTier(20);
    TestBuilding& main = Place(0, 2, 2);
    // Level 5 is above the 3 that tier 7 asks for. The upgrade must neither run nor lower the
    // level.
    main.upgradeLevel = 5;
    level->SetUpVillageDecor();
    EXPECT_TRUE(main.finished.empty());
}

TEST_F(VillageTest, TheDecorIsSetUpAndTheBedsChangePlacesWithTheBushes)
{
    SetTier(0);
    TestBuilding& tree = Place(54, 2, 2, "tree");
    // These flags are set to the opposite of what is expected afterwards, so the setup has to
    // change each of them.
    tree.noHighlight = true;
    tree.receivesMouse = false;
    tree.isWalkable = true;
    TestBuilding& kust = Place(40, 2, 6, "kust");
    TestBuilding& pole1 = Place(40, 6, 2, "pole1");
    TestBuilding& pole2 = Place(40, 8, 2, "pole2");
    TestBuilding& bed1 = Place(40, 10, 10, "klumba1");
    TestBuilding& bush1 = Place(40, 14, 10, "bush1");
    TestBuilding& bed2 = Place(40, 10, 16, "klumba2");
    TestBuilding& bush2 = Place(40, 14, 16, "bush2");
    // Taken after placing, so that just the image updates made by the setup are measured.
    const int treeImages = tree.imageUpdates, kustImages = kust.imageUpdates;
    level->SetUpVillageDecor();

    EXPECT_GT(tree.imageUpdates, treeImages);
    EXPECT_GT(kust.imageUpdates, kustImages);
    EXPECT_FALSE(tree.isWalkable);
    EXPECT_TRUE(tree.hoverHighlight && !tree.noHighlight && tree.receivesMouse);
    for (int type : {ResourceFood, ResourceGold, ResourceWood})
        EXPECT_EQ(level->counters[type].amount, 100000);
    for (TestBuilding* hidden : {&pole1, &pole2, &bush1, &bush2})
        EXPECT_TRUE(hidden->isHidden);
    // The bed takes the bush's old cell (14, 10) and the bush moves to one row above it, (14, 9).
    // The second pair does the same from row 16.
    EXPECT_EQ(bed1.originCell, level->GetCell(14, 10));
    EXPECT_EQ(bush1.originCell, level->GetCell(14, 9)) << "above its bed";
    EXPECT_EQ(bed2.originCell, level->GetCell(14, 16));
    EXPECT_EQ(bush2.originCell, level->GetCell(14, 15));
    // With footprints of two by two cells, the bed covers rows 10 and 11 and the bush rows 9 and
    // 10. Row 10 belongs to both, and its cells must name the bed.
    EXPECT_EQ(level->GetCell(14, 11)->building, &bed1);
    EXPECT_EQ(level->GetCell(14, 10)->building, &bed1) << "shared by both footprints, the bed's";
    EXPECT_EQ(level->GetCell(14, 9)->building, &bush1);
    EXPECT_EQ(level->GetCell(10, 10)->building, nullptr) << "the bed's old square is free";
    // Moving a building may not leave preview marks behind on the cells it now stands on.
    EXPECT_EQ(level->GetCell(14, 10)->previewFootprint, 0);
    // The tree, the kust, two poles, two beds and two bushes make eight.
    EXPECT_EQ(level->buildingArray.GetCount(), 8) << "nothing was pulled down";
}

// Two swaps can follow each other. The first puts the bed on the bush's cell and the bush one row
// above; from tier 3 on, the return swap puts the bed on the bush's new cell and the bush one row
// below. From bed 11 and bush 10 this gives 10 and 9, then 9 and 10.
TEST_F(VillageTest, AtHigherTiersThePolesAndTheBushesComeBack)
{
    struct Case {
        int completed;
        bool restored;
        bool polesShown, bushesShown;
        int bushY, bedY;
    };
    const Case cases[] = {
        {3, false, false, false, 9, 10},  // tier 1
        {5, false, true, false, 9, 10},   // tier 2
        {7, false, true, true, 10, 9},    // tier 3: the bed at the bush's square, the bush below
        {7, true, true, true, 10, 9},     // a restored village: only the return swap
    };
    for (const Case& c : cases) {
        MakeLevel();
        SetTier(c.completed);
        level->restoredFromSave = c.restored;
        TestBuilding& pole1 = Place(SmallDecor, 6, 2, "pole1");
        TestBuilding& pole2 = Place(SmallDecor, 8, 2, "pole2");
        // A restored village starts from the result of the first swap, bed at 10 and bush at 9.
        // Running that swap again would move both one row too far up.
        TestBuilding& bed = Place(SmallDecor, 14, c.restored ? 10 : 11, "klumba1");
        TestBuilding& bush = Place(SmallDecor, 14, c.restored ? 9 : 10, "bush1");
        // Stands in for the hidden state that such a village brings with it. The second pole is
        // left visible on purpose, so it has to be shown in this case whatever the tier.
        if (c.restored) {
            pole1.SetHidden(true);
            bush.SetHidden(true);
        }
        level->SetUpVillageDecor();
        EXPECT_EQ(!pole1.isHidden, c.polesShown) << c.completed;
        EXPECT_EQ(!pole2.isHidden, c.polesShown || c.restored) << c.completed;
        EXPECT_EQ(!bush.isHidden, c.bushesShown) << c.completed;
        EXPECT_EQ(bush.originCell->y, c.bushY) << c.completed;
        EXPECT_EQ(bed.originCell->y, c.bedY) << c.completed;
    }
}

TEST_F(VillageTest, MissingOrForeignVillageObjectsSkipTheirStep)
{
    // Seven completed levels make tier 3, at which complete pairs would show their poles and
    // bushes and swap back.
    SetTier(7);
    // A plain entity that carries a village building's name. The search must check the type before
    // it treats the match as a building.
    TestEntity& notABuilding = Add(3, 3, 1, 1);
    notABuilding.name = "tree";
    TestBuilding& bed1 = Place(40, 10, 10, "klumba1");  // its bush is missing
    TestBuilding& bush2 = Place(40, 14, 16, "bush2");   // its bed is missing
    TestBuilding& pole2 = Place(40, 8, 2, "pole2");     // pole1 is missing
    level->SetUpVillageDecor();
    EXPECT_EQ(bed1.originCell, level->GetCell(10, 10)) << "a swap needs both partners";
    EXPECT_EQ(bush2.originCell, level->GetCell(14, 16));
    EXPECT_TRUE(bush2.isHidden) << "bush1 is missing: the bushes stay hidden";
    EXPECT_TRUE(pole2.isHidden) << "pole1 is missing: the poles stay hidden";
    // No building here is waiting for work, so the result is null and callers have to expect that.
    EXPECT_EQ(level->PickVillageTarget(), nullptr);
}

// Walks down the list of jobs by closing the current first choice and asking again, so each step
// depends on the state left by the ones before. The order that shows is pole1, pole2, the forest
// hut, the hut to level 2, the pig farm, the hut to level 3.
TEST_F(VillageTest, TheVillagersNextJobByTier)
{
    SetTier(20);
    // Set directly, because SetUpVillageDecor would hide, move or upgrade the buildings placed
    // below.
    level->villageTier = 7;
    TestBuilding& hut = Place(1, 2, 2, "hut");
    TestBuilding& pole1 = Place(40, 6, 2, "pole1");
    TestBuilding& pole2 = Place(40, 8, 2, "pole2");
    TestBuilding& forestHut = Place(3, 10, 2, "foresthut");
    TestBuilding& pigFarm = Place(9, 14, 2, "pigfarm");
    TestBuilding& kust = Place(40, 18, 2, "kust");
    TestBuilding& tree = Place(54, 22, 2, "tree");
    for (TestBuilding* b : {&pole1, &pole2, &forestHut, &pigFarm}) {
        b->isConstructionRequired = true;
        b->clickAction = 17;
    }
    // At level 3 the hut has no upgrade left to offer, which keeps it out of the way of the first
    // checks.
    hut.upgradeLevel = 3;
    EXPECT_EQ(level->PickVillageTarget(), &pole1) << "pole1 to build";
    pole1.operational = false;
    EXPECT_EQ(level->PickVillageTarget(), &pole2) << "pole1 not operational";
    // Still not operational, but a site under construction is judged by its free places: one of
    // two builders is there, so pole1 is first again.
    pole1.state = StateConstructing;
    pole1.maxConstructors = 2;
    pole1.constructors = 1;
    EXPECT_EQ(level->PickVillageTarget(), &pole1) << "under construction with room for a builder";
    // Two of two builders leave no room, and pole2 no longer needs building, so the choice falls
    // to the forest hut.
    pole1.constructors = 2;
    pole2.isConstructionRequired = false;
    EXPECT_EQ(level->PickVillageTarget(), &forestHut);
    forestHut.clickAction = 9;
    // The pig farm is still waiting to be built. The hut's step to level 2 comes before it, the
    // step to level 3 after it.
    hut.upgradeLevel = 1;
    hut.clickAction = 15;
    EXPECT_EQ(level->PickVillageTarget(), &hut) << "the hut to upgrade to level 2";
    hut.upgradeLevel = 2;
    EXPECT_EQ(level->PickVillageTarget(), &pigFarm);
    pigFarm.clickAction = 9;
    EXPECT_EQ(level->PickVillageTarget(), &hut) << "the hut to upgrade to level 3";
    hut.clickAction = 8;
    hut.upgradeLevel = 0;
    // Tier 0 drops the other building jobs from the list. What remains is the hut, then fires,
    // then a pig farm without a worker.
    level->villageTier = 0;
    EXPECT_EQ(level->PickVillageTarget(), &pigFarm) << "at tier 0 only the hut counts; no fire: the pig farm";
    pigFarm.workers = 1;
    EXPECT_EQ(level->PickVillageTarget(), nullptr) << "the pig farm has its worker";
    hut.isConstructionRequired = true;
    hut.clickAction = 17;
    EXPECT_EQ(level->PickVillageTarget(), &hut) << "the hut to build";

    // Takes the hut out of the choice, since its building job would otherwise be picked each time.
    hut.clickAction = -1;
    std::set<const Building*> picked;
    kust.clickAction = 8;
    tree.clickAction = 8;
    pole2.clickAction = 8;
    // A hundred picks among three candidates make it very unlikely that one is missed. The
    // comparison is exact, so a null or any other building among the picks would fail it too.
    for (int i = 0; i < 100; ++i)
        picked.insert(level->PickVillageTarget());
    EXPECT_EQ(picked, (std::set<const Building*>{&pole2, &kust, &tree})) << "fires are put out at random";
}

}  // namespace
}  // namespace leveltest
