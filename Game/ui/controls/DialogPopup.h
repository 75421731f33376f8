#pragma once
// The swell every dialog opens with and the shrink it closes with, at one common pace: the phase
// runs from 0 over full size (1) to the peak (1.1) and settles at rest (1.2); closing takes it
// back to 0.

#include "Engine/runtime/gui/Widget.h"

class Canvas;
class MyGameApp;
class WidgetManager;
struct Rect;

constexpr float DialogPopupPeak = 1.1f;
constexpr float DialogPopupRest = 2 * DialogPopupPeak - 1;

// The dialogs' scale over their phase: from 0.3 to 1 while fading in (phase 0..1), overshooting
// to the peak and settling back to 1 at rest.
float PopupScale(float phase);

enum class PopupStep {
    Running,
    // The first frame at full size while shown: the dialog's controls start taking the mouse.
    Appeared,
    // Shrunk away while hidden: the dialog leaves its parent.
    Gone,
};

// One frame of the phase; appeared remembers that Appeared was reported.
PopupStep StepDialogPopup(float& phase, bool shown, bool& appeared, float dt);

// One frame of a panel that fades rather than swells: its opacity goes 3 a second toward 1 while
// shown, toward 0 otherwise, and at 0 the panel leaves its parent.
void StepPanelFade(Widget& panel, float& alpha, bool shown, float dt);

// A dialog being shown joins the root when it is detached, else comes to the front of its parent.
void RaiseDialog(Widget& dialog, WidgetManager* root);

// Opaque to transparent black over the area (the dim behind a dialog, the borders of a scripted
// scene); nothing for an empty area.
void FillBlack(Canvas& canvas, const Rect& area, int alpha);

// A modal dialog that swells open over the screen, takes the mouse and the keys while shown and
// shrinks away and leaves its parent once hidden; it is made once and shown again and again.
class DialogPopup : public Widget {
    ZV_DECLARE_CLASS(DialogPopup)

public:
    bool IsShown() const { return shown; }
    float GetPhase() const { return phase; }

protected:
    // Raises the dialog over root; its controls take the mouse at once when it is still open.
    void ShowPopup(WidgetManager* root);
    void HidePopup();
    // One frame of the swell; "Sounds/dialogAppear" through app when it first reaches full size.
    // False once the dialog has shrunk away and left its parent.
    bool UpdatePopup(float dt, MyGameApp* app);
    virtual void SetControlsTakeMouse(bool on) = 0;

    float phase = 0;
    bool shown = false;
    // The controls were given the mouse once the phase reached 1.
    bool buttonsEnabled = false;
};
