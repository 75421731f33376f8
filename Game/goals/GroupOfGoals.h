#pragma once
// A goal made of other goals, named by id: it is met when every member is. A member counts
// only once it is steadily complete, so the group completes a frame after its last member.

#include "Game/goals/Goal.h"

class GroupOfGoals : public Goal {
public:
    explicit GroupOfGoals(LevelScreen* level);

    void Save(GameStateDump& dump) override;
    void Load(GameStateDump& dump) override;
    WString GetDescription() override;
    // Shows what was reached once no goal icon flies, then lets each member highlight.
    void HighlightTargets(bool pressed) override;
    // The first member's widget, showing the group's text: none without ids, for a first id
    // that names no goal, or for one that leads back to this group.
    GoalWidget* CreateHudWidget() override;
    void ReadXmlAttribute(const WString& name, const WString& value) override;
    bool IsCompleted() override;

    // Calls visit for each member goal that exists, in id order. A group may name itself or
    // form a cycle with other groups: the group itself and groups that are already being
    // visited are passed over, so a walk through members always ends.
    template <class Visit>
    void ForEachMember(Visit visit);

    // How deep groups of the list hold groups (a group of other goals is 1, none is 0); a cycle
    // counts once round. Walks through members recurse this deep, so a level holds no deeper
    // nesting than MaxNesting.
    static int NestingOf(const Array<Goal*>& goals);
    static constexpr int MaxNesting = 16;

    Array<String> goalIds;
    int32_t completedMembers = 0;
    int32_t shown = 0;
    int32_t reached = -1;

private:
    // Marks a walk through this group's members for its whole scope.
    struct Visiting {
        bool& flag;
        explicit Visiting(bool& flag) : flag(flag) { flag = true; }
        ~Visiting() { flag = false; }
        Visiting(const Visiting&) = delete;
        Visiting& operator=(const Visiting&) = delete;
    };
    // A member that the walk in progress must pass over: this group, or a group being visited.
    bool IsInWalk(const Goal& member) const;

    // The level's goal of that id, as the level looks it up.
    Goal* FindMember(const String& memberId) const;

    // While set, a walk through this group's members is under way.
    bool visiting = false;
};

template <class Visit>
void GroupOfGoals::ForEachMember(Visit visit)
{
    if (visiting)
        return;
    Visiting during(visiting);
    for (const String& memberId : goalIds) {
        Goal* member = FindMember(memberId);
        if (member && !IsInWalk(*member))
            visit(*member);
    }
}
