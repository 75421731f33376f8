/*
 * Exercises the widget tree from attachment to deletion: the order of events, changes made in the
 * middle of an update, hit testing, reordering, hover and coordinate conversion. Probes write what
 * happens to them into a shared journal, and the tests compare it with an expected sequence,
 * clearing it after the set-up so that just the step under test remains. The fixture owns the
 * probes it makes, while the manager deletes what is queued with it or still in its tree when it
 * is destroyed. A probe must therefore have one owner at a time, which is why ownership is
 * released before a deletion and the tree is emptied after each test.
 */
#include "Engine/runtime/gui/Widget.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "tests/Engine/runtime/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using guitest::Filtered;
using guitest::Journal;
using guitest::Probe;

namespace {

// The mouse stays away from the widgets unless a test moves it.
void ParkMouse(WidgetManager& manager)
{
    // The rectangles used in these tests start at 0 or above, so this point lies over none of
    // them. The update that follows settles the hover there, and no enter event gets into a
    // journal by accident.
    manager.OnMouseMove(-1000, -1000);
    manager.Update(0);
}

// Members are destroyed in reverse order: the manager first, then the probes, then the journal.
// The manager can thus still reach its widgets, and the probes their journal, while they go away.
class WidgetTreeTest : public testing::Test {
protected:
    void SetUp() override { ParkMouse(manager_); }

    // A probe owned by the test; tests that hand one to the deferred deletion release it first.
    Probe* Make(const std::string& name, Rect bounds = Rect(0, 0, 0, 0))
    {
        // The raw pointer handed out stays valid when the vector grows, because only the
        // unique_ptr moves and not the probe.
        owned_.push_back(std::make_unique<Probe>(journal_, name, bounds));
        // A probe that dies with the fixture leaves no "deleted" entry. Release turns the
        // recording on again.
        owned_.back()->recordDeletion = false;
        return owned_.back().get();
    }
    // Gives up ownership, for a widget the manager is to delete.
    Probe* Release(Probe* probe)
    {
        for (auto& p : owned_) {
            if (p.get() == probe) {
                // The slot stays in the vector as an empty pointer, which the loop passes over in
                // later calls. From here on something else must delete the probe.
                p.release()->recordDeletion = true;
                break;
            }
        }
        return probe;
    }

    void TearDown() override
    {
        // The manager's destructor deletes whatever is still in its tree. Without this step it
        // would delete probes that owned_ deletes as well.
        manager_.RemoveAllChildren(false, true);
    }

    Journal journal_;
    std::vector<std::unique_ptr<Probe>> owned_;
    WidgetManager manager_;
};

// Attaching goes down the tree, a parent before its children and the children in order. Detaching
// goes the other way, so a widget still has its attached parent while it is being detached.
TEST_F(WidgetTreeTest, AttachingRunsParentsBeforeChildrenAndDetachingRunsBottomUp)
{
    Probe* node = Make("N");
    Probe* first = Make("A");
    Probe* grandchild = Make("A1");
    Probe* second = Make("B");
    // The whole subtree is put together first, so the single AddChild on the manager has to attach
    // all four widgets.
    first->AddChild(grandchild);
    node->AddChild(first);
    node->AddChild(second);
    EXPECT_TRUE(journal_.empty()) << "nothing is attached outside the manager's tree";

    manager_.AddChild(node);
    EXPECT_EQ(journal_, (Journal{"N attached", "A attached", "A1 attached", "B attached"}));
    EXPECT_EQ(grandchild->GetManager(), &manager_);
    EXPECT_EQ(node->GetParent(), &manager_);
    EXPECT_EQ(manager_.GetManager(), &manager_);

    // The focus sits two levels below the widget that is removed. Its blur must come before the
    // first detachment, and the manager must not keep a pointer to a widget that has left the
    // tree.
    manager_.SetFocus(grandchild);
    journal_.clear();
    manager_.RemoveChild(node);
    EXPECT_EQ(journal_, (Journal{"A1 blur", "A1 detached", "A detached", "B detached", "N detached"}));
    EXPECT_EQ(grandchild->GetManager(), nullptr);
    EXPECT_EQ(node->GetParent(), nullptr);
    EXPECT_EQ(first->GetParent(), node) << "the subtree stays together";
    EXPECT_EQ(manager_.GetFocusWidget(), nullptr);
}

TEST_F(WidgetTreeTest, ChildrenAddedInsideTheTreeAttachAtOnce)
{
    Probe* screen = Make("S");
    manager_.AddChild(screen);
    Probe* control = Make("C");
    screen->AddChild(control);
    EXPECT_EQ(Filtered(journal_, "C"), (Journal{"C attached"}));
    screen->RemoveChild(control);
    EXPECT_EQ(Filtered(journal_, "C"), (Journal{"C attached", "C detached"}));
    journal_.clear();
    screen->RemoveChild(control);
    EXPECT_TRUE(journal_.empty()) << "removing a widget that is no child does nothing";
}

// The update pass while children add, remove and move one another.
struct UpdateCase {
    const char* name;
    // Runs while the child in the first argument updates; the rest are A, B, C.
    std::function<void(WidgetContainer& parent, Probe* a, Probe* b, Probe* c, Probe* extra)> duringA;
    // The whole journal of one update pass, so an entry too many or a missing one fails the case
    // as well.
    Journal expected;
};

// The pass follows the children as they stand at the moment, not a copy made at its start. A child
// added meanwhile gets its update in the same pass, a removed one gets none, and no neighbour is
// skipped when the list shifts under the pass.
TEST_F(WidgetTreeTest, UpdatePassCopesWithChangesToTheChildren)
{
    // In the last case A moves itself while it updates, and A B C becomes B A C. The pass goes on
    // with B, meets A a second time at its new place and ends with C. Moving to the back changes
    // nothing here, as A is already the first child.
    const UpdateCase cases[] = {
        {"a child removing itself", [](WidgetContainer& p, Probe* a, Probe*, Probe*, Probe*) { p.RemoveChild(a); },
         {"A update", "B update", "C update"}},
        {"a child adding one", [](WidgetContainer& p, Probe*, Probe*, Probe*, Probe* d) { p.AddChild(d); },
         {"A update", "B update", "C update", "D update"}},
        {"a child bringing itself to front",
         [](WidgetContainer& p, Probe* a, Probe*, Probe*, Probe*) { p.BringToFront(a); },
         {"A update", "B update", "C update", "A update"}},
        {"a child removing the next one",
         [](WidgetContainer& p, Probe*, Probe* b, Probe*, Probe*) { p.RemoveChild(b); }, {"A update", "C update"}},
        {"a child sending itself to the back",
         [](WidgetContainer& p, Probe* a, Probe*, Probe*, Probe*) { p.SendToBack(a); },
         {"A update", "B update", "C update"}},
        {"a child placed below the next one",
         [](WidgetContainer& p, Probe* a, Probe*, Probe* c, Probe*) { p.PlaceBelow(a, c); },
         {"A update", "B update", "A update", "C update"}},
    };
    for (const UpdateCase& test : cases) {
        SCOPED_TRACE(test.name);
        journal_.clear();
        // The parent is not in the manager's tree, so no attach or detach entries mix with the
        // updates.
        Widget parent;
        Probe* a = Make("A");
        Probe* b = Make("B");
        Probe* c = Make("C");
        Probe* d = Make("D");
        parent.AddChild(a);
        parent.AddChild(b);
        parent.AddChild(c);
        bool once = false;
        // A can be updated twice in one pass, and the flag keeps the second update from repeating
        // the change. The callback refers to locals of this iteration, so A must not be updated
        // after it ends.
        a->onUpdate = [&] {
            if (!once) {
                once = true;
                test.duringA(parent, a, b, c, d);
            }
        };
        parent.Update(0.01f);
        EXPECT_EQ(journal_, test.expected);
        // The probes belong to the fixture and outlive this parent, so they are taken out before
        // it goes out of scope.
        parent.RemoveAllChildren(false, false);
    }
}

TEST_F(WidgetTreeTest, SuspendedChildrenAreSkippedWithTheirSubtreeButStillHit)
{
    Probe* screen = Make("S", Rect(0, 0, 100, 100));
    Probe* suspended = Make("P", Rect(0, 0, 50, 50));
    Probe* inside = Make("P1", Rect(0, 0, 10, 10));
    Probe* hidden = Make("H", Rect(60, 60, 10, 10));
    suspended->AddChild(inside);
    screen->AddChild(suspended);
    screen->AddChild(hidden);
    manager_.AddChild(screen);
    suspended->updateSuspended = true;
    hidden->visible = false;
    journal_.clear();

    // Suspension stops the update of P and of P1 below it, while hiding H does not stop its
    // update.
    manager_.Update(0.01f);
    EXPECT_EQ(journal_, (Journal{"S update", "H update"})) << "invisible children are still updated";
    // The points tell the layers apart: (5, 5) lies in P1, (30, 30) in P but outside P1, and (65,
    // 65) in the hidden H, so the screen behind it is found.
    EXPECT_EQ(manager_.GetChildAt(5, 5), inside);
    EXPECT_EQ(manager_.GetChildAt(30, 30), suspended);
    EXPECT_EQ(manager_.GetChildAt(65, 65), screen) << "an invisible child is not hit";
}

TEST_F(WidgetTreeTest, HitTestFindsTheTopmostWidgetThatTakesTheMouse)
{
    Probe* below = Make("A", Rect(0, 0, 10, 10));
    Probe* above = Make("B", Rect(5, 5, 10, 10));
    manager_.AddChild(below);
    manager_.AddChild(above);
    // A covers 0 to 10 and B covers 5 to 15 on both axes, so (7, 7) lies in both.
    EXPECT_EQ(manager_.GetChildAt(7, 7), above) << "the last child is hit first";
    EXPECT_EQ(manager_.GetChildAt(2, 2), below);
    EXPECT_EQ(manager_.GetChildAt(10, 3), below) << "the right edge belongs to the rectangle";
    EXPECT_EQ(manager_.GetChildAt(10.5f, 3), nullptr);

    Probe* glass = Make("G", Rect(20, 20, 30, 30));
    // The pane's position is relative to the glass: 20 + 40 = 60, so it covers x from 60 to 65 and
    // y from 20 to 25. The glass itself ends at x = 50.
    Probe* pane = Make("G1", Rect(40, 0, 5, 5));
    glass->receivesMouse = false;
    glass->AddChild(pane);
    manager_.AddChild(glass);
    EXPECT_EQ(manager_.GetChildAt(25, 25), nullptr) << "a widget that does not take the mouse is passed";
    EXPECT_EQ(manager_.GetChildAt(62, 22), pane) << "descendants are hit outside their parent's rectangle";

    above->disabled = true;
    EXPECT_EQ(manager_.GetChildAt(7, 7), above) << "disabled widgets are hit like any other";

    Widget detached;
    Probe* orphan = Make("O", Rect(0, 0, 10, 10));
    detached.AddChild(orphan);
    EXPECT_EQ(detached.GetChildAt(5, 5), nullptr) << "widgets outside the manager's tree are never hit";
    EXPECT_EQ(Widget().GetChildAt(0, 0), nullptr);
    detached.RemoveChild(orphan);
}

// A later place in the child list means drawn later and therefore on top. PlaceAbove puts a child
// just after the reference, PlaceBelow just before it.
TEST_F(WidgetTreeTest, ReorderingMovesChildrenInTheDrawingOrder)
{
    Widget parent;
    Probe* a = Make("A");
    Probe* b = Make("B");
    Probe* c = Make("C");
    parent.AddChild(a);
    parent.AddChild(b);
    parent.AddChild(c);
    auto order = [&] {
        std::string names;
        for (Widget* w : parent.GetChildren())
            names += w == a ? 'A' : (w == b ? 'B' : 'C');
        return names;
    };
    parent.PlaceAbove(a, c);
    EXPECT_EQ(order(), "BCA") << "above the last child is the end";
    parent.PlaceBelow(a, b);
    EXPECT_EQ(order(), "ABC");
    parent.PlaceBelow(c, nullptr);
    EXPECT_EQ(order(), "ABC") << "a reference that is no child puts it at the end";
    parent.SendToBack(c);
    EXPECT_EQ(order(), "CAB");
    parent.BringToFront(c);
    EXPECT_EQ(order(), "ABC");
    // FindChild gives the index in the drawing order, or -1 for a pointer that is no child.
    EXPECT_EQ(parent.FindChild(b), 1);
    EXPECT_EQ(parent.FindChild(nullptr), -1);

    // B and C tie at y = 1 and A has 2, so A goes last and the tie shows whether the sort is
    // stable.
    a->rect.y = 2;
    b->rect.y = 1;
    c->rect.y = 1;
    parent.SortChildren([](Widget* x, Widget* y) { return x->rect.y < y->rect.y; });
    EXPECT_EQ(order(), "BCA") << "equal children keep their order";
    parent.RemoveAllChildren(false, false);
    EXPECT_EQ(parent.GetChildCount(), 0);
}

TEST_F(WidgetTreeTest, RemovingAllChildrenHandsThemToTheDeferredDeletionDeepestFirst)
{
    Probe* screen = Make("S");
    // The four widgets to be deleted are released first, while the screen stays with the fixture
    // and survives.
    Probe* a = Release(Make("A"));
    Probe* a1 = Release(Make("A1"));
    Probe* a2 = Release(Make("A2"));
    Probe* b = Release(Make("B"));
    a->AddChild(a1);
    a->AddChild(a2);
    screen->AddChild(a);
    screen->AddChild(b);
    manager_.AddChild(screen);
    journal_.clear();

    screen->RemoveAllChildren(true, true);
    EXPECT_EQ(screen->GetChildCount(), 0);
    EXPECT_EQ(Filtered(journal_, "A1 ").size(), 1u) << "detached once, not yet deleted";
    journal_.clear();
    manager_.Update(0.01f);
    EXPECT_EQ(journal_, (Journal{"A1 deleted", "A2 deleted", "A deleted", "B deleted", "S update"}))
        << "deleted at the start of the next update, before any widget updates";
}

TEST_F(WidgetTreeTest, RemovingAllChildrenOutsideTheTreeDeletesNothing)
{
    Widget parent;
    // The probe stays with the fixture. The call below has the same arguments that delete inside
    // the tree, yet here the children are just unlinked, so reading the probe afterwards is valid.
    Probe* a = Make("A");
    parent.AddChild(a);
    parent.RemoveAllChildren(true, true);
    EXPECT_EQ(parent.GetChildCount(), 0);
    EXPECT_EQ(a->GetParent(), nullptr);
}

TEST_F(WidgetTreeTest, WidgetsQueuedDuringTheUpdatePassAreDeletedAtTheNextOne)
{
    Probe* doomed = Release(Make("X"));
    Probe* other = Make("Y");
    manager_.AddChild(doomed);
    manager_.AddChild(other);
    // The widget removes and queues itself from inside its own update. It has to live until that
    // call returns, so the deletion waits for the next pass.
    doomed->onUpdate = [&] {
        manager_.RemoveChild(doomed);
        manager_.DeleteLater(doomed);
    };
    journal_.clear();
    manager_.Update(0.01f);
    EXPECT_EQ(journal_, (Journal{"X update", "X detached", "Y update"}));
    journal_.clear();
    manager_.Update(0.01f);
    EXPECT_EQ(journal_, (Journal{"X deleted", "Y update"}));
}

TEST_F(WidgetTreeTest, DestroyingTheManagerDeletesEveryWidgetStillInTheTree)
{
    // This journal is declared outside the inner scope because the manager's destructor, which
    // runs at the closing brace, still causes entries.
    Journal journal;
    {
        WidgetManager manager;
        ParkMouse(manager);
        // These probes are created with plain new, as the manager is to delete them.
        auto* screen = new Probe(journal, "S");
        auto* child = new Probe(journal, "C");
        screen->AddChild(child);
        manager.AddChild(screen);
        // A null pointer is accepted and leaves no trace in the journal.
        manager.DeleteLater(nullptr);
    }
    // The whole tree is detached before the first widget is deleted, and in both steps the child
    // comes before its parent.
    EXPECT_EQ(journal, (Journal{"S attached", "C attached", "C detached", "S detached", "C deleted", "S deleted"}));
}

TEST_F(WidgetTreeTest, MovingAndSizingFlagTheHoverForTheNextUpdate)
{
    Probe* target = Make("T", Rect(50, 50, 10, 10));
    manager_.AddChild(target);
    manager_.OnMouseMove(5, 5);
    manager_.Update(0);
    journal_.clear();

    // The mouse rests at (5, 5). The target now covers 0 to 10 and comes under it without any
    // mouse event.
    target->SetPosition(0, 0);
    EXPECT_EQ(manager_.GetHoverWidget(), nullptr) << "only flagged";
    manager_.Update(0);
    EXPECT_EQ(manager_.GetHoverWidget(), target);
    EXPECT_EQ(Filtered(journal_, "T enter"), (Journal{"T enter"}));

    // The target shrinks to 0 to 2, which leaves the mouse outside.
    target->SetSize(2, 2);
    manager_.Update(0);
    EXPECT_EQ(manager_.GetHoverWidget(), nullptr);

    target->receivesMouse = false;
    target->SetRect(0, 0, 20, 20);
    manager_.Update(0);
    EXPECT_EQ(manager_.GetHoverWidget(), nullptr) << "a widget that takes no mouse flags nothing";
    EXPECT_EQ(target->rect.width, 20);
}

TEST_F(WidgetTreeTest, PointsConvertToLocalCoordinates)
{
    Probe* screen = Make("S", Rect(100, 50, 500, 500));
    Probe* panel = Make("P", Rect(10, 20, 100, 100));
    screen->AddChild(panel);
    manager_.AddChild(screen);
    // The panel's origin on the screen is (100 + 10, 50 + 20) = (110, 70), so (115, 75) becomes
    // (5, 5). ParentToLocal subtracts just the panel's own position: 15 - 10 and 25 - 20.
    const Vector2 local = panel->ScreenToLocal(115, 75);
    EXPECT_FLOAT_EQ(local.x, 5);
    EXPECT_FLOAT_EQ(local.y, 5);
    const Vector2 inParent = panel->ParentToLocal(15, 25);
    EXPECT_FLOAT_EQ(inParent.x, 5);
    EXPECT_FLOAT_EQ(inParent.y, 5);
    panel->SetPositionVec(Vector2(1, 2));
    EXPECT_FLOAT_EQ(panel->rect.x, 1);
    EXPECT_FLOAT_EQ(panel->GetWidth(), 100);
    EXPECT_FLOAT_EQ(panel->GetHeight(), 100);
}

}  // namespace
