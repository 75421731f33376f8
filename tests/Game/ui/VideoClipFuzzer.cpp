// Reads fuzzed bytes as a cut-scene clip the way the scene's clip event does: opened and checked,
// the first frame made into the texture-only frame bitmap, then decoded to the end of its input
// with every new frame converted into a locked texture. Nothing may crash, and a clip that shows
// a frame has a picture and a frame rate the checks admit.

#include "Game/ui/cutscenes/VideoClipEvent.h"
#include "tests/Engine/foundation/FuzzSeeds.h"
#include "tests/Engine/runtime/video/TheoraClips.h"
#include "tests/Game/support/GameTestApp.h"
#include "tools/CutsceneMedia.h"
#include "tools/GlyphRasterizer.h"
#include "tools/VideoWriter.h"

#include "Engine/foundation/Log.h"
#include "Engine/runtime/graphics/GraphicsInterface.h"
#include "Engine/runtime/resources/Bitmap.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Locks give a buffer of the bitmap's size; the largest texture is 2048.
class LockingDevice : public GraphicsInterface {
public:
    using GraphicsInterface::GraphicsInterface;
    void GetCaps(DeviceCaps& out) override { out.maxTextureWidth = out.maxTextureHeight = 2048; }
    void* LockTexture(Bitmap* bitmap, int* pitch) override
    {
        pixels.assign(static_cast<size_t>(bitmap->GetWidth()) * bitmap->GetHeight(), 0);
        *pitch = bitmap->GetWidth() * 4;
        return pixels.data();
    }
    std::vector<uint32_t> pixels;
};

gametest::GameTestApp* app = nullptr;
LockingDevice* device = nullptr;
std::string inputPath;

std::string AsString(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> Seeds()
{
    std::vector<std::string> seeds;
    LabelPainter labels;
    // The generator's scenes, shortened.
    for (VideoPlan plan : CutsceneVideoPlans()) {
        plan.frames = std::min(plan.frames, 6);
        seeds.push_back(AsString(EncodeTheoraScene(plan, labels)));
        if (seeds.size() == 3)
            break;
    }
    // The video tests' clips: with audio first, with a bad packet, in other chroma layouts.
    testvideo::ClipSpec shape;
    seeds.push_back(AsString(testvideo::EncodeClip(shape)));
    shape.audioFirst = true;
    seeds.push_back(AsString(testvideo::EncodeClip(shape)));
    shape.audioFirst = false;
    shape.badPacketAfterFrame = 1;
    seeds.push_back(AsString(testvideo::EncodeClip(shape)));
    shape.badPacketAfterFrame = -1;
    shape.pixelFormat = TH_PF_444;
    seeds.push_back(AsString(testvideo::EncodeClip(shape)));
    seeds.push_back(AsString(testvideo::EncodeAudioOnly()));
    return seeds;
}

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    PlantSeeds(*argc, *argv, Seeds());
    SetLogSink([](const String&) {});
    app = new gametest::GameTestApp();
    device = new LockingDevice(app);
    app->UseGraphics(device);
    inputPath = FuzzInputPath("fuzz_video_clip");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzInput(inputPath, data, size);
    VideoClipEvent clip(inputPath.c_str(), 0, -1);
    clip.Load();
    if (!clip.GetFrame()) {
        Check(clip.stopped);
        return 0;
    }
    const VideoClipEvent::Info& info = clip.info;
    Check(info.framesPerSecond >= VideoClipEvent::MinFramesPerSecond);
    Check(info.framesPerSecond <= VideoClipEvent::MaxFramesPerSecond);
    Check(VideoPictureFits(info.width, info.height));
    Check(clip.GetFrame()->GetWidth() == info.width && clip.GetFrame()->GetHeight() == info.height);
    clip.Start();
    // Whole seconds at a time: decoding, not the clock, is what is fuzzed.
    float time = 0;
    for (int step = 0; step < 100000 && !clip.stopped; ++step) {
        time += 1;
        clip.Update(1, time);
    }
    Check(clip.stopped);
    return 0;
}
