#pragma once
// The goals that count the level's events: solved hidden-object scenes, removed garbage, met
// wishes, defeated enemies, exhausted sources, picked-up items and kick-aways. Each counts in
// its listener hook and is met once it has counted enough; a name filter that is empty
// matches every name.

#include "Game/goals/EventGoal.h"

class SolvePuzzleGoal : public EventGoal {
public:
    explicit SolvePuzzleGoal(LevelScreen* level) : EventGoal(level, GoalSolvePuzzle) {}

    void Save(GameStateDump& dump) override;
    void Load(GameStateDump& dump) override;
    // Never a remaining count.
    WString GetDescription() override { return WString(); }
    // The short title, else the site's display name once a site is known.
    WString GetHudText() override;
    GoalWidget* CreateHudWidget() override;
    // The site is the first hidden-object building of the level.
    void OnLevelAttached() override;
    void HighlightTargets(bool pressed) override;
    void ReadXmlAttribute(const WString& name, const WString& value) override;
    bool IsCompleted() override { return done >= count; }
    void OnLevelEvent(int32_t code) override;

    // -2 while no site is known.
    int32_t siteType = -2;
    int32_t count = 1;
    int32_t done = 0;
};

class KickAwayGoal : public EventGoal {
public:
    explicit KickAwayGoal(LevelScreen* level) : EventGoal(level, GoalKickAway) {}

    // Only the type and the result: a restored goal starts counting again from nothing, so
    // one kick-away of its type completes it.
    void Save(GameStateDump& dump) override;
    void Load(GameStateDump& dump) override;
    // Empty once done, even while an icon flies.
    WString GetDescription() override;
    WString GetHudText() override;
    GoalWidget* CreateHudWidget() override;
    // Every dwelling of the type, whatever its name.
    void HighlightTargets(bool pressed) override;
    void ReadXmlAttribute(const WString& name, const WString& value) override;
    bool IsCompleted() override { return result; }
    void OnConstructionEvent(int32_t code, Building* building) override;

    bool result = false;
    // LeaderHouse unless the map says otherwise.
    int32_t buildingKind = 44;
    int32_t count = 0;
    int32_t done = 0;
    String buildingId;
};

class RemoveGarbageGoal : public EventGoal {
public:
    explicit RemoveGarbageGoal(LevelScreen* level) : EventGoal(level, GoalRemoveGarbage) {}

    void Save(GameStateDump& dump) override;
    void Load(GameStateDump& dump) override;
    // Drops as the flying icons land.
    WString GetDescription() override;
    GoalWidget* CreateHudWidget() override;
    void HighlightTargets(bool pressed) override;
    bool IsGarbageGoal() override { return true; }
    void ReadXmlAttribute(const WString& name, const WString& value) override;
    bool IsCompleted() override { return done >= count; }
    // Each removal sends the goal's icon from the heap to the panel.
    void OnConstructionEvent(int32_t code, Building* building) override;

    int32_t count = 0;
    String garbageId;
    int32_t done = 0;
    int32_t shown = 0;
    int32_t reached = -1;
};

class MeetWishesGoal : public EventGoal {
public:
    // "wish"; -1 any but food.
    enum Wish { AnyWish = -1, Bath = 0, Theatre = 1, Bar = 2, Dino = 3, Food = 4 };

    explicit MeetWishesGoal(LevelScreen* level) : EventGoal(level, GoalMeetWishes) {}

    void Save(GameStateDump& dump) override;
    void Load(GameStateDump& dump) override;
    WString GetDescription() override;
    WString GetHudText() override;
    GoalWidget* CreateHudWidget() override;
    // The service buildings of the wish.
    void HighlightTargets(bool pressed) override;
    // Every human event, so the panel flies an icon for each wish met.
    bool IsAffectedByHumanEvent(int /*code*/, Human* /*human*/) override { return true; }
    void ReadXmlAttribute(const WString& name, const WString& value) override;
    bool IsCompleted() override { return done >= count; }
    void OnHumanEvent(int32_t code, Human* human) override;

    int32_t wish = AnyWish;
    int32_t count = 0;
    int32_t done = 0;
    int32_t shown = 0;
    int32_t reached = -1;
};

class KillEnemiesGoal : public EventGoal {
public:
    explicit KillEnemiesGoal(LevelScreen* level) : EventGoal(level, GoalKillEnemies) {}

    void Save(GameStateDump& dump) override;
    void Load(GameStateDump& dump) override;
    WString GetDescription() override;
    WString GetHudText() override;
    GoalWidget* CreateHudWidget() override;
    // Every enemy that is not fleeing.
    void HighlightTargets(bool pressed) override;
    void ReadXmlAttribute(const WString& name, const WString& value) override;
    bool IsCompleted() override { return done >= count; }
    void OnEnemyEvent(int32_t code, Enemy* enemy) override;

    // -1 any.
    int32_t enemyClass = -1;
    int32_t enemyType = -1;
    // Never below 1.
    int32_t count = 1;
    int32_t done = 0;
};

class ExhaustSourcesGoal : public EventGoal {
public:
    explicit ExhaustSourcesGoal(LevelScreen* level) : EventGoal(level, GoalExhaustSources) {}

    void Save(GameStateDump& dump) override;
    void Load(GameStateDump& dump) override;
    WString GetDescription() override;
    // The short title (even empty) until the source is known.
    WString GetHudText() override;
    GoalWidget* CreateHudWidget() override;
    // The type and resource of the building the filter names.
    void OnLevelAttached() override;
    void HighlightTargets(bool pressed) override;
    void ReadXmlAttribute(const WString& name, const WString& value) override;
    bool IsCompleted() override { return done >= count; }
    void OnConstructionEvent(int32_t code, Building* building) override;

    String sourcesId;
    int32_t count = 1;
    int32_t done = 0;
    // -2 while unknown.
    int32_t sourceType = -2;
    // The resource it yields; -1 unknown.
    int32_t sourceKind = -1;
};

class PickupItemsGoal : public EventGoal {
public:
    explicit PickupItemsGoal(LevelScreen* level) : EventGoal(level, GoalPickupItems) {}

    void Save(GameStateDump& dump) override;
    void Load(GameStateDump& dump) override;
    WString GetDescription() override;
    WString GetHudText() override;
    GoalWidget* CreateHudWidget() override;
    // What the first pile of the filter's name holds.
    void OnLevelAttached() override;
    void ReadXmlAttribute(const WString& name, const WString& value) override;
    bool IsCompleted() override { return done >= count; }
    // The widget bursts at once for each pick-up.
    void OnItemEvent(int32_t code, CollectableResources* pile) override;

    String itemsId;
    int32_t count = 1;
    int32_t done = 0;
    // -1 unknown.
    int32_t itemType = -1;
    bool isChest = false;
};
