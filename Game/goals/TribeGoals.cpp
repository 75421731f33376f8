/*
 * Two goals that recount the level's humans each time IsCompleted runs and keep the tally in
 * reached. PopulationGoal takes the size of the list, while GetWorkersGoal walks it and asks
 * Counts about each profession. GetDescription and Save use the stored tally, so they show the
 * latest test and not a fresh count. The amount asked for comes from the XML attributes, and
 * attributes unknown here go on to Goal.
 */
#include "Game/goals/TribeGoals.h"

#include "Engine/foundation/GameStateDump.h"
#include "Engine/foundation/LocalizedText.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/creatures/Human.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/hud/GoalWidget.h"

namespace {

bool IsCountAttribute(const WString& name)
{
    return name.CompareNoCase(u"count") == 0;
}

// The profession that each worker type counts, by worker type.
constexpr int WorkerProfessions[] = {
    -1,  // any job: every profession but 0
    3,   // woodcutter
    5,   // swineherd
    4,   // food gatherer
    2,   // builder
    1,   // fireman
    6,   // cleaner
    7,   // farmer
};

// Indexed by worker type, in the order of the enum. These spellings are what the "workerType"
// attribute is matched against, so changing one changes which level data is understood.
const char16_t* const WorkerTypeNames[] = {
    nullptr, u"Woodcutter", u"Swinerhead", u"Gatherer", u"Builder", u"Fireman", u"Cleaner", u"Farmer",
};

int ParseWorkerType(const WString& value)
{
    // Starts at 1 because slot 0 holds a null pointer, which must not reach CompareNoCase.
    for (int type = GetWorkersGoal::Woodcutter; type <= GetWorkersGoal::Farmer; ++type)
        if (value.CompareNoCase(WorkerTypeNames[type]) == 0)
            return type;
    return GetWorkersGoal::AnyWorker;
}

}  // namespace

PopulationGoal::PopulationGoal(LevelScreen* level) : Goal(level, GoalPopulation) {}

void PopulationGoal::Save(GameStateDump& dump)
{
    // The base part comes first, then the fields in the order in which Load reads them back; a
    // change to one method needs the same change in the other.
    Goal::Save(dump);
    dump.WriteInt32(count);
    dump.WriteInt32(reached);
}

void PopulationGoal::Load(GameStateDump& dump)
{
    Goal::Load(dump);
    count = dump.ReadInt32();
    reached = dump.ReadInt32();
}

WString PopulationGoal::GetDescription()
{
    return DescribeRemaining(count, reached);
}

WString PopulationGoal::GetHudText()
{
    if (!shortTitle.IsEmpty())
        return shortTitle;
    return FormatCountText(u"%i %ls", count, LocalizedText::Get("Hud.Goal.HumansNeeded"));
}

GoalWidget* PopulationGoal::CreateHudWidget()
{
    GoalWidget* made = Goal::CreateHudWidget();
    made->icon = ResHud.goalIconHumans;
    return made;
}

void PopulationGoal::ReadXmlAttribute(const WString& name, const WString& value)
{
    if (IsCountAttribute(name))
        count = value.ToInt();
    else
        Goal::ReadXmlAttribute(name, value);
}

bool PopulationGoal::IsCompleted()
{
    // Without a level the tally is 0, so the goal is then met only if count is 0 or less.
    reached = level ? level->humans.GetCount() : 0;
    return reached >= count;
}

GetWorkersGoal::GetWorkersGoal(LevelScreen* level) : Goal(level, GoalGetWorkers) {}

void GetWorkersGoal::Save(GameStateDump& dump)
{
    Goal::Save(dump);
    dump.WriteInt32(workerType);
    dump.WriteInt32(count);
    dump.WriteInt32(reached);
}

void GetWorkersGoal::Load(GameStateDump& dump)
{
    Goal::Load(dump);
    workerType = dump.ReadInt32();
    count = dump.ReadInt32();
    reached = dump.ReadInt32();
}

WString GetWorkersGoal::GetDescription()
{
    return DescribeRemaining(count, reached);
}

void GetWorkersGoal::ReadXmlAttribute(const WString& name, const WString& value)
{
    if (IsCountAttribute(name))
        count = value.ToInt();
    else if (name.CompareNoCase(u"workerType") == 0)
        workerType = ParseWorkerType(value);
    else
        Goal::ReadXmlAttribute(name, value);
}

bool GetWorkersGoal::IsCompleted()
{
    if (!level)
        return false;
    int found = 0;
    for (LevelEntity* entity : level->humans) {
        if (Counts(workerType, static_cast<Human*>(entity)->profession))
            ++found;
        // Stored inside the loop so that it is up to date at the early return. With count 2 and
        // type Woodcutter, professions 3, 0, 3, 3 stop the walk at the third human with reached at
        // 2.
        reached = found;
        if (found >= count)
            return true;
    }
    return false;
}

bool GetWorkersGoal::Counts(int type, int profession)
{
    // A restored record may hold any number: it counts as any job, as an unknown name does.
    if (type <= AnyWorker || type > Farmer)
        return profession != 0;
    // The check above keeps the index within 1 to 7. Types and professions are numbered
    // differently: type 3 (Gatherer) looks for profession 4, type 4 (Builder) for profession 2.
    return profession == WorkerProfessions[type];
}
