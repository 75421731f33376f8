// The carried object of the level, and the balance divisors that its motion reads.

#include "Engine/foundation/Log.h"
#include "Game/level/DraggableEntity.h"
#include "Game/level/LevelScreen.h"

#include <algorithm>
#include <cmath>

void LevelScreen::CancelDrag()
{
    if (draggedEntity)
        draggedEntity->CancelDrag();
}

bool LevelScreen::IsUsableDivisor(const char* key, float value)
{
    if (value > 0.0f && std::isfinite(value))
        return true;
    const String name(key);
    if (std::find(reportedDivisors.begin(), reportedDivisors.end(), name) == reportedDivisors.end()) {
        reportedDivisors.push_back(name);
        Log("warning: balance setting \"%s\" is %g, not a positive number; the level skips what it divides.\n",
            key, static_cast<double>(value));
    }
    return false;
}
