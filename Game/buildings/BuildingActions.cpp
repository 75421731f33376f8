// What a click or a dropped human starts at a building, what the action costs and its start.

#include "Game/buildings/Building.h"

bool Building::GetActionFor(int& action, Human* /*human*/)
{
    // The commands by type and state come with the player's building actions.
    action = 0;
    return false;
}

bool Building::StartAction(int /*kind*/, bool /*callWorkers*/)
{
    return false;
}

bool Building::StartActionUnpaid(int /*kind*/)
{
    return false;
}
