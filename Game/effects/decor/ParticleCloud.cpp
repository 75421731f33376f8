/*
 * Resets a cloud by assigning a default-constructed one over it.
 */
#include "Game/effects/decor/ParticleCloud.h"

void ParticleCloud::Clear()
{
    *this = ParticleCloud();
}
