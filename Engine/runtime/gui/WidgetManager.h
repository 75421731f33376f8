#pragma once
// The root of the shown widget tree and the single receiver of raw input for it. The application
// creates it in its constructor (so it is always the first input listener), updates and draws it
// every frame and deletes it at shutdown; a screen is shown by adding it as a child and hidden by
// removing it.
//
// Routing: characters, keys and the wheel go to the focus widget; presses and releases to the
// capture widget or else the hover widget, through the optional input filter; mouse moves are
// stored and processed once per update, so several moves in a frame reach the widgets as one.
// Hover, focus and capture are plain pointers that the release rules clear whenever a widget
// leaves the tree, is hidden or is disabled. A released focus widget hands the focus back to the
// latest earlier holder still in the tree, so a dialog closing returns the keys to what opened it.

#include "Engine/foundation/Vector2.h"
#include "Engine/runtime/app/InputListener.h"
#include "Engine/runtime/gui/WidgetContainer.h"

#include <cstdint>
#include <vector>

class GameAppBase;

class WidgetManager : public WidgetContainer, public InputListener {
    ZV_DECLARE_CREATABLE_CLASS(WidgetManager)

public:
    // With an application: joins the end of its input listeners and draws on a canvas over it.
    explicit WidgetManager(GameAppBase* application = nullptr);
    // Removes every widget still in the tree and deletes it together with anything queued.
    ~WidgetManager() override;

    // Processes the mouse, the hover widget and the deferred deletions before the tree updates.
    void OnUpdate(float dt) override;

    // Deletes the widget at the start of the next update. It must have left its parent first,
    // and be handed over once.
    virtual void DeleteLater(Widget* widget);
    virtual void SetFocus(Widget* widget);
    // A new capture widget becomes the hover widget (without OnMouseEnter); clearing the capture
    // re-evaluates the hover widget from the mouse position.
    virtual void SetCapture(Widget* widget);
    // Drops the widget as hover, focus and capture widget; a dropped focus goes back to the latest
    // earlier holder that is still in the tree and not inside the widget.
    virtual void ReleaseWidget(Widget* widget);
    // While enabled, presses and releases reach only widgets that ignore the filter, or whose
    // button is allowed and whose input group shares a bit with the mask.
    virtual void SetInputFilter(bool enabled, bool left, bool right, bool middle, int32_t groupMask);

    void OnChar(int character) override;
    void OnKeyDown(int virtualKey) override;
    void OnKeyUp(int virtualKey) override;
    // Only stores the position; the next update processes it.
    void OnMouseMove(int x, int y) override;
    void OnMouseDown(int x, int y, int button) override;
    void OnMouseUp(int x, int y, int button) override;
    void OnMouseWheel(int notches) override;

    // Re-evaluates the widget under the last processed mouse position (not in touch mode, not
    // while a capture is set).
    void UpdateHover();
    // Re-evaluated at the next update.
    void SetHoverDirty() { hoverDirty = true; }
    // Draws the tree inside the letterbox, then the custom cursor over everything.
    void DrawAll();
    void ProcessMouseMove();
    void FlushDeferredDeletes();

    bool IsInputFilterEnabled() const { return inputFilterEnabled; }
    void GetInputFilterButtons(bool& left, bool& right, bool& middle) const;
    int32_t GetInputFilterGroupMask() const { return inputGroupMask; }

    IntPoint GetMousePosition() const { return mousePosition; }
    Widget* GetHoverWidget() const { return hoverWidget; }
    Widget* GetFocusWidget() const { return focusWidget; }
    Widget* GetCaptureWidget() const { return captureWidget; }
    // Taps instead of a pointer: no hover between touches.
    bool IsTouchMode() const { return touchMode; }
    void SetTouchMode(bool on) { touchMode = on; }
    GameAppBase* GetApp() const { return app; }
    Canvas* GetCanvas() const { return canvas; }

private:
    // Whether presses and releases of the button reach the widget.
    bool PassesFilter(const Widget* widget, int button) const;
    // The target of a press or release: the capture widget, else the hover widget.
    Widget* PickTarget(int button) const;
    // Makes the widget the hover widget with the leave and enter notifications.
    void ChangeHover(Widget* widget);
    void LeaveHover();
    void DrawCursor();
    void ForgetFocusHolder(const Widget* widget);
    // The latest earlier focus holder outside the widget's subtree, taken off the history.
    Widget* TakeFocusReturn(const Widget* released);

    GameAppBase* app;
    bool touchMode = false;
    Widget* hoverWidget = nullptr;
    Widget* focusWidget = nullptr;
    Widget* captureWidget = nullptr;
    // Earlier focus holders, oldest first, each once; only widgets in the tree.
    std::vector<Widget*> focusHistory;
    Canvas* canvas = nullptr;
    IntPoint mousePosition;
    IntPoint newMousePosition;
    std::vector<Widget*> deferredDeletes;
    bool hoverDirty = false;
    bool inputFilterEnabled = false;
    bool buttonAllowed[3] = {false, false, false};
    int32_t inputGroupMask = 0;
};
