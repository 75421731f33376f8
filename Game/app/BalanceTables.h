#pragma once
// The rows of the balance file's tables: the economy of each building type by upgrade level and
// the four enemy kinds. Balance (Balance.h) holds the tables themselves.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Range.h"
#include "Engine/foundation/Rect.h"
#include "Engine/foundation/Vector2.h"
#include "Game/app/ValueParsing.h"
#include "Game/buildings/BuildingTypes.h"
#include "Game/goals/ResourceSet.h"
#include "Game/goals/ResourceTypes.h"

// One upgrade level of a building type; row 0 is the type as first built.
struct BuildingUpgradeSettings {
    ResourceSet cost;
    float costTime = 0;  // seconds the construction takes
    int maxConstructors = 0;
    int range = 0;  // cells
    int maxWorkers = 0;
    int maxTenants = 0;
    int income = 0;  // per payment
    float incomeTime = 0;  // seconds between payments, written as an integer
    int resourceDeposit = 0;
    float speed = 1.0f;
    float damage = 0;
    float givenBonus = 0;
    ResourceSet feeBonus;
    int happiness = 0;  // written as a number, truncated toward zero
    Array<int> happinessThreshold;
    int radiusForFireraiser = 0;  // written as a number, truncated toward zero
    Rect interfaceRect;
    IntPoint origin;
    IntSize squaresOccupied;  // footprint in cells
};

// One building type: its rows by upgrade level. noZSorting is kept but used by nothing.
struct BuildingSettings {
    bool noZSorting = false;
    Array<BuildingUpgradeSettings> upgrades;
};

struct EnemySettings {
    IntRange StolenResourcesCount;
    float MovementSpeed = 0;
    int Health = 0;
    float SpeedRunAway = 0;
    float SpeedRunAwayInPanic = 0;
    float DetectionRadius = 0;
    float PanicRadius = 0;
    float FireRadius = 0;
};

template <>
struct IsByteMovable<BuildingUpgradeSettings> : std::true_type {};
