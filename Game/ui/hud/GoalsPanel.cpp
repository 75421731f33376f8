/*
 * Keeps a row of goal widgets in order by a small state machine. OnUpdate handles the title tip,
 * then calls the step methods that the current state admits; a step that finds work changes the
 * state, which shuts out later steps in the same update. Appearing falls back to idle, while
 * completing and reopening pass through moving, which SettleStep ends once the shown widgets have
 * reached their target slots. The steps set targets, flags and timers on the widgets and wait for
 * values such as appearPhase and completedFade to reach their end, so the widgets must be updated
 * between steps.
 */
#include "Game/ui/hud/GoalsPanel.h"

#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/Font.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/effects/ParticleEmitter.h"
#include "Game/goals/Goal.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/hud/GoalWidget.h"
#include "Game/ui/hud/Hud.h"

#include <algorithm>

ZV_IMPLEMENT_CLASS(GoalsPanel, Widget)

namespace {

constexpr float TipFadeSpeed = 6;
// Completions make no sound or burst while the level is this young.
constexpr float QuietCompleteTime = 1;
// Long enough to finish every animation at once.
constexpr float FastForwardStep = 1000;

// Has to be tested before IsDone, which reads the goal without a null check.
bool Counts(const GoalWidget* widget)
{
    return widget->goal && !widget->goal->invisible && widget->goal->started;
}

bool IsDone(const GoalWidget* widget)
{
    return widget->goal->state == Goal::Complete || widget->goal->state == Goal::CompletedNow;
}

// Without a level the age is 0, which falls within the quiet period.
float LevelAge(const Hud* hud)
{
    return hud && hud->level ? hud->level->secondClock : 0.0f;
}

} // namespace

GoalsPanel::GoalsPanel(Hud* hud) : hud(hud)
{
    receivesMouse = false;
}

GoalsPanel::~GoalsPanel()
{
    RemoveAllChildren(false, false);
    // A group's first member may point at the group's widget too.
    if (hud && hud->level) {
        // The goals are read here, so the level has to outlive the panel. Their pointers are
        // cleared before the widgets are deleted, or the goals would keep dangling ones.
        for (Goal* goal : hud->level->goals) {
            if (widgets.Contains(goal->widget))
                goal->widget = nullptr;
        }
    }
    for (GoalWidget* widget : widgets)
        delete widget;
}

bool GoalsPanel::IsShown(const GoalWidget* widget) const
{
    return widget->GetParent() == this;
}

// A finger leaves no hover behind, so on touch screens the press decides.
bool GoalsPanel::IsHeld(const GoalWidget* widget) const
{
    const bool touch = GetManager() && GetManager()->IsTouchMode();
    return touch ? widget->pressed : widget->hovered;
}

void GoalsPanel::OnAttached()
{
    placedCount = 0;
    if (widgets.GetCount() == 0 && hud && hud->level) {
        for (Goal* goal : hud->level->goals) {
            GoalWidget* widget = goal->CreateHudWidget();
            if (!widget)
                continue;
            widget->panel = this;
            widgets.Add(widget);
        }
    }
    // Each step starts an animation, the long update ends it, and the next call of the step sees
    // the end and moves the state on. The first pair pops the widgets in, the second marks and
    // fades the completed ones, and the last update finishes a glide to new slots. If SettleStep
    // still found a glide open, the next ordinary OnUpdate returns the panel to idle.
    AppearStep();
    UpdateAllWidgets(FastForwardStep);
    AppearStep();
    CompleteStep();
    UpdateAllWidgets(FastForwardStep);
    CompleteStep();
    SettleStep();
    UpdateAllWidgets(FastForwardStep);
}

void GoalsPanel::OnDetached()
{
    RemoveAllChildren(false, false);
}

void GoalsPanel::UpdateAllWidgets(float dt)
{
    for (GoalWidget* widget : widgets)
        widget->OnUpdate(dt);
}

void GoalsPanel::OnUpdate(float dt)
{
    // At full alpha over a held widget neither branch runs. The index is given up only once the
    // tip has faded to 0, so a newly hovered widget waits for the old title to go.
    if (tipAlpha < 1 && tipIndex >= 0 && IsHeld(widgets[tipIndex])) {
        tipAlpha = std::min(1.0f, tipAlpha + TipFadeSpeed * dt);
    } else if (tipIndex >= 0 && !IsHeld(widgets[tipIndex])) {
        tipAlpha -= TipFadeSpeed * dt;
        if (tipAlpha <= 0) {
            tipAlpha = 0;
            tipIndex = -1;
        }
    }
    for (int i = 0; i < widgets.GetCount(); ++i) {
        GoalWidget* widget = widgets[i];
        if (!Counts(widget))
            continue;
        if (tipIndex < 0 && widget->hovered)
            tipIndex = i;
        if (IsShown(widget))
            widget->description = widget->goal->GetDescription();
    }
    // The state is read afresh before each step, so the order sets the priority from idle: new
    // goals first, then completions, then reopenings.
    if (state == GoalsPanelIdle || state == GoalsPanelAppearing || state == GoalsPanelMoving)
        AppearStep();
    if (state == GoalsPanelIdle || state == GoalsPanelMoving)
        SettleStep();
    if (state == GoalsPanelIdle || state == GoalsPanelCompleting)
        CompleteStep();
    if (state == GoalsPanelIdle || state == GoalsPanelReopening)
        ReopenStep();
}

int GoalsPanel::NextFreeSlot(const GoalWidget* widget) const
{
    // One past the highest slot among the other open widgets on show, or 0 when there are none.
    int slot = 0;
    for (const GoalWidget* other : widgets) {
        if (other != widget && other->placed && IsShown(other) && !other->completed)
            slot = std::max(slot, other->slot + 1);
    }
    return slot;
}

void GoalsPanel::AppearStep()
{
    bool allDone = state == GoalsPanelAppearing;
    int extra = 0;
    for (GoalWidget* w : widgets) {
        if (!Counts(w))
            continue;
        if (state == GoalsPanelAppearing && w->placed && IsShown(w) && w->appearPhase < 3)
            allDone = false;
        if (IsShown(w))
            continue;
        // Each widget held up earlier in this pass reserves one more slot. With an open widget in
        // slot 0 and a completed one in slot 1, two new goals ask for slots 1 and 2 and push the
        // completed one to 2, then to 3.
        const int slot = NextFreeSlot(w) + extra;
        if (state == GoalsPanelMoving || state == GoalsPanelIdle) {
            bool blocked = false;
            for (const GoalWidget* other : widgets)
                blocked = blocked || (other != w && other->placed && other->completed && other->targetSlot == slot);
            if (blocked) {
                // The completed widgets make room; this one waits for the glide.
                ++extra;
                for (GoalWidget* other : widgets) {
                    if (other->targetSlot >= slot)
                        ++other->targetSlot;
                }
                state = GoalsPanelMoving;
            }
        }
        // After a block the state is moving, so the widget is not added yet; a later pass from
        // idle finds the slot free. Once one widget is added the state is appearing, and the rest
        // join without the check for blocking.
        if (state == GoalsPanelAppearing || state == GoalsPanelIdle) {
            state = GoalsPanelAppearing;
            AddChild(w);
            w->placed = true;
            w->slot = w->targetSlot = slot;
            ++placedCount;
            w->MoveToSlot();
        }
    }
    if (allDone)
        state = GoalsPanelIdle;
}

void GoalsPanel::SettleStep()
{
    bool allDone = state == GoalsPanelMoving;
    for (const GoalWidget* w : widgets) {
        if (IsShown(w) && Counts(w) && (w->moveAlpha < 1 || w->targetSlot != w->slot))
            allDone = false;
    }
    if (allDone)
        state = GoalsPanelIdle;
}

void GoalsPanel::CompleteStep()
{
    bool allDone = state == GoalsPanelCompleting;
    const bool iconFlying = hud && hud->IsGoalIconFlying(nullptr);
    for (GoalWidget* w : widgets) {
        if (!IsShown(w) || !Counts(w))
            continue;
        const bool done = IsDone(w);
        // A completion in progress holds the state until its fade reaches 1.
        if (w->completed && done && w->completedFade < 1) {
            allDone = false;
        } else if (!w->completed && done && !iconFlying) {
            state = GoalsPanelCompleting;
            const bool audible = LevelAge(hud) > QuietCompleteTime;
            if (audible && MyGameApp::Instance)
                MyGameApp::Instance->PlaySound(SndGoalChecked);
            w->completed = true;
            // Lowered first, so that it names the last slot of the old open group. With open
            // widgets in slots 0, 1 and 2, completing slot 0 gives 2: the others drop to 0 and 1
            // and this one goes to 2, ahead of the widgets completed before.
            --placedCount;
            w->bounceTimer = 2;
            if (w->completionEmitter && !w->completionEmitter->IsActive() && audible)
                w->completionEmitter->Start();
            if (w->targetSlot != placedCount) {
                for (GoalWidget* other : widgets) {
                    if (other != w && IsShown(other) && other->targetSlot > w->targetSlot &&
                        other->targetSlot <= placedCount)
                        --other->targetSlot;
                }
                w->targetSlot = placedCount;
            }
        }
    }
    if (allDone)
        state = GoalsPanelMoving;
}

void GoalsPanel::ReopenStep()
{
    bool allDone = state == GoalsPanelReopening;
    for (GoalWidget* w : widgets) {
        if (!IsShown(w) || !Counts(w))
            continue;
        const bool done = IsDone(w);
        if (!w->completed && !done && w->completedFade > 0) {
            allDone = false;
        } else if (w->completed && !done) {
            state = GoalsPanelReopening;
            w->completed = false;
            ++placedCount;
            // The slot right after the open widgets already suits a reopened one, so it stays
            // there. With slot 0 open and slots 1 and 2 completed, reopening slot 2 sends it to
            // slot 0 and shifts the others to 1 and 2; reopening slot 1 moves nothing.
            if (w->targetSlot != 0 && w->targetSlot != placedCount - 1) {
                for (GoalWidget* other : widgets) {
                    if (other != w && IsShown(other) && other->targetSlot >= 0 && other->targetSlot < w->targetSlot)
                        ++other->targetSlot;
                }
                w->targetSlot = 0;
            }
        }
    }
    if (allDone)
        state = GoalsPanelMoving;
}

void GoalsPanel::OnDraw(Canvas& canvas)
{
    if (tipIndex < 0 || tipIndex >= widgets.GetCount() || !IsShown(widgets[tipIndex]))
        return;
    const uint8_t alpha = static_cast<uint8_t>(std::clamp(static_cast<int>(tipAlpha * 255), 0, 255));
    canvas.DrawImageColored(ResHud.goalTip, 7, -88, Color32(255, 255, 255, alpha));
    const Goal* goal = widgets[tipIndex]->goal;
    if (FontTrebuchetMSBold10 && goal)
        FontTrebuchetMSBold10->DrawTextInRect(&canvas, goal->title, Rect(17, -80, 319, 48), Color32(97, 63, 15, alpha),
                                              15, 0);
}
