#pragma once
// The goals that count the level's events: solved hidden-object scenes, removed garbage, met
// wishes, defeated enemies, exhausted sources, picked-up items and kick-aways. For now each
// keeps the common goal attributes and record only: its own attributes are passed over, its
// counting hooks are empty and it is never met.

#include "Game/goals/EventGoal.h"

class SolvePuzzleGoal : public EventGoal {
public:
    explicit SolvePuzzleGoal(LevelScreen* level) : EventGoal(level, GoalSolvePuzzle) {}

    bool IsCompleted() override { return false; }
};

class RemoveGarbageGoal : public EventGoal {
public:
    explicit RemoveGarbageGoal(LevelScreen* level) : EventGoal(level, GoalRemoveGarbage) {}

    bool IsCompleted() override { return false; }
};

class MeetWishesGoal : public EventGoal {
public:
    explicit MeetWishesGoal(LevelScreen* level) : EventGoal(level, GoalMeetWishes) {}

    bool IsCompleted() override { return false; }
};

class KillEnemiesGoal : public EventGoal {
public:
    explicit KillEnemiesGoal(LevelScreen* level) : EventGoal(level, GoalKillEnemies) {}

    bool IsCompleted() override { return false; }
};

class ExhaustSourcesGoal : public EventGoal {
public:
    explicit ExhaustSourcesGoal(LevelScreen* level) : EventGoal(level, GoalExhaustSources) {}

    bool IsCompleted() override { return false; }
};

class PickupItemsGoal : public EventGoal {
public:
    explicit PickupItemsGoal(LevelScreen* level) : EventGoal(level, GoalPickupItems) {}

    bool IsCompleted() override { return false; }
};

class KickAwayGoal : public EventGoal {
public:
    explicit KickAwayGoal(LevelScreen* level) : EventGoal(level, GoalKickAway) {}

    bool IsCompleted() override { return false; }
};
