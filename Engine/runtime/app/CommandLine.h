#pragma once
// The command line as the shell sees it: tokens are maximal runs of the bytes 33 to 126; every
// other byte separates them. There is no quoting, so a quoted path with blanks gives several
// tokens with the quotes kept.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/String.h"

// Appends the tokens of the line (null: none) to the array, in order.
void SplitCommandLine(const char* line, Array<String>& tokens);
