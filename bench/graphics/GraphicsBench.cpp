// The renderer's cost per frame of 10,000 textured quads in 100 batches of 100, one texture
// each, submitted through DrawQuads as the Canvas hands them over: on the recording backend
// (the renderer and the layer's bookkeeping, nothing drawn) and on OpenGL (SDL's offscreen
// driver), with and without presenting. The textures are the texture cache's, made from 100
// bitmaps by a first frame; filling the cache again from the bitmaps is timed on its own.

#include "tests/Engine/runtime/graphics/RendererFixtures.h"

#include "Engine/runtime/resources/Image.h"
#include "Platform/graphics/GraphicsConfig.h"
#include "Platform/window/WindowConfig.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

using namespace rendertest;

constexpr int kTextures = 100;
constexpr int kQuadsPerTexture = 100;
constexpr int kTextureSize = 64;

class QuadScene {
public:
    bool Open(plat::GraphicsBackend backend)
    {
        plat::ResetGraphicsConfig();
        plat::GetGraphicsConfig().backend = backend;
        plat::GetGraphicsConfig().displayFromSdl = false;
        if (backend == plat::GraphicsBackend::OpenGL) {
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
            plat::UseSdlWindowBackend();
        } else {
            plat::UseHeadlessWindowBackend();
        }
        plat::ResetWindowLayer();
        app_ = std::make_unique<RendererApp>();
        HWND window = CreateTestWindow(1024, 768);
        if (!window)
            return false;
        app_->AttachWindow(window);
        try {
            device_ = new GraphicsD3D8(app_.get());
            app_->AttachGraphics(device_);
            bool windowed = true;
            device_->SetMode(1024, 768, windowed);
        } catch (const Exception&) {
            return false;
        }
        for (int t = 0; t < kTextures; ++t) {
            Image image;
            image.width = image.height = kTextureSize;
            image.pixelFormat = PixelFormatA8R8G8B8;
            image.pixels.SetCount(kTextureSize * kTextureSize * 4, static_cast<uint8_t>(t * 2));
            bitmaps_.push_back(std::make_unique<Bitmap>(image, false));
            // The bitmaps keep their pixels, so that the cache can be filled again and again.
            bitmaps_.back()->SetReloadable(false);
        }
        quads_ = ManyQuads(kTextures * kQuadsPerTexture, 5);
        Frame();
        return device_->GetImpl()->FindTexture(bitmaps_.back().get()) != nullptr;
    }

    // Drops every device texture and makes them again from the bitmaps.
    void RefillCache()
    {
        device_->ReleaseTextures();
        GraphicsD3D8Impl* renderer = device_->GetImpl();
        for (const auto& bitmap : bitmaps_)
            renderer->FindOrLoadTexture(bitmap.get());
    }

    void Frame()
    {
        device_->BeginFrame();
        for (int t = 0; t < kTextures; ++t) {
            device_->SetAlphaTest(ALPHA_TEST_OFF, 0);
            device_->SetBlendMode(BLEND_ALPHA);
            device_->SetColorEffect(COLOR_EFFECT_NONE);
            device_->SetMaskTexture(nullptr);
            device_->DrawQuads(bitmaps_[t].get(), kQuadsPerTexture, &quads_[static_cast<size_t>(t) * kQuadsPerTexture]);
        }
        device_->EndFrame();
    }

    void Present() { device_->Present(); }

    ~QuadScene()
    {
        bitmaps_.clear();
        app_.reset();
        plat::ResetWindowLayer();
        plat::ResetGraphicsConfig();
    }

private:
    std::unique_ptr<RendererApp> app_;
    GraphicsD3D8* device_ = nullptr;
    std::vector<std::unique_ptr<Bitmap>> bitmaps_;
    std::vector<QuadRecord> quads_;
};

void SetCounters(benchmark::State& state)
{
    state.counters["quads"] = benchmark::Counter(static_cast<double>(kTextures * kQuadsPerTexture),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

// Opens the scene or marks the benchmark skipped.
bool OpenScene(QuadScene& scene, plat::GraphicsBackend backend, benchmark::State& state)
{
    if (scene.Open(backend))
        return true;
    state.SkipWithError("the device could not be opened");
    return false;
}

void BM_QuadFrameRecording(benchmark::State& state)
{
    QuadScene scene;
    if (!OpenScene(scene, plat::GraphicsBackend::Recording, state))
        return;
    for (auto _ : state) {
        scene.Frame();
        // The recording device logs every call; the log is emptied outside the measurement.
        state.PauseTiming();
        plat::ClearGraphicsCallLog();
        state.ResumeTiming();
    }
    SetCounters(state);
}
BENCHMARK(BM_QuadFrameRecording)->Unit(benchmark::kMicrosecond);

void BM_QuadFrameOpenGlSubmit(benchmark::State& state)
{
    QuadScene scene;
    if (!OpenScene(scene, plat::GraphicsBackend::OpenGL, state))
        return;
    for (auto _ : state) {
        scene.Frame();
        state.PauseTiming();
        scene.Present();
        state.ResumeTiming();
    }
    SetCounters(state);
}
BENCHMARK(BM_QuadFrameOpenGlSubmit)->Unit(benchmark::kMicrosecond);

void BM_QuadFrameOpenGlPresented(benchmark::State& state)
{
    QuadScene scene;
    if (!OpenScene(scene, plat::GraphicsBackend::OpenGL, state))
        return;
    for (auto _ : state) {
        scene.Frame();
        scene.Present();
    }
    SetCounters(state);
}
BENCHMARK(BM_QuadFrameOpenGlPresented)->Unit(benchmark::kMicrosecond);

void CacheFill(benchmark::State& state, plat::GraphicsBackend backend)
{
    QuadScene scene;
    if (!OpenScene(scene, backend, state))
        return;
    for (auto _ : state) {
        scene.RefillCache();
        state.PauseTiming();
        plat::ClearGraphicsCallLog();
        state.ResumeTiming();
    }
    state.counters["textures"] = benchmark::Counter(kTextures, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_TextureCacheFillRecording(benchmark::State& state)
{
    CacheFill(state, plat::GraphicsBackend::Recording);
}
BENCHMARK(BM_TextureCacheFillRecording)->Unit(benchmark::kMicrosecond);

void BM_TextureCacheFillOpenGl(benchmark::State& state)
{
    CacheFill(state, plat::GraphicsBackend::OpenGL);
}
BENCHMARK(BM_TextureCacheFillOpenGl)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
