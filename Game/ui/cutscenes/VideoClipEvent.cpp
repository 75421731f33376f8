/*
 * Plays one clip against the scene's clock. Load opens and checks the clip and creates the bitmap
 * from its first frame; Update then decodes up to the frame that the time calls for and copies
 * only the newest into the bitmap, which Draw scales. A null frame marks a clip that failed to
 * load, and Update and Draw both test for it. Setting stopped is how the event tells its scene
 * that the clip is over.
 */
#include "Game/ui/cutscenes/VideoClipEvent.h"

#include "Engine/foundation/Log.h"
#include "Engine/foundation/OsServices.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/graphics/GraphicsInterface.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/Image.h"
#include "Engine/runtime/resources/ImageDecoders.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"

#include <cmath>

namespace {

constexpr float ScreenWidth = 1024;
constexpr float ScreenHeight = 768;
constexpr int ClipBytesPerPixel = 4;

} // namespace

bool VideoPictureFits(int width, int height)
{
    if (width < 1 || height < 1)
        return false;
    // Widened before multiplying: 40000 by 40000 pixels at 4 bytes come to 6.4 billion, more than
    // an int holds. OpenClip relies on this check before it sizes its buffer.
    if (int64_t(width) * height * ClipBytesPerPixel > MaxImageBytes)
        return false;
    MyGameApp* app = MyGameApp::Instance;
    if (GraphicsInterface* graphics = app ? app->GetGraphics() : nullptr) {
        DeviceCaps caps;
        graphics->GetCaps(caps);
        // A limit of 0 means that the device states none.
        if ((caps.maxTextureWidth > 0 && width > caps.maxTextureWidth) ||
            (caps.maxTextureHeight > 0 && height > caps.maxTextureHeight))
            return false;
    }
    return true;
}

VideoClipEvent::VideoClipEvent(const char* clipPath, float startTime, float endTime)
    : VisualSceneEvent(startTime, endTime), path(clipPath)
{
}

VideoClipEvent::~VideoClipEvent()
{
    decoder.Close();
    delete frame;
}

void VideoClipEvent::Fail(const char* reason)
{
    Log("error: video clip '%s' %s; the scene goes on without it.\n", path.CStr(), reason);
    decoder.Close();
    // With both flags set the time line neither starts nor stops the event, and the scene sees a
    // finished clip at its next update.
    end = start;
    started = true;
    stopped = true;
}

const char* VideoClipEvent::CheckInfo() const
{
    // The finite test is needed because a NaN compares false against both limits and would pass
    // them.
    if (!std::isfinite(info.framesPerSecond) || info.framesPerSecond < MinFramesPerSecond ||
        info.framesPerSecond > MaxFramesPerSecond)
        return "has a frame rate outside 1..240";
    if (!VideoPictureFits(info.width, info.height))
        return "has a picture too large to show";
    return nullptr;
}

bool VideoClipEvent::OpenClip()
{
    if (!decoder.Open(path.CStr())) {
        // The file is looked up only after a failed open, to choose the reason that is logged.
        Fail(FileExists(path) ? "holds no complete Theora stream" : "is missing");
        return false;
    }
    decoder.GetInfo(info.width, info.height, info.framesPerSecond);
    if (const char* reason = CheckInfo()) {
        Fail(reason);
        return false;
    }
    // A packet the decoder rejects is skipped; only the end of the input means no frame.
    while (!decoder.DecodeNextFrame()) {
        if (decoder.IsFinished()) {
            Fail("has no first frame");
            return false;
        }
    }
    Image image;
    image.width = info.width;
    image.height = info.height;
    image.pixelFormat = PixelFormatA8R8G8B8;
    image.pixels.SetCount(info.width * info.height * ClipBytesPerPixel);
    decoder.CopyFrameRGB(reinterpret_cast<uint32_t*>(image.pixels.GetData()), info.width * ClipBytesPerPixel);
    frame = new Bitmap(image, true);
    // The pixels come from the decoder, so there is no picture file to load them from again.
    frame->SetReloadable(false);
    frame->SetName(path);
    return true;
}

void VideoClipEvent::Load()
{
    if (!OpenClip())
        return;
    // One factor for both directions keeps the proportions: a 640 by 360 clip is scaled by 1.6 to
    // 1024 by 576.
    scaleX = ScreenWidth / static_cast<float>(info.width);
    scaleY = scaleX;
}

void VideoClipEvent::UploadFrame()
{
    int pitch = 0;
    void* pixels = frame->Lock(pitch);
    if (!pixels)
        return;
    // A row of a 640 pixel wide clip needs 2560 bytes; with a smaller pitch nothing is copied. The
    // unlock follows either way, as the lock succeeded.
    if (pitch >= info.width * ClipBytesPerPixel)
        decoder.CopyFrameRGB(static_cast<uint32_t*>(pixels), pitch);
    frame->Unlock();
}

void VideoClipEvent::Update(float /*dt*/, float time)
{
    if (!frame || decoder.IsFinished()) {
        stopped = true;
        return;
    }
    // At 24 frames a second, 2.5 seconds after the start this asks for frame 60. After a slow
    // update the loop decodes the frames in between without showing them, since Theora frames can
    // build on earlier ones. A rejected packet ends the loop until the next update.
    const int wanted = static_cast<int>((time - start) * info.framesPerSecond);
    const int before = decoder.GetFrameNumber();
    while (decoder.GetFrameNumber() < wanted && decoder.DecodeNextFrame()) {
    }
    if (decoder.GetFrameNumber() != before)
        UploadFrame();
}

void VideoClipEvent::Draw(Canvas& canvas)
{
    if (!frame)
        return;
    canvas.PushState();
    // Scaling about the picture's own corner leaves its position unchanged; the bar is drawn after
    // the pop, at its own size.
    canvas.ScaleAbout(scaleX, scaleY, rect.x, rect.y);
    canvas.DrawImageColored(frame, rect.x, rect.y, Color32(255, 255, 255, 255));
    canvas.PopState();
    if (Bitmap* bar = ImgVideoDialog)
        canvas.DrawImage(bar, 0, ScreenHeight - static_cast<float>(bar->GetHeight()));
}
