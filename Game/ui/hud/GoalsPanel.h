#pragma once
// The row of goal widgets at the bottom right of the HUD: open goals from slot 0 on, completed
// ones after them. It runs one animation step at a time (pop-in, completion, reopening, the
// glide to new slots) and holds a completion back while any goal icon is flying. Hovering a
// widget shows the goal's full title above the panel.

#include "Engine/foundation/Array.h"
#include "Engine/runtime/gui/Widget.h"

class GoalWidget;
class Hud;

enum GoalsPanelState {
    GoalsPanelIdle = 0,
    GoalsPanelAppearing = 1,
    GoalsPanelCompleting = 2,
    GoalsPanelReopening = 3,
    GoalsPanelMoving = 4,
};

class GoalsPanel : public Widget {
    ZV_DECLARE_CLASS(GoalsPanel)

public:
    explicit GoalsPanel(Hud* hud);
    // Deletes every widget.
    ~GoalsPanel() override;

    // Makes the widgets on first use and brings them to the present without animation, so a
    // loaded level shows every goal at its final slot and look.
    void OnAttached() override;
    // Detaches the widgets without deleting them.
    void OnDetached() override;
    void OnUpdate(float dt) override;
    void OnDraw(Canvas& canvas) override;

    int state = GoalsPanelIdle;
    Hud* hud;
    Array<GoalWidget*> widgets;
    // Placed widgets of open goals: a completed widget goes to the slot after them.
    int placedCount = 0;
    float tipAlpha = 0;
    int tipIndex = -1;

private:
    void AppearStep();
    void SettleStep();
    void CompleteStep();
    void ReopenStep();
    void UpdateAllWidgets(float dt);
    // The slot for a widget that is to pop in: after the placed open widgets.
    int NextFreeSlot(const GoalWidget* widget) const;
    bool IsHeld(const GoalWidget* widget) const;
    bool IsShown(const GoalWidget* widget) const;
};
