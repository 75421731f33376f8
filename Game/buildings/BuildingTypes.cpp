/*
 * Translates building type numbers into names, display texts, costs, resources and families, and
 * names back into numbers. A single macro list is expanded into a narrow and a wide table, and a
 * name's place in that list is its type number, so printing and parsing agree. The resource and
 * family tests use fixed numbers instead, so moving a name in the list means going through them as
 * well. The functions keep no state of their own; costs come from Balance and display texts from
 * LocalizedText.
 */
#include "Game/buildings/BuildingTypes.h"

#include "Engine/foundation/LocalizedText.h"
#include "Engine/foundation/TextEncoding.h"
#include "Game/app/Balance.h"
#include "Game/goals/ResourceSet.h"
#include "Game/goals/ResourceTypes.h"

#include <iterator>

namespace {

// Both tables hold the same texts, in type order.
#define ZV_BUILDING_TYPES(X)                                                                 \
    X(MainBuilding) X(Hut) X(ModernHut) X(House) X(BigHouse) X(SavageHut) X(Windmill) X(Well) \
    X(Totem) X(Idol) X(Flowerbed) X(Statue) X(Brand) X(BrandDecor) X(Bush) X(ForesterHut)     \
    X(PigFarm) X(WheatFieldNoDraw) X(WheatFieldBase) X(WheatField) X(BigWheatField) X(Wheat)  \
    X(Cauldron) X(Theatre) X(BathHouse) X(CocktailLounge) X(DragonNest) X(DefensiveTower)     \
    X(GarbageBase) X(Garbage) X(GarbageBig) X(GarbageVeryBig) X(Ship) X(Lunapark) X(Airship)  \
    X(UFO) X(Cave) X(Stonehenge) X(Sphinx) X(RiverJam) X(Bridge) X(BridgePendant)             \
    X(BridgePendantWithoutShadow) X(CauldronDummy) X(LeaderHouse) X(MengirHouse)              \
    X(SavageHutEnemy) X(BrokenIdol) X(Raft) X(Mine) X(AppleTree) X(BerryBush) X(GoldField)    \
    X(GemVein) X(TreeBase) X(TreeForest1) X(TreeForest2) X(TreePalm1) X(TreePalm2)            \
    X(TreePalm3) X(TreePalm4) X(TreePalm5) X(TreePalm6) X(TreePalm7) X(TreeSpruce1)           \
    X(TreeSpruce2) X(TreeJungle1) X(TreeJungle2)

#define ZV_NARROW_NAME(name) #name,
// The empty u literal gives its prefix to the string made from the name when the two adjacent
// literals are joined.
#define ZV_WIDE_NAME(name) u"" #name,

constexpr const char* narrowNames[] = {ZV_BUILDING_TYPES(ZV_NARROW_NAME)};
constexpr const char16_t* wideNames[] = {ZV_BUILDING_TYPES(ZV_WIDE_NAME)};

// A name added or dropped without changing BuildingTypeCount stops the build here, before a lookup
// could run past a table.
static_assert(std::size(narrowNames) == BuildingTypeCount);
static_assert(std::size(wideNames) == BuildingTypeCount);

#undef ZV_NARROW_NAME
#undef ZV_WIDE_NAME
#undef ZV_BUILDING_TYPES

}  // namespace

const char* GetBuildingTypeName(int type)
{
    return IsInvalidBuildingType(type) ? "UNKNOWN" : narrowNames[type];
}

const char16_t* GetBuildingTypeNameW(int type)
{
    return IsInvalidBuildingType(type) ? u"UNKNOWN" : wideNames[type];
}

int ParseBuildingType(const WString& name)
{
    // Narrowed first so that a single table serves the comparison.
    String text = NarrowWString(name);
    text.Trim();
    // Tested apart because the word is a filter and has no entry in the table.
    if (text.CompareNoCase("Any") == 0)
        return AnyBuildingType;
    for (int type = 0; type < BuildingTypeCount; ++type) {
        if (text.CompareNoCase(narrowNames[type]) == 0)
            return type;
    }
    return NoBuildingType;
}

bool IsInvalidBuildingType(int type)
{
    return type < 0 || type >= BuildingTypeCount;
}

// An invalid type does not fail; it asks for the key that ends in UNKNOWN.
WString GetBuildingDisplayName(int type)
{
    return LocalizedText::Get(String("Hud.BuildingName.") + GetBuildingTypeName(type));
}

ResourceSet GetBuildingCost(int type, int row)
{
    return Balance::GetBuildingSettings(type).upgrades[row].cost;
}

// Not the same split as the service family: 23 to 25 yield gold, while 22 and 26 fall through to
// ResourceNone.
int GetBuildingTypeResource(int type)
{
    if ((type >= 0 && type <= 5) || (type >= 23 && type <= 25) || type == 52)
        return ResourceGold;
    if (type == 15 || type == 54)
        return ResourceWood;
    if (type == 16 || type == 18 || type == 50 || type == 51)
        return ResourceFood;
    if (type == 53)
        return ResourceGem;
    return ResourceNone;
}

// Families overlap, so a type may pass several of these tests: 5 is both a dwelling and buyable,
// 35 is a hidden object site and a special site, and 40 to 42 are bridges and special sites.
bool IsDwellingType(int type) { return type >= 1 && type <= 5; }
bool IsBuyableDwellingType(int type) { return type == 5 || (type >= 44 && type <= 46); }
bool IsDecorWithRangeBonusType(int type) { return (type >= 7 && type <= 12) || type == 14; }
bool IsWheatType(int type) { return type >= 17 && type <= 21; }
bool IsServiceType(int type) { return type >= 22 && type <= 26; }
bool IsGarbageType(int type) { return (type >= 28 && type <= 31) || type == 39; }
bool IsHiddenObjectSiteType(int type) { return type >= 32 && type <= 35; }

bool IsSpecialSiteType(int type)
{
    switch (type) {
    case 35:
    case 37:
    case 38:
    case 40:
    case 41:
    case 42:
    case 47:
    case 48:
        return true;
    default:
        return false;
    }
}

bool IsBridgeType(int type) { return type >= 40 && type <= 42; }
bool IsSourceType(int type) { return type >= 50 && type <= 54; }
bool IsTreeType(int type) { return type >= 55 && type <= 67; }
