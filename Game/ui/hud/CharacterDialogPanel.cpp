#include "Game/ui/hud/CharacterDialogPanel.h"

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/GameStateDump.h"

ZV_IMPLEMENT_CLASS(CharacterDialogPanel, Widget)

CharacterDialogPanel::CharacterDialogPanel(LevelScreen* level) : level(level)
{
    receivesMouse = false;
}

void CharacterDialogPanel::SaveToDump(GameStateDump& dump) const
{
    dump.WriteInt32(0);
}

void CharacterDialogPanel::LoadFromDump(GameStateDump& dump)
{
    // The panel keeps no lines yet, so a record that holds some cannot be read.
    if (dump.ReadInt32() != 0)
        throw Exception("Error reading game state dump.");
}
