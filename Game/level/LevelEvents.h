#pragma once
// The families of level events, their codes, and the words by which event texts name them.

#include "Engine/foundation/String.h"

#include <cstdint>

enum class LevelEventFamily : int32_t {
    Level,
    Entity,
    Construction,
    Human,
    Enemy,
    Item,
    Goal,
};

constexpr int LevelEventFamilyCount = 7;

namespace LevelEvent {
// Level
constexpr int32_t PuzzleSolved = 0;
// Entity
constexpr int32_t Clicked = 0;
constexpr int32_t DragStarted = 1;
// Construction
constexpr int32_t Placing = 0;
constexpr int32_t Placed = 1;
constexpr int32_t Constructing = 2;
constexpr int32_t Constructed = 3;
constexpr int32_t Destroyed = 4;
constexpr int32_t Upgrading = 5;
constexpr int32_t Upgraded = 6;
constexpr int32_t Broken = 7;
constexpr int32_t Extinguished = 8;
constexpr int32_t Restored = 9;
constexpr int32_t Bought = 10;
// A buyable building that ends its other action instead of the purchase; no event text names it.
constexpr int32_t BoughtOtherwise = 11;
constexpr int32_t Selected = 12;
constexpr int32_t Exhausted = 13;
constexpr int32_t Replenished = 14;
constexpr int32_t HOExplored = 15;
// Human
constexpr int32_t WishWasMet = 0;
constexpr int32_t MoveFinished = 1;
// Enemy
constexpr int32_t Killed = 0;
// Item
constexpr int32_t PickingUp = 0;
// Goal
constexpr int32_t Completed = 0;
} // namespace LevelEvent

// The family an event text's first word names (any case); false for no family.
bool FindLevelEventFamily(const String& word, LevelEventFamily& family);
// The code an event text's second word names within the family (any case); false for none.
bool FindLevelEventCode(LevelEventFamily family, const String& word, int32_t& code);
