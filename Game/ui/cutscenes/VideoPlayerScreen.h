#pragma once
// Plays the story's video scenes, one after the other, and the trailer: each scene fades in,
// runs its time line of events (the clip, subtitles, loops, music, sounds) against its own
// clock, and when its clip stops (or on a skip) fades out to the next scene, the first career
// level, or, after the trailer, the end of the program.

#include "Engine/foundation/Array.h"
#include "Engine/runtime/gui/ButtonListener.h"
#include "Engine/runtime/gui/Widget.h"
#include "Game/effects/FadeListener.h"

class PushButton;
class ScreenFade;
class VideoSceneEvent;

// The story's scenes are 0 to 6; 8 is the trailer.
constexpr int TrailerScene = 8;

class VideoPlayerScreen : public Widget, public FadeListener, public ButtonListener {
    ZV_DECLARE_CLASS(VideoPlayerScreen)

public:
    VideoPlayerScreen();
    ~VideoPlayerScreen() override;

    // Plays the scene, attaching the screen to the GUI root when it has no parent.
    void BuildTimeline(int newScene);

    void OnUpdate(float dt) override;
    void OnDraw(Canvas& canvas) override;
    // Takes the keyboard and places the skip button over the skip label.
    void OnAttached() override;
    void OnDetached() override;
    // Escape skips.
    void OnKeyDown(int virtualKey) override;
    // A press outside the skip button neither skips nor reaches anything below.
    void OnMouseDown(float x, float y, int button) override;
    using ButtonListener::OnClick;
    void OnClick(int id) override;
    void OnFadeFinished(int mode, int userValue) override;

    int GetScene() const { return scene; }
    bool IsEnding() const { return ending; }
    float GetTime() const { return time; }
    const Array<VideoSceneEvent*>& GetEvents() const { return events; }
    const Array<VideoSceneEvent*>& GetVisualEvents() const { return visualEvents; }
    PushButton* GetSkipButton() const { return skipButton; }

private:
    void Skip();
    // After the final fade-out: the next scene, the first career level, or the end.
    void EndScene();
    // The scene's rows of the time line, in order.
    void AddSceneEvents(int sceneNumber);
    void DeleteEvents();

    ScreenFade* fade;
    int scene = 0;
    // An invisible hot area behind the drawn skip label.
    PushButton* skipButton;
    bool ending = false;
    // Owned, in time-line order.
    Array<VideoSceneEvent*> events;
    // The visual ones among them; the first is always the scene's clip.
    Array<VideoSceneEvent*> visualEvents;
    float time = 0;
};

// Starts career level 0 from its saved game when there is one, else afresh: where the story
// always ends.
void StartFirstCareerLevel();
// The skip button of both cut-scene screens: as wide as the skip label + 30 and as high as its
// font's line + 10, at the top right corner.
void PlaceSkipButton(PushButton& button);
// The skip label at the top right, raised by a pixel over a double shadow while hovered.
void DrawSkipLabel(Canvas& canvas, bool hovered);
