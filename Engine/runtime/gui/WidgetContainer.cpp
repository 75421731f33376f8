#include "Engine/runtime/gui/WidgetContainer.h"

#include "Engine/foundation/Vector3.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/Widget.h"
#include "Engine/runtime/gui/WidgetManager.h"

#include <algorithm>

ZV_IMPLEMENT_CREATABLE_CLASS(WidgetContainer, Object)

int WidgetContainer::FindChild(const Widget* child) const
{
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i] == child)
            return static_cast<int>(i);
    }
    return -1;
}

void WidgetContainer::TakeOut(Widget* child)
{
    const int index = FindChild(child);
    if (index < 0)
        return;
    if (updateCursor != CursorIdle) {
        if (index == updateCursor)
            cursorMoved = true;  // the cursor now stands on the next child
        else if (index < updateCursor)
            --updateCursor;
    }
    children.erase(children.begin() + index);
}

void WidgetContainer::InsertAt(int index, Widget* child)
{
    if (updateCursor != CursorIdle && index <= updateCursor)
        ++updateCursor;
    children.insert(children.begin() + index, child);
}

void WidgetContainer::AddChild(Widget* child)
{
    InsertAt(GetChildCount(), child);
    child->parent = this;
    if (manager) {
        AttachToManager(child);
        manager->UpdateHover();
    }
}

void WidgetContainer::AttachToManager(Widget* node)
{
    if (!node->manager) {
        node->manager = manager;
        node->OnAttached();
    }
    // By index: OnAttached may add children, which are attached once and visited here again.
    for (size_t i = 0; i < node->children.size(); ++i)
        node->AttachToManager(node->children[i]);
}

void WidgetContainer::DetachFromManager(Widget* node)
{
    if (node->manager)
        node->manager->ReleaseWidget(node);
    for (size_t i = 0; i < node->children.size(); ++i)
        DetachFromManager(node->children[i]);
    if (node->manager) {
        node->OnDetached();
        node->manager = nullptr;
    }
}

void WidgetContainer::RemoveChild(Widget* child)
{
    if (FindChild(child) < 0)
        return;
    DetachFromManager(child);
    child->parent = nullptr;
    TakeOut(child);
    if (manager)
        manager->UpdateHover();
}

void WidgetContainer::RemoveAllChildren(bool deleteLater, bool recursive)
{
    while (!children.empty()) {
        Widget* child = children.front();
        if (recursive)
            child->RemoveAllChildren(deleteLater, recursive);
        RemoveChild(child);
        if (deleteLater && manager)
            manager->DeleteLater(child);
    }
}

void WidgetContainer::BringToFront(Widget* child)
{
    if (!children.empty() && children.back() == child)
        return;
    TakeOut(child);
    InsertAt(GetChildCount(), child);
}

void WidgetContainer::SendToBack(Widget* child)
{
    if (!children.empty() && children.front() == child)
        return;
    TakeOut(child);
    InsertAt(0, child);
}

void WidgetContainer::PlaceBelow(Widget* child, Widget* reference)
{
    TakeOut(child);
    const int at = FindChild(reference);
    InsertAt(at < 0 ? GetChildCount() : at, child);
}

void WidgetContainer::PlaceAbove(Widget* child, Widget* reference)
{
    TakeOut(child);
    const int at = FindChild(reference);
    InsertAt(at < 0 ? GetChildCount() : at + 1, child);
}

void WidgetContainer::SortChildren(const Comparison& goesBefore)
{
    std::stable_sort(children.begin(), children.end(), goesBefore);
}

Widget* WidgetContainer::GetChildAt(float x, float y)
{
    for (size_t i = children.size(); i-- > 0;) {
        Widget* child = children[i];
        if (!child->visible || !child->manager)
            continue;
        const float localX = x - child->rect.x;
        const float localY = y - child->rect.y;
        if (Widget* hit = child->GetChildAt(localX, localY))
            return hit;
        if (child->receivesMouse && child->HitTest(localX, localY))
            return child;
    }
    return nullptr;
}

bool WidgetContainer::HitTest(float x, float y)
{
    return rect.Contains(x + rect.x, y + rect.y);
}

void WidgetContainer::Update(float dt)
{
    OnUpdate(dt);
    struct CursorReset {
        int& cursor;
        ~CursorReset() { cursor = CursorIdle; }
    } reset{updateCursor};
    updateCursor = 0;
    while (updateCursor < GetChildCount()) {
        cursorMoved = false;
        Widget* child = children[static_cast<size_t>(updateCursor)];
        if (!child->updateSuspended)
            child->Update(dt);
        if (!cursorMoved)
            ++updateCursor;
    }
}

void WidgetContainer::Draw(Canvas& canvas)
{
    OnDraw(canvas);
    IntRect clip;
    Matrix3 transform;
    canvas.GetClipRect(clip);
    canvas.GetTransform(transform);
    for (size_t i = 0; i < children.size(); ++i) {
        Widget* child = children[i];
        if (!child->visible)
            continue;
        canvas.Translate(child->rect.x, child->rect.y);
        child->Draw(canvas);
        canvas.SetTransform(transform);
        canvas.SetClipRect(clip);
    }
}
