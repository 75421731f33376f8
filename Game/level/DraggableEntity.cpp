/*
 * Carries a level entity with the pointer, from press to drop. OnPress takes the capture;
 * StartDrag follows at once in click-to-carry mode, otherwise on the first move. OnDragMove then
 * places the object and feeds its swing. Drop ends the carrying, but dropping stays set until
 * UpdateLiftScale has shrunk the object and called OnPlaced. Only after that does UpdateReturn
 * ease a refused object back to its origin.
 */
#include "Game/level/DraggableEntity.h"

#include "Engine/runtime/app/GameAppBase.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/Balance.h"
#include "Game/level/LevelEvents.h"
#include "Game/level/LevelScreen.h"

#include <algorithm>
#include <cmath>

namespace {

// The map area a carried object is kept in.
constexpr float MinDragX = 10.0f;
constexpr float MaxDragX = 1014.0f;
constexpr float MinDragY = 30.0f;
constexpr float MaxDragY = 688.0f;
constexpr float MaxSwingAngle = 45.0f;
// The drop shrinks to this scale, not to the 1.0 of a new entity.
constexpr float DroppedScale = 0.6f;
// Taps land below and right of the finger's true point.
constexpr float TouchOffsetX = 10.0f;
constexpr float TouchOffsetY = -30.0f;

WidgetManager* GetWidgetManager()
{
    return GameAppBase::Instance ? GameAppBase::Instance->GetWidgetManager() : nullptr;
}

} // namespace

DraggableEntity::DraggableEntity(int kind) : LevelEntity(kind) {}

bool DraggableEntity::HoldsCapture() const
{
    const WidgetManager* manager = GetWidgetManager();
    return manager && manager->GetCaptureWidget() == this;
}

void DraggableEntity::TakeCapture()
{
    if (WidgetManager* manager = GetWidgetManager())
        manager->SetCapture(this);
}

void DraggableEntity::ReleaseCapture()
{
    // Only our own: another widget's capture is not ours to end.
    if (HoldsCapture())
        GetWidgetManager()->SetCapture(nullptr);
}

void DraggableEntity::Register()
{
    LevelEntity::Register();
}

void DraggableEntity::Unregister()
{
    if (dragging) {
        // The drag hid the cursor; nothing else would show it again.
        GameAppBase::ShowCursor(true);
        ReleaseCapture();
    }
    dragging = false;
    LevelEntity::Unregister();
}

void DraggableEntity::OnPress(float x, float y, int button)
{
    const WidgetManager* manager = GetWidgetManager();
    if (manager && manager->IsTouchMode()) {
        x += TouchOffsetX;
        y += TouchOffsetY;
    }
    LevelEntity::OnPress(x, y, button);
    if (button != 1)
        return;
    // A press during a drag puts the object down. Passing false makes a refused object jump to its
    // origin instead of easing back.
    if (dragging) {
        Drop(false);
        return;
    }
    if (!CanBeDragged())
        return;
    // In both modes: a carried object still on its way back would be pulled to the old origin.
    returning = false;
    TakeCapture();
    grabOffset = Vector2(x, y);
    if (clickToCarry)
        StartDrag(x, y);
}

void DraggableEntity::OnRelease(float x, float y, int button)
{
    LevelEntity::OnRelease(x, y, button);
    // In click-to-carry mode the release belonging to the first press must not end the drag.
    // Without our capture the drag is already over, for example after CancelDrag.
    if (button != 1 || clickToCarry || !HoldsCapture())
        return;
    ReleaseCapture();
    if (dragging)
        Drop(true);
}

void DraggableEntity::OnMouseMove(float x, float y)
{
    if (dragging) {
        const Vector2 point = LocalToParent(x, y);
        OnDragMove(point.x, point.y);
    } else if (!clickToCarry && HoldsCapture()) {
        // When the button has to be held, the drag begins only with the first move, so a plain
        // click picks nothing up.
        StartDrag(x, y);
    }
}

void DraggableEntity::StartDrag(float x, float y)
{
    dragging = true;
    // Taken before OnDragMove shifts the object, since a refused drop goes back to this point.
    origin = mapPosition;
    if (level)
        level->draggedEntity = this;
    GameAppBase::ShowCursor(false);
    swingSpeed = 0.0f;
    swingAngle = 0.0f;
    OnPickedUp();
    const Vector2 point = LocalToParent(x, y);
    OnDragMove(point.x, point.y);
    // Fired last, so that listeners find draggedEntity set and the object already at the pointer.
    if (level)
        level->FireEntityEvent(LevelEvent::DragStarted, this);
}

void DraggableEntity::Drop(bool easeBack)
{
    // Comes before the check because a press that has not yet become a drag holds the capture too.
    ReleaseCapture();
    if (!dragging)
        return;
    dragging = false;
    if (level) {
        level->draggedEntity = nullptr;
        level->dropTargetEntity = nullptr;
    }
    dropping = true;
    GameAppBase::ShowCursor(true);
    // OnDropped says whether the object may stay where it was let go. The level's drag and target
    // pointers are already null by now, so an override cannot read the target from the level.
    // OnDragEnded follows whatever the answer.
    if (!OnDropped()) {
        if (easeBack)
            returning = true;
        else
            SetMapPosition(origin);
    }
    OnDragEnded();
}

void DraggableEntity::CancelDrag()
{
    Drop(true);
}

void DraggableEntity::OnDragMove(float x, float y)
{
    // grabOffset is the point of the object that was gripped, so that point stays under the
    // pointer. Gripped at 12 with the pointer at 200, the object stands at 188; a result of 5
    // would be raised to 10.
    const float newX = std::clamp(x - grabOffset.x, MinDragX, MaxDragX);
    const float newY = std::clamp(y - grabOffset.y, MinDragY, MaxDragY);
    // The swing is fed by the sideways step, so it must be worked out while mapPosition still
    // holds the old place. With a divisor of 50, a move of 10 pixels adds 0.2.
    const float divisor = Balance::InertiaSpeedupFromMovementMultiplayer;
    if (IsUsableDivisor("InertiaSpeedupFromMovementMultiplayer", divisor))
        swingSpeed = std::clamp(swingSpeed + (newX - mapPosition.x) / divisor, -1.0f, 1.0f);
    SetMapPosition(newX, newY);
}

void DraggableEntity::OnUpdate(float dt)
{
    LevelEntity::OnUpdate(dt);
    UpdateReturn(dt);
    UpdateLiftScale(dt);
    UpdateSwing(dt);
}

void DraggableEntity::UpdateReturn(float dt)
{
    if (!returning || dropping)
        return;
    const float distance = Distance(origin, mapPosition);
    // An object that lands exactly on the origin ends its return here on the next update, so
    // OnDropFinished is called from this one place.
    if (distance <= 0.3f) {
        returning = false;
        OnDropFinished();
        return;
    }
    // Faster when far away. A step longer than the way left lands on the origin: overshooting
    // it would, at long frames, swing round the origin for ever without coming within reach.
    const float step = (distance + 1.0f) * dt * Balance::DragReturnSpeed;
    // At 99 pixels away, a dt of 0.02 and a return speed of 5 give a step of 10, about a tenth of
    // the way left.
    if (step >= distance)
        SetMapPosition(origin);
    else
        SetMapPosition(mapPosition + (origin - mapPosition) * (step / distance));
}

void DraggableEntity::UpdateLiftScale(float dt)
{
    if (dragging && !dropping && liftScale < Balance::MaxDragScale) {
        liftScale = std::min(liftScale + dt * Balance::DragScaleZoomSpeedMultiplayer, Balance::MaxDragScale);
    } else if (!dragging && dropping) {
        liftScale -= dt * Balance::DragScaleShrinkSpeedMultiplayer;
        if (liftScale <= DroppedScale) {
            liftScale = DroppedScale;
            // Cleared before OnPlaced, so the call comes once for each drop and a waiting return
            // can start on the next update.
            dropping = false;
            OnPlaced();
        }
    }
}

void DraggableEntity::UpdateSwing(float dt)
{
    if (!dragging && !dropping)
        return;
    // A damped pendulum: the speed turns the angle, the angle pulls the speed back the other way,
    // and the attenuation wears the speed down.
    swingAngle = std::clamp(swingAngle + swingSpeed * Balance::IncreaseSpeedOfAngleMultiplayer * dt,
                            -MaxSwingAngle, MaxSwingAngle);
    const float divisor = Balance::InertiaSpeedupFromAngleMultiplayer;
    if (IsUsableDivisor("InertiaSpeedupFromAngleMultiplayer", divisor))
        swingSpeed -= swingAngle / divisor * dt;
    swingSpeed -= swingSpeed * Balance::InertiaAttenuationSpeedMultiplayer * dt;
    // Both must be small before the swing is stopped. In mid-swing the angle is near 0 but the
    // speed is not, and at the turning point it is the other way round.
    if (std::fabs(swingAngle) <= 0.5f && std::fabs(swingSpeed) <= 0.05f) {
        swingAngle = 0.0f;
        swingSpeed = 0.0f;
    }
}

bool DraggableEntity::IsUsableDivisor(const char* key, float value)
{
    if (level)
        return level->CheckDivisor(key, value);
    // A value of 0 or NaN fails the first test and infinity the second. Callers then leave out the
    // division, so swingSpeed cannot pick up a value that is not finite from it.
    return value > 0.0f && std::isfinite(value);
}
