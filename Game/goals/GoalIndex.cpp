#include "Game/goals/GoalIndex.h"

#include "Engine/foundation/CRuntime.h"
#include "Game/goals/Goal.h"
#include "Game/level/LevelScreen.h"

namespace {

// A text that is not empty but begins with a NUL equals no other text in the comparison.
bool ComparesAtAll(const String& text)
{
    return text.IsEmpty() || text.CStr()[0] != 0;
}

}  // namespace

GoalIndex::GoalIndex(const Array<Goal*>& goals)
{
    byId_.reserve(static_cast<size_t>(goals.GetCount()));
    for (Goal* goal : goals) {
        if (ComparesAtAll(goal->id))
            byId_.emplace(Key(goal->id), goal);
        if (!goal->startsAfterGoalId.IsEmpty() && ComparesAtAll(goal->startsAfterGoalId))
            followers_[Key(goal->startsAfterGoalId)].push_back(goal);
    }
}

const GoalIndex& GoalIndex::Of(const LevelScreen& level, std::optional<GoalIndex>& spare)
{
    if (level.goalIndex)
        return *level.goalIndex;
    spare.emplace(level.goals);
    return *spare;
}

Goal* GoalIndex::FindById(const String& id) const
{
    const auto found = byId_.find(Key(id));
    return found == byId_.end() ? nullptr : found->second;
}

const std::vector<Goal*>& GoalIndex::FollowersOf(const String& id) const
{
    static const std::vector<Goal*> none;
    const auto found = followers_.find(Key(id));
    return found == followers_.end() ? none : found->second;
}

// The text as the ignoring-case comparison sees it: up to its first NUL, letters folded.
std::string GoalIndex::Key(const String& id)
{
    std::string key;
    for (const char* c = id.CStr(); *c; ++c)
        key += static_cast<char>(crt::tolower(static_cast<unsigned char>(*c)));
    return key;
}
