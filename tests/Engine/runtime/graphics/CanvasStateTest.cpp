// The canvas's state stack, its scope guard and its clip rectangle.

#include "tests/Engine/runtime/graphics/CanvasTestSupport.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace graphicstest {
namespace {

using Strings = std::vector<std::string>;

// The blend mode sent with each quad batch, in order.
Strings BlendModesSent(const RecordingGraphics& device)
{
    Strings modes;
    for (const RecordingGraphics::Call& call : device.calls) {
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        if (call.text.rfind("SetBlendMode", 0) == 0)
            modes.push_back(call.text);
    }
    return modes;
}

// Compares exactly, without a tolerance: a restored transform has to be the saved one, not one
// reached by undoing steps with rounding.
void ExpectIdentity(const Canvas& canvas)
{
    Matrix3 m;
    canvas.GetTransform(m);
    const float expected[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const float actual[9] = {m.m00, m.m01, m.m02, m.m10, m.m11, m.m12, m.m20, m.m21, m.m22};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(actual[i], expected[i]) << i;
}

TEST_F(CanvasFixture, APopRestoresEverySettingAndSendsWhatWasDrawnUnderThePushedState)
{
    canvas.PushState();
    canvas.SetBlendMode(BLEND_ADDITIVE);
    canvas.SetColorEffect(COLOR_EFFECT_GRAYSCALE);
    canvas.SetAlphaTest(ALPHA_TEST_LESS, 7);
    canvas.Translate(5, 5);
    canvas.SetClipRect(IntRect(1, 2, 3, 4));
    canvas.DrawImage(a.get(), 0, 0);
    // The quad is still pending here. It has to leave before the old settings return, or it would
    // be sent with those.
    canvas.PopState();
    canvas.DrawImage(a.get(), 0, 0);
    canvas.Finish();

    // The first five entries show the settings made after the push, the last five the defaults
    // that the pop brought back.
    EXPECT_EQ(Device().Texts(), (Strings{"SetAlphaTest 3 7", "SetBlendMode 2", "SetColorEffect 32768",
                                         "SetMaskTexture null", "DrawQuads A 1", "SetAlphaTest 0 0",
                                         "SetBlendMode 1", "SetColorEffect 0", "SetMaskTexture null",
                                         "DrawQuads A 1"}));
    EXPECT_EQ(canvas.GetColorEffect(), COLOR_EFFECT_NONE);
    ExpectIdentity(canvas);
    IntRect clip;
    canvas.GetClipRect(clip);
    EXPECT_EQ(clip.width, 1024);
    EXPECT_EQ(clip.height, 768);
}

TEST_F(CanvasFixture, NestedStatesUnwindInOrder)
{
    canvas.Translate(10, 0);
    canvas.PushState();
    canvas.Translate(0, 10);
    canvas.PushState();
    canvas.Scale(2, 2);
    // The newest transform acts first: (1, 1) is doubled to (2, 2), then moved by (0, 10) and (10,
    // 0) to (12, 12). After one pop the point lands at (11, 11), after the second at (11, 1).
    canvas.DrawLineXY(1, 1, 1, 1, Color32::White(255));
    canvas.PopState();
    canvas.DrawLineXY(1, 1, 1, 1, Color32::White(255));
    canvas.PopState();
    canvas.DrawLineXY(1, 1, 1, 1, Color32::White(255));
    canvas.Finish();
    const std::vector<const RecordingGraphics::Call*> draws = Device().Draws();
    // Both pops send the line drawn before them and Finish sends the last, so each draw holds a
    // single line.
    ASSERT_EQ(draws.size(), 3u);
    ExpectPoint(draws[0]->lines[0].from, 12, 12);
    ExpectPoint(draws[1]->lines[0].from, 11, 11);
    ExpectPoint(draws[2]->lines[0].from, 11, 1);
}

TEST_F(CanvasFixture, TheGuardPopsAtTheEndOfItsScopeAlsoWhenAnExceptionLeavesIt)
{
    {
        // The guard pushes the state when made and pops it when destroyed, so the quad below goes
        // out at the closing brace, still under BLEND_MULTIPLY.
        CanvasStateGuard guard(&canvas);
        canvas.SetBlendMode(BLEND_MULTIPLY);
        canvas.DrawImage(a.get(), 0, 0);
    }
    try {
        CanvasStateGuard guard(&canvas);
        canvas.SetBlendMode(BLEND_NONE);
        canvas.DrawImage(b.get(), 0, 0);
        throw std::runtime_error("leaving");
    } catch (const std::runtime_error&) {
    }
    canvas.DrawImage(a.get(), 0, 0);
    canvas.Finish();
    EXPECT_EQ(Device().DrawTexts(), (Strings{"DrawQuads A 1", "DrawQuads B 1", "DrawQuads A 1"}));
    EXPECT_EQ(BlendModesSent(Device()), (Strings{"SetBlendMode 3", "SetBlendMode 0", "SetBlendMode 1"}));

    // A guard without a canvas must be harmless both when made and when destroyed.
    CanvasStateGuard nothing(nullptr);
}

TEST_F(CanvasFixture, AFailingFlushDuringUnwindingLeavesTheFirstExceptionAndRestoresTheState)
{
    Device().onDraw = [] { throw Exception("device lost"); };
    try {
        // While "first" unwinds the stack, the guard's pop tries to send the quad and the device
        // throws again. An exception leaving a destructor at that moment would end the program
        // through std::terminate, so the guard has to hold it back.
        CanvasStateGuard guard(&canvas);
        canvas.SetColorEffect(COLOR_EFFECT_ADD);
        canvas.DrawImage(a.get(), 0, 0);
        throw Exception("first");
    } catch (Exception& e) {
        EXPECT_STREQ(e.GetMessage().CStr(), "first");
    }
    EXPECT_EQ(canvas.GetColorEffect(), COLOR_EFFECT_NONE);
}

TEST_F(CanvasFixture, AFailingFlushOnAPopStillRestoresTheState)
{
    Device().onDraw = [] { throw Exception("device lost"); };
    canvas.PushState();
    canvas.SetColorEffect(COLOR_EFFECT_ADD);
    canvas.DrawImage(a.get(), 0, 0);
    // The failure reaches the caller, but only after the saved state is back, as the next line
    // shows.
    EXPECT_THROW(canvas.PopState(), Exception);
    EXPECT_EQ(canvas.GetColorEffect(), COLOR_EFFECT_NONE);
    // A guard leaving its scope normally passes the failure on.
    Canvas other(&app);
    // Destructors are noexcept by default, so this works only if the guard's destructor is
    // declared as one that may throw.
    EXPECT_THROW(
        {
            CanvasStateGuard guard(&other);
            other.DrawImage(b.get(), 0, 0);
        },
        Exception);
}

TEST_F(CanvasFixture, TheClipIsStoredAndResetToTheVirtualScreen)
{
    IntRect clip;
    canvas.GetClipRect(clip);
    EXPECT_EQ(clip.x, 0);
    EXPECT_EQ(clip.y, 0);
    EXPECT_EQ(clip.width, 1024);
    EXPECT_EQ(clip.height, 768);
    // Four different values, so that a mixed-up field would be noticed when the clip is read back.
    canvas.SetClipRect(IntRect(5, 6, 7, 8));
    canvas.GetClipRect(clip);
    EXPECT_EQ(clip.x, 5);
    EXPECT_EQ(clip.height, 8);
    // The canvas does not clip: a quad outside still goes.
    canvas.DrawImage(a.get(), 500, 500);
    canvas.Finish();
    EXPECT_EQ(Device().DrawTexts(), Strings{"DrawQuads A 1"});
    canvas.ResetClipRect();
    canvas.GetClipRect(clip);
    EXPECT_EQ(clip.x, 0);
    EXPECT_EQ(clip.width, 1024);
}

} // namespace
} // namespace graphicstest
