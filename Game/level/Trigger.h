#pragma once
// A trigger remembers, once and for good, that the event it waits for has happened, so that a
// script step or a dialog line can poll it later. It is made from an event text,
// "Family.Event" or "Family.Event.Name" (LevelScreen::CreateTriggerFromSpec), and hears the
// level's events of its family while the level holds it.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/String.h"
#include "Game/level/LevelEventListener.h"

#include <cstdint>

class GameStateDump;

class TriggerCondition {
public:
    virtual ~TriggerCondition() = default;

    virtual bool IsFired() const = 0;
    virtual void Save(GameStateDump& dump) const = 0;
    virtual void Load(GameStateDump& dump) = 0;

    // The whole text the trigger was made from.
    String spec;
    int32_t id = 0;
};

class Trigger : public TriggerCondition, public LevelEventListener {
public:
    Trigger(int32_t code, const String& nameFilter);

    bool IsFired() const override { return fired; }
    // The fired byte, then the id; the text is written in front by the level dump.
    void Save(GameStateDump& dump) const override;
    // Reads what Save wrote and raises the id counter past the id read. A short dump throws the
    // dump's read error and leaves the trigger as it was.
    void Load(GameStateDump& dump) override;

    // Fires on the code when the filter is empty or names the object (any case).
    void MatchEntityEvent(int32_t eventCode, const LevelEntity* object);
    // The same with the goal's id for the name.
    void MatchGoalEvent(int32_t eventCode, const Goal* goal);

    // The process-wide counter that gives every new trigger its id; each new level resets it.
    static void ResetIdCounter() { nextId = 0; }
    static int32_t GetNextId() { return nextId; }

    bool fired = false;
    int32_t code = 0;
    // Empty when any object will do.
    String nameFilter;

private:
    static int32_t nextId;
};

class LevelTrigger : public Trigger {
public:
    explicit LevelTrigger(int32_t code) : Trigger(code, String()) {}
    void OnLevelEvent(int32_t eventCode) override;
};

class EntityTrigger : public Trigger {
public:
    using Trigger::Trigger;
    void OnEntityEvent(int32_t eventCode, LevelEntity* entity) override;
};

class ConstructionTrigger : public Trigger {
public:
    using Trigger::Trigger;
    void OnConstructionEvent(int32_t eventCode, Building* building) override;
};

class HumanTrigger : public Trigger {
public:
    using Trigger::Trigger;
    void OnHumanEvent(int32_t eventCode, Human* human) override;
};

class EnemyTrigger : public Trigger {
public:
    using Trigger::Trigger;
    void OnEnemyEvent(int32_t eventCode, Enemy* enemy) override;
};

class ItemTrigger : public Trigger {
public:
    using Trigger::Trigger;
    void OnItemEvent(int32_t eventCode, CollectableResources* pile) override;
};

class GoalTrigger : public Trigger {
public:
    using Trigger::Trigger;
    void OnGoalEvent(int32_t eventCode, Goal* goal) override;
};

// The level's triggers: it owns them, so those still held go with it.
class TriggerArray : public Array<Trigger*> {
public:
    TriggerArray() = default;
    TriggerArray(const TriggerArray&) = delete;
    TriggerArray& operator=(const TriggerArray&) = delete;
    ~TriggerArray();
};
