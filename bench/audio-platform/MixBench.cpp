// Mixing cost of the audio layer: 32 sounds at once (and a streamed music track)
// into 44.1 kHz stereo. "core%" is the share of one core the mix needs in real time.

#include "Platform/audio/AudioDevice.h"
#include "Platform/audio/AudioTestHooks.h"
#include "tests/Platform/audio/OggWriter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <time.h>
#include <vector>

namespace {

// Renders blocks from a device in manual-output mode and compares the thread CPU time used with
// the playing time of the audio produced. ManualDevice comes first, PlaySounds then starts the
// streams on that device, and Mix runs the timed loop. Setup stays outside the measurement. The
// device and stream references live in locals of each benchmark, so they last until Mix has
// returned.
constexpr int kSounds = 32;
constexpr int kBlock = 1024; // frames per mix, as SDL asks for them
constexpr double kAmplitude = 3000.0;

plat::Ref<plat::AudioDevice> ManualDevice()
{
    // Reset first, so that hook settings left by an earlier benchmark are gone, then set the flag
    // before the device is opened.
    plat::ResetAudioTestHooks();
    plat::GetAudioTestHooks().manualOutput = true;
    return plat::OpenAudioDevice();
}

// 32 repeating two-second sounds at the given rate and channel count.
std::vector<plat::Ref<plat::OutputStream>> PlaySounds(plat::AudioDevice& device, int rate, int channels)
{
    std::vector<plat::Ref<plat::OutputStream>> streams;
    for (int i = 0; i < kSounds; ++i) {
        // 2 * rate frames last two seconds at any rate: 88200 at 44100. The tone argument climbs
        // from 200 to 1347, so no two sounds are alike.
        const std::vector<int16_t> samples = plat::test::Tone(2 * rate, channels, rate, 200.0 + 37 * i, kAmplitude);
        streams.push_back(device.OpenBufferStream(samples.data(), 2 * rate, channels, rate,
                                                  plat::SampleFormat::S16));
        // Without repeat the sounds would end after two seconds of output and later iterations
        // would mix less.
        streams.back()->SetRepeat(true);
        streams.back()->SetVolume(0.5f);
        streams.back()->Play();
    }
    return streams;
}

double ThreadCpuSeconds()
{
    // Time spent waiting or descheduled does not count, nor does work done on other threads.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

void Mix(benchmark::State& state, plat::AudioDevice& device)
{
    // Two samples per stereo frame, so 2048 values for 1024 frames.
    std::vector<int16_t> out(2 * kBlock);
    const double start = ThreadCpuSeconds();
    for (auto _ : state) {
        plat::RenderAudioForTest(device, out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    const double cpuSeconds = ThreadCpuSeconds() - start;
    // 1000 iterations make 1024000 frames, about 23.2 seconds at 44100 Hz; 0.232 seconds of CPU
    // time would then show as 1%.
    const double audioSeconds = static_cast<double>(state.iterations()) * kBlock / plat::AudioDevice::kOutputRate;
    state.counters["core%"] = 100.0 * cpuSeconds / audioSeconds;
}

void BM_Mix32Sounds(benchmark::State& state)
{
    plat::Ref<plat::AudioDevice> device = ManualDevice();
    auto streams = PlaySounds(*device, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Mix(state, *device);
}
BENCHMARK(BM_Mix32Sounds)
    ->ArgNames({"rate", "channels"})
    ->Args({44100, 2})
    ->Args({44100, 1})
    ->Args({22050, 2})
    ->Args({48000, 2});

void BM_Mix32SoundsAndMusic(benchmark::State& state)
{
    plat::Ref<plat::AudioDevice> device = ManualDevice();
    auto streams = PlaySounds(*device, 44100, 2);
    const std::string path = (std::filesystem::temp_directory_path() / "bench_audio_music.ogg").string();
    if (!plat::test::WriteOgg(path, plat::test::Tone(10 * 44100, 2, 44100, 330.0, kAmplitude), 2, 44100)) {
        state.SkipWithError("cannot write the music file");
        return;
    }
    plat::Ref<plat::OutputStream> music = device->OpenStream(plat::OpenSampleSource(path.c_str()).Get());
    std::remove(path.c_str()); // the open file stays readable
    music->SetRepeat(true);
    music->Play();
    Mix(state, *device);
}
BENCHMARK(BM_Mix32SoundsAndMusic);

} // namespace

BENCHMARK_MAIN();
