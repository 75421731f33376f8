// When the canvas sends its batches, and what travels with them.

#include "tests/Engine/runtime/graphics/CanvasTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace graphicstest {
namespace {

using Strings = std::vector<std::string>;

const Color32 kRed(255, 0, 0, 255);

// The position is arbitrary: the batch tables compare only the call name, the image and the number
// of quads, so a run of sprites may lie on one spot.
void Sprite(Canvas& canvas, Material* image)
{
    canvas.DrawImage(image, 1, 2);
}

// A null image makes DrawImageStretched add an untextured quad, which the device log shows as
// "DrawQuads null n".
void Solid(Canvas& canvas)
{
    canvas.DrawImageStretched(nullptr, 0, 0, 4, 4, kRed);
}

void Line(Canvas& canvas)
{
    canvas.DrawLineXY(0, 0, 5, 5, kRed);
}

// One row of the batch table: a drawing sequence and the device draws it must lead to. The texts
// read "DrawQuads image count", "DrawLines count" or "DrawQuadsEx mode first second count".
struct BatchCase {
    const char* name;
    std::function<void(Canvas&, Material* a, Material* b, Material* empty)> draw;
    // Compared as a whole, so order and number of the device calls count as well as their content.
    Strings draws;
};

const BatchCase kBatchCases[] = {
    {"runs of one image are one batch each",
     [](Canvas& c, Material* a, Material* b, Material*) {
         Sprite(c, a); Sprite(c, a); Sprite(c, b); Sprite(c, b);
     },
     {"DrawQuads A 2", "DrawQuads B 2"}},
    {"alternating images are one batch per quad",
     [](Canvas& c, Material* a, Material* b, Material*) {
         // Pending quads are not sorted by image. A quad joins only the batch now open, so A B A B
         // costs four calls, and painting order is kept.
         Sprite(c, a); Sprite(c, b); Sprite(c, a); Sprite(c, b);
     },
     {"DrawQuads A 1", "DrawQuads B 1", "DrawQuads A 1", "DrawQuads B 1"}},
    {"a line after textured quads sends the quads first",
     [](Canvas& c, Material* a, Material*, Material*) { Sprite(c, a); Line(c); },
     {"DrawQuads A 1", "DrawLines 1"}},
    {"a line after untextured quads sends the quads first",
     [](Canvas& c, Material*, Material*, Material*) { Solid(c); Solid(c); Line(c); },
     {"DrawQuads null 2", "DrawLines 1"}},
    {"untextured quads around lines keep their order",
     [](Canvas& c, Material*, Material*, Material*) { Solid(c); Line(c); Line(c); Solid(c); },
     {"DrawQuads null 1", "DrawLines 2", "DrawQuads null 1"}},
    {"a quad after lines sends the lines first",
     [](Canvas& c, Material* a, Material*, Material*) { Line(c); Line(c); Sprite(c, a); },
     {"DrawLines 2", "DrawQuads A 1"}},
    {"outlines of rectangles and circles join one line batch",
     [](Canvas& c, Material*, Material*, Material*) {
         // The rectangle gives 4 lines and the circle of radius 10 gives 12, so the one batch
         // holds 16.
         c.DrawRect(Rect(0, 0, 10, 10), kRed);
         c.DrawCircle(Vector2(50, 50), 10, kRed);
     },
     {"DrawLines 16"}},
    {"setting the current blend mode does not flush",
     [](Canvas& c, Material* a, Material*, Material*) { Sprite(c, a); c.SetBlendMode(BLEND_ALPHA); Sprite(c, a); },
     {"DrawQuads A 2"}},
    {"another blend mode flushes",
     [](Canvas& c, Material* a, Material*, Material*) { Sprite(c, a); c.SetBlendMode(BLEND_ADDITIVE); Sprite(c, a); },
     {"DrawQuads A 1", "DrawQuads A 1"}},
    {"another blend mode flushes pending lines too",
     [](Canvas& c, Material*, Material*, Material*) { Line(c); c.SetBlendMode(BLEND_NONE); Line(c); },
     {"DrawLines 1", "DrawLines 1"}},
    {"setting the current colour effect does not flush",
     [](Canvas& c, Material* a, Material*, Material*) {
         // A new canvas already has COLOR_EFFECT_NONE, so this call changes nothing and the second
         // sprite joins the first.
         Sprite(c, a); c.SetColorEffect(COLOR_EFFECT_NONE); Sprite(c, a);
     },
     {"DrawQuads A 2"}},
    {"another colour effect flushes",
     [](Canvas& c, Material* a, Material*, Material*) {
         Sprite(c, a); c.SetColorEffect(COLOR_EFFECT_GRAYSCALE); Sprite(c, a);
     },
     {"DrawQuads A 1", "DrawQuads A 1"}},
    {"alpha test, effect colour, transform and clip travel without a flush",
     [](Canvas& c, Material* a, Material*, Material*) {
         // None of the four settings below splits the batch. Corners are transformed and the
         // effect colour is stored as a quad is added, while the clip is only remembered. The
         // alpha test belongs to the device call, so two quads in one call cannot differ in it.
         Sprite(c, a);
         c.SetAlphaTest(ALPHA_TEST_GREATER, 10);
         c.SetEffectColor(kRed);
         c.Translate(3, 4);
         c.SetClipRect(IntRect(1, 1, 2, 2));
         Sprite(c, a);
     },
     {"DrawQuads A 2"}},
    {"a push does not flush, a pop does",
     [](Canvas& c, Material* a, Material*, Material*) {
         // The pop sends the two quads gathered so far, although no setting changed since the
         // push. The third sprite is left for Finish, which gives counts of 2 and 1.
         Sprite(c, a); c.PushState(); Sprite(c, a); c.PopState(); Sprite(c, a);
     },
     {"DrawQuads A 2", "DrawQuads A 1"}},
    {"an image without pixels adds nothing but ends the batch",
     [](Canvas& c, Material* a, Material*, Material* empty) { Sprite(c, a); Sprite(c, empty); Sprite(c, a); },
     {"DrawQuads A 1", "DrawQuads A 1"}},
    {"a two-texture draw goes at once, between the batches",
     [](Canvas& c, Material* a, Material* b, Material*) {
         // The pending sprite has to go first, or the masked image would end up beneath it. The
         // last sprite then starts a new batch although its image is A again.
         Sprite(c, a); c.DrawImageMasked(a, b, 0, 0, 0, kRed); Sprite(c, a);
     },
     {"DrawQuads A 1", "DrawQuadsEx 0 A B 1", "DrawQuads A 1"}},
    {"nothing drawn sends nothing", [](Canvas&, Material*, Material*, Material*) {}, {}},
};

TEST_F(CanvasFixture, BatchesGoWhenTheImageASettingOrTheKindChanges)
{
    for (const BatchCase& test : kBatchCases) {
        SCOPED_TRACE(test.name);
        // The recording device is shared by the rows, so calls left from the row before would be
        // compared with this row's list.
        Device().ForgetCalls();
        // A new canvas brings back the default settings. With a shared one, the BLEND_NONE of one
        // row would still be set in the next, and rows that count on BLEND_ALPHA being current
        // would flush.
        Canvas fresh(&app);
        test.draw(fresh, a.get(), b.get(), empty.get());
        // Pending primitives reach the device only by a flush, and the destructor makes none, so
        // without this the last batch of a row would be missing.
        fresh.Finish();
        EXPECT_EQ(Device().DrawTexts(), test.draws);
    }
}

// The image handed to draw is a valid one. The masked rows need it for the slot that is not null,
// and the other rows ignore it.
struct NullImageCase {
    const char* name;
    std::function<void(Canvas&, Material* image)> draw;
    Strings draws;
};

// Calls that take their size from the image, or turn it, draw nothing without one. The stretched
// and rectangle calls are given a target size, so they fill it with one untextured quad.
const NullImageCase kNullImageCases[] = {
    {"DrawImage", [](Canvas& c, Material*) { c.DrawImage(nullptr, 0, 0); }, {}},
    {"DrawImageColored", [](Canvas& c, Material*) { c.DrawImageColored(nullptr, 0, 0, kRed); }, {}},
    {"DrawImageRotated", [](Canvas& c, Material*) { c.DrawImageRotated(nullptr, Rect(0, 0, 4, 4), 0, 0, 30); }, {}},
    {"DrawImageRotatedColored",
     [](Canvas& c, Material*) { c.DrawImageRotatedColored(nullptr, Rect(0, 0, 4, 4), 0, 0, 30, kRed); },
     {}},
    {"DrawImageRotatedCentered", [](Canvas& c, Material*) { c.DrawImageRotatedCentered(nullptr, 0, 0, 30, kRed); }, {}},
    {"DrawImageMasked without the first",
     [](Canvas& c, Material* i) { c.DrawImageMasked(nullptr, i, 0, 0, 0, kRed); },
     {}},
    {"DrawImageMasked without the second",
     [](Canvas& c, Material* i) { c.DrawImageMasked(i, nullptr, 1, 0, 0, kRed); },
     {}},
    {"DrawImageStretched fills", [](Canvas& c, Material*) { c.DrawImageStretched(nullptr, 0, 0, 4, 4, kRed); },
     {"DrawQuads null 1"}},
    {"DrawImageRect fills", [](Canvas& c, Material*) { c.DrawImageRect(nullptr, Rect(), Rect(0, 0, 4, 4)); },
     {"DrawQuads null 1"}},
};

TEST_F(CanvasFixture, NullImagesDrawNothingOrAnUntexturedQuad)
{
    for (const NullImageCase& test : kNullImageCases) {
        SCOPED_TRACE(test.name);
        Device().ForgetCalls();
        // The fixture's canvas can serve all rows because none of them changes a setting, and
        // Finish empties it after each.
        test.draw(canvas, a.get());
        canvas.Finish();
        EXPECT_EQ(Device().DrawTexts(), test.draws);
    }
}

TEST_F(CanvasFixture, EveryQuadBatchCarriesTheStateItWasDrawnUnder)
{
    canvas.SetAlphaTest(ALPHA_TEST_GREATER_EQUAL, 200);
    canvas.SetBlendMode(BLEND_ADDITIVE);
    canvas.SetColorEffect(COLOR_EFFECT_MULTIPLY);
    Sprite(canvas, a.get());
    // The change of blend mode sends the first sprite, still under additive blending. The second
    // sprite waits for Finish and goes under the new mode.
    canvas.SetBlendMode(BLEND_MULTIPLY);
    Sprite(canvas, a.get());
    canvas.Finish();
    // Each quad batch repeats its full set of settings, also those that stayed the same:
    // "SetAlphaTest 6 200" and "SetColorEffect 4" appear twice, and only the blend mode differs.
    EXPECT_EQ(Device().Texts(), (Strings{"SetAlphaTest 6 200", "SetBlendMode 2", "SetColorEffect 4",
                                         "SetMaskTexture null", "DrawQuads A 1", "SetAlphaTest 6 200",
                                         "SetBlendMode 3", "SetColorEffect 4", "SetMaskTexture null",
                                         "DrawQuads A 1"}));
}

TEST_F(CanvasFixture, LinesAndTwoTextureQuadsCarryOnlyTheirOwnSettings)
{
    canvas.SetBlendMode(BLEND_NONE);
    Line(canvas);
    // Sends the line before the effect changes. The log shows it without any setting in front,
    // although BLEND_NONE was set.
    canvas.Finish();
    canvas.SetColorEffect(COLOR_EFFECT_ADD);
    // No Finish follows, because a two-texture quad goes to the device within the call. It brings
    // blend mode and colour effect, but neither alpha test nor mask texture.
    canvas.DrawImageMasked(a.get(), b.get(), 1, 0, 0, kRed);
    EXPECT_EQ(Device().Texts(), (Strings{"DrawLines 1", "SetBlendMode 0", "SetColorEffect 2", "DrawQuadsEx 1 A B 1"}));
}

TEST_F(CanvasFixture, ALongRunOfOneImageIsOneDeviceCall)
{
    // Lays the quads out in rows of 100: i = 250 lands at (50, 2). The differing positions must
    // not split the batch.
    for (int i = 0; i < 5000; ++i)
        canvas.DrawImage(a.get(), static_cast<float>(i % 100), static_cast<float>(i / 100));
    canvas.Finish();
    EXPECT_EQ(Device().DrawTexts(), Strings{"DrawQuads A 5000"});
}

TEST_F(CanvasFixture, FinishSendsNothingTwiceAndTheDestructorDropsPendingPrimitives)
{
    Sprite(canvas, a.get());
    canvas.Finish();
    // The first Finish emptied the batch, so this one has nothing to send.
    canvas.Finish();
    {
        // This canvas leaves its scope without Finish. Its two quads of B must not show up in the
        // log.
        Canvas dropped(&app);
        Sprite(dropped, b.get());
        Sprite(dropped, b.get());
    }
    EXPECT_EQ(Device().DrawTexts(), Strings{"DrawQuads A 1"});
}

TEST_F(CanvasFixture, ACanvasWithoutApplicationDrawsNowhere)
{
    Canvas detached(nullptr);
    Sprite(detached, a.get());
    Line(detached);
    detached.Finish();
    // Starts with a width of 1, so that the 0 expected below shows that GetClipRect wrote to it.
    IntRect clip(1, 1, 1, 1);
    detached.GetClipRect(clip);
    EXPECT_EQ(clip.width, 0);
    EXPECT_TRUE(Device().calls.empty());
}

TEST_F(CanvasFixture, DeviceFailuresLeaveFinishWithItsTraceLine)
{
    // The recorder runs this hook on a draw, which stands for a device that fails in the middle of
    // a flush.
    Device().onDraw = [] { throw Exception("device lost"); };
    Sprite(canvas, a.get());
    try {
        canvas.Finish();
        FAIL() << "no exception";
    } catch (Exception& e) {
        EXPECT_STREQ(e.GetMessage().CStr(), "device lost");
        // Finish lets the exception through with its message unchanged and adds one trace line
        // with its own name.
        EXPECT_STREQ(e.GetTrace().CStr(), "    at Canvas::Finish\n");
    }
}

} // namespace
} // namespace graphicstest
