#pragma once
// The goals about buildings of a given sort: own them, put out their fires, repair them and
// upgrade them. They share one building filter, its map attributes, the HUD text, the widget's
// stars and badge and the record; each kind counts, describes and highlights in its own way.

#include "Game/goals/EventGoal.h"

#include <functional>

class Bitmap;

// Main image n of a building type, else its first animation image; null for a type outside
// 0..67 or one whose images are not loaded.
Bitmap* BuildingTypeIcon(int type, int mainImage);

class BuildingGoal : public EventGoal {
public:
    BuildingGoal(LevelScreen* level, int kind) : EventGoal(level, kind) {}

    void Save(GameStateDump& dump) override;
    void Load(GameStateDump& dump) override;
    // The short title, else the type's display name, with the count before it from 2 on.
    WString GetHudText() override;
    // The widget with the upgrade stars and the happiness badge; the kind adds its picture.
    GoalWidget* CreateHudWidget() override;
    bool IsAffectedByConstructionEvent(int code, Building* building) override;
    void ReadXmlAttribute(const WString& name, const WString& value) override;
    int ReadUpgrades(const WString& value) const;

    // A finished building on the map that passes every field of the filter.
    bool MatchesBuilding(Building& building, bool acceptBroken) const;

    // -2 any type.
    int32_t buildingKind = -2;
    String buildingId;
    int32_t upgrades = 0;
    // Never below 1.
    int32_t count = 1;
    // Percent.
    int32_t incomeBonus = 0;
    // 0 none, 1 happy, 2 very happy.
    int32_t happinessLevel = 0;
    // Kept in the record only.
    Array<int32_t> services;
    bool noRemainsText = false;
    // The kind's own counter, as last copied.
    int32_t progress = 0;

protected:
    // Type and name only, as the highlights filter.
    bool MatchesTypeAndName(const Building& building) const;
    // The buildings of the filter's type and name whose click action isTarget accepts.
    void HighlightMatching(bool pressed, const std::function<bool(Building&, int)>& isTarget);
};

class OwnBuildingGoal : public BuildingGoal {
public:
    // "how": who brought the building in.
    enum How { EitherWay = 0, Constructed = 1, Bought = 2 };

    explicit OwnBuildingGoal(LevelScreen* level) : BuildingGoal(level, GoalOwnBuilding) {}

    void Save(GameStateDump& dump) override;
    void Load(GameStateDump& dump) override;
    WString GetDescription() override;
    GoalWidget* CreateHudWidget() override;
    void HighlightTargets(bool pressed) override;
    void ReadXmlAttribute(const WString& name, const WString& value) override;
    // Recounts after any construction event, else answers the last count.
    bool IsCompleted() override;
    void OnConstructionEvent(int32_t code, Building* building) override;

    int32_t how = EitherWay;
    bool result = false;
    bool recountNeeded = true;
    int32_t shown = 0;
    int32_t reached = -1;

private:
    // Stops at count, so progress never shows more than was asked for.
    void Recount();
};

class PutOutFireGoal : public BuildingGoal {
public:
    explicit PutOutFireGoal(LevelScreen* level) : BuildingGoal(level, GoalPutOutFire) {}

    void Save(GameStateDump& dump) override;
    void Load(GameStateDump& dump) override;
    WString GetDescription() override;
    GoalWidget* CreateHudWidget() override;
    void HighlightTargets(bool pressed) override;
    bool IsAffectedByConstructionEvent(int /*code*/, Building* /*building*/) override { return false; }
    bool IsCompleted() override { return done >= count; }
    // A fire put out counts even when it left the building broken.
    void OnConstructionEvent(int32_t code, Building* building) override;

    int32_t done = 0;
};

class RepairBuildingGoal : public BuildingGoal {
public:
    explicit RepairBuildingGoal(LevelScreen* level) : BuildingGoal(level, GoalRepairBuilding) {}

    void Save(GameStateDump& dump) override;
    void Load(GameStateDump& dump) override;
    // Drops as the flying icons land.
    WString GetDescription() override;
    GoalWidget* CreateHudWidget() override;
    void HighlightTargets(bool pressed) override;
    bool IsCompleted() override { return done >= count; }
    void OnConstructionEvent(int32_t code, Building* building) override;

    int32_t done = 0;
    int32_t shown = 0;
    int32_t reached = -1;
};

class UpgradeBuildingGoal : public BuildingGoal {
public:
    explicit UpgradeBuildingGoal(LevelScreen* level) : BuildingGoal(level, GoalUpgradeBuilding) {}

    void Save(GameStateDump& dump) override;
    void Load(GameStateDump& dump) override;
    WString GetDescription() override;
    GoalWidget* CreateHudWidget() override;
    // Only buildings still below the wanted level.
    void HighlightTargets(bool pressed) override;
    bool IsCompleted() override { return done >= count; }
    void OnConstructionEvent(int32_t code, Building* building) override;

    int32_t done = 0;
};
