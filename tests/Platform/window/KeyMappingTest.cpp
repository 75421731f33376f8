// Keys from SDL to the virtual keys the game compares with.

#include <SDL.h>
#include <gtest/gtest.h>

#include "Platform/window/KeyMapping.h"
#include "Platform/window/VirtualKeys.h"

namespace {

// One row holds what SDL reports for a key, its position and what the layout types there, and the
// three values KeyFromSdl must make of it. The extended flag is kept apart from the scan code:
// Return and keypad Enter are both 13 with 0x1C and differ in that flag alone.
struct KeyCase {
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    int virtualKey;
    int scanCode;
    bool extended;
};

// The same table is read in both directions, from SDL to the game's codes and from the virtual key
// back to scan code and flag, so the two functions cannot drift apart unnoticed.
TEST(KeyMappingTest, TheKeysTheGameUsesHaveTheirWindowsCodes) {
    const KeyCase cases[] = {
        {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 8, 0x0E, false},
        {SDL_SCANCODE_TAB, SDLK_TAB, 9, 0x0F, false},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, 13, 0x1C, false},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 13, 0x1C, true},
        {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, VK_LSHIFT, 0x2A, false},
        {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, VK_RSHIFT, 0x36, false},
        {SDL_SCANCODE_RCTRL, SDLK_RCTRL, VK_RCONTROL, 0x1D, true},
        {SDL_SCANCODE_LALT, SDLK_LALT, VK_LMENU, 0x38, false},
        {SDL_SCANCODE_PAUSE, SDLK_PAUSE, 19, 0x45, false},
        {SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, 20, 0x3A, false},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 27, 0x01, false},
        {SDL_SCANCODE_SPACE, SDLK_SPACE, 32, 0x39, false},
        {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, 33, 0x49, true},
        {SDL_SCANCODE_END, SDLK_END, 35, 0x4F, true},
        {SDL_SCANCODE_HOME, SDLK_HOME, 36, 0x47, true},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, 37, 0x4B, true},
        {SDL_SCANCODE_RIGHT, SDLK_RIGHT, 39, 0x4D, true},
        {SDL_SCANCODE_DOWN, SDLK_DOWN, 40, 0x50, true},
        {SDL_SCANCODE_INSERT, SDLK_INSERT, 45, 0x52, true},
        {SDL_SCANCODE_DELETE, SDLK_DELETE, 46, 0x53, true},
        {SDL_SCANCODE_0, SDLK_0, '0', 0x0B, false},
        {SDL_SCANCODE_9, SDLK_9, '9', 0x0A, false},
        {SDL_SCANCODE_F, SDLK_f, 'F', 0x21, false},
        {SDL_SCANCODE_Z, SDLK_z, 'Z', 0x2C, false},
        {SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, 106, 0x37, false},
        {SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, 107, 0x4E, false},
        {SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, 109, 0x4A, false},
        {SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, 111, 0x35, true},
        {SDL_SCANCODE_F5, SDLK_F5, 116, 0x3F, false},
        {SDL_SCANCODE_F8, SDLK_F8, 119, 0x42, false},
        {SDL_SCANCODE_F12, SDLK_F12, 123, 0x58, false},
        {SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, 186, 0x27, false},
        {SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, 192, 0x29, false},
        {SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, 219, 0x1A, false},
        {SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, 220, 0x2B, false},
        {SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, 222, 0x28, false},
    };
    for (const KeyCase& c : cases) {
        // The rows share the same expectations below, so a failure needs the key's name to tell
        // which row it came from.
        SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
        // The last argument is the Num Lock state. The table leaves out the keypad keys that
        // change with it; they have a test further down.
        const plat::KeyCode code = plat::KeyFromSdl(c.scancode, c.keycode, true);
        EXPECT_EQ(code.virtualKey, c.virtualKey);
        EXPECT_EQ(code.scanCode, c.scanCode);
        EXPECT_EQ(code.extended, c.extended);
        // And back, as the headless script presses keys.
        const plat::KeyCode back = plat::KeyFromVirtualKey(c.virtualKey);
        // Two rows have virtual key 13, and the number alone cannot tell them apart. It leads back
        // to the main Return key, 0x1C and not extended, so the keypad row is left out here.
        if (c.scancode != SDL_SCANCODE_KP_ENTER) {
            EXPECT_EQ(back.scanCode, c.scanCode);
            EXPECT_EQ(back.extended, c.extended);
        }
    }
}

TEST(KeyMappingTest, LettersAndDigitsFollowTheLayoutAndTheRestThePosition) {
    // French layout: the key where US has Q types 'a'; the digit row types symbols.
    EXPECT_EQ(plat::KeyFromSdl(SDL_SCANCODE_Q, SDLK_a, true).virtualKey, 'A');
    // The keycode here is '&', 38, which as a virtual key would be the up arrow. For the digit row
    // the position therefore decides and gives '1'.
    EXPECT_EQ(plat::KeyFromSdl(SDL_SCANCODE_1, SDLK_AMPERSAND, true).virtualKey, '1');
    // A layout whose letters are not Latin keeps the position's letter.
    EXPECT_EQ(plat::KeyFromSdl(SDL_SCANCODE_F, 0x430, true).virtualKey, 'F');
    // 0x430 is a Cyrillic letter. The scan code is the one in the table for F, as it follows the
    // position whatever the layout types.
    EXPECT_EQ(plat::KeyFromSdl(SDL_SCANCODE_F, 0x430, true).scanCode, 0x21);
    // A key that SDL cannot name gives virtual key 0, which callers can take as no key.
    EXPECT_EQ(plat::KeyFromSdl(SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, true).virtualKey, 0);
}

TEST(KeyMappingTest, KeypadDigitsDependOnNumLock) {
    // VK_NUMPAD0 is 96, so keypad 7 gives 103 with Num Lock on. With it off the same key gives
    // VK_HOME, 36.
    EXPECT_EQ(plat::KeyFromSdl(SDL_SCANCODE_KP_7, SDLK_KP_7, true).virtualKey, VK_NUMPAD0 + 7);
    EXPECT_EQ(plat::KeyFromSdl(SDL_SCANCODE_KP_7, SDLK_KP_7, false).virtualKey, VK_HOME);
    EXPECT_EQ(plat::KeyFromSdl(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, true).virtualKey, VK_DECIMAL);
    EXPECT_EQ(plat::KeyFromSdl(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, false).virtualKey, VK_DELETE);
    EXPECT_FALSE(plat::KeyFromSdl(SDL_SCANCODE_KP_7, SDLK_KP_7, false).extended);  // unlike the real Home
}

// Window messages carry the generic modifier, and the side is found again from scan code and flag.
// The shifts differ in scan code, 0x2A and 0x36, while right control is told from left by the
// extended flag on 0x1D.
TEST(KeyMappingTest, ModifiersTravelGenericAndComeBackSided) {
    // The two arrays run in step: sided[i] must become generic[i] in a message and come back as
    // sided[i].
    const int sided[] = {VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU};
    const int generic[] = {VK_SHIFT, VK_SHIFT, VK_CONTROL, VK_CONTROL, VK_MENU, VK_MENU};
    for (int i = 0; i < 6; ++i) {
        const plat::KeyCode code = plat::KeyFromVirtualKey(sided[i]);
        EXPECT_EQ(plat::MessageVirtualKey(sided[i]), generic[i]);
        EXPECT_EQ(plat::SidedVirtualKey(generic[i], code.scanCode, code.extended), sided[i]);
    }
    // A generic shift names no side, so the lookup settles on the left one.
    EXPECT_EQ(plat::KeyFromVirtualKey(VK_SHIFT).virtualKey, VK_LSHIFT);
    // Keys without sides pass through both functions unchanged, so callers need not test for
    // modifiers first.
    EXPECT_EQ(plat::MessageVirtualKey('A'), 'A');
    EXPECT_EQ(plat::SidedVirtualKey('A', 0x1E, false), 'A');
}

} // namespace
