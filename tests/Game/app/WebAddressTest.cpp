// Only web addresses from the product settings reach the desktop's opener.

#include "Engine/foundation/OsServices.h"
#include "Game/app/WebAddress.h"
#include "Platform/system/WinShell.h"

#include <gtest/gtest.h>

// The scheme matches in any case but must open the text and have something after it. A space or
// line break further on refuses the whole address.
TEST(WebAddress, OnlyHttpAndHttpsAddressesAreOpened)
{
    struct Case {
        const char* text;
        bool opened;
    } cases[] = {
        {"https://example.org/buy", true},
        {"HTTP://example.org", true},
        {"http://", false},
        {"ftp://example.org", false},
        {"notepad.exe", false},
        {"/usr/bin/xterm", false},
        {"file:///etc/passwd", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--evil", false},
        {"-https://example.org", false},
        {"", false},
    };
    plat::RecordShellOpens(true);
    for (const Case& c : cases) {
        EXPECT_EQ(OpenWebAddress(c.text, "shellCommandOnExit"), c.opened) << c.text;
        // The result and the recorded opens are checked apart. Taking the list also empties it, so
        // each case sees just its own opens.
        const auto opens = plat::TakeRecordedShellOpens();
        ASSERT_EQ(opens.size(), c.opened ? 1u : 0u) << c.text;
    }
    plat::RecordShellOpens(false);
}
