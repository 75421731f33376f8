#pragma once
// Every kind of object that a hidden-object scene may place, by catalogue name, read once at
// start-up from "Data/HiddenObjects/Objects.xml": its scene image, the image of the search list
// and what it pays when found.

#include "Engine/foundation/String.h"
#include "Engine/foundation/WString.h"
#include "Game/goals/ResourceSet.h"

#include <cstdint>

// What an object of a scene is there for.
using HiddenObjectKind = int32_t;
constexpr HiddenObjectKind HiddenObjectBonus = 0;      // picked up on the way (coins and the like)
constexpr HiddenObjectKind HiddenObjectTask = 1;       // asked for by the search list
constexpr HiddenObjectKind HiddenObjectInterface = 2;  // decoration, never clicked
constexpr HiddenObjectKind HiddenObjectLight = 3;      // an animated beam, clickable, never found
constexpr HiddenObjectKind HiddenObjectSpecial = 4;    // a named animated or effect object

struct HiddenObjectType {
    HiddenObjectType* next = nullptr;  // in the same bucket
    String name;                       // such as "CrashPlane.Teddybear"
    // Below "Images/HiddenObjects", with the leading separator.
    String image;
    // The same for the search list and the found object; empty: the scene image serves.
    String interfaceImg;
    // Paid when found, unless the scene gives the object values of its own.
    ResourceSet defaultValues;
};

// Empties the table (the entries of an earlier load stay alive for the objects made from them),
// then reads every "Object" element below the root. A later entry of a name hides an earlier
// one; entries without a name are dropped. A broken file keeps what was read before the
// reader's error.
void LoadHiddenObjectCatalog(const String& path);

// The entry of exactly that name (case counts); null when there is none.
const HiddenObjectType* FindHiddenObjectType(const String& name);

// "task", "bonus", "interface", "light", "special", case counting; anything else is interface.
HiddenObjectKind ParseHiddenObjectKind(const WString& text);

// Frees every entry, also those of earlier loads. Only while no object refers to one: tests and
// fuzzing reload the catalogue.
void ClearHiddenObjectCatalog();
