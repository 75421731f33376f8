#pragma once
// The level's goals by id and by the id of the goal whose completion starts them, so that a
// lookup costs the same however many goals a map holds. Valid while the goal list stays as it
// was when the index was made: the level keeps one for each pass of its goal update.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/String.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class Goal;
class LevelScreen;

class GoalIndex {
public:
    explicit GoalIndex(const Array<Goal*>& goals);

    // The level's index while its goal update runs; otherwise one made now, into `spare`.
    static const GoalIndex& Of(const LevelScreen& level, std::optional<GoalIndex>& spare);

    // The first goal of the list whose id equals this one, ignoring case; null for none.
    Goal* FindById(const String& id) const;
    // The goals whose startsAfterGoalId equals this id, ignoring case, in list order.
    const std::vector<Goal*>& FollowersOf(const String& id) const;

private:
    static std::string Key(const String& id);

    std::unordered_map<std::string, Goal*> byId_;
    std::unordered_map<std::string, std::vector<Goal*>> followers_;
};
