// Feeds each fuzzed file as the global map's file to a map on a headless application (a
// recording device, no window) with the generated data set's pictures: the map comes back
// after a won level, zooms out, runs its reveal, walk and hop, scrolls both ways, is drawn and
// hidden. Only crashes, hangs (-timeout), unbounded memory (-rss_limit_mb) and sanitizer
// findings are faults.

#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/Balance.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/PlayerProfile.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/ui/globalmap/GlobalMapHudPanel.h"
#include "Game/ui/globalmap/GlobalMapScreen.h"
#include "tests/Engine/foundation/FuzzSeeds.h"
#include "tests/Engine/runtime/graphics/RecordingGraphics.h"
#include "tests/Game/support/GameTestApp.h"
#include "tools/GlobalMapData.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

gametest::GameTestApp* app = nullptr;
graphicstest::RecordingGraphics* graphics = nullptr;
gametest::RecordingAudio* audio = nullptr;
GlobalMapScreen* map = nullptr;
std::string input;

void Frames(WidgetManager& root, int count)
{
    for (int i = 0; i < count; ++i) {
        root.Update(0.05f);
        if (i % 8 == 0) {
            root.DrawAll();
            graphics->ForgetCalls();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    std::vector<std::string> seeds = {GlobalMapXml()};
    for (const GlobalMapFixture& fixture : GlobalMapFixtures())
        seeds.push_back(fixture.text);
    PlantSeeds(*argc, *argv, seeds);

    const std::string data = std::string(ZV_SAMPLE_DATA_DIR) + "/";
    app = new gametest::GameTestApp();
    graphics = new graphicstest::RecordingGraphics(app);
    audio = new gametest::RecordingAudio();
    app->UseGraphics(graphics);
    app->UseAudio(audio);
    app->GetWidgetManager()->rect = Rect(0, 0, 1024, 768);
    Balance::Load((data + "BalanceSettings.xml").c_str());
    LevelsDescription::Load((data + "Levels.xml").c_str());
    ResourceManager& resources = *app->GetResourceManager();
    resources.SetBasePath(data.c_str());
    LoadCommonResources(&resources);
    LoadGlobalMapScreen();
    app->globalMapLoaded = true;
    app->inGameLoaded = true;
    app->initialized = true;
    app->SetCurrentProfile(app->FindOrAddProfile(u"Fuzz", nullptr));
    input = FuzzInputPath("fuzz_global_map");
    map = new GlobalMapScreen();
    map->mapFilePath = input.c_str();
    app->globalMapScreen = map;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzInput(input, data, size);
    WidgetManager& root = *app->GetWidgetManager();
    PlayerProfile& player = *app->currentProfile;
    // The first level won: the map comes back with its arrivals.
    player.numCareerLevelsCompleted = 0;
    ShowGlobalMap(false, false);
    HideGlobalMap();
    player.numCareerLevelsCompleted = 1;
    player.currentCareerLevel = 1;
    ShowGlobalMap(true, true);
    Frames(root, 150);
    map->scrollVelocity = 600;
    Frames(root, 20);
    map->scrollVelocity = -600;
    Frames(root, 20);
    HideGlobalMap();
    if (map->GetParent() || !map->ownedSprites.IsEmpty())
        __builtin_trap();
    root.FlushDeferredDeletes();
    audio->played.clear();
    graphics->ForgetCalls();
    return 0;
}
