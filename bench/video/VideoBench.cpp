// The video player on a 1024 x 768 clip of 30 frames per second whose picture moves the way a
// cut-scene does: smooth gradients that drift, rings that sweep across and fine grain. Per frame:
// decoding alone, converting alone, and both, which is what a cut-scene pays for each new frame.

#include "Engine/runtime/video/VideoPlayer.h"
#include "tests/Engine/runtime/resources/ImageWriters.h"
#include "tests/Engine/runtime/video/TheoraClips.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int Width = 1024;
constexpr int Height = 768;
// Two seconds at 30 frames per second, after which NextFrame starts over.
constexpr int Frames = 60;

// Paints the three planes of one frame; plane 0 is brightness, the other two are colour.
void PaintScene(int frame, th_ycbcr_buffer planes)
{
    // Seeded by the frame number: the grain differs between frames but is the same on each run.
    uint32_t noise = 977u * static_cast<uint32_t>(frame + 1);
    for (int p = 0; p < 3; ++p) {
        const th_img_plane& plane = planes[p];
        // Maps plane positions to picture positions. A colour plane 512 wide gives 2, so its x =
        // 100 stands for picture x = 200. The factor serves rows too, so planes must be reduced
        // equally both ways.
        const int scale = Width / plane.width;
        for (int y = 0; y < plane.height; ++y) {
            for (int x = 0; x < plane.width; ++x) {
                noise = noise * 1103515245u + 12345u;
                float px = float(x * scale), py = float(y * scale);
                // The ring centre moves 8 pixels right per frame, from 0 to 472 at frame 59.
                float ring = std::sin(std::hypot(px - 8.0f * frame, py - 384.0f) * 0.04f);
                // Brightness can reach about 60 + 123 + 77 + 40 = 300 at the right edge, so the
                // clamp below is needed. Colour stays between 88 and 168 before grain, with p
                // shifting the wave between the two planes.
                float value = p == 0 ? 60 + 0.12f * px + 0.1f * py + 40 * ring : 128 + 40 * std::sin(0.01f * (px + 5 * frame) + p);
                // Rows are stride bytes apart, which need not equal the width.
                plane.data[y * plane.stride + x] = static_cast<uint8_t>(std::clamp(value + float((noise >> 16) & 7), 0.0f, 255.0f));
            }
        }
    }
}

std::string Clip()
{
    // Encoded once per process, on the first call; later calls return the same path.
    static const std::string path = [] {
        testvideo::ClipSpec spec;
        spec.width = Width;
        spec.height = Height;
        spec.fpsNumerator = 30;
        spec.frames = Frames;
        spec.quality = 48;
        spec.paint = &PaintScene;
        std::filesystem::path file = std::filesystem::temp_directory_path() / "zv_bench_video.ogv";
        testimg::WriteFile(file.string(), testvideo::EncodeClip(spec));
        return file.string();
    }();
    return path;
}

// The next frame, starting the clip again when it has finished (outside the timing).
void NextFrame(benchmark::State& state, VideoPlayer& player)
{
    if (player.DecodeNextFrame())
        return;
    state.PauseTiming();
    player.Open(Clip().c_str());
    state.ResumeTiming();
    // The first decode produced no frame, so the timed part still has to decode one here.
    player.DecodeNextFrame();
}

void BM_DecodeFrame(benchmark::State& state)
{
    VideoPlayer player;
    player.Open(Clip().c_str());
    for (auto _ : state)
        NextFrame(state, player);
    state.SetItemsProcessed(state.iterations());
    // Records whether the player read from memory or disk, since that affects the time.
    state.SetLabel(player.IsInMemory() ? "from memory" : "from disk");
}
BENCHMARK(BM_DecodeFrame)->Unit(benchmark::kMillisecond);

void BM_ConvertFrame(benchmark::State& state)
{
    VideoPlayer player;
    player.Open(Clip().c_str());
    // One frame is decoded beforehand and converted again and again, which leaves decoding out of
    // the measurement.
    player.DecodeNextFrame();
    std::vector<uint32_t> pixels(size_t(Width) * Height);
    for (auto _ : state) {
        // The second argument is the row pitch in bytes: 1024 * 4 = 4096, with no gap between
        // rows.
        player.CopyFrameRGB(pixels.data(), Width * 4);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConvertFrame)->Unit(benchmark::kMillisecond);

void BM_DecodeAndConvertFrame(benchmark::State& state)
{
    VideoPlayer player;
    player.Open(Clip().c_str());
    std::vector<uint32_t> pixels(size_t(Width) * Height);
    for (auto _ : state) {
        NextFrame(state, player);
        player.CopyFrameRGB(pixels.data(), Width * 4);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeAndConvertFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
