#pragma once
// An invisible map object that lays resources on its cell again and again.

#include "Engine/foundation/Range.h"
#include "Game/level/LevelEntity.h"

#include <cstdint>

struct GridCell;

class CollectableResourcesEmitter : public LevelEntity {
public:
    CollectableResourcesEmitter();

    // Finds its cell and joins the level's emitter list; leaving takes it out.
    void Register() override;
    void Unregister() override;

    // While set the emitter does nothing.
    void SetNeedActivate(bool on) { needActivate = on; }

    bool needActivate = false;
    int32_t resourceType = 0;
    IntRange count;
    IntRange period;
    int32_t delay = 0;
    GridCell* cell = nullptr;
    float countdown = 0;
    bool stopped = false;
};
