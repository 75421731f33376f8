// The level's drawing through the recording device: the lists in layer order with the ground
// between the lowest and the rest, hidden members left out, the zoom about its centre, the day
// tint and the highlight's colour effect.

#include "tests/Game/level/LevelTestSupport.h"

#include "Engine/foundation/Vector3.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/graphics/GraphicsInterface.h"
#include "Game/app/Balance.h"
#include "tests/Engine/runtime/graphics/RecordingGraphics.h"

#include <algorithm>

namespace leveltest {
namespace {

// Draws a level into a canvas whose device records its calls, and checks the result in two ways.
// Hooks on the test entities report when they draw and with what transform, while the recorded
// calls show blend modes and colour effects. The device must be in place before the level is made,
// and entities need their hooks before the draw.
class DrawTest : public LevelTest {
protected:
    DrawTest()
    {
        app.UseGraphics(&device);
        MakeLevel();
    }

    // Where the canvas maps a local point while the entity draws.
    static Vector2 Map(Canvas& canvas, float x, float y)
    {
        Matrix3 m;
        canvas.GetTransform(m);
        // The point is a row vector on the left of the matrix, and its third component of 1 lets
        // the translation take effect.
        const Vector3 v = Vector3(x, y, 1) * m;
        return Vector2(v.x, v.y);
    }

    graphicstest::RecordingGraphics device{&app};
    Canvas canvas{&app};
};

TEST_F(DrawTest, ListsDrawInLayerOrderWithTheGroundAfterTheLowest)
{
    std::vector<std::string> order;
    TestEntity& top = Add(0, 0, 1, 1, 2);
    TestEntity& under = Add(0, 0, 1, 1, -2);
    TestEntity& middle = Add(0, 0, 1, 1, 0);
    // It shares layer 0 with the middle one and gets the same hooks, so its absence from the order
    // comes from being hidden alone.
    TestEntity& hidden = Add(0, 0, 1, 1, 0);
    hidden.SetVisible(false);
    for (auto [entity, name] : {std::pair{&top, "top"}, {&under, "under"}, {&middle, "middle"}, {&hidden, "hidden"}}) {
        // The name is copied into each hook because the hooks run after the loop has ended; the
        // shared order list is held by reference.
        entity->onDraw = [&order, name = std::string(name)](Canvas&) { order.push_back(name); };
        entity->onGround = [&order, name = std::string(name)](Canvas&) { order.push_back("ground " + name); };
    }
    level->Draw(canvas);
    // The ground pass visits members in the order they were added, whatever their layer, and falls
    // between layer -2 and layer 0.
    EXPECT_EQ(order,
              (std::vector<std::string>{"under", "ground top", "ground under", "ground middle", "middle", "top"}));
    EXPECT_EQ(level->lastSortPasses, 3) << "the three lists members joined are sorted, the empty ones not";
    level->Draw(canvas);
    EXPECT_EQ(level->lastSortPasses, 0) << "nothing changed since";
}

TEST_F(DrawTest, TheZoomScalesEveryMemberAboutTheZoomCentre)
{
    TestEntity& e = Add(0, 0, 1, 1);
    e.SetRect(100, 50, 10, 10);
    Vector2 origin, centre;
    e.onDraw = [&](Canvas& c) {
        origin = Map(c, 0, 0);
        // With the entity at 100, 50, this local point lies at 400, 300 on the screen, which is
        // the zoom centre used below.
        centre = Map(c, 400 - 100, 300 - 50);
    };
    level->Draw(canvas);
    EXPECT_EQ(origin.x, 100);
    EXPECT_EQ(origin.y, 50);
    level->zoomFactor = 0.5f;
    level->zoomCentre = Vector2(400, 300);
    level->Draw(canvas);
    // The factor runs from no zoom at 0 to the full zoom at 1. Were the maximum 3, half would give
    // a scale of 2, and the corner, 300 left of the centre, would move to 400 - 600 = -200.
    const float s = 1 + 0.5f * (Balance::HiddenObjectMaxZoom - 1);
    EXPECT_NEAR(centre.x, 400, 1e-3) << "the centre stays";
    EXPECT_NEAR(centre.y, 300, 1e-3);
    EXPECT_NEAR(origin.x, 400 - (400 - 100) * s, 1e-3);
    EXPECT_NEAR(origin.y, 300 - (300 - 50) * s, 1e-3);
}

TEST_F(DrawTest, ADayTintMultipliesTheMapAndAHighlightAddsItsColour)
{
    // A tint other than white is needed for the multiplying pass to have something to do.
    level->ambientColor = Color32(200, 150, 100, 255);
    TestEntity& e = Add(0, 0, 1, 1);
    e.dimTint = true;
    e.onDraw = [](Canvas& c) { c.DrawImageStretched(nullptr, 0, 0, 4, 4, Color32(255, 255, 255, 255)); };
    device.BeginFrame();
    level->Draw(canvas);
    canvas.Finish();
    std::vector<std::string> calls;
    for (const auto& call : device.calls)
        calls.push_back(call.text);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetBlendMode " + std::to_string(BLEND_MULTIPLY)), calls.end())
        << ::testing::PrintToString(calls);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetColorEffect " + std::to_string(COLOR_EFFECT_ADD)), calls.end());
}

} // namespace
} // namespace leveltest
