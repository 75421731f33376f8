// Reads fuzzed bytes as a human's second-pass record on a small headless level, with a building
// and a pile for its ids to find, then runs a few frames. Only the dump's read error may leave
// the read; a record that loads saves bytes that load and save again to the same bytes. The seeds
// are records written by humans in the states the tests put them in.

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/GameStateDump.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/buildings/Building.h"
#include "Game/buildings/BuildingFactory.h"
#include "Game/creatures/Human.h"
#include "Game/goals/CollectableResources.h"
#include "Game/level/LevelScreen.h"
#include "tests/Engine/foundation/FuzzSeeds.h"
#include "tests/Game/support/GameTestApp.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

gametest::GameTestApp* app = nullptr;
LevelScreen* level = nullptr;
Building* hut = nullptr;
CollectableResources* pile = nullptr;

std::string Bytes(const GameStateDump& dump)
{
    return std::string(reinterpret_cast<const char*>(dump.GetBytes().GetData()),
                       static_cast<size_t>(dump.GetBytes().GetCount()));
}

std::string RecordOf(Human& human)
{
    GameStateDump dump;
    human.Save(dump, false);
    return Bytes(dump);
}

Human* NewHuman()
{
    auto* human = new Human(u"Mister X", 0, hut);
    level->AddEntity(human);
    human->SetMapPosition(level->GridToScreen(12.5f, 14.5f));
    human->moveSpeed = 40;
    return human;
}

// The human may have left the level by a step of its own, and been deleted since.
void Leave(Human* human)
{
    if (level->humans.Contains(human))
        level->RemoveEntity(human, true);
    app->GetWidgetManager()->FlushDeferredDeletes();
}

// Piles the human dropped go, so that runs do not pile up.
void KeepOnlyThePile()
{
    std::vector<LevelEntity*> dropped;
    for (LevelEntity* entity : level->collectables)
        if (entity != pile)
            dropped.push_back(entity);
    for (LevelEntity* entity : dropped)
        level->RemoveEntity(entity, true);
}

// False for a read that failed with the dump's error; anything else it throws is a fault.
bool Load(Human& human, const std::string& record)
{
    GameStateDump dump;
    if (!record.empty())
        dump.Write(record.data(), static_cast<int>(record.size()));
    dump.Rewind();
    level->restoreList.Add(hut);
    level->restoreList.Add(pile);
    bool loaded = true;
    try {
        human.Load(dump, false);
    } catch (const Exception& e) {
        if (std::strcmp(e.GetMessage().CStr(), "Error reading game state dump.") != 0)
            __builtin_trap();
        loaded = false;
    }
    level->restoreList.Clear();
    return loaded;
}

std::vector<std::string> Seeds()
{
    std::vector<std::string> seeds;
    Human* plain = NewHuman();
    seeds.push_back(RecordOf(*plain));
    plain->PlanTask(0, nullptr);
    seeds.push_back(RecordOf(*plain));
    plain->PlanTask(9, pile);
    seeds.push_back(RecordOf(*plain));
    plain->PlanTask(3, hut);
    plain->AddStatus(20);
    plain->AddStatus(Human::StatusStrike);
    seeds.push_back(RecordOf(*plain));
    CreatureAction scripted(12, hut, true, 8, 2.5f, 3, true, 7, 9);
    scripted.otherTarget = pile;
    scripted.strArgs[0] = "say";
    scripted.textArgs[1] = WString(u"Hello");
    plain->actions.Add(scripted);
    seeds.push_back(RecordOf(*plain));
    Leave(plain);
    return seeds;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    app = new gametest::GameTestApp();
    level = new LevelScreen();
    level->doNotComplete = true;
    Building* main = CreateBuilding(0);
    level->AddEntity(main);
    main->SetSquare(13, 5);
    main->PlaceOnMap();
    hut = CreateBuilding(1);
    level->AddEntity(hut);
    hut->SetSquare(6, 9);
    hut->PlaceOnMap();
    level->UpdateReachableArea();
    pile = new CollectableResources(level->GetCell(12, 18), nullptr);
    pile->AddResources(ResourceSet(0, 5));
    pile->SetMapPosition(level->GridToScreen(12.5f, 18.5f));
    level->AddEntity(pile);
    PlantSeeds(*argc, *argv, Seeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    Human* human = NewHuman();
    const std::string before = RecordOf(*human);
    if (!Load(*human, input)) {
        // Nothing of a damaged record is applied.
        if (RecordOf(*human) != before)
            __builtin_trap();
        Leave(human);
        return 0;
    }
    const std::string saved = RecordOf(*human);
    Human* again = NewHuman();
    if (!Load(*again, saved) || RecordOf(*again) != saved)
        __builtin_trap();
    Leave(again);
    for (int frame = 0; frame < 4; ++frame) {
        level->Update(0.05f);
        app->GetWidgetManager()->FlushDeferredDeletes();
    }
    Leave(human);
    KeepOnlyThePile();
    // A step may have taken the pile; the next input finds it again.
    if (!pile->level || pile->IsCollected()) {
        pile = new CollectableResources(level->GetCell(12, 18), nullptr);
        pile->AddResources(ResourceSet(0, 5));
        pile->SetMapPosition(level->GridToScreen(12.5f, 18.5f));
        level->AddEntity(pile);
    }
    return 0;
}
