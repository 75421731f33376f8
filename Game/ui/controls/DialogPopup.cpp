#include "Game/ui/controls/DialogPopup.h"

#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/Widget.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/Formatting.h"

namespace {

constexpr float PhaseSpeed = 1.6f;

}  // namespace

float PopupScale(float phase)
{
    if (phase < 1)
        return phase + (1 - phase) * 0.3f;
    if (phase <= DialogPopupPeak)
        return phase;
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
