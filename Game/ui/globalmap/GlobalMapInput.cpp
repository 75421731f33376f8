// How the map takes the mouse and the keys: pointing at and clicking level pins, dragging, edge
// and key scrolling with inertia, and the scroll arrows that pop up while it moves.

#include "Game/ui/globalmap/GlobalMapScreen.h"

#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/Formatting.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/ui/globalmap/GlobalMapHudPanel.h"

#include <algorithm>

namespace {

constexpr float ScreenWidth = 1024;
constexpr int VkEscape = 27;
constexpr int VkLeft = 37;
constexpr int VkRight = 39;
constexpr float EdgeWidth = 50;
constexpr float EdgeBottom = 668;
// Presses at y 668 or lower never start a drag, the same limit as EdgeBottom sets for edge
// scrolling.
constexpr float DragBottom = 768 - 100;
constexpr float ScrollAcceleration = 1500;
constexpr float MaxScrollSpeed = 600;

// A level pin's hit box around its foot, in map pixels.
constexpr int PinHitLeft = 23;
constexpr int PinHitTop = 80;
constexpr int PinHitWidth = 45;
constexpr int PinHitHeight = 84;

bool IsLevelPin(const GlobalMapPin& pin)
{
    return pin.kind == PinCompleted || pin.kind == PinExpert || pin.kind == PinCurrent;
}

} // namespace

// Pins lie in map pixels and the map scrolls only sideways, so scrollX comes off x but not y. With
// a foot at (500, 400) and scrollX 200, the box covers x from 277 up to but not including 322, and
// y from 320 up to 404. The index must be valid, since nothing here checks it.
bool GlobalMapScreen::IsOnPin(int pin, float x, float y) const
{
    const IntPoint& foot = pins[pin].mapPos;
    const float left = static_cast<float>(foot.x - PinHitLeft) - scrollX;
    const float top = static_cast<float>(foot.y - PinHitTop);
    return x >= left && x < left + PinHitWidth && y >= top && y < top + PinHitHeight;
}

void GlobalMapScreen::UpdateHover(float x, float y)
{
    if (state != 0)
        return;
    MyGameApp* app = MyGameApp::Instance;
    // A hovered pin keeps the hover for as long as the pointer stays in its box, so an overlapping
    // neighbour can't take it. Leaving the box also drops pressedPin, so coming back before the
    // release no longer counts as a click.
    if (hoveredPin >= 0 && (hoveredPin >= pins.GetCount() || !IsOnPin(hoveredPin, x, y))) {
        hoveredPin = pressedPin = -1;
        if (!dragging && app)
            app->SetCursor(1);
    }
    if (hoveredPin >= 0)
        return;
    // Pins past the index levelsCompleted can't be pointed at. With 3 completed, 10 levels and 8
    // pins, indices 0 to 3 are tested; with no pins the bound is -1 and the loop does not run.
    const int last = std::min({levelsCompleted, LevelCount() - 1, pins.GetCount() - 1});
    for (int i = 0; i <= last; ++i) {
        if (!IsLevelPin(pins[i]) || !IsOnPin(i, x, y))
            continue;
        hoveredPin = i;
        if (app) {
            app->PlaySound(SndMouseEnter);
            if (!dragging)
                app->SetCursor(3);
        }
        break;
    }
}

void GlobalMapScreen::OnMouseMove(float x, float y)
{
    UpdateHover(x, y);
}

void GlobalMapScreen::OnMouseDown(float x, float y, int button)
{
    if (button != 1 || state != 0)
        return;
    UpdateHover(x, y);
    if (hoveredPin >= 0)
        pressedPin = hoveredPin;
    // A press on a pin starts a drag as well, so the same press can scroll the map and still end
    // as a click if the pointer never leaves the pin.
    if (y < DragBottom) {
        dragging = true;
        dragLastX = static_cast<int>(x);
        dragLastY = static_cast<int>(y);
        // Grabbing the map stops any inertia left from earlier scrolling.
        scrollVelocity = 0;
        if (MyGameApp* app = MyGameApp::Instance)
            app->SetCursor(2);
    }
}

void GlobalMapScreen::OnMouseUp(float x, float y, int button)
{
    if (button != 1)
        return;
    // The hover is refreshed before the comparison below, so a release outside the pressed pin
    // clears both indices and starts nothing.
    UpdateHover(x, y);
    dragging = false;
    if (MyGameApp* app = MyGameApp::Instance)
        app->SetCursor(1);
    if (state == 0 && pressedPin >= 0 && pressedPin == hoveredPin)
        BeginLevelStart();
    else
        pressedPin = -1;
}

void GlobalMapScreen::OnKeyDown(int virtualKey)
{
    // Keys arrive through the focus and the application's listeners alike: the flags make the
    // second arrival do nothing.
    if (state != 0 || firstFrame || hudPanel->transitionRunning)
        return;
    // The first arrow key held wins: the other is ignored until it is released, so both flags are
    // never set together.
    if (virtualKey == VkLeft && !rightKeyHeld)
        leftKeyHeld = true;
    else if (virtualKey == VkRight && !leftKeyHeld)
        rightKeyHeld = true;
    else if (virtualKey == VkEscape)
        EnterState(5);
}

// Releases are taken in every state, unlike presses; otherwise a key let go during a transition
// would stay held.
void GlobalMapScreen::OnKeyUp(int virtualKey)
{
    if (virtualKey == VkLeft)
        leftKeyHeld = false;
    else if (virtualKey == VkRight)
        rightKeyHeld = false;
}

// Turns pointer travel since the last call into speed against the motion, so the map follows the
// hand: moving from 400 to 390 adds 80 to the velocity and scrollX grows.
void GlobalMapScreen::Drag(float mouseX)
{
    // A fast hand throws the map no faster than the keys scroll it.
    scrollVelocity = ClampFloat(scrollVelocity - (mouseX - static_cast<float>(dragLastX)) * 8, -MaxScrollSpeed,
                                MaxScrollSpeed);
    dragLastX = static_cast<int>(mouseX);
}

void GlobalMapScreen::UpdateScrolling(float dt)
{
    MyGameApp* app = MyGameApp::Instance;
    edgeScrollLeft = edgeScrollRight = false;
    // OnKeyDown refuses keys until the first update has passed here.
    firstFrame = false;
    waterTime += dt;
    const float limit = GetScrollLimit();
    WidgetManager* root = app ? app->GetWidgetManager() : GetManager();
    if (state == 0 && !hudPanel->transitionRunning && !IsTrophiesDialogShown() && root) {
        const IntPoint m = root->GetMousePosition();
        const float mx = static_cast<float>(m.x);
        const float my = static_cast<float>(m.y);
        if (!root->IsTouchMode()) {
            const IntPoint c = app ? app->GetCursorPosition(false) : m;
            const bool active = !app || !app->IsInactive();
            const bool inRows = my >= 0 && my < EdgeBottom;
            const bool below = c.y >= 101;
            if (((mx < EdgeWidth && inRows) || leftKeyHeld) && !rightKeyHeld && active && c.x >= 0 &&
                c.x <= ScreenWidth && below && !dragging && scrollX > 0) {
                // Set only when the pointer at the edge is the cause; UpdateScrollArrows checks
                // the held key separately.
                edgeScrollLeft = !leftKeyHeld;
                scrollVelocity = std::max(scrollVelocity - ScrollAcceleration * dt, -MaxScrollSpeed);
            } else if (((ScreenWidth - mx < EdgeWidth && inRows) || rightKeyHeld) && !leftKeyHeld && active &&
                       c.x >= 1 && c.x < ScreenWidth && below && !dragging && scrollX < limit) {
                edgeScrollRight = !rightKeyHeld;
                scrollVelocity = std::min(scrollVelocity + ScrollAcceleration * dt, MaxScrollSpeed);
            } else if (dragging) {
                Drag(mx);
            }
            if (mx > ScreenWidth || mx < 0) {
                dragging = false;
                if (app)
                    app->SetCursor(1);
            }
        } else if (dragging) {
            Drag(mx);
        }
    }
    scrollX += scrollVelocity * dt;
    // The loss is a twentieth per call, whatever dt is. At 60 updates a second the acceleration
    // adds 25 each time, so the speed levels off near 500, below the cap.
    scrollVelocity -= scrollVelocity / 20;
    scrollX = ClampFloat(scrollX, 0, limit);
    if (hudPanel->transitionRunning) {
        if (scrollX < targetScrollX) {
            // The step shrinks with the distance, and the extra 5 keeps it from stalling near the
            // end. At 100 pixels away and a dt of 0.02 it moves 5.25 pixels; the check after it
            // stops an overshoot.
            scrollX += ((targetScrollX - scrollX) + 5) * dt * 2.5f;
            if (scrollX >= targetScrollX)
                scrollX = targetScrollX;
        } else if (scrollX > targetScrollX) {
            scrollX += ((targetScrollX - scrollX) - 5) * dt * 2.5f;
            if (scrollX <= targetScrollX)
                scrollX = targetScrollX;
        }
    } else {
        // Outside a transition the target follows the map, so a transition that sets no target of
        // its own leaves the map where it is.
        targetScrollX = scrollX;
    }
    for (GlobalMapPin& pin : pins)
        pin.animTime += dt;
    UpdateScrollArrows(dt);
}

// Runs after the scroll step, because it reads the new position and velocity. While a cause lasts
// and the velocity is zero, neither branch applies and the arrow keeps its last state.
void GlobalMapScreen::UpdateScrollArrows(float dt)
{
    const float limit = GetScrollLimit();
    const bool leftCause = edgeScrollLeft || leftKeyHeld || dragging;
    if (leftCause && scrollX > 0 && scrollVelocity < 0)
        leftArrowShown = true;
    else if (!leftCause || scrollVelocity > 0)
        leftArrowShown = false;
    const bool rightCause = edgeScrollRight || rightKeyHeld || dragging;
    if (rightCause && scrollX < limit && scrollVelocity > 0)
        rightArrowShown = true;
    else if (!rightCause || scrollVelocity < 0)
        rightArrowShown = false;
    for (auto [phase, shown] : {std::pair<float*, bool>{&leftArrowPhase, leftArrowShown},
                                std::pair<float*, bool>{&rightArrowPhase, rightArrowShown}}) {
        if (shown && *phase < 1.2f)
            AdvancePopupPhase(*phase, 1.1f, true, 1.6f * dt);
        else if (!shown && *phase > 0.2f)
            AdvancePopupPhase(*phase, 1.1f, false, 1.6f * dt);
        // A hidden arrow rests at exactly 0.2, where the branch above no longer moves it.
        if (*phase < 0.2f)
            *phase = 0.2f;
    }
}
