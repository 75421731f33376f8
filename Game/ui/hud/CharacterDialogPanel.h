#pragma once
// The level's portrait dialog panel: story and tutorial lines of the scripted characters, with
// their waits. Its state travels in the level dump as one self-contained record.

#include "Engine/runtime/gui/Widget.h"

class GameStateDump;
class LevelScreen;

class CharacterDialogPanel : public Widget {
    ZV_DECLARE_CLASS(CharacterDialogPanel)

public:
    explicit CharacterDialogPanel(LevelScreen* level);

    // A line or a wait is in progress.
    bool IsBusy() const { return false; }
    // Ends a wait whose line is shown far enough (the developers' fast dialogs).
    void FinishWaiting() {}

    // The record of an idle panel: no lines.
    void SaveToDump(GameStateDump& dump) const;
    // Reads what SaveToDump wrote; a record with lines throws the dump's read error.
    void LoadFromDump(GameStateDump& dump);

    LevelScreen* level;
};
