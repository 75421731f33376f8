// The CPU cost of one main-menu frame on a first start: the menu with its animated characters
// and swaying palm and the name dialog over it, updated and drawn through the widget tree and
// the canvas into a device that records every batch (its recording is dropped every frame).

#include "Engine/foundation/LocalizedText.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/app/UiTextTable.h"
#include "Game/ui/controls/TextInputDialog.h"
#include "Game/ui/frontend/MainMenuScreen.h"
#include "bench/game-ui/BenchFont.h"
#include "tests/Engine/runtime/graphics/CanvasTestSupport.h"
#include "tests/Engine/runtime/graphics/RecordingGraphics.h"
#include "tests/Game/support/GameTestApp.h"
#include "tests/Game/ui/UiCatalog.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Owns all that one menu frame needs: the app, the recording devices, a font and pictures made on
// the spot, and the menu itself.
struct MenuScene {
    MenuScene()
    {
        // The process id keeps runs at the same time out of each other's folder.
        folder = std::filesystem::temp_directory_path() / ("bench_game_ui_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder / "Fonts");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // GetFont asks for the font below.
        std::ofstream(folder / "Fonts" / "TrebuchetMSBold10.xml") << BenchFontFile();
        ResourceManager& resources = *app.GetResourceManager();
        resources.SetBasePath((folder.string() + "/").c_str());
        // Six rows of 16 cells, each 16 by 20, hold the 95 characters of BenchFontFile.
        fontImage = graphicstest::MakeBitmap("Fonts/TrebuchetMSBold10", 256, 120);
        // release() gives up the pointer, so fontImage is empty from here on.
        resources.AddToGroup(fontImage.release(), "");
        FontTrebuchetMSBold10 = resources.GetFont("Fonts/TrebuchetMSBold10");
        uitest::FillUiCatalog(resources, images);
        LocalizedText::Add("MainMenu.Welcome", u"Welcome,");
        LocalizedText::Add("EnterName.DefaultName", u"Player");
        app.UseAudio(&audio);
        app.UseGraphics(&device);
        app.initialized = true;
        app.productSettings = VersionSettings();
        app.GetWidgetManager()->rect = Rect(0, 0, 1024, 768);
        menu = std::make_unique<MainMenuScreen>();
        app.mainMenuScreen = menu.get();
        ShowMainMenu();
        // Past the fade-in, the dialog fully open, the pointer on the dino.
        app.GetWidgetManager()->OnMouseMove(300, 480);
        // 200 steps of 0.01 make two seconds of menu time before anything is measured.
        for (int i = 0; i < 200; ++i)
            Frame();
    }
    // The menu leaves the widget tree and the app's pointer is cleared before it is destroyed, so
    // neither is left pointing at a dead screen. The error code keeps a failed removal of the
    // folder from throwing out of the destructor.
    ~MenuScene()
    {
        app.GetWidgetManager()->RemoveAllChildren(false, false);
        app.mainMenuScreen = nullptr;
        menu.reset();
        ResetResourceCatalog();
        LocalizedText::Clear();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    void Frame()
    {
        // Forgetting first, not last, leaves the newest frame's record in place for the batch
        // count read after the loop.
        device.ForgetCalls();
        audio.played.clear();
        app.GetWidgetManager()->Update(0.01f);
        app.GetWidgetManager()->DrawAll();
    }

    gametest::GameTestApp app;
    gametest::RecordingAudio audio;
    // Takes the app's address, so it stands after app: members are built in this order and
    // destroyed in reverse.
    graphicstest::RecordingGraphics device{&app};
    std::filesystem::path folder;
    std::unique_ptr<Bitmap> fontImage;
    std::vector<std::unique_ptr<Bitmap>> images;
    std::unique_ptr<MainMenuScreen> menu;
};

void BM_MainMenuFrameWithNameDialog(benchmark::State& state)
{
    MenuScene scene;
    // After SkipWithError the loop below runs no iterations.
    if (!scene.menu->GetNameDialog()->IsShown())
        state.SkipWithError("the name dialog is not shown");
    for (auto _ : state)
        scene.Frame();
    state.counters["batches"] = static_cast<double>(scene.device.Draws().size());
}
BENCHMARK(BM_MainMenuFrameWithNameDialog)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
