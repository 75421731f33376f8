/*
 * Builds the bitmaps that the canvas tests draw and picks the single draw call out of a recording.
 */
#include "tests/Engine/runtime/graphics/CanvasTestSupport.h"

#include "Engine/runtime/resources/Image.h"

namespace graphicstest {

std::unique_ptr<Bitmap> MakeBitmap(const char* name, int width, int height)
{
    Image image;
    image.width = width;
    image.height = height;
    image.pixelFormat = PixelFormatA8R8G8B8;
    // Four bytes per pixel, so a 0 x 4 bitmap gets no pixel bytes.
    image.pixels.SetCount(width * height * 4);
    auto bitmap = std::make_unique<Bitmap>(image, false);
    bitmap->SetReloadable(false);
    bitmap->SetName(name);
    return bitmap;
}

const RecordingGraphics::Call* CanvasFixture::OnlyDraw()
{
    const std::vector<const RecordingGraphics::Call*> draws = Device().Draws();
    EXPECT_EQ(draws.size(), 1u) << "draw calls";
    // The expectation does not stop the test, so callers must check for null.
    return draws.size() == 1 ? draws.front() : nullptr;
}

} // namespace graphicstest
