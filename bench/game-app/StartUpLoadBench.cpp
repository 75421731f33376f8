// The start-up load over the generated data set: the common resources, the loading screen and
// the main menu's groups through the catalogue into a fresh resource manager, against the same
// files decoded one after another by the image decoders and the animation and font readers.
// The difference is what the catalogue and the manager add: name building, lookups, the
// existence checks of the optional images and the table.

#include "Engine/foundation/OsServices.h"
#include "Engine/runtime/gui/Font.h"
#include "Engine/runtime/resources/Animation.h"
#include "Engine/runtime/resources/Image.h"
#include "Engine/runtime/resources/ImageDecoders.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/ResourceCatalog.h"
#include "tools/Catalog.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

const std::string& BasePath()
{
    static const std::string path = std::string(ZV_SAMPLE_DATA_DIR) + "/";
    return path;
}

void LoadStartUp(ResourceManager& resources)
{
    ResetResourceCatalog();
    LoadCommonResources(&resources);
    LoadLoadingScreen();
    LoadBuildings(true);
    LoadHumans(true);
    LoadInGame();
    LoadMainMenuScreen();
}

using Clock = std::chrono::steady_clock;

// Seconds of one start-up load into a fresh manager; the manager goes afterwards, untimed.
double TimeCatalogLoad(int& created)
{
    const Clock::time_point start = Clock::now();
    auto resources = std::make_unique<ResourceManager>(nullptr);
    resources->SetBasePath(BasePath().c_str());
    LoadStartUp(*resources);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    created = resources->GetCreatedCount();
    ResetResourceCatalog();
    return seconds;
}

// What the start-up load reads, as the generator's model lists it: one entry per resource the
// manager creates; the fonts read their layer images themselves, and sounds and music are
// opened only when they play.
struct RawFiles {
    std::vector<std::pair<std::string, bool (*)(const char*, Image&)>> images;
    std::vector<std::string> animations;
    std::vector<std::string> fonts;

    RawFiles()
    {
        static const std::pair<const char*, bool (*)(const char*, Image&)> kinds[] = {
            {".png", &LoadPngImage}, {".jpg", &LoadJpegImage}, {".tga", &LoadTgaImage},
            {".dds", &LoadDdsImage}, {".jpeg", &LoadJpegImage}};
        std::set<std::tuple<ResourceKind, std::string, std::string>> seen;
        for (const CatalogEntry& e : BuildCatalog("english")) {
            if (e.stage > LoadStage::MainMenu || e.fontLayer || !seen.emplace(e.kind, e.name, e.group).second)
                continue;
            if (e.kind == ResourceKind::Animation)
                animations.push_back(e.name);
            else if (e.kind == ResourceKind::Font)
                fonts.push_back(e.name);
            else if (e.kind == ResourceKind::Image)
                for (const auto& [extension, decode] : kinds)
                    if (FileExists((BasePath() + e.name + extension).c_str())) {
                        images.emplace_back(BasePath() + e.name + extension, decode);
                        break;
                    }
        }
    }
};

// Seconds of reading the same files directly; what was read goes afterwards, untimed.
double TimeRawDecode(const RawFiles& files)
{
    const Clock::time_point start = Clock::now();
    {
        // Everything read stays alive to the end, as in the manager.
        std::vector<Image> images(files.images.size());
        std::vector<std::unique_ptr<Animation>> animations;
        auto fontImages = std::make_unique<ResourceManager>(nullptr);
        fontImages->SetBasePath(BasePath().c_str());
        std::vector<std::unique_ptr<Font>> fonts;
        for (const std::string& name : files.fonts) {
            fonts.push_back(std::make_unique<Font>());
            fonts.back()->SetName(name.c_str());
            fonts.back()->Load(*fontImages);
        }
        for (size_t i = 0; i < files.images.size(); ++i)
            files.images[i].second(files.images[i].first.c_str(), images[i]);
        for (const std::string& name : files.animations) {
            animations.push_back(std::make_unique<Animation>());
            animations.back()->SetName(name.c_str());
            animations.back()->Load(BasePath().c_str());
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        return seconds;
    }
}

// Both loads in turns, so that a change in the machine's load meets both alike. The iteration
// time is the catalogue's; the counters give both means in ms and their ratio.
void StartUpLoadAgainstRawDecode(benchmark::State& state)
{
    const RawFiles files;
    double raw = 0;
    double catalogue = 0;
    int created = 0;
    for (auto _ : state) {
        raw += TimeRawDecode(files);
        const double seconds = TimeCatalogLoad(created);
        catalogue += seconds;
        state.SetIterationTime(seconds);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["raw_ms"] = 1000 * raw / n;
    state.counters["catalogue_ms"] = 1000 * catalogue / n;
    state.counters["ratio"] = catalogue / raw;
    state.counters["resources"] = created;
    state.counters["files"] = static_cast<double>(files.images.size() + files.animations.size() + files.fonts.size());
}

}  // namespace

BENCHMARK(StartUpLoadAgainstRawDecode)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(5.0);
