// How a human enters the level and settles, how wanderers spread out, and what it does of its
// own accord frame by frame. Job search, quitting a job, cheering for goals and the idle life
// (talks, going home to rest, fleeing, wish thoughts) come with the tribe's needs; until then a
// human that seeks work admires its home or idles.

#include "Game/creatures/Human.h"

#include "Engine/foundation/MathUtils.h"
#include "Game/app/Balance.h"
#include "Game/buildings/Building.h"
#include "Game/level/LevelScreen.h"

namespace {

// Reachable ground without a building one cannot cross.
bool IsUsable(const GridCell& cell)
{
    return cell.region <= 0 && !cell.forbidden && (!cell.building || cell.building->isWalkable);
}

// Where the newcomer's walk ends: the last of the run of move steps on top of the stack.
const CreatureAction* WalkDestination(const Human& human)
{
    const CreatureAction* destination = nullptr;
    for (int i = human.actions.GetCount() - 1; i >= 0 && human.actions[i].isMove; --i)
        destination = &human.actions[i];
    return destination;
}

void StartTimers(Human& human)
{
    human.wishDelay = Balance::HumanWishAppearDelay.Random();
    human.talkTimer = Random() * 30.0f + 30.0f;
    human.idleCheckTimer = RandomFloat(20.0f, 40.0f);
}

} // namespace

void Human::UpdateAction(float dt)
{
    if (targetLost) {
        targetLost = false;
        PlanTask(TaskIdle, nullptr);
        return;
    }
    Creature::UpdateAction(dt);
}

bool Human::FindJob()
{
    return false;
}

void Human::QuitJob() {}

void Human::OnGoalCompleted(int32_t /*code*/, Goal* /*goal*/) {}

void Human::ComputeCrowding()
{
    if (!level)
        return;
    const int width = level->GetGridWidth(), height = level->GetGridHeight();
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            level->GetCell(x, y)->crowdWeight = 0;
    auto add = [&](int x, int y, float weight) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            level->GetCell(x, y)->crowdWeight += weight;
    };
    for (LevelEntity* entity : level->humans) {
        const Human* other = static_cast<const Human*>(entity);
        if (other == this || !other->cell || other->cell->building)
            continue;
        const GridCell* c = other->cell;
        if (const CreatureAction* walk = WalkDestination(*other))
            c = level->GetCellAtScreenPoint(walk->point);
        const int x = c->x, y = c->y;
        add(x, y, 1.0f);
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
            add(x + dx, y + dy, 0.5f);
        for (const auto& [dx, dy] :
             {std::pair{1, 1}, {1, -1}, {-1, 1}, {-1, -1}, {2, 0}, {-2, 0}, {0, 2}, {0, -2}})
            add(x + dx, y + dy, 0.25f);
    }
}

void Human::StartAt(const Vector2& point)
{
    SetMapPosition(point);
    moveSpeed = Balance::HumanMovementSpeed;
    PlanTask(TaskIdle, nullptr);
    actions.Add(CreatureAction(TaskIdle, nullptr, false, StepStand, RandomFloat(0.5f, 3.0f), 0, false, 0, 0));
    StartNextAction();
    StartTimers(*this);
    admireHomePending = false;
    UpdateProfession();
    StartNextAction();
}

void Human::PlaceAtHome()
{
    if (!home || !home->originCell || !level)
        return;
    const int ox = home->originCell->x, oy = home->originCell->y;
    const int w = home->footprintWidth, h = home->footprintHeight;
    Array<GridCell*> usable;
    const int y = oy + h;
    for (int x = ox; x < ox + w; ++x) {
        if (x < 0 || y < 0 || x >= level->GetGridWidth() || y >= level->GetGridHeight())
            continue;
        GridCell* c = level->GetCell(x, y);
        if (IsUsable(*c))
            usable.Add(c);
    }
    Vector2 point;
    if (!usable.IsEmpty()) {
        const GridCell* c = usable[RandomInt(usable.GetCount())];
        point = level->GridToScreen(c->x + RandomFloat(0.1f, 0.9f), c->y + RandomFloat(0.1f, 0.9f));
    } else {
        point = FindFreeSpotNear(level->GridToScreen(ox + 0.6f * w, oy + 0.6f * h));
    }
    StartAt(point);
}

void Human::WalkToHome()
{
    // Without a home there is nowhere to run to: the newcomer idles where it is.
    if (!home || !level) {
        PlanTask(TaskIdle, nullptr);
        return;
    }
    Array<Vector2> path;
    FindPathToBuilding(path, home, true);
    actions.Add(CreatureAction(TaskIdle, nullptr, false, StepSeekWork, -1, 0, false, 0, 0));
    QueuePath(path, CreatureAction(TaskIdle, nullptr, false, StepCarryRun, -1, 0, false, 0, 0));
    StartNextAction();
}

void Human::ArriveAtLevel(float waitTime)
{
    if (!level)
        return;
    Building* main = level->mainBuilding;
    // Without a home the newcomer starts at its entry point like any human placed there.
    if (!home) {
        const Vector2 entry = level->peopleSpawnPoints.IsEmpty()
                                  ? Vector2(512, 768)
                                  : Vector2(static_cast<float>(level->peopleSpawnPoints[0].x),
                                            static_cast<float>(level->peopleSpawnPoints[0].y));
        StartAt(entry);
        return;
    }
    Array<Vector2> best;
    Vector2 start(512, 768);
    bool found = false;
    float bestLength = 0;
    for (const IntPoint& point : level->peopleSpawnPoints) {
        const Vector2 entry(static_cast<float>(point.x), static_cast<float>(point.y));
        SetMapPosition(entry);
        Array<Vector2> path;
        if (!FindPathToBuilding(path, home, true))
            continue;
        const float length = LevelScreen::GetPathLengthFrom(path, entry);
        if (!found || length < bestLength) {
            found = true;
            bestLength = length;
            best = std::move(path);
            start = entry;
        }
    }
    SetMapPosition(start);
    if (!found)
        FindPathToBuilding(best, home, true);
    moveSpeed = Balance::HumanMovementSpeed;
    actions.Add(CreatureAction(TaskIdle, nullptr, false, StepSeekWork, -1, 0, false, 0, 0));
    QueuePath(best, CreatureAction(TaskIdle, main, false, StepCarryRun, -1, 0, false, 0, 0));
    if (waitTime > 0)
        actions.Add(CreatureAction(TaskIdle, main, false, StepHidden, waitTime, 0, false, 0, 0));
    StartTimers(*this);
    UpdateProfession();
    StartNextAction();
}
