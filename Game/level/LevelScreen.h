#pragma once
// One playing level: the widget whose children are the level's map objects, which owns what
// lives in the level and updates and draws it every frame.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/String.h"
#include "Engine/runtime/gui/Widget.h"
#include "Game/level/Trigger.h"

#include <cstdint>
#include <list>
#include <vector>

class Building;
class CollectableResources;
class Creature;
class DraggableEntity;
class Enemy;
class EnemyEmitter;
class Goal;
class Human;
class LevelEntity;
class LevelEventListener;
class TickListener;

class LevelScreen : public Widget {
public:
    LevelScreen();
    ~LevelScreen() override;

    // The tick list: ticks run every frame, paused or not. A listener joins at the end; removing
    // one that is absent does nothing.
    void AddTickListener(TickListener* listener);
    void RemoveTickListener(TickListener* listener);
    bool HasTickListener(const TickListener* listener) const;

    void Update(float dt) override;

protected:
    // Every listener gets its tick; one may remove itself (or another) while ticking.
    void TickListeners(float dt);

    std::list<TickListener*> tickListeners;

    // Level events and triggers; the tools, the selection and dragging.
public:
    // Listeners other than triggers join at the end of the list and leave it wholly: every
    // entry of the pointer goes. Either may happen during a delivery: a listener that joined
    // hears the next event, one that left hears nothing more.
    void AddEventListener(LevelEventListener* listener);
    void RemoveEventListener(LevelEventListener* listener);
    bool HasEventListener(const LevelEventListener* listener) const;

    // Each delivers (code, object) to every listener in the order in which it joined, on the
    // caller's stack. The Entity family first ends the wait for the first click.
    void FireLevelEvent(int32_t code);
    void FireEntityEvent(int32_t code, LevelEntity* entity);
    void FireConstructionEvent(int32_t code, Building* building);
    void FireHumanEvent(int32_t code, Human* human);
    void FireEnemyEvent(int32_t code, Enemy* enemy);
    void FireItemEvent(int32_t code, CollectableResources* pile);
    void FireGoalEvent(int32_t code, Goal* goal);

    // A trigger made from "Family.Event[.Name]" and already held and listening; null, silently,
    // for a text that names no event.
    Trigger* CreateTriggerFromSpec(const String& spec);
    // Null for a negative id or none held.
    Trigger* FindTriggerById(int32_t id) const;
    // -1 for none.
    static int32_t GetTriggerId(const Trigger* trigger);
    // Deletes a trigger the level holds; nothing for null or one it does not hold.
    void RemoveTrigger(Trigger* trigger);
    const TriggerArray& GetTriggers() const { return triggers; }

    bool IsWaitingForFirstClick() const { return waitingForFirstClick; }

    // The carried object, if any, ends its drag as if dropped.
    void CancelDrag();

    // A balance value that divides: false, logged once per level and key, when it is 0 or less
    // or not finite, so that its step is skipped.
    bool IsUsableDivisor(const char* key, float value);

    // By class; each creature joins when it registers and leaves when it unregisters.
    Array<Human*> humans;
    Array<Creature*> creatures;
    Array<EnemyEmitter*> enemyEmitters;

    LevelEntity* selectedEntity = nullptr;
    DraggableEntity* draggedEntity = nullptr;
    // What the dragged object would be dropped onto.
    LevelEntity* dropTargetEntity = nullptr;

protected:
    // Sends to every listener present when the delivery began; entries that leave during one
    // are blanked and go when the outermost delivery ends.
    template <class Deliver>
    void DeliverEvent(Deliver deliver);

    std::list<LevelEventListener*> eventListeners;
    int eventDeliveryDepth = 0;
    TriggerArray triggers;
    bool waitingForFirstClick = true;
    std::vector<String> reportedDivisors;

    // The cell grid, roads, regions and the path search.
};
