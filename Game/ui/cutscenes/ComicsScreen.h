#pragma once
// Tells the story as a slide show of still pictures on touch-screen products, in place of the
// video scenes; it always ends by starting the first career level.
//
// The slide show's tables are not filled yet: the story ends at once.

#include "Engine/runtime/gui/ButtonListener.h"
#include "Engine/runtime/gui/Widget.h"
#include "Game/effects/FadeListener.h"

class PushButton;
class ScreenFade;

class ComicsScreen : public Widget, public FadeListener, public ButtonListener {
    ZV_DECLARE_CLASS(ComicsScreen)

public:
    ComicsScreen();
    ~ComicsScreen() override;

    // Starts the story, attaching the screen to the GUI root when it has no parent.
    void Play();

    void OnUpdate(float dt) override;
    // Takes the keyboard and places the skip button over the skip label.
    void OnAttached() override;
    void OnDetached() override;
    // Escape skips.
    void OnKeyDown(int virtualKey) override;
    using ButtonListener::OnClick;
    void OnClick(int id) override;
    void OnFadeFinished(int mode, int userValue) override;

    bool IsEnding() const { return ending; }

private:
    void Skip();
    // Detaches, releases the pictures and starts the first career level.
    void Finish();

    ScreenFade* fade;
    PushButton* skipButton;
    bool ending = false;
    float time = 0;
};
