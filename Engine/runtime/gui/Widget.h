#pragma once
// Everything the game shows is a widget: screens, panels, controls and the objects of a level
// map. A widget adds visibility, the enabled state, the input flags and the empty input hooks to
// the tree node. Widgets outside the manager's tree exist but are neither updated, drawn nor
// given input.

#include "Engine/foundation/Vector2.h"
#include "Engine/runtime/gui/WidgetContainer.h"

#include <cstdint>

class Widget : public WidgetContainer {
    ZV_DECLARE_CREATABLE_CLASS(Widget)

public:
    Widget() = default;

    // SetPosition, then SetSize.
    virtual void SetRect(float x, float y, float width, float height);
    virtual void SetBounds(const Rect& bounds);
    // Both flag the manager's hover state for re-evaluation when the widget takes the mouse.
    virtual void SetPosition(float x, float y);
    virtual void SetSize(float width, float height);
    // Showing re-evaluates the hover widget; hiding makes the manager let go of this widget
    // (not of a descendant that holds the focus).
    virtual void SetVisible(bool visible);
    // Disabling makes the manager let go of the widget; enabling re-evaluates the hover widget.
    virtual void SetDisabled(bool disabled);
    // The widget has joined the manager's tree (screens load their resources here).
    virtual void OnAttached() {}
    // It has left the tree (screens release their resources here).
    virtual void OnDetached() {}
    virtual void OnFocusGained() {}
    virtual void OnFocusLost() {}
    // One UTF-16 code unit.
    virtual void OnChar(int /*character*/) {}
    virtual void OnKeyDown(int /*virtualKey*/) {}
    virtual void OnKeyUp(int /*virtualKey*/) {}
    virtual void OnMouseEnter() {}
    virtual void OnMouseLeave() {}
    // Positions are local; button 1 left, 2 right, 3 middle.
    virtual void OnMouseMove(float /*x*/, float /*y*/) {}
    virtual void OnMouseDown(float /*x*/, float /*y*/, int /*button*/) {}
    virtual void OnMouseUp(float /*x*/, float /*y*/, int /*button*/) {}
    virtual void OnMouseWheel(int /*notches*/) {}

    // Asks the manager for the keyboard focus; nothing outside the tree.
    void RequestFocus();
    void SetPositionVec(const Vector2& position);
    float GetWidth() const { return rect.width; }
    float GetHeight() const { return rect.height; }
    // A point of the parent's coordinates in this widget's own.
    Vector2 ParentToLocal(float x, float y) const;
    // A virtual-screen point in this widget's own coordinates.
    Vector2 ScreenToLocal(float x, float y) const;

    bool visible = true;
    bool disabled = false;
    // Without it the widget is never hit by the mouse; its children still are.
    bool receivesMouse = true;
    // Kept by the manager.
    bool hovered = false;
    bool focused = false;
    bool captured = false;
    // A left press on a focusable, enabled widget gives it the keyboard focus.
    bool focusable = false;
    // Bit mask tested against the manager's input filter.
    int32_t inputGroup = 0;
    // Presses and releases reach the widget whatever the input filter says.
    bool ignoresInputFilter = false;
    // The parent's update pass skips the widget and its whole subtree.
    bool updateSuspended = false;

private:
    // Marks the manager's hover widget for re-evaluation when this widget could be under the mouse.
    void FlagHoverDirty();
};
