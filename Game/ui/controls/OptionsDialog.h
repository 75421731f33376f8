#pragma once
// The game's settings panel, owned by the main menu and by the pause menu: music and sound
// volume sliders, a full-screen check box and OK. Every change applies at once (volumes while
// a slider moves, the window mode on a click) and OK only closes. It pops up and closes like a
// message dialog and darkens the screen and the side borders while shown.

#include "Engine/foundation/Rect.h"
#include "Engine/foundation/WString.h"
#include "Engine/runtime/gui/ButtonListener.h"
#include "Game/ui/controls/DialogPopup.h"
#include "Game/effects/DialogSparkles.h"
#include "Game/app/SideBorderPainter.h"
#include "Game/ui/controls/VolumeSlider.h"

class IconButton;
class MyGameApp;
class PushButton;

class OptionsDialog : public DialogPopup, public ButtonListener, public VolumeSliderListener, public SideBorderPainter {
    ZV_DECLARE_CLASS(OptionsDialog)

public:
    static constexpr int OkId = 3;
    static constexpr int FullscreenId = 4;
    // The shortest time between two preview sounds of the sound slider.
    static constexpr float PreviewInterval = 0.2f;

    explicit OptionsDialog(MyGameApp* app);
    ~OptionsDialog() override;

    // Attaches the dialog to the GUI root (or brings it to the front) and starts opening it.
    void Show();
    // Starts closing; the dialog detaches itself when the animation has ended.
    void Hide();

    void OnAttached() override;
    void OnDetached() override;
    void OnUpdate(float dt) override;
    // Scales the whole panel, controls included, about its centre.
    void Draw(Canvas& canvas) override;
    void OnDraw(Canvas& canvas) override;
    // Enter and Escape click OK.
    void OnKeyDown(int virtualKey) override;
    using ButtonListener::OnClick;
    void OnClick(int id) override;
    void DrawSideBorders(Canvas& canvas, const IntRect& left, const IntRect& right) override;

    // Volumes apply during a drag, at a press and at an arrow step as at the release.
    void OnValueChanged(VolumeSlider* slider) override;
    // The volume as a whole percentage; the sound slider previews at most once per interval.
    void OnReleased(VolumeSlider* slider) override;

    const Rect& GetPanelRect() const { return panelRect; }
    VolumeSlider* GetMusicSlider() const { return musicSlider; }
    VolumeSlider* GetSoundSlider() const { return soundSlider; }
    IconButton* GetFullscreenCheckBox() const { return fullscreenCheckBox; }
    const DialogSparkles& GetSparkles() const { return sparkles; }
    PushButton* GetOkButton() const { return okButton; }

private:
    void SetControlsTakeMouse(bool on) override;
    void PlaceControls();

    MyGameApp* app;
    IconButton* fullscreenCheckBox;
    VolumeSlider* musicSlider;
    VolumeSlider* soundSlider;
    PushButton* okButton;
    WString soundLabel;
    WString musicLabel;
    WString fullscreenLabel;
    float soundPreviewTimer = 0;
    Rect panelRect;
    // Twinkling over the caption.
    DialogSparkles sparkles;
};
