#include "Game/goals/GroupOfGoals.h"

#include "Engine/foundation/GameStateDump.h"
#include "Engine/foundation/StringUtils.h"
#include "Engine/foundation/TextEncoding.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/hud/GoalWidget.h"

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
    ForEachMember([pressed](Goal& member) { member.HighlightTargets(pressed); });
}

GoalWidget* GroupOfGoals::CreateHudWidget()
{
    if (visiting || goalIds.GetCount() == 0)
        return nullptr;
    Visiting during(visiting);
    Goal* first = FindMember(goalIds[0]);
    if (!first || IsInWalk(*first))
        return nullptr;
    GoalWidget* made = first->CreateHudWidget();
    if (!made)
        return nullptr;
    widget = made;
    made->text = GetHudText();
    made->goal = this;
    return made;
}

bool GroupOfGoals::IsInWalk(const Goal& member) const
{
    return &member == this ||
           (member.kind == GoalGroupOfGoals && static_cast<const GroupOfGoals&>(member).visiting);
}

void GroupOfGoals::ReadXmlAttribute(const WString& name, const WString& value)
{
    if (name.CompareNoCase(u"goals") != 0) {
        Goal::ReadXmlAttribute(name, value);
        return;
    }
    Array<String> pieces;
    SplitString(NarrowWString(value), " ", pieces);
    for (const String& piece : pieces)
        goalIds.Add(piece);
}

bool GroupOfGoals::IsCompleted()
{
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
    return level ? Goal::FindById(level->goals, memberId) : nullptr;
}
