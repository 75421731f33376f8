#pragma once
// Resource and item type numbers and their names. Ids 0..6 are the level's resources, 8..29 the
// collectable items (item t owns bit t - 8 of a profile's item mask); -1 means none.

#include "Engine/foundation/String.h"
#include "Engine/foundation/WString.h"

using ResourceType = int;

constexpr ResourceType ResourceNone = -1;
constexpr ResourceType ResourceFood = 0;
constexpr ResourceType ResourceGold = 1;
constexpr ResourceType ResourceWood = 2;
constexpr ResourceType ResourceEgg = 3;
// What a gem vein yields; it has no names of its own.
constexpr ResourceType ResourceGem = 4;
constexpr ResourceType ResourceHappiness = 5;
constexpr ResourceType ResourcePeople = 6;
constexpr ResourceType FirstItemType = 8;
constexpr ResourceType LastItemType = 29;

inline bool IsItemType(int type)
{
    return type >= FirstItemType && type <= LastItemType;
}

// The key word of the per-item localization keys; "Unknown" for ids without one.
String GetResourceTypeKey(int type);

// The id of an XML name, white space trimmed and case ignored; -1 for an unknown name.
int ParseResourceType(const WString& name);

// The localized HUD name of -1, 0, 1, 2, 3 and 6; "Unknown item" for every other id.
WString GetResourceHudName(int type);
