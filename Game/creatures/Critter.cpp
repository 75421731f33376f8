#include "Game/creatures/Critter.h"

#include "Engine/foundation/MathUtils.h"
#include "Game/effects/decor/DecorDefinition.h"
#include "Game/level/LevelScreen.h"

namespace {

constexpr int CritterKind = EntityDecor;

bool NameHas(const DecorDefinition* definition, const char* part)
{
    return definition && definition->name.Find(part) >= 0;
}

}  // namespace

Critter::Critter(const DecorDefinition* definition)
    : Creature(CritterKind, WString(), false), definition(definition)
{
    selectable = false;
    gait = NameHas(definition, ".Fish.") ? 1 : (NameHas(definition, ".Rabbit") || NameHas(definition, ".Frog")) ? 2 : 0;
    if (NameHas(definition, ".FlyingFish"))
        species = 4;
    else if (NameHas(definition, ".Rabbit"))
        species = 1;
    else if (NameHas(definition, ".Frog"))
        species = 3;
    else if (NameHas(definition, ".Lizard"))
        species = 2;
    else if (NameHas(definition, ".Crab"))
        species = 0;
}

void Critter::Register()
{
    Creature::Register();
    if (level)
        level->critters.Add(this);
}

void Critter::Unregister()
{
    Creature::Unregister();
    if (level)
        level->critters.Remove(this);
}

void Critter::SetRoamArea(float x, float y, int radiusX, int radiusY)
{
    if (!level)
        return;
    const GridCell* cell = level->GetCellAtScreen(x, y);
    // Radii come from the map as they stand: the rectangle is computed wide.
    roamArea = IntRect(SaturateToInt(static_cast<long long>(cell->x) - radiusX),
                       SaturateToInt(static_cast<long long>(cell->y) - radiusY),
                       SaturateToInt(2LL * radiusX + 1), SaturateToInt(2LL * radiusY + 1));
}
