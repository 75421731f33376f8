// The CPU cost of the dialog panel through the recording device: one busy frame (four portraits
// with frame, mood, talk and closed eyes; a line of three rows with two highlights, the click
// text, six waiting dots and a hint), updated and drawn; the layout of a 400-character line
// with eight highlight signs; and the allocations of 1,000 frames of one held line.

#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/hud/CharacterDialogPanel.h"
#include "bench/game-ui/BenchFont.h"
#include "tests/Engine/runtime/graphics/CanvasTestSupport.h"
#include "tests/Engine/runtime/graphics/RecordingGraphics.h"
#include "tests/Game/support/GameTestApp.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<long> allocations{0};

} // namespace

// Every allocation of the process is counted; the benchmark reads the count around the frames.
namespace {

void* CountedAllocation(size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

} // namespace

void* operator new(size_t size)
{
    return CountedAllocation(size);
}

void* operator new[](size_t size)
{
    return CountedAllocation(size);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, size_t) noexcept
{
    std::free(block);
}

namespace {

constexpr float FrameTime = 0.01f;
const char* const Speakers[] = {"Hero", "Rainbow", "Farmer", "Shaman"};

struct PanelScene {
    PanelScene()
    {
        folder = std::filesystem::temp_directory_path() / ("bench_game_ui_panel_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder / "Fonts");
        std::ofstream(folder / "Fonts" / "TrebuchetMSBold10.xml") << BenchFontFile();
        ResourceManager& resources = *app.GetResourceManager();
        resources.SetBasePath((folder.string() + "/").c_str());
        Add("Fonts/TrebuchetMSBold10", "", 256, 120);
        FontTrebuchetMSBold10 = resources.GetFont("Fonts/TrebuchetMSBold10");
        ImgDialogCloud = Own("Images/Characters/DialogCloud", 434, 170);
        ImgFrameLeft = Own("Images/Characters/FrameLeft", 165, 260);
        ImgFrameRight = Own("Images/Characters/FrameRight", 165, 260);
        ImgWaitingPoint = Own("Images/Characters/WaitingPoint", 10, 10);
        for (const char* name : Speakers) {
            const std::string prefix = std::string("Images/Characters/") + name + "/";
            std::filesystem::create_directories(folder / prefix);
            std::ofstream(folder / prefix / "Portrait.png") << "";
            for (const char* picture : {"Portrait", "Sad", "Happy", "Smile", "Wonder", "ClosedEyes", "Talk1", "Talk2",
                                        "Talk3", "Talk4", "Talk5", "Talk6"})
                Add((prefix + picture + ".png").c_str(), "CHARACTERS", 165, 260);
        }
        app.UseAudio(&audio);
        app.UseGraphics(&device);
        app.GetWidgetManager()->rect = Rect(0, 0, 1024, 768);
        level = std::make_unique<LevelScreen>();
        panel = level->dialogPanel;
        app.GetWidgetManager()->AddChild(panel);
        panel->ShowCharacter("Hero", 0, 0);
        panel->ShowCharacter("Farmer", 0, 0);
        panel->ShowCharacter("Rainbow", 0, 1);
        panel->ShowCharacter("Shaman", 0, 1);
        panel->AddWaitingLine("Farmer",
                              u":) The fields by the #river# give the best wheat in the whole valley, and the "
                              u"#old mill# grinds it into flour before the first snow of the winter.",
                              "Event.Placed.Any", true);
        panel->ShowHint("Hero", u"Huts give the tribe a home.");
        for (int i = 0; i < 300; ++i)
            Frame();
    }
    ~PanelScene()
    {
        app.GetWidgetManager()->RemoveAllChildren(false, false);
        level.reset();
        ResetResourceCatalog();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    void Add(const char* name, const char* group, int width, int height)
    {
        app.GetResourceManager()->AddToGroup(graphicstest::MakeBitmap(name, width, height).release(), group);
    }
    Bitmap* Own(const char* name, int width, int height)
    {
        images.push_back(graphicstest::MakeBitmap(name, width, height));
        return images.back().get();
    }
    // What the frame holds steady: every face with its mood, mouth and shut eyes, the hint up.
    void KeepBusy()
    {
        for (DialogCharacter& character : panel->characters) {
            character.emotion = 1;
            character.talkFrame = 6;
            character.blinkTimer = -0.1f;
        }
        panel->hintShown = true;
        panel->hintTimer = 5;
        // The click text and the dots together.
        panel->waitKind = DialogWaitClick;
    }
    void Update()
    {
        KeepBusy();
        app.GetWidgetManager()->Update(FrameTime);
    }
    void Draw()
    {
        device.ForgetCalls();
        app.GetWidgetManager()->DrawAll();
    }
    void Frame()
    {
        Update();
        Draw();
    }

    gametest::GameTestApp app;
    gametest::RecordingAudio audio;
    graphicstest::RecordingGraphics device{&app};
    std::filesystem::path folder;
    std::vector<std::unique_ptr<Bitmap>> images;
    std::unique_ptr<LevelScreen> level;
    CharacterDialogPanel* panel = nullptr;
};

void BM_DialogPanelFrame(benchmark::State& state)
{
    PanelScene scene;
    for (auto _ : state)
        scene.Frame();
    state.counters["pieces"] = scene.panel->lines.GetCount();
}
BENCHMARK(BM_DialogPanelFrame)->Unit(benchmark::kMicrosecond);

void BM_DialogPanelUpdate(benchmark::State& state)
{
    PanelScene scene;
    for (auto _ : state)
        scene.Update();
}
BENCHMARK(BM_DialogPanelUpdate)->Unit(benchmark::kMicrosecond);

// A 400-character line with eight signs, its mood and mouth steps, then its layout.
void BM_DialogPanelLayOutLongLine(benchmark::State& state)
{
    PanelScene scene;
    std::u16string line = u":D ";
    while (line.size() < 400)
        line += u"stones and #sticks# by the river ";
    line.resize(400);
    for (auto _ : state) {
        WString text(line);
        scene.panel->BuildTalkScript(text, 6);
        scene.panel->SetText(text, CharacterDialogPanel::TextWidth, CharacterDialogPanel::TextHeight);
        benchmark::DoNotOptimize(scene.panel->lines.GetCount());
    }
    state.counters["pieces"] = scene.panel->lines.GetCount();
}
BENCHMARK(BM_DialogPanelLayOutLongLine)->Unit(benchmark::kMicrosecond);

// The allocations of the panel's update over 1,000 frames of one held line, and of one drawn
// frame (the recording device keeps a record of every call it is given).
void BM_DialogPanelAllocationsOfAHeldLine(benchmark::State& state)
{
    PanelScene scene;
    long updates = 0;
    long draws = 0;
    for (auto _ : state) {
        const long before = allocations.load();
        for (int i = 0; i < 1000; ++i) {
            scene.KeepBusy();
            scene.panel->Update(FrameTime);
        }
        updates = allocations.load() - before;
        scene.device.ForgetCalls();
        const long drawBefore = allocations.load();
        scene.app.GetWidgetManager()->DrawAll();
        draws = allocations.load() - drawBefore;
    }
    state.counters["update_allocations"] = static_cast<double>(updates);
    state.counters["draw_allocations"] = static_cast<double>(draws);
}
BENCHMARK(BM_DialogPanelAllocationsOfAHeldLine)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
