/*
 * Keeps the ordered child list and runs the update, draw and hit-test passes down the tree. The
 * list may change while Update walks it: the pass goes by updateCursor, which TakeOut and InsertAt
 * shift along with the children. Batched removals leave null gaps instead, which Compacted closes
 * before the list is next used. Adding or removing a child also walks its subtree with
 * AttachToManager or DetachFromManager, so the manager pointer follows membership of the tree.
 */
#include "Engine/runtime/gui/WidgetContainer.h"

#include "Engine/foundation/Vector3.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/Widget.h"
#include "Engine/runtime/gui/WidgetManager.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

ZV_IMPLEMENT_CREATABLE_CLASS(WidgetContainer, Object)

struct WidgetContainer::Removals {
    int depth = 0;
    // Where each child stands; rebuilt when the list was closed up.
    std::unordered_map<const Widget*, size_t> where;
    bool whereKnown = false;
    size_t gaps = 0;
    // Counts how often the list was closed up, so that RemoveAllChildren can tell when its index
    // has gone stale.
    unsigned closings = 0;
    bool hoverDue = false;
};

WidgetContainer::WidgetContainer() = default;

WidgetContainer::~WidgetContainer() = default;

const std::vector<Widget*>& WidgetContainer::Compacted() const
{
    if (removals && removals->gaps) {
        std::erase(children, nullptr);
        removals->gaps = 0;
        // Closing up shifts the later children, so the stored indices no longer hold.
        removals->whereKnown = false;
        ++removals->closings;
    }
    return children;
}

std::vector<Widget*>& WidgetContainer::Compacted()
{
    static_cast<const WidgetContainer*>(this)->Compacted();
    return children;
}

void WidgetContainer::BeginRemovals()
{
    if (!removals)
        removals = std::make_unique<Removals>();
    ++removals->depth;
}

void WidgetContainer::EndRemovals()
{
    if (!removals || --removals->depth > 0)
        return;
    // Must come before the reset: the gap count goes with removals, and without it Compacted would
    // leave the null entries in the list. The hover flag is copied out for the same reason.
    Compacted();
    const bool hover = removals->hoverDue;
    removals.reset();
    if (hover && manager)
        manager->UpdateHover();
}

int WidgetContainer::FindChild(const Widget* child) const
{
    Compacted();
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i] == child)
            return static_cast<int>(i);
    }
    return -1;
}

void WidgetContainer::TakeOut(Widget* child)
{
    const int index = FindChild(child);  // closes the list up
    if (index < 0)
        return;
    // With the cursor at 3, taking out child 1 moves it to 2, where the same child now stands.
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
    Compacted();
    // An insertion at or before the cursor pushes the current child up by one; without this step
    // the pass would update that child a second time.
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
    for (size_t i = 0; i < node->Compacted().size(); ++i)
        node->AttachToManager(node->children[i]);
}

void WidgetContainer::DetachFromManager(Widget* node)
{
    // Released from the top down, so that a parent has left the focus history before its child
    // gives up the focus; otherwise the focus could return to a parent that is leaving as well.
    if (node->manager)
        node->manager->ReleaseWidget(node);
    for (size_t i = 0; i < node->Compacted().size(); ++i)
        DetachFromManager(node->children[i]);
    if (node->manager) {
        node->OnDetached();
        // Cleared after OnDetached, so the handler can still reach the manager.
        node->manager = nullptr;
    }
}

void WidgetContainer::RemoveChild(Widget* child)
{
    // During an update pass the cursor has to follow each removal, so the slower path through
    // TakeOut is taken even inside a batch.
    if (removals && updateCursor == CursorIdle) {
        // A gap instead of closing the list up, and the hover widget later.
        auto index = [this, child]() -> std::ptrdiff_t {
            if (!removals->whereKnown) {
                removals->where.clear();
                for (size_t i = 0; i < children.size(); ++i)
                    if (children[i])
                        removals->where.emplace(children[i], i);
                removals->whereKnown = true;
            }
            const auto at = removals->where.find(child);
            return at == removals->where.end() ? -1 : static_cast<std::ptrdiff_t>(at->second);
        };
        if (index() < 0)
            return;
        DetachFromManager(child);
        child->parent = nullptr;
        // OnDetached may have changed the list meanwhile.
        const std::ptrdiff_t at = index();
        if (at >= 0) {
            children[static_cast<size_t>(at)] = nullptr;
            removals->where.erase(child);
            ++removals->gaps;
        }
        removals->hoverDue = true;
        return;
    }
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
    BeginRemovals();
    // The first child left stands after the gaps at the front of the list.
    size_t first = 0;
    unsigned closings = removals->closings;
    for (;;) {
        // A handler that asks for the child count closes the list up. With A and B of A, B, C, D
        // gone, first is 2; if removing C closes the list, D ends up at 1 and would be missed
        // without starting over.
        if (removals->closings != closings) {
            first = 0;
            closings = removals->closings;
        }
        while (first < children.size() && !children[first])
            ++first;
        if (first == children.size())
            break;
        Widget* child = children[first];
        if (recursive)
            child->RemoveAllChildren(deleteLater, recursive);
        RemoveChild(child);
        if (deleteLater && manager)
            manager->DeleteLater(child);
    }
    EndRemovals();
}

void WidgetContainer::BringToFront(Widget* child)
{
    Compacted();
    if (!children.empty() && children.back() == child)
        return;
    // A child that brings itself to the front during its own update is updated again when the pass
    // reaches it at the end.
    TakeOut(child);
    InsertAt(GetChildCount(), child);
}

void WidgetContainer::SendToBack(Widget* child)
{
    Compacted();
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
    // Taken out first, so that the reference's index is read from the shortened list: placing A
    // above C in A, B, C finds C at 1 and inserts at 2, giving B, C, A.
    TakeOut(child);
    const int at = FindChild(reference);
    InsertAt(at < 0 ? GetChildCount() : at + 1, child);
}

void WidgetContainer::SortChildren(const Comparison& goesBefore)
{
    Compacted();
    std::stable_sort(children.begin(), children.end(), goesBefore);
}

void WidgetContainer::SortChildrenByKey(int (*key)(const Widget* child))
{
    Compacted();
    bool sorted = true;
    for (size_t i = 1; i < children.size() && sorted; ++i)
        sorted = key(children[i - 1]) <= key(children[i]);
    if (sorted)
        return;
    // Each key is kept beside its child, so the sort compares numbers without calling key.
    std::vector<std::pair<int, Widget*>> keyed;
    keyed.reserve(children.size());
    for (Widget* child : children)
        keyed.emplace_back(key(child), child);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < children.size(); ++i)
        children[i] = keyed[i].second;
}

Widget* WidgetContainer::GetChildAt(float x, float y)
{
    Compacted();
    for (size_t i = children.size(); i-- > 0;) {
        Widget* child = children[i];
        if (!child->visible || !child->manager)
            continue;
        const float localX = x - child->rect.x;
        const float localY = y - child->rect.y;
        // The subtree is searched whether or not the point lies in the child's own rectangle, so a
        // grandchild that sticks out of it can still be hit.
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
    while (updateCursor < GetChildCount()) {  // closes the list up
        cursorMoved = false;
        Widget* child = children[static_cast<size_t>(updateCursor)];
        if (!child->updateSuspended)
            child->Update(dt);
        // When the child took itself out, its successor already stands at this index, and
        // advancing would skip it.
        if (!cursorMoved)
            ++updateCursor;
    }
}

void WidgetContainer::Draw(Canvas& canvas)
{
    OnDraw(canvas);
    IntRect clip;
    Matrix3 transform;
    // Read after OnDraw, so a clip or transform that OnDraw leaves set applies to the children as
    // well.
    canvas.GetClipRect(clip);
    canvas.GetTransform(transform);
    for (size_t i = 0; i < Compacted().size(); ++i) {
        Widget* child = children[i];
        if (!child->visible)
            continue;
        canvas.Translate(child->rect.x, child->rect.y);
        child->Draw(canvas);
        canvas.SetTransform(transform);
        canvas.SetClipRect(clip);
    }
}
