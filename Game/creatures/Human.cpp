#include "Game/creatures/Human.h"

#include "Engine/foundation/MathUtils.h"
#include "Game/app/Balance.h"
#include "Game/buildings/Building.h"
#include "Game/goals/CollectableResources.h"
#include "Game/level/LevelScreen.h"

namespace {

constexpr int HumanKind = 1;
constexpr float Unlimited = -1.0f;

// The time a new status of the kind lasts, and whether it forbids work.
CreatureStatus NewStatus(int32_t kind)
{
    switch (kind) {
    case 1:
    case 3:
        return CreatureStatus(kind, Unlimited, false);
    case 2:
        return CreatureStatus(kind, Balance::HungryToStrikeTime, true);
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
        return CreatureStatus(kind, Balance::HumanWishDisappearDelay.Random(), true);
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
        return CreatureStatus(kind, 5.0f, true);
    case Human::StatusHomeless:
        return CreatureStatus(kind, 30.0f, false);
    case 20:
        return CreatureStatus(kind, Balance::HumanHappyDisappearTime, true);
    case 23:
        return CreatureStatus(kind, Balance::HumanFindingWorkTimeAfterDrag, true);
    default:
        return CreatureStatus(kind, Unlimited, true);
    }
}

// A cell a human may stand on: reachable ground, open, without a building it cannot cross.
bool IsUsable(const GridCell& cell)
{
    return cell.region <= 0 && !cell.forbidden && (!cell.building || cell.building->isWalkable);
}

} // namespace

Human::Human(const WString& name, int gender, Building* home)
    : Creature(HumanKind, name, true), gender(gender), home(home)
{
}

void Human::Register()
{
    Creature::Register();
    if (level) {
        level->humans.Add(this);
        level->AddEventListener(this);
    }
}

void Human::Unregister()
{
    // A pile waiting for this human must not keep it.
    if (collectingPile && collectingPile->collector == this)
        collectingPile->collector = nullptr;
    collectingPile = nullptr;
    Creature::Unregister();
    if (level) {
        level->humans.Remove(this);
        level->RemoveEventListener(this);
        // A human that leaves the level frees its place at the cauldron or the theatre.
        for (Human*& place : level->cauldronPlaces)
            if (place == this)
                place = nullptr;
        for (Human*& place : level->theatrePlaces)
            if (place == this)
                place = nullptr;
    }
}

void Human::PlanTask(int32_t kind, Building* target)
{
    actions.Add(CreatureAction(kind, target, false, 0, Unlimited, 0, false, 0.0f, 0.0f));
}

bool Human::IsFreeForWork() const
{
    for (int i = actions.GetCount() - 1; i >= 0; --i) {
        if (actions[i].group != 0)
            continue;
        const int32_t task = actions[i].taskKind;
        return task == 0 || task == 3 || task == 7 || task == 8 || task == 9;
    }
    return true;
}

void Human::AddStatus(int32_t kind)
{
    // The forced wishes are never stored.
    if (kind >= 14 && kind <= 18)
        return;
    statuses.Add(NewStatus(kind));
}

void Human::RemoveStatus(int32_t kind, bool /*byTime*/, bool /*silent*/)
{
    for (int i = 0; i < statuses.GetCount(); ++i) {
        if (statuses[i].kind == kind) {
            statuses.RemoveAt(i);
            return;
        }
    }
}

void Human::PlaceAtHome()
{
    if (!home || !home->originCell || !level)
        return;
    const int ox = home->originCell->x, oy = home->originCell->y;
    const int w = home->footprintWidth, h = home->footprintHeight;
    // The row in front of the footprint.
    Array<GridCell*> usable;
    const int y = oy + h;
    for (int x = ox; x < ox + w; ++x) {
        if (x < 0 || y < 0 || x >= level->GetGridWidth() || y >= level->GetGridHeight())
            continue;
        GridCell* cell = level->GetCell(x, y);
        if (IsUsable(*cell))
            usable.Add(cell);
    }
    Vector2 point(ox + 0.6f * w, oy + 0.6f * h);
    if (!usable.IsEmpty()) {
        const GridCell* cell = usable[RandomInt(usable.GetCount())];
        point = Vector2(cell->x + RandomFloat(0.1f, 0.9f), cell->y + RandomFloat(0.1f, 0.9f));
    }
    SetMapPosition(level->GridToScreen(point.x, point.y));
}

void Human::WalkToHome()
{
    PlaceAtHome();
}

void Human::ArriveAtLevel(float /*waitTime*/)
{
    PlaceAtHome();
}
