// The dump's layout at its edges and the restore's rules: an empty level's counts, tags and
// places; the fingerprint; what a building's own decor and swarms contribute; homes and the
// People counter; fired triggers and their ids; the swarms' float values; a ring whose entity
// left; the waterfall's particles.

#include "Engine/foundation/GameStateDump.h"
#include "Game/buildings/Building.h"
#include "Game/buildings/BuildingFactory.h"
#include "Game/creatures/Human.h"
#include "Game/effects/HighlightRing.h"
#include "Game/effects/decor/ButterflySwarm.h"
#include "Game/effects/decor/DecorDefinition.h"
#include "Game/effects/decor/DecorEntity.h"
#include "Game/effects/decor/ParticleSwarm.h"
#include "Game/goals/ResourceTypes.h"
#include "Game/level/HintArrowLayer.h"
#include "Game/level/LevelEvents.h"
#include "tests/Game/level/LevelDumpTestSupport.h"
#include "tests/Game/support/LevelStateText.h"

#include <algorithm>
#include <cstring>

namespace {

using dumptest::DumpTest;
using Stream = std::vector<uint8_t>;

std::vector<int32_t> IntsAt(const Stream& s, size_t at, int count)
{
    std::vector<int32_t> values(static_cast<size_t>(count));
    std::memcpy(values.data(), s.data() + at, 4 * static_cast<size_t>(count));
    return values;
}

class DumpRulesTest : public DumpTest {
protected:
    // The level saved to a file and restored in its place.
    LevelScreen* SaveAndRestore(LevelScreen& playing)
    {
        playing.SaveLevelToDump();
        saved = dumptest::Bytes(playing.GetDump());
        EXPECT_TRUE(playing.GetDump().SaveToFile(SavePath("rules").c_str()));
        return Restore(SavePath("rules"));
    }
    // A level without a map, started as every running level is.
    LevelScreen& EmptyLevel()
    {
        CloseLevel();
        LevelScreen& empty = MakeLevel();
        empty.StartLevel();
        return empty;
    }

    // A house joined to the level, on the square given, and placed on the map when asked.
    static Building* AddHouse(LevelScreen& level, int x, int y, bool placed)
    {
        Building* house = CreateBuilding(3);
        level.AddEntity(house);
        house->SetSquare(x, y);
        if (placed)
            house->PlaceOnMap();
        return house;
    }

    Stream saved;
};

TEST_F(DumpRulesTest, AnEmptyLevelWritesEveryCountTagAndPlace)
{
    LevelScreen& empty = EmptyLevel();
    empty.SaveLevelToDump();
    const Stream s = dumptest::Bytes(empty.GetDump());
    // The fingerprint is the same for every level, and exactly the first 100 bytes.
    const std::vector<int32_t> fingerprint = IntsAt(s, 0, 25);
    EXPECT_EQ(fingerprint, (std::vector<int32_t>{24, 5, 25, 3, 4, 15, 68, 7, 22, 19, 29, 44, 108, 24, 8, 24, 25, 10,
                                                16, 5, 9, 11, 16, 16, 16}));
    const Stream played = SaveOfMap("test1");
    ASSERT_GE(played.size(), 100u);
    EXPECT_TRUE(std::equal(s.begin(), s.begin() + 100, played.begin()));

    // The end: the first pass's seventeen counts, the tags, no arrows or rings, six free
    // places, the panel's record and the input filter off.
    const size_t tail = 4 + 17 * 4 + 4 + 4 + 4 + 4 + 6 * 4 + 4;
    ASSERT_GT(s.size(), tail + 1);
    std::vector<int32_t> expected = {87983};
    expected.insert(expected.end(), 17, 0);
    expected.insert(expected.end(), {14820, 62935, 0, 0, -1, -1, -1, -1, -1, -1, 0});
    EXPECT_EQ(IntsAt(s, s.size() - 1 - tail, static_cast<int>(tail / 4)), expected);
    EXPECT_EQ(s.back(), 0) << "the input filter is off";
}

TEST_F(DumpRulesTest, WhatABuildingMakesAgainIsOneByteAndNoRecord)
{
    LevelScreen& empty = EmptyLevel();
    empty.SaveLevelToDump();
    const size_t bare = empty.GetDump().GetBytes().GetCount();
    auto* bowl = new DecorEntity(nullptr);
    bowl->madeByBuilding = true;
    empty.AddEntity(bowl);
    auto* swarm = new ButterflySwarm(3, 40, 20, 1, 2, nullptr, 1.0f, 1.0f);
    swarm->madeByBuilding = true;
    empty.AddEntity(swarm);
    LevelScreen* restored = SaveAndRestore(empty);
    EXPECT_EQ(saved.size(), bare + 2) << "one byte each";
    ASSERT_NE(restored, nullptr);
    EXPECT_TRUE(restored->decorEntities.IsEmpty());
    EXPECT_TRUE(restored->butterflySwarms.IsEmpty());
}

TEST_F(DumpRulesTest, HumansReturnToTheirHomesAndThePeopleCounterStaysAsStored)
{
    LevelScreen* playing = StartMap("test1");
    ASSERT_NE(playing, nullptr);
    ASSERT_NE(playing->mainBuilding, nullptr);
    auto* homeless = new Human(u"", 1, nullptr);
    playing->AddEntity(homeless);
    playing->counters[ResourcePeople].amount = 17;
    const int homelessId = homeless->id;
    int housed = 0;
    for (LevelEntity* entity : playing->humans)
        housed += static_cast<Human*>(entity)->home == playing->mainBuilding;
    ASSERT_GT(housed, 0);

    LevelScreen* restored = SaveAndRestore(*playing);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->counters[ResourcePeople].amount, 17) << "whatever the number of humans";
    ASSERT_NE(restored->mainBuilding, nullptr);
    EXPECT_EQ(static_cast<int>(restored->mainBuilding->tenants.size()), housed);
    for (Human* tenant : restored->mainBuilding->tenants)
        EXPECT_EQ(tenant->home, restored->mainBuilding);
    Human* back = nullptr;
    for (LevelEntity* entity : restored->humans)
        if (entity->id == homelessId)
            back = static_cast<Human*>(entity);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->home, nullptr);
    EXPECT_EQ(back->gender, 1);
}

TEST_F(DumpRulesTest, AFiredTriggerKeepsItsFlagAndIdAndNewOnesComeAfter)
{
    LevelScreen& playing = EmptyLevel();
    Trigger* waiting = playing.CreateTriggerFromSpec("Construction.Selected");
    Trigger* fired = playing.CreateTriggerFromSpec("Level.PuzzleSolved");
    playing.FireLevelEvent(LevelEvent::PuzzleSolved);
    ASSERT_TRUE(fired->IsFired());
    const int32_t firedId = fired->id;
    const int32_t waitingId = waiting->id;
    LevelScreen* restored = SaveAndRestore(playing);
    ASSERT_NE(restored, nullptr);
    ASSERT_EQ(restored->GetTriggers().GetCount(), 2);
    EXPECT_FALSE(restored->GetTriggers()[0]->IsFired());
    EXPECT_EQ(restored->GetTriggers()[0]->id, waitingId);
    EXPECT_TRUE(restored->GetTriggers()[1]->IsFired());
    EXPECT_EQ(restored->GetTriggers()[1]->id, firedId);
    EXPECT_EQ(restored->FindTriggerById(firedId), restored->GetTriggers()[1]);
    Trigger* later = restored->CreateTriggerFromSpec("Level.PuzzleSolved");
    EXPECT_GT(later->id, std::max(firedId, waitingId));
}

TEST_F(DumpRulesTest, SwarmsKeepTheirValuesAsFloatsAndTheirSizes)
{
    LevelScreen& playing = EmptyLevel();
    auto* fireflies = new ParticleSwarm(12, 30, 40, 2, 5, 1.5f, 0.7f);
    playing.AddEntity(fireflies);
    fireflies->SetMapPosition(200, 300);
    auto* butterflies = new ButterflySwarm(4, 41, 20, 1, 3, nullptr, 0.3f, 0.7f);
    playing.AddEntity(butterflies);
    LevelScreen* restored = SaveAndRestore(playing);
    ASSERT_NE(restored, nullptr);
    ASSERT_EQ(restored->fireflySwarms.GetCount(), 1);
    auto* swarm = static_cast<ParticleSwarm*>(restored->fireflySwarms[0]);
    EXPECT_EQ(swarm->alfa, 0.7f);
    EXPECT_EQ(swarm->lightspeed, 1.5f);
    EXPECT_EQ(swarm->count, 12);
    EXPECT_EQ(swarm->areaWidth, 30);
    EXPECT_EQ(swarm->areaHeight, 40);
    EXPECT_EQ(swarm->GetMapPosition(), Vector2(200, 300));
    ASSERT_EQ(restored->butterflySwarms.GetCount(), 1);
    auto* patch = static_cast<ButterflySwarm*>(restored->butterflySwarms[0]);
    EXPECT_EQ(patch->alpha, 0.7f);
    EXPECT_EQ(patch->lightSpeed, 0.3f);
    EXPECT_EQ(patch->halfWidth, 20) << "written as twice the half, which it keeps";
    EXPECT_EQ(patch->halfHeight, 10);
    EXPECT_EQ(patch->definition, FindDecorDefinition("Common.Effect.Butterfly"));
}

TEST_F(DumpRulesTest, ARingWhoseEntityLeftIsReadPastAndWhatFollowsComesBack)
{
    LevelScreen* playing = StartMap("test1");
    ASSERT_NE(playing, nullptr);
    LevelEntity* pile = playing->collectables.front();
    pile->name = "leaving";
    playing->hintArrowLayer->ShowHighlightRing("Entity.leaving");
    playing->RemoveEntity(pile, true);
    playing->hintArrowLayer->ShowHighlightRing("300,200,80,60");
    ASSERT_EQ(playing->hintArrowLayer->rings.GetCount(), 2) << "the first ring fades, still listed";
    playing->cauldronPlaces[2] = static_cast<Human*>(playing->humans[0]);
    const int placedId = playing->humans[0]->id;
    Root().SetInputFilter(true, false, true, false, 0x40);

    LevelScreen* restored = SaveAndRestore(*playing);
    ASSERT_NE(restored, nullptr);
    ASSERT_EQ(restored->hintArrowLayer->rings.GetCount(), 1);
    EXPECT_STREQ(restored->hintArrowLayer->rings[0]->spec.CStr(), "300,200,80,60");
    ASSERT_NE(restored->cauldronPlaces[2], nullptr);
    EXPECT_EQ(restored->cauldronPlaces[2]->id, placedId);
    EXPECT_EQ(restored->cauldronPlaces[0], nullptr);
    EXPECT_TRUE(Root().IsInputFilterEnabled()) << "the start applies the stored filter";
    EXPECT_EQ(Root().GetInputFilterGroupMask(), 0x40);
}

TEST_F(DumpRulesTest, TheWaterfallsParticlesAreNotStored)
{
    LevelScreen* playing = StartMap("test2");
    ASSERT_NE(playing, nullptr);
    auto ambient = [](LevelScreen& level) {
        int found = 0;
        for (LevelEntity* entity : level.entities)
            found += entity->kind == EntityAmbientParticles;
        return found;
    };
    ASSERT_GT(ambient(*playing), 0);
    LevelScreen* restored = SaveAndRestore(*playing);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(ambient(*restored), 0);
}

TEST_F(DumpRulesTest, IdsResolveAmongTheRestoredEntitiesOfAnyKindOnlyWhileRestoring)
{
    LevelScreen* playing = StartMap("test1");
    ASSERT_NE(playing, nullptr);
    // An arrow aimed at a pile: the pile is no building, and the arrow finds it again.
    LevelEntity* pile = playing->collectables.front();
    pile->name = "pile";
    playing->hintArrowLayer->ShowArrow("Entity.pile,30");
    LevelScreen* restored = SaveAndRestore(*playing);
    ASSERT_NE(restored, nullptr);
    ASSERT_EQ(restored->hintArrowLayer->arrows.GetCount(), 1);
    ASSERT_NE(restored->hintArrowLayer->arrows[0].targetEntity, nullptr);
    EXPECT_EQ(restored->hintArrowLayer->arrows[0].targetEntity->name, String("pile"));
    EXPECT_EQ(restored->FindBuildingById(restored->mainBuilding->id), nullptr) << "the list is not used after";
    EXPECT_EQ(restored->FindBuildingById(-1), nullptr);
}

TEST_F(DumpRulesTest, AFailedRestoreDeletesABuildingThatAnotherPushedOffTheMapOnce)
{
    // The second building stands on the first one's square and, as in an edited file, counts as
    // placed without holding its cells: when the restore places it, the first leaves the level;
    // the save then ends too early.
    LevelScreen& playing = EmptyLevel();
    AddHouse(playing, 4, 4, true);
    AddHouse(playing, 4, 4, false)->isUnplaced = false;
    playing.SaveLevelToDump();
    Stream cut = dumptest::Bytes(playing.GetDump());
    cut.pop_back();
    dumptest::WriteSave(SavePath("pushed"), cut);
    LogCapture capture;
    EXPECT_EQ(Restore(SavePath("pushed")), nullptr);
    Root().FlushDeferredDeletes();
    EXPECT_EQ(app.currentLevel, nullptr);
}

// A building that joined the level but never took its cells (its square is the grid's first
// cell, or where it was last moved) comes back as it was: not on the map, and the building that
// holds those cells keeps them.
TEST_F(DumpRulesTest, ABuildingNeverPlacedComesBackOffTheMapAndPushesNoneOff)
{
    LevelScreen& playing = EmptyLevel();
    Building* placed = AddHouse(playing, 0, 0, true);
    playing.AddEntity(CreateBuilding(3));  // joined only: its square is the grid's first cell
    AddHouse(playing, 6, 6, false);
    ASSERT_EQ(playing.GetCell(0, 0)->building, placed);
    const int placedId = placed->id;

    LevelScreen* restored = SaveAndRestore(playing);
    ASSERT_NE(restored, nullptr);
    ASSERT_EQ(restored->buildingArray.GetCount(), 3) << "no building pushed another off";
    for (Building* building : restored->buildingArray) {
        SCOPED_TRACE(building->id);
        ASSERT_NE(building->originCell, nullptr);
        EXPECT_EQ(building->isUnplaced, building->id != placedId);
    }
    ASSERT_NE(restored->GetCell(0, 0)->building, nullptr);
    EXPECT_EQ(restored->GetCell(0, 0)->building->id, placedId);
    EXPECT_EQ(restored->GetCell(6, 6)->building, nullptr);
    EXPECT_EQ(restored->buildingList.size(), 1u);
}

// A building's range is drawn and tested cell by cell: a saved range past the grid's longer side
// comes back as that side, which covers the same cells, with one line; a usual one as it was.
TEST_F(DumpRulesTest, ARangePastTheGridComesBackAsTheGridsSide)
{
    for (const int32_t saved : {INT32_MAX, -5, 3}) {
        SCOPED_TRACE(saved);
        LevelScreen& playing = EmptyLevel();
        const int side = std::max(playing.GetGridWidth(), playing.GetGridHeight());
        AddHouse(playing, 4, 4, true)->range = saved;
        LogCapture capture;
        LevelScreen* restored = SaveAndRestore(playing);
        ASSERT_NE(restored, nullptr);
        ASSERT_EQ(restored->buildingArray.GetCount(), 1);
        const int expected = saved == 3 ? 3 : (saved < 0 ? 0 : side);
        EXPECT_EQ(restored->buildingArray[0]->range, expected);
        int lines = 0;
        for (const std::string& line : LogCapture::Taken())
            lines += line.find("has the range") != std::string::npos;
        EXPECT_EQ(lines, saved == 3 ? 0 : 1);
    }
}

} // namespace
