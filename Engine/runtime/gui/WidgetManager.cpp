/*
 * Runs the root of the widget tree: it turns the application's input events into calls on the
 * hover, focus and capture widgets, draws the tree and deletes queued widgets. Mouse moves are
 * stored and handled once per OnUpdate, while presses, releases, keys and the wheel are delivered
 * as they arrive. Widgets that are hidden, disabled or detached go through ReleaseWidget, which
 * makes the manager let go of them. Handlers may call back into the manager, so the hover and
 * focus pointers are cleared before the losing widget is told.
 */
#include "Engine/runtime/gui/WidgetManager.h"

#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/app/GameAppBase.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/Widget.h"
#include "Engine/runtime/resources/Bitmap.h"

#include <cstddef>

ZV_IMPLEMENT_CREATABLE_CLASS(WidgetManager, WidgetContainer)

WidgetManager::WidgetManager(GameAppBase* application) : app(application)
{
    // The root is its own manager, so AddChild on it attaches the new subtree.
    manager = this;
    if (app) {
        app->AddInputListener(this);
        canvas = new Canvas(app);
    }
}

WidgetManager::~WidgetManager()
{
    // No focus passes between widgets that are all going.
    focusHistory.clear();
    RemoveAllChildren(true, true);
    FlushDeferredDeletes();
    if (app)
        app->RemoveInputListener(this);
    delete canvas;
}

void WidgetManager::OnUpdate(float)
{
    ProcessMouseMove();
    if (hoverDirty)
        UpdateHover();
    // Container updates call OnUpdate before the children's, so a widget queued during its own
    // Update is not deleted under its running code but in a later pass.
    FlushDeferredDeletes();
}

void WidgetManager::DeleteLater(Widget* widget)
{
    // The widget is neither detached nor checked for duplicates: the caller takes it out of the
    // tree first, as RemoveAllChildren does, and queues it once.
    deferredDeletes.push_back(widget);
}

void WidgetManager::FlushDeferredDeletes()
{
    // By index: a destructor may queue further widgets, which go in the same flush.
    for (size_t i = 0; i < deferredDeletes.size(); ++i)
        delete deferredDeletes[i];
    deferredDeletes.clear();
}

void WidgetManager::LeaveHover()
{
    Widget* old = hoverWidget;
    if (!old)
        return;
    // Cleared first, so that a release from inside OnMouseLeave sends no second leave.
    hoverWidget = nullptr;
    old->hovered = false;
    old->OnMouseLeave();
}

void WidgetManager::ChangeHover(Widget* widget)
{
    LeaveHover();
    hoverWidget = widget;
    if (widget) {
        widget->hovered = true;
        widget->OnMouseEnter();
    }
}

void WidgetManager::ProcessMouseMove()
{
    if (newMousePosition == mousePosition)
        return;
    mousePosition = newMousePosition;
    const float x = static_cast<float>(mousePosition.x);
    const float y = static_cast<float>(mousePosition.y);
    if (captureWidget) {
        const Vector2 local = captureWidget->ScreenToLocal(x, y);
        captureWidget->OnMouseMove(local.x, local.y);
        return;
    }
    Widget* under = GetChildAt(x, y);
    if (under != hoverWidget)
        ChangeHover(under);
    // Read again, because an enter handler that hides or removes its widget has cleared the
    // pointer by now.
    if (hoverWidget) {
        const Vector2 local = hoverWidget->ScreenToLocal(x, y);
        hoverWidget->OnMouseMove(local.x, local.y);
    }
}

void WidgetManager::UpdateHover()
{
    // Cleared first, so that a move or resize made by a handler below can flag the state anew.
    hoverDirty = false;
    if (touchMode || captureWidget)
        return;
    const float x = static_cast<float>(mousePosition.x);
    const float y = static_cast<float>(mousePosition.y);
    Widget* under = GetChildAt(x, y);
    if (under == hoverWidget)
        return;
    ChangeHover(under);
    if (under && under == hoverWidget) {
        const Vector2 local = under->ScreenToLocal(x, y);
        under->OnMouseMove(local.x, local.y);
    }
}

void WidgetManager::SetFocus(Widget* widget)
{
    if (widget == focusWidget)
        return;
    // The gaining widget leaves the history, and the losing one joins it if it is still in the
    // tree. Focus on A, B, then C leaves A, B in the history; releasing C gives the focus back to
    // B and leaves A.
    ForgetFocusHolder(widget);
    if (Widget* old = focusWidget) {
        focusWidget = nullptr;
        old->focused = false;
        if (old->GetManager() == this)
            focusHistory.push_back(old);
        old->OnFocusLost();
    }
    focusWidget = widget;
    if (widget) {
        widget->focused = true;
        widget->OnFocusGained();
    }
}

void WidgetManager::SetCapture(Widget* widget)
{
    if (widget == captureWidget)
        return;
    if (captureWidget)
        captureWidget->captured = false;
    captureWidget = widget;
    if (widget) {
        widget->captured = true;
        if (hoverWidget != widget) {
            LeaveHover();
            hoverWidget = widget;
        }
    }
    // Returns early while a widget holds the capture. After SetCapture(nullptr), outside touch
    // mode, it finds the widget that is under the mouse by then.
    UpdateHover();
}

void WidgetManager::ForgetFocusHolder(const Widget* widget)
{
    std::erase(focusHistory, widget);
}

Widget* WidgetManager::TakeFocusReturn(const Widget* released)
{
    // Newest first. Candidates inside the released widget are passed over, so the focus does not
    // return into a subtree that is being hidden or removed, but they stay in the history.
    for (size_t i = focusHistory.size(); i-- > 0;) {
        Widget* candidate = focusHistory[i];
        bool inside = false;
        for (const WidgetContainer* node = candidate; node && !inside; node = node->GetParent())
            inside = node == released;
        if (inside || candidate->GetManager() != this)
            continue;
        focusHistory.erase(focusHistory.begin() + static_cast<std::ptrdiff_t>(i));
        return candidate;
    }
    return nullptr;
}

void WidgetManager::ReleaseWidget(Widget* widget)
{
    if (widget == hoverWidget)
        LeaveHover();
    ForgetFocusHolder(widget);
    if (widget == focusWidget) {
        // Cleared before OnFocusLost, so that a SetFocus made by the handler shows up in the check
        // below.
        focusWidget = nullptr;
        widget->focused = false;
        widget->OnFocusLost();
        // Unless the lost-focus handler already gave the focus elsewhere.
        if (!focusWidget) {
            if (Widget* back = TakeFocusReturn(widget)) {
                focusWidget = back;
                back->focused = true;
                back->OnFocusGained();
            }
        }
    }
    if (widget == captureWidget) {
        captureWidget = nullptr;
        widget->captured = false;
    }
}

void WidgetManager::SetInputFilter(bool enabled, bool left, bool right, bool middle, int32_t groupMask)
{
    inputFilterEnabled = enabled;
    buttonAllowed[0] = left;
    buttonAllowed[1] = right;
    buttonAllowed[2] = middle;
    inputGroupMask = groupMask;
}

void WidgetManager::GetInputFilterButtons(bool& left, bool& right, bool& middle) const
{
    left = buttonAllowed[0];
    right = buttonAllowed[1];
    middle = buttonAllowed[2];
}

bool WidgetManager::PassesFilter(const Widget* widget, int button) const
{
    if (!inputFilterEnabled || widget->ignoresInputFilter)
        return true;
    // Buttons 1 to 3 use entries 0 to 2, and the range check refuses others before they can index
    // the array. A widget in group 4 passes mask 6, since they share a bit; one with inputGroup 0
    // passes no mask.
    const bool allowed = button >= 1 && button <= 3 && buttonAllowed[button - 1];
    return allowed && (widget->inputGroup & inputGroupMask) != 0;
}

Widget* WidgetManager::PickTarget(int button) const
{
    // A capturing widget that the filter refuses does not block the input; the hover widget is
    // tried next.
    if (captureWidget && PassesFilter(captureWidget, button))
        return captureWidget;
    if (hoverWidget && PassesFilter(hoverWidget, button))
        return hoverWidget;
    return nullptr;
}

void WidgetManager::OnChar(int character)
{
    if (focusWidget)
        focusWidget->OnChar(character);
}

void WidgetManager::OnKeyDown(int virtualKey)
{
    if (focusWidget)
        focusWidget->OnKeyDown(virtualKey);
}

void WidgetManager::OnKeyUp(int virtualKey)
{
    if (focusWidget)
        focusWidget->OnKeyUp(virtualKey);
}

void WidgetManager::OnMouseWheel(int notches)
{
    // The wheel follows the keyboard focus, not the mouse position.
    if (focusWidget)
        focusWidget->OnMouseWheel(notches);
}

void WidgetManager::OnMouseMove(int x, int y)
{
    newMousePosition = IntPoint(x, y);
}

void WidgetManager::OnMouseDown(int x, int y, int button)
{
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    if (touchMode) {
        // A touch may arrive without a move before it, so the hover widget is looked up at the
        // press itself, where PickTarget needs it.
        newMousePosition = IntPoint(x, y);
        // No leave for the previous hover widget: the touch release has already cleared it.
        hoverWidget = GetChildAt(fx, fy);
        if (hoverWidget) {
            hoverWidget->hovered = true;
            hoverWidget->OnMouseEnter();
        }
    }
    Widget* target = PickTarget(button);
    if (!target)
        return;
    // The focus changes before the press is delivered, so OnMouseDown runs with it in place. A
    // press that goes to the capturing widget leaves the focus alone.
    if (target != captureWidget && button == 1 && target->focusable && !target->disabled)
        SetFocus(target);
    const Vector2 local = target->ScreenToLocal(fx, fy);
    target->OnMouseDown(local.x, local.y, button);
}

void WidgetManager::OnMouseUp(int x, int y, int button)
{
    if (Widget* target = PickTarget(button)) {
        const Vector2 local = target->ScreenToLocal(static_cast<float>(x), static_cast<float>(y));
        target->OnMouseUp(local.x, local.y, button);
    }
    // Done after the release is delivered, since PickTarget may find its target through
    // hoverWidget.
    if (touchMode)
        LeaveHover();
}

void WidgetManager::DrawAll()
{
    if (!canvas)
        return;
    canvas->ResetTransform();
    canvas->SetClipRect(IntRect(0, 0, app->GetVirtualWidth(), app->GetVirtualHeight()));
    const IntRect& viewport = app->GetViewport();
    if (viewport.x > 0 || viewport.y > 0) {
        const Vector2& scale = app->GetScale();
        canvas->Translate(Round(static_cast<float>(viewport.x) * scale.x),
                          Round(static_cast<float>(viewport.y) * scale.y));
    }
    Draw(*canvas);
    // Drawn last, so that the cursor lies over the widgets.
    DrawCursor();
    canvas->Finish();
}

void WidgetManager::DrawCursor()
{
    Bitmap* image = app->GetCursorImage();
    if (!image || !app->IsCursorVisible() || !app->IsCursorInViewport())
        return;
    const IntPoint p = app->GetCursorPosition(true);
    const Rect& source = app->GetCursorSourceRect();
    const Vector2& hotSpot = app->GetCursorHotSpot();
    // Puts the hot spot on the cursor position: at (200, 100) with a hot spot of (4, 2), the image
    // starts at (196, 98).
    const Rect target(static_cast<float>(p.x) - hotSpot.x, static_cast<float>(p.y) - hotSpot.y, source.width,
                      source.height);
    canvas->DrawImageRect(image, source, target);
}
