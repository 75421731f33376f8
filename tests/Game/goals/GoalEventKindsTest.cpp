// The building goals and the goals that count events: what each counts of the events the level
// sends, when it is met, its texts and picture, the building filter and its map attributes,
// which map objects blink, and each kind's record.

#include "tests/Game/goals/GoalTestSupport.h"

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/GameStateDump.h"
#include "Engine/foundation/LocalizedText.h"
#include "Game/app/Formatting.h"
#include "Game/creatures/Enemy.h"
#include "Game/creatures/Human.h"
#include "Game/effects/ParticleEmitter.h"
#include "Game/buildings/BuildingTypes.h"
#include "Game/goals/BuildingGoals.h"
#include "Game/goals/CollectableResources.h"
#include "Game/goals/EventCountGoals.h"
#include "Game/level/LevelEvents.h"
#include "Game/ui/hud/GoalWidget.h"
#include "Game/ui/hud/Hud.h"
#include "tests/Engine/runtime/graphics/CanvasTestSupport.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace goaltest {
namespace {

// Building types of the cases.
constexpr int Hut = 1;
constexpr int House = 3;
constexpr int Well = 7;
// The number a building filter stores for any wheat field. The type actually named WheatField is
// 19, which the KickAway check further down relies on.
constexpr int WheatFieldBase = 18;
constexpr int GarbageBase = 28;
constexpr int GarbageBig = 30;
constexpr int Ship = 32;
constexpr int Cave = 36;
constexpr int LeaderHouse = 44;
constexpr int AppleTree = 50;  // a source
constexpr int TreeBase = 54;
// One of the forest trees; a goal that names it stores TreeBase instead.
constexpr int TreeForest1 = 55;

// The counter each kind advances: a building goal's progress, else the count of events done.
int Progress(Goal& goal)
{
    // The casts rely on the kind matching the goal's class. The four building kinds share one
    // counter in their base, the others keep their own. Other kinds give -1, which no case
    // expects.
    switch (goal.kind) {
    case GoalOwnBuilding:
    case GoalPutOutFire:
    case GoalRepairBuilding:
    case GoalUpgradeBuilding: return static_cast<BuildingGoal&>(goal).progress;
    case GoalSolvePuzzle: return static_cast<SolvePuzzleGoal&>(goal).done;
    case GoalKickAway: return static_cast<KickAwayGoal&>(goal).done;
    case GoalRemoveGarbage: return static_cast<RemoveGarbageGoal&>(goal).done;
    case GoalMeetWishes: return static_cast<MeetWishesGoal&>(goal).done;
    case GoalKillEnemies: return static_cast<KillEnemiesGoal&>(goal).done;
    case GoalExhaustSources: return static_cast<ExhaustSourcesGoal&>(goal).done;
    case GoalPickupItems: return static_cast<PickupItemsGoal&>(goal).done;
    default: return -1;
    }
}

// Turns the game's text into something the test can compare and print. Characters from 128 up
// become '?', so two texts that differ only in those would look equal.
std::string Text(const WString& text)
{
    std::string out;
    for (char16_t c : text.Std())
        out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

// Replaces texts and pictures with recognisable names, so that a case can state its expected HUD
// text and icon as plain strings. Goals and building types only point at the pictures, widgets,
// enemies and piles held here, which is why the destructor cuts those links.
class GoalEventKindsTest : public GoalTest {
protected:
    GoalEventKindsTest()
    {
        SetNumberFormatTexts(u",", u"$%s", u"-$%s");
        LocalizedText::Add("Hud.Goal.Remain", u"%ls left");
        LocalizedText::Add("Hud.Goal.WishesNeeded", u"wishes");
        LocalizedText::Add("Hud.Goal.EnemiesNeeded", u"enemies");
        LocalizedText::Add("Hud.ItemName.Gold", u"gold");
        // Every building is called by its type name, so the expected HUD texts can be written as
        // "3 Hut" or "2 Well".
        for (int type = 0; type < BuildingTypeCount; ++type)
            LocalizedText::Add((std::string("Hud.BuildingName.") + GetBuildingTypeName(type)).c_str(),
                               WidenString(GetBuildingTypeName(type)));
        Picture(ResHud.goalIconWishAny, "WishAny");
        Picture(ResHud.goalIconEnemySavage, "EnemySavage");
        Picture(ResHud.goalIconForest, "Forest");
        Picture(ResHud.goalIconChest, "Chest");
        Picture(ResHumans.iconWantBath, "WantBath");
        Picture(ResHumans.iconWantFood, "WantFood");
        Picture(ResInGame.packGold[3], "Gold3");
        Picture(ResInGame.packFood[0], "Food0");
        // Main images of some types, the first animation image of another, a burnt-out house.
        for (int type : {Hut, House, Well, Ship, GarbageBig, AppleTree}) {
            // The name holds type and index, so "1/1" is the hut's second picture. The pointer in
            // image is overwritten on each turn, but the bitmaps stay alive in pictures.
            for (int i = 0; i < 2; ++i) {
                Picture(image, (std::to_string(type) + "/" + std::to_string(i)).c_str());
                BuildingTypeInfos[type].frames.Add(image);
            }
        }
        Picture(image, "44/animation");
        // This type gets no main image, so its goal has to take the animation image, expected as
        // "44/animation".
        BuildingTypeInfos[LeaderHouse].animationFrames.Add(image);
        Picture(BuildingTypeInfos[House].burnOut, "3/burnt");
    }
    ~GoalEventKindsTest() override
    {
        // The goals belong to the level in the base class and outlast the widgets held here, so
        // they must not keep pointing at them. The enemy list is emptied for the same reason.
        for (Goal* goal : level->goals)
            goal->widget = nullptr;
        level->enemies.Clear();
        // The type table is global and holds pointers to this fixture's bitmaps; left filled, it
        // would hand dead pictures to the next test.
        for (BuildingTypeInfo& info : BuildingTypeInfos)
            info = BuildingTypeInfo();
        ResetResourceCatalog();
        LocalizedText::Clear();
        SetNumberFormatTexts(WString(), WString(), WString());
    }
    // Takes the slot by reference and fills it with a bitmap that pictures owns. The bitmap's name
    // is what IconName later reports.
    void Picture(Bitmap*& slot, const char* name)
    {
        pictures.push_back(graphicstest::MakeBitmap(name, 40, 30));
        slot = pictures.back().get();
    }
    // A finished building on the map.
    ProducerBuilding* AddBuilding(int type, const char* name = "", int produced = -1)
    {
        // Starts as a placed, intact building without a click action, so it counts for a goal but
        // does not blink. Tests switch on only the state they are about.
        ProducerBuilding* building = AddProducer(type, produced);
        building->isSource = false;
        building->isUnplaced = false;
        building->name = name;
        building->action = 0;
        building->available = false;
        return building;
    }
    // The wish is stored on the human, since the wish event carries only the human. The level
    // takes this object over, whereas enemies and piles stay with the fixture.
    Human* AddHuman(int metWish)
    {
        auto* human = new Human(u"villager", 0, nullptr);
        human->lastMetWish = metWish;
        level->AddEntity(human);
        return human;
    }
    Enemy* AddEnemy(int enemyClass, int type)
    {
        enemies.push_back(std::make_unique<Enemy>(enemyClass, type, false));
        level->enemies.Add(enemies.back().get());
        return enemies.back().get();
    }
    CollectableResources* AddPile(const char* name, const ResourceSet& contents, bool chest)
    {
        // The pile has neither cell nor dropper and goes straight into the level's list. Its
        // contents and chest flag are set directly, so the pile's own choice between heap and
        // chest plays no part.
        piles.push_back(std::make_unique<CollectableResources>(nullptr, nullptr));
        CollectableResources* pile = piles.back().get();
        pile->name = name;
        pile->resources = contents;
        pile->isChest = chest;
        level->collectables.push_back(pile);
        return pile;
    }
    GoalWidget* Widget(Goal& goal)
    {
        // A goal may have no widget. One that is made is owned here, and the goal goes on pointing
        // at it until a test or the destructor clears that pointer.
        GoalWidget* made = goal.CreateHudWidget();
        if (made)
            widgets.emplace_back(made);
        return made;
    }
    static std::string IconName(const GoalWidget* widget)
    {
        // Gives an empty name when the widget or its icon is missing, so a case with an expected
        // icon of "" states that no icon is shown.
        return widget && widget->icon ? widget->icon->GetName().CStr() : "";
    }

    Bitmap* image = nullptr;
    std::vector<std::unique_ptr<Bitmap>> pictures;
    std::vector<std::unique_ptr<Enemy>> enemies;
    std::vector<std::unique_ptr<CollectableResources>> piles;
    std::vector<std::unique_ptr<GoalWidget>> widgets;
};

TEST_F(GoalEventKindsTest, EachKindCountsItsEventsAndShowsItsProgress)
{
    using Setup = std::function<void()>;
    // A case holds the goal's element, the events to send and what must be read from the goal and
    // its widget afterwards. The defaults of missing attributes are part of what is tested.
    struct Case {
        const char* element;
        // The map objects, then the events sent through the level.
        Setup events;
        int progress;
        int state;
        const char* description;
        const char* hudText;
        const char* icon;
        int iconColumn;
        int iconRow;
    };
    const Case cases[] = {
        {R"(<OwnBuilding kind="Hut" count="3"/>)",
         [this] {
             // Of these six only the first and the fifth count: the others are broken, still a
             // site, unplaced or of another type. That makes 2 of 3, so "1 left".
             AddBuilding(Hut);
             AddBuilding(Hut)->isBurnOut = true;       // broken
             AddBuilding(Hut)->isConstructionRequired = true;  // a site
             AddBuilding(Hut)->isUnplaced = true;
             AddBuilding(Hut);
             AddBuilding(House);
         },
         2, Goal::Open, "1 left", "3 Hut", "1/0", 11, 0},
        {R"(<OwnBuilding kind="Hut" upgrades="1" how="buy" count="1" happinessLevel="happy"/>)",
         [this] {
             // All conditions must hold together: upgraded, bought and happy. A happiness of 2
             // also meets "happy", so the attribute is a lower bound. The second hut fails because
             // it was not bought.
             ProducerBuilding* bought = AddBuilding(Hut);
             bought->upgradeLevel = 1;
             bought->happinessLevel = 2;
             bought->wasBought = true;
             AddBuilding(Hut)->upgradeLevel = 1;  // not bought
         },
         1, Goal::CompletedNow, "", "Hut", "1/1", 2, 0},
        {R"(<PutOutFire kind="Well" count="2"/>)",
         [this] {
             // Only the Extinguished event counts, and only for the well. The Restored event and
             // the hut add nothing, which leaves 1 of 2.
             ProducerBuilding* well = AddBuilding(Well);
             well->isBurnOut = true;  // a fire put out may leave it broken
             level->FireConstructionEvent(LevelEvent::Extinguished, well);
             level->FireConstructionEvent(LevelEvent::Restored, well);
             level->FireConstructionEvent(LevelEvent::Extinguished, AddBuilding(Hut));
         },
         1, Goal::Open, "1 left", "2 Well", "7/0", 6, 0},
        {R"(<RepairBuilding kind="House" buildingId="HOUSE1" count="3"/>)",
         [this] {
             // Repairs are counted, not houses, so the same house restored twice gives 2. The id
             // matches whatever its case, and house2 is left out by its name.
             ProducerBuilding* house = AddBuilding(House, "house1");
             level->FireConstructionEvent(LevelEvent::Restored, house);
             level->FireConstructionEvent(LevelEvent::Restored, house);
             level->FireConstructionEvent(LevelEvent::Restored, AddBuilding(House, "house2"));
         },
         2, Goal::Open, "1 left", "3 House", "3/burnt", 0, 1},
        {R"(<UpgradeBuilding kind="Hut" upgrades="2" shortTitle="Better huts"/>)",
         [this] {
             // The level is read when the event arrives: at 1 it is short of the 2 asked for, at 2
             // it counts.
             ProducerBuilding* low = AddBuilding(Hut);
             low->upgradeLevel = 1;
             level->FireConstructionEvent(LevelEvent::Upgraded, low);
             low->upgradeLevel = 2;
             level->FireConstructionEvent(LevelEvent::Upgraded, low);
         },
         1, Goal::CompletedNow, "", "Better huts", "1/0", 0, 0},
        {R"(<SolvePuzzle count="2"/>)",
         [this] {
             // The buildings must stand before OnLevelAttached, where the goal looks for a puzzle
             // to show. It passes over the hut and takes the ship, which comes before the cave,
             // hence the text and the picture 32/0.
             AddBuilding(Hut);
             AddBuilding(Ship);
             AddBuilding(Cave);
             level->goals[0]->OnLevelAttached();
             level->FireLevelEvent(LevelEvent::PuzzleSolved);
             level->FireLevelEvent(LevelEvent::PuzzleSolved);
         },
         2, Goal::CompletedNow, "", "Ship", "32/0", 3, 0},
        {R"(<KickAway kind="LeaderHouse" count="2"/>)",
         [this] {
             // Only BoughtOtherwise counts here. The plain Bought event on the right type and the
             // right event on a hut are both ignored.
             level->FireConstructionEvent(LevelEvent::BoughtOtherwise, AddBuilding(LeaderHouse, "any"));
             level->FireConstructionEvent(LevelEvent::Bought, AddBuilding(LeaderHouse));
             level->FireConstructionEvent(LevelEvent::BoughtOtherwise, AddBuilding(Hut));
         },
         1, Goal::Open, "1 left", "LeaderHouse", "44/animation", 3, 0},
        {R"(<RemoveGarbage count="3" garbageId="heap" title="Tidy"/>)",
         [this] {
             // Type and name must both fit: the second lacks the name, the third is no garbage.
             // One of three is done, so "2 left".
             level->FireConstructionEvent(LevelEvent::Destroyed, AddBuilding(GarbageBase, "Heap"));
             level->FireConstructionEvent(LevelEvent::Destroyed, AddBuilding(GarbageBase, "other"));
             level->FireConstructionEvent(LevelEvent::Destroyed, AddBuilding(Hut, "heap"));
         },
         1, Goal::Open, "2 left", "Tidy", "30/0", 5, 0},
        {R"(<MeetWishes count="3"/>)",
         [this] {
             // Wishes 0 and 4 count and 2 does not, which gives 2 of 3. The human added after the
             // loop has met a wish too, but MoveFinished is not the event the goal listens for.
             for (int wish : {0, 4, 2})
                 level->FireHumanEvent(LevelEvent::WishWasMet, AddHuman(wish));
             level->FireHumanEvent(LevelEvent::MoveFinished, AddHuman(1));
         },
         2, Goal::Open, "1 left", "3 wishes", "WishAny", -1, 0},
        {R"(<MeetWishes wish="food" count="1"/>)",
         [this] { level->FireHumanEvent(LevelEvent::WishWasMet, AddHuman(4)); }, 1,
         Goal::CompletedNow, "", "1 wishes", "WantFood", -1, 0},
        {R"(<KillEnemies enemyClass="Robber" enemyType="ogre" count="0"/>)",
         [this] {
             // Class and type must both fit. The first enemy has another class and the second
             // another type, so only the last, with class 0 and type 1, counts. A count of 0 is
             // shown and met as 1.
             level->FireEnemyEvent(LevelEvent::Killed, AddEnemy(1, 1));
             level->FireEnemyEvent(LevelEvent::Killed, AddEnemy(0, 0));
             level->FireEnemyEvent(LevelEvent::Killed, AddEnemy(0, 1));
         },
         1, Goal::CompletedNow, "", "1 enemies", "EnemySavage", -1, 0},
        {R"(<ExhaustSources sourcesId="mine" count="2"/>)",
         [this] {
             // Added before the goal is attached, so that the goal finds it and can name the apple
             // tree. The other tree is exhausted too, but does not bear the id.
             ProducerBuilding* mine = AddBuilding(AppleTree, "MINE", 1);
             level->goals[0]->OnLevelAttached();
             level->FireConstructionEvent(LevelEvent::Exhausted, mine);
             level->FireConstructionEvent(LevelEvent::Exhausted, AddBuilding(AppleTree, "other", 1));
         },
         1, Goal::Open, "1 left", "2 AppleTree", "50/0", 8, 0},
        {R"(<ExhaustSources count="-4"/>)",
         [this] {
             // Nothing is on the map when the goal is attached, so text and icon stay empty. The
             // source added later still counts, and a count of -4 is met by the first one.
             level->goals[0]->OnLevelAttached();
             level->FireConstructionEvent(LevelEvent::Exhausted, AddBuilding(TreeForest1, "a", 2));
         },
         1, Goal::CompletedNow, "", "", "", -1, 0},
        {R"(<PickupItems itemsId="chest" count="2"/>)",
         [this] {
             AddPile("chest", ResourceSet(), true);  // empty: passed over
             // The goal describes the first pile of that id with something in it. Item 12 has no
             // name among the texts set up here, hence "Unknown item" in the HUD text.
             CollectableResources* chest = AddPile("Chest", ResourceSet(12, 1), true);
             level->goals[0]->OnLevelAttached();
             level->FireItemEvent(LevelEvent::PickingUp, chest);
         },
         1, Goal::Open, "1 left", "Pick up 2 Unknown item", "Chest", -1, 0},
        {R"(<PickupItems itemsId="gold"/>)",
         [this] {
             // A missing count means one, and the event is counted rather than the amount: thirty
             // gold in one pile is a single pick-up.
             CollectableResources* pile = AddPile("gold", ResourceSet(1, 30), false);
             level->goals[0]->OnLevelAttached();
             level->FireItemEvent(LevelEvent::PickingUp, pile);
         },
         1, Goal::CompletedNow, "", "Pick up 1 gold", "Gold3", -1, 0},
    };
    for (const Case& c : cases) {
        // A new level for every case makes the case's goal the first one, which the cases rely on
        // when they use goals[0].
        MakeLevel();
        Goal* goal = FromXml(c.element);
        ASSERT_NE(goal, nullptr) << c.element;
        // The goal has to exist before this, as it hears the events while they are sent. Its state
        // follows in UpdateGoals.
        c.events();
        UpdateGoals();
        EXPECT_EQ(Progress(*goal), c.progress) << c.element;
        EXPECT_EQ(goal->state, c.state) << c.element;
        EXPECT_EQ(Text(goal->GetDescription()), c.description) << c.element;
        EXPECT_EQ(Text(goal->GetHudText()), c.hudText) << c.element;
        GoalWidget* widget = Widget(*goal);
        ASSERT_NE(widget, nullptr) << c.element;
        EXPECT_EQ(IconName(widget), c.icon) << c.element;
        EXPECT_EQ(widget->actionIconColumn, c.iconColumn) << c.element;
        EXPECT_EQ(widget->actionIconRow, c.iconRow) << c.element;
        EXPECT_EQ(Text(widget->text), c.hudText) << c.element;
        // The widget belongs to the fixture while the goal goes with its level, so they are parted
        // before the next case replaces the level.
        goal->widget = nullptr;
    }
}

TEST_F(GoalEventKindsTest, EventsBeforeTheStartCountExceptForWishesAndEnemies)
{
    // These four goals stay unstarted: three are told not to start by themselves, and the garbage
    // goal waits for a goal "x" that is not on this level.
    auto* puzzle = FromXmlAs<SolvePuzzleGoal>(R"(<SolvePuzzle dontAutoStart="true"/>)");
    auto* garbage = FromXmlAs<RemoveGarbageGoal>(R"(<RemoveGarbage startsAfterGoalId="x" count="2"/>)");
    auto* wishes = FromXmlAs<MeetWishesGoal>(R"(<MeetWishes dontAutoStart="true" count="2"/>)");
    auto* enemies = FromXmlAs<KillEnemiesGoal>(R"(<KillEnemies dontAutoStart="true" count="2"/>)");
    level->FireLevelEvent(LevelEvent::PuzzleSolved);
    level->FireConstructionEvent(LevelEvent::Destroyed, AddBuilding(GarbageBase));
    level->FireHumanEvent(LevelEvent::WishWasMet, AddHuman(0));
    level->FireEnemyEvent(LevelEvent::Killed, AddEnemy(0, 0));
    EXPECT_EQ(puzzle->done, 1);
    EXPECT_EQ(garbage->done, 1);
    EXPECT_EQ(wishes->done, 0);
    EXPECT_EQ(enemies->done, 0);
    // The puzzle has already reached its target of one, but a goal is not evaluated before its
    // start, so it stays open until Start and the next update.
    UpdateGoals();
    EXPECT_EQ(puzzle->state, Goal::Open) << "not evaluated before its start";
    puzzle->Start();
    wishes->Start();
    enemies->Start();
    // Wishes and enemies begin at zero with their start. The earlier events are not made up for,
    // so each ends at 1 of 2.
    level->FireHumanEvent(LevelEvent::WishWasMet, AddHuman(0));
    level->FireEnemyEvent(LevelEvent::Killed, AddEnemy(0, 0));
    UpdateGoals();
    EXPECT_EQ(puzzle->state, Goal::CompletedNow);
    EXPECT_EQ(wishes->done, 1);
    EXPECT_EQ(enemies->done, 1);

    // A goal that stops at its completion counts no more.
    MakeLevel();
    auto* once = FromXmlAs<SolvePuzzleGoal>(R"(<SolvePuzzle triggerStyle="true"/>)");
    // The first event completes the goal and the update stops it, so the second one no longer
    // raises the count.
    level->FireLevelEvent(LevelEvent::PuzzleSolved);
    UpdateGoals();
    level->FireLevelEvent(LevelEvent::PuzzleSolved);
    EXPECT_EQ(once->done, 1);
    EXPECT_TRUE(once->stopped);
}

TEST_F(GoalEventKindsTest, TheBuildingFilterAndItsAttributes)
{
    struct Case {
        const char* attributes;
        std::function<void(Building&)> change;
        // Lets a burnt-out building through and nothing else: an unplaced building or a site is
        // refused even when this is set.
        bool acceptBroken;
        bool matches;
    };
    auto nothing = [](Building&) {};
    // Case and outer spaces of a kind do not matter, and "Any" or no kind accepts every type,
    // while "Nothing" accepts none. The income bonus is given in percent, so 50 needs 0.5 and
    // 0.499 falls short. An unknown happiness such as "glad" sets no limit.
    const Case cases[] = {
        {R"(kind="Hut")", nothing, false, true},
        {R"(kind="HUT ")", nothing, false, true},
        {R"(kind="House")", nothing, false, false},
        {R"(kind="Any")", nothing, false, true},
        {"", nothing, false, true},
        {R"(kind="Nothing")", nothing, false, false},
        {R"(buildingId="Home")", nothing, false, true},
        {R"(buildingId="other")", nothing, false, false},
        {"", [](Building& b) { b.isUnplaced = true; }, true, false},
        {"", [](Building& b) { b.isConstructionRequired = true; }, true, false},
        {"", [](Building& b) { b.isBurnOut = true; }, false, false},
        {"", [](Building& b) { b.isBurnOut = true; }, true, true},
        {R"(upgrades="2")", [](Building& b) { b.upgradeLevel = 1; }, false, false},
        {R"(upgrades="0x2")", [](Building& b) { b.upgradeLevel = 2; }, false, true},
        {R"(incomeBonus="50")", [](Building& b) { b.incomeBonus = 0.499f; }, false, false},
        {R"(incomeBonus="50")", [](Building& b) { b.incomeBonus = 0.5f; }, false, true},
        {R"(happinessLevel="VERYHAPPY")", [](Building& b) { b.happinessLevel = 1; }, false, false},
        {R"(happinessLevel="veryhappy")", [](Building& b) { b.happinessLevel = 2; }, false, true},
        {R"(happinessLevel="glad")", nothing, false, true},
    };
    for (const Case& c : cases) {
        MakeLevel();
        ProducerBuilding* home = AddBuilding(Hut, "home");
        c.change(*home);
        auto* goal = FromXmlAs<OwnBuildingGoal>(std::string("<OwnBuilding ") + c.attributes + "/>");
        // The filter is asked directly, without an event or an update, so the result depends on
        // the building and the attributes alone.
        EXPECT_EQ(goal->MatchesBuilding(*home, c.acceptBroken), c.matches) << c.attributes;
    }

    struct Read {
        const char* attributes;
        int kind;
        int count;
        std::vector<int32_t> services;
    };
    // Counts below one are raised to one, and a variant such as BigWheatField is stored as its
    // base type. In a list of services the repeated Hut and the unknown name are dropped while Any
    // stays; when the attribute occurs twice the last one counts.
    const Read reads[] = {
        {R"(kind="WheatField" count="0")", WheatFieldBase, 1, {}},
        {R"(kind="BigWheatField" count="-3")", WheatFieldBase, 1, {}},
        {R"(kind="TreeForest1" count="4")", TreeBase, 4, {}},
        {R"(services="Hut,House,Hut,Nothing,Any")", AnyBuildingType, 1, {Hut, House, AnyBuildingType}},
        {R"(services="Hut" services="Well")", AnyBuildingType, 1, {Well}},
    };
    for (const Read& r : reads) {
        auto* goal = FromXmlAs<UpgradeBuildingGoal>(std::string("<UpgradeBuilding ") + r.attributes + "/>");
        EXPECT_EQ(goal->buildingKind, r.kind) << r.attributes;
        EXPECT_EQ(goal->count, r.count) << r.attributes;
        EXPECT_EQ(std::vector<int32_t>(goal->services.begin(), goal->services.end()), r.services) << r.attributes;
    }
    // KickAway takes the type as named.
    EXPECT_EQ(FromXmlAs<KickAwayGoal>(R"(<KickAway kind="WheatField"/>)")->buildingKind, 19);
    // Without a kind the goal is about the leader's house, not about any building.
    EXPECT_EQ(FromXmlAs<KickAwayGoal>(R"(<KickAway/>)")->buildingKind, LeaderHouse);
}

// The widget draws a star per upgrade every frame: a map value past what a building reaches
// is cut to it, in one line naming the map, the goal and the value.
TEST_F(GoalEventKindsTest, UpgradesPastWhatABuildingReachesAreCutWithOneLine)
{
    struct Case {
        const char* upgrades;
        int kept;
        bool logged;
    };
    // The range kept is 0 to 3. A readable value outside it is logged and cut, so 4 becomes 3 and
    // -1 becomes 0. An unreadable "x" is taken as 0, which lies within the range, and logs
    // nothing.
    const Case cases[] = {
        {"0", 0, false}, {"3", 3, false}, {"4", 3, true}, {"2000000000", 3, true}, {"-1", 0, true}, {"x", 0, false},
    };
    // Set before any goal is read, since the warning quotes this path.
    level->mapPath = "Data/Levels/stars.xml";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.upgrades);
        // Created anew in every round, so a line logged by one case is not counted in the next.
        LogCapture capture;
        auto* goal =
            FromXmlAs<UpgradeBuildingGoal>(std::string(R"(<UpgradeBuilding id="up" kind="Hut" upgrades=")") + c.upgrades +
                                           "\"/>");
        EXPECT_EQ(goal->upgrades, c.kept);
        GoalWidget* widget = Widget(*goal);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->stars, c.kept);
        // The whole list is compared, so a second warning, for instance while the widget is made,
        // would fail the case. For "4" the line names 4 as asked for and 3 as used.
        const std::vector<std::string> expected =
            c.logged ? std::vector<std::string>{std::string("warning: 'Data/Levels/stars.xml': the goal 'up' asks for ") +
                                                c.upgrades + " upgrades; " + std::to_string(c.kept) +
                                                " is used, the nearest a building can reach.\n"}
                     : std::vector<std::string>{};
        EXPECT_EQ(LogCapture::Taken(), expected);
    }
}

TEST_F(GoalEventKindsTest, OwnBuildingCountsUpToItsTargetAndReopensWhenABuildingGoes)
{
    auto* goal = FromXmlAs<OwnBuildingGoal>(R"(<OwnBuilding kind="Hut" count="3"/>)");
    for (int i = 0; i < 5; ++i)
        AddBuilding(Hut);
    UpdateGoals();
    EXPECT_EQ(goal->state, Goal::CompletedNow);
    EXPECT_EQ(goal->progress, 3) << "the count stops at the target";
    EXPECT_EQ(goal->reached, 3);

    // Without an event nothing is recounted, even though buildings went.
    for (int i = 0; i < 3; ++i)
        level->buildingArray.RemoveAt(0);
    UpdateGoals();
    EXPECT_EQ(goal->state, Goal::Complete);
    // The event makes the goal count again, whichever building it carries. This hut has left the
    // level's array, but the fixture still owns it, so it may be passed.
    level->FireConstructionEvent(LevelEvent::Destroyed, buildings.front().get());
    UpdateGoals();
    EXPECT_EQ(goal->state, Goal::Reopened);
    EXPECT_EQ(goal->progress, 2);

    // "construct" counts what the player built.
    MakeLevel();
    auto* built = FromXmlAs<OwnBuildingGoal>(R"(<OwnBuilding how="Construct"/>)");
    // Having been bought does not count as built. No kind is given, so the well added next will
    // do.
    AddBuilding(Hut)->wasBought = true;
    UpdateGoals();
    EXPECT_FALSE(built->completed);
    AddBuilding(Well)->wasConstructed = true;
    level->FireConstructionEvent(LevelEvent::Constructed, buildings.back().get());
    UpdateGoals();
    EXPECT_TRUE(built->completed);
}

TEST_F(GoalEventKindsTest, KickAwayIsMetByItsCountAndDescribesNothingOnceDone)
{
    auto* goal = FromXmlAs<KickAwayGoal>(R"(<KickAway kind="LeaderHouse" buildingId="chief" count="0"/>)");
    level->FireConstructionEvent(LevelEvent::BoughtOtherwise, AddBuilding(LeaderHouse, "other"));
    EXPECT_FALSE(goal->result) << "the name must match";
    // The result is set while the event is handled, before any update; only the state waits for
    // UpdateGoals. The name is compared without regard to case.
    level->FireConstructionEvent(LevelEvent::BoughtOtherwise, AddBuilding(LeaderHouse, "CHIEF"));
    EXPECT_TRUE(goal->result) << "count 0 is met at the first";
    UpdateGoals();
    EXPECT_EQ(goal->state, Goal::CompletedNow);
    EXPECT_EQ(Text(goal->GetDescription()), "");
}

TEST_F(GoalEventKindsTest, TheirTargetsBlink)
{
    struct Case {
        const char* element;
        // A negative number means a site of that type: -1 is a hut that still has to be built, 1 a
        // finished one.
        int type;
        const char* name;
        int action;
        bool available;
        // Whether the player holds the goal's widget. This makes a target blink even when its
        // action is not available, and blink continuously.
        bool pressed;
        bool blinks;
    };
    // A target blinks when its type, its state and the action it offers all suit the goal. Goals
    // with an id check the name as well, except KickAway: the house "chief" blinks for the id
    // "other". A goal already met lets nothing blink.
    const Case cases[] = {
        // Sites: owned buildings would meet the goal.
        {R"(<OwnBuilding kind="Hut"/>)", -Hut, "", 19, true, false, true},
        {R"(<OwnBuilding kind="Hut" how="construct"/>)", -Hut, "", 19, true, false, false},
        {R"(<OwnBuilding kind="Hut" how="construct"/>)", -Hut, "", 17, false, true, true},
        {R"(<OwnBuilding kind="Hut" how="buy"/>)", -Hut, "", 16, true, false, false},
        {R"(<OwnBuilding kind="Hut"/>)", -Hut, "", 19, false, false, false},
        {R"(<OwnBuilding kind="House"/>)", -Hut, "", 19, true, false, false},
        {R"(<OwnBuilding kind="Hut"/>)", Hut, "", 19, true, false, false},
        {R"(<PutOutFire/>)", Well, "", 14, true, false, true},
        {R"(<RepairBuilding buildingId="x"/>)", House, "X", 13, true, false, true},
        {R"(<RepairBuilding buildingId="x"/>)", House, "y", 13, true, false, false},
        {R"(<UpgradeBuilding kind="Hut" upgrades="1"/>)", Hut, "", 15, true, false, true},
        {R"(<UpgradeBuilding kind="Hut" upgrades="0"/>)", Hut, "", 15, true, false, false},
        {R"(<SolvePuzzle/>)", Cave, "", 22, true, false, true},
        {R"(<SolvePuzzle/>)", Ship, "", 20, false, true, true},
        {R"(<SolvePuzzle/>)", Hut, "", 20, true, false, false},
        {R"(<KickAway buildingId="other"/>)", LeaderHouse, "chief", 27, true, false, true},
        {R"(<RemoveGarbage garbageId="heap" count="1"/>)", GarbageBase, "heap", 18, true, false, true},
        {R"(<RemoveGarbage garbageId="heap" count="1"/>)", GarbageBase, "pile", 18, true, false, false},
        {R"(<RemoveGarbage garbageId="heap"/>)", GarbageBase, "heap", 18, true, false, false},  // met at once
        {R"(<MeetWishes count="1"/>)", 0, "", 3, true, false, true},
        {R"(<MeetWishes wish="Bath" count="1"/>)", 24, "", 6, true, false, true},
        {R"(<MeetWishes wish="Bath" count="1"/>)", 23, "", 4, true, false, false},
        {R"(<MeetWishes wish="Bath" count="1"/>)", 24, "", 8, true, false, false},
        {R"(<ExhaustSources sourcesId="mine"/>)", AppleTree, "mine", 8, true, false, true},
        {R"(<ExhaustSources sourcesId="tree"/>)", TreeBase, "tree", 8, true, false, false},
    };
    for (const Case& c : cases) {
        MakeLevel();
        ProducerBuilding* building = AddBuilding(std::abs(c.type), c.name, 1);
        building->isConstructionRequired = c.type < 0;
        Goal* goal = FromXml(c.element);
        goal->OnLevelAttached();
        // Written over the values from AddBuilding after the goal is attached and before the
        // update, which is when blinking is decided.
        building->action = c.action;
        building->available = c.available;
        goal->widgetPressed = c.pressed;
        UpdateGoals();
        EXPECT_EQ(building->blinking, c.blinks) << c.element << " " << c.type << " " << c.action;
        if (c.blinks) {
            EXPECT_EQ(building->continuous, c.pressed) << c.element;
        }
    }

    // Enemies blink unless they flee; a met goal stops them.
    MakeLevel();
    Enemy* coming = AddEnemy(0, 0);
    Enemy* fleeing = AddEnemy(0, 0);
    // This task marks the enemy as fleeing. The current action is returned by reference, so the
    // change reaches the enemy itself.
    fleeing->GetCurrentAction().taskKind = 33;
    auto* goal = FromXmlAs<KillEnemiesGoal>(R"(<KillEnemies/>)");
    UpdateGoals();
    EXPECT_TRUE(coming->blinking);
    EXPECT_FALSE(fleeing->blinking);
    // The kill meets the goal at its default count of one. Both enemies are still on the list, so
    // the other one stops blinking because the goal is met, not because it is gone.
    level->FireEnemyEvent(LevelEvent::Killed, fleeing);
    UpdateGoals();
    EXPECT_EQ(goal->state, Goal::CompletedNow);
    EXPECT_FALSE(coming->blinking);

    // The game's buildings offer no click action yet: nothing blinks.
    MakeLevel();
    // A plain Building instead of the fixture's producer, so that the game's own answer about
    // click actions is used rather than the one a test can set.
    Building plain(Hut);
    plain.isUnplaced = false;
    level->buildingArray.Add(&plain);
    FromXml(R"(<OwnBuilding kind="Hut"/>)");
    UpdateGoals();
    EXPECT_FALSE(plain.blinking);
    // The building lives on the stack of this test and the level would outlast it, so the pointer
    // is taken out first.
    level->buildingArray.Clear();
}

TEST_F(GoalEventKindsTest, RemovalsFlyIconsAndTheCountDropsAsTheyLand)
{
    ASSERT_NE(level->hud, nullptr);
    // The trails fly in the HUD on the GUI root and advance with the current level's ticks.
    app.currentLevel = level.get();
    Root().AddChild(level->hud);
    auto* goal = FromXmlAs<RemoveGarbageGoal>(R"(<RemoveGarbage count="3"/>)");
    GoalWidget* widget = Widget(*goal);
    widget->slot = 1;
    level->FireConstructionEvent(LevelEvent::Destroyed, AddBuilding(GarbageBase));
    level->FireConstructionEvent(LevelEvent::Destroyed, AddBuilding(GarbageBase));
    EXPECT_TRUE(level->hud->IsGoalIconFlying(goal));
    // The events are counted at once, but the number shown waits for the icons: reached is 2 while
    // shown is 0, so the text still says 3 - 0 = 3 left.
    UpdateGoals();
    EXPECT_EQ(goal->reached, 2);
    EXPECT_EQ(goal->shown, 0) << "held while its icons fly";
    EXPECT_EQ(Text(goal->GetDescription()), "3 left");
    // At most 200 steps of 0.05 seconds, ten seconds in all, so an icon that does not land ends in
    // a failed check and not in an endless loop. Level and GUI both have to advance, since the
    // trails take their time from the level.
    for (int i = 0; i < 200 && level->hud->IsGoalIconFlying(goal); ++i) {
        level->Update(0.05f);
        Root().Update(0.05f);
    }
    // The HUD is taken off the root and the current level cleared before the next check, because a
    // failing ASSERT leaves the test at once and would leave both links behind.
    Root().RemoveChild(level->hud);
    app.currentLevel = nullptr;
    ASSERT_FALSE(level->hud->IsGoalIconFlying(goal));
    UpdateGoals();
    // Once the icons have landed an update brings the shown number up to the count, and the text
    // becomes 3 - 2 = 1 left.
    EXPECT_EQ(goal->shown, 2);
    EXPECT_EQ(Text(goal->GetDescription()), "1 left");

    // Without a widget no icon flies.
    MakeLevel();
    // The goal still counts the removal; it only lacks a widget for the icon to fly to.
    auto* hidden = FromXmlAs<RemoveGarbageGoal>(R"(<RemoveGarbage invisible="true"/>)");
    level->FireConstructionEvent(LevelEvent::Destroyed, AddBuilding(GarbageBase));
    EXPECT_FALSE(level->hud->IsGoalIconFlying(hidden));
    EXPECT_EQ(hidden->done, 1);
}

TEST_F(GoalEventKindsTest, APickUpBurstsTheWidgetAtOnce)
{
    auto* goal = FromXmlAs<PickupItemsGoal>(R"(<PickupItems count="2"/>)");
    GoalWidget* widget = Widget(*goal);
    // Checked beforehand, so that the emitter being active later can only come from the pick-up.
    ASSERT_FALSE(widget->progressEmitter->IsActive());
    // There is no update between this event and the checks: the burst and the count both come from
    // handling the event itself. Five pieces in one pile count once.
    level->FireItemEvent(LevelEvent::PickingUp, AddPile("any", ResourceSet(0, 5), false));
    EXPECT_TRUE(widget->progressEmitter->IsActive());
    EXPECT_EQ(goal->done, 1);
}

} // namespace
} // namespace goaltest
