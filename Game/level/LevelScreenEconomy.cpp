// The level's resource counters with their gain notices, the score, the script's variables,
// flags, input groups, commands and pause, the goal bookkeeping, the residents, the item bonuses,
// the menu level's home village, and the economy's and the ambience's per-frame steps.

#include "Game/level/LevelScreen.h"

#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/Balance.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/PlayerProfile.h"
#include "Game/app/ValueParsing.h"
#include "Game/buildings/Building.h"
#include "Game/creatures/Human.h"
#include "Game/creatures/Npc.h"
#include "Game/effects/Thunderstorm.h"
#include "Game/goals/Goal.h"
#include "Game/goals/GoalIndex.h"
#include "Game/goals/ResourceTypes.h"
#include "Game/level/HintArrowLayer.h"
#include "Game/ui/hud/CharacterDialogPanel.h"
#include "Game/ui/hud/GoalsPanel.h"
#include "Game/ui/hud/Hud.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// ChangeResources writes the first two into per-type timers on each gain. The third is compared
// with levelClock and is the least time between two rounds of gain sounds.
constexpr float FlashTime = 0.45f;
constexpr float ChangeTextTime = 1.6f;
constexpr float GainSoundGap = 0.5f;

// The counters and the parallel arrays flashTimers, lastChanges and changeTextTimers share this
// index range, so a type is tested here before it indexes them.
bool IsCounterType(int type)
{
    return type >= 0 && type < LevelScreen::ResourceTypeCount;
}

void PlayNamedSound(const char* name)
{
    MyGameApp* app = MyGameApp::Instance;
    if (app && app->GetResourceManager())
        app->PlaySound(app->GetResourceManager()->GetSound(name, 1, 1.0f));
}

// Fraction 0 gives from and 1 gives to, in either direction, with the decimals cut off. From 200
// to 100 at 0.25 the result is 200 - 100 * 0.25 = 175.
int BlendChannel(int from, int to, float fraction)
{
    return static_cast<int>(static_cast<float>(from) - static_cast<float>(from - to) * fraction);
}

// Null is an ordinary result when there is no application or no profile, so each caller tests it
// before use.
PlayerProfile* CurrentProfile()
{
    return MyGameApp::Instance ? MyGameApp::Instance->currentProfile : nullptr;
}

// Notices of one source stand at least this far apart.
constexpr float NoticeGap = 0.4f;

// Queues a "+N" notice unless an unstarted one of the type is already waiting.
void QueueNotice(Array<ResourceNotice>& queue, int type, int amount)
{
    ResourceNotice notice;
    notice.type = type;
    notice.amount = amount;
    for (const ResourceNotice& queued : queue) {
        // A notice already NoticeGap old has moved far enough away and no longer holds back a new
        // one.
        if (queued.age >= NoticeGap)
            continue;
        // Still waiting, or queued but not yet aged by an update. A second gain of the same type
        // is then dropped, and its amount is not added to the waiting notice.
        const bool unstarted = queued.delay > 0 || (queued.delay == 0 && queued.age == 0);
        if (unstarted && queued.type == type)
            return;
        // The new notice starts NoticeGap after the latest of the others. One that is 0.1 old with
        // no delay asks for 0.3; one still waiting 0.3 at age 0 asks for 0.7, and the larger value
        // wins.
        notice.delay = std::max(notice.delay, NoticeGap - queued.age + queued.delay);
    }
    queue.Add(notice);
}

// The entity as one of the level's buildings; null for anything else.
Building* AsRegisteredBuilding(const LevelScreen& level, const LevelEntity* entity)
{
    // Only the pointers are compared and the entity is never cast, so an entity of another kind,
    // or null, may be passed in.
    for (Building* building : level.buildingArray) {
        if (building == entity)
            return building;
    }
    return nullptr;
}

// A registered building of that name; null when there is none or the entity is something else.
Building* FindBuildingNamed(const LevelScreen& level, const char* name)
{
    LevelEntity* entity = level.FindEntityByName(name);
    return entity ? AsRegisteredBuilding(level, entity) : nullptr;
}

// A snapshot of the placed buildings: the steps below may take buildings off the list.
std::vector<Building*> PlacedBuildings(const LevelScreen& level)
{
    // Removing a list element would break a loop running over that list, so the loops that finish
    // actions or start a day run over this copy of the pointers.
    return std::vector<Building*>(level.buildingList.begin(), level.buildingList.end());
}

Human* AsHuman(LevelEntity* entity)
{
    // The cast is unchecked, so it is meant only for entries of the level's humans list.
    return static_cast<Human*>(entity);
}

// Which input group a word of "allowUserActions" names.
int32_t InputGroupOf(const String& word)
{
    // The groups are separate bits, and the last one sets two at once. An unknown word gives 0,
    // which AllowUserActions still passes on as a restriction with no group in it.
    if (word == "DragCreatures")
        return 1;
    if (word == "PickupItems")
        return 2;
    if (word == "ToolConstruct")
        return 4;
    if (word == "ExtinguishBuildings")
        return 0x18;
    return 0;
}

// An item bonus: the field that the item's parameter sets, in the table's order, so that a
// later item of one field wins.
struct FloatBonus {
    int item;
    float ItemBonuses::*field;
};

// ApplyItemBonuses walks this from first to last and assigns rather than adds. A profile holding
// items 8 and 20 therefore walks with the value of item 20 alone.
constexpr FloatBonus FloatBonuses[] = {
    {8, &ItemBonuses::walkSpeed},  {20, &ItemBonuses::walkSpeed},   {10, &ItemBonuses::extinguishing},
    {12, &ItemBonuses::woodcutting}, {21, &ItemBonuses::woodcutting}, {13, &ItemBonuses::cooking},
    {18, &ItemBonuses::cooking},   {14, &ItemBonuses::wine},        {22, &ItemBonuses::mask},
    {15, &ItemBonuses::rubberDuck}, {23, &ItemBonuses::watch},      {24, &ItemBonuses::glove},
    {27, &ItemBonuses::shovel},    {28, &ItemBonuses::axe},         {29, &ItemBonuses::goldStatuette},
};

struct FlagBonus {
    int item;
    bool ItemBonuses::*field;
};

// These items only switch a field on; no value is looked up in Balance for them.
constexpr FlagBonus FlagBonuses[] = {
    {9, &ItemBonuses::recipesBook}, {16, &ItemBonuses::parfume}, {19, &ItemBonuses::fireworks}};

// Kept out of the tables because its field takes a whole number: the item's value is cut to an
// int.
constexpr int CalculatorItem = 17;

// "Precipitations": the weather overlay is made once, for this level, and switched.
void SetPrecipitation(LevelScreen& level, bool on)
{
    // Switching off leaves an existing overlay in place and only drops the force. When none exists
    // there is nothing to undo, so none is made.
    if (!on) {
        if (level.thunderstorm)
            level.thunderstorm->forced = false;
        return;
    }
    level.MakeThunderstorm()->forced = true;
}

// The human that has waited longest for a home (smallest time left, the first on ties).
Human* TakeWaitingHuman(const LevelScreen& level)
{
    Human* found = nullptr;
    float least = 0;
    for (LevelEntity* entity : level.humans) {
        Human* human = AsHuman(entity);
        const CreatureStatus* waiting = human->FindStatus(Human::StatusHomeless);
        // The test for found lets the first candidate in whatever its time, so the starting 0 in
        // least never competes. The human is only picked here; the caller must remove
        // StatusHomeless or the next call picks the same one again.
        if (waiting && (!found || waiting->timeLeft < least)) {
            found = human;
            least = waiting->timeLeft;
        }
    }
    return found;
}

// A newcomer from an NPC whose script waits for a house; null when none brings one.
Human* SpawnNewcomer(const LevelScreen& level)
{
    for (LevelEntity* entity : level.npcs) {
        Npc* npc = static_cast<Npc*>(entity);
        if (npc->GetPendingWait() != Npc::WaitHouse)
            continue;
        // An NPC that waits for a house may still give no human; the search then goes on to the
        // next one.
        if (Human* human = npc->SpawnHuman()) {
            // SetHumansCanWish reaches only the humans listed when it is called, so a newcomer is
            // given the current setting here.
            human->SetCanWish(level.humansCanWish);
            return human;
        }
    }
    return nullptr;
}

// The upgrade of a village building, finished at once.
void UpgradeAtOnce(Building* building)
{
    building->OnActionFinished(StateUpgrading);
}

// Calls visit(cell) for the building's footprint cells inside the grid.
template <class Visit>
void ForEachOwnCell(LevelScreen& level, const Building& building, Visit visit)
{
    // A building without an origin cell is not on the grid and has no cells to visit.
    if (!building.originCell)
        return;
    const int ox = building.originCell->x, oy = building.originCell->y;
    // Both ends are clipped, so a footprint hanging over the edge visits only real cells. An
    // origin of -1 with width 3 visits columns 0 and 1.
    for (int x = std::max(ox, 0); x < std::min(ox + building.footprintWidth, level.GetGridWidth()); ++x)
        for (int y = std::max(oy, 0); y < std::min(oy + building.footprintHeight, level.GetGridHeight()); ++y)
            visit(*level.GetCell(x, y));
}

// A village object gives up its cells before it moves.
void Lift(LevelScreen& level, Building& building)
{
    ForEachOwnCell(level, building, [&building](GridCell& cell) {
        // Cells inside the footprint may belong to a neighbour; those keep their owner.
        if (cell.building != &building)
            return;
        cell.building = nullptr;
        // The cell does not simply become buildable: ground that the map forbids stays closed
        // after the object leaves.
        cell.buildable = !cell.forbidden && !cell.notForConstruction ? 1 : 0;
    });
}

// Settles a lifted village object on its new square. Unlike a placement it takes only the
// cells that are free, so a partner that has not moved yet is never pulled down.
void Settle(LevelScreen& level, Building& building, int x, int y)
{
    // The square must be set first, because ForEachOwnCell reads the footprint from the building's
    // origin cell.
    building.SetSquare(x, y);
    ForEachOwnCell(level, building, [&building](GridCell& cell) {
        cell.previewFootprint = 0;
        if (cell.building)
            return;
        cell.building = &building;
        cell.buildable = 0;
    });
}

// A flower bed and its bush; either may be missing from the map.
struct VillagePair {
    Building* bed;
    Building* bush;
    bool Complete() const { return bed && bush && bed->originCell && bush->originCell; }
};

// The bed goes to the bush's square, the bush dy rows from there: above to make room for the
// bed, below to change back.
void SwapPair(LevelScreen& level, const VillagePair& pair, int dy)
{
    if (!pair.Complete())
        return;
    // Both are lifted before either settles, so neither finds its partner's old cells taken, and
    // the bed settles first to get any cell both want. With the bush at (10, 8) and dy -1, the bed
    // goes to (10, 8) and the bush to (10, 7). A later call with dy 1 puts the bed at (10, 7) and
    // the bush back at (10, 8).
    const int x = pair.bush->originCell->x, y = pair.bush->originCell->y;
    Lift(level, *pair.bed);
    Lift(level, *pair.bush);
    Settle(level, *pair.bed, x, y);
    Settle(level, *pair.bush, x, y + dy);
    // Settling changed which cells are occupied, so the reachable area is worked out again once
    // both objects are down.
    level.UpdateReachableArea();
}

void SetHiddenIfPresent(Building* building, bool hidden)
{
    if (building)
        building->SetHidden(hidden);
}

// A village object to build (or to upgrade): its click would start the work, or the work is
// under way and it has room for another builder.
bool WantsWork(Building* building, int clickAction, int workState)
{
    int action = 0;
    if (building->IsOperational() && building->GetActionFor(action, nullptr) && action == clickAction)
        return true;
    // A building with room for 2 qualifies while fewer than 2 constructors are counted, and only
    // in the state asked for.
    return building->state == workState && building->GetMaxConstructors() > building->CountConstructors(false);
}

// Unlike WantsWork this does not ask whether the building is operational and does not accept work
// already under way.
bool ClickStarts(Building* building, int wanted)
{
    int action = 0;
    return building->GetActionFor(action, nullptr) && action == wanted;
}

// The villagers' trophy, from the population before a new human joins.
void AdvancePopulationTrophy(const LevelScreen& level)
{
    constexpr int trophy = 5;
    PlayerProfile* profile = CurrentProfile();
    // The index is checked against the profile's own array, which may hold fewer trophies. The
    // menu level never counts.
    if (level.menuLevel || !profile || trophy >= profile->trophyLevels.GetCount())
        return;
    const int population = level.humans.GetCount();
    int& state = profile->trophyLevels[trophy];
    // The higher step is tested first, so a population past both thresholds goes straight to state
    // 2 and adds progress once. The states only rise, so each step is credited at most once. As
    // the newcomer is not yet counted, a threshold of 10 is met when the eleventh human is
    // created.
    if (population >= Balance::GetTrophyThreshold(trophy, 1) && state <= 1) {
        state = 2;
        profile->AddTrophyProgress(trophy, 1);
    } else if (population >= Balance::GetTrophyThreshold(trophy, 0) && state < 1) {
        state = 1;
        profile->AddTrophyProgress(trophy, 1);
    }
}

// The gains' "+N" notices at the source, the main building by default.
void QueueGainNotices(LevelScreen& level, const ResourceSet& changes, LevelEntity* source, bool fromHuman)
{
    if (!source)
        source = level.mainBuilding;
    if (!source)
        return;
    // Buildings keep their notices; a human's are not kept yet, so it queues none.
    Building* building = AsRegisteredBuilding(level, source);
    // Any one of three settings can allow the notice, but the source must also be a registered
    // building, as only its floatingTexts can take the entries.
    const bool shown = (Balance::doFlyResourcesFromHuman && fromHuman) || Balance::jumpResources ||
                       (building && building->type == 0 && Balance::doFlyResourcesOnlyForMainBuilding);
    if (!shown || !building)
        return;
    for (const ResourceAmount& entry : changes) {
        if (entry.amount > 0)
            QueueNotice(building->floatingTexts, entry.type, entry.amount);
    }
}

}  // namespace

// A type outside the counters reads as 0 instead of indexing past the array.
int LevelScreen::GetResource(int type) const
{
    return IsCounterType(type) ? counters[type].amount : 0;
}

bool LevelScreen::CanAfford(const ResourceSet& changes) const
{
    for (int i = 0; i < changes.GetCount(); ++i) {
        const ResourceAmount& entry = changes[i];
        // A type without a counter has nothing to pay from.
        if (!IsCounterType(entry.type)) {
            if (entry.amount < 0)
                return false;
            continue;
        }
        // The sum is made in long long, so a large counter plus a large gain cannot overflow int
        // and look like a shortage.
        if (static_cast<long long>(counters[entry.type].amount) + entry.amount < 0)
            return false;
    }
    return true;
}

bool LevelScreen::ChangeResources(const ResourceSet& changes, LevelEntity* source, bool fromHuman)
{
    // Everything is checked before the first counter moves, so a false result means that nothing
    // was changed.
    if (!CanAfford(changes))
        return false;
    bool gained = false;
    for (int i = 0; i < changes.GetCount(); ++i) {
        const ResourceAmount& entry = changes[i];
        // A negative amount of people is a requirement and not a cost: CanAfford has tested it,
        // and the counter stays as it is. With 3 people an entry of -2 passes and 3 remain.
        if (!IsCounterType(entry.type) || (entry.type == ResourcePeople && entry.amount < 0))
            continue;
        counters[entry.type].amount += entry.amount;
        // The amount goes in with its sign, so food that is spent reaches the trophy as a negative
        // step.
        if (entry.type == ResourceFood && !menuLevel && CurrentProfile())
            CurrentProfile()->AddTrophyProgress(8, entry.amount);
        if (entry.amount > 0) {
            gained = true;
            flashTimers[entry.type] = FlashTime;
            // Holds the latest gain only; a new gain replaces the number and restarts both timers.
            lastChanges[entry.type] = entry.amount;
            changeTextTimers[entry.type] = ChangeTextTime;
        }
    }
    // The time is noted before the loop, so one change can play several sounds together, while
    // another gain within GainSoundGap stays silent. Its counters and timers have still been
    // updated.
    if (gained && levelClock - lastGainSoundTime >= GainSoundGap) {
        lastGainSoundTime = levelClock;
        for (int i = 0; i < changes.GetCount(); ++i) {
            const int type = changes[i].type;
            if (type == ResourceGold)
                PlayNamedSound("Sounds/GoldIncome");
            else if (type == ResourceWood)
                PlayNamedSound("Sounds/WoodIncome");
            else if (type == ResourceFood)
                PlayNamedSound("Sounds/FoodIncome");
        }
    }
    // During a pause the counters still change and the result is still true; only the floating
    // notices are left out.
    if (!IsPaused())
        QueueGainNotices(*this, changes, source, fromHuman);
    return true;
}

// Besides blocking the mouse, scriptPaused is read by UpdateDaylight, which holds the day's stage
// and colours until ResumeFromScript clears it.
void LevelScreen::PauseFromScript(uint8_t flag)
{
    scriptPaused = true;
    scriptPauseFlag = flag;
    // The hint-arrow layer takes the mouse, so the map cannot be clicked.
    if (hintArrowLayer)
        hintArrowLayer->receivesMouse = true;
}

void LevelScreen::ResumeFromScript()
{
    scriptPaused = false;
    if (hintArrowLayer)
        hintArrowLayer->receivesMouse = false;
}

void LevelScreen::UpdateAmbientSounds(float dt)
{
    struct Ambience {
        bool on;
        // A reference, so the loop below counts down the level's own member although the table is
        // a constant local.
        float& countdown;
        const char* sound;
    };
    const Ambience ambiences[] = {{seagullsOn, seagullCountdown, "Sounds/BackgroundSeagull"},
                                  {forestOn, forestCountdown, "Sounds/BackgroundForest"},
                                  {birdsOn, birdsCountdown, "Sounds/BackgroundBird"}};
    for (const Ambience& ambience : ambiences) {
        // A switched-off ambience keeps what is left of its countdown and goes on from there when
        // it is switched on again.
        if (!ambience.on)
            continue;
        ambience.countdown -= dt;
        if (ambience.countdown < 0) {
            PlayNamedSound(ambience.sound);
            ambience.countdown = RandomFloat(10.0f, 20.0f);
        }
    }
}

ResourceSet LevelScreen::GetTotalProduction()
{
    ResourceSet total;
    for (Building* building : buildingList) {
        const int type = building->GetProducedResource();
        // A negative type marks a building that produces nothing.
        if (type >= 0)
            total.Add(type, building->GetIncome());
    }
    return total;
}

// Each part is scaled by its own factor and cut to a whole number separately, so the parts are
// whole before anyone adds them up. The time bonus is set only while the play time is below
// expertTime: with 300 against 240, the factor applies to 60.
LevelScreen::ScoreParts LevelScreen::GetScoreParts() const
{
    ScoreParts parts;
    const float resources = static_cast<float>(counters[ResourceFood].amount) +
                            static_cast<float>(counters[ResourceGold].amount) +
                            static_cast<float>(counters[ResourceWood].amount);
    parts.resources = static_cast<int>(resources * Balance::ScoresResourcesFactor);
    int happiness = happinessCounter;
    for (const Building* building : buildingList)
        happiness += building->happiness;
    parts.happiness = static_cast<int>(static_cast<float>(happiness) * Balance::ScoresHappinessFactor);
    if (expertTime > elapsedPlayTime)
        parts.timeBonus = static_cast<int>((expertTime - elapsedPlayTime) * Balance::ScoresTimeBonusFactor);
    parts.hiddenObjects = hiddenObjectScore;
    parts.construction =
        static_cast<int>(static_cast<float>(constructionSpending) * Balance::ScoresConstructionsBonusFactor);
    return parts;
}

// Names are matched without regard to case, and an unknown name changes nothing.
void LevelScreen::SetLevelVariable(const WString& variable, const WString& value)
{
    if (variable.CompareNoCase(u"MaxUpgradeLevel") == 0) {
        maxUpgradeLevel = value.ToInt();
    } else if (variable.CompareNoCase(u"CanDemolishBuildings") == 0) {
        canDemolish = ValueToBool(value);
    } else if (variable.CompareNoCase(u"CanCancelConstruction") == 0) {
        canCancelConstruction = ValueToBool(value);
    } else if (variable.CompareNoCase(u"AllowDropCreaturesTo") == 0) {
        // The word "Any" is stored as an empty text, so readers of the field never meet the word
        // itself.
        allowedDropTarget = value == u"Any" ? WString() : value;
    } else if (variable.CompareNoCase(u"Precipitations") == 0) {
        SetPrecipitation(*this, ValueToBool(value));
    } else if (variable.CompareNoCase(u"DoNotCompleteLevel") == 0) {
        doNotComplete = ValueToBool(value);
    } else if (variable.CompareNoCase(u"HumansCanWish") == 0) {
        // Goes through the setter and not straight to the field, so that the humans already in the
        // level follow too.
        SetHumansCanWish(ValueToBool(value));
    }
}

// The flag methods all lower the name before they store or compare it, so "Intro" and "INTRO" are
// one flag. The check here keeps each flag in the list once.
void LevelScreen::SetFlag(const String& name)
{
    if (!HasFlag(name))
        flags.push_back(name.ToLower());
}

void LevelScreen::ClearFlag(const String& name)
{
    flags.remove(name.ToLower());
}

bool LevelScreen::HasFlag(const String& name) const
{
    return std::find(flags.begin(), flags.end(), name.ToLower()) != flags.end();
}

void LevelScreen::AllowUserActions(const String& word)
{
    WidgetManager* root = MyGameApp::Instance ? MyGameApp::Instance->GetWidgetManager() : nullptr;
    if (!root)
        return;
    // An empty word means the same as "All" and lifts the restriction; any other word restricts
    // input to the group it names.
    if (word.IsEmpty() || word.CompareNoCase("All") == 0)
        root->SetInputFilter(false, true, true, true, 0);
    else
        root->SetInputFilter(true, true, true, true, InputGroupOf(word));
}

void LevelScreen::ExecuteLevelCommand(const WString& command, const WString& /*argument*/)
{
    if (command.CompareNoCase(u"BeginStarvation") != 0)
        return;
    for (LevelEntity* entity : humans) {
        Human* human = AsHuman(entity);
        // Only residents of a type 0 building are spared. A human without a home counts as living
        // elsewhere and gets the status; one that already has it is not given it twice.
        const bool livesInMainBuilding = human->home && human->home->type == 0;
        if (!livesInMainBuilding && !human->HasStatus(Human::StatusStrike))
            human->AddStatus(Human::StatusStrike);
    }
}

// Ids are compared without regard to case, and the first match wins.
Goal* LevelScreen::FindGoalById(const String& id) const
{
    for (Goal* goal : goals) {
        if (goal->id.CompareNoCase(id) == 0)
            return goal;
    }
    return nullptr;
}

bool LevelScreen::IsOnlyMeetWishesGoalActive() const
{
    const Goal* active = nullptr;
    int count = 0;
    for (const Goal* goal : goals) {
        if (goal->started && !goal->invisible && goal->state == Goal::Open) {
            active = goal;
            ++count;
        }
    }
    constexpr int MeetWishesKind = 9;
    // The count is tested first, so active is read only when exactly one goal has set it.
    return count == 1 && active->kind == MeetWishesKind;
}

void LevelScreen::ExtinguishAllBuildings()
{
    for (Building* building : PlacedBuildings(*this)) {
        // Fires without a cause, and those already being put out, are left alone. For the rest the
        // action is started without payment and finished at once, in that order.
        if (building->isBurning && building->fireCause && building->state != StateExtinguishing) {
            building->StartActionUnpaid(StateExtinguishing);
            building->OnActionFinished(StateExtinguishing);
        }
    }
}

void LevelScreen::UpdateDaylight(float dt)
{
    // Any of these conditions freezes the stage timer as well as the colours, so the day goes on
    // from the same point afterwards.
    if (!dayCycleOn || scriptPaused || waitingForFirstClick || menuLevel || stageLengths.IsEmpty())
        return;
    stageTimer -= dt;
    const int last = stageLengths.GetCount() - 1;
    if (stageTimer <= 0) {
        // The last stage lasts on; its timer restarts with its own length.
        stageIndex = std::min(stageIndex + 1, last);
        ClampDayStage();
        return;
    }
    // A restored level may bring fewer colours or blend times than stage lengths.
    if (stageIndex >= blendTimes.GetCount() || last >= dayColors.GetCount())
        return;
    // The timer is above 0 here, so a blend time of 0 or less (or not a number) never blends.
    const float blendTime = blendTimes[stageIndex];
    if (!(stageTimer <= blendTime))
        return;
    // The blend fills the last blendTime of a stage. With a blend time of 10 and 5 left the
    // fraction is 0.5, so a channel going from 100 to 200 stands at 150.
    const float fraction = 1.0f - stageTimer / blendTime;
    const Color32& from = dayColors[stageIndex];
    // The last stage has no successor and blends into itself, which leaves its colour unchanged.
    const Color32& to = dayColors[std::min(stageIndex + 1, last)];
    ambientColor = Color32(BlendChannel(from.r, to.r, fraction), BlendChannel(from.g, to.g, fraction),
                           BlendChannel(from.b, to.b, fraction), ambientColor.a);
    // The light is derived from the ambient colour, so it has to be renewed whenever that one
    // changes.
    lightColor = LightFrom(ambientColor);
}

void LevelScreen::UpdateGoals(float dt)
{
    // The menu level shows the village; it has nothing to win.
    if (menuLevel)
        return;
    {
        // One index for the whole pass: the goals look one another up by id as they complete.
        const GoalIndex index(goals);
        // Clears goalIndex when the block is left, by an exception too. It is declared after index
        // and so destroyed before it, which means that goalIndex never points at a dead index.
        struct Lend {
            const GoalIndex*& slot;
            ~Lend() { slot = nullptr; }
        } lend{goalIndex};
        goalIndex = &index;
        for (int i = 0; i < goals.GetCount(); ++i)
            goals[i]->Update(dt);
    }
    // Judged in a second pass, after every goal has been updated, so a goal completed by another
    // one's update is already seen as complete.
    bool allComplete = true;
    for (int i = 0; i < goals.GetCount(); ++i) {
        Goal* goal = goals[i];
        if (goal->state == Goal::CompletedNow)
            FireGoalEvent(0, goal);
        // CompletedNow counts as complete too, so the level need not wait for that goal's state to
        // move on.
        if (goal->state != Goal::Complete && goal->state != Goal::CompletedNow)
            allComplete = false;
    }
    // A level without goals completes at once.
    if (allComplete && !doNotComplete && !levelComplete && !IsFadeShown())
        levelComplete = true;
}

void LevelScreen::UpdateRandomFires(float dt)
{
    if (!MyGameApp::Instance || !MyGameApp::Instance->GetCurrentLevelDescription().fireAvailable)
        return;
    randomFireTimer -= dt;
    if (randomFireTimer > 0)
        return;
    const FloatRange& period = Balance::RandomFireAppearPeriod;
    // The next period is drawn before the candidates are known. If no building qualifies or the
    // dialog is busy, this fire is skipped and not postponed.
    randomFireTimer = period.Random();
    std::vector<Building*> candidates;
    for (Building* building : buildingList) {
        const float lastFire = building->lastActionEndTime;
        // A building qualifies when no action end is recorded for it, or when the last one lies
        // more than the longest fire period back.
        if (building->CanCatchFire() && (lastFire <= 0 || levelClock - lastFire > period.max))
            candidates.push_back(building);
    }
    if (candidates.empty() || (dialogPanel && dialogPanel->IsBusy()))
        return;
    // The longest untouched buildings come first, and equal times keep the list's order.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Building* a, const Building* b) {
        return a->lastActionEndTime < b->lastActionEndTime;
    });
    const int n = static_cast<int>(candidates.size());
    int index = 0;
    // Early in the level the recorded times say little, so every candidate has the same chance.
    if (levelClock <= period.max) {
        index = RandomInt(n);
    } else {
        // Leans towards the buildings that burnt longest ago.
        const double lean = 1.0 - std::sin(4.0 / (static_cast<double>(Random()) + 1.28));
        // The sorted list is indexed by a fraction of its length: with 5 candidates, a lean of 0.3
        // gives 1.5 and so index 1.
        index = static_cast<int>(static_cast<double>(n) * lean);
    }
    // A lean close to 1 could land on n, one past the end; the clamp keeps the index valid.
    index = std::clamp(index, 0, n - 1);
    candidates[static_cast<size_t>(index)]->StartFire(true);
}

void LevelScreen::OnNewDay()
{
    for (Building* building : PlacedBuildings(*this))
        building->OnNewDay(1.0f);
    // One sound for the whole day change, played directly, so GainSoundGap does not hold it back.
    PlayNamedSound("Sounds/GoldIncome");
}

Footprint& LevelScreen::AddFootprint(float x, float y, float angle, bool leftFoot, int imageKind)
{
    Footprint print;
    print.x = x;
    print.y = y;
    print.angle = angle;
    print.leftFoot = leftFoot ? 1 : 0;
    print.imageKind = imageKind;
    // The reference points into the array, where UpdateFootprints moves entries about, so it is
    // for immediate use and must not be kept.
    return footprints[footprints.Add(print)];
}

void LevelScreen::UpdateFootprints(float dt)
{
    for (int i = 0; i < footprints.GetCount(); ++i) {
        Footprint& print = footprints[i];
        print.age += dt;
        // The fade is a step per update, whatever the frame time.
        if (print.age > Balance::FootStepsLivingTime)
            print.alpha -= 1.5f * Balance::FootStepsVisibleSpeed;
        if (print.alpha > 0)
            continue;
        // The last one takes the place; it is looked at again in the next update.
        const int lastIndex = footprints.GetCount() - 1;
        // Moving the last entry into the gap avoids shifting the rest, at the price of the array's
        // order. The last entry itself needs no copy.
        if (i < lastIndex)
            footprints[i] = footprints[lastIndex];
        footprints.RemoveAt(lastIndex);
    }
}

// Each place goes first to a human waiting for a home, then to a newcomer from an NPC, and only
// then to a newly made human. The first two skip the trophy step, AddEntity and populationCount
// below.
void LevelScreen::AddResidents(int count, Building* home, bool placeInside)
{
    const bool mainBuildingHome = home && home->type == 0;
    for (int i = 0; i < count; ++i) {
        Human* settler = TakeWaitingHuman(*this);
        bool spawned = false;
        if (!settler) {
            settler = SpawnNewcomer(*this);
            spawned = settler != nullptr;
        }
        if (settler) {
            // The old home must let go first, or the human would stand in two tenant lists.
            if (settler->home)
                settler->home->tenants.remove(settler);
            settler->home = home;
            if (home)
                home->tenants.push_back(settler);
            // Also takes the human out of TakeWaitingHuman's reach, so the next round finds
            // somebody else.
            settler->RemoveStatus(Human::StatusHomeless, false, false);
            if (spawned)
                settler->WalkToHome();
            continue;
        }
        bool mister = RandomInt(2) == 0;
        // The main building's first two places are fixed as a mister and then a missis; later ones
        // are random. The index counts places, so a place filled by a waiting human uses up its
        // turn.
        if (mainBuildingHome && i < 2)
            mister = i == 0;
        AdvancePopulationTrophy(*this);
        Human* human = mister ? new Human(u"Mister X", 0, home) : new Human(u"Missis Y", 1, home);
        AddEntity(human);
        // The constructor is told the home, but the home's own tenant list is filled here.
        if (home)
            home->tenants.push_back(human);
        human->SetCanWish(humansCanWish);
        ++populationCount;
        if (placeInside)
            human->PlaceAtHome();
        else
            human->ArriveAtLevel(static_cast<float>(i));
    }
}

void LevelScreen::EvictBuildingOccupants(Building* building)
{
    if (!building)
        return;
    // The list is copied and emptied first, so the loop does not depend on it while the humans
    // change. They then carry StatusHomeless, which is what AddResidents looks for.
    const std::list<Human*> occupants = building->tenants;
    building->tenants.clear();
    for (Human* human : occupants) {
        // A tenant whose home already points elsewhere keeps that home.
        if (human->home != building)
            continue;
        human->home = nullptr;
        human->AddStatus(Human::StatusHomeless);
    }
}

void LevelScreen::SetHumansCanWish(bool on)
{
    // The field serves humans who arrive later; the loop serves those already present.
    humansCanWish = on;
    for (LevelEntity* entity : humans)
        AsHuman(entity)->SetCanWish(on);
}

void LevelScreen::ApplyItemBonuses()
{
    // Starting from defaults lets the bonus of an item no longer held disappear, and without a
    // profile the defaults stand.
    itemBonuses = ItemBonuses();
    const PlayerProfile* profile = CurrentProfile();
    if (!profile)
        return;
    for (const FloatBonus& bonus : FloatBonuses) {
        if (profile->HasItem(bonus.item))
            itemBonuses.*bonus.field = Balance::GetItemValue(bonus.item);
    }
    for (const FlagBonus& bonus : FlagBonuses) {
        if (profile->HasItem(bonus.item))
            itemBonuses.*bonus.field = true;
    }
    if (profile->HasItem(CalculatorItem))
        itemBonuses.calculator = static_cast<int>(Balance::GetItemValue(CalculatorItem));
}

void LevelScreen::RemoveUnlinkedNpcGoals()
{
    // Running backwards keeps the indexes still to be visited valid after a removal.
    for (int i = goals.GetCount() - 1; i >= 0; --i) {
        Goal* goal = goals[i];
        // Goals that start by themselves, and goals already started, stay even when no NPC links
        // them.
        if (!goal->dontAutoStart || goal->started)
            continue;
        bool linked = false;
        for (LevelEntity* npc : npcs)
            linked = linked || static_cast<Npc*>(npc)->LinksGoal(goal->id);
        if (linked)
            continue;
        // The level owns its goals: one it lets go of is deleted, and the HUD forgets its widget.
        goals.RemoveAt(i);
        // The HUD is told while the goal still exists; the delete must come last.
        if (hud && hud->goalsPanel)
            hud->goalsPanel->ForgetGoal(goal);
        delete goal;
    }
}

void LevelScreen::StartLevelMusic()
{
    MyGameApp* app = MyGameApp::Instance;
    if (!app || !app->GetResourceManager())
        return;
    // The two tables run in parallel: the position of a name in the first picks the path in the
    // second, so both must keep the same order and length.
    static const char* const names[] = {"Music0", "Music1", "Music2", "Music3", "Music4", "music5", "musicEnemy"};
    static const char* const tracks[] = {"Sounds/Music0", "Sounds/Music1", "Sounds/Music2", "Sounds/Music3",
                                         "Sounds/Music4", "Sounds/music5", "Sounds/musicEnemy"};
    constexpr int trackCount = static_cast<int>(sizeof(tracks) / sizeof(tracks[0]));
    String music;
    const PlayerProfile* profile = CurrentProfile();
    if (profile && profile->currentCareerLevel >= 0 && profile->currentCareerLevel < CareerLevels.GetCount())
        music = CareerLevels[profile->currentCareerLevel].nameMusic;
    int track = -1;
    for (int i = 0; i < trackCount; ++i) {
        if (music == names[i])
            track = i;
    }
    // Reached without a profile, with a career level out of range, or with a name not in the
    // table; the music is then random.
    if (track < 0)
        track = RandomInt(trackCount);
    app->PlayMusic(app->GetResourceManager()->GetMusic(tracks[track]));
}

int GetCampaignTier()
{
    const PlayerProfile* profile = CurrentProfile();
    if (!profile)
        return 0;
    // The tier is the number of starts reached, from 0 to 7. With 8 levels completed, 3, 5 and 7
    // are reached, which gives tier 3.
    constexpr int tierStarts[] = {3, 5, 7, 9, 12, 15, 20};
    int tier = 0;
    for (int start : tierStarts)
        tier += profile->numCareerLevelsCompleted >= start ? 1 : 0;
    return tier;
}

void LevelScreen::SetUpVillageDecor()
{
    // Kept in a member because PickVillageTarget reads it, so this setup has to run before a
    // target is picked.
    villageTier = GetCampaignTier();
    const int tier = villageTier;
    if (Building* main = mainBuilding) {
        for (int step = 0; step < 3; ++step) {
            // The steps ask for tiers 3, 5 and 7. The level test skips upgrades the building
            // already has, as after a restore.
            if (tier > 2 + 2 * step && main->upgradeLevel < step + 1)
                UpgradeAtOnce(main);
        }
    }
    struct Growth {
        const char* name;
        int firstTier;
    };
    for (const Growth& growth : {Growth{"foresthut", 5}, Growth{"pigfarm", 6}}) {
        Building* building = FindBuildingNamed(*this, growth.name);
        for (int step = 0; building && step < 2; ++step) {
            // The second step needs one tier more than the first: 5 and 6 for the forest hut, 6
            // and 7 for the pig farm.
            if (tier >= growth.firstTier + step && building->upgradeLevel <= step)
                UpgradeAtOnce(building);
        }
    }
    if (Building* tree = FindBuildingNamed(*this, "tree")) {
        tree->UpdateImages();
        tree->SetBlocking(true);
        tree->hoverHighlight = true;
        tree->noHighlight = false;
        tree->receivesMouse = true;
    }
    if (Building* bush = FindBuildingNamed(*this, "kust"))
        bush->UpdateImages();
    // Written straight to the counters and not through ChangeResources, so there is no flash,
    // sound, notice or trophy progress.
    for (int type : {ResourceFood, ResourceGold, ResourceWood})
        counters[type].amount = 100000;

    Building* const poles[2] = {FindBuildingNamed(*this, "pole1"), FindBuildingNamed(*this, "pole2")};
    const VillagePair pairs[2] = {{FindBuildingNamed(*this, "klumba1"), FindBuildingNamed(*this, "bush1")},
                                  {FindBuildingNamed(*this, "klumba2"), FindBuildingNamed(*this, "bush2")}};
    // A restored level already has its arrangement; moving the pairs again would shift them by
    // another row.
    if (!restoredFromSave) {
        for (Building* pole : poles)
            SetHiddenIfPresent(pole, true);
        for (const VillagePair& pair : pairs) {
            SetHiddenIfPresent(pair.bush, true);
            SwapPair(*this, pair, -1);
        }
    }
    // The hidden state tells whether the poles are still to be revealed, so a restored village
    // that shows them is left alone.
    if (tier >= 2 && poles[0] && poles[0]->isHidden) {
        for (Building* pole : poles)
            SetHiddenIfPresent(pole, false);
    }
    // The first bush stands for both pairs. On a fresh level of tier 3 or more the pairs swap
    // above and change back here in the same call; on a restored one the hidden test keeps the
    // change from happening twice.
    if (tier >= 3 && pairs[0].bush && pairs[0].bush->isHidden) {
        for (const VillagePair& pair : pairs) {
            SetHiddenIfPresent(pair.bush, false);
            SwapPair(*this, pair, 1);
        }
    }
}

// The order of the tests is the priority, and the first match wins. Missing buildings are skipped,
// and null means that the village has nothing to do.
Building* LevelScreen::PickVillageTarget()
{
    const int tier = villageTier;
    Building* hut = FindBuildingNamed(*this, "hut");
    Building* pole1 = FindBuildingNamed(*this, "pole1");
    Building* pole2 = FindBuildingNamed(*this, "pole2");
    Building* forestHut = FindBuildingNamed(*this, "foresthut");
    Building* pigFarm = FindBuildingNamed(*this, "pigfarm");
    auto toBuild = [tier](Building* building, int fromTier) {
        return building && tier >= fromTier && building->isConstructionRequired &&
               WantsWork(building, 17, StateConstructing);
    };
    // The building must still be below belowLevel. The hut is thus taken to level 1 from tier 1,
    // to 2 from tier 3 and to 3 from tier 5, with other buildings' construction in between.
    auto toUpgrade = [tier](Building* building, int fromTier, int belowLevel) {
        return building && tier >= fromTier && building->upgradeLevel < belowLevel &&
               WantsWork(building, 15, StateUpgrading);
    };
    if (toBuild(hut, 0))
        return hut;
    if (toUpgrade(hut, 1, 1))
        return hut;
    if (toBuild(pole1, 2))
        return pole1;
    if (toBuild(pole2, 2))
        return pole2;
    if (toBuild(forestHut, 3))
        return forestHut;
    if (toUpgrade(hut, 3, 2))
        return hut;
    if (toBuild(pigFarm, 4))
        return pigFarm;
    if (toUpgrade(hut, 5, 3))
        return hut;
    // With no building work left, one of the objects whose click starts extinguishing is chosen at
    // random.
    std::vector<Building*> candidates;
    for (Building* building : {pole1, pole2, FindBuildingNamed(*this, "kust"), FindBuildingNamed(*this, "tree")}) {
        if (building && ClickStarts(building, StateExtinguishing))
            candidates.push_back(building);
    }
    if (!candidates.empty())
        return candidates[static_cast<size_t>(RandomInt(static_cast<int>(candidates.size())))];
    // The last resort, and only while no worker is counted at the farm.
    if (pigFarm && ClickStarts(pigFarm, StateServing) && pigFarm->CountWorkers(false) == 0)
        return pigFarm;
    return nullptr;
}

Color32 LevelScreen::LightFrom(const Color32& ambient)
{
    // Each channel goes halfway to white in whole numbers: 100 becomes 100 + 155 / 2 = 177. The
    // result is fully opaque whatever the ambient alpha is.
    return Color32(ambient.r + (255 - ambient.r) / 2, ambient.g + (255 - ambient.g) / 2,
                   ambient.b + (255 - ambient.b) / 2, 255);
}
