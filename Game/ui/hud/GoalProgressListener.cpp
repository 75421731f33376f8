#include "Game/ui/hud/GoalProgressListener.h"

GoalProgressListener::GoalProgressListener(LevelScreen* level) : level(level) {}
