#pragma once
// What the catalogue's loaders share: the catalogue's manager and the fetches by name, prefix
// and numbered pattern. Every fetch answers null without a manager.

#include "Engine/foundation/String.h"

#include <initializer_list>

class Animation;
class Bitmap;
class ResourceManager;

namespace catalog {

// The manager LoadCommonResources stored; null before.
ResourceManager* Manager();

// A name below "Local/<language>/".
String Localized(const char* name);

// One image in a group; group null or "" is the empty group.
Bitmap* Image(const String& name, const char* group, bool optional = false);
Bitmap* LocalImage(const char* name, const char* group);
Animation* Anim(const char* name, const char* group);

// prefix + name for each pair, in order.
struct NamedSlot {
    Bitmap** slot;
    const char* name;
};
void Images(const char* prefix, std::initializer_list<NamedSlot> slots, const char* group, bool optional = false);

// slots[i] = the image of the printf pattern with first + i, for count slots.
void Numbered(Bitmap** slots, int count, const char* pattern, int first, const char* group, bool optional = false);

// Unloads the group in the manager; false, doing nothing, without a manager.
bool UnloadGroup(const char* group);

}  // namespace catalog
