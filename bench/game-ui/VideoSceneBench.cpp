// The CPU cost of a story scene's frame that shows a new picture: a 1024 x 768 clip of 30 frames
// per second played as the trailer through the video player screen (time line, decoding,
// conversion into the locked texture, drawing) into a device that records every batch and
// whose texture locks hand out a buffer of the picture's size. Each update of 1/30 s asks for
// the next frame. The budget is 8 ms: a quarter of the frame's 33 ms and inside the main
// loop's 10 ms. For information, the same on OpenGL (run with SDL_VIDEODRIVER=offscreen), where
// the texture lock and the upload are the driver's.

#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/ui/cutscenes/VideoClipEvent.h"
#include "Game/ui/cutscenes/VideoPlayerScreen.h"
#include "tests/Engine/runtime/graphics/RecordingGraphics.h"
#include "tests/Engine/runtime/video/TheoraClips.h"
#include "tests/Game/support/GameGlWindow.h"
#include "tests/Game/support/GameTestApp.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace {

constexpr float FrameSeconds = 1.0f / 30;

class LockingRecorder : public graphicstest::RecordingGraphics {
public:
    using RecordingGraphics::RecordingGraphics;
    void* LockTexture(Bitmap* bitmap, int* pitch) override
    {
        pixels.resize(static_cast<size_t>(bitmap->GetWidth()) * bitmap->GetHeight());
        *pitch = bitmap->GetWidth() * 4;
        return pixels.data();
    }
    std::vector<uint32_t> pixels;
};

struct TrailerPlayback {
    explicit TrailerPlayback(bool onOpenGl = false)
    {
        folder = std::filesystem::temp_directory_path() / ("bench_video_scene_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        testvideo::ClipSpec shape;
        shape.width = 1024;
        shape.height = 768;
        shape.fpsNumerator = 30;
        shape.frames = 90;
        shape.quality = 40;
        const std::vector<uint8_t> clip = testvideo::EncodeClip(shape);
        const std::filesystem::path file = folder / "Trailer.ogv";
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(clip.data()),
                                                      static_cast<std::streamsize>(clip.size()));
        if (onOpenGl) {
            gametest::GameGlWindow::Select();
            glReady = gl.Open(app, 1024, 768);
        } else {
            app.UseGraphics(&device);
        }
        app.GetWidgetManager()->rect = Rect(0, 0, 1024, 768);
        app.productSettings.demoTrailerPath = file.string().c_str();
        Restart();
    }
    ~TrailerPlayback()
    {
        app.GetWidgetManager()->RemoveAllChildren(false, false);
        screen.reset();
        if (gl.device) {
            gl.ReleaseDevice(app);
            gl.Close();
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // The scene from its start, past its fade-in.
    void Restart()
    {
        app.GetWidgetManager()->RemoveAllChildren(false, false);
        screen = std::make_unique<VideoPlayerScreen>();
        screen->BuildTimeline(TrailerScene);
    }

    VideoClipEvent* Clip() const
    {
        return screen->GetEvents().IsEmpty() ? nullptr : static_cast<VideoClipEvent*>(screen->GetEvents()[0]);
    }

    // One frame; whether it showed a new picture.
    bool Frame()
    {
        VideoClipEvent* clip = Clip();
        const int before = clip ? clip->GetDecoder().GetFrameNumber() : -1;
        device.ForgetCalls();
        app.GetWidgetManager()->Update(FrameSeconds);
        if (gl.device) {
            gl.device->BeginFrame();
            app.GetWidgetManager()->DrawAll();
            gl.device->EndFrame();
            gl.device->Present();
        } else {
            app.GetWidgetManager()->DrawAll();
        }
        return clip && Clip() == clip && clip->GetDecoder().GetFrameNumber() != before;
    }

    gametest::GameTestApp app;
    LockingRecorder device{&app};
    gametest::GameGlWindow gl;
    bool glReady = false;
    std::filesystem::path folder;
    std::unique_ptr<VideoPlayerScreen> screen;
};

void RunScene(benchmark::State& state, TrailerPlayback& scene)
{
    if (!scene.Clip() || !scene.Clip()->GetFrame()) {
        state.SkipWithError("the clip did not open");
        return;
    }
    int64_t pictures = 0;
    for (auto _ : state) {
        if (!scene.Frame()) {
            state.PauseTiming();
            // Past the clip's end: from the start again, outside the measured frames.
            if (!scene.Clip() || scene.Clip()->stopped)
                scene.Restart();
            state.ResumeTiming();
            continue;
        }
        ++pictures;
    }
    state.counters["new pictures"] = static_cast<double>(pictures);
}

void BM_VideoSceneFrameWithNewPicture(benchmark::State& state)
{
    TrailerPlayback scene;
    RunScene(state, scene);
}
BENCHMARK(BM_VideoSceneFrameWithNewPicture)->Unit(benchmark::kMillisecond);

void BM_VideoSceneFrameWithNewPictureOnOpenGl(benchmark::State& state)
{
    TrailerPlayback scene(true);
    if (!scene.glReady) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    RunScene(state, scene);
}
BENCHMARK(BM_VideoSceneFrameWithNewPictureOnOpenGl)->Unit(benchmark::kMillisecond);

} // namespace
