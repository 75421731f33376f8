// Reads each fuzzed file as a saved level through CreateFromSave on a headless application (a
// recording device, no window, no image decoding) over the data set's maps, balance and decor.
// A refused save gives no level and leaves nothing attached; a restored one must save, restore
// again and save the same bytes. The seeds are saves of every map made here at start-up, with
// cuts at their section tags; nothing is kept in the repository.

#include "Engine/foundation/GameStateDump.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/Balance.h"
#include "Game/effects/decor/DecorDefinition.h"
#include "Game/goals/BuildingGoals.h"
#include "Game/goals/GroupOfGoals.h"
#include "Game/level/HintArrowLayer.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/hud/GoalWidget.h"
#include "tests/Engine/foundation/FuzzSeeds.h"
#include "tests/Engine/runtime/graphics/RecordingGraphics.h"
#include "tests/Game/support/GameTestApp.h"
#include "tools/BalanceFile.h"
#include "tools/DefinitionFiles.h"
#include "tools/LevelMaps.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::filesystem::path folder;
std::string inputPath;
std::string againPath;
gametest::GameTestApp* app = nullptr;
graphicstest::RecordingGraphics* graphics = nullptr;
gametest::RecordingAudio* audio = nullptr;

void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string FileOf(const GameStateDump& dump)
{
    std::string file = {static_cast<char>(GameStateDump::SaveVersion & 0xff),
                        static_cast<char>(GameStateDump::SaveVersion >> 8)};
    const Array<uint8_t>& bytes = dump.GetBytes();
    file.append(reinterpret_cast<const char*>(bytes.GetData()), static_cast<size_t>(bytes.GetCount()));
    return file;
}

void Forget()
{
    app->GetWidgetManager()->FlushDeferredDeletes();
    app->GetWidgetManager()->SetInputFilter(false, false, false, false, 0);
    audio->played.clear();
    graphics->ForgetCalls();
}

// A save of each map a little into play, and the same cut at each of its section tags.
std::vector<std::string> MakeSeeds()
{
    std::vector<std::string> seeds;
    for (const LevelMapFile& map : LevelMaps()) {
        LevelScreen* level = LevelScreen::CreateFromLevelName(map.name.c_str(), *app);
        if (!level)
            continue;
        app->GetWidgetManager()->Update(0.05f);
        level->SetFlag("seed");
        level->CreateTriggerFromSpec("Level.PuzzleSolved");
        level->hintArrowLayer->ShowArrow("400,300,90");
        level->hintArrowLayer->ShowHighlightRing("300,200,80,60");
        level->SaveLevelToDump();
        const std::string file = FileOf(level->GetDump());
        seeds.push_back(file);
        for (int32_t tag : {72365, 87983, 14820, 62935}) {
            char bytes[4];
            std::memcpy(bytes, &tag, 4);
            const size_t at = file.find(std::string(bytes, 4), 102);
            if (at != std::string::npos)
                seeds.push_back(file.substr(0, at + 4));
        }
        delete level;
        Forget();
    }
    // The worst a save of this program holds: goal groups as deep as a map may nest them, a
    // chain of them and the most upgrades a goal may ask for; mutations go past each.
    if (LevelScreen* level = LevelScreen::CreateFromLevelName("test1", *app)) {
        for (int i = 0; i < GroupOfGoals::MaxNesting; ++i) {
            auto* group = new GroupOfGoals(level);
            group->id = String(("deep" + std::to_string(i)).c_str());
            group->goalIds.Add(String(("deep" + std::to_string(i + 1)).c_str()));
            group->startsAfterGoalId = String(("deep" + std::to_string(i + 1)).c_str());
            level->goals.Add(group);
        }
        auto* upgrade = new UpgradeBuildingGoal(level);
        upgrade->upgrades = GoalWidget::MaxStars;
        level->goals.Add(upgrade);
        level->SaveLevelToDump();
        seeds.push_back(FileOf(level->GetDump()));
        delete level;
        Forget();
    }
    return seeds;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    app = new gametest::GameTestApp();
    const std::filesystem::path started = std::filesystem::current_path();
    folder = std::filesystem::path(FuzzInputPath("fuzz_level_restore")).parent_path();
    std::filesystem::create_directories(folder / "Data" / "Levels");
    std::filesystem::current_path(folder);
    WriteText("Data/BalanceSettings.xml", BalanceXml());
    WriteText("Data/Props.xml", PropsXml());
    for (const LevelMapFile& map : LevelMaps())
        WriteText("Data/Levels/" + map.name + ".xml", map.text);
    Balance::Load("Data/BalanceSettings.xml");
    LoadDecorDefinitions("Data/Props.xml");

    graphics = new graphicstest::RecordingGraphics(app);
    audio = new gametest::RecordingAudio();
    app->UseGraphics(graphics);
    app->UseAudio(audio);
    app->GetWidgetManager()->rect = Rect(0, 0, 1024, 768);
    // The seeds need the maps; the restores only the files named in full, so the fuzzer goes
    // back to where it started and its corpus and findings stay there.
    const std::vector<std::string> seeds = MakeSeeds();
    std::filesystem::current_path(started);
    PlantSeeds(*argc, *argv, seeds);
    inputPath = (folder / "fuzz.sav").string();
    againPath = (folder / "again.sav").string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WidgetManager* root = app->GetWidgetManager();
    WriteFuzzInput(inputPath, data, size);
    LevelScreen* level = LevelScreen::CreateFromSave(inputPath.c_str(), *app);
    if (!level) {
        if (app->currentLevel || root->GetChildCount() != 0)
            __builtin_trap();
        Forget();
        return 0;
    }
    if (level->GetParent() != root || app->currentLevel != level)
        __builtin_trap();
    level->SaveLevelToDump();
    const std::string first = FileOf(level->GetDump());
    if (!level->GetDump().SaveToFile(againPath.c_str()))
        __builtin_trap();
    delete level;
    Forget();

    LevelScreen* again = LevelScreen::CreateFromSave(againPath.c_str(), *app);
    if (!again)
        __builtin_trap();
    again->SaveLevelToDump();
    if (FileOf(again->GetDump()) != first)
        __builtin_trap();
    delete again;
    Forget();
    return 0;
}
