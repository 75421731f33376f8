// Reads each fuzzed file as a level map into a fresh level of a headless application (a
// recording device, no window, no image decoding), starts it, runs two frames and draws one, then
// closes it. A damaged map gives no level; any other map gives a level attached to the GUI root. Only
// crashes, hangs (-timeout), unbounded memory (-rss_limit_mb, -malloc_limit_mb) and sanitizer
// findings are faults.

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

std::string MapOf(const std::string& children)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Map backgroundImage=\"Levels/test1/Background\">\n" + children +
           "\n</Map>\n";
}

// Goal groups each holding the next, as deep as asked, or each started after the one before.
std::string NestedGroups(int depth, bool chained)
{
    std::string goals = "<Goals>";
    for (int i = 0; i < depth; ++i) {
        const std::string me = "g" + std::to_string(i), next = "g" + std::to_string(i + 1);
        goals += chained ? "<GroupOfGoals id=\"" + next + "\" startsAfterGoalId=\"" + me + "\"/>"
                         : "<GroupOfGoals id=\"" + me + "\" goals=\"" + next + "\"/>";
    }
    return goals + "<GroupOfGoals id=\"g0\"/></Goals>";
}

// Maps whose numbers, left unbounded, would take the process's memory or time.
std::vector<std::string> WorstCases()
{
    return {
        MapOf("<Building type=\"Hut\" square=\"3 3\"/><Goals><UpgradeBuilding id=\"up\" kind=\"Hut\" "
              "upgrades=\"2000000000\"/><OwnBuilding kind=\"Hut\" upgrades=\"-7\" count=\"2000000000\"/></Goals>"),
        MapOf(NestedGroups(17, false)),
        MapOf(NestedGroups(3000, false)),
        MapOf(NestedGroups(3000, true)),
        MapOf("<Decor name=\"Test.Rabbit\" count=\"2000000000\" radiusX=\"2000000000\" radiusY=\"-2000000000\"/>"
              "<Decor name=\"Common.Effect.Mist.Waterfall\" count=\"2000000000\" position=\"5 5\"/>"),
        MapOf("<Roads count=\"2000000000\">1 1</Roads><ForbiddenSquares count=\"1\">2000000000 -2000000000</ForbiddenSquares>"),
    };
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    std::vector<std::string> seeds;
    for (const LevelMapFile& map : LevelMaps())
        seeds.push_back(map.text);
    for (const LevelMapFixture& fixture : LevelMapFixtures())
        seeds.push_back(fixture.text);
    for (const std::string& worst : WorstCases())
        seeds.push_back(worst);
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
        // A frame drawn too: what the map sizes, the HUD draws in every frame.
        root->DrawAll();
        delete level;
    } else if (app->currentLevel || root->GetChildCount() != 0) {
        __builtin_trap();
    }
    root->FlushDeferredDeletes();
    audio->played.clear();
    graphics->ForgetCalls();
    return 0;
}
