#pragma once
// An invisible map object that lays resources on its cell again and again: after a start delay
// and then after every period it adds a random amount to the pile lying there, or lays a new one.

#include "Engine/foundation/Range.h"
#include "Game/level/LevelEntity.h"

#include <cstdint>

struct GridCell;

class CollectableResourcesEmitter : public LevelEntity {
public:
    CollectableResourcesEmitter();

    // Finds its cell and joins the level's emitter list; with no delay (and no wait for a
    // script) it emits at once. Leaving takes it out.
    void Register() override;
    void Unregister() override;
    void OnUpdate(float dt) override;
    void Save(GameStateDump& dump, bool basePass) override;
    void Load(GameStateDump& dump, bool basePass) override;

    // While set the emitter does nothing.
    void SetNeedActivate(bool on) { needActivate = on; }
    // A random amount of the resource, rounded up to a multiple of 5, onto the cell's first
    // pile or a new one; nothing for an amount below 1 or a type outside 0..4.
    void Emit();

    bool needActivate = false;
    int32_t resourceType = 0;
    IntRange count;
    IntRange period;
    int32_t delay = 0;
    GridCell* cell = nullptr;
    float countdown = 0;
    bool stopped = false;

private:
    // After an emission: stop for a period with a bound of 0 or less, else wait the next one.
    void NextCountdown();

    // From the base record until the emitter's own: it joins the level as it was saved, without
    // the emission of a fresh start.
    bool restoring = false;
};
