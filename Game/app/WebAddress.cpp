/*
 * Tests a text for a web scheme and unwanted characters, and passes it to the desktop's opener
 * only when that test succeeds.
 */
#include "Game/app/WebAddress.h"

#include "Engine/foundation/Log.h"
#include "Engine/foundation/OsServices.h"

#include <strings.h>

bool IsWebAddress(const String& text)
{
    const char* s = text.CStr();
    const size_t scheme = strncasecmp(s, "http://", 7) == 0 ? 7 : strncasecmp(s, "https://", 8) == 0 ? 8 : 0;
    if (scheme == 0 || s[scheme] == '\0')
        return false;
    for (const char* p = s; *p; ++p) {
        // Unsigned, so that bytes from 0x80 up do not compare as negative and count as control
        // characters.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c <= ' ' || c == 0x7F)
            return false;
    }
    return true;
}

bool OpenWebAddress(const String& address, const char* setting)
{
    if (!IsWebAddress(address)) {
        Log("warning: %s '%s' is not a web address and is not opened.\n", setting, address.CStr());
        return false;
    }
    return ShellOpen(address);
}
