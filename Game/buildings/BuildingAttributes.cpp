// A building's attributes from the level map, the variables scripts set and its saved record.

#include "Game/buildings/Building.h"

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/GameStateDump.h"
#include "Engine/foundation/Log.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/foundation/TextEncoding.h"
#include "Engine/foundation/XmlReader.h"
#include "Game/app/Balance.h"
#include "Game/app/BalanceTables.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/app/ValueParsing.h"
#include "Game/buildings/BuildingTypes.h"
#include "Game/creatures/Creature.h"
#include "Game/creatures/Human.h"
#include "Game/level/GridCell.h"
#include "Game/level/LevelScreen.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int SparkleCount = 50;
constexpr float SparkleSize = 125.0f;

bool IsTrue(const String& value)
{
    // Only the word "true", in upper or lower case, counts; "1" or "yes" give false.
    return value.CompareNoCase("true") == 0;
}

bool InsideGrid(const LevelScreen* level, const IntPoint& square)
{
    // Squares count from 0, so on a grid 10 wide x may be 0 to 9. Without a level there are no
    // bounds to test and every square passes.
    return !level || (square.x >= 0 && square.y >= 0 && square.x < level->GetGridWidth() &&
                      square.y < level->GetGridHeight());
}

// Saved links name entities by id; the entity of that id among those the restore made, of the
// class the link expects, or null.
template <class T>
T* FindLinked(const LevelScreen* level, int32_t id)
{
    return level ? dynamic_cast<T*>(level->FindBuildingById(id)) : nullptr;
}

// Writes the count and then one id per entity, the layout ReadIds expects. Taking the count from
// the iterators lets the same code serve the standard containers and the game's own lists.
template <class List>
void WriteIds(GameStateDump& dump, const List& list)
{
    dump.WriteInt32(static_cast<int32_t>(std::distance(list.begin(), list.end())));
    for (const LevelEntity* entity : list)
        dump.WriteInt32(static_cast<int32_t>(LevelScreen::GetEntityId(entity)));
}

template <class T, class Add>
void ReadIds(GameStateDump& dump, const LevelScreen* level, Add add)
{
    const int32_t count = dump.ReadCount(4);
    for (int32_t i = 0; i < count; ++i) {
        // The id is read from the dump even when nothing matches it, so the reading position stays
        // right. An entity that is missing or of another class is dropped from the list.
        if (T* entity = FindLinked<T>(level, dump.ReadInt32()))
            add(entity);
    }
}

// Accepts the run from StateNormal to StateCelebrating and, outside it, only StateUndoing and
// StateRemoving. Anything else throws before it can reach the building's state.
int ReadState(GameStateDump& dump)
{
    const int32_t state = dump.ReadInt32();
    if (state < StateNormal || (state > StateCelebrating && state != StateUndoing && state != StateRemoving))
        throw Exception("Error reading game state dump.");
    return state;
}

}  // namespace

// Attributes are applied in the order they come, with names compared without regard to case. The
// square is only remembered in the loop.
void Building::ReadXmlAttributes(const XmlAttributeList& attributes)
{
    LevelEntity::ReadXmlAttributes(attributes);
    IntPoint square;
    bool squareRead = false;
    for (int i = 0; i < attributes.GetCount(); ++i) {
        const WString& name = attributes[i].name;
        const WString& value = attributes[i].value;
        if (name.CompareNoCase(u"square") == 0) {
            // On a 10 by 10 grid, "3 4" followed by "12 4" keeps 3 4, while "12 4" followed by "3
            // 4" ends at 3 4 as well. Of two squares on the grid the later one wins.
            const IntPoint read = ValueToIntPoint(value);
            // A second square, in another case, is applied too: one off the grid would put the
            // footprint nowhere, so the square read before it stays.
            if (InsideGrid(level, read) || !squareRead) {
                square = read;
                squareRead = true;
            } else {
                // The level can be used without a test here: InsideGrid fails only when there is
                // one.
                Log("warning: '%s': building '%s' has a further square %i %i off the grid; it keeps %i %i.\n",
                    level->mapPath.CStr(), NameForMessages().CStr(), read.x, read.y, square.x, square.y);
            }
        } else if (name.CompareNoCase(u"isUndemolishable") == 0) {
            isUndemolishable = ValueToBool(value);
        } else if (name.CompareNoCase(u"isConstructionRequired") == 0) {
            isConstructionRequired = true;
            if (!Balance::NotConstructedBuildingIsBlinking)
                dimTint = true;
        } else if (name.CompareNoCase(u"isBurnOut") == 0) {
            isBurnOut = ValueToBool(value);
        } else if (name.CompareNoCase(u"isBurning") == 0) {
            StartFire(false);
        } else if (name.CompareNoCase(u"isFireproof") == 0) {
            isFireproof = ValueToBool(value);
        } else if (name.CompareNoCase(u"upgrade") == 0) {
            ApplyMapUpgrade(value.ToInt());
        } else if (name.CompareNoCase(u"productId") == 0) {
            productId = NarrowWString(value);
        }
    }
    // Placing waits until the whole list is read, so the building takes its cells with its final
    // square, flags and upgrade level, whatever the order of the attributes.
    SetSquare(square.x, square.y);
    PlaceOnMap();
}

// The range draws and tests every cell of its square each frame: past the grid's longer side it
// covers nothing more, so a larger value is held there.
int Building::ReadRange(GameStateDump& dump) const
{
    const int32_t read = dump.ReadInt32();
    // Without a level the value read serves as its own limit, so nothing but a negative range is
    // changed.
    const int side = level ? std::max(level->GetGridWidth(), level->GetGridHeight()) : read;
    // On a 40 by 30 grid a saved 100 becomes 40 and -5 becomes 0. The inner max keeps the upper
    // bound from falling below the lower one when there is no level and the value is negative.
    const int kept = Clamp(read, 0, std::max(side, 0));
    if (kept != read)
        Log("warning: the saved building '%s' has the range %i; %i is used, which covers the whole grid.\n",
            NameForMessages().CStr(), read, kept);
    return kept;
}

String Building::NameForMessages() const
{
    return name.IsEmpty() ? String(GetBuildingTypeName(type)) : name;
}

// Holds the requested level within the balance rows and copies that row's values into the
// building. With three rows a request for 5 gives level 2 and a warning; with no rows the level is
// 0.
void Building::ApplyMapUpgrade(int requested)
{
    const int rows = balance ? balance->upgrades.GetCount() : 0;
    const int last = rows > 0 ? rows - 1 : 0;
    upgradeLevel = Clamp(requested, 0, last);
    if (upgradeLevel != requested) {
        // The map's error: the rows must exist. The nearest row serves, said once.
        Log("warning: '%s': building '%s' asks for upgrade %i beyond its balance rows; row %i is used.\n",
            level ? level->mapPath.CStr() : "", NameForMessages().CStr(), requested, upgradeLevel);
    }
    if (const BuildingUpgradeSettings* row = Row(upgradeLevel)) {
        range = row->range;
        damage = row->damage;
    }
    // Unlike range and damage, the bonus is taken from row 0 at every upgrade level.
    if (const BuildingUpgradeSettings* first = Row(0))
        givenBonus = first->givenBonus;
    // Comes after the level has changed, so that the images are chosen for the new one.
    UpdateImages();
}

// Lets a script change the building by variable name, without regard to case. A name that is not
// listed is ignored silently.
void Building::SetVar(const String& variable, const String& value)
{
    if (variable.CompareNoCase("IsHidden") == 0) {
        // Set for either value: it records that a script has decided the visibility, not whether
        // the building is hidden now. isHidden is kept and saved apart from it.
        hiddenByScript = true;
        SetHidden(IsTrue(value));
    } else if (variable.CompareNoCase("IsActive") == 0) {
        SetActive(IsTrue(value));
    } else if (variable.CompareNoCase("IsBurning") == 0) {
        StartFire(false);
    } else if (variable.CompareNoCase("ShowEffectHO") == 0) {
        ShowEffectHO(IsTrue(value));
    }
}

// Starts the same sparkle effect for both directions and scatters its points anew each time. Only
// appearing unhides the building here; vanishing leaves the hidden flag alone.
void Building::ShowEffectHO(bool appear)
{
    hoEffect.runningA = hoEffect.runningB = true;
    hoEffect.vanishing = !appear;
    // Input is turned off in both directions, as soon as the effect starts.
    SetInteractive(false);
    if (appear)
        SetHidden(false);
    hoEffect.durationA = 4.0f;
    hoEffect.durationB = 6.5f;
    // Appearing begins at 0 and vanishing at 6.5, the far end of the longer of the two durations.
    hoEffect.time = appear ? 0.0f : 6.5f;
    hoEffect.points.Clear();
    for (int i = 0; i < SparkleCount; ++i) {
        const float x = RandomFloat(0, SparkleSize);
        // The height is drawn as well; the sparkle keeps its place across and its depth.
        RandomFloat(-SparkleSize / 2, SparkleSize);
        const float z = RandomFloat(-SparkleSize, 0);
        // The second component of the point holds depth, not height: x lies between 0 and 125, z
        // between -125 and 0.
        hoEffect.points.Add(Vector2(x, z));
    }
    if (MyGameApp::Instance)
        MyGameApp::Instance->PlaySound(SndHOShowBuilding);
}

// The record is written in two passes, and the building's own fields belong to the second. They
// carry no names or tags, so their order is the format: a field added, moved or removed here needs
// the same change at the same place in Load.
void Building::Save(GameStateDump& dump, bool basePass)
{
    LevelEntity::Save(dump, basePass);
    if (basePass)
        return;
    dump.WriteInt32(static_cast<int32_t>(upgradeLevel));
    dump.WriteInt32(static_cast<int32_t>(state));
    dump.WriteInt32(static_cast<int32_t>(previousState));
    dump.WriteInt32(progress);
    dump.WriteInt32(actionDuration);
    dump.WriteUInt8(progressesAlone);
    dump.WriteUInt8(isUndemolishable);
    dump.WriteUInt8(isBurning);
    dump.WriteUInt8(isBurnOut);
    dump.WriteInt32(fireTimer);
    dump.WriteInt32(lastActionEndTime);
    dump.WriteUInt8(isWalkable);
    dump.WriteInt32(static_cast<int32_t>(extraConstructors));
    dump.WriteInt32(static_cast<int32_t>(resourceDeposit));
    dump.WriteInt32(static_cast<int32_t>(range));
    dump.WriteInt32(damage);
    dump.WriteInt32(static_cast<int32_t>(stage));
    dump.WriteUInt8(isConstructionRequired);
    dump.WriteUInt8(isDormant);
    dump.WriteUInt8(hiddenByScript);
    dump.WriteUInt8(isHidden);
    dump.WriteUInt8(isActive);
    dump.WriteInt32(lastDropTime);
    dump.WriteUInt8(fireCause);
    dump.WriteInt32(givenBonus);
    dump.WriteInt32(static_cast<int32_t>(happiness));
    dump.WriteInt32(static_cast<int32_t>(happinessLevel));
    dump.WriteUInt8(smileShown);
    dump.WriteInt32(smilePhase);
    dump.WriteUInt8(keepsSiteOnCancel);
    dump.WriteUInt8(isSpecialSite);
    dump.WriteUInt8(wasConstructed);
    dump.WriteUInt8(wasBought);
    dump.WriteInt32(removalTime);
    dump.WriteString(productId);
    dump.WriteInt32(frameTimer);
    dump.WriteInt32(static_cast<int32_t>(frameIndex));
    dump.WriteInt32(noWorkersPhase);
    for (bool request : loopSoundRequests)
        dump.WriteUInt8(request);
    paidCost.SaveToDump(dump);
    dump.WriteUInt8(isFireproof);
    dump.WriteInt32(static_cast<int32_t>(serviceVisitsLeft));
    // A building without an origin cell writes 0, 0. The attached flag at the end of the record
    // tells such a building from one that stands on that square.
    dump.WriteInt32(static_cast<int32_t>(originCell ? originCell->x : 0));
    dump.WriteInt32(static_cast<int32_t>(originCell ? originCell->y : 0));
    // Links are stored as ids, since pointers mean nothing after a restore. Load looks each one up
    // through the level, so the entities must be known there by the time this pass is read.
    WriteIds(dump, humans);
    WriteIds(dump, reservedHumans);
    WriteIds(dump, visitors);
    WriteIds(dump, creatures);
    dump.WriteInt32(static_cast<int32_t>(LevelScreen::GetEntityId(herder)));
    dump.WriteInt32(static_cast<int32_t>(LevelScreen::GetEntityId(bonusItem)));
    // The restore places what is attached: a building that never took its cells must not take
    // them then, nor push off the building that holds them.
    dump.WriteUInt8(GetParent() != nullptr && !isUnplaced && originCell);
}

// Reads the fields in exactly the order Save wrote them. Values that index or select something are
// checked and throw, and the cells are taken only once the whole record has been read.
void Building::Load(GameStateDump& dump, bool basePass)
{
    LevelEntity::Load(dump, basePass);
    if (basePass)
        return;
    // The upgrade level indexes the balance rows and the state the actions: values this program
    // cannot have written are a damaged dump.
    const int rows = balance ? balance->upgrades.GetCount() : 0;
    upgradeLevel = dump.ReadInt32();
    // With three rows 0 to 2 are accepted, and without rows only 0.
    if (upgradeLevel < 0 || upgradeLevel > (rows > 0 ? rows - 1 : 0))
        throw Exception("Error reading game state dump.");
    // Both states wait in locals, because they come early in the record while PlaceOnMap, which
    // may change the state, runs at the end.
    const int savedState = ReadState(dump);
    const int savedPreviousState = ReadState(dump);
    progress = dump.ReadFloat();
    actionDuration = dump.ReadFloat();
    progressesAlone = dump.ReadUInt8() != 0;
    isUndemolishable = dump.ReadUInt8() != 0;
    isBurning = dump.ReadUInt8() != 0;
    isBurnOut = dump.ReadUInt8() != 0;
    fireTimer = dump.ReadFloat();
    lastActionEndTime = dump.ReadFloat();
    isWalkable = dump.ReadUInt8() != 0;
    extraConstructors = dump.ReadInt32();
    resourceDeposit = dump.ReadInt32();
    // A range that is too large is trimmed with a warning rather than refused, unlike the upgrade
    // level and the states.
    range = ReadRange(dump);
    damage = dump.ReadFloat();
    stage = dump.ReadInt32();
    isConstructionRequired = dump.ReadUInt8() != 0;
    isDormant = dump.ReadUInt8() != 0;
    hiddenByScript = dump.ReadUInt8() != 0;
    isHidden = dump.ReadUInt8() != 0;
    isActive = dump.ReadUInt8() != 0;
    lastDropTime = dump.ReadFloat();
    fireCause = dump.ReadUInt8() != 0;
    givenBonus = dump.ReadFloat();
    happiness = dump.ReadInt32();
    happinessLevel = dump.ReadInt32();
    smileShown = dump.ReadUInt8() != 0;
    smilePhase = dump.ReadFloat();
    keepsSiteOnCancel = dump.ReadUInt8() != 0;
    isSpecialSite = dump.ReadUInt8() != 0;
    wasConstructed = dump.ReadUInt8() != 0;
    wasBought = dump.ReadUInt8() != 0;
    removalTime = dump.ReadFloat();
    productId = dump.ReadString();
    frameTimer = dump.ReadFloat();
    frameIndex = dump.ReadInt32();
    noWorkersPhase = dump.ReadFloat();
    for (bool& request : loopSoundRequests)
        request = dump.ReadUInt8() != 0;
    paidCost.LoadFromDump(dump);
    isFireproof = dump.ReadUInt8() != 0;
    serviceVisitsLeft = dump.ReadInt32();
    IntPoint square;
    square.x = dump.ReadInt32();
    square.y = dump.ReadInt32();

    // ReadIds only appends, so the lists are emptied first; otherwise entries already there would
    // stay beside the restored ones.
    humans.clear();
    reservedHumans.clear();
    visitors.Clear();
    creatures.Clear();
    ReadIds<Human>(dump, level, [this](Human* human) { humans.push_back(human); });
    ReadIds<Human>(dump, level, [this](Human* human) { reservedHumans.push_back(human); });
    ReadIds<Human>(dump, level, [this](Human* human) { visitors.Add(human); });
    ReadIds<Creature>(dump, level, [this](Creature* creature) { creatures.Add(creature); });
    // An id that finds no entity of the expected class leaves a null link, so both pointers may be
    // null after a load.
    herder = FindLinked<Human>(level, dump.ReadInt32());
    bonusItem = FindLinked<LevelEntity>(level, dump.ReadInt32());
    const bool attached = dump.ReadUInt8() != 0;

    // Every building stands inside the grid when it is saved: any other origin is a damaged
    // dump, not a place.
    if (!InsideGrid(level, square))
        throw Exception("Error reading game state dump.");
    // The square is restored even for a building that was not attached; such a building knows its
    // place but does not take the cells.
    SetSquare(square.x, square.y);
    if (attached)
        PlaceOnMap();
    // Placing must not change the restored state.
    state = savedState;
    previousState = savedPreviousState;
    // The fire effect of a building restored burning comes with the fire itself.
}
