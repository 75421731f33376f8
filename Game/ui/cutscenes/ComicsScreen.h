#pragma once
// Tells the story as a slide show of nine still pictures on touch-screen products, in place of
// the video scenes: slow zooms, one pan, dips to black between pictures and subtitles in a
// dialog bar. A click moves on to the next picture; Escape or the skip label ends the story.
// Played as the introduction it ends by starting the first career level; played for a close
// request (in place of the trailer) it ends the program, so that closing always quits.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Vector2.h"
#include "Engine/foundation/WString.h"
#include "Engine/runtime/gui/ButtonListener.h"
#include "Engine/runtime/gui/Widget.h"
#include "Game/effects/FadeListener.h"

class Bitmap;
class PushButton;
class ScreenFade;

class ComicsScreen : public Widget, public FadeListener, public ButtonListener {
    ZV_DECLARE_CLASS(ComicsScreen)

public:
    static constexpr float StorySeconds = 90;

    ComicsScreen();
    ~ComicsScreen() override;

    // Starts the story, attaching the screen to the GUI root when it has no parent; its end
    // starts the first career level.
    void Play();
    // The same story in place of the trailer at a close request: its end quits with code 0.
    void PlayBeforeQuit();

    void OnUpdate(float dt) override;
    void OnDraw(Canvas& canvas) override;
    // Takes the keyboard and places the skip button over the skip label.
    void OnAttached() override;
    void OnDetached() override;
    // Escape skips.
    void OnKeyDown(int virtualKey) override;
    // Any button: the next picture, or the end during the last one.
    void OnMouseDown(float x, float y, int button) override;
    using ButtonListener::OnClick;
    void OnClick(int id) override;
    void OnFadeFinished(int mode, int userValue) override;

    bool IsEnding() const { return ending; }
    bool QuitsAtEnd() const { return quitAtEnd; }
    float GetTime() const { return time; }
    int GetStillIndex() const { return stillIndex; }
    float GetStillProgress() const { return stillProgress; }
    int GetPanX() const { return panX; }
    float GetCover() const { return cover; }
    float GetZoom() const { return zoom; }
    const WString& GetSubtitleKey() const { return subtitleKey; }
    float GetSubtitleAlpha() const { return subtitleAlpha; }
    const Array<Bitmap*>& GetStills() const { return stills; }

private:
    void Skip();
    void StartFadeOut();
    // Detaches, releases the pictures, and starts the first career level or quits.
    void Finish();
    void FillTables();
    void UpdateStills();
    void UpdatePan();
    void UpdateSubtitles();
    void UpdateZoom();

    ScreenFade* fade;
    PushButton* skipButton;
    Bitmap* dialogImage = nullptr;
    bool ending = false;
    bool quitAtEnd = false;
    float time = 0;
    Array<Bitmap*> stills;
    Array<float> stillTimes;
    float stillProgress = 0;
    int stillIndex = 0;
    int panX = 0;
    float cover = 0;
    Array<WString> subtitleKeys;
    Array<float> subtitleTimes;
    float subtitleProgress = 0;
    WString subtitleKey;
    float subtitleAlpha = 0;
    Array<float> zoomTimes;
    Array<Vector2> zoomRanges;
    float zoomProgress = 0;
    float zoom = 0;
};
