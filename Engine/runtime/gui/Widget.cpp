/*
 * Stores a widget's geometry and state and keeps the manager in step with them. Moves and resizes
 * just flag the hover state, which the manager re-evaluates in its next OnUpdate at the latest,
 * while showing, hiding, enabling and disabling act on the manager at once.
 */
#include "Engine/runtime/gui/Widget.h"

#include "Engine/runtime/gui/WidgetManager.h"

ZV_IMPLEMENT_CREATABLE_CLASS(Widget, WidgetContainer)

void Widget::SetRect(float x, float y, float width, float height)
{
    SetPosition(x, y);
    SetSize(width, height);
}

void Widget::SetBounds(const Rect& bounds)
{
    SetRect(bounds.x, bounds.y, bounds.width, bounds.height);
}

void Widget::FlagHoverDirty()
{
    if (receivesMouse && visible && manager)
        manager->SetHoverDirty();
}

void Widget::SetPosition(float x, float y)
{
    rect.x = x;
    rect.y = y;
    FlagHoverDirty();
}

void Widget::SetSize(float width, float height)
{
    rect.width = width;
    rect.height = height;
    FlagHoverDirty();
}

void Widget::SetVisible(bool value)
{
    if (visible == value)
        return;
    // Stored before the manager is called, because UpdateHover searches the tree through
    // GetChildAt, which skips widgets that are not visible.
    visible = value;
    if (!manager)
        return;
    if (visible)
        manager->UpdateHover();
    else
        manager->ReleaseWidget(this);
}

void Widget::SetDisabled(bool value)
{
    if (disabled == value)
        return;
    disabled = value;
    if (!manager)
        return;
    if (disabled)
        manager->ReleaseWidget(this);
    else
        manager->UpdateHover();
}

void Widget::RequestFocus()
{
    if (manager)
        manager->SetFocus(this);
}

void Widget::SetPositionVec(const Vector2& position)
{
    SetPosition(position.x, position.y);
}

Vector2 Widget::ParentToLocal(float x, float y) const
{
    return Vector2(x - rect.x, y - rect.y);
}

Vector2 Widget::ScreenToLocal(float x, float y) const
{
    // Subtracts every offset up to the root: with the root at (0, 0), a panel at (100, 50) and
    // this widget at (10, 5) in it, the point (115, 60) becomes (5, 5).
    for (const WidgetContainer* node = this; node; node = node->GetParent()) {
        x -= node->rect.x;
        y -= node->rect.y;
    }
    return Vector2(x, y);
}
