#include "tests/Game/level/LevelDumpTestSupport.h"

#include "Game/app/Balance.h"
#include "Game/buildings/Building.h"
#include "Game/buildings/BuildingFactory.h"
#include "Game/buildings/BuildingTypes.h"
#include "Game/creatures/FlyingDecor.h"
#include "Game/creatures/Human.h"
#include "Game/creatures/TheatreActor.h"
#include "Game/effects/AttachedEmitter.h"
#include "Game/effects/decor/DecorDefinition.h"
#include "Game/effects/decor/DecorEntity.h"
#include "Game/goals/CollectableResources.h"
#include "Game/level/HintArrowLayer.h"
#include "Game/level/LevelEvents.h"
#include "Game/ui/hud/CharacterDialogPanel.h"
#include "tools/BalanceFile.h"
#include "tools/DefinitionFiles.h"
#include "tools/LevelMaps.h"

#include <unistd.h>

#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace dumptest {

namespace {

void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The upgrade rows the data set's balance replaces, put back for the other tests.
Array<BuildingUpgradeSettings> savedRows[BuildingTypeCount];

} // namespace

std::vector<uint8_t> Bytes(const GameStateDump& dump)
{
    const Array<uint8_t>& bytes = dump.GetBytes();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void WriteSave(const std::string& path, const std::vector<uint8_t>& stream, uint16_t version)
{
    std::ofstream file(path, std::ios::binary);
    const char word[2] = {static_cast<char>(version & 0xff), static_cast<char>(version >> 8)};
    file.write(word, 2);
    file.write(reinterpret_cast<const char*>(stream.data()), static_cast<std::streamsize>(stream.size()));
}

DumpTest::DumpTest()
{
    root = fs::temp_directory_path() / ("zv-dump-" + std::to_string(::getpid()));
    fs::create_directories(root / "Data" / "Levels");
    previous = fs::current_path();
    fs::current_path(root);
    for (int type = 0; type < BuildingTypeCount; ++type)
        savedRows[type] = Balance::GetBuildingSettings(type).upgrades;
    WriteText("Data/BalanceSettings.xml", BalanceXml());
    Balance::Load("Data/BalanceSettings.xml");
    ClearDecorDefinitions();
    WriteText("Data/Props.xml", PropsXml());
    LoadDecorDefinitions("Data/Props.xml");
    for (const LevelMapFile& map : LevelMaps())
        WriteText("Data/Levels/" + map.name + ".xml", map.text);
}

DumpTest::~DumpTest()
{
    CloseLevel();
    ClearDecorDefinitions();
    for (int type = 0; type < BuildingTypeCount; ++type)
        Balance::GetBuildingSettings(type).upgrades = savedRows[type];
    fs::current_path(previous);
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

LevelScreen* DumpTest::StartMap(const std::string& name)
{
    CloseLevel();
    level.reset(LevelScreen::CreateFromLevelName(name.c_str(), app));
    return level.get();
}

void DumpTest::CloseLevel()
{
    level.reset();
    Root().FlushDeferredDeletes();
    Root().SetInputFilter(false, false, false, false, 0);
}

void DumpTest::PlayMidLevel(LevelScreen& playing)
{
    for (int i = 0; i < 10; ++i)
        Frame(0.05f);
    playing.SetFlag("bridge");
    playing.SetFlag("Night");
    playing.SetLevelVariable(u"MaxUpgradeLevel", u"1");
    playing.SetLevelVariable(u"CanDemolishBuildings", u"false");
    playing.SetLevelVariable(u"AllowDropCreaturesTo", u"main");
    playing.CreateTriggerFromSpec("Construction.Selected");
    playing.CreateTriggerFromSpec("Level.PuzzleSolved");
    playing.FireLevelEvent(LevelEvent::PuzzleSolved);

    // A road, and a construction under way on a site or a fresh building.
    playing.SetRoad(playing.GetCell(3, 3), true);
    playing.SetRoad(playing.GetCell(4, 3), true);
    playing.PickRoadTileVariants();
    for (Building* building : playing.buildingArray)
        if (building->IsWaitingSite() && building->StartActionUnpaid(StateConstructing))
            break;
    if (playing.mainBuilding)
        playing.AddResidents(1, playing.mainBuilding, true);
    if (!playing.humans.IsEmpty())
        playing.cauldronPlaces[1] = static_cast<Human*>(playing.humans[0]);

    // A ring whose entity then leaves, a ring and arrows that stay.
    LevelEntity* doomed = nullptr;
    // Not a building: one taken out of the level this way would leave its cells behind.
    // Nor a fire, which its creator would make again, nor a camp fire's decor, whose fire the
    // level keeps.
    for (LevelEntity* entity : playing.entities) {
        const auto* decor = dynamic_cast<DecorEntity*>(entity);
        const bool campFire = decor && decor->definition &&
                              (decor->definition->type == u"campfire" || decor->definition->type == u"campfiresmall");
        if (!dynamic_cast<Building*>(entity) && !dynamic_cast<Human*>(entity) &&
            !dynamic_cast<AttachedEmitter*>(entity) && !campFire)
            doomed = entity;
    }
    if (doomed) {
        doomed->name = "doomed";
        playing.hintArrowLayer->ShowHighlightRing("Entity.doomed");
        playing.RemoveEntity(doomed, true);
    }
    playing.hintArrowLayer->ShowHighlightRing("300,200,80,60");
    playing.hintArrowLayer->ShowArrow("400,300,90");
    if (playing.mainBuilding && !playing.mainBuilding->name.IsEmpty())
        playing.hintArrowLayer->ShowArrow(String("Entity.") + playing.mainBuilding->name + ",45");

    // A building a script made, not yet placed.
    Building* waiting = CreateBuilding(3);
    waiting->SetSquare(2, 2);
    playing.pendingBuildings.Add(waiting);
    waiting->UnlinkFromLayer();

    // A decor half-way through a fade when the game is saved, the birds and clouds on their
    // legs, the actor leaving the stage; the critters walk by themselves.
    if (!playing.decorEntities.IsEmpty())
        static_cast<DecorEntity*>(playing.decorEntities[0])->FadeOut(2);
    for (LevelEntity* entity : playing.flyingDecor) {
        CreatureAction& step = static_cast<FlyingDecor*>(entity)->GetCurrentAction();
        if (step.stepCode == 1)
            step.duration = 0.01f;
    }
    if (!playing.theatreActors.IsEmpty())
        static_cast<TheatreActor*>(playing.theatreActors[0])->PlanTask(TheatreActor::Leave, nullptr);

    // The dialog panel in the second of three lines, one that waits with its dots.
    CharacterDialogPanel& panel = *playing.dialogPanel;
    panel.ShowCharacter("Hero", 0, 0);
    panel.ShowCharacter("Rainbow", 0, 1);
    panel.AddLine("Hero", u"One");
    panel.AddWaitingLine("Rainbow", u":) #Two# of three", "Event.Placed.Any", true);
    panel.AddLine("Hero", u"Three");
    for (int i = 0; i < 20 && !(panel.lineShown && panel.textAlpha >= 1); ++i)
        Frame(0.05f);
    panel.FinishWaiting();

    // The tribe at its tasks: a collector on its way, a carrier with its load, one seated, and
    // two newcomers, the second still hidden at the entry.
    std::vector<Human*> idle;
    for (LevelEntity* entity : playing.humans) {
        auto* human = static_cast<Human*>(entity);
        if (human->GetCurrentAction().taskKind == 0 && human->visible)
            idle.push_back(human);
    }
    for (LevelEntity* entity : playing.collectables) {
        auto* pile = static_cast<CollectableResources*>(entity);
        if (!pile->isChest && !pile->needActivate && idle.size() > 2) {
            idle.back()->PlanTask(9, pile);
            idle.pop_back();
            break;
        }
    }
    if (idle.size() > 2) {
        idle.back()->carried = ResourceSet(0, 3);
        idle.back()->PlanTask(9, nullptr);
        idle.pop_back();
        idle.back()->actions.Add(CreatureAction(25, nullptr, false, 32, -1, 0, false, 0, 0));
        idle.pop_back();
    }
    if (playing.mainBuilding)
        playing.AddResidents(2, playing.mainBuilding, false);

    for (int i = 0; i < 10; ++i)
        Frame(0.05f);
    playing.PauseFromScript(1);
    Frame(0.05f);
    Root().SetInputFilter(true, true, false, true, 0x108);
}

std::vector<uint8_t> DumpTest::SaveOfMap(const std::string& name)
{
    LevelScreen* playing = StartMap(name);
    if (!playing)
        return {};
    PlayMidLevel(*playing);
    playing->SaveLevelToDump();
    std::vector<uint8_t> stream = Bytes(playing->GetDump());
    CloseLevel();
    return stream;
}

LevelScreen* DumpTest::Restore(const std::string& path)
{
    CloseLevel();
    level.reset(LevelScreen::CreateFromSave(path.c_str(), app));
    return level.get();
}

std::string DumpTest::SavePath(const std::string& name) const
{
    return (root / (name + ".sav")).string();
}

} // namespace dumptest
