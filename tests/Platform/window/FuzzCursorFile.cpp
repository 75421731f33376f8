// Cursor files come from the data folder: any bytes must give a cursor or a refusal.

#include <cstddef>
#include <cstdint>

#include "Platform/window/CursorFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::CursorImage image;
    if (plat::ParseCursorFile(data, size, image)) {
        if (image.pixels.size() != static_cast<size_t>(image.width) * image.height) __builtin_trap();
        if (image.hotX < 0 || image.hotX >= image.width || image.hotY < 0 || image.hotY >= image.height)
            __builtin_trap();
    }
    return 0;
}
