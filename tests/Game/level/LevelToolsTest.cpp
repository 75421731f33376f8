// The level's own input: entities leaving it while selected or carried, finding them by name,
// what scripts set on them, which of them take the mouse per tool, the right and left button on
// the ground, placing a building or a rectangle of fields, and drawing and removing roads.

#include "tests/Game/level/LevelTestSupport.h"

#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/Balance.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/buildings/Building.h"
#include "Game/goals/ResourceTypes.h"
#include "Game/hiddenobjects/HiddenObjectScreen.h"
#include "Game/level/DraggableEntity.h"
#include "Game/level/LevelEventListener.h"
#include "Game/level/LevelEvents.h"
#include "Game/ui/controls/GameMenu.h"

#include <map>

namespace leveltest {
namespace {

// Counts the slots the tools call; a purchase may be refused.
class ToolBuilding : public Building {
public:
    explicit ToolBuilding(int type) : Building(type) {}
    // The call is counted before the purchase is decided. With buys off, Building::TryBuy is
    // skipped, so the tools see a refusal however much the level could pay.
    bool TryBuy() override
    {
        ++tries;
        return buys && Building::TryBuy();
    }
    void RecalculateBonuses() override { ++recalculations; }
    // Keeps the value under its name instead of handing it on to Building; a second value for the
    // same name replaces the first.
    void SetVar(const String& variable, const String& value) override
    {
        vars[variable.CStr()] = value.CStr();
    }

    bool buys = true;
    int tries = 0;
    int recalculations = 0;
    std::map<std::string, std::string> vars;
};

// A carried map object whose drops are counted.
class Carried : public DraggableEntity {
public:
    // Twenty by twenty, so that the press at (5, 5) and the move to (8, 8) in PickUp both fall
    // within it.
    Carried() : DraggableEntity(EntityHuman) { SetSize(20, 20); }
    void OnDragEnded() override { ++drops; }
    // Pressed and moved as the widget manager would hand it the mouse.
    void PickUp()
    {
        OnMouseDown(5, 5, 1);
        OnMouseMove(8, 8);
    }
    int drops = 0;
};

// Writes down the construction events as "code:building type".
class ConstructionLog : public LevelEventListener {
public:
    void OnConstructionEvent(int32_t code, Building* building) override
    {
        events.push_back(std::to_string(code) + ":" + std::to_string(building->type));
    }
    std::vector<std::string> events;
};

// Puts a level with known prices under the GUI root. The balance tables and the sound pointers are
// global, so what the constructor changes has to be put back by the destructor, or the next test
// in the process would start from these values. The tests move the mouse either through
// MoveCursor, which goes by way of the root, or by calling the level's own mouse methods.
class ToolsTest : public LevelTest {
protected:
    ToolsTest()
    {
        savedRoadCost = Balance::RoadCost;
        savedConnect = Balance::connectBuildingsToRoad;
        for (int type : {1, 7, 19}) {
            // The copy has to be taken before rows, a reference into the table, is cut to one
            // entry. What remains is one row per type at 10 wood: 2 by 2 cells for types 1 and 7,
            // a single cell for type 19.
            saved[type] = Balance::GetBuildingSettings(type).upgrades;
            Array<BuildingUpgradeSettings>& rows = Balance::GetBuildingSettings(type).upgrades;
            rows.SetCount(1);
            rows[0] = BuildingUpgradeSettings();
            rows[0].cost = ResourceSet(ResourceWood, 10);
            rows[0].squaresOccupied = type == 19 ? IntSize{1, 1} : IntSize{2, 2};
        }
        Balance::RoadCost = ResourceSet(ResourceGold, 3);
        Balance::connectBuildingsToRoad = false;
        app.UseAudio(&audio);
        // Fetched from this fixture's own application, so the destructor clears the global
        // pointers before that application goes.
        SndInvalidAction = app.GetResourceManager()->GetSound("Sounds/invalidAction", 5, 1.0f);
        SndBuildingPlaced = app.GetResourceManager()->GetSound("Sounds/BuildingPlaced", 5, 1.0f);
        MakeLevel();
        Root().AddChild(level.get());
    }
    ~ToolsTest() override
    {
        // This runs before the base destructor, which deletes the level; the root must have let go
        // of its child by then.
        if (level && level->GetParent())
            Root().RemoveChild(level.get());
        SndInvalidAction = nullptr;
        SndBuildingPlaced = nullptr;
        Balance::RoadCost = savedRoadCost;
        Balance::connectBuildingsToRoad = savedConnect;
        for (auto& [type, rows] : saved)
            Balance::GetBuildingSettings(type).upgrades = rows;
    }

    // The screen point in the middle of cell (x, y).
    Vector2 Centre(int x, int y) const { return level->GridToScreen(x + 0.5f, y + 0.5f); }
    void MoveCursor(const Vector2& at)
    {
        Root().OnMouseMove(static_cast<int>(at.x), static_cast<int>(at.y));
        Root().ProcessMouseMove();
    }
    void MoveCursorTo(int x, int y) { MoveCursor(Centre(x, y)); }
    // Goes straight to the level, past the root's search for the widget under the mouse, so no
    // entity can take the press first. Button 1 is the left one, 2 the right.
    void Press(int x, int y, int button = 1)
    {
        const Vector2 at = Centre(x, y);
        level->OnMouseDown(at.x, at.y, button);
    }
    void Release(int x, int y, int button = 1)
    {
        const Vector2 at = Centre(x, y);
        level->OnMouseUp(at.x, at.y, button);
    }
    TestEntity& Named(const char* name, int kind = EntityHuman)
    {
        TestEntity& entity = Add(0, 0, 0, 0, 0, kind);
        entity.name = name;
        return entity;
    }
    // Counts over the whole test so far, so later expectations are running totals. The recorder's
    // entries carry a prefix: "Sounds/invalidAction" is looked up as "sound Sounds/invalidAction".
    int Played(const char* sound) const
    {
        return static_cast<int>(std::count(audio.played.begin(), audio.played.end(), std::string("sound ") + sound));
    }
    // The level takes the ghost over; the returned pointer is for looking at it. Slot -1 means
    // that no HUD slot is given.
    ToolBuilding* Ghost(int type)
    {
        auto* ghost = new ToolBuilding(type);
        level->BeginPlacingBuilding(ghost, -1);
        return ghost;
    }

    ResourceSet savedRoadCost;
    bool savedConnect = false;
    std::map<int, Array<BuildingUpgradeSettings>> saved;
};

TEST_F(ToolsTest, RemovingTheSelectedCarriedEntityClearsSelectionDragAndDropTargetAtOnce)
{
    auto* carried = new Carried();
    level->AddEntity(carried);
    TestEntity& target = Named("target");
    carried->selectable = true;
    carried->PickUp();
    ASSERT_EQ(level->draggedEntity, carried);
    ASSERT_TRUE(carried->IsSelected());
    // One entity now fills all three roles, so a single removal has to clear three pointers.
    level->dropTargetEntity = carried;
    // With false the object outlives its removal, which the checks below and the second AddEntity
    // rely on.
    level->RemoveEntity(carried, false);
    EXPECT_EQ(level->selectedEntity, nullptr);
    EXPECT_EQ(level->draggedEntity, nullptr);
    EXPECT_EQ(level->dropTargetEntity, nullptr);
    EXPECT_FALSE(carried->IsDragging()) << "leaving the level ends the drag";

    // The drop target alone goes; the carried entity stays carried.
    level->AddEntity(carried);
    carried->PickUp();
    level->dropTargetEntity = &target;
    // Here two entities share the roles, so a removal that simply cleared everything would fail
    // the next check.
    level->RemoveEntity(&target, true);
    EXPECT_EQ(level->draggedEntity, carried);
    EXPECT_EQ(level->dropTargetEntity, nullptr);
    level->RemoveEntity(carried, true);
}

TEST_F(ToolsTest, OnlyPauseEscapeAndPOpenTheMenuAndOnlyOnAPlayingLevel)
{
    // The opening fade ends first.
    for (int frame = 0; frame < 200 && level->IsFadeShown(); ++frame)
        Frame(0.02f);
    // The loop gives up after 200 frames of 0.02, four seconds in all, so a fade that does not end
    // fails here instead of hanging the test.
    ASSERT_FALSE(level->IsFadeShown());
    auto* carried = new Carried();
    level->AddEntity(carried);
    // The menu drops what is carried, which shows that the key opened it.
    auto opens = [&](int key) {
        carried->PickUp();
        const int before = carried->drops;
        level->OnKeyDown(key);
        // Decided before CancelDrag, so that a drop counted there cannot pass for an opened menu.
        // After a key that opens nothing, CancelDrag is what ends the carry, and the next key
        // starts afresh.
        const bool dropped = carried->drops > before;
        level->CancelDrag();
        // A menu that opened closes again, so that the next key finds it closed.
        if (GameMenu* menu = level->gameMenu; menu->GetParent()) {
            menu->Hide();
            menu->GetParent()->RemoveChild(menu);
        }
        return dropped;
    };
    for (int key : {19, 27, 80})
        EXPECT_TRUE(opens(key)) << key;
    for (int key : {13, 32, 81, 112, 0})
        EXPECT_FALSE(opens(key)) << key;

    level->Pause();
    EXPECT_FALSE(opens(27)) << "paused";
    HiddenObjectScreen scene("HiddenObjects/Scene", nullptr);
    // The level is still paused, yet Escape works while this pointer is set. The scene lives on
    // the stack, so the pointer has to be cleared before the test ends.
    app.hiddenObjectScreen = &scene;
    EXPECT_TRUE(opens(27)) << "a hidden-object scene is running";
    app.hiddenObjectScreen = nullptr;
    // Resumed first, so that the next refusal comes from menuLevel and not from the pause.
    level->Resume();
    level->menuLevel = true;
    EXPECT_FALSE(opens(27)) << "the menu's background level";
    level->menuLevel = false;
    level->StartFade(LevelScreen::FadeLevelShown, nullptr);
    ASSERT_TRUE(level->IsFadeShown());
    EXPECT_FALSE(opens(80)) << "behind a fade";
}

TEST_F(ToolsTest, NamesAreFoundIgnoringCaseAndOnlyHintsFindTheUnnamed)
{
    // The unnamed entity is there so that a search for an empty name has something it could
    // wrongly return.
    TestEntity& unnamed = Named("");
    TestEntity& chief = Named("Chief");
    Named("chief");
    // The two names differ in case alone and neither is spelt like the search, so their order in
    // the level decides.
    EXPECT_EQ(level->FindEntityByName("CHIEF"), &chief) << "the first of equal names";
    EXPECT_EQ(level->FindEntityByName(""), nullptr);
    EXPECT_EQ(level->FindEntityByNameForHint(""), &unnamed);
    EXPECT_EQ(level->FindEntityByName("nobody"), nullptr);
}

TEST_F(ToolsTest, EntityVariablesReachTheNamedOrAll)
{
    auto* a = new ToolBuilding(1);
    auto* b = new ToolBuilding(1);
    auto* unnamed = new ToolBuilding(1);
    a->name = "Well";
    b->name = "Hut";
    for (ToolBuilding* building : {a, b, unnamed})
        level->AddEntity(building);
    level->SetEntityVariable("well", "state", "1");
    EXPECT_EQ(a->vars["state"], "1");
    // Asked with empty(), because reading b->vars["state"] would itself create the entry and spoil
    // the count at the end.
    EXPECT_TRUE(b->vars.empty());
    // All is a keyword rather than a name, and so reaches the unnamed building as well.
    level->SetEntityVariable("All", "hidden", "true");
    for (ToolBuilding* building : {a, b, unnamed})
        EXPECT_EQ(building->vars["hidden"], "true");
    level->SetEntityVariable("", "x", "1");
    level->SetEntityVariable("Hut", "", "1");
    // By now b holds just "hidden". A second entry would mean that the empty name was taken for
    // everybody or that the empty variable was stored.
    EXPECT_EQ(b->vars.size(), 1u) << "an empty name or variable does nothing";
}

TEST_F(ToolsTest, InteractiveEntitiesFollowTheList)
{
    TestEntity& a = Named("Ann");
    TestEntity& b = Named("Bob");
    TestEntity& c = Named("Cid");
    TestEntity& unnamed = Named("");
    // The list is the full set of those to be interactive: whoever it leaves out is switched off.
    // An empty list is different and changes nothing, which is why Cid stays on. Empty parts, as
    // in "ann,,BOB" or after a last comma, do not stand for the unnamed entity.
    struct Case {
        const char* list;
        bool a, b, c, unnamed;
    };
    // Each case starts from a level where only Cid is interactive.
    const Case cases[] = {
        {"", false, false, true, false},
        {"All", true, true, true, true},
        {"ann,,BOB", true, true, false, false},
        {"Cid,", false, false, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.list);
        for (TestEntity* e : {&a, &b, &unnamed})
            e->SetInteractive(false);
        c.SetInteractive(true);
        level->SetInteractiveEntities(k.list);
        EXPECT_EQ(a.IsInteractive(), k.a);
        EXPECT_EQ(b.IsInteractive(), k.b);
        EXPECT_EQ(c.IsInteractive(), k.c);
        EXPECT_EQ(unnamed.IsInteractive(), k.unnamed);
    }
}

TEST_F(ToolsTest, EachToolLetsItsGroupsTakeTheMouse)
{
    TestEntity& human = Named("h", EntityHuman);
    TestEntity& enemy = Named("e", EntityEnemy);
    TestEntity& pile = Named("p", EntityCollectable);
    TestEntity& pig = Named("f", EntityFarmAnimal);
    auto* hut = new ToolBuilding(1);
    level->AddEntity(hut);
    // These four groups are filled by hand, while the building gets into its array through
    // AddEntity.
    level->humans.Add(&human);
    level->enemies.Add(&enemy);
    level->collectables.push_back(&pile);
    level->livestock.Add(&pig);
    ASSERT_TRUE(level->buildingArray.Contains(hut)) << "a building joins the array as it registers";

    struct Case {
        int mode;
        bool creatures, buildings, hides;
    };
    // Tool 0 has to stand last: the four before it keep the creatures from taking the mouse, so
    // its row shows that they get it back. Tool 4 differs from 1, 2 and 3 in leaving the buildings
    // within reach and the selection shown.
    const Case cases[] = {{4, false, true, false}, {3, false, false, true}, {1, false, false, true},
                          {2, false, false, true}, {0, true, true, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode);
        level->SetTool(k.mode);
        EXPECT_EQ(level->toolMode, k.mode);
        EXPECT_EQ(human.receivesMouse, k.creatures);
        EXPECT_EQ(enemy.receivesMouse, k.creatures);
        EXPECT_EQ(pile.receivesMouse, k.creatures);
        EXPECT_EQ(hut->receivesMouse, k.buildings);
        EXPECT_EQ(level->toolHidesSelection, k.hides);
        EXPECT_TRUE(pig.receivesMouse) << "the tools leave farm animals alone";
    }
    level->SetEntitiesAcceptMouse(EntityFarmAnimal, false);
    EXPECT_FALSE(pig.receivesMouse);
    level->SetEntitiesAcceptMouse(3, false);  // no such group

    human.selectable = true;
    human.Select();
    level->SetTool(0);
    EXPECT_TRUE(human.IsSelected()) << "tool 0 keeps the selection";
    level->SetTool(3);
    EXPECT_FALSE(human.IsSelected());
}

TEST_F(ToolsTest, TheRightButtonDeselectsFirstAndEndsToolsItMayEnd)
{
    TestEntity& human = Named("h");
    human.selectable = true;
    level->SetTool(3);
    // Selected after SetTool(3), which would have dropped the selection.
    human.Select();
    Press(10, 10, 2);
    EXPECT_FALSE(human.IsSelected());
    EXPECT_EQ(level->toolMode, 3) << "the press only took the selection";
    Press(10, 10, 2);
    EXPECT_EQ(level->toolMode, 0);

    // The flag guards tools 1 and 2, the placing of buildings and of fields, but not the road
    // tool.
    level->canCancelConstruction = false;
    level->SetTool(3);
    Press(10, 10, 2);
    EXPECT_EQ(level->toolMode, 0) << "roads always end";
    for (int mode : {1, 2}) {
        level->SetTool(mode);
        Press(10, 10, 2);
        EXPECT_EQ(level->toolMode, mode) << "construction may not be cancelled";
    }
    level->canCancelConstruction = true;
    // Tool 2 is still on from the loop's last round, so allowing cancellation is enough for this
    // press to end it.
    Press(10, 10, 2);
    EXPECT_EQ(level->toolMode, 0);
}

TEST_F(ToolsTest, ALeftPressRipplesSoundsAndTakesTheSelectionBeforeAnyTool)
{
    TestEntity& human = Named("h");
    human.selectable = true;
    human.Select();
    level->toolMode = 3;  // as if the tool began with the selection kept
    Press(10, 10);
    EXPECT_FALSE(human.IsSelected());
    EXPECT_FALSE(level->roadToolActive) << "the press went to the selection";
    // The sound answers both left presses, the one that just deselects and the one that starts a
    // road, hence the totals 1 and 2.
    EXPECT_EQ(Played("Sounds/invalidAction"), 1);
    Press(10, 10);
    EXPECT_TRUE(level->roadToolActive);
    EXPECT_EQ(Played("Sounds/invalidAction"), 2);
}

TEST_F(ToolsTest, ANewGhostStandsUnderTheCursorOrAtItsHudSlot)
{
    struct Case {
        Vector2 cursor;
        int slot;
        IntPoint square;
    };
    const Vector2 mid = Centre(9, 11);
    // The point for slot 2 is x = 81 * 2 + 40 = 202, y = 615; the ghost is expected one row above
    // the cell found there.
    const IntPoint underSlot2 = level->ScreenToCellCoords(81.0f * 2 + 40, 615);
    // A cursor over the map wins over the slot. At y = 760 it lies on the HUD strip, where the
    // slot decides, and without one (-1) the ghost starts at the fixed square (12, 14).
    const Case cases[] = {{mid, 3, {9, 11}},
                          {{500, 760}, -1, {12, 14}},
                          {{500, 760}, 2, {underSlot2.x, underSlot2.y - 1}}};
    for (const Case& k : cases) {
        // The cursor is placed before the tool starts, since no later mouse move reaches the level
        // to correct the ghost.
        MoveCursor(k.cursor);
        auto* ghost = new ToolBuilding(1);
        level->BeginPlacingBuilding(ghost, k.slot);
        EXPECT_EQ(level->placementGhost, ghost);
        EXPECT_EQ(level->toolMode, 1);
        EXPECT_FALSE(ghost->receivesMouse);
        EXPECT_EQ(ghost->level, level.get());
        ASSERT_NE(ghost->originCell, nullptr);
        EXPECT_EQ(ghost->originCell->x, k.square.x);
        EXPECT_EQ(ghost->originCell->y, k.square.y);
        // The far corner of the 2 by 2 footprint, (10, 12) for a ghost at (9, 11), shows that more
        // than the origin cell is marked.
        EXPECT_TRUE(level->GetCell(k.square.x + 1, k.square.y + 1)->previewFootprint);
        // Also clears the level for the next case. From here on ghost is just an address to look
        // up and is not read.
        level->SetTool(0);
        EXPECT_EQ(level->placementGhost, nullptr);
        EXPECT_FALSE(level->GetCell(k.square.x + 1, k.square.y + 1)->previewFootprint) << "the ghost went";
        EXPECT_FALSE(level->buildingArray.Contains(ghost));
    }
}

TEST_F(ToolsTest, TheGhostFollowsTheCursorAndPlansItsRoad)
{
    // A road along row 16 gives the plan something to reach. The hut at (10, 12) covers rows 12
    // and 13, which leaves two cells in between.
    for (int x = 0; x < 25; ++x)
        level->SetRoad(level->GetCell(x, 16), true);
    ToolBuilding* ghost = Ghost(1);
    level->OnMouseMove(Centre(10, 12).x, Centre(10, 12).y);
    EXPECT_EQ(ghost->originCell, level->GetCell(10, 12));
    EXPECT_EQ(level->roadPlan.GetCount(), 2) << "rows 14 and 15 down to the road";
    level->OnMouseMove(Centre(10, 12).x, 760.0f);
    EXPECT_EQ(ghost->originCell, level->GetCell(10, 12)) << "the HUD strip moves nothing";
}

TEST_F(ToolsTest, PlacingPaysConnectsAndRepeatsSmallDecorWhileItCanBePaid)
{
    // The 35 wood lasts for the whole test: the hut leaves 25, the first totem 15, and the refused
    // hut takes nothing.
    level->counters[ResourceWood].amount = 35;
    Balance::connectBuildingsToRoad = true;
    for (int x = 0; x < 25; ++x)
        level->SetRoad(level->GetCell(x, 16), true);

    ConstructionLog events;
    // Listening starts before the first ghost, which already raises an event. It has to end within
    // the test, because events is destroyed ahead of the level.
    level->AddEventListener(&events);
    ToolBuilding* hut = Ghost(1);
    level->OnMouseMove(Centre(10, 12).x, Centre(10, 12).y);
    // (11, 13) is the footprint cell farthest from the origin (10, 12), so the press must look at
    // more than the cell under the cursor.
    level->GetCell(11, 13)->buildable = 0;
    Press(10, 12);
    EXPECT_EQ(hut->tries, 0) << "an unbuildable footprint cell refuses the press";
    level->GetCell(11, 13)->buildable = 1;
    // This area ends with column 10, so the hut's second column, 11, sticks out. The empty
    // rectangle below lifts the limit again.
    level->constructionRestriction = IntRect(0, 0, 11, 20);
    Press(10, 12);
    EXPECT_EQ(hut->tries, 0) << "outside the construction area";
    level->constructionRestriction = IntRect();
    Press(10, 12);
    EXPECT_EQ(hut->tries, 1);
    EXPECT_EQ(level->counters[ResourceWood].amount, 25);
    EXPECT_EQ(level->constructionSpending, 10);
    EXPECT_EQ(level->GetCell(11, 13)->building, hut);
    // The purchase's construction takes no time: it completes within the buy, which also
    // recalculates and plays the placing sound of the construction's start.
    EXPECT_EQ(hut->recalculations, 2);
    EXPECT_EQ(Played("Sounds/BuildingPlaced"), 2);
    // The last of the equally near bottom routes.
    EXPECT_TRUE(level->GetCell(11, 14)->IsRoad() && level->GetCell(11, 15)->IsRoad()) << "the plan was laid";
    EXPECT_TRUE(level->roadPlan.IsEmpty());
    // The 25 wood left would pay for another hut, but this type does not repeat.
    EXPECT_EQ(level->toolMode, 0);
    EXPECT_EQ(level->placementGhost, nullptr);
    EXPECT_EQ(hut->level, level.get()) << "the hut belongs to the map now";

    // A totem (7) repeats while its build cost can be paid once more.
    ToolBuilding* totem = Ghost(7);
    level->OnMouseMove(Centre(5, 10).x, Centre(5, 10).y);
    Press(5, 10);
    EXPECT_EQ(level->counters[ResourceWood].amount, 15);
    ASSERT_NE(level->placementGhost, nullptr);
    // The 15 wood left covers one more totem at 10, so a fresh ghost appears, while the placed
    // totem stays on the map as an object of its own.
    EXPECT_NE(level->placementGhost, totem);
    EXPECT_EQ(level->placementGhost->type, 7);
    EXPECT_EQ(level->toolMode, 1);
    EXPECT_EQ(totem->level, level.get());

    // A refused purchase ends the tool and takes the ghost away.
    level->SetTool(0);
    ToolBuilding* poor = Ghost(1);
    // The 15 wood would pay for this hut; the refusal comes from the flag alone.
    poor->buys = false;
    level->OnMouseMove(Centre(14, 8).x, Centre(14, 8).y);
    Press(14, 8);
    EXPECT_EQ(poor->tries, 1);
    EXPECT_EQ(level->toolMode, 0);
    EXPECT_FALSE(level->buildingArray.Contains(poor));
    EXPECT_EQ(level->counters[ResourceWood].amount, 15);
    // Placing (0) for every ghost, Constructing (2) and Constructed (3) within every purchase,
    // then Placed (1).
    EXPECT_EQ(events.events,
              (std::vector<std::string>{"0:1", "2:1", "3:1", "1:1", "0:7", "2:7", "3:7", "1:7", "0:7", "0:1"}));
    level->RemoveEventListener(&events);
}

TEST_F(ToolsTest, AFieldDragWithMoneyForFourOfSixFlagsTheLastTwoAndMakesFour)
{
    level->counters[ResourceWood].amount = 40;
    ToolBuilding* ghost = Ghost(19);
    EXPECT_EQ(level->toolMode, 2);
    level->OnMouseMove(Centre(8, 10).x, Centre(8, 10).y);
    Press(8, 10);
    EXPECT_TRUE(level->fieldDragging);
    EXPECT_TRUE(ghost->showsArea);
    // Columns 8 to 10 by rows 10 and 11 make six fields, 60 wood against the 40 at hand.
    level->OnMouseMove(Centre(10, 11).x, Centre(10, 11).y);
    EXPECT_EQ(ghost->areaCorner.x, 10);
    EXPECT_EQ(ghost->areaCorner.y, 11);
    EXPECT_EQ(ghost->originCell, level->GetCell(8, 10)) << "the ghost stays at the drag's start";
    // From the bottom-right: (10,11) (9,11) (8,11) (10,10) are paid, (9,10) and (8,10) are not.
    for (int y = 10; y <= 11; ++y)
        for (int x = 8; x <= 10; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_TRUE(level->GetCell(x, y)->previewFootprint);
            // True for (8, 10) and (9, 10), the last two cells that the money is shared out to.
            EXPECT_EQ(level->GetCell(x, y)->previewUnaffordable != 0, y == 10 && x < 10);
        }
    // Shrinking the rectangle clears what it left.
    level->OnMouseMove(Centre(9, 10).x, Centre(9, 10).y);
    EXPECT_FALSE(level->GetCell(10, 11)->previewFootprint);
    // The rectangle now holds (8, 10) and (9, 10) for 20 wood, so a cell flagged a moment ago can
    // be paid.
    EXPECT_FALSE(level->GetCell(8, 10)->previewUnaffordable);
    // Widens the rectangle to six cells again, so that the release meets more of them than the
    // money covers.
    level->OnMouseMove(Centre(10, 11).x, Centre(10, 11).y);

    Release(10, 11);
    EXPECT_FALSE(level->fieldDragging);
    EXPECT_EQ(level->toolMode, 0);
    EXPECT_EQ(level->placementGhost, nullptr);
    EXPECT_FALSE(level->buildingArray.Contains(ghost));
    // Four fields are made and paid.
    std::vector<std::pair<int, int>> squares;
    // The array keeps the order of making, which has to match the order of paying: from the
    // bottom-right cell leftwards, then the row above.
    for (Building* b : level->buildingArray) {
        EXPECT_EQ(b->type, 19);
        squares.emplace_back(b->originCell->x, b->originCell->y);
    }
    EXPECT_EQ(squares, (std::vector<std::pair<int, int>>{{10, 11}, {9, 11}, {8, 11}, {10, 10}}));
    // A cell left unpaid must lose both preview flags too, though no field came to stand on it.
    EXPECT_FALSE(level->GetCell(9, 10)->previewFootprint);
    EXPECT_FALSE(level->GetCell(9, 10)->previewUnaffordable);
    // Once for each field's construction, once for the drag.
    EXPECT_EQ(Played("Sounds/BuildingPlaced"), 5);
    EXPECT_EQ(level->counters[ResourceWood].amount, 0);
    EXPECT_EQ(level->GetCell(8, 11)->building, level->buildingArray[2]);
}

TEST_F(ToolsTest, AFieldDragCountsOnlyCellsThatTakeANewField)
{
    auto* old = new ToolBuilding(19);
    level->AddEntity(old);
    old->SetSquare(10, 10);
    level->counters[ResourceWood].amount = 10;
    // Buys the field that will be in the way. This uses up the 10 wood, so the amount is set again
    // for the drag.
    ASSERT_TRUE(old->TryBuy());
    // With the cell buildable, the field standing on it is what keeps a new one out, so that check
    // is tested apart from the buildable one.
    level->GetCell(10, 10)->buildable = 1;  // as a field base's cells stay
    level->GetCell(9, 10)->buildable = 0;
    level->counters[ResourceWood].amount = 10;
    Ghost(19);
    level->OnMouseMove(Centre(10, 10).x, Centre(10, 10).y);
    // Cells are paid from the right. (10, 10) holds a field and (9, 10) cannot be built on, so the
    // 10 wood must go to (8, 10); if either of the others were counted, (8, 10) would be flagged
    // as too dear.
    Press(10, 10);
    level->OnMouseMove(Centre(8, 10).x, Centre(8, 10).y);
    for (int x = 8; x <= 10; ++x) {
        EXPECT_TRUE(level->GetCell(x, 10)->previewFootprint) << x;
        EXPECT_FALSE(level->GetCell(x, 10)->previewUnaffordable) << "one field to pay, at " << x;
    }
    Release(8, 10);
    ASSERT_EQ(level->buildingArray.GetCount(), 2);
    EXPECT_EQ(level->buildingArray[1]->originCell, level->GetCell(8, 10));
    EXPECT_EQ(level->counters[ResourceWood].amount, 0);
}

TEST_F(ToolsTest, AOneCellFieldDragGoesOnWithTheNextField)
{
    // Wood for two fields: the first leaves 10, just enough for the next ghost to appear.
    level->counters[ResourceWood].amount = 20;
    Ghost(19);
    level->OnMouseMove(Centre(8, 10).x, Centre(8, 10).y);
    Press(8, 10);
    Release(8, 10);
    EXPECT_EQ(level->toolMode, 2);
    ASSERT_NE(level->placementGhost, nullptr);
    EXPECT_EQ(level->placementGhost->type, 19);
    EXPECT_EQ(level->buildingArray.GetCount(), 2) << "the field made and the next ghost";

    // One short of two fields: 19 - 10 leaves 9, below the price of 10, so no further ghost comes.
    level->counters[ResourceWood].amount = 19;
    level->OnMouseMove(Centre(12, 10).x, Centre(12, 10).y);
    Press(12, 10);
    Release(12, 10);
    EXPECT_EQ(level->toolMode, 0) << "money for one field, none for the next";
    EXPECT_EQ(level->buildingArray.GetCount(), 2);
}

TEST_F(ToolsTest, EndingThePlacementTakesTheGhostItsDragAndItsPlan)
{
    for (int x = 0; x < 25; ++x)
        level->SetRoad(level->GetCell(x, 16), true);
    ToolBuilding* hut = Ghost(1);
    level->OnMouseMove(Centre(10, 12).x, Centre(10, 12).y);
    // A plan has to exist here, or finding it empty after the switch would prove nothing.
    ASSERT_FALSE(level->roadPlan.IsEmpty());
    // Switching to another tool ends the placement, as the right press does in the second half.
    level->SetTool(3);
    EXPECT_TRUE(level->roadPlan.IsEmpty());
    EXPECT_EQ(level->placementGhost, nullptr);
    EXPECT_FALSE(level->buildingArray.Contains(hut));
    EXPECT_FALSE(level->GetCell(10, 12)->previewFootprint);

    // Plenty for both cells of the drag, so that lack of money cannot be why no field appears.
    level->counters[ResourceWood].amount = 100;
    Ghost(19);
    level->OnMouseMove(Centre(8, 10).x, Centre(8, 10).y);
    Press(8, 10);
    level->OnMouseMove(Centre(9, 10).x, Centre(9, 10).y);
    Press(9, 10, 2);
    EXPECT_EQ(level->toolMode, 0);
    EXPECT_FALSE(level->fieldDragging);
    Release(9, 10);
    EXPECT_TRUE(level->buildingArray.IsEmpty()) << "a release after the end makes nothing";
}

// The route's cells and bits after a drag from (sx, sy) to (cx, cy).
std::vector<std::tuple<int, int, int>> Route(LevelScreen& level)
{
    // Bit 1 is set in each cell of the routes below; the others are links to neighbours: 2 to the
    // larger x, 4 to the smaller y, 8 to the smaller x and 0x10 to the larger y. A cell between
    // two others in a row is thus 1 | 2 | 8 = 11. The values are copied out, so a kept result does
    // not change with the next mouse move.
    std::vector<std::tuple<int, int, int>> cells;
    for (const CellRef& ref : level.roadToolCells)
        cells.emplace_back(ref.cell->x, ref.cell->y, ref.bits);
    return cells;
}

TEST_F(ToolsTest, TheRoadRouteRunsStraightOrAlongTheStartsRowFirst)
{
    level->SetTool(3);
    Press(12, 10);
    EXPECT_EQ(Route(*level), (std::vector<std::tuple<int, int, int>>{{12, 10, 1}}));
    // Each move lays the route anew from the pressed cell (12, 10), not from the last cursor
    // position. A straight route is listed from its smaller coordinate, even when the drag goes
    // left or up.
    level->OnMouseMove(Centre(10, 10).x, Centre(10, 10).y);
    EXPECT_EQ(Route(*level), (std::vector<std::tuple<int, int, int>>{{10, 10, 1 | 2}, {11, 10, 1 | 8 | 2}, {12, 10, 1 | 8}}))
        << "from the smaller x";
    level->OnMouseMove(Centre(12, 8).x, Centre(12, 8).y);
    EXPECT_EQ(Route(*level),
              (std::vector<std::tuple<int, int, int>>{{12, 8, 1 | 0x10}, {12, 9, 1 | 4 | 0x10}, {12, 10, 1 | 4}}));
    level->SetRoad(level->GetCell(13, 11), true);  // a neighbour's link shows in the route
    // A bent route is listed from its start: along row 10 from x = 12 to 10, then down column 10.
    // None of its cells shares a side with (13, 11), so that road adds no bit yet.
    level->OnMouseMove(Centre(10, 12).x, Centre(10, 12).y);
    EXPECT_EQ(Route(*level), (std::vector<std::tuple<int, int, int>>{{12, 10, 1 | 8},
                                                                      {11, 10, 1 | 2 | 8},
                                                                      {10, 10, 1 | 2 | 0x10},
                                                                      {10, 11, 1 | 4 | 0x10},
                                                                      {10, 12, 1 | 4}}));
    level->OnMouseMove(Centre(14, 12).x, Centre(14, 12).y);
    const auto route = Route(*level);
    // Three cells along row 10 and two more down column 14. The assertion also guards the indexing
    // that follows.
    ASSERT_EQ(route.size(), 5u);
    EXPECT_EQ(route[2], std::make_tuple(14, 10, 1 | 8 | 0x10)) << "the corner links both ways";
    EXPECT_EQ(route[3], std::make_tuple(14, 11, 1 | 4 | 0x10 | 8)) << "with the road at (13, 11)";
}

TEST_F(ToolsTest, TheRoadToolChargesForCellsAlreadyRoadAndRemovesACompleteRoad)
{
    level->counters[ResourceGold].amount = 100;
    // Two of the five cells are road beforehand. As the run is not complete, the first drag builds
    // and charges instead of removing.
    level->SetRoad(level->GetCell(9, 10), true);
    level->SetRoad(level->GetCell(11, 10), true);
    level->SetTool(3);
    Press(8, 10);
    level->OnMouseMove(Centre(12, 10).x, Centre(12, 10).y);
    Release(12, 10);
    EXPECT_EQ(level->counters[ResourceGold].amount, 100 - 5 * 3) << "five prices for five cells, two already road";
    for (int x = 8; x <= 12; ++x)
        EXPECT_TRUE(level->GetCell(x, 10)->IsRoad()) << x;
    EXPECT_FALSE(level->roadToolActive);
    EXPECT_EQ(level->toolMode, 3) << "the tool stays for the next road";

    // The same drag again, now over five cells that are all road, which turns it into a removal.
    // The gold stays at 85, so removing costs nothing either.
    Press(8, 10);
    level->OnMouseMove(Centre(12, 10).x, Centre(12, 10).y);
    Release(12, 10);
    for (int x = 8; x <= 12; ++x)
        EXPECT_FALSE(level->GetCell(x, 10)->IsRoad()) << x;
    EXPECT_EQ(level->counters[ResourceGold].amount, 85) << "no refund";
}

TEST_F(ToolsTest, TheRoadToolSkipsUnbuildableCellsAndStopsWhenTheMoneyRunsOut)
{
    // Cell by cell: (8, 10) costs 3 and leaves 4, (9, 10) is passed over at no charge, (10, 10)
    // leaves 1, and that cannot pay for (11, 10).
    level->counters[ResourceGold].amount = 7;
    level->GetCell(9, 10)->buildable = 0;
    level->SetTool(3);
    Press(8, 10);
    level->OnMouseMove(Centre(12, 10).x, Centre(12, 10).y);
    Release(12, 10);
    EXPECT_TRUE(level->GetCell(8, 10)->IsRoad());
    EXPECT_FALSE(level->GetCell(9, 10)->IsRoad()) << "not buildable, not paid";
    EXPECT_TRUE(level->GetCell(10, 10)->IsRoad());
    EXPECT_FALSE(level->GetCell(11, 10)->IsRoad());
    EXPECT_FALSE(level->GetCell(12, 10)->IsRoad());
    EXPECT_EQ(level->counters[ResourceGold].amount, 1);

    // A release without a press, and a right release, do nothing.
    Release(11, 10);
    Press(11, 10);
    // The right release leaves the left button's drag open, with nothing paid.
    Release(11, 10, 2);
    EXPECT_TRUE(level->roadToolActive);
    EXPECT_EQ(level->counters[ResourceGold].amount, 1);
}

}  // namespace
}  // namespace leveltest
