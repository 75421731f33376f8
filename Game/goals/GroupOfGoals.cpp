/*
 * Derives a goal's state from other goals that it knows only by id. Ids are looked up again on
 * each use, so the group keeps no pointers to its members and does not own them. The completion
 * check stores its count in reached, while the description and the progress flash work with shown.
 * Walks that call into members set the visiting flag to end cycles; the nesting measure keeps its
 * own stack and does not touch that flag.
 */
#include "Game/goals/GroupOfGoals.h"

#include "Engine/foundation/GameStateDump.h"
#include "Engine/foundation/StringUtils.h"
#include "Engine/foundation/TextEncoding.h"
#include "Game/goals/GoalIndex.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/hud/GoalWidget.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

GroupOfGoals::GroupOfGoals(LevelScreen* level) : Goal(level, GoalGroupOfGoals) {}

void GroupOfGoals::Save(GameStateDump& dump)
{
    Goal::Save(dump);
    dump.WriteInt32(completedMembers);
    dump.WriteInt32(shown);
    dump.WriteInt32(reached);
    dump.WriteInt32(goalIds.GetCount());
    for (const String& memberId : goalIds)
        dump.WriteString(memberId);
}

void GroupOfGoals::Load(GameStateDump& dump)
{
    // The reads must follow the order of the writes in Save, since nothing in the record marks
    // where a field begins.
    Goal::Load(dump);
    completedMembers = dump.ReadInt32();
    shown = dump.ReadInt32();
    reached = dump.ReadInt32();
    // Every id takes at least its two length bytes.
    const int32_t count = dump.ReadCount(2);
    goalIds.Clear();
    for (int32_t i = 0; i < count; ++i)
        goalIds.Add(dump.ReadString());
}

WString GroupOfGoals::GetDescription()
{
    return DescribeRemaining(goalIds.GetCount(), shown);
}

void GroupOfGoals::HighlightTargets(bool pressed)
{
    FlashProgress(shown, reached, true);
    // A member that is itself a group passes the highlight on to its own members in the same way.
    ForEachMember([pressed](Goal& member) { member.HighlightTargets(pressed); });
}

GoalWidget* GroupOfGoals::CreateHudWidget()
{
    // A set flag means this group was reached again through its own first member.
    if (visiting || goalIds.GetCount() == 0)
        return nullptr;
    Visiting during(visiting);
    Goal* first = FindMember(goalIds[0]);
    if (!first || IsInWalk(*first))
        return nullptr;
    GoalWidget* made = first->CreateHudWidget();
    if (!made)
        return nullptr;
    // The member made this widget for itself, so text and goal are overwritten to make it stand
    // for the group. With nested groups each outer one overwrites them again, and the outermost
    // wins.
    widget = made;
    made->text = GetHudText();
    made->goal = this;
    return made;
}

bool GroupOfGoals::IsInWalk(const Goal& member) const
{
    // The kind is tested before the cast because only a group has the visiting flag.
    return &member == this ||
           (member.kind == GoalGroupOfGoals && static_cast<const GroupOfGoals&>(member).visiting);
}

void GroupOfGoals::ReadXmlAttribute(const WString& name, const WString& value)
{
    if (name.CompareNoCase(u"goals") != 0) {
        Goal::ReadXmlAttribute(name, value);
        return;
    }
    // Ids are appended without a check for duplicates: "a b a" holds three ids, and goal a then
    // counts twice both in the total and among the completed.
    Array<String> pieces;
    SplitString(NarrowWString(value), " ", pieces);
    for (const String& piece : pieces)
        goalIds.Add(piece);
}

bool GroupOfGoals::IsCompleted()
{
    // Counting restarts at 0 on each call. An id that names no goal still counts in the total, so
    // it keeps the group open, while a group without ids completes at once with 0 of 0.
    completedMembers = 0;
    for (const String& memberId : goalIds) {
        const Goal* member = FindMember(memberId);
        // A member completed in this very frame counts from the next.
        if (member && member->state == Complete)
            ++completedMembers;
    }
    reached = completedMembers;
    return completedMembers == goalIds.GetCount();
}

Goal* GroupOfGoals::FindMember(const String& memberId) const
{
    if (!level)
        return nullptr;
    // The spare index only has to last for the lookup; the goal found belongs to the level and
    // outlives it.
    std::optional<GoalIndex> spare;
    return GoalIndex::Of(*level, spare).FindById(memberId);
}

// Walks depth first. If A holds group B, and B holds only plain goals, B ends with 0 + 1 = 1,
// hands that to A's inner, and A ends with 2.
int GroupOfGoals::NestingOf(const Array<Goal*>& goals)
{
    // Without recursion: the nesting a map may hold is not known before it is measured.
    const GoalIndex index(goals);
    std::unordered_map<const Goal*, int> depth;  // -1 while on the walk
    int deepest = 0;
    struct Step {
        const GroupOfGoals* group;
        int next;  // the member looked at next
        int inner;  // the deepest member group so far
    };
    std::vector<Step> walk;
    for (const Goal* start : goals) {
        if (start->kind != GoalGroupOfGoals || depth.count(start))
            continue;
        walk.push_back({static_cast<const GroupOfGoals*>(start), 0, 0});
        depth[start] = -1;
        while (!walk.empty()) {
            // The push_back below can move the steps in memory, so this reference must not be used
            // after it.
            Step& step = walk.back();
            if (step.next == step.group->goalIds.GetCount()) {
                const int mine = step.inner + 1;
                depth[step.group] = mine;
                deepest = std::max(deepest, mine);
                walk.pop_back();
                if (!walk.empty())
                    walk.back().inner = std::max(walk.back().inner, mine);
                continue;
            }
            const Goal* member = index.FindById(step.group->goalIds[step.next++]);
            if (!member || member->kind != GoalGroupOfGoals)
                continue;
            const auto known = depth.find(member);
            if (known == depth.end()) {
                depth[member] = -1;
                walk.push_back({static_cast<const GroupOfGoals*>(member), 0, 0});
            } else if (known->second > 0) {
                // A finished group lends its known depth without a second walk. A depth of -1
                // means the member is still on the walk, so a cycle adds nothing here.
                step.inner = std::max(step.inner, known->second);
            }
        }
    }
    return deepest;
}
