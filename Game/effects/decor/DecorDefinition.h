#pragma once
// The decor of every level (props, trees, sun beams, camp fires, swarms, flying and moving decor
// creatures) is described once, by name, in "Data/Props.xml". The loading thread reads the file
// at start-up into one table; maps, saved games and buildings then refer to decor by name only.
// The records live until the program ends and are shared by every entity made from them.

#include "Engine/foundation/Range.h"
#include "Engine/foundation/String.h"
#include "Engine/foundation/Vector2.h"
#include "Engine/foundation/WString.h"

#include <cstdint>

class Animation;

struct DecorDefinition {
    DecorDefinition* next = nullptr;  // in the same bucket
    String name;
    String image;
    // Drawn over the decor in night-mode levels.
    String lightImage;
    // When set it takes the place of image.
    String animation;
    // Firefly swarms: the blink period of their lights (seconds) and the brightness added to it.
    float lightspeed = 0;
    float alfa = 0;
    // The anchor inside the image; (-1, -1) stands for half the image size, which the first decor
    // entity to load the image writes in for every later one (on the main thread, after loading).
    mutable IntPoint origin{-1, -1};
    int32_t zorder = 0;  // draw layer -2..2
    bool noAmbientLight = false;
    bool moving = false;
    bool flying = false;
    bool shining = false;
    bool additive = false;
    FloatRange speed;
    // As written; besides the three flags it is compared with "lightfly", "campfire" and
    // "campfiresmall".
    WString type;
    // Butterflies: how far their flutter rises above their shadow.
    float offsetFlying = 0;
};

// Reads every "Decor" element below the root, at any depth, into the table; a later record of
// a name hides an earlier one. A broken file keeps what was read before the reader's error.
void LoadDecorDefinitions(const String& path);

// The record of exactly that name (case counts); null when there is none.
const DecorDefinition* FindDecorDefinition(const String& name);

// The record's animation from the decor's resource group; null without a record, a name, a
// resource manager or the file.
Animation* FindDecorAnimation(const DecorDefinition* definition);

// Frees every record. Only while no entity refers to one: tests and fuzzing reload the table.
void ClearDecorDefinitions();
