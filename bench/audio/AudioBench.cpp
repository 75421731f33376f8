// The audio implementation as the game drives it: 32 sounds (and a streamed music track) mixed
// into 44.1 kHz stereo with one engine update per 10 ms frame, and the cost of starting a
// fire-and-forget sound. "core%" is the share of one core the work needs in real time.

#include "Engine/runtime/audio/AudioAudiereImpl.h"
#include "Engine/runtime/audio/AudioInterface.h"
#include "Engine/runtime/resources/AudioResource.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Platform/audio/AudioTestHooks.h"
#include "tests/Platform/audio/OggWriter.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <time.h>
#include <vector>

namespace {

constexpr int kSounds = 32;
constexpr int kFiles = 4;
constexpr int kFrameOutput = 441; // output frames per 10 ms game frame

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

// The generated files, written once per run: sound0..3 (2 s) and music (10 s).
const std::string& DataFolder()
{
    static const std::string folder = [] {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bench_audio";
        std::filesystem::create_directories(dir);
        for (int i = 0; i < kFiles; ++i)
            plat::test::WriteOgg((dir / ("sound" + std::to_string(i) + ".ogg")).string(), plat::test::Tone(2 * 44100, 2, 44100, 220.0 + 55 * i, 3000),
                                 2, 44100);
        plat::test::WriteOgg((dir / "music.ogg").string(), plat::test::Tone(10 * 44100, 2, 44100, 330.0, 3000), 2, 44100);
        return dir.string() + "/";
    }();
    return folder;
}

// An implementation on a device mixed by hand, over the generated files.
struct Setup {
    Setup()
    {
        plat::ResetAudioTestHooks();
        plat::GetAudioTestHooks().manualOutput = true;
        resources.SetBasePath(String(DataFolder().c_str()));
        audio = std::make_unique<AudioAudiereImpl>();
    }
    ~Setup() { audio.reset(); }

    Sound* GetSound(int i) { return resources.GetSound(String(("sound" + std::to_string(i % kFiles)).c_str()), 0, 0.5f); }

    ResourceManager resources{nullptr};
    std::unique_ptr<AudioAudiereImpl> audio;
};

// One game frame after another: the engine's update, then the frame's share of the output.
void RunFrames(benchmark::State& state, AudioAudiereImpl& audio)
{
    std::vector<int16_t> out(2 * kFrameOutput);
    const double start = ThreadCpuSeconds();
    for (auto _ : state) {
        audio.Update(0.01f);
        plat::RenderAudioForTest(*audio.GetDevice(), out.data(), kFrameOutput);
        benchmark::DoNotOptimize(out.data());
    }
    const double cpuSeconds = ThreadCpuSeconds() - start;
    const double audioSeconds = static_cast<double>(state.iterations()) * kFrameOutput / 44100.0;
    state.counters["core%"] = 100.0 * cpuSeconds / audioSeconds;
}

void BM_32LoopedChannels(benchmark::State& state)
{
    Setup setup;
    std::vector<std::unique_ptr<SoundChannel>> channels;
    for (int i = 0; i < kSounds; ++i) {
        channels.emplace_back(setup.audio->CreateSoundChannel(setup.GetSound(i)));
        channels.back()->Play(true, true);
    }
    if (state.range(0))
        setup.audio->PlayMusic(setup.resources.GetMusic("music"), 0.0f);
    RunFrames(state, *setup.audio);
}
BENCHMARK(BM_32LoopedChannels)->ArgName("music")->Arg(0)->Arg(1);

// Fire-and-forget sounds started every frame, 32 of them playing at any time.
void BM_32FireAndForgetSounds(benchmark::State& state)
{
    Setup setup;
    std::vector<int16_t> out(2 * kFrameOutput);
    int next = 0;
    const double start = ThreadCpuSeconds();
    for (auto _ : state) {
        while (setup.audio->GetChannelCount() < kSounds)
            setup.audio->PlaySound(setup.GetSound(next++));
        setup.audio->Update(0.01f);
        plat::RenderAudioForTest(*setup.audio->GetDevice(), out.data(), kFrameOutput);
        benchmark::DoNotOptimize(out.data());
    }
    const double cpuSeconds = ThreadCpuSeconds() - start;
    state.counters["core%"] = 100.0 * cpuSeconds / (static_cast<double>(state.iterations()) * kFrameOutput / 44100.0);
}
BENCHMARK(BM_32FireAndForgetSounds);

// Starting one cached sound and deleting its channel.
void BM_PlaySound(benchmark::State& state)
{
    Setup setup;
    Sound* sound = setup.GetSound(0);
    for (auto _ : state) {
        std::unique_ptr<SoundChannel> channel(setup.audio->CreateSoundChannel(sound));
        channel->Play(false, true);
        benchmark::DoNotOptimize(channel.get());
    }
}
BENCHMARK(BM_PlaySound);

} // namespace

BENCHMARK_MAIN();
