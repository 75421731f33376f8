#pragma once
// The goals that compare the level's resources with targets: the daily production (Income) and
// the stock (CollectResources). Both read the level every frame and listen to no events; an
// empty target list is met at once.

#include "Game/goals/Goal.h"
#include "Game/goals/ResourceSet.h"

class Building;

class IncomeGoal : public Goal {
public:
    explicit IncomeGoal(LevelScreen* level);

    void Save(GameStateDump& dump) override;
    void Load(GameStateDump& dump) override;
    WString GetDescription() override;
    WString GetHudText() override;
    // The big picture of the first target's resource.
    GoalWidget* CreateHudWidget() override;
    void ReadXmlAttribute(const WString& name, const WString& value) override;
    bool IsCompleted() override;

    ResourceSet targets;
};

class CollectResourcesGoal : public Goal {
public:
    explicit CollectResourcesGoal(LevelScreen* level);

    void Save(GameStateDump& dump) override;
    void Load(GameStateDump& dump) override;
    WString GetDescription() override;
    WString GetHudText() override;
    // A wood pile for wood, else the big picture of the first target's resource.
    GoalWidget* CreateHudWidget() override;
    // The piles of a wanted resource lying in the village, and the producers that can be
    // gathered from; never trees.
    void HighlightTargets(bool pressed) override;
    void ReadXmlAttribute(const WString& name, const WString& value) override;
    bool IsCompleted() override;

    ResourceSet targets;

private:
    bool IsWanted(int type) const { return targets.GetAmount(type) > 0; }
    void HighlightPiles(bool pressed);
    // A producer of a wanted resource that is not a tree.
    bool IsGatheredFor(Building& building);
};
