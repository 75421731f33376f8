// The canvas's CPU cost per frame: 20,000 sprites from 50 images, drawn sorted by image (50
// batches), interleaved (one batch per sprite) and turned about their centres, sent to a device
// that does nothing, so that only the canvas's own work is timed.

#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/Image.h"
#include "tests/Engine/runtime/app/DeviceApp.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kSprites = 20000;
constexpr int kImages = 50;

struct Scene {
    Scene()
    {
        for (int i = 0; i < kImages; ++i) {
            Image image;
            image.width = image.height = 32;
            image.pixelFormat = PixelFormatA8R8G8B8;
            image.pixels.SetCount(32 * 32 * 4);
            images.push_back(std::make_unique<Bitmap>(image, false));
        }
    }

    Material* ImageOf(int sprite, bool sorted) const
    {
        const int index = sorted ? sprite / (kSprites / kImages) : sprite % kImages;
        return images[static_cast<size_t>(index)].get();
    }

    apptest::DeviceApp<> app; // its device does nothing
    std::vector<std::unique_ptr<Bitmap>> images;
};

float X(int sprite)
{
    return static_cast<float>(sprite % 200) * 5.0f;
}

float Y(int sprite)
{
    return static_cast<float>(sprite / 200) * 7.0f;
}

void Frame(benchmark::State& state, bool sorted, bool rotated)
{
    Scene scene;
    Canvas canvas(&scene.app);
    // A widget's offset, as the tree draws.
    canvas.Translate(12, 34);
    const Color32 tint(255, 255, 255, 200);
    for (auto _ : state) {
        for (int i = 0; i < kSprites; ++i) {
            Material* image = scene.ImageOf(i, sorted);
            if (rotated)
                canvas.DrawImageRotatedCentered(image, X(i), Y(i), static_cast<float>(i % 360), tint);
            else
                canvas.DrawImageColored(image, X(i), Y(i), tint);
        }
        canvas.Finish();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}

void BM_SpritesSortedByImage(benchmark::State& state)
{
    Frame(state, true, false);
}

void BM_SpritesInterleaved(benchmark::State& state)
{
    Frame(state, false, false);
}

void BM_SpritesRotatedSorted(benchmark::State& state)
{
    Frame(state, true, true);
}

} // namespace

BENCHMARK(BM_SpritesSortedByImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpritesInterleaved)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpritesRotatedSorted)->Unit(benchmark::kMillisecond);
