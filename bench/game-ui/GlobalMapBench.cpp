// The global map's CPU cost through the recording device, side by side with the same map
// without its file, fog or panel (what it drew before them): one frame of a busy map (a
// 3,072-pixel map, about 350 fog patches a quarter of them dissolving, 40 ambient sprites, the
// water and the three overlays, 25 pins, three site icons, a walk with 15 footprints, the panel
// with five items, both tooltips and an arrow), and one attach (both readings of the map file,
// the fog and the pins). For information, the map's picture for the zooms on OpenGL through
// SDL's offscreen driver.

#include "Engine/foundation/CRuntime.h"
#include "Engine/foundation/LocalizedText.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/Balance.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/PlayerProfile.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/app/UiTextTable.h"
#include "Game/ui/globalmap/GlobalMapHudPanel.h"
#include "Game/ui/globalmap/GlobalMapScreen.h"
#include "bench/game-ui/BenchFont.h"
#include "tests/Engine/runtime/graphics/CanvasTestSupport.h"
#include "tests/Engine/runtime/graphics/RecordingGraphics.h"
#include "tests/Game/support/GameGlWindow.h"
#include "tests/Game/support/GameTestApp.h"
#include "tests/Game/ui/UiCatalog.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Times two operations on a global map screen: an update plus draw, and a detach plus attach.
// MapScene's constructor does the setup (temporary font and map file, resource globals, 25 levels,
// a profile, the shown screen), the timed loops then call Frame or Attach on it, and Counters
// reads the scene afterwards. The resource tables and CareerLevels are globals, so one scene must
// be destroyed before the next is built. The OpenGL case opens a window for the scene's app and
// hands the recorder back before teardown.
constexpr float FrameTime = 0.01f;

// Forty ambient objects of every kind, the sites, the paths of 25 levels.
std::string MapFile()
{
    // Seagull stands twice to fill the eight slots of i % 8: 40 objects give ten seagulls and five
    // of each other kind.
    const char* kinds[] = {"Seagull", "FlyingFish", "Cloud", "Tree", "Waterfall", "SunBeam", "CoastWave", "Seagull"};
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<GlobalMap>";
    for (const char* site : {"330 230", "1290 600", "2330 170"})
        xml += "<HObject mapPos=\"" + std::string(site) + "\"/>";
    // The objects run diagonally from 0,100 to 2730,607 at i = 39, so they reach all three
    // 1024-pixel parts of the map.
    for (int i = 0; i < 40; ++i)
        xml += "<Object name=\"" + std::string(kinds[i % 8]) + "\" mapPos=\"" + std::to_string(70 * i) + " " +
               std::to_string(100 + 13 * i) + "\" speed=\"20 60\" spawnRect=\"300 100\" rotation=\"10\"/>";
    for (int i = 0; i < 24; ++i)
        xml += "<WayNormal normal1=\"" + std::to_string(140 + 110 * i) + " 300\" normal2=\"" +
               std::to_string(180 + 110 * i) + " 500\"/>";
    return xml + "</GlobalMap>\n";
}

struct MapScene {
    // With full false the map file is empty, the fog pictures are null and the panel is detached
    // at the end. The setup before that point is the same for both kinds of scene.
    explicit MapScene(bool full)
    {
        // The process id keeps two runs at the same time apart. Scenes of one process reuse the
        // folder one after another, as the destructor removes it.
        folder = std::filesystem::temp_directory_path() / ("bench_global_map_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder / "Fonts");
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before GetFont below asks for it.
        std::ofstream(folder / "Fonts" / "TrebuchetMSBold10.xml") << BenchFontFile();
        std::ofstream(folder / "GlobalMap.xml") << (full ? MapFile() : std::string());
        ResourceManager& resources = *app.GetResourceManager();
        resources.SetBasePath((folder.string() + "/").c_str());
        fontImage = graphicstest::MakeBitmap("Fonts/TrebuchetMSBold10", 256, 120);
        // release() leaves fontImage null: from here on the scene no longer deletes this bitmap.
        resources.AddToGroup(fontImage.release(), "");
        // The font must be fetched while the base path is still the temporary folder; the path
        // changes below for the animations.
        FontTrebuchetMSBold10 = FontResource = resources.GetFont("Fonts/TrebuchetMSBold10");
        uitest::FillUiCatalog(resources, images);
        UiTextTable::Load();
        // The animations come from the generated data set.
        resources.SetBasePath((std::string(ZV_SAMPLE_DATA_DIR) + "/").c_str());
        GlobalMapScreenResources& r = ResGlobalMapScreen;
        for (int i = 0; i < 3; ++i) {
            const std::string n = std::to_string(i + 1);
            r.worldMap[i] = Image(("Images/Interface/GlobalMap/WorldMap" + n).c_str(), 1024, 768);
            r.worldMapOverlay[i] = Image(("Images/Interface/GlobalMap/WorldMapOverlay" + n).c_str(), 1024, 768);
            r.fogWar[i] = full ? Image(("Images/Interface/GlobalMap/FogWar_0" + n).c_str(), 200, 152) : nullptr;
        }
        r.flags = resources.GetAnimation("Animation/Interface/GlobalMap/Flags", GlobalMapScreenGroup);
        ResInGame.fxWater = resources.GetAnimation("Animation/Effects/FX_Water", InGameGroup);
        // The globals get borrowed pointers; the bitmaps themselves belong to `images`.
        for (Bitmap** image : {&r.scrollArrow, &r.inventoryPanel, &r.inventorySlot, &r.inventoryButtons, &r.buttonSmall,
                               &r.buttonBig, &r.wayPoint, &r.hoAirship, &r.hoShip, &r.hoLunapark, &r.rankBarEmpty,
                               &r.rankBarFull, &r.trophiesPanel, &ResHud.goalTip, &ImgConstructionTipSmall,
                               &ImgTutorialArrow})
            *image = Image("Images/Interface/GlobalMap/Piece", 120, 90);
        for (int i = 0; i < ItemPictureCount; ++i)
            ImgItemPictures[i] = Image("Images/Interface/NewItemDialog/Item", 80, 80);
        app.UseAudio(&audio);
        app.UseGraphics(&device);
        app.productSettings = VersionSettings();
        app.initialized = true;
        app.globalMapLoaded = true;
        app.inGameLoaded = true;
        app.GetWidgetManager()->rect = Rect(0, 0, 1024, 768);
        CareerLevels.Clear();
        CareerLevels.SetCount(25);
        for (int i = 0; i < 25; ++i) {
            CareerLevels[i].name = "level";
            // Close together on the first part: the fog covers the rest.
            CareerLevels[i].mapPos = IntPoint(100 + 30 * i, 600 + 20 * (i % 3));
        }
        PlayerProfile* player = app.FindOrAddProfile(u"Bench", nullptr);
        app.SetCurrentProfile(player);
        player->numCareerLevelsCompleted = 24;
        for (int item : {8, 10, 29, 9, 11})
            player->SetItemAcquired(item, true);
        map = std::make_unique<GlobalMapScreen>();
        map->mapFilePath = (folder / "GlobalMap.xml").c_str();
        app.globalMapScreen = map.get();
        // A fixed seed, set before the screen is shown, so that whatever draws from this generator
        // gets the same sequence in every run.
        crt::srand(3);
        ShowGlobalMap(false, false);
        // 100 steps of 0.01 s let one second of game time pass before anything is measured.
        for (int i = 0; i < 100; ++i)
            app.GetWidgetManager()->Update(FrameTime);
        // KeepBusy goes on writing through map->hudPanel in this mode too, so detaching the panel
        // must leave that pointer valid.
        if (!full) {
            map->hudPanel->GetParent()->RemoveChild(map->hudPanel);
            return;
        }
        int n = 0;
        // The short circuit advances n on fog sprites alone, so patches 0, 4, 8 and so on are
        // picked: 350 patches would give 88.
        for (AmbientSprite* sprite : map->ownedSprites)
            if (sprite->IsFog() && n++ % 4 == 0)
                sprite->fogTimer = 0.5f;
        map->hudPanel->AddTutorialArrow(600, 500, 270, 0, true);
        map->tutorialTimer = 100;
        // The same level as levelTipLevel in KeepBusy; change them together.
        map->hoveredPin = 20;
    }
    // The order matters: the widget tree and the app let go of the map before it is deleted, and
    // the catalog is reset while the bitmaps in `images` still exist, since members are destroyed
    // after this body.
    ~MapScene()
    {
        app.GetWidgetManager()->RemoveAllChildren(false, false);
        app.globalMapScreen = nullptr;
        map.reset();
        ResetResourceCatalog();
        LocalizedText::Clear();
        CareerLevels.Clear();
        // The error_code overload reports failure without throwing, so a folder that cannot be
        // removed does not end the process from a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // The returned pointer stays valid as `images` grows: the vector moves its unique_ptrs, not
    // the bitmaps. It lasts until the scene dies.
    Bitmap* Image(const char* name, int width, int height)
    {
        images.push_back(graphicstest::MakeBitmap(name, width, height));
        return images.back().get();
    }

    // What the frame holds steady: the walk with its footprints, the dissolving quarter, both
    // tooltips, the arrow.
    void KeepBusy()
    {
        // Written anew before each update, so the walk advances by one step at most and does not
        // reach its end during a long run.
        map->walkRunning = true;
        map->walkTime = 0.7f;
        // Tops up what has expired. From an empty list the x positions run from 500 to 640 in
        // steps of 10.
        while (map->footprints.GetCount() < 15)
            map->footprints.Add(GlobalMapFootprint{500 + 10 * map->footprints.GetCount(), 500, 0.9f});
        // Only timers beyond 2 are wound back to 0.5; patches at or below 2 keep their value, so
        // those not picked in the constructor are not started here.
        for (AmbientSprite* sprite : map->ownedSprites)
            if (sprite->fogTimer > 2)
                sprite->fogTimer = 0.5f;
        GlobalMapHudPanel& panel = *map->hudPanel;
        panel.levelTipLevel = 20;
        panel.levelTipAlpha = 1;
        panel.rankTipAlpha = 1;
        panel.arrowAlpha = 1;
    }
    void Frame()
    {
        KeepBusy();
        app.GetWidgetManager()->Update(FrameTime);
        // Forgetting just before the draw keeps the recorder from growing over the iterations and
        // leaves one frame's batches for Counters.
        device.ForgetCalls();
        app.GetWidgetManager()->DrawAll();
    }
    // Takes the same screen object off the root and puts it back, so both halves are in the
    // measured time; nothing is drawn.
    void Attach()
    {
        WidgetManager& root = *app.GetWidgetManager();
        root.RemoveChild(map.get());
        root.AddChild(map.get());
    }

    // The app comes first because the device is built with its address; being destroyed in reverse
    // order, the app also outlives the members below.
    gametest::GameTestApp app;
    gametest::RecordingAudio audio;
    graphicstest::RecordingGraphics device{&app};
    std::filesystem::path folder;
    std::unique_ptr<Bitmap> fontImage;
    std::vector<std::unique_ptr<Bitmap>> images;
    std::unique_ptr<GlobalMapScreen> map;
};

// Call it after the loop: the batches are those the recorder holds since it last forgot its calls,
// not a sum over the iterations.
void Counters(benchmark::State& state, MapScene& scene)
{
    int fog = 0;
    for (AmbientSprite* sprite : scene.map->ownedSprites)
        fog += sprite->IsFog() ? 1 : 0;
    state.counters["fog"] = fog;
    state.counters["sprites"] = scene.map->ownedSprites.GetCount() - fog;
    state.counters["pins"] = scene.map->pins.GetCount();
    state.counters["batches"] = static_cast<double>(scene.device.Draws().size());
}

void BM_GlobalMapFrame(benchmark::State& state)
{
    MapScene scene(true);
    for (auto _ : state)
        scene.Frame();
    Counters(state, scene);
}
BENCHMARK(BM_GlobalMapFrame)->Unit(benchmark::kMicrosecond);

void BM_GlobalMapFrameWithoutFileFogOrPanel(benchmark::State& state)
{
    // Frame still runs KeepBusy here, so the walk and its footprints are in both results and drop
    // out of the comparison.
    MapScene scene(false);
    for (auto _ : state)
        scene.Frame();
    Counters(state, scene);
}
BENCHMARK(BM_GlobalMapFrameWithoutFileFogOrPanel)->Unit(benchmark::kMicrosecond);

void BM_GlobalMapAttach(benchmark::State& state)
{
    MapScene scene(true);
    for (auto _ : state)
        scene.Attach();
    Counters(state, scene);
}
BENCHMARK(BM_GlobalMapAttach)->Unit(benchmark::kMicrosecond);

void BM_GlobalMapAttachWithoutFileFogOrPanel(benchmark::State& state)
{
    MapScene scene(false);
    for (auto _ : state)
        scene.Attach();
    Counters(state, scene);
}
BENCHMARK(BM_GlobalMapAttachWithoutFileFogOrPanel)->Unit(benchmark::kMicrosecond);

// The zoom picture on OpenGL: the map drawn into the back buffer and read back.
void BM_GlobalMapRenderMapTextureGl(benchmark::State& state)
{
    // The last argument 0 keeps a driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    gametest::GameGlWindow::Select();
    {
        // Declared before the window, so the scene and its app are destroyed after it.
        MapScene scene(true);
        gametest::GameGlWindow gl;
        if (!gl.Open(scene.app, 1024, 768)) {
            state.SkipWithError("no OpenGL window");
            return;
        }
        for (auto _ : state) {
            // The caller owns the picture; freeing it is part of each measured iteration.
            std::unique_ptr<Bitmap> picture(scene.map->RenderMapTexture());
            benchmark::DoNotOptimize(picture.get());
        }
        // The app goes back to the recorder before the OpenGL device is released, so the scene's
        // destructor runs with a device that still exists.
        scene.app.UseGraphics(&scene.device);
        gl.ReleaseDevice(scene.app);
        gl.Close();
    }
}
BENCHMARK(BM_GlobalMapRenderMapTextureGl)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
