/*
 * Runs the open and close motion shared by dialogs, as free functions over a phase value and as a
 * base class that keeps that phase. Showing or hiding only sets the direction and the input state;
 * the per-frame update then moves the phase, switches the controls on at full size and detaches
 * the dialog at zero. A derived class must therefore keep calling the update after hiding, or the
 * dialog stays in its parent.
 */
#include "Game/ui/controls/DialogPopup.h"

#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/Widget.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/Formatting.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"

ZV_IMPLEMENT_CLASS(DialogPopup, Widget)

namespace {

constexpr float PhaseSpeed = 1.6f;

}  // namespace

float PopupScale(float phase)
{
    if (phase < 1)
        return phase + (1 - phase) * 0.3f;
    if (phase <= DialogPopupPeak)
        return phase;
    // Past the peak the phase still rises but the size mirrors back: phase 1.15 gives 2.2 - 1.15 =
    // 1.05, and 1.2 gives 1.
    return 2 * DialogPopupPeak - phase;
}

PopupStep StepDialogPopup(float& phase, bool shown, bool& appeared, float dt)
{
    if (!shown) {
        AdvancePopupPhase(phase, DialogPopupPeak, false, dt * PhaseSpeed);
        return phase <= 0 ? PopupStep::Gone : PopupStep::Running;
    }
    if (phase >= DialogPopupRest)
        return PopupStep::Running;
    AdvancePopupPhase(phase, DialogPopupPeak, true, dt * PhaseSpeed);
    if (phase < 1 || appeared)
        return PopupStep::Running;
    appeared = true;
    return PopupStep::Appeared;
}

void StepPanelFade(Widget& panel, float& alpha, bool shown, float dt)
{
    if (shown) {
        alpha = MinFloat(alpha + 3 * dt, 1);
        return;
    }
    alpha -= 3 * dt;
    // At 3 a second a full fade takes a third of a second. An alpha of 0.02 with a step of 0.016
    // falls below zero, is set to 0 and the panel leaves.
    if (alpha > 0)
        return;
    alpha = 0;
    if (panel.GetParent())
        panel.GetParent()->RemoveChild(&panel);
}

void RaiseDialog(Widget& dialog, WidgetManager* root)
{
    if (WidgetContainer* parent = dialog.GetParent())
        parent->BringToFront(&dialog);
    else if (root)
        root->AddChild(&dialog);
}

void FillBlack(Canvas& canvas, const Rect& area, int alpha)
{
    if (area.width > 0 && area.height > 0)
        canvas.DrawImageRectColored(nullptr, Rect(), area, Color32(0, 0, 0, alpha));
}

void DialogPopup::ShowPopup(WidgetManager* root)
{
    shown = true;
    RaiseDialog(*this, root);
    receivesMouse = true;
    buttonsEnabled = false;
    // A dialog shown again before it shrank below full size gets its controls back at once; the
    // flag being set also keeps the sound from playing again.
    if (phase >= 1) {
        buttonsEnabled = true;
        SetControlsTakeMouse(true);
    }
    // A zero step applies the current phase to the derived class's layout before the next real
    // frame.
    OnUpdate(0);
    RequestFocus();
}

void DialogPopup::HidePopup()
{
    shown = false;
    receivesMouse = false;
    SetControlsTakeMouse(false);
}

// A hidden dialog at phase 0 reports Gone on every call, so the parent test keeps one that has
// already left from being removed twice.
bool DialogPopup::UpdatePopup(float dt, MyGameApp* app)
{
    const PopupStep step = StepDialogPopup(phase, shown, buttonsEnabled, dt);
    if (step == PopupStep::Appeared) {
        SetControlsTakeMouse(true);
        if (app)
            app->PlaySound(SndDialogAppear);
    } else if (step == PopupStep::Gone && parent) {
        parent->RemoveChild(this);
        return false;
    }
    return true;
}
