// Reads each fuzzed file as a level map into a fresh level of a headless application (a
// recording device, no window, no image decoding), starts it and runs two frames, then closes
// it. A damaged map gives no level; any other map gives a level attached to the GUI root. Only
// crashes, hangs (-timeout), unbounded memory (-rss_limit_mb) and sanitizer findings are faults.

#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/Balance.h"
#include "Game/effects/decor/DecorDefinition.h"
#include "Game/level/LevelScreen.h"
#include "tests/Engine/foundation/FuzzSeeds.h"
#include "tests/Engine/runtime/graphics/RecordingGraphics.h"
#include "tests/Game/support/GameTestApp.h"
#include "tools/BalanceFile.h"
#include "tools/DefinitionFiles.h"
#include "tools/LevelMaps.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

std::filesystem::path folder;
gametest::GameTestApp* app = nullptr;
graphicstest::RecordingGraphics* graphics = nullptr;
gametest::RecordingAudio* audio = nullptr;

void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    std::vector<std::string> seeds;
    for (const LevelMapFile& map : LevelMaps())
        seeds.push_back(map.text);
    for (const LevelMapFixture& fixture : LevelMapFixtures())
        seeds.push_back(fixture.text);
    PlantSeeds(*argc, *argv, seeds);

    // The application moves into the program's own folder, beside the data set: the game's
    // folder of the fuzzed maps, with the props and the balance they need, is taken after it.
    app = new gametest::GameTestApp();
    folder = std::filesystem::path(FuzzInputPath("fuzz_level_map")).parent_path();
    std::filesystem::create_directories(folder / "Data" / "Levels");
    std::filesystem::current_path(folder);
    WriteText("Data/BalanceSettings.xml", BalanceXml());
    WriteText("Data/Props.xml", PropsXml());
    Balance::Load("Data/BalanceSettings.xml");
    LoadDecorDefinitions("Data/Props.xml");

    graphics = new graphicstest::RecordingGraphics(app);
    audio = new gametest::RecordingAudio();
    app->UseGraphics(graphics);
    app->UseAudio(audio);
    app->GetWidgetManager()->rect = Rect(0, 0, 1024, 768);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzInput("Data/Levels/fuzz.xml", data, size);
    WidgetManager* root = app->GetWidgetManager();
    LevelScreen* level = LevelScreen::CreateFromLevelName("fuzz", *app);
    if (level) {
        if (level->GetParent() != root || app->currentLevel != level)
            __builtin_trap();
        root->Update(0.05f);
        root->Update(0.05f);
        delete level;
    } else if (app->currentLevel || root->GetChildCount() != 0) {
        __builtin_trap();
    }
    root->FlushDeferredDeletes();
    audio->played.clear();
    graphics->ForgetCalls();
    return 0;
}
