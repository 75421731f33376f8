/*
 * Counts what happens in a level towards its goals: puzzles solved, dwellings taken over, garbage
 * removed, wishes met, enemies killed, sources exhausted and piles picked up. Attributes from XML
 * set the target count and the filters, and names a goal doesn't know go on to EventGoal. Each
 * event handler tests the event code, in most goals also a type or name, and then raises done.
 * Three goals look up a building or pile when the level is attached, to settle the type their icon
 * and text show. Load must read the fields in the order Save writes them, EventGoal's own first.
 */
#include "Game/goals/EventCountGoals.h"

#include "Engine/foundation/GameStateDump.h"
#include "Engine/foundation/LocalizedText.h"
#include "Engine/foundation/TextEncoding.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/buildings/Building.h"
#include "Game/buildings/BuildingTypes.h"
#include "Game/creatures/Enemy.h"
#include "Game/creatures/Human.h"
#include "Game/goals/BuildingGoals.h"
#include "Game/goals/CollectableResources.h"
#include "Game/goals/ResourceTypes.h"
#include "Game/level/LevelEvents.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/hud/GoalWidget.h"

#include <algorithm>

namespace {

constexpr int MainBuildingType = 0;
constexpr int TheatreType = 23;
constexpr int BathHouseType = 24;
constexpr int CocktailLoungeType = 25;
constexpr int DragonNestType = 26;
constexpr int GarbageBaseType = 28;
constexpr int GarbageBigType = 30;
constexpr int FirstSiteType = 32;  // Ship; then Lunapark, Airship, UFO and Cave
constexpr int LastSiteType = 36;
constexpr int TreeBaseType = 54;
// Both ends belong to the range, so types 54 to 67 count as trees. The goal for exhausted sources
// shows one common forest icon for all of them.
constexpr int LastTreeType = 67;

// Click actions.
constexpr int FeedAction = 3;
// MeetWishesGoal highlights for every action number from FeedAction up to this one, 3 to 7
// inclusive, so an action numbered inside that range is treated as serving a wish.
constexpr int LastWishServiceAction = 7;
constexpr int GatherAction = 8;
constexpr int RemoveGarbageAction = 18;
constexpr int ExploreAction = 20;
constexpr int EnterSceneAction = 22;
constexpr int KickAwayAction = 27;

// The enemy's task while it runs away.
constexpr int FleeingTask = 33;

// The dwelling's taking over by a kick-away ends with this construction event.
constexpr int32_t KickedAway = LevelEvent::BoughtOtherwise;

bool NameIs(const WString& name, const char16_t* expected)
{
    return name.CompareNoCase(expected) == 0;
}

// The index of the value in names (any case), else -1.
template <size_t N>
int ParseName(const WString& value, const char16_t* const (&names)[N])
{
    for (size_t i = 0; i < N; ++i)
        if (NameIs(value, names[i]))
            return static_cast<int>(i);
    return -1;
}

// The position of a name is stored as the wish itself, so the order must agree with the wish
// constants of MeetWishesGoal: "bar" in any case gives 2, which has to equal MeetWishesGoal::Bar.
const char16_t* const WishNames[] = {u"Bath", u"Theatre", u"Bar", u"Dino", u"Food"};
// These positions are compared directly with an enemy's enemyClass, and those of the next list
// with its type. Reordering either list changes which kills count.
const char16_t* const EnemyClassNames[] = {u"Robber", u"Incendiary", u"Wizard"};
const char16_t* const EnemyTypeNames[] = {u"Bear", u"Ogre", u"Zombie", u"Fireraiser"};

bool IsSiteType(int type)
{
    return type >= FirstSiteType && type <= LastSiteType;
}

bool IsTree(int type)
{
    return type >= TreeBaseType && type <= LastTreeType;
}

// Whether a service building of the type grants the wish.
bool GrantsWish(int wish, int type)
{
    // The wish is the goal's, not a human's. A building of a type without a case here grants
    // nothing, so the goal for met wishes does not highlight it.
    switch (type) {
    case TheatreType: return wish == MeetWishesGoal::Theatre || wish == MeetWishesGoal::AnyWish;
    case BathHouseType: return wish == MeetWishesGoal::Bath || wish == MeetWishesGoal::AnyWish;
    case CocktailLoungeType: return wish == MeetWishesGoal::Bar || wish == MeetWishesGoal::AnyWish;
    case DragonNestType: return wish == MeetWishesGoal::Dino || wish == MeetWishesGoal::AnyWish;
    case MainBuildingType: return wish == MeetWishesGoal::Food || wish == MeetWishesGoal::AnyWish;
    default: return false;
    }
}

Bitmap* WishIcon(int wish)
{
    switch (wish) {
    case MeetWishesGoal::AnyWish: return ResHud.goalIconWishAny;
    case MeetWishesGoal::Bath: return ResHumans.iconWantBath;
    case MeetWishesGoal::Theatre: return ResHumans.iconWantTheatre;
    case MeetWishesGoal::Bar: return ResHumans.iconWantCocktail;
    case MeetWishesGoal::Dino: return ResHumans.iconWantDino;
    case MeetWishesGoal::Food: return ResHumans.iconWantFood;
    default: return nullptr;
    }
}

// The pile picture of a resource: food and wood the smallest heap, gold the fourth.
Bitmap* PileIcon(int type)
{
    // Types other than 0 to 2 have no pile picture, and the widget then gets a null icon.
    switch (type) {
    case 0: return ResInGame.packFood[0];
    case 1: return ResInGame.packGold[3];
    case 2: return ResInGame.packWood[0];
    default: return nullptr;
    }
}

// The short title, else the display name of a known building type.
WString TypeHudText(const WString& shortTitle, int type)
{
    if (!shortTitle.IsEmpty())
        return shortTitle;
    // A negative type means that none is known yet, and the text stays empty instead of asking for
    // the name of an invalid type.
    return type < 0 ? WString() : GetBuildingDisplayName(type);
}

}  // namespace

// --- SolvePuzzleGoal ---------------------------------------------------------------------------

void SolvePuzzleGoal::Save(GameStateDump& dump)
{
    EventGoal::Save(dump);
    dump.WriteInt32(siteType);
    dump.WriteInt32(count);
    dump.WriteInt32(done);
}

void SolvePuzzleGoal::Load(GameStateDump& dump)
{
    EventGoal::Load(dump);
    siteType = dump.ReadInt32();
    count = dump.ReadInt32();
    done = dump.ReadInt32();
}

WString SolvePuzzleGoal::GetHudText()
{
    return TypeHudText(shortTitle, siteType);
}

GoalWidget* SolvePuzzleGoal::CreateHudWidget()
{
    GoalWidget* made = EventGoal::CreateHudWidget();
    made->icon = BuildingTypeIcon(siteType, 0);
    made->actionIconColumn = 3;
    return made;
}

void SolvePuzzleGoal::OnLevelAttached()
{
    if (!level)
        return;
    // The first site in the array decides the icon and the name shown. If the level has no site,
    // siteType keeps the value it had from before.
    for (Building* building : level->buildingArray) {
        if (IsSiteType(building->type)) {
            siteType = building->type;
            return;
        }
    }
}

void SolvePuzzleGoal::HighlightTargets(bool pressed)
{
    // The first test chooses the buildings, the second the click actions that serve the goal:
    // exploring a site or entering its scene.
    HighlightBuildings(
        pressed, [](Building& building) { return IsSiteType(building.type); },
        [](Building&, int action) { return action == ExploreAction || action == EnterSceneAction; });
}

void SolvePuzzleGoal::ReadXmlAttribute(const WString& name, const WString& value)
{
    if (NameIs(name, u"count"))
        count = value.ToInt();
    else
        EventGoal::ReadXmlAttribute(name, value);
}

void SolvePuzzleGoal::OnLevelEvent(int32_t code)
{
    // A solved puzzle counts whichever site it belongs to. siteType is not consulted, since it
    // only feeds the widget and its text.
    if (code == LevelEvent::PuzzleSolved)
        ++done;
}

// --- KickAwayGoal ------------------------------------------------------------------------------

void KickAwayGoal::Save(GameStateDump& dump)
{
    EventGoal::Save(dump);
    dump.WriteInt32(buildingKind);
    dump.WriteUInt8(result ? 1 : 0);
}

void KickAwayGoal::Load(GameStateDump& dump)
{
    EventGoal::Load(dump);
    buildingKind = dump.ReadInt32();
    result = dump.ReadUInt8() != 0;
}

WString KickAwayGoal::GetDescription()
{
    return IsDone() ? WString() : RemainingText(count, done);
}

WString KickAwayGoal::GetHudText()
{
    return TypeHudText(shortTitle, buildingKind);
}

GoalWidget* KickAwayGoal::CreateHudWidget()
{
    GoalWidget* made = EventGoal::CreateHudWidget();
    made->icon = BuildingTypeIcon(buildingKind, 0);
    made->actionIconColumn = 3;
    return made;
}

void KickAwayGoal::HighlightTargets(bool pressed)
{
    HighlightBuildings(
        pressed, [this](Building& building) { return building.type == buildingKind; },
        [](Building&, int action) { return action == KickAwayAction; });
}

void KickAwayGoal::ReadXmlAttribute(const WString& name, const WString& value)
{
    if (NameIs(name, u"kind"))
        buildingKind = ParseBuildingType(value);
    else if (NameIs(name, u"count"))
        count = value.ToInt();
    else if (NameIs(name, u"buildingId"))
        buildingId = NarrowWString(value);
    else
        EventGoal::ReadXmlAttribute(name, value);
}

void KickAwayGoal::OnConstructionEvent(int32_t code, Building* building)
{
    // The null test has to come before the type and name tests, which read the building. Both the
    // kind and the name must fit for the takeover to count.
    if (code != KickedAway || !building || building->type != buildingKind || !NameMatches(buildingId, building->name))
        return;
    // result turns true on the event that reaches the target: with a count of 2, the first
    // takeover leaves done at 1 and the second sets it. It is never set back here.
    if (++done >= count)
        result = true;
}

// --- RemoveGarbageGoal -------------------------------------------------------------------------

void RemoveGarbageGoal::Save(GameStateDump& dump)
{
    EventGoal::Save(dump);
    dump.WriteInt32(count);
    dump.WriteString(garbageId);
    dump.WriteInt32(done);
    dump.WriteInt32(shown);
    dump.WriteInt32(reached);
}

void RemoveGarbageGoal::Load(GameStateDump& dump)
{
    EventGoal::Load(dump);
    count = dump.ReadInt32();
    garbageId = dump.ReadString();
    done = dump.ReadInt32();
    shown = dump.ReadInt32();
    reached = dump.ReadInt32();
}

WString RemoveGarbageGoal::GetDescription()
{
    // The text is worked out from shown, not from done. The event handler below raises only done
    // and reached, so a removal does not by itself change this text.
    return DescribeRemaining(count, shown);
}

GoalWidget* RemoveGarbageGoal::CreateHudWidget()
{
    GoalWidget* made = EventGoal::CreateHudWidget();
    // The picture is the first frame of the big heap, type 30, while the heaps that count are of
    // type 28. A type without frames gives a null icon.
    const Array<Bitmap*>& heaps = BuildingTypeInfos[GarbageBigType].frames;
    made->icon = heaps.GetCount() > 0 ? heaps[0] : nullptr;
    made->actionIconColumn = 5;
    return made;
}

void RemoveGarbageGoal::HighlightTargets(bool pressed)
{
    // The progress flash is driven from here, so it depends on this method being called and not on
    // the event that raised reached.
    FlashProgress(shown, reached, false);
    HighlightBuildings(
        pressed,
        [this](Building& building) {
            return building.type == GarbageBaseType && NameMatches(garbageId, building.name);
        },
        [](Building&, int action) { return action == RemoveGarbageAction; });
}

void RemoveGarbageGoal::ReadXmlAttribute(const WString& name, const WString& value)
{
    if (NameIs(name, u"count"))
        count = value.ToInt();
    else if (NameIs(name, u"garbageId"))
        garbageId = NarrowWString(value);
    else
        EventGoal::ReadXmlAttribute(name, value);
}

void RemoveGarbageGoal::OnConstructionEvent(int32_t code, Building* building)
{
    if (code != LevelEvent::Destroyed || !building || building->type != GarbageBaseType ||
        !NameMatches(garbageId, building->name))
        return;
    // reached follows done at once, while shown is left behind. The gap between shown and reached
    // is what FlashProgress is given to work with.
    reached = ++done;
    // The icon starts its flight where the heap stood, so the building must still be valid while
    // its destruction event is handled.
    const Vector2& at = building->GetMapPosition();
    FlyIconToWidget(at.x, at.y);
}

// --- MeetWishesGoal ----------------------------------------------------------------------------

void MeetWishesGoal::Save(GameStateDump& dump)
{
    EventGoal::Save(dump);
    dump.WriteInt32(wish);
    dump.WriteInt32(count);
    dump.WriteInt32(done);
    dump.WriteInt32(shown);
    dump.WriteInt32(reached);
}

void MeetWishesGoal::Load(GameStateDump& dump)
{
    EventGoal::Load(dump);
    wish = dump.ReadInt32();
    count = dump.ReadInt32();
    done = dump.ReadInt32();
    shown = dump.ReadInt32();
    reached = dump.ReadInt32();
}

WString MeetWishesGoal::GetDescription()
{
    return DescribeRemaining(count, shown);
}

WString MeetWishesGoal::GetHudText()
{
    if (!shortTitle.IsEmpty())
        return shortTitle;
    return FormatCountText(u"%i %ls", count, LocalizedText::Get("Hud.Goal.WishesNeeded"));
}

GoalWidget* MeetWishesGoal::CreateHudWidget()
{
    GoalWidget* made = EventGoal::CreateHudWidget();
    made->icon = WishIcon(wish);
    return made;
}

void MeetWishesGoal::HighlightTargets(bool pressed)
{
    FlashProgress(shown, reached, false);
    HighlightBuildings(
        pressed, [this](Building& building) { return GrantsWish(wish, building.type); },
        [](Building&, int action) { return action >= FeedAction && action <= LastWishServiceAction; });
}

void MeetWishesGoal::ReadXmlAttribute(const WString& name, const WString& value)
{
    if (NameIs(name, u"count"))
        count = value.ToInt();
    else if (NameIs(name, u"wish"))
        wish = ParseName(value, WishNames);
    else
        EventGoal::ReadXmlAttribute(name, value);
}

void MeetWishesGoal::OnHumanEvent(int32_t code, Human* human)
{
    if (code != LevelEvent::WishWasMet || !human)
        return;
    const int met = human->lastMetWish;
    // AnyWish leaves out food: a met Bath raises the count, a met Food does not. Food counts only
    // when the goal asks for it by name, through the second test.
    if ((wish == AnyWish && met != Food) || wish == met)
        reached = ++done;
}

// --- KillEnemiesGoal ---------------------------------------------------------------------------

void KillEnemiesGoal::Save(GameStateDump& dump)
{
    EventGoal::Save(dump);
    dump.WriteInt32(enemyClass);
    dump.WriteInt32(enemyType);
    dump.WriteInt32(count);
    dump.WriteInt32(done);
}

void KillEnemiesGoal::Load(GameStateDump& dump)
{
    EventGoal::Load(dump);
    enemyClass = dump.ReadInt32();
    enemyType = dump.ReadInt32();
    count = dump.ReadInt32();
    done = dump.ReadInt32();
}

WString KillEnemiesGoal::GetDescription()
{
    return DescribeRemaining(count, done);
}

WString KillEnemiesGoal::GetHudText()
{
    if (!shortTitle.IsEmpty())
        return shortTitle;
    return FormatCountText(u"%i %ls", count, LocalizedText::Get("Hud.Goal.EnemiesNeeded"));
}

GoalWidget* KillEnemiesGoal::CreateHudWidget()
{
    GoalWidget* made = EventGoal::CreateHudWidget();
    made->icon = ResHud.goalIconEnemySavage;
    return made;
}

void KillEnemiesGoal::HighlightTargets(bool pressed)
{
    if (!level)
        return;
    // The loop also runs once the goal is done, because each enemy must then be passed false to
    // lose its marking. Returning early would skip that step.
    for (LevelEntity* entity : level->enemies) {
        // The list holds plain LevelEntity pointers, so the kind is tested before the cast to
        // Enemy below.
        if (entity->kind != EntityEnemy)
            continue;
        const auto& enemy = static_cast<const Enemy&>(*entity);
        // The number of actions is tested first, so the current action is read only when there is
        // one. An enemy without actions counts as not fleeing.
        const bool fleeing = enemy.actions.GetCount() > 0 && enemy.GetCurrentAction().taskKind == FleeingTask;
        ShowAsTarget(*entity, !IsDone() && !fleeing, pressed);
    }
}

void KillEnemiesGoal::ReadXmlAttribute(const WString& name, const WString& value)
{
    // A count of 0 or less is raised to 1. For the two filters below, a name missing from the
    // lists becomes -1, which OnEnemyEvent takes as no restriction.
    if (NameIs(name, u"count"))
        count = std::max(1, value.ToInt());
    else if (NameIs(name, u"enemyClass"))
        enemyClass = ParseName(value, EnemyClassNames);
    else if (NameIs(name, u"enemyType"))
        enemyType = ParseName(value, EnemyTypeNames);
    else
        EventGoal::ReadXmlAttribute(name, value);
}

void KillEnemiesGoal::OnEnemyEvent(int32_t code, Enemy* enemy)
{
    if (code != LevelEvent::Killed || !enemy)
        return;
    // Each filter is skipped when it is -1, and otherwise both must fit. With class 2 and type -1,
    // a killed enemy of class 2 counts whatever its type, and one of class 0 does not.
    if ((enemyClass == -1 || enemyClass == enemy->enemyClass) && (enemyType == -1 || enemyType == enemy->type))
        ++done;
}

// --- ExhaustSourcesGoal ------------------------------------------------------------------------

void ExhaustSourcesGoal::Save(GameStateDump& dump)
{
    EventGoal::Save(dump);
    dump.WriteInt32(sourceType);
    dump.WriteInt32(sourceKind);
    dump.WriteString(sourcesId);
    dump.WriteInt32(count);
    dump.WriteInt32(done);
}

void ExhaustSourcesGoal::Load(GameStateDump& dump)
{
    EventGoal::Load(dump);
    sourceType = dump.ReadInt32();
    sourceKind = dump.ReadInt32();
    sourcesId = dump.ReadString();
    count = dump.ReadInt32();
    done = dump.ReadInt32();
}

WString ExhaustSourcesGoal::GetDescription()
{
    return DescribeRemaining(count, done);
}

WString ExhaustSourcesGoal::GetHudText()
{
    // Without a short title the text needs a source type. While that is still negative, the empty
    // title is returned as it is.
    if (!shortTitle.IsEmpty() || sourceType < 0)
        return shortTitle;
    return FormatCountText(u"%i %ls", count, GetBuildingDisplayName(sourceType));
}

GoalWidget* ExhaustSourcesGoal::CreateHudWidget()
{
    GoalWidget* made = EventGoal::CreateHudWidget();
    made->icon = IsTree(sourceType) ? ResHud.goalIconForest : BuildingTypeIcon(sourceType, 0);
    // The resource's cell: food, gold, wood, and the fourth type on the second row.
    switch (sourceKind) {
    case 0: made->actionIconColumn = 9; break;
    case 1: made->actionIconColumn = 8; break;
    case 2: made->actionIconColumn = 10; break;
    case 4:
        made->actionIconColumn = 11;
        made->actionIconRow = 1;
        break;
    default: break;
    }
    return made;
}

void ExhaustSourcesGoal::OnLevelAttached()
{
    if (!level || sourcesId.IsEmpty())
        return;
    // The first building with the name stands for the whole group: its type and product choose the
    // icon, the text and the highlighted buildings. If none has the name, both fields keep their
    // values.
    for (Building* building : level->buildingArray) {
        if (sourcesId.CompareNoCase(building->name) == 0) {
            sourceType = building->type;
            sourceKind = building->GetProducedResource();
            return;
        }
    }
}

void ExhaustSourcesGoal::HighlightTargets(bool pressed)
{
    HighlightBuildings(
        pressed,
        [this](Building& building) {
            // Buildings of type 54 are never highlighted, even when sourceType is 54. The other
            // tree types are treated like any other source.
            return building.type == sourceType && building.type != TreeBaseType &&
                   NameMatches(sourcesId, building.name);
        },
        [](Building&, int action) { return action == GatherAction; });
}

void ExhaustSourcesGoal::ReadXmlAttribute(const WString& name, const WString& value)
{
    if (NameIs(name, u"count")) {
        const int read = value.ToInt();
        count = read <= 0 ? 1 : read;
    } else if (NameIs(name, u"sourcesId")) {
        sourcesId = NarrowWString(value);
    } else {
        EventGoal::ReadXmlAttribute(name, value);
    }
}

void ExhaustSourcesGoal::OnConstructionEvent(int32_t code, Building* building)
{
    // Only the name is tested, not sourceType, so sources of different types that share the name
    // all count towards the same goal.
    if (code == LevelEvent::Exhausted && building && NameMatches(sourcesId, building->name))
        ++done;
}

// --- PickupItemsGoal ---------------------------------------------------------------------------

void PickupItemsGoal::Save(GameStateDump& dump)
{
    EventGoal::Save(dump);
    dump.WriteInt32(itemType);
    dump.WriteInt32(count);
    dump.WriteInt32(done);
    dump.WriteString(itemsId);
    // itemType and isChest are stored with the counters, so a restored goal keeps its icon even
    // when the named pile has already been taken.
    dump.WriteUInt8(isChest ? 1 : 0);
}

void PickupItemsGoal::Load(GameStateDump& dump)
{
    EventGoal::Load(dump);
    itemType = dump.ReadInt32();
    count = dump.ReadInt32();
    done = dump.ReadInt32();
    itemsId = dump.ReadString();
    isChest = dump.ReadUInt8() != 0;
}

WString PickupItemsGoal::GetDescription()
{
    return DescribeRemaining(count, done);
}

WString PickupItemsGoal::GetHudText()
{
    if (!shortTitle.IsEmpty())
        return shortTitle;
    return FormatCountText(u"Pick up %i %ls", count, GetResourceHudName(itemType));
}

GoalWidget* PickupItemsGoal::CreateHudWidget()
{
    GoalWidget* made = EventGoal::CreateHudWidget();
    // A chest has its own icon whatever it holds. Otherwise the type of the pile's first entry
    // picks the picture.
    made->icon = isChest ? ResHud.goalIconChest : PileIcon(itemType);
    return made;
}

void PickupItemsGoal::OnLevelAttached()
{
    if (!level || itemsId.IsEmpty())
        return;
    for (LevelEntity* entity : level->collectables) {
        // The cast relies on the level's collectables list holding nothing but
        // CollectableResources, since no kind is tested here.
        const auto* pile = static_cast<const CollectableResources*>(entity);
        // Empty piles are passed over because the first entry is read below. The first filled pile
        // with the name settles the type and the chest flag for the goal.
        if (itemsId.CompareNoCase(pile->name) == 0 && pile->resources.GetCount() > 0) {
            isChest = pile->isChest;
            itemType = pile->resources[0].type;
            return;
        }
    }
}

void PickupItemsGoal::ReadXmlAttribute(const WString& name, const WString& value)
{
    if (NameIs(name, u"count")) {
        // A count of 0 or less becomes 1, so "0" asks for one pile.
        const int read = value.ToInt();
        count = read <= 0 ? 1 : read;
    } else if (NameIs(name, u"itemsId")) {
        itemsId = NarrowWString(value);
    } else {
        EventGoal::ReadXmlAttribute(name, value);
    }
}

void PickupItemsGoal::OnItemEvent(int32_t code, CollectableResources* pile)
{
    if (code != LevelEvent::PickingUp || !pile || !NameMatches(itemsId, pile->name))
        return;
    // The count goes by piles, not by units: a pile of 25 wood adds 1, the same as a chest. What
    // the pile holds is not compared with itemType.
    ++done;
    StartWidgetBurst();
}
