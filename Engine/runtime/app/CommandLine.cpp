/*
 * Cuts a command line into tokens in one pass, alternately skipping separators and measuring a run
 * of token bytes.
 */
#include "Engine/runtime/app/CommandLine.h"

namespace {

bool IsTokenByte(unsigned char c)
{
    return c >= 33 && c <= 126;
}

} // namespace

void SplitCommandLine(const char* line, Array<String>& tokens)
{
    if (!line)
        return;
    // Bytes above 127 must compare as positive numbers in the range test.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(line);
    while (*p) {
        while (*p && !IsTokenByte(*p))
            ++p;
        const unsigned char* start = p;
        // The terminating zero is no token byte, so this scan cannot pass the end.
        while (IsTokenByte(*p))
            ++p;
        const int length = static_cast<int>(p - start);
        // Trailing separators leave an empty run, which adds no token.
        if (length > 0) {
            String token;
            char* text = token.PrepareBuffer(length);
            for (int i = 0; i < length; ++i)
                text[i] = static_cast<char>(start[i]);
            tokens.Add(token);
        }
    }
}
