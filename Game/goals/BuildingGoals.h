#pragma once
// The goals about buildings of a given sort: own them, put out their fires, repair them and
// upgrade them. For now each keeps the common goal attributes and record only: its own
// attributes are passed over, it counts nothing and is never met.

#include "Game/goals/EventGoal.h"

class BuildingGoal : public EventGoal {
public:
    BuildingGoal(LevelScreen* level, int kind) : EventGoal(level, kind) {}

    bool IsCompleted() override { return false; }
};

class OwnBuildingGoal : public BuildingGoal {
public:
    explicit OwnBuildingGoal(LevelScreen* level) : BuildingGoal(level, GoalOwnBuilding) {}
};

class PutOutFireGoal : public BuildingGoal {
public:
    explicit PutOutFireGoal(LevelScreen* level) : BuildingGoal(level, GoalPutOutFire) {}
};

class RepairBuildingGoal : public BuildingGoal {
public:
    explicit RepairBuildingGoal(LevelScreen* level) : BuildingGoal(level, GoalRepairBuilding) {}
};

class UpgradeBuildingGoal : public BuildingGoal {
public:
    explicit UpgradeBuildingGoal(LevelScreen* level) : BuildingGoal(level, GoalUpgradeBuilding) {}
};
