// The tasks through which a human rests at home, works, helps build, fetches a pile and admires
// a building, and the voice a worker starts with.

#include "Game/creatures/Human.h"

#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/audio/AudioInterface.h"
#include "Game/app/Balance.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/buildings/Building.h"
#include "Game/buildings/BuildingTypes.h"
#include "Game/goals/CollectableResources.h"
#include "Game/level/LevelScreen.h"

#include <algorithm>

namespace {

// PlanWork appoints a herder only at a building of this type.
constexpr int PigFarmType = 16;

} // namespace

// Returns true when the human was sent to idle instead, false otherwise; PlanWork and
// PlanConstruct answer the same way. The actions form a stack, so the rest step goes in first and
// the walk is queued over it to run before it.
bool Human::PlanRestAtHome(LevelEntity* target)
{
    sitHomeTime = 0;
    ClearActions();
    // A building given as target is taken as it is. The tests below for type, fire, readiness and
    // free places apply only to the search.
    Building* dwelling = AsBuilding(target);
    if (!dwelling) {
        float best = 0;
        Building* start = cell ? cell->building : nullptr;
        for (Building* building : level->buildingList) {
            // A dwelling is full once its workers reach the tenant limit: with a limit of 4, three
            // leave room and four do not.
            if (!IsDwellingType(building->type) || building->isBurning || building->isBurnOut ||
                building->IsWaitingSite() || !building->IsOperational() || !building->BordersRegion(0) ||
                building->CountWorkers(false) >= building->GetMaxTenants())
                continue;
            Array<Vector2> path;
            const Vector2 to = building->GetMapPosition();
            level->FindPath(path, mapPosition.x, mapPosition.y, to.x, to.y, start, building);
            const float length = LevelScreen::GetPathLengthFrom(path, mapPosition);
            // The null test lets the first candidate win whatever its length. Without it best,
            // which starts at 0, would turn every candidate away.
            if (!dwelling || length < best) {
                dwelling = building;
                best = length;
            }
        }
    }
    if (!dwelling) {
        PlanTask(TaskIdle, nullptr);
        return true;
    }
    dwelling->humans.push_back(this);
    actions.Add(CreatureAction(TaskRestAtHome, dwelling, true, StepHidden, -1, 0, false, 0, 0));
    // A human already inside needs no walk, so the hidden rest step stays alone.
    if (cell && cell->building == dwelling)
        return false;
    Array<Vector2> path;
    if (!FindPathToBuilding(path, dwelling, false)) {
        PlanTask(TaskIdle, nullptr);
        return true;
    }
    QueuePath(path, CreatureAction(TaskRestAtHome, dwelling, false, StepWalk, -1, 0, false, 0, 0));
    return false;
}

bool Human::PlanWork(Building* building)
{
    ClearActions();
    interruptedJob = nullptr;
    // The free place is tested before the human joins the list, so that his new entry cannot count
    // against his own place.
    if (!building || building->GetMaxWorkers() <= building->CountWorkers(false)) {
        PlanTask(TaskIdle, nullptr);
        return true;
    }
    building->humans.push_back(this);
    CreatureAction work(TaskWork, building, true, StepHidden, -1, 0, false, 0, 0);
    // Only one worker at a time herds. While herder is set, a later worker gets the plain hidden
    // step, unless the building is a source.
    const bool herding = building->type == PigFarmType && !building->herder;
    if (building->isSource || herding) {
        work.stepCode = StepWorkLoop;
        work.otherTarget = building;
        if (herding)
            building->herder = this;
    }
    actions.Add(work);
    if (cell && cell->building == building)
        return false;
    Array<Vector2> path;
    if (FindPathToBuilding(path, building, false))
        QueuePath(path, CreatureAction(TaskWork, building, false, StepRun, -1, 0, false, 0, 0));
    return false;
}

// Builds the stack from its far end: the work loop at the bottom, then what QueueWorkSteps adds,
// then the run to the spot it returns. A builder already on the site gets the loop alone and no
// voice.
bool Human::PlanConstruct(Building* building)
{
    ClearActions();
    if (!building || building->GetMaxConstructors() <= building->CountConstructors(false)) {
        PlanTask(TaskIdle, nullptr);
        return true;
    }
    building->humans.push_back(this);
    CreatureAction loop(TaskConstruct, building, true, StepWorkLoop, -1, 0, false, 0, 0);
    loop.otherTarget = building;
    actions.Add(loop);
    if (cell && cell->building == building)
        return false;
    const CreatureAction run(TaskConstruct, building, false, StepRun, -1, 0, false, 0, 0);
    UpdateProfession();
    const Vector2 spot = QueueWorkSteps(building);
    // The building is given as the path's end only when the spot lies on one of its own cells; for
    // a spot beside it the end is null.
    Building* end = level->GetCellAtScreenPoint(spot)->building == building ? building : nullptr;
    Array<Vector2> path;
    if (!FindPathTo(path, spot.x, spot.y, end))
        return false;
    QueuePath(path, run);
    PlayWorkStartVoice();
    return false;
}

// Steps are added last to first. For a pile on another cell he runs, picks up, carries to the
// store, unloads and then seeks work. A chest leaves out carrying and unloading, and without a
// pile he begins with carrying.
bool Human::PlanCollect(CollectableResources* pile)
{
    ClearActions();
    if (pile) {
        collectingPile = pile;
        // A pile has one collector, so another human holding it is sent to idle first. The claim
        // is written after that, so his new plan cannot overwrite it.
        if (pile->collector && pile->collector != this)
            pile->collector->PlanTask(TaskIdle, nullptr);
        pile->collector = this;
        actions.Add(CreatureAction(TaskCollect, nullptr, false, StepSeekWork, -1, 0, false, 0, 0));
        if (!pile->isChest) {
            actions.Add(CreatureAction(TaskCollect, nullptr, false, StepUnload, -1, 0, false, 0, 0));
            actions.Add(CreatureAction(TaskCollect, nullptr, false, StepCarryToStore, -1, 0, false, 0, 0));
        }
        actions.Add(CreatureAction(TaskCollect, nullptr, false, StepPickUp, -1, 0, false, 0, 0));
        // On the pile's own cell the pick-up comes next, with neither run nor voice.
        if (!cell || pile->cell != cell) {
            const Vector2 at = pile->GetMapPosition();
            Array<Vector2> path;
            if (!FindPathTo(path, at.x, at.y, nullptr)) {
                PlanTask(TaskIdle, nullptr);
                return true;
            }
            QueuePath(path, CreatureAction(TaskCollect, nullptr, false, StepRun, -1, 0, false, 0, 0));
            PlayWorkStartVoice();
        }
    } else {
        actions.Add(CreatureAction(TaskCollect, nullptr, false, StepSeekWork, -1, 0, false, 0, 0));
        actions.Add(CreatureAction(TaskCollect, nullptr, false, StepUnload, -1, 0, false, 0, 0));
        actions.Add(CreatureAction(TaskCollect, nullptr, false, StepCarryToStore, -1, 0, false, 0, 0));
    }
    // Added last and so on top: he stands still before he turns to the collecting steps below.
    if (level->IsScriptPaused())
        actions.Add(CreatureAction(TaskStandStill, nullptr, false, StepWander, -1, 0, false, 0, 0));
    return false;
}

bool Human::PlanAdmire(Building* building)
{
    // Cleared ahead of every early return, so a visit that cannot take place does not stay
    // pending.
    admireHomePending = false;
    if (!building || !building->originCell || !cell)
        return false;
    const int x = building->originCell->x, y = building->originCell->y;
    const int w = building->footprintWidth, h = building->footprintHeight;
    // Anyone within two cells of the footprint is near enough and keeps his present plan. With x =
    // 10 and w = 3 the footprint covers columns 10 to 12, and columns 8 to 14 pass.
    if (cell->x >= x - 2 && cell->x <= x + w + 1 && cell->y >= y - 2 && cell->y <= y + h + 1)
        return false;
    const int r = Balance::HumanApproveBuidingMinRadius;
    Array<GridCell*> around;
    GetFreeCellsAround(around, building->originCell, r);
    if (around.IsEmpty())
        return true;
    ClearActions();
    // Queued before the search, so a human who finds no cell to walk to still admires from where
    // he stands.
    actions.Add(CreatureAction(TaskIdle, nullptr, false, StepAdmire, 4.0f, 0, false, 0, 0));
    const GridCell* chosen = nullptr;
    float best = 0;
    for (const GridCell* c : around) {
        // Only the outermost ring is considered: with x = 10, w = 3 and r = 2 its side columns are
        // 8 and 14.
        const bool ring = c->x == x - r || c->x == x + w + r - 1 || c->y == y - r || c->y == y + h + r - 1;
        if (!ring)
            continue;
        const Vector2 centre = level->GridToScreen(c->x + 0.5f, c->y + 0.5f);
        Array<Vector2> path;
        if (!level->FindPath(path, mapPosition.x, mapPosition.y, centre.x, centre.y, nullptr, nullptr))
            continue;
        const float length = LevelScreen::GetPathLengthFrom(path, mapPosition);
        if (!chosen || length < best) {
            chosen = c;
            best = length;
        }
    }
    if (!chosen)
        return false;
    // The cells were compared by their centres, but he goes to a random point of the chosen one,
    // at least a tenth of a cell from its borders. The path is therefore searched again.
    const Vector2 at = level->GridToScreen(chosen->x + RandomFloat(0.1f, 0.9f), chosen->y + RandomFloat(0.1f, 0.9f));
    Array<Vector2> path;
    if (FindPathTo(path, at.x, at.y, nullptr))
        QueuePath(path, CreatureAction(TaskIdle, nullptr, false, StepWalk, -1, 0, false, 0, 0));
    return false;
}

// The level must already hold a channel, even a stopped one; with none there is no voice at all.
void Human::PlayWorkStartVoice()
{
    MyGameApp* app = MyGameApp::Instance;
    SoundChannel* channel = level ? level->workStartChannel : nullptr;
    // Never over a voice still playing, never in the menu's village.
    if (!app || !channel || !channel->IsStopped() || level->IsMenuLevel())
        return;
    Sound* voice = nullptr;
    if (gender == 0)
        voice = RandomInt(2) == 1 ? SndWorkStartMan01 : SndWorkStartMan02;
    else
        voice = RandomInt(2) == 1 ? SndWorkStartWoman01 : SndWorkStartWoman02;
    SoundChannel* next = app->CreateSoundChannel(voice);
    if (!next)
        return;
    // The old channel goes only once the new one exists. If creation fails, the level keeps its
    // stopped channel and not a dangling pointer.
    delete channel;
    level->workStartChannel = next;
    next->Play(false, true);
}
