#pragma once
// Everything on the level map that moves by itself: a draggable map object with a stack of
// queued steps (the last one runs), a list of timed states and a frame-animated body. The base
// walks move steps, counts down timed ones, fires the body's frame events and is saved as the
// creature record; each subclass gives its step codes their meaning. Movement, paths, the drag
// hooks and drawing live in CreatureMovement.cpp.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Color.h"
#include "Engine/foundation/Vector2.h"
#include "Engine/foundation/WString.h"
#include "Game/creatures/CreatureAction.h"
#include "Game/level/DraggableEntity.h"

#include <cstdint>

class AnimationSequence;
class Building;
class Canvas;
class ResourceSet;
struct AnimationFrame;
struct GridCell;

// A ghost copy of a recent body frame, left behind on the map.
struct CreatureTrailGhost {
    Vector2 position;
    // Null: the slot is free.
    const AnimationFrame* image = nullptr;
    float opacity = 0;
};

class Creature : public DraggableEntity {
public:
    static constexpr int TrailLength = 6;

    Creature(int kind, const WString& name, bool draggable);

    void OnUpdate(float dt) override;
    void Save(GameStateDump& dump, bool basePass) override;
    void Load(GameStateDump& dump, bool basePass) override;
    void OnPlaced() override;
    // Joins the level's creature list; leaving takes it out (nothing when absent).
    void Register() override;
    void Unregister() override;
    void DrawBody(Canvas& canvas) override;
    // Keeps the cell under the creature.
    void SetMapPosition(float x, float y) override;
    using LevelEntity::SetMapPosition;
    void OnDragMove(float x, float y) override;
    bool CanBeDragged() override { return draggable; }
    // A cell that refuses the drop sends the creature to the nearest free spot instead.
    bool OnDropped() override;
    void OnPickedUp() override;

    // Pushes the task's steps and starts the top one.
    virtual void PlanTask(int32_t /*kind*/, LevelEntity* /*target*/) {}
    virtual void OnActionFinished(const CreatureAction& action);
    virtual void StartNextAction();
    virtual void OnAnimationFrame(int /*frameIndex*/) {}
    virtual void UpdateAction(float dt);
    virtual void UpdateStatuses(float dt);
    virtual void AddStatus(int32_t /*kind*/) {}
    virtual void RemoveStatus(int32_t /*kind*/, bool /*byTime*/, bool /*silent*/) {}
    // Called once for every creature at the end of the level's start-up.
    virtual void OnLevelStarted() {}
    virtual float GetMoveSpeed() { return moveSpeed; }
    virtual float GetAnimationSpeed() { return 1.0f; }
    virtual void FaceTowards(float x, float y);
    virtual bool LeavesFootprints() { return false; }
    // The level's path from the map position, ordered destination first; the building under
    // the creature and the given one may be entered.
    virtual bool FindPathTo(Array<Vector2>& path, float x, float y, Building* building);
    virtual void AdvanceAnimation(float dt);
    virtual AnimationSequence* GetBodyAnimation() = 0;
    virtual AnimationSequence* GetLightAnimation() { return nullptr; }

    // The step in progress: the stack always holds its bottom step.
    CreatureAction& GetCurrentAction() { return actions[actions.GetCount() - 1]; }
    const CreatureAction& GetCurrentAction() const { return actions[actions.GetCount() - 1]; }
    // Ends the current step: OnActionFinished, then the next step starts.
    void FinishCurrentAction();
    // One move step per point, copies of the template; the path is ordered destination first,
    // so its first waypoint ends on top. False, and nothing pushed, for an empty path.
    bool QueuePath(const Array<Vector2>& path, const CreatureAction& step);
    // The first status of the kind, or null.
    CreatureStatus* FindStatus(int32_t kind);
    bool HasStatus(int32_t kind) const;

    // Movement and places.
    // 0 right (300, 30], 1 up (30, 120], 2 left (120, 210], 3 down (210, 300].
    int GetDirection() const;
    bool FindPathFromCell(Array<Vector2>& path, float fromX, float fromY, float toX, float toY, Building* building);
    // To the building's entrance: in front of it with stayOutside, else inside its front.
    bool FindPathToBuilding(Array<Vector2>& path, Building* building, bool stayOutside);
    // The free cells of the footprint on originCell (or the cell alone) widened by margin.
    void GetFreeCellsAround(Array<GridCell*>& cells, GridCell* originCell, int margin);
    // The centre of a free cell near the screen point; the view's centre when there is none.
    Vector2 FindFreeSpotNear(float x, float y);
    Vector2 FindFreeSpotNear(const Vector2& point) { return FindFreeSpotNear(point.x, point.y); }
    // The shown building a creature dropped at the point lands on, or null.
    Building* FindDropTargetBuilding(float x, float y);
    // The set as piles on the cells around centreCell.
    void DropResourcePiles(const ResourceSet& resources, GridCell* centreCell);
    // Captured by the mouse, easing back after a refused drop, or in its drop animation.
    bool IsHeld() const;
    const AnimationFrame* GetBodyFrame(bool loop);
    const AnimationFrame* GetLightFrame(bool loop);

    // Cell words shared by the creatures.
    // Open ground a creature may stand on: reachable, no pile, no building it cannot cross.
    static bool IsFreeCell(const GridCell& cell);
    static bool AcceptsDrop(const GridCell& cell);

    // The display name. It hides the map object's name (LevelEntity::name), the one that
    // scripts, triggers and look-ups use.
    WString name;
    Array<CreatureAction> actions;
    Array<CreatureStatus> statuses;
    float moveSpeed = 0;
    float facing = 0;
    // Only carried through the record.
    float bodyRotation = 0;
    GridCell* cell = nullptr;
    bool dropAllowed = true;
    bool draggable = true;
    bool showHeadIcon = false;
    bool headIconStill = false;
    float animTime = 0;
    float opacity = 1.0f;
    bool mirrored = false;
    int frameMargin = 0;
    int frameIndex = 0;
    int lastEventFrame = 0;
    AnimationSequence* frameAnimation = nullptr;
    AnimationSequence* lastBodyAnimation = nullptr;
    const AnimationFrame* lastBodyFrame = nullptr;
    const AnimationFrame* fadingFrame = nullptr;
    float fadeProgress = 0;
    CreatureTrailGhost trail[TrailLength];
    float trailTimer = 0;
    // The point the carried body swings about, in widget coordinates.
    Vector2 swingPivot;

protected:
    // Draws a frame's rectangle with its top-left at (x, y), flipped when mirrored.
    void DrawFrame(Canvas& canvas, const AnimationFrame& frame, float x, float y, Color32 color, bool flip);
    // Whether the balance value may divide: an unusable one is reported once per level.
    bool CheckDivisor(const char* key, float value) const;
    // The level's light with the body's opacity.
    Color32 BodyColor() const;

private:
    void UpdateTrail(float dt);
    void FireFrameEvents();
    void DrawTrail(Canvas& canvas, Color32 color);
    void DrawHeadIcon(Canvas& canvas);
};
