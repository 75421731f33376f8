#pragma once
// A node of the widget tree: an ordered list of child widgets (drawn first to last, hit last to
// first), a rectangle relative to the parent, the recursive update, draw and hit-test passes, and
// the bookkeeping that tells a subtree when it joins or leaves the widget manager's tree.
//
// A container never owns its children: destroying one frees only its list. Widgets that leave the
// tree while in use are deleted through WidgetManager::DeleteLater, or by their owner.

#include "Engine/foundation/Object.h"
#include "Engine/foundation/Rect.h"

#include <functional>
#include <memory>
#include <vector>

class Canvas;
class Widget;
class WidgetManager;

class WidgetContainer : public Object {
    ZV_DECLARE_CREATABLE_CLASS(WidgetContainer)

public:
    // Whether the first widget goes before the second.
    using Comparison = std::function<bool(Widget* first, Widget* second)>;

    WidgetContainer();
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;
    ~WidgetContainer() override;

    // Appends the child on top and makes this node its parent; in the manager's tree the child's
    // subtree is attached and the hover widget re-evaluated. The child must have no parent.
    virtual void AddChild(Widget* child);
    // Detaches the child's subtree and takes it out of the list; nothing when it is no child.
    virtual void RemoveChild(Widget* child);
    // Removes every child (first each child's own children, when recursive); with deleteLater
    // and a manager, the removed children are handed to its deferred deletion. The hover widget
    // is re-evaluated once, at the end.
    virtual void RemoveAllChildren(bool deleteLater, bool recursive);
    // Between the two (they nest), RemoveChild takes a child out in constant time and the hover
    // widget is re-evaluated once, at the end: for letting go of many children of a large node.
    void BeginRemovals();
    void EndRemovals();
    // The reordering operations expect a child of this node: they insert the widget even when it
    // was not in the list, without making this node its parent.
    virtual void BringToFront(Widget* child);
    virtual void SendToBack(Widget* child);
    // Just before (below) or after (above) the reference; at the end when it is no child.
    virtual void PlaceBelow(Widget* child, Widget* reference);
    virtual void PlaceAbove(Widget* child, Widget* reference);
    // The topmost visible widget of the tree below this node that takes the mouse at the point
    // (this node's coordinates); only widgets in the manager's tree are hit.
    virtual Widget* GetChildAt(float x, float y);
    // A stable sort of the drawing order.
    virtual void SortChildren(const Comparison& goesBefore);
    // The same by a number for each child, ascending: each child's number is taken once, and
    // children already in order are left as they are.
    void SortChildrenByKey(int (*key)(const Widget* child));
    // OnUpdate, then every child whose update is not suspended, visible or not. Children may be
    // added, removed or moved meanwhile; the pass must not be re-entered on the same node.
    virtual void Update(float dt);
    // OnDraw, then every visible child translated to its position; whatever a child does to the
    // canvas's transform and clip is undone after it.
    virtual void Draw(Canvas& canvas);
    virtual void OnUpdate(float /*dt*/) {}
    virtual void OnDraw(Canvas& /*canvas*/) {}
    // Whether the point (this node's coordinates) lies on the node, edges included.
    virtual bool HitTest(float x, float y);

    // The first position of the widget in the children list; -1 when absent.
    int FindChild(const Widget* child) const;
    // Called on a node in the manager's tree: gives the node (when it has no manager yet) and
    // then its whole subtree this node's manager, parents before children, with OnAttached.
    void AttachToManager(Widget* node);
    // The manager lets go of the node's subtree top-down; OnDetached runs bottom-up.
    static void DetachFromManager(Widget* node);

    WidgetManager* GetManager() const { return manager; }
    WidgetContainer* GetParent() const { return parent; }
    const std::vector<Widget*>& GetChildren() const { return Compacted(); }
    int GetChildCount() const { return static_cast<int>(Compacted().size()); }
    Widget* GetChild(int index) const { return Compacted()[static_cast<size_t>(index)]; }

    // Position relative to the parent's origin, and size. Writing it directly skips the hover
    // bookkeeping of Widget::SetPosition and Widget::SetSize.
    Rect rect;

protected:
    // The manager's own manager is itself.
    WidgetManager* manager = nullptr;
    WidgetContainer* parent = nullptr;

private:
    static constexpr int CursorIdle = -1;

    // Takes the widget out of the list, moving the update cursor on when it stood on it.
    void TakeOut(Widget* child);
    // Inserts at the index, keeping the update cursor on the child it stood on.
    void InsertAt(int index, Widget* child);
    // The list without the gaps removals in progress left.
    const std::vector<Widget*>& Compacted() const;
    std::vector<Widget*>& Compacted();

    struct Removals;
    // Gaps stand where children left during removals: the list is closed up before any other use.
    mutable std::vector<Widget*> children;
    mutable std::unique_ptr<Removals> removals;
    // The index of the child the running update pass is at; CursorIdle outside a pass.
    int updateCursor = CursorIdle;
    // Set when a removal or move during the pass has already advanced the cursor.
    bool cursorMoved = false;
};
