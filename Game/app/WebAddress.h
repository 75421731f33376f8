#pragma once
// Addresses from the product settings (the exit command, the purchase button) are opened only
// when they are web addresses: a settings file must not be able to start a program.

#include "Engine/foundation/String.h"

// True for a text that starts with "http://" or "https://" (any case) and holds no white space
// or control character.
bool IsWebAddress(const String& text);

// Opens a web address through the desktop's opener; anything else is logged, naming the setting
// it came from, and ignored. Whether it was opened.
bool OpenWebAddress(const String& address, const char* setting);
