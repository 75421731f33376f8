/*
 * Raises the cursor's display counter, then blocks in the system's message box until it is closed;
 * the narrow version discards the button.
 */
#include "Engine/foundation/MessageBoxes.h"

#include "Platform/window/WinUser.h"

void ShowErrorBox(const char* text, const char* caption)
{
    ShowCursor(TRUE);
    MessageBoxA(nullptr, text, caption, MB_TASKMODAL | MB_ICONERROR);
}

int ShowMessageBox(const WString& text, const WString& caption, bool errorIcon)
{
    ShowCursor(TRUE);
    return MessageBoxW(nullptr, text.CStr(), caption.CStr(), MB_TASKMODAL | (errorIcon ? MB_ICONERROR : MB_OK));
}
