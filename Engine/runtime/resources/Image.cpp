#include "Engine/runtime/resources/Image.h"

#include <cstdint>
#include <cstring>

bool IsBlockFormat(int pixelFormat)
{
    return pixelFormat >= PixelFormatDxt1 && pixelFormat <= PixelFormatDxt5;
}

namespace {

// Bytes of one 4 x 4 block.
int BlockBytes(int pixelFormat)
{
    return pixelFormat == PixelFormatDxt1 ? 8 : 16;
}

int64_t RowPitch64(int pixelFormat, int width)
{
    if (IsBlockFormat(pixelFormat))
        return static_cast<int64_t>(BlockBytes(pixelFormat)) * width / 4;
    return static_cast<int64_t>(BytesPerPixel(pixelFormat)) * width;
}

}  // namespace

int GetRowPitch(int pixelFormat, int width)
{
    return static_cast<int>(RowPitch64(pixelFormat, width));
}

int64_t GetImageBytes(int pixelFormat, int width, int height)
{
    if (width < 1 || height < 1)
        return 0;
    const int64_t pitch = RowPitch64(pixelFormat, width);
    // A block row covers four pixel rows: pitch x height / 4, taken apart so that it cannot
    // overflow on the way.
    const int64_t rows = IsBlockFormat(pixelFormat) ? height / 4 : height;
    const int64_t partRow = IsBlockFormat(pixelFormat) ? pitch * (height % 4) / 4 : 0;
    // Sizes a header may claim but no memory holds.
    if (pitch > 0 && rows > (INT64_MAX - partRow) / pitch)
        return INT64_MAX;
    return pitch * rows + partRow;
}

void MakeCheckerboardImage(Image& out)
{
    constexpr int size = 128;
    constexpr int square = 16;
    out.width = size;
    out.height = size;
    out.pixelFormat = PixelFormatA8R8G8B8;
    out.pixels.SetCount(size * size * 4);
    uint8_t* row = out.pixels.GetData();
    for (int y = 0; y < size; ++y, row += size * 4) {
        for (int x = 0; x < size; x += square) {
            bool white = (x / square + y / square) % 2 == 0;
            std::memset(row + x * 4, white ? 0xFF : 0x00, square * 4);
        }
    }
}
