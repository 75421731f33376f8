/*
 * Turns a pixel-format code into a byte count by a plain switch; codes 9 to 13 give 0 too, so
 * check before dividing.
 */
#include "Engine/foundation/BytesPerPixel.h"

int BytesPerPixel(int pixelFormat)
{
    switch (pixelFormat) {
    case 1:
    case 2:
        return 4;
    case 3:
        return 3;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
        return 2;
    case 14:
        return 1;
    default:
        return 0;
    }
}
