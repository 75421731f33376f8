#pragma once
// Everything on the level map that moves by itself: a draggable map object with a stack of
// queued steps (the last one runs) and a list of timed states.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Vector2.h"
#include "Engine/foundation/WString.h"
#include "Game/creatures/CreatureAction.h"
#include "Game/level/DraggableEntity.h"

#include <cstdint>

class Building;

// One of the small records every creature keeps in its arrays.
struct CreatureMemberRecord {
    Vector2 point;
    int32_t first = 0;
    int32_t second = 0;
};

class Creature : public DraggableEntity {
public:
    Creature(int kind, const WString& name, bool draggable);

    // Joins the level's all-creatures array; leaving takes it out (nothing when absent).
    void Register() override;
    void Unregister() override;
    bool CanBeDragged() override { return draggable; }

    virtual void PlanTask(int32_t /*kind*/, Building* /*target*/) {}
    // Called once for every creature at the end of the level's start-up.
    virtual void OnLevelStarted() {}

    // The step in progress: the stack always holds its bottom step.
    CreatureAction& GetCurrentAction() { return actions[actions.GetCount() - 1]; }
    const CreatureAction& GetCurrentAction() const { return actions[actions.GetCount() - 1]; }
    // The first status of the kind, or null.
    CreatureStatus* FindStatus(int32_t kind);
    bool HasStatus(int32_t kind) const;

    // The display name. It hides the map object's name (LevelEntity::name), the one that
    // scripts, triggers and look-ups use.
    WString name;
    Array<CreatureAction> actions;
    Array<CreatureStatus> statuses;
    bool draggable = true;
};
