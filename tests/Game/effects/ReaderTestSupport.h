#pragma once
// What the tests of the definition readers share: the number of errors a load logged.

#include "tests/Engine/foundation/LogCapture.h"

#include <algorithm>
#include <string>
#include <vector>

// Lines beginning "error: " that the capture has taken so far.
inline int CountLoggedErrors()
{
    const std::vector<std::string> lines = LogCapture::Taken();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("error: ", 0) == 0;
    }));
}
