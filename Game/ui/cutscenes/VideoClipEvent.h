#pragma once
// The video of a cut-scene: decodes its clip as the scene's clock advances and shows the
// latest frame through a texture-only bitmap, scaled to the screen's width, with the subtitle
// bar below it.
//
// Clips come from outside. A clip that does not open, holds no Theora stream, declares a frame
// rate outside 1..240 or a picture larger than a texture or an image may be, or yields no first
// frame gets no frame at all: the event stops at once (its scene then ends after its fade-in)
// and one log line names the clip and the reason. A clip broken later keeps its last good frame
// until its input ends. Pixels enter the bitmap only through a lock that gave room for the whole
// picture; a failed lock skips that frame.

#include "Engine/runtime/video/VideoPlayer.h"
#include "Game/ui/cutscenes/VideoSceneEvent.h"

class Bitmap;

class VideoClipEvent : public VisualSceneEvent {
public:
    static constexpr float MinFramesPerSecond = 1;
    static constexpr float MaxFramesPerSecond = 240;

    VideoClipEvent(const char* path, float startTime, float endTime);
    ~VideoClipEvent() override;

    void Update(float dt, float time) override;
    void Load() override;
    void Draw(Canvas& canvas) override;

    Bitmap* GetFrame() const { return frame; }
    const VideoPlayer& GetDecoder() const { return decoder; }

    struct Info {
        int width = 0;
        int height = 0;
        float framesPerSecond = 0;
    };

    String path;
    VideoPlayer decoder;
    Info info;

private:
    // Why the opened clip cannot be shown, or null when it can.
    const char* CheckInfo() const;
    // Opens, checks and decodes the first frame into a new bitmap; false (logged) otherwise.
    bool OpenClip();
    // The last decoded frame into the bitmap, through its lock.
    void UploadFrame();
    void Fail(const char* reason);

    Bitmap* frame = nullptr;
};

// The largest picture a clip may have on this device: the device's largest texture (when it
// says) and the image decoders' cap on bytes.
bool VideoPictureFits(int width, int height);
