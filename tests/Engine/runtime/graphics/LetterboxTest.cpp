// The shell fills the letterbox borders through a canvas of its own at the end of each frame.

#include "Engine/runtime/graphics/Canvas.h"
#include "tests/Engine/runtime/graphics/CanvasTestSupport.h"

#include <string>
#include <vector>

namespace graphicstest {
namespace {

using Strings = std::vector<std::string>;

// The client and viewport rectangles are in client pixels, while the borders are expected in
// virtual pixels, which are client pixels multiplied by the scale. A border of zero width or
// height gets no entry.
struct BorderCase {
    const char* name;
    IntRect client;
    IntRect viewport;
    Vector2 scale;
    std::vector<Rect> borders;  // left, right, top, bottom, those that are filled
};

// In the row with scale 0.5 the left border is 256 client pixels wide, so 128 virtual ones. The
// right border starts at 256 + 2048 = 2304, giving 1152, and its remaining 256 pixels give 128.
const BorderCase kBorderCases[] = {
    {"side borders", {0, 0, 1280, 768}, {128, 0, 1024, 768}, {1, 1}, {{0, 0, 128, 768}, {1152, 0, 128, 768}}},
    {"top and bottom borders", {0, 0, 1024, 868}, {0, 50, 1024, 768}, {1, 1}, {{0, 0, 1024, 50}, {0, 818, 1024, 50}}},
    {"borders in virtual pixels",
     {0, 0, 2560, 1536},
     {256, 0, 2048, 1536},
     {0.5f, 0.5f},
     {{0, 0, 128, 768}, {1152, 0, 128, 768}}},
    {"one border only", {0, 0, 1100, 768}, {76, 0, 1024, 768}, {1, 1}, {{0, 0, 76, 768}}},
};

TEST(Letterbox, BordersAreOpaqueBlackUntexturedQuadsInsideTheFrame)
{
    for (const BorderCase& test : kBorderCases) {
        SCOPED_TRACE(test.name);
        CanvasTestApp app;
        app.clientRect = test.client;
        app.scale = test.scale;
        app.SetViewport(test.viewport);
        app.Draw();
        // The filled borders must arrive as a single batch, so the count in the text is the number
        // of expected rectangles, for example "DrawQuads null 2" for side borders.
        const std::string draw = "DrawQuads null " + std::to_string(test.borders.size());
        EXPECT_EQ(app.device.Texts(), (Strings{"BeginFrame", "SetAlphaTest 0 0", "SetBlendMode 1", "SetColorEffect 0",
                                               "SetMaskTexture null", draw, "EndFrame"}));
        const std::vector<const RecordingGraphics::Call*> draws = app.device.Draws();
        // These two assertions stop the test before the loop could index a missing draw or quad.
        ASSERT_EQ(draws.size(), 1u);
        ASSERT_EQ(draws[0]->quads.size(), test.borders.size());
        for (size_t i = 0; i < test.borders.size(); ++i) {
            const Rect& r = test.borders[i];
            const QuadRecord& q = draws[0]->quads[i];
            // Corners 0 and 2 are diagonally opposite, top left and bottom right, so the two of
            // them fix the whole rectangle.
            ExpectPoint(q.corners[0], r.x, r.y);
            ExpectPoint(q.corners[2], r.x + r.width, r.y + r.height);
            EXPECT_EQ(q.color, Color32::Black(255));
        }
    }
}

TEST(Letterbox, NoOffsetNoBorders)
{
    // With the viewport equal to the client area, not even the render states may be touched: the
    // frame holds nothing between its begin and end.
    CanvasTestApp app;
    app.clientRect = IntRect(0, 0, 1024, 768);
    app.SetViewport(IntRect(0, 0, 1024, 768));
    app.Draw();
    EXPECT_EQ(app.device.Texts(), (Strings{"BeginFrame", "EndFrame"}));
}

// A game that paints its own borders gets the canvas and the four rectangles.
class PaintingApp : public CanvasTestApp {
public:
    // The override does not call the base version, so no black quads are expected alongside its
    // line. With side borders of 128 pixels the line runs from x = 128 to 128 + 1024 = 1152.
    void DrawLetterbox(Canvas& canvas, const IntRect& left, const IntRect& right, const IntRect&,
                       const IntRect&) override
    {
        canvas.DrawLineXY(static_cast<float>(left.width), 0, static_cast<float>(right.x), 0, Color32::Red(255));
    }
};

TEST(Letterbox, AGameOverrideDrawsThroughTheShellsCanvas)
{
    PaintingApp app;
    app.clientRect = IntRect(0, 0, 1280, 768);
    app.SetViewport(IntRect(128, 0, 1024, 768));
    app.Draw();
    EXPECT_EQ(app.device.Texts(), (Strings{"BeginFrame", "DrawLines 1", "EndFrame"}));
    ExpectPoint(app.device.Draws()[0]->lines[0].to, 1152, 0);
}

} // namespace
} // namespace graphicstest
