#pragma once
// Building type numbers and their names. A type is 0..67; -2 stands for any type (a filter of
// goals and scripts only) and -1 for a name that matches no type.

#include "Engine/foundation/String.h"
#include "Engine/foundation/WString.h"

class ResourceSet;

constexpr int BuildingTypeCount = 68;
constexpr int AnyBuildingType = -2;
constexpr int NoBuildingType = -1;

// "UNKNOWN" outside 0..67.
const char* GetBuildingTypeName(int type);
const char16_t* GetBuildingTypeNameW(int type);

// The type for a name: low bytes kept, white space trimmed, case ignored; "Any" gives -2, any
// other text -1.
int ParseBuildingType(const WString& name);

bool IsInvalidBuildingType(int type);

// The localized "Hud.BuildingName.<type name>"; a missing key shows as the key.
WString GetBuildingDisplayName(int type);

// A copy of the cost of one row of the type's balance settings; the row must exist.
ResourceSet GetBuildingCost(int type, int row = 0);

// The resource a type produces (icons, harvesting, range bonuses); -1 for none.
int GetBuildingTypeResource(int type);

// Type families, fixed in code.
bool IsDwellingType(int type);           // 1-5
bool IsBuyableDwellingType(int type);    // 5, 44, 45, 46
bool IsDecorWithRangeBonusType(int type);  // 7-12, 14
bool IsWheatType(int type);              // 17-21
bool IsServiceType(int type);            // 22-26
bool IsGarbageType(int type);            // 28-31, 39
bool IsHiddenObjectSiteType(int type);   // 32-35
bool IsSpecialSiteType(int type);        // restored from a ruin: 35, 37, 38, 40, 41, 42, 47, 48
bool IsBridgeType(int type);             // 40-42
bool IsSourceType(int type);             // 50-54
bool IsTreeType(int type);               // 55-67

// A footprint side from the balance: 0 stands for 2.
inline int FootprintCells(int fromBalance) { return fromBalance != 0 ? fromBalance : 2; }
