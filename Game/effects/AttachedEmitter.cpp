#include "Game/effects/AttachedEmitter.h"

#include "Game/app/Balance.h"
#include "Game/level/GridCell.h"
#include "Game/level/LevelScreen.h"

namespace {

int FlameCount(int kind, float width, float height)
{
    switch (kind) {
    case 0: {
        const float area = width * height;
        if (area <= 0)
            return 0;
        return static_cast<int>(area * Balance::FireMaxParticles1 + Balance::FireMaxParticles2 / area);
    }
    case 1:
    case 6:
        return 20;
    case 4:
        return 15;
    default:
        return 7;
    }
}

float RiseHeight(int kind)
{
    switch (kind) {
    case 0:
        return Balance::FireHeight;
    case 1:
        return 42.5f;
    case 4:
        return 30;
    case 6:
        return 100;
    default:
        return 32;
    }
}

}  // namespace

AttachedEmitter::AttachedEmitter(float width, float height, int kind, LevelScreen* owner)
    : LevelEntity(EntityPlain), width(width), height(height), effectKind(kind)
{
    level = owner;
    SetInteractive(false);
    riseHeight = RiseHeight(kind);
    particles.SetCount(FlameCount(kind, width, height));
    if (level) {
        const GridCell* cell = level->GetCellAtScreen(1, 1);
        cellX = static_cast<float>(cell->x);
        cellY = static_cast<float>(cell->y);
        glowPoint = level->GridToScreen(cellX + width / 2, cellY + height / 2);
        SetAnchorOffset(glowPoint.x, glowPoint.y);
    }
}

void AttachedEmitter::Register()
{
    LevelEntity::Register();
    const int n = particles.GetCount();
    for (int i = 0; i < n; ++i)
        particles[i].phase = static_cast<float>(i) / static_cast<float>(n);
    brightness = 1;
    emitting = true;
    OnPlaced();
}

void AttachedEmitter::OnPlaced()
{
    // Held by its creator outside the level, it is in no draw list.
    if (!level || !GetParent())
        return;
    float gx = 0, gy = 0;
    level->ScreenToGrid(GetMapPosition().x, GetMapPosition().y, gx, gy);
    SetPlacement(gx, gy, 0, 0, 0);
}

void AttachedEmitter::ExpireParticles()
{
    for (EntityEmitterParticle& flame : particles)
        flame.phase -= 1;
    brightness = 0;
}
