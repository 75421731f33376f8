#pragma once
// What hears the level's events: scripts' triggers, goals, the HUD and the dialog panel. Events
// are delivered at once, to every listener in the order in which it joined; nothing is queued or
// consumed. The object handed over is only lent for the call.

#include <cstdint>

class Building;
class CollectableResources;
class Enemy;
class Goal;
class Human;
class LevelEntity;

class LevelEventListener {
public:
    virtual ~LevelEventListener() = default;

    virtual void OnLevelEvent(int32_t /*code*/) {}
    virtual void OnEntityEvent(int32_t /*code*/, LevelEntity* /*entity*/) {}
    virtual void OnConstructionEvent(int32_t /*code*/, Building* /*building*/) {}
    virtual void OnHumanEvent(int32_t /*code*/, Human* /*human*/) {}
    virtual void OnEnemyEvent(int32_t /*code*/, Enemy* /*enemy*/) {}
    virtual void OnItemEvent(int32_t /*code*/, CollectableResources* /*pile*/) {}
    virtual void OnGoalEvent(int32_t /*code*/, Goal* /*goal*/) {}
};
