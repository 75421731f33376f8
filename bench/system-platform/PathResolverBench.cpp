// Resolving engine paths: a name that exists as given, a name in another case, and a missing
// name as deep as the system allows (the walk must stay linear in its components).

#include "Platform/system/PathResolver.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = [] {
        const std::filesystem::path root = std::filesystem::temp_directory_path() / "bench_system_platform";
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Data/Images");
        std::ofstream(root / "Data/Images/Button.PNG") << "button";
        return root;
    }();
    return folder;
}

void ResolveAsGiven(benchmark::State& state)
{
    const std::string path = (Folder() / "Data/Images/Button.PNG").string();
    for (auto _ : state)
        benchmark::DoNotOptimize(plat::ResolvePath(path));
}

void ResolveOtherCase(benchmark::State& state)
{
    const std::string path = (Folder() / "data/images/button.png").string();
    for (auto _ : state)
        benchmark::DoNotOptimize(plat::ResolvePath(path));
}

void ResolveDeepMissingName(benchmark::State& state)
{
    std::string deep;
    while (deep.size() < PATH_MAX)
        deep += "Data/";
    const std::string path = (Folder() / deep).string().substr(0, PATH_MAX - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(plat::ResolvePath(path));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(path.size()));
}

} // namespace

BENCHMARK(ResolveAsGiven);
BENCHMARK(ResolveOtherCase);
BENCHMARK(ResolveDeepMissingName)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
