#pragma once
// Bitmaps of a given size for the canvas tests, and the fixture that draws into a canvas over
// the recording device.

#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "tests/Engine/runtime/graphics/RecordingGraphics.h"

#include <gtest/gtest.h>
#include <memory>

namespace graphicstest {

// A bitmap of that size with zeroed 32-bit pixels, known by the name.
std::unique_ptr<Bitmap> MakeBitmap(const char* name, int width, int height);

inline void ExpectPoint(const Vector2& actual, float x, float y)
{
    EXPECT_NEAR(actual.x, x, 1e-4f);
    EXPECT_NEAR(actual.y, y, 1e-4f);
}

class CanvasFixture : public ::testing::Test {
protected:
    RecordingGraphics& Device() { return app.device; }
    // The only draw call of the recording; null (and a failure) unless there is exactly one.
    const RecordingGraphics::Call* OnlyDraw();

    CanvasTestApp app;
    std::unique_ptr<Bitmap> a = MakeBitmap("A", 32, 16);
    std::unique_ptr<Bitmap> b = MakeBitmap("B", 8, 8);
    std::unique_ptr<Bitmap> empty = MakeBitmap("E", 0, 4);
    Canvas canvas{&app};
};

} // namespace graphicstest
