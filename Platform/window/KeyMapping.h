#pragma once
// Keys between SDL and Windows: the virtual key and the scan code Windows reports
// for a key. Letters and digits follow the keyboard layout, everything else the
// key's position.

namespace plat {

struct KeyCode {
    int virtualKey = 0;  // 0: the key has no virtual key
    int scanCode = 0;    // set-1 make code, as in bits 16-23 of a key message's lParam
    bool extended = false;
};

// sdlScancode and sdlKeycode are SDL_Scancode and SDL_Keycode values. Modifier keys
// give their left/right codes (VK_LSHIFT ...). Keypad keys give the number-pad codes
// with Num Lock on and the navigation codes with it off.
KeyCode KeyFromSdl(int sdlScancode, int sdlKeycode, bool numLock);

// The scan code and extended flag of a virtual key (left/right codes as above; the
// generic VK_SHIFT, VK_CONTROL and VK_MENU give the left key).
KeyCode KeyFromVirtualKey(int virtualKey);

// The code a key message carries for a key: VK_SHIFT for VK_LSHIFT and VK_RSHIFT, and
// so on; other keys unchanged.
int MessageVirtualKey(int virtualKey);

// The left/right code of a generic modifier, told apart by scan code and extended flag
// as Windows does; other keys unchanged.
int SidedVirtualKey(int messageVirtualKey, int scanCode, bool extended);

} // namespace plat
