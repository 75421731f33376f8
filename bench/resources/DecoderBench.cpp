// The image decoders against SDL2_image on the same 1024 x 768 files: PNG with alpha, JPEG and
// 32-bit TGA of a picture with smooth gradients and fine detail, as game art has.

#include "Engine/runtime/resources/Image.h"
#include "Engine/runtime/resources/ImageDecoders.h"
#include "tests/Engine/runtime/resources/ImageWriters.h"

#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int Width = 1024;
constexpr int Height = 768;

// R, G, B, A: gradients, rings and a little noise.
std::vector<uint8_t> Picture()
{
    std::vector<uint8_t> rgba(size_t(Width) * Height * 4);
    // A fixed seed makes the same picture on each run, so timings of different runs compare like
    // with like.
    uint32_t noise = 12345;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            noise = noise * 1103515245 + 12345;
            // Rings around the picture's centre; one full wave takes 2 * pi / 0.05, about 126
            // pixels.
            float ring = std::sin(std::hypot(x - 512.0f, y - 384.0f) * 0.05f);
            uint8_t* p = &rgba[(size_t(y) * Width + x) * 4];
            p[0] = uint8_t(x * 255 / Width);
            p[1] = uint8_t(y * 255 / Height);
            // Stays within a byte: 128 - 100 = 28 at the least, 128 + 100 + 7 = 235 at the most.
            // The grain comes from bits 16 to 18, since the low bits of such a generator repeat
            // quickly.
            p[2] = uint8_t(128 + ring * 100 + ((noise >> 16) & 7));
            // Opaque on the crests; in the troughs alpha falls from 128 down to 1, so the files
            // hold both flat and varying alpha.
            p[3] = uint8_t(ring > 0 ? 255 : 128 + ring * 127);
        }
    }
    return rgba;
}

// Encodes the one picture into three files in the temporary folder and keeps their paths.
struct Files {
    std::string png, jpeg, tga;

    Files()
    {
        std::filesystem::path folder = std::filesystem::temp_directory_path() / "zv_bench_resources";
        std::filesystem::create_directories(folder);
        std::vector<uint8_t> rgba = Picture();

        testimg::PngSpec picture;
        picture.width = Width;
        picture.height = Height;
        // In PNG, colour type 6 is RGB with alpha.
        picture.colorType = 6;
        picture.rows = rgba;
        png = (folder / "picture.png").string();
        testimg::WriteFile(png, testimg::EncodePng(picture));

        std::vector<uint8_t> rgb;
        rgb.reserve(size_t(Width) * Height * 3);
        // JPEG carries no alpha, so each fourth byte is dropped.
        for (size_t i = 0; i < rgba.size(); i += 4)
            rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
        jpeg = (folder / "picture.jpg").string();
        testimg::WriteFile(jpeg, testimg::EncodeJpeg(Width, Height, 3, rgb, 90));

        // Bottom-up rows of B, G, R, A with 8 alpha bits declared.
        testimg::TgaSpec targa;
        targa.width = Width;
        targa.height = Height;
        targa.depth = 32;
        targa.descriptor = 8;
        targa.data.reserve(rgba.size());
        // The last picture row goes first, because a descriptor with bit 5 clear puts the origin
        // at the bottom left.
        for (int y = Height - 1; y >= 0; --y) {
            for (int x = 0; x < Width; ++x) {
                const uint8_t* p = &rgba[(size_t(y) * Width + x) * 4];
                targa.data.insert(targa.data.end(), {p[2], p[1], p[0], p[3]});
            }
        }
        tga = (folder / "picture.tga").string();
        testimg::WriteFile(tga, testimg::EncodeTga(targa));
    }
};

// The files are made on the first call. The benchmarks call this while passing arguments, before
// their timed loop begins, so encoding is not measured.
const Files& GetFiles()
{
    static const Files files;
    return files;
}

// Times one decoder from path to pixels, file reading included. The Image lives inside the loop,
// so allocating and freeing its pixels count as well, as they do for the surface in Sdl.
void Engine(benchmark::State& state, const std::string& path, bool (*decode)(const char*, Image&))
{
    for (auto _ : state) {
        Image image;
        if (!decode(path.c_str(), image)) {
            state.SkipWithError("decoding failed");
            // Reporting the error does not end the loop by itself, hence the break.
            break;
        }
        benchmark::DoNotOptimize(image.pixels.GetData());
    }
}

void Sdl(benchmark::State& state, const std::string& path)
{
    for (auto _ : state) {
        SDL_Surface* surface = IMG_Load(path.c_str());
        if (!surface) {
            state.SkipWithError(IMG_GetError());
            break;
        }
        benchmark::DoNotOptimize(surface->pixels);
        // The caller owns the surface IMG_Load returns; without this each iteration would leak a
        // whole picture.
        SDL_FreeSurface(surface);
    }
}

// Each engine benchmark has an SDL partner on the same file, so their times can be compared
// directly.
void EnginePng(benchmark::State& state) { Engine(state, GetFiles().png, &LoadPngImage); }
void SdlImagePng(benchmark::State& state) { Sdl(state, GetFiles().png); }
void EngineJpeg(benchmark::State& state) { Engine(state, GetFiles().jpeg, &LoadJpegImage); }
void SdlImageJpeg(benchmark::State& state) { Sdl(state, GetFiles().jpeg); }
void EngineTga(benchmark::State& state) { Engine(state, GetFiles().tga, &LoadTgaImage); }
void SdlImageTga(benchmark::State& state) { Sdl(state, GetFiles().tga); }

BENCHMARK(EnginePng)->Unit(benchmark::kMillisecond);
BENCHMARK(SdlImagePng)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(SdlImageJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineTga)->Unit(benchmark::kMillisecond);
BENCHMARK(SdlImageTga)->Unit(benchmark::kMillisecond);

}  // namespace

// Written out in place of BENCHMARK_MAIN so that SDL_image's PNG and JPEG support is set up before
// the first timed load and released after the last. TGA has no init flag.
int main(int argc, char** argv)
{
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    IMG_Quit();
    return 0;
}
