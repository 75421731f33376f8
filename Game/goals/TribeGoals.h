#pragma once
// The goals that count the level's tribe members every frame: all of them (Population) or those
// of one profession (GetWorkers). They listen to no events and highlight nothing.

#include "Game/goals/Goal.h"

class PopulationGoal : public Goal {
public:
    explicit PopulationGoal(LevelScreen* level);

    void Save(GameStateDump& dump) override;
    void Load(GameStateDump& dump) override;
    WString GetDescription() override;
    // The short title, else the count and "Hud.Goal.HumansNeeded".
    WString GetHudText() override;
    GoalWidget* CreateHudWidget() override;
    void ReadXmlAttribute(const WString& name, const WString& value) override;
    bool IsCompleted() override;

    int32_t count = 0;
    // The humans counted by the last test.
    int32_t reached = 0;
};

class GetWorkersGoal : public Goal {
public:
    // "workerType": 0 any job, else the profession of the table in the source.
    enum WorkerType {
        AnyWorker = 0,
        Woodcutter = 1,
        Swinerhead = 2,
        Gatherer = 3,
        Builder = 4,
        Fireman = 5,
        Cleaner = 6,
        Farmer = 7,
    };

    explicit GetWorkersGoal(LevelScreen* level);

    void Save(GameStateDump& dump) override;
    void Load(GameStateDump& dump) override;
    WString GetDescription() override;
    void ReadXmlAttribute(const WString& name, const WString& value) override;
    // Counts in the humans' order and stops once enough are found; with no humans the count
    // is left as it was and the answer is no, even when none are asked for.
    bool IsCompleted() override;

    // Whether a human of that profession counts for the worker type.
    static bool Counts(int workerType, int profession);

    int32_t workerType = AnyWorker;
    int32_t count = 0;
    int32_t reached = 0;
};
