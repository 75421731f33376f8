/*
 * Turns level events into goal icons that fly to the goals panel. The object joins the level's
 * listeners when it is built and leaves them when it is destroyed, so the level has to outlive it.
 * Each handler goes through the level's goals, passes over those that are not open, and lets the
 * goal itself decide whether the event affects it. What remains is to find the building the icon
 * starts from.
 */
#include "Game/ui/hud/GoalProgressListener.h"

#include "Game/buildings/Building.h"
#include "Game/creatures/Human.h"
#include "Game/goals/Goal.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/hud/GoalWidget.h"
#include "Game/ui/hud/Hud.h"

namespace {

constexpr int DragonNestType = 26;
constexpr int WishDino = 3;
constexpr int WishFood = 4;
// Well, Totem, Idol, Flowerbed, Statue, Brand, BrandDecor, Bush: their range bonus is what counts.
constexpr int FirstDecorationType = 7;
constexpr int LastDecorationType = 14;

// Open, visible and started.
bool IsOpenForPanel(const Goal& goal)
{
    return !goal.invisible && goal.started && goal.state == Goal::Open;
}

} // namespace

GoalProgressListener::GoalProgressListener(LevelScreen* level) : level(level)
{
    if (level)
        level->AddEventListener(this);
}

GoalProgressListener::~GoalProgressListener()
{
    if (level)
        level->RemoveEventListener(this);
}

void GoalProgressListener::GetBonusTargets(const Building& /*decoration*/, Array<Building*>& /*out*/)
{
    // The decorations keep no list of the buildings in their range yet.
}

// Does nothing until the goal has a widget, since the widget's slot sets the target: slot 2 lies
// two steps to the right of IconTargetX.
void GoalProgressListener::FlyIcon(const Building& building, Goal& goal)
{
    if (!level || !level->hud || !goal.widget)
        return;
    const Vector2& at = building.GetMapPosition();
    level->hud->FlyGoalIcon(at.x, at.y, Hud::IconTargetX + Hud::IconTargetStep * static_cast<float>(goal.widget->slot),
                            Hud::IconTargetY, &goal);
}

// Reads the level unchecked, so the caller tests it first. The nest search has no early exit,
// which makes the last match win.
Building* GoalProgressListener::WishBuilding(Human& human) const
{
    if (human.lastMetWish == WishDino) {
        Building* nest = nullptr;
        for (Building* building : level->buildingList) {
            if (building->type == DragonNestType)
                nest = building;
        }
        return nest;
    }
    if (human.actions.GetCount() == 0)
        return nullptr;
    return AsBuilding(human.GetCurrentAction().target);
}

void GoalProgressListener::OnHumanEvent(int32_t code, Human* human)
{
    if (!level || !human)
        return;
    for (Goal* goal : level->goals) {
        if (!IsOpenForPanel(*goal) || !goal->IsAffectedByHumanEvent(code, human))
            continue;
        // This does not depend on the goal, so a human whose last met wish is WishFood sends no
        // icon at all.
        if (human->lastMetWish == WishFood)
            continue;
        if (Building* building = WishBuilding(*human))
            FlyIcon(*building, *goal);
    }
}

// The mark in bonusSlot is tested before the goal is asked, so repeated events from a building
// marked for this goal stop here.
void GoalProgressListener::CreditBuilding(int32_t code, Building& building, Goal& goal)
{
    if (building.bonusSlot == &goal || !goal.IsAffectedByConstructionEvent(code, &building))
        return;
    FlyIcon(building, goal);
    building.bonusSlot = &goal;
}

void GoalProgressListener::OnConstructionEvent(int32_t code, Building* building)
{
    if (!level || !building)
        return;
    const bool decoration = building->type >= FirstDecorationType && building->type <= LastDecorationType;
    Array<Building*> targets;
    if (decoration)
        GetBonusTargets(*building, targets);
    for (Goal* goal : level->goals) {
        if (!IsOpenForPanel(*goal))
            continue;
        if (!decoration) {
            CreditBuilding(code, *building, *goal);
            continue;
        }
        for (Building* target : targets)
            CreditBuilding(code, *target, *goal);
    }
}
