// The carried object of the level.

#include "Game/level/DraggableEntity.h"
#include "Game/level/LevelScreen.h"

void LevelScreen::CancelDrag()
{
    // Only a draggable entity ever makes itself the dragged one.
    if (draggedEntity)
        static_cast<DraggableEntity*>(draggedEntity)->CancelDrag();
}
