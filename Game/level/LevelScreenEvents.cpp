// The level's event senders, its listener list and its triggers.

#include "Engine/foundation/StringUtils.h"
#include "Game/level/LevelEvents.h"
#include "Game/level/LevelScreen.h"

#include <algorithm>
#include <iterator>

// Hands level events to a list of listeners, and turns event texts into triggers that listen as
// well. Each Fire method wraps one listener call in a lambda and passes it to DeliverEvent, which
// walks the list. Removing a listener during a walk only blanks its entry, and the outermost walk
// sweeps the blanks out when it ends. A trigger sits in two lists, triggers and eventListeners, so
// creating or removing one must update both.
void LevelScreen::AddEventListener(LevelEventListener* listener)
{
    if (listener)
        eventListeners.push_back(listener);
}

void LevelScreen::RemoveEventListener(LevelEventListener* listener)
{
    if (eventDeliveryDepth == 0) {
        eventListeners.remove(listener);
        return;
    }
    // The walk in progress holds a position in the list: the entries stay until it ends.
    for (LevelEventListener*& entry : eventListeners) {
        // No break here: a listener added twice loses both entries, just as the direct removal
        // above takes out every match.
        if (entry == listener)
            entry = nullptr;
    }
}

bool LevelScreen::HasEventListener(const LevelEventListener* listener) const
{
    // The null test matters during a walk, when blanked entries would otherwise match a null
    // argument.
    return listener && std::find(eventListeners.begin(), eventListeners.end(), listener) != eventListeners.end();
}

template <class Deliver>
void LevelScreen::DeliverEvent(Deliver deliver)
{
    // An empty list has no last entry, so the std::prev below needs this return.
    if (eventListeners.empty())
        return;
    struct DepthGuard {
        LevelScreen& level;
        explicit DepthGuard(LevelScreen& level) : level(level) { ++level.eventDeliveryDepth; }
        // A listener may fire another event from inside its callback. That inner walk takes the
        // depth from 2 to 1 and leaves the blanks alone, since the outer walk may be standing on
        // one. Only the drop to 0 removes them.
        ~DepthGuard()
        {
            if (--level.eventDeliveryDepth == 0)
                level.eventListeners.remove(nullptr);
        }
    } guard(*this);
    // Those that join during the walk come after its last entry.
    const auto last = std::prev(eventListeners.end());
    // The end test comes after the delivery, so the last entry is served too before the walk
    // stops.
    for (auto at = eventListeners.begin();; ++at) {
        if (*at)
            deliver(*at);
        if (at == last)
            break;
    }
}

void LevelScreen::FireLevelEvent(int32_t code)
{
    DeliverEvent([&](LevelEventListener* l) { l->OnLevelEvent(code); });
}

void LevelScreen::FireEntityEvent(int32_t code, LevelEntity* entity)
{
    // Cleared before the delivery, and even with no listeners, so callbacks already see the flag
    // as false.
    waitingForFirstClick = false;
    DeliverEvent([&](LevelEventListener* l) { l->OnEntityEvent(code, entity); });
}

void LevelScreen::FireConstructionEvent(int32_t code, Building* building)
{
    DeliverEvent([&](LevelEventListener* l) { l->OnConstructionEvent(code, building); });
}

void LevelScreen::FireHumanEvent(int32_t code, Human* human)
{
    DeliverEvent([&](LevelEventListener* l) { l->OnHumanEvent(code, human); });
}

void LevelScreen::FireEnemyEvent(int32_t code, Enemy* enemy)
{
    DeliverEvent([&](LevelEventListener* l) { l->OnEnemyEvent(code, enemy); });
}

void LevelScreen::FireItemEvent(int32_t code, CollectableResources* pile)
{
    DeliverEvent([&](LevelEventListener* l) { l->OnItemEvent(code, pile); });
}

void LevelScreen::FireGoalEvent(int32_t code, Goal* goal)
{
    DeliverEvent([&](LevelEventListener* l) { l->OnGoalEvent(code, goal); });
}

namespace {

Trigger* MakeTrigger(LevelEventFamily family, int32_t code, const String& nameFilter)
{
    switch (family) {
    // A level event concerns no named object, so a third part in the text has no effect for this
    // family.
    case LevelEventFamily::Level: return new LevelTrigger(code);
    case LevelEventFamily::Entity: return new EntityTrigger(code, nameFilter);
    case LevelEventFamily::Construction: return new ConstructionTrigger(code, nameFilter);
    case LevelEventFamily::Human: return new HumanTrigger(code, nameFilter);
    case LevelEventFamily::Enemy: return new EnemyTrigger(code, nameFilter);
    case LevelEventFamily::Item: return new ItemTrigger(code, nameFilter);
    case LevelEventFamily::Goal: return new GoalTrigger(code, nameFilter);
    }
    return nullptr;
}

} // namespace

Trigger* LevelScreen::CreateTriggerFromSpec(const String& text)
{
    // The text splits into family, code and an optional name. With two parts the filter is an
    // empty string, and parts after the third survive only in spec.
    Array<String> parts;
    SplitString(text, ".", parts);
    if (parts.GetCount() < 2)
        return nullptr;
    LevelEventFamily family;
    int32_t code = 0;
    if (!FindLevelEventFamily(parts[0], family) || !FindLevelEventCode(family, parts[1], code))
        return nullptr;
    // A name with a dot in it is cut at the dot: event texts have no escape for it.
    const String nameFilter = parts.GetCount() > 2 ? parts[2] : String();
    Trigger* trigger = MakeTrigger(family, code, nameFilter);
    trigger->spec = text;
    triggers.Add(trigger);
    AddEventListener(trigger);
    return trigger;
}

Trigger* LevelScreen::FindTriggerById(int32_t id) const
{
    // GetTriggerId gives -1 for no trigger, so that value leads back to null here without a
    // search.
    if (id < 0)
        return nullptr;
    for (Trigger* trigger : triggers) {
        if (trigger->id == id)
            return trigger;
    }
    return nullptr;
}

int32_t LevelScreen::GetTriggerId(const Trigger* trigger)
{
    return trigger ? trigger->id : -1;
}

void LevelScreen::RemoveTrigger(Trigger* trigger)
{
    // A pointer that is not in triggers is ignored, so the delete below is reached only for a
    // trigger this level holds.
    const int index = trigger ? triggers.IndexOf(trigger) : -1;
    if (index < 0)
        return;
    // The listener entry goes before the object, or a later event would call a deleted trigger.
    RemoveEventListener(trigger);
    triggers.RemoveAt(index);
    delete trigger;
}
