/*
 * Turns the two words of an event text into a family and a numeric code by searching two constant
 * tables, ignoring case. The family has to be found first and passed to the code search, because
 * codes start again at 0 in each family and a number alone says nothing. Both searches leave their
 * output untouched when nothing matches, so the returned bool must be tested before the value is
 * used.
 */
#include "Game/level/LevelEvents.h"

#include <iterator>

namespace {

// Indexed by the value of LevelEventFamily, so the order must follow the enum: "human" matches at
// index 3, which FindLevelEventFamily casts straight to Human.
const char* const familyNames[LevelEventFamilyCount] = {
    "Level", "Entity", "Construction", "Human", "Enemy", "Item", "Goal",
};

struct EventName {
    LevelEventFamily family;
    int32_t code;
    const char* name;
};

// Construction code 11 has no word: only listeners that test the code see it.
const EventName eventNames[] = {
    {LevelEventFamily::Level, LevelEvent::PuzzleSolved, "PuzzleSolved"},
    {LevelEventFamily::Entity, LevelEvent::Clicked, "Clicked"},
    {LevelEventFamily::Entity, LevelEvent::DragStarted, "DragStarted"},
    {LevelEventFamily::Construction, LevelEvent::Placing, "Placing"},
    {LevelEventFamily::Construction, LevelEvent::Placed, "Placed"},
    {LevelEventFamily::Construction, LevelEvent::Constructing, "Constructing"},
    {LevelEventFamily::Construction, LevelEvent::Constructed, "Constructed"},
    {LevelEventFamily::Construction, LevelEvent::Destroyed, "Destroyed"},
    {LevelEventFamily::Construction, LevelEvent::Upgrading, "Upgrading"},
    {LevelEventFamily::Construction, LevelEvent::Upgraded, "Upgraded"},
    {LevelEventFamily::Construction, LevelEvent::Broken, "Broken"},
    {LevelEventFamily::Construction, LevelEvent::Extinguished, "Extinguished"},
    {LevelEventFamily::Construction, LevelEvent::Restored, "Restored"},
    {LevelEventFamily::Construction, LevelEvent::Bought, "Bought"},
    {LevelEventFamily::Construction, LevelEvent::Selected, "Selected"},
    {LevelEventFamily::Construction, LevelEvent::Exhausted, "Exhausted"},
    {LevelEventFamily::Construction, LevelEvent::Replenished, "Replenished"},
    {LevelEventFamily::Construction, LevelEvent::HOExplored, "HOExplored"},
    {LevelEventFamily::Human, LevelEvent::WishWasMet, "WishWasMet"},
    {LevelEventFamily::Human, LevelEvent::MoveFinished, "MoveFinished"},
    {LevelEventFamily::Enemy, LevelEvent::Killed, "Killed"},
    {LevelEventFamily::Item, LevelEvent::PickingUp, "PickingUp"},
    {LevelEventFamily::Goal, LevelEvent::Completed, "Completed"},
};

} // namespace

bool FindLevelEventFamily(const String& word, LevelEventFamily& family)
{
    for (int i = 0; i < LevelEventFamilyCount; ++i) {
        if (word.CompareNoCase(familyNames[i]) == 0) {
            family = static_cast<LevelEventFamily>(i);
            return true;
        }
    }
    return false;
}

bool FindLevelEventCode(LevelEventFamily family, const String& word, int32_t& code)
{
    for (const EventName& entry : eventNames) {
        // The family is part of the key. PuzzleSolved, Clicked, Placing and Killed all have code
        // 0, so a word is only accepted under the family it was listed with: "Killed" under Human
        // finds nothing.
        if (entry.family == family && word.CompareNoCase(entry.name) == 0) {
            code = entry.code;
            return true;
        }
    }
    return false;
}
