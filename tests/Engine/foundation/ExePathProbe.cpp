// Writes the executable's path as the engine sees it: the folder tests copy it into deep
// folders and run it there.

#include "Engine/foundation/OsServices.h"

#include <cstdio>

int main()
{
    std::fputs(GetExePath().CStr(), stdout);
    return 0;
}
