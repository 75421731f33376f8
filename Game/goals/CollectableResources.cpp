/*
 * Piles of resources lying on the level, and the chests that mixed or special contents turn into:
 * placing, drawing, fetching, opening, fading out and saving them. A press toggles the pickup
 * request: a plain pile sends for a human, a chest runs a short shudder clock and then spills its
 * contents or shows its item, and an egg is taken at once. These ways meet in SetCollected, after
 * which OnUpdate fades the picture and hands the entity to the level for removal. A pile shares
 * its grid cell with others through a linked chain, adds a cost to the path node under it and is
 * linked both ways with its collector, so Register and Unregister have to keep all three in step.
 * During a restore the same setters run with the restoring flag up, which keeps them silent and
 * free of side effects.
 */
#include "Game/goals/CollectableResources.h"

#include "Engine/foundation/GameStateDump.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/graphics/GraphicsInterface.h"
#include "Engine/runtime/gui/Font.h"
#include "Engine/runtime/resources/Animation.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/Balance.h"
#include "Game/app/Formatting.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/PlayerProfile.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/buildings/Building.h"
#include "Game/creatures/Human.h"
#include "Game/effects/ParticleEmitter.h"
#include "Game/goals/ResourceTypes.h"
#include "Game/level/HintArrowLayer.h"
#include "Game/level/LevelEvents.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/frontend/AwardPopup.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float PileSize = 40;
constexpr float FilledPileSize = 50;
constexpr float PileAnchorY = 37;
constexpr float ChestAnchorY = 40;
constexpr int ItemEggType = 11;
constexpr int ChestTrophy = 10;
constexpr float PathCost = 10;
// Measured on shudderTime, which a press starts at 0.1, so a chest opens about 0.4 seconds after
// the press.
constexpr float ChestOpenTime = 0.5f;
constexpr float PileBounceTime = 0.4f;
constexpr float PressPeak = 1.1f;
// Past the peak the scale is mirrored: at 1.2 PhaseScale gives 2 * 1.1 - 1.2 = 1.0, the resting
// size. PressRest is the low end, where PhaseAlpha reaches 0.
constexpr float PressTop = 1.2f;
constexpr float PressRest = 0.2f;
constexpr float SweepTime = 2.0f;

bool IsBasicResource(int type)
{
    return type >= 0 && type <= 4;
}

bool IsItem(int type)
{
    return type >= FirstItemType && type <= LastItemType;
}

// n = 0 below every threshold, else one more than the highest threshold reached.
int SizeIndex(const Array<int>& thresholds, int amount)
{
    // The last threshold reached wins, so the list has to ascend: with {50, 100, 200} an amount of
    // 120 gives 2. The cap at 4 bounds the picture index however long the balance list is.
    int n = 0;
    for (int i = 0; i < thresholds.GetCount(); ++i) {
        if (amount >= thresholds[i])
            n = i + 1;
    }
    return std::min(n, 4);
}

int Whole(int low, int high)
{
    // The + 1 makes the upper end reachable too: Whole(13, 42) draws from 30 values.
    return low + RandomInt(high - low + 1);
}

// Ground a spilled pile may lie on: open, reachable, with no building.
bool IsOpenGround(const GridCell& cell)
{
    return cell.region <= 0 && !cell.forbidden && !cell.building;
}

// The cell a human stands on.
GridCell* CellOf(LevelScreen& level, const LevelEntity& entity)
{
    return level.GetCellAtScreenPoint(entity.GetMapPosition());
}

// Saved links name entities by id; the one of that id among those the level holds, or null.
template <class T>
T* FindLinked(const LevelScreen* level, int32_t id)
{
    // A negative id stands for no link.
    if (!level || id < 0)
        return nullptr;
    for (LevelEntity* entity : level->entities) {
        // The search ends at the first matching id; an entity of another class under that id gives
        // null through the cast instead of a wrongly typed pointer.
        if (entity->id == id)
            return dynamic_cast<T*>(entity);
    }
    return nullptr;
}

uint8_t Byte(float value)
{
    // Clamped before the cast, because converting a float outside 0..255 to uint8_t is undefined.
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f));
}

// A pop-up phase as a scale: up to the peak as it stands, then back down, so that it settles
// at 1.0.
float PhaseScale(float phase)
{
    return phase <= PressPeak ? phase : 2 * PressPeak - phase;
}

float PhaseAlpha(float phase)
{
    // Transparent at phase 0.2 and fully opaque from 1.0 on; 0.6 gives 0.5.
    return std::clamp((phase - PressRest) * 1.25f, 0.0f, 1.0f);
}

// 0 at both ends of the bounce, its top halfway.
float Bounce(float t)
{
    // The parabola peaks at t = 0.5 with 1.15 and gives exactly 1.0 at 0 and 1, so an idle clock
    // leaves the scale untouched.
    return 1.0f + 0.15f * (4 * t - 4 * t * t);
}

void DrawCentred(Canvas& canvas, Bitmap* image, float cx, float cy, float scale, Color32 color)
{
    if (!image)
        return;
    // The state is pushed and popped so that the scale does not reach whatever is drawn next.
    canvas.PushState();
    canvas.ScaleAbout(scale, scale, cx, cy);
    canvas.DrawImageColored(image, cx - image->GetWidth() / 2.0f, cy - image->GetHeight() / 2.0f, color);
    canvas.PopState();
}

// The frame's part of its image, its offset taken from the anchor point.
void DrawFrame(Canvas& canvas, const AnimationFrame* frame, const Vector2& at, Color32 color)
{
    if (!frame || !frame->texture)
        return;
    const IntRect& r = frame->rectangle;
    canvas.DrawImageRectColored(frame->texture, Rect(r.x, r.y, r.width, r.height),
                                Rect(at.x + frame->offset.x, at.y + frame->offset.y, r.width, r.height), color);
}

const AnimationFrame* FrameAt(const AnimationSequence* sequence, float progress, bool loop)
{
    if (!sequence)
        return nullptr;
    // Progress is a share of the whole sequence, 0 to 1, and is turned into seconds here.
    return sequence->GetFrameAt(progress * sequence->GetDuration(), loop);
}

// Half the sequence's own speed, as progress per second.
float HalfSpeed(const AnimationSequence* sequence)
{
    // A sequence of 0.5 seconds gives 1.0 per second, so one run takes a full second. Without a
    // sequence the progress still advances at 0.5, so a chest whose art is absent gets through its
    // opening state.
    const float duration = sequence ? sequence->GetDuration() : 0.0f;
    return duration > 0 ? 0.5f / duration : 0.5f;
}

AnimationSequence* ChestSequence(const char* name)
{
    Animation* chest = ResInGame.chestNew;
    return chest ? chest->FindSequence(name, true) : nullptr;
}

PlayerProfile* Profile()
{
    return MyGameApp::Instance ? MyGameApp::Instance->currentProfile : nullptr;
}

}  // namespace

CollectableResources::CollectableResources(GridCell* cell, LevelEntity* dropper)
    : LevelEntity(EntityCollectable), owner(dropper), cell(cell)
{
    SetSize(PileSize, PileSize);
    SetAnchorOffset(PileSize / 2, PileSize / 2);
    // Reachable ground makes it clickable (OnUpdate); until then presses are refused.
    interactive = false;
    // A random wait per pile keeps neighbouring piles from glittering in step.
    sweepDelay = RandomFloat(3.0f, 4.0f);
}

CollectableResources::~CollectableResources()
{
    // Covers a pile deleted without having been unregistered; after Unregister the pointer is
    // already null and nothing happens.
    RemoveShine();
}

CollectableResources* CollectableResources::FirstOnCell(const GridCell* cell)
{
    // The head of the chain; the other piles of the cell follow through nextInCell.
    return cell ? cell->pile : nullptr;
}

float CollectableResources::TimeSinceCreated() const
{
    // This is the age of the level, not of the pile. It reads 0 while the pile has no level, which
    // keeps the time-gated sounds and effects off until then.
    return level ? level->timeSinceCreated : 0.0f;
}

void CollectableResources::PlaySound(Sound* sound) const
{
    if (!restoring && MyGameApp::Instance && sound)
        MyGameApp::Instance->PlaySound(sound);
}

bool CollectableResources::HoldsSingleItem() const
{
    // Two of the same item do not count: such a chest spills its contents instead of showing the
    // award popup.
    return resources.GetCount() == 1 && IsItem(resources[0].type) && resources[0].amount == 1;
}

void CollectableResources::SetMapPosition(float x, float y)
{
    // Whole pixels only.
    LevelEntity::SetMapPosition(Round(x), Round(y));
}

void CollectableResources::OnPlaced()
{
    if (!level)
        return;
    const Vector2 grid = level->ScreenToGridPoint(mapPosition);
    SetPlacement(grid.x, grid.y, 0, 0, 0);
}

void CollectableResources::JoinCell()
{
    // inChain guards against joining twice, which would link the pile to itself.
    if (!cell || inChain)
        return;
    previousInCell = nextInCell = nullptr;
    if (!cell->pile) {
        cell->pile = this;
    } else {
        // New piles go to the tail, so cell->pile stays the one that joined first. Load relies on
        // this to get the old order back.
        CollectableResources* last = cell->pile;
        while (last->nextInCell)
            last = last->nextInCell;
        last->nextInCell = this;
        previousInCell = last;
    }
    inChain = true;
}

void CollectableResources::LeaveCell()
{
    if (!inChain)
        return;
    // In a chain A, B, C, removing B links A and C to each other; removing A makes B the head of
    // the cell with no predecessor.
    if (previousInCell)
        previousInCell->nextInCell = nextInCell;
    else if (cell && cell->pile == this)
        cell->pile = nextInCell;
    if (nextInCell)
        nextInCell->previousInCell = previousInCell;
    previousInCell = nextInCell = nullptr;
    inChain = false;
}

// The cost is there while the pile lies on the level and does not wait for a script, so that
// adding and taking it away always pair up.
void CollectableResources::ApplyPathCost(bool on)
{
    // The early return leaves the flag as it was, so the cost has to be taken away while level and
    // cell are still set.
    if (on == pathCostApplied || !level || !cell)
        return;
    PathCell* node = level->GetPathNodeClamped(cell->x, cell->y);
    if (!node)
        return;
    // The cost is added, not assigned: two piles on one cell raise the factor by 20, and each
    // takes back its own 10.
    node->terrainFactor += on ? PathCost : -PathCost;
    pathCostApplied = on;
}

void CollectableResources::Register()
{
    LevelEntity::Register();
    if (!level)
        return;
    JoinCell();
    SetMapPosition(mapPosition);
    // A pile waiting for its script costs nothing yet; SetNeedActivate adds the cost when it is
    // released.
    if (!needActivate)
        ApplyPathCost(true);
    level->collectables.push_back(this);
    // Humans standing here pick another spot to idle on.
    for (LevelEntity* entity : level->humans) {
        auto* human = static_cast<Human*>(entity);
        // Only tasks 0 and 8 are replanned; a human on any other task keeps it even when standing
        // on this cell.
        const int task = human->GetCurrentAction().taskKind;
        if ((task == 0 || task == 8) && CellOf(*level, *human) == cell)
            human->PlanTask(0, nullptr);
    }
}

void CollectableResources::LeaveRequestedList()
{
    if (level)
        level->requestedPiles.remove(this);
}

void CollectableResources::ReleaseLinks()
{
    if (owner && owner->kind == EntityBuilding) {
        // The kind check before this line is what makes the static cast valid.
        auto* building = static_cast<Building*>(owner);
        if (building->bonusItem == this)
            building->bonusItem = nullptr;
    }
    owner = nullptr;
    if (collector) {
        // Both directions of the link are cut before the human is sent idle, so replanning finds
        // no trace of this pile on either side.
        Human* human = collector;
        collector = nullptr;
        if (human->collectingPile == this)
            human->collectingPile = nullptr;
        human->PlanTask(0, nullptr);
    }
}

void CollectableResources::Unregister()
{
    if (level) {
        level->collectables.remove(this);
        LeaveRequestedList();
    }
    // Cleared directly and not through SetPickupRequested, which would play the "unchecked" sound
    // and call the collector off with task 6.
    pickupRequested = false;
    ReleaseLinks();
    Human::ForgetEverywhere(level, this);
    // A chest gives its cell back unless something else closes it.
    if (isChest && cell && !cell->forbidden && !cell->notForConstruction && !cell->building)
        cell->buildable = 1;
    // The chain and the path cost both need the cell and the level, so they are undone before the
    // base class unregisters. Both calls do nothing if they were already undone, as after
    // SetCollected, which has left the cell.
    LeaveCell();
    ApplyPathCost(false);
    RemoveShine();
    LevelEntity::Unregister();
}

void CollectableResources::RemoveShine()
{
    if (!shineEmitter)
        return;
    // Detached before it is deleted, or the parent would keep a dangling child.
    if (shineEmitter->GetParent())
        shineEmitter->GetParent()->RemoveChild(shineEmitter);
    delete shineEmitter;
    shineEmitter = nullptr;
}

void CollectableResources::StartShine()
{
    // The emitter is made once and restarted later. Its position is set again each time because
    // the anchor moves when the pile changes its look or becomes a chest.
    if (!shineEmitter) {
        shineEmitter = new ParticleEmitter(0, nullptr);
        shineEmitter->SetPosition(anchorOffset.x, anchorOffset.y);
    }
    if (!shineEmitter->GetParent())
        AddChild(shineEmitter);
    shineEmitter->SetPosition(anchorOffset.x, anchorOffset.y);
    shineEmitter->Start();
}

void CollectableResources::AddResources(const ResourceSet& set)
{
    resources.AddSet(set);
    // The age limits keep piles laid out at the start of a level quiet and without shine.
    // UpdateLook comes before StartShine so that the shine uses the new anchor.
    if (TimeSinceCreated() > 5.0f)
        PlaySound(owner ? SndHomeGiveGold : SndSpawnResources);
    UpdateLook(set);
    if (TimeSinceCreated() > 2.0f && !restoring)
        StartShine();
}

void CollectableResources::UpdateLook(const ResourceSet& added)
{
    // Decides between pile and chest from the whole contents, not from what was just added. One
    // basic resource stays a pile; gold plus food, a lone item or nothing at all makes a chest. An
    // egg in the first entry stays a pile in every case.
    bool basic = false;
    for (const ResourceAmount& entry : resources)
        basic = basic || (entry.amount != 0 && IsBasicResource(entry.type));
    const bool egg = resources.GetCount() > 0 && resources[0].type == ItemEggType;
    if ((!basic || resources.GetCount() >= 2) && !egg) {
        MakeItemsChest();
        return;
    }
    if (added.IsEmpty())
        return;
    SetSize(FilledPileSize, FilledPileSize);
    SetAnchorOffset(FilledPileSize / 2, PileAnchorY);
    // Here the set holds at least one entry: without a basic resource or an egg in it the chest
    // branch has already returned.
    const ResourceAmount& first = resources[0];
    switch (first.type) {
    case ResourceFood:
        image = ResInGame.packFood[SizeIndex(Balance::FoodIconQuantityRatio, first.amount)];
        labelY = 4;
        break;
    case ResourceGold: {
        const int n = SizeIndex(Balance::GoldIconQuantityRatio, first.amount);
        image = ResInGame.packGold[n];
        // From the third gold picture on the label height keeps the value it had; wood below does
        // the same.
        labelY = n == 0 ? 23 : n == 1 ? 17 : labelY;
        break;
    }
    case ResourceWood: {
        const int n = SizeIndex(Balance::WoodIconQuantityRatio, first.amount);
        image = ResInGame.packWood[n];
        labelY = n == 0 ? 9 : n == 1 ? 7 : labelY;
        break;
    }
    case ItemEggType:
        image = ResInGame.caveEgg;
        break;
    default:
        break;
    }
}

void CollectableResources::MakeItemsChest()
{
    SetSize(FilledPileSize, FilledPileSize);
    SetAnchorOffset(FilledPileSize / 2, ChestAnchorY);
    // Runs again each time something is added to a chest, so everything in here has to stand
    // repetition. It also resets alpha, which is why Load writes the saved alpha back afterwards.
    isChest = true;
    // Nothing may be built on the cell while the chest stands; SetCollected and Unregister open it
    // again if no other obstacle is on it.
    if (cell)
        cell->buildable = 0;
    alpha = 1;
    openSequence = ChestSequence("Open");
    idleOpenSequence = ChestSequence("Idle_Open");
    emptySequence = ChestSequence("Empty");
}

void CollectableResources::SetNeedActivate(bool on)
{
    if (needActivate == on)
        return;
    needActivate = on;
    if (restoring) {
        // The restore brings the state back as it was: no fade-in, shine or sound.
        ApplyPathCost(!on && level);
        SetVisible(!on);
        return;
    }
    // Starts from transparent, and UpdateFade raises it only once needActivate is off, so the pile
    // fades in when its script releases it.
    alpha = 0;
    if (!on) {
        if (!shineEmitter && level)
            StartShine();
        if (level && level->levelClock > 1.0f)
            PlaySound(SndSpawnResources);
    }
    // Before Register the pile is not in this list, and Register adds the cost itself. The check
    // keeps the cost from being added to a pile not yet on the level.
    if (level && std::find(level->collectables.begin(), level->collectables.end(), this) != level->collectables.end())
        ApplyPathCost(!on);
    SetVisible(!on);
}

void CollectableResources::AssignCollector(Human* human)
{
    // The task links both sides and sends a previous collector idle.
    human->PlanTask(9, this);
}

void CollectableResources::SetPickupRequested(bool on)
{
    // Repeated calls with the same value stop here, which keeps sounds, list entries and trophies
    // from doubling.
    if (pickupRequested == on)
        return;
    pickupRequested = on;
    if (on) {
        // State 1 brings the check mark in, state 2 takes it out again; UpdatePress moves the
        // phase and returns to 0 at the end.
        pressState = 1;
        pressPhase = PressRest;
    } else {
        pressState = 2;
    }
    // A pile that cannot be reached keeps the flag and the check mark but asks for nobody.
    if (!interactive || !level)
        return;
    if (restoring) {
        // Sent collector and trophy were already had; the collector comes back from the record.
        if (on && !isChest)
            level->requestedPiles.push_back(this);
        return;
    }
    if (!on) {
        // Calling off a collector that is already on its way is audible; a request nobody had
        // taken up is dropped quietly.
        if (collector)
            PlaySound(SndItemUncheked);
        LeaveRequestedList();
        if (collector)
            collector->PlanTask(6, nullptr);
        return;
    }
    if (isChest) {
        // Any value above 0 starts the clock that OnUpdate advances; the chest opens when it
        // passes ChestOpenTime.
        shudderTime = 0.1f;
        const bool itemFirst = resources.GetCount() > 0 && IsItem(resources[0].type);
        PlayerProfile* profile = Profile();
        if (!level->IsMenuLevel() && !itemFirst && profile)
            profile->AddTrophyProgress(ChestTrophy, 1);
        return;
    }
    if (resources.GetCount() > 0 && resources[0].type == ItemEggType) {
        SetVisible(false);
        level->FireEntityEvent(LevelEvent::Clicked, this);
        if (level->awardPopup)
            level->awardPopup->ShowNewItem(ItemEggType, mapPosition);
        if (level->hintArrowLayer)
            level->hintArrowLayer->HideArrow("Entity.Egg");
        // Calls back into this method with false. That inner call finds no collector left, so it
        // only starts the check mark's exit and clears the lists.
        SetCollected();
    } else {
        PlaySound(SndResourcePickup);
        // Listed before anyone is looked for, so the request stands even when SendCollector finds
        // nobody.
        level->requestedPiles.push_back(this);
        SendCollector();
    }
    if (Balance::ShudderEffectAfterClick)
        shudderTime = 0.1f;
}

void CollectableResources::SetCollected()
{
    // The entity lives on after this to fade out. It leaves the lists and the cell at once, so a
    // new pile can head the cell meanwhile, while its path cost stays until Unregister.
    if (level)
        level->collectables.remove(this);
    collected = true;
    chestState = ChestEmpty;
    // The collector is let go first: a pile that was fetched is no withdrawn request, so its
    // collector hears no "unchecked" sound and is not called off.
    ReleaseLinks();
    SetPickupRequested(false);
    // Full opacity is the starting point of UpdateFade, which holds it for ChestShowTime before
    // lowering it.
    alpha = 1;
    receivesMouse = false;
    SetBlinking(false, false);
    LeaveRequestedList();
    if (isChest && cell && !cell->forbidden && !cell->notForConstruction && !cell->building)
        cell->buildable = 1;
    LeaveCell();
}

void CollectableResources::SendCollector()
{
    if (!level)
        return;
    struct Candidate {
        Human* human;
        float score;
    };
    // Three groups in falling preference: a holds humans on tasks 0 and 8, b those on task 7 not
    // yet working at their target, c those on task 4. A later group is looked at only when the
    // earlier ones give nobody.
    std::vector<Candidate> a, b, c;
    for (LevelEntity* entity : level->humans) {
        auto* human = static_cast<Human*>(entity);
        const CreatureAction& step = human->GetCurrentAction();
        if (step.taskKind == 0) {
            a.push_back({human, step.stepCode == 0 || step.stepCode == 4 ? 400.0f : 300.0f});
        } else if (step.taskKind == 8) {
            a.push_back({human, 150.0f});
        } else if (step.taskKind == 7 && !step.workAtTarget) {
            b.push_back({human, 100.0f});
        } else if (step.taskKind == 4) {
            Building* work = AsBuilding(step.target);
            const int produced = work ? work->GetProducedResource() : -1;
            // Workers are ranked by what their building produces: wood first, then food, then
            // everything else, including no building at all.
            c.push_back({human, produced == ResourceWood ? 100.0f : produced == ResourceFood ? 50.0f : 10.0f});
        }
    }
    for (Candidate& candidate : a) {
        Human& h = *candidate.human;
        // Any of these statuses halves the score, so such a human is picked only when clearly
        // nearer.
        if (h.HasStatus(4) || h.HasStatus(5) || h.HasStatus(6) || h.HasStatus(7))
            candidate.score /= 2;
    }
    // The middle of the pile's lower edge, 4 pixels up, is where the path has to end.
    const Vector2 destination(rect.x + rect.width / 2, rect.y + rect.height - 4);
    auto byPath = [&](std::vector<Candidate>& list) {
        std::vector<Candidate> kept;
        for (Candidate& candidate : list) {
            Array<Vector2> path;
            const Vector2 from = candidate.human->GetMapPosition();
            // Humans without a path drop out of the list altogether.
            if (!level->FindPath(path, from.x, from.y, destination.x, destination.y, nullptr, nullptr))
                continue;
            path.Add(from);
            // A human standing on the spot has no length to divide by.
            candidate.score /= std::max(LevelScreen::GetPathLength(path), 1.0f);
            kept.push_back(candidate);
        }
        list.swap(kept);
    };
    byPath(a);
    byPath(b);
    auto best = [](const Candidate& x, const Candidate& y) { return x.score > y.score; };
    std::stable_sort(a.begin(), a.end(), best);
    std::stable_sort(b.begin(), b.end(), best);
    if (!a.empty()) {
        AssignCollector(a.front().human);
        return;
    }
    for (Candidate& candidate : b) {
        Building* work = AsBuilding(candidate.human->GetCurrentAction().target);
        // A builder is taken only from a site that counts more than one, so the site is not left
        // without any.
        if (work && work->CountConstructors(false) > 1) {
            AssignCollector(candidate.human);
            return;
        }
    }
    // Nobody else: a worker leaves its job, and only when someone is to be had.
    if (c.empty() || collector || Balance::oneHumanShouldNotWork)
        return;
    for (LevelEntity* entity : level->humans) {
        // One human free for work is enough to leave every worker at its job; the request then
        // waits in the list.
        if (static_cast<Human*>(entity)->IsFreeForWork())
            return;
    }
    std::stable_sort(c.begin(), c.end(), best);
    Human* worker = c.front().human;
    // Read before the new task is planned, since planning replaces the current action and with it
    // the building the worker came from.
    worker->interruptedJob = AsBuilding(worker->GetCurrentAction().target);
    AssignCollector(worker);
}

void CollectableResources::SpillToNeighbours(const ResourceSet& set)
{
    if (set.IsEmpty() || !level || !cell)
        return;
    // The order sets the preference among cells that are equally good. In the corner (0, 0) only
    // (0, 1), (1, 1) and (1, 0) pass the bounds check below.
    static const int Offsets[8][2] = {{0, 1}, {1, 1}, {1, 0}, {-1, 1}, {1, -1}, {-1, -1}, {-1, 0}, {0, -1}};
    std::vector<GridCell*> candidates;
    for (const auto& offset : Offsets) {
        const int x = cell->x + offset[0], y = cell->y + offset[1];
        if (x < 0 || y < 0 || x >= level->GetGridWidth() || y >= level->GetGridHeight())
            continue;
        GridCell* neighbour = level->GetCell(x, y);
        if (IsOpenGround(*neighbour))
            candidates.push_back(neighbour);
    }
    for (const ResourceAmount& entry : set) {
        if (candidates.empty())
            return;
        // The end iterator means "none chosen yet" and ends both searches. The first takes a cell
        // without a pile where one of full size would not be overlapped by a building; the second
        // drops the overlap condition.
        auto chosen = candidates.end();
        for (auto it = candidates.begin(); it != candidates.end() && chosen == candidates.end(); ++it) {
            GridCell* at = *it;
            if (!at->pile && !level->IsOverlappedByBuilding(at->x + 0.5f, at->y + 0.5f, FilledPileSize / 2,
                                                             PileAnchorY, FilledPileSize, FilledPileSize, 0.3f))
                chosen = it;
        }
        for (auto it = candidates.begin(); it != candidates.end() && chosen == candidates.end(); ++it) {
            if (!(*it)->pile)
                chosen = it;
        }
        if (chosen == candidates.end())
            continue;
        GridCell* at = *chosen;
        auto* pile = new CollectableResources(at, nullptr);
        // Filled and positioned before it joins the level, because Register already works with the
        // position. While the pile has no level its age reads 0, so filling it makes no sound and
        // no shine.
        pile->AddResources(ResourceSet(entry.type, entry.amount));
        pile->SetMapPosition(level->GridToScreen(at->x + 0.5f, at->y + 0.5f));
        level->AddEntity(pile);
        // Each entry uses up one cell, so three resources need three free neighbours. Erasing
        // invalidates the iterator, hence this comes last.
        candidates.erase(chosen);
    }
}

void CollectableResources::OnMouseDown(float x, float y, int button)
{
    OnPress(x, y, button);
}

void CollectableResources::OnMouseUp(float x, float y, int button)
{
    OnRelease(x, y, button);
}

void CollectableResources::OnPress(float /*x*/, float /*y*/, int /*button*/)
{
    if (!level || collected)
        return;
    if (!interactive) {
        PlaySound(SndInvalidAction);
        // Puts the hover delay at its end, so the "cannot" icon shows on the next update and not
        // after a second of hovering.
        hintWait = 1.0f;
        return;
    }
    // An opening chest is already on its way: more presses would fire its event and count its
    // trophy again.
    if (isChest && pickupRequested)
        return;
    if (isChest) {
        PlaySound(SndResourcePickup);
        // Fired before the request is set, so listeners run while the chest is not yet marked as
        // requested.
        level->FireItemEvent(LevelEvent::PickingUp, this);
    }
    SetPickupRequested(!pickupRequested);
}

void CollectableResources::OnRelease(float /*x*/, float /*y*/, int /*button*/)
{
    // Presses do the work; a release only ends the press.
    leftPressed = rightPressed = false;
}

void CollectableResources::OnMouseEnter()
{
    const bool groundOpen = cell && cell->region <= 0 && !cell->forbidden;
    // A chest is exempt from the ground test but not from being interactive.
    const bool clickable = (groundOpen || isChest) && interactive && receivesMouse;
    if (MyGameApp::Instance)
        MyGameApp::Instance->SetCursor(clickable ? 2 : 3);
}

void CollectableResources::OnMouseLeave()
{
    if (MyGameApp::Instance)
        MyGameApp::Instance->SetCursor(1);
}

void CollectableResources::OpenChest()
{
    // One single item goes to the player through the popup; everything else lands as piles on the
    // neighbouring cells. The contents are used before SetCollected closes the chest.
    if (!HoldsSingleItem()) {
        SpillToNeighbours(resources);
    } else {
        level->FireEntityEvent(LevelEvent::Clicked, this);
        if (level->awardPopup)
            level->awardPopup->ShowNewItem(resources[0].type, Vector2(mapPosition.x - 6, mapPosition.y - 19));
    }
    SetCollected();
    shudderTime = 0;
}

void CollectableResources::UpdateHint(float dt)
{
    if (hovered && !interactive) {
        hintWait += dt;
        // The icon waits for one second of hovering, then fades in within a third of a second and
        // out at the same rate.
        if (hintWait > 1.0f) {
            hintValue = std::min(1.0f, hintValue + 3 * dt);
            hintLoop += dt;
            // Keeps only the fraction, so the pulse drawn from it runs on without a jump.
            if (hintLoop >= 1.0f)
                hintLoop -= std::floor(hintLoop);
        }
        return;
    }
    hintValue = std::max(0.0f, hintValue - 3 * dt);
    hintWait = 0;
    hintLoop = 0;
}

void CollectableResources::UpdatePress(float dt)
{
    // In state 1 the phase stops at the top and the state stays 1, so the check mark remains for
    // as long as the request does. Only state 2 ends in 0, which hides it.
    if (pressState == 1 && pressPhase < PressTop) {
        AdvancePopupPhase(pressPhase, PressPeak, true, 1.6f * dt);
    } else if (pressState == 2) {
        if (pressPhase > PressRest)
            AdvancePopupPhase(pressPhase, PressPeak, false, 1.6f * dt);
        if (pressPhase <= PressRest) {
            pressPhase = PressRest;
            pressState = 0;
        }
    }
}

void CollectableResources::UpdateChestState(float dt)
{
    // Plain piles go through the same states as chests; only the opening sound is reserved for
    // chests.
    if (chestState == ChestOpening)
        openProgress += dt * HalfSpeed(openSequence);
    if (cell && cell->region <= 0)
        interactive = true;
    // SetCollected has put the state to empty, and the rules below would turn it back into open.
    if (collected)
        return;
    if (!interactive) {
        // Opening begins by itself as soon as the ground can be reached: closed to opening in one
        // update, then to open once the progress passes 1. No press is needed for that.
        chestState = ChestClosed;
    } else if (chestState == ChestClosed) {
        chestState = ChestOpening;
        openProgress = 0;
        if (isChest)
            PlaySound(SndOpenChest);
    } else if (chestState == ChestOpening) {
        if (openProgress > 1.0f) {
            chestState = ChestOpen;
            idleOpenProgress = 0;
        }
    } else {
        chestState = ChestOpen;
    }
}

void CollectableResources::UpdateSweep(float dt)
{
    // One timer serves both phases: it counts the 2 seconds of a sweep, then the wait of 3 to 4
    // seconds before the next.
    sweepTimer += dt;
    if (sweepActive) {
        sweepPhase = std::min(1.0f, sweepTimer / SweepTime);
        if (sweepTimer >= SweepTime) {
            sweepActive = false;
            sweepTimer = 0;
            sweepDelay = RandomFloat(3.0f, 4.0f);
        }
        return;
    }
    if (sweepTimer < sweepDelay)
        return;
    sweepActive = true;
    sweepTimer = 0;
    sweepPhase = 0;
    // The spot is drawn from a box that fits the picture: bigger amounts reach higher up. With 150
    // it is x 9..38 and y 19..32, with 200 or more y starts at 7.
    const int amount = resources.GetCount() > 0 ? resources[0].amount : 0;
    int x = 0, y = -3;
    if (isChest) {
        x = Whole(13, 42), y = Whole(22, 30);
    } else if (amount >= 200) {
        x = Whole(7, 40), y = Whole(7, 25);
    } else if (amount >= 100) {
        x = Whole(9, 38), y = Whole(19, 32);
    } else if (amount >= 0) {
        x = Whole(10, 36), y = Whole(23, 32);
    }
    sweepX = static_cast<float>(x);
    sweepY = static_cast<float>(y);
    sweepDirection = RandomInt(2);
    sweepVariant = RandomInt(4);
}

void CollectableResources::UpdateFade(float dt)
{
    if (collected) {
        fadeTime += dt;
        // The picture stands unchanged for ChestShowTime, then loses its opacity within a second;
        // the removal waits for ChestHideTime on top of that.
        if (fadeTime > Balance::ChestShowTime)
            alpha = std::max(0.0f, alpha - dt);
        if (fadeTime > Balance::ChestShowTime + Balance::ChestHideTime && level) {
            // The level hands the pile to the deferred deletion; nothing of it runs after this.
            level->RemoveEntity(this, true);
            return;
        }
    } else {
        alpha = std::min(1.0f, alpha + dt);
    }
    // Piles present when the level starts are shown at once instead of fading in.
    if (TimeSinceCreated() < 2.0f && !collected)
        alpha = 1;
    if (collected)
        AdvancePopupPhase(appearPhase, PressPeak, false, dt);
    else
        AdvancePopupPhase(appearPhase, PressPeak, appearing, dt);
}

void CollectableResources::OnUpdate(float dt)
{
    UpdateHint(dt);
    UpdatePress(dt);
    if (shudderTime > 0) {
        // 0 means the clock is off, which is why a press starts it at 0.1. OpenChest and the end
        // of a pile's bounce set it back to 0.
        shudderTime += dt;
        if (isChest && shudderTime > ChestOpenTime && !collected) {
            OpenChest();
        } else if (!isChest && shudderTime > PileBounceTime) {
            shudderTime = 0;
        }
    }
    UpdateChestState(dt);
    LevelEntity::OnUpdate(dt);
    // A pile waiting for its script gets no sweep and no fade, so its alpha stays at 0 until it is
    // released.
    if (needActivate)
        return;
    UpdateSweep(dt);
    if (isChest && chestState == ChestOpen) {
        idleOpenProgress += dt * HalfSpeed(idleOpenSequence);
        idleOpenProgress -= std::floor(idleOpenProgress);
    }
    // Has to stay last, because it may give the pile away to be removed.
    UpdateFade(dt);
}

void CollectableResources::DrawChest(Canvas& canvas, Color32 color)
{
    const Vector2 at = anchorOffset;
    switch (chestState) {
    case ChestOpening:
        DrawFrame(canvas, FrameAt(openSequence, std::min(openProgress, 1.0f), false), at, color);
        break;
    case ChestClosed:
        DrawFrame(canvas, FrameAt(openSequence, 0, false), at, color);
        break;
    case ChestOpen: {
        // A requested chest holds the first idle frame, so that only the bounce moves.
        const bool still = pickupRequested || collected;
        // The clock starts at 0.1, so t starts at 0.2 and the scale at about 1.1; halfway through
        // it reaches 1.15.
        const float t = std::clamp(shudderTime / ChestOpenTime, 0.0f, 1.0f);
        const float scale = Bounce(t);
        canvas.PushState();
        canvas.ScaleAbout(scale, scale, at.x, at.y);
        if (shudderTime > 0) {
            // Lightened while it shudders.
            canvas.SetEffectColor(Color32(60, 60, 60, 255));
            canvas.SetColorEffect(COLOR_EFFECT_ADD);
        }
        DrawFrame(canvas, FrameAt(idleOpenSequence, still ? 0 : idleOpenProgress, true), at, color);
        canvas.PopState();
        break;
    }
    default:
        DrawFrame(canvas, FrameAt(emptySequence, 0, false), at, color);
        break;
    }
}

void CollectableResources::DrawPile(Canvas& canvas, Color32 color)
{
    float scale = 1.0f;
    // In the first 2 seconds of the level the piles are drawn at full size without the pop-up
    // effect.
    if (TimeSinceCreated() > 2.0f) {
        scale = PhaseScale(appearPhase);
        color.a = Byte(color.a * PhaseAlpha(appearPhase));
    }
    // Multiplied into the pop-up scale, so a press during the appearance shows both.
    scale *= Bounce(std::clamp(shudderTime / PileBounceTime, 0.0f, 1.0f));
    DrawCentred(canvas, image, rect.width / 2, rect.height / 2, scale, color);
}

void CollectableResources::DrawSweep(Canvas& canvas)
{
    Bitmap* stars = ImgItemStars;
    if (!stars || !sweepActive || collected)
        return;
    // Among the plain piles only gold glitters. The timers run for the others as well, but nothing
    // is drawn.
    const bool shown = isChest ? (chestState == ChestOpening || chestState == ChestOpen)
                               : (resources.GetCount() > 0 && resources[0].type == ResourceGold);
    if (!shown)
        return;
    // The stars drift across the spot and glow up and down once over the sweep.
    const float drift = (sweepDirection ? -1.0f : 1.0f) * (sweepPhase - 0.5f) * 12.0f;
    const float glow = std::sin(sweepPhase * 3.14159265f);
    // A sheet at least four times as wide as high is read as four variants side by side: 64 by 16
    // gives cells 16 wide. Any other image is one cell, and the modulo below then picks 0.
    const int cells = stars->GetWidth() >= 4 * stars->GetHeight() ? 4 : 1;
    const float w = static_cast<float>(stars->GetWidth()) / cells, h = static_cast<float>(stars->GetHeight());
    // Grows from 9.6 to 16 pixels at the middle of the sweep and shrinks back, in step with the
    // glow.
    const float size = 16.0f * (0.6f + 0.4f * glow);
    canvas.PushState();
    canvas.SetBlendMode(BLEND_ADDITIVE);
    canvas.DrawImageRectColored(stars, Rect(w * (sweepVariant % cells), 0, w, h),
                                Rect(sweepX + drift - size / 2, sweepY - size / 2, size, size),
                                Color32(255, 255, 255, Byte(255 * glow * alpha)));
    canvas.PopState();
}

void CollectableResources::DrawMarkers(Canvas& canvas)
{
    const bool egg = resources.GetCount() > 0 && resources[0].type == ItemEggType;
    // The amount is hidden while the check mark shows, and for chests and eggs, which do not stand
    // for one plain amount.
    if (hovered && pressState == 0 && !isChest && !egg && resources.GetCount() > 0 && FontGoal) {
        const WString text(FormatGroupedInt(resources[0].amount, true));
        const float width = static_cast<float>(FontGoal->MeasureText(text));
        FontGoal->DrawText(&canvas, (rect.width - width) / 2, static_cast<float>(labelY - 24), text,
                           Color32(255, 255, 255, Byte(255 * alpha)));
    }
    if (pressState > 0 && !isChest && ResInGame.packCheckMark) {
        const Color32 tick(255, 255, 255, Byte(255 * PhaseAlpha(pressPhase)));
        DrawCentred(canvas, ResInGame.packCheckMark, rect.width / 2 - 1, rect.height / 2 - 10 + labelY / 2.0f,
                    PhaseScale(pressPhase), tick);
    }
    if (level && level->dropTargetEntity == this && ResInGame.dropHere) {
        float sine = 0, cosine = 0;
        // 250 degrees per second of the level clock: the marker bobs 10 pixels up and down about
        // every 1.44 seconds.
        SinCosDeg(static_cast<int>(level->levelClock * 250.0f), sine, cosine);
        Bitmap* marker = ResInGame.dropHere;
        canvas.DrawImage(marker, (rect.width - marker->GetWidth()) / 2, -marker->GetHeight() + sine * 10.0f);
    }
    if (!interactive && hintValue > 0 && ResInGame.iconCannotConstruct) {
        const float pulse = 1.0f + 0.2f * std::sin(hintLoop * 2 * 3.14159265f);
        DrawCentred(canvas, ResInGame.iconCannotConstruct, rect.width / 2, rect.height / 2, pulse,
                    Color32(255, 255, 255, Byte(255 * hintValue)));
    }
}

void CollectableResources::DrawBody(Canvas& canvas)
{
    if (!visible || !level)
        return;
    const Color32 ambient = level->ambientColor;
    // Three quarters of the way to white, so piles stay visible in dark light: 100 becomes 216.
    auto towardWhite = [](uint8_t c) { return static_cast<int>(c + (255 - c) * 0.75f); };
    const Color32 color(towardWhite(ambient.r), towardWhite(ambient.g), towardWhite(ambient.b), Byte(255 * alpha));
    if (isChest)
        DrawChest(canvas, color);
    else
        DrawPile(canvas, color);
    // Sweep and markers come after the body so that they lie on top of it.
    DrawSweep(canvas);
    DrawMarkers(canvas);
}

void CollectableResources::Save(GameStateDump& dump, bool basePass)
{
    if (basePass) {
        LevelEntity::Save(dump, true);
        return;
    }
    // The fields have no names in the record, so their order here has to match Load exactly.
    // Entities are written as ids, since pointers mean nothing in a later session.
    dump.WriteUInt8(needActivate);
    resources.SaveToDump(dump);
    dump.WriteUInt8(collected);
    dump.WriteInt32(alpha);
    dump.WriteInt32(fadeTime);
    dump.WriteUInt8(pickupRequested);
    dump.WriteUInt8(isChest);
    dump.WriteInt32(appearPhase);
    dump.WriteUInt8(appearing);
    dump.WriteInt32(shudderTime);
    dump.WriteInt32(pressState);
    dump.WriteUInt8(visible);
    dump.WriteInt32(chestState);
    dump.WriteInt32(static_cast<int32_t>(LevelScreen::GetEntityId(collector)));
    dump.WriteInt32(static_cast<int32_t>(LevelScreen::GetEntityId(previousInCell)));
    dump.WriteInt32(static_cast<int32_t>(LevelScreen::GetEntityId(nextInCell)));
}

void CollectableResources::Load(GameStateDump& dump, bool basePass)
{
    if (basePass) {
        LevelEntity::Load(dump, true);
        // Stays up after the base pass, so that whatever runs before the second pass is silent as
        // well.
        restoring = true;
        return;
    }
    restoring = true;
    LevelEntity::Load(dump, false);
    SetNeedActivate(dump.ReadUInt8() != 0);
    ResourceSet contents;
    contents.LoadFromDump(dump);
    // AddResources adds to what is there, so the set is emptied first or the contents would
    // double.
    resources.Clear();
    AddResources(contents);
    collected = dump.ReadUInt8() != 0;
    const float savedAlpha = dump.ReadFloat();
    fadeTime = dump.ReadFloat();
    const bool requested = dump.ReadUInt8() != 0;
    const bool chest = dump.ReadUInt8() != 0;
    if (chest)
        MakeItemsChest();
    // Making the chest shows it at once; the saved fade stands.
    alpha = savedAlpha;
    SetPickupRequested(requested);
    appearPhase = dump.ReadFloat();
    appearing = dump.ReadUInt8() != 0;
    shudderTime = dump.ReadFloat();
    // Comes after SetPickupRequested, which has just set its own press state; the saved one has to
    // win. The chest state below is likewise read after the calls that shape the chest.
    pressState = dump.ReadInt32();
    const bool shown = dump.ReadUInt8() != 0;
    chestState = dump.ReadInt32();
    const int32_t collectorId = dump.ReadInt32();
    // The chain comes back by itself: piles join their cell's chain at its end as they register,
    // in the order of the pile list, which is the order they lay there. The ids only keep the
    // record's shape.
    dump.ReadInt32();
    dump.ReadInt32();
    restoring = false;
    SetVisible(shown);
    if (Human* human = FindLinked<Human>(level, collectorId)) {
        // Linked directly on both sides instead of through AssignCollector, which would plan the
        // fetching task anew.
        collector = human;
        human->collectingPile = this;
    }
    if (collected) {
        // A pile taken before the save fades on; it is no longer in the lists.
        if (level)
            level->collectables.remove(this);
        receivesMouse = false;
        LeaveRequestedList();
        LeaveCell();
    }
}
