#pragma once
// A map object the player can pick up with the mouse, carry over the map and drop: the base of
// every creature. While carried it follows the cursor, grows and swings like a pendulum; once
// dropped it shrinks back, and a refused drop eases it back to where it was picked up. Whether
// a drop is accepted, and what it means, is up to the subclass.

#include "Engine/foundation/Vector2.h"
#include "Game/level/LevelEntity.h"

class DraggableEntity : public LevelEntity {
public:
    explicit DraggableEntity(int kind);

    void OnUpdate(float dt) override;
    void OnMouseMove(float x, float y) override;
    void Register() override;
    // Stops a drag in progress; the level forgets the entity as the carried one separately.
    void Unregister() override;
    void OnPress(float x, float y, int button) override;
    void OnRelease(float x, float y, int button) override;

    // x, y in level coordinates: the grabbed point follows them, inside the playing area.
    virtual void OnDragMove(float x, float y);
    virtual bool CanBeDragged() { return true; }
    // Whether the drop is accepted; a refused one returns the entity to its origin.
    virtual bool OnDropped() { return true; }
    virtual void OnPickedUp() {}
    virtual void OnDragEnded() {}
    // A refused drop has eased back to its origin.
    virtual void OnDropFinished() {}

    // Ends a drag from outside (the game menu opening) as a normal drop.
    void CancelDrag();

    bool IsDragging() const { return dragging; }
    bool IsReturning() const { return returning; }
    bool IsDropping() const { return dropping; }
    bool HoldsCapture() const;

    // Pick up with one click and drop with the next, instead of pressing and moving.
    bool clickToCarry = false;
    // Read by the subclasses' drawing.
    float liftScale = 1.0f;
    float swingAngle = 0.0f;
    float swingSpeed = 0.0f;

protected:
    bool dragging = false;
    // Where it was picked up.
    Vector2 origin;
    bool returning = false;
    bool dropping = false;
    // The press point in the entity's own coordinates.
    Vector2 grabOffset;

private:
    // x, y local, as the mouse handlers get them.
    void StartDrag(float x, float y);
    // easeBack: a refused drop eases back; otherwise it jumps back at once.
    void Drop(bool easeBack);
    void TakeCapture();
    void ReleaseCapture();
    void UpdateReturn(float dt);
    void UpdateLiftScale(float dt);
    void UpdateSwing(float dt);
    // A divisor of the balance that is usable; an unusable one is reported once per level.
    bool IsUsableDivisor(const char* key, float value);
};
