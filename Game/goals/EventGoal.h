#pragma once
// The base of the goal kinds that count the level's events. Its listener part hears every event
// of the level while it is in the level's listener list: from construction on, so that events
// before the goal starts already count, except for MeetWishes and KillEnemies, which listen
// from their start. Every kind leaves the list when it stops or goes.

#include "Game/goals/Goal.h"
#include "Game/level/LevelEventListener.h"

class CollectableResources;
class Enemy;
class LevelEntity;

class EventGoal : public Goal {
public:
    EventGoal(LevelScreen* level, int kind);
    ~EventGoal() override;

    void Load(GameStateDump& dump) override;
    void Start() override;
    void Stop() override;

    // The kind's counting hooks, one per event family.
    virtual void OnLevelEvent(int32_t /*code*/) {}
    virtual void OnEntityEvent(int32_t /*code*/, LevelEntity* /*entity*/) {}
    virtual void OnConstructionEvent(int32_t /*code*/, Building* /*building*/) {}
    virtual void OnHumanEvent(int32_t /*code*/, Human* /*human*/) {}
    virtual void OnEnemyEvent(int32_t /*code*/, Enemy* /*enemy*/) {}
    virtual void OnItemEvent(int32_t /*code*/, CollectableResources* /*pile*/) {}
    virtual void OnGoalEvent(int32_t /*code*/, Goal* /*goal*/) {}

    bool IsListening() const { return listening; }

private:
    // Hands the level's events to the goal's hooks.
    class Listener : public LevelEventListener {
    public:
        explicit Listener(EventGoal& goal) : goal(goal) {}
        void OnLevelEvent(int32_t code) override { goal.OnLevelEvent(code); }
        void OnEntityEvent(int32_t code, LevelEntity* entity) override { goal.OnEntityEvent(code, entity); }
        void OnConstructionEvent(int32_t code, Building* building) override
        {
            goal.OnConstructionEvent(code, building);
        }
        void OnHumanEvent(int32_t code, Human* human) override { goal.OnHumanEvent(code, human); }
        void OnEnemyEvent(int32_t code, Enemy* enemy) override { goal.OnEnemyEvent(code, enemy); }
        void OnItemEvent(int32_t code, CollectableResources* pile) override { goal.OnItemEvent(code, pile); }
        void OnGoalEvent(int32_t code, Goal* other) override { goal.OnGoalEvent(code, other); }

    private:
        EventGoal& goal;
    };

    // MeetWishes and KillEnemies count only what happens once they run.
    bool ListensFromStart() const { return kind == GoalMeetWishes || kind == GoalKillEnemies; }
    // Once only: a goal started twice (by a script, or restored started and started again)
    // must not count each event twice.
    void Join();
    void Leave();

    Listener listener;
    bool listening = false;
};
