#pragma once
// Message boxes without an owner window, task-modal; the mouse cursor is shown first so that
// the player can press the button even where the game hides it.

#include "Engine/foundation/WString.h"

// With the error icon.
void ShowErrorBox(const char* text, const char* caption);
// Returns the button pressed.
int ShowMessageBox(const WString& text, const WString& caption, bool errorIcon);
