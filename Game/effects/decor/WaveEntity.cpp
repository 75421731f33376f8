#include "Game/effects/decor/WaveEntity.h"

#include "Engine/foundation/MathUtils.h"
#include "Game/level/LevelScreen.h"

namespace {

constexpr float WaveCycle = 4.0f;

}  // namespace

// The swell and the slide come with the waves' drawing; until then a wave is not drawn.
WaveEntity::WaveEntity(float rotation, int coast)
    : LevelEntity(EntityWave), rotation(rotation), coast(coast), time(Random() * WaveCycle)
{
    receivesMouse = false;
}

void WaveEntity::Register()
{
    LevelEntity::Register();
    if (level)
        level->waves.Add(this);
}

void WaveEntity::Unregister()
{
    LevelEntity::Unregister();
    if (level)
        level->waves.Remove(this);
}
