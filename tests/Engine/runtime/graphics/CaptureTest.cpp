// Screen captures on the recording backend: which part of the render target is read for the
// shown picture, and captures that cannot be made.

#include "RendererTestSupport.h"

#include "Engine/runtime/resources/Image.h"

namespace rendertest {
namespace {

class CaptureTest : public RendererTest {
protected:
    // The source rectangle of the one recorded surface load, as the text "l,t,r,b". Any other
    // number of loads comes back as "calls: n", so a failed comparison shows the count.
    std::string CapturedRect()
    {
        const std::vector<std::string> loads = Calls("D3DXLoadSurfaceFromSurface(");
        if (loads.size() != 1)
            return "calls: " + std::to_string(loads.size());
        // "D3DXLoadSurfaceFromSurface(surf, null, backbuffer, l,t,r,b, 0x4)"
        const std::string& call = loads[0];
        // "backbuffer, " is 12 characters long; the rectangle runs from there to the last ", 0x",
        // where the filter argument starts.
        const size_t from = call.find("backbuffer, ") + 12;
        return call.substr(from, call.rfind(", 0x") - from);
    }
};

TEST_F(CaptureTest, SourceRectangleInPixelsOfTheShownPicture)
{
    struct Case {
        const char* name;
        bool windowed;
        bool vista;
        IntRect source;
        const char* read;
    };
    // Source rectangles are x, y, width, height, and the expected text is edges: 10 + 30 = 40 and
    // 20 + 40 = 60. Letterboxed, x is scaled by 1365 / 1920 and cut to whole pixels: 240 gives
    // 170, 240 + 1440 = 1680 gives 1194, and the bottom 1080 becomes 768.
    const Case cases[] = {
        {"windowed", true, false, IntRect(10, 20, 30, 40), "10,20,40,60"},
        // The drawn 1365 x 768 is stretched over the 1920 x 1080 back buffer.
        {"letterboxed", false, false, IntRect(240, 0, 1440, 1080), "170,0,1194,768"},
        {"letterboxed with the blitting hack", false, true, IntRect(240, 0, 1440, 1080), "240,0,1680,1080"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartApp();
        app->winVersion6OrLater = c.vista;
        MakeDevice();
        ASSERT_EQ(OpenMode(c.windowed), c.windowed);
        // Drops the calls of the mode setup, so that the capture's load is counted alone.
        ClearCalls();
        Image image;
        device->ReadBackBuffer(image, c.source, IntPoint(64, 48));
        EXPECT_EQ(CapturedRect(), c.read);
        EXPECT_EQ(image.width, 64);
        EXPECT_EQ(image.height, 48);
        EXPECT_EQ(image.pixelFormat, PixelFormatA8R8G8B8);
        EXPECT_EQ(image.pixels.GetCount(), 64 * 48 * 4);
        app.reset();
    }
}

TEST_F(CaptureTest, WriteTakesTheSourceAsItsFourEdges)
{
    OpenWindowed();
    Image image;
    image.width = image.height = 16;
    image.pixelFormat = PixelFormatA8R8G8B8;
    image.pixels.SetCount(16 * 16 * 4);
    // With width and height semantics, as in ReadBackBuffer, this source would be read as
    // 1,2,31,42.
    device->WriteBackBuffer(image, IntRect(1, 2, 30, 40), IntRect(0, 0, 8, 8));
    EXPECT_EQ(CapturedRect(), "1,2,30,40");
    EXPECT_EQ(Calls("CreateImageSurface(8, 8, A8R8G8B8)").size(), 1u) << "the target area's size";
}

TEST_F(CaptureTest, CaptureThatCannotBeMadeLeavesTheImageAndTheDeviceAlone)
{
    for (plat::GraphicsFault fault : {plat::GraphicsFault::GetRenderTarget, plat::GraphicsFault::CreateImageSurface}) {
        SCOPED_TRACE(static_cast<int>(fault));
        OpenWindowed();
        // Armed after the window is open, so that the fault hits the capture and not the setup.
        plat::InjectGraphicsFault(fault, 1);
        Image image;
        device->ReadBackBuffer(image, IntRect(0, 0, 8, 8), IntPoint(8, 8));
        EXPECT_EQ(image.width, 0);
        EXPECT_TRUE(image.pixels.IsEmpty());
        // A render target still held would make the reset fail.
        Impl().ResetDevice();
        EXPECT_FALSE(Impl().deviceLost);
        app.reset();
    }
}

} // namespace
} // namespace rendertest
