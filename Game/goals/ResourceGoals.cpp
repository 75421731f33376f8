/*
 * Measures the level against a list of target amounts, one goal by production totals and the other
 * by stock. The list comes from the count attribute or from a save. Completion asks for each entry
 * of the list, whereas the description, the HUD text and the icon look at the first entry only.
 * The stock goal also points out piles and source buildings whose resource has a target above 0.
 */
#include "Game/goals/ResourceGoals.h"

#include "Engine/foundation/GameStateDump.h"
#include "Game/app/Formatting.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/app/ValueParsing.h"
#include "Game/buildings/Building.h"
#include "Game/goals/CollectableResources.h"
#include "Game/goals/ResourceTypes.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/hud/GoalWidget.h"

namespace {

// The click action of a building that gathers from it.
constexpr int GatherAction = 8;
// Every tree reports the tree base type.
constexpr int TreeBaseType = 54;

bool IsCountAttribute(const WString& name)
{
    return name.CompareNoCase(u"count") == 0;
}

// The first target's amount and resource name, unless a short title says it otherwise.
WString TargetsHudText(const WString& shortTitle, const ResourceSet& targets)
{
    // With neither a title nor targets, the empty title itself is the result.
    if (!shortTitle.IsEmpty() || targets.GetCount() == 0)
        return shortTitle;
    const ResourceAmount& first = targets[0];
    // A type without a HUD name, such as 5, reads "Unknown item" after the amount.
    return WString(FormatGroupedInt(first.amount, true)) + WString(u" ") + GetResourceHudName(first.type);
}

// "Images/Items/Food_Big", "Gold_Big" or "Wood_Big" for types 0..2; none for the rest.
Bitmap* BigIcon(const ResourceSet& targets)
{
    if (targets.GetCount() == 0)
        return nullptr;
    const int type = targets[0].type;
    // The range test guards the array index: type 3, or -1 for no type, gets null.
    return type >= 0 && type <= 2 ? ResInGame.bigIcons[type] : nullptr;
}

}  // namespace

IncomeGoal::IncomeGoal(LevelScreen* level) : Goal(level, GoalIncome) {}

void IncomeGoal::Save(GameStateDump& dump)
{
    Goal::Save(dump);
    targets.SaveToDump(dump);
}

void IncomeGoal::Load(GameStateDump& dump)
{
    Goal::Load(dump);
    targets.LoadFromDump(dump);
}

WString IncomeGoal::GetDescription()
{
    // The first test guards targets[0], the second the read of the production totals.
    if (targets.GetCount() == 0 || !level)
        return WString();
    const ResourceAmount& first = targets[0];
    return DescribeRemaining(first.amount, level->productionTotals.GetAmount(first.type));
}

WString IncomeGoal::GetHudText()
{
    return TargetsHudText(shortTitle, targets);
}

GoalWidget* IncomeGoal::CreateHudWidget()
{
    GoalWidget* made = Goal::CreateHudWidget();
    // This replaces whatever icon the base class chose, even with null when the first target has
    // no big picture.
    made->icon = BigIcon(targets);
    return made;
}

void IncomeGoal::ReadXmlAttribute(const WString& name, const WString& value)
{
    // A repeated count attribute replaces the targets and does not add to them.
    if (IsCountAttribute(name))
        targets = ValueToResourceSet(value);
    else
        Goal::ReadXmlAttribute(name, value);
}

bool IncomeGoal::IsCompleted()
{
    // Targets of 100 of type 0 and 50 of type 1 against totals of 120 and 40 pass the first test
    // and fail the second, so the goal stays open. Without a level each total counts as 0, and
    // then only targets of 0 or less are met.
    for (const ResourceAmount& target : targets) {
        const int produced = level ? level->productionTotals.GetAmount(target.type) : 0;
        if (produced < target.amount)
            return false;
    }
    return true;
}

CollectResourcesGoal::CollectResourcesGoal(LevelScreen* level) : Goal(level, GoalCollectResources) {}

void CollectResourcesGoal::Save(GameStateDump& dump)
{
    Goal::Save(dump);
    targets.SaveToDump(dump);
}

void CollectResourcesGoal::Load(GameStateDump& dump)
{
    Goal::Load(dump);
    targets.LoadFromDump(dump);
}

WString CollectResourcesGoal::GetDescription()
{
    if (targets.GetCount() == 0 || !level)
        return WString();
    const ResourceAmount& first = targets[0];
    return DescribeRemaining(first.amount, level->GetResource(first.type));
}

WString CollectResourcesGoal::GetHudText()
{
    return TargetsHudText(shortTitle, targets);
}

GoalWidget* CollectResourcesGoal::CreateHudWidget()
{
    GoalWidget* made = Goal::CreateHudWidget();
    // BigIcon has a picture for type 2 as well, so wood must be tested before falling back on it.
    constexpr int WoodType = 2;
    if (targets.GetCount() > 0 && targets[0].type == WoodType)
        made->icon = ResInGame.packWood[1];
    else
        made->icon = BigIcon(targets);
    return made;
}

void CollectResourcesGoal::HighlightTargets(bool pressed)
{
    // HighlightPiles reads the level without a test of its own, so this one must come first.
    if (!level)
        return;
    HighlightPiles(pressed);
    // The first function picks the buildings; the second accepts just the gather action among the
    // click actions.
    HighlightBuildings(
        pressed, [this](Building& building) { return IsGatheredFor(building); },
        [](Building&, int action) { return action == GatherAction; });
}

void CollectResourcesGoal::ReadXmlAttribute(const WString& name, const WString& value)
{
    if (IsCountAttribute(name))
        targets = ValueToResourceSet(value);
    else
        Goal::ReadXmlAttribute(name, value);
}

bool CollectResourcesGoal::IsCompleted()
{
    for (const ResourceAmount& target : targets) {
        // The stock is taken as it stands at this call: resources spent before the check no longer
        // count.
        const int stock = level ? level->GetResource(target.type) : 0;
        if (stock < target.amount)
            return false;
    }
    return true;
}

void CollectResourcesGoal::HighlightPiles(bool pressed)
{
    // A pile of one wanted resource on a reachable cell (region 0) blinks while the goal is
    // open and nobody was asked to pick it up.
    for (LevelEntity* entity : level->collectables) {
        // Only piles and chests join this list.
        auto* pile = static_cast<CollectableResources*>(entity);
        // The count test must come first, as it makes resources[0] valid. A pile of mixed contents
        // is passed over even if one of them is wanted.
        if (pile->resources.GetCount() != 1 || !IsWanted(pile->resources[0].type))
            continue;
        if (!pile->cell || pile->cell->region != 0)
            continue;
        // A pile that is already requested is not skipped but passed on with false, so
        // ShowAsTarget hears of the change. The same happens to all matching piles once the goal
        // is done.
        ShowAsTarget(*pile, !IsDone() && !pile->pickupRequested, pressed);
    }
}

bool CollectResourcesGoal::IsGatheredFor(Building& building)
{
    // The produced resource is asked for last, and only of sources that are not trees.
    return building.isSource && building.type != TreeBaseType && IsWanted(building.GetProducedResource());
}
