#include "Game/goals/CollectableResourcesEmitter.h"

#include "Game/level/LevelScreen.h"

namespace {

constexpr int CollectableResourcesEmitterKind = 11;

}  // namespace

CollectableResourcesEmitter::CollectableResourcesEmitter() : LevelEntity(CollectableResourcesEmitterKind)
{
    // Nothing of it is shown, so nothing of it is clicked.
    receivesMouse = false;
}

// The emission itself comes with the piles' collection; until then the emitter only waits.
void CollectableResourcesEmitter::Register()
{
    LevelEntity::Register();
    if (!level)
        return;
    cell = level->GetCellAtScreenPoint(GetMapPosition());
    countdown = static_cast<float>(delay);
    stopped = false;
    level->collectableEmitters.push_back(this);
}

void CollectableResourcesEmitter::Unregister()
{
    if (level)
        level->collectableEmitters.remove(this);
    LevelEntity::Unregister();
}
