// The screen fade on the test application's GUI root: its reports frame by frame, its removal,
// its place in the application's border painters and the veil it draws.

#include "Game/effects/ScreenFade.h"

#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "tests/Engine/runtime/graphics/RecordingGraphics.h"
#include "tests/Game/support/GameTestApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes down every report as text, and the fade's parent at the end report.
class RecordingListener : public FadeListener {
public:
    void OnFadeFinished(int mode, int userValue) override
    {
        reports.push_back("end " + std::to_string(mode) + " " + std::to_string(userValue));
        // The parent is looked up during the callback itself, so the entry tells whether the fade
        // had already left the tree when the end was reported. A listener with no fade set writes
        // false.
        attachedAtEnd.push_back(fade && fade->GetParent() != nullptr);
    }
    void OnFadeProgress(int mode, int userValue, float dt, float fraction) override
    {
        // std::to_string gives a float six decimals, so a step of 0.25 at half strength reads
        // "0.250000 0.500000". Tiny rounding differences vanish in the text, and the tests can
        // compare whole lists of reports at once.
        reports.push_back("progress " + std::to_string(mode) + " " + std::to_string(userValue) + " " +
                          std::to_string(dt) + " " + std::to_string(fraction));
    }

    const ScreenFade* fade = nullptr;
    std::vector<std::string> reports;
    std::vector<bool> attachedAtEnd;
};

class ScreenFadeTest : public ::testing::Test {
protected:
    ScreenFadeTest()
    {
        Root()->rect = Rect(0, 0, 1024, 768);
        listener.fade = &fade;
    }

    WidgetManager* Root() { return app.GetWidgetManager(); }
    void Frame(float dt) { Root()->Update(dt); }
    bool IsPainter() { return app.sideBorderPainters.Contains(static_cast<SideBorderPainter*>(&fade)); }

    // Members are destroyed in reverse order: the fade goes first, while the listener it points to
    // and the application whose tree and painter list it may still be in are alive. Keep this
    // order.
    gametest::GameTestApp app;
    RecordingListener listener;
    ScreenFade fade{&listener};
};

TEST_F(ScreenFadeTest, CoversTheVirtualScreenAndWaitsDetached)
{
    EXPECT_EQ(fade.rect.width, 1024);
    EXPECT_EQ(fade.rect.height, 768);
    EXPECT_EQ(fade.mode, FadeModeNone);
    EXPECT_EQ(fade.GetParent(), nullptr);
    Frame(0.1f);
    EXPECT_TRUE(listener.reports.empty());
    EXPECT_FALSE(IsPainter());
}

TEST_F(ScreenFadeTest, ReportsEveryStepThenEndsOneFrameAfterFullStrength)
{
    fade.FadeOut(Color32::Black(200), 0.5f, 7, true);
    EXPECT_EQ(fade.GetParent(), Root()) << "joins the GUI root";
    EXPECT_TRUE(IsPainter());
    // With a duration of 0.5 the fractions run 0.25 / 0.5 = 0.5, then 1. The third frame finds the
    // fade already full, reports 1 once more, removes it and reports the end; the fourth finds it
    // detached and adds nothing.
    Frame(0.25f);
    Frame(0.25f);
    EXPECT_EQ(fade.GetParent(), Root()) << "drawn at full strength for one frame";
    EXPECT_EQ(fade.GetVeilColor().a, 200);
    Frame(0.25f);
    Frame(0.25f);
    EXPECT_EQ(listener.reports, (std::vector<std::string>{
                                    "progress 2 7 0.250000 0.500000",
                                    "progress 2 7 0.250000 1.000000",
                                    "progress 2 7 0.250000 1.000000",
                                    "end 2 7",
                                }));
    EXPECT_EQ(listener.attachedAtEnd, std::vector<bool>{false}) << "removed before the end is reported";
    EXPECT_EQ(fade.GetParent(), nullptr);
    EXPECT_FALSE(IsPainter());
    EXPECT_FLOAT_EQ(fade.elapsed, 0.5f) << "never beyond the duration";
}

TEST_F(ScreenFadeTest, AFadeThatStaysReportsItsEndEveryFrameUntilRestarted)
{
    // The last argument, false here, keeps the fade in the tree when it is over. The first frame
    // fills it; each of the next three reports progress and then the end again, which makes 1 + 3
    // * 2 = 7 reports.
    fade.FadeOut(Color32::Black(255), 0.1f, 3, false);
    for (int i = 0; i < 4; ++i)
        Frame(0.1f);
    EXPECT_EQ(listener.reports, (std::vector<std::string>{
                                    "progress 2 3 0.100000 1.000000",
                                    "progress 2 3 0.100000 1.000000",
                                    "end 2 3",
                                    "progress 2 3 0.100000 1.000000",
                                    "end 2 3",
                                    "progress 2 3 0.100000 1.000000",
                                    "end 2 3",
                                }));
    EXPECT_EQ(fade.GetParent(), Root());
    EXPECT_EQ(fade.GetVeilColor().a, 255) << "the screen stays covered";
    EXPECT_TRUE(IsPainter());

    listener.reports.clear();
    fade.FadeIn(Color32::Black(255), 1.0f, 4, true);
    Frame(0.5f);
    EXPECT_EQ(listener.reports, std::vector<std::string>{"progress 1 4 0.500000 0.500000"});
}

TEST_F(ScreenFadeTest, FadingInWhileFadingOutJumpsToFullOpacity)
{
    // A quarter of the way in, the alpha is 240 * 0.25 = 60. The fade in starts at its own full
    // strength rather than from 60, and a quarter later has 240 * 0.75 = 180 left.
    fade.FadeOut(Color32::Black(240), 1.0f, 0, true);
    Frame(0.25f);
    EXPECT_EQ(fade.GetVeilColor().a, 60);
    fade.FadeIn(Color32::Black(240), 1.0f, 0, true);
    EXPECT_EQ(fade.GetVeilColor().a, 240);
    EXPECT_EQ(Root()->GetChildCount(), 1) << "a running fade is not added twice";
    Frame(0.25f);
    EXPECT_EQ(fade.GetVeilColor().a, 180);
}

TEST_F(ScreenFadeTest, VeilAlphaFollowsTheFraction)
{
    const struct {
        int mode;
        int alpha;
        float elapsed;
        int expected;
    } cases[] = {
        {FadeModeOut, 200, 0.0f, 0},    {FadeModeOut, 200, 0.25f, 50}, {FadeModeOut, 200, 1.0f, 200},
        {FadeModeIn, 200, 0.0f, 200},   {FadeModeIn, 200, 0.25f, 150}, {FadeModeIn, 200, 1.0f, 0},
        {FadeModeOut, 255, 0.3f, 76},  // truncated, not rounded
        {FadeModeIn, 255, 0.3f, 178},
    };
    for (const auto& c : cases) {
        if (c.mode == FadeModeIn)
            fade.FadeIn(Color32(10, 20, 30, c.alpha), 1.0f, 0, true);
        else
            fade.FadeOut(Color32(10, 20, 30, c.alpha), 1.0f, 0, true);
        // With a duration of 1 s the elapsed time is the fraction itself, so setting the field
        // tries a moment without running a frame. At 0.3 a fade out of 255 gives 76.5, cut to 76,
        // and a fade in 255 * 0.7 = 178.5, cut to 178.
        fade.elapsed = c.elapsed;
        EXPECT_EQ(fade.GetVeilColor(), Color32(10, 20, 30, c.expected))
            << "mode " << c.mode << " at " << c.elapsed;
    }
}

TEST_F(ScreenFadeTest, AFadeWithoutDurationEndsInTheNextFrame)
{
    // A duration of zero counts as full strength from the start, and the reported fraction must be
    // 1, not the result of dividing by zero. The end still comes a frame after the first full
    // report.
    fade.FadeOut(Color32::Black(255), 0.0f, 5, true);
    EXPECT_EQ(fade.GetVeilColor().a, 255) << "a fade out covers at once";
    Frame(0.01f);
    EXPECT_EQ(fade.GetParent(), Root());
    Frame(0.01f);
    EXPECT_EQ(listener.reports, (std::vector<std::string>{
                                    "progress 2 5 0.010000 1.000000",
                                    "progress 2 5 0.010000 1.000000",
                                    "end 2 5",
                                }));

    fade.FadeIn(Color32::Black(255), 0.0f, 5, true);
    EXPECT_EQ(fade.GetVeilColor().a, 0) << "a fade in is clear at once";
}

TEST_F(ScreenFadeTest, AFadeWithAParentStaysWhereItsOwnerPutIt)
{
    Widget screen;
    Root()->AddChild(&screen);
    screen.AddChild(&fade);
    EXPECT_TRUE(IsPainter()) << "attached through its parent";
    // The fade already has a parent, so starting it must not move it to the root. The first frame
    // fills its 0.1 s and the second ends it, removing it from the screen.
    fade.FadeIn(Color32::Black(255), 0.1f, 0, true);
    EXPECT_EQ(fade.GetParent(), &screen);
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_EQ(fade.GetParent(), nullptr) << "its parent removes it at the end";
    EXPECT_EQ(screen.GetChildCount(), 0);
    Root()->RemoveChild(&screen);
}

TEST_F(ScreenFadeTest, WithoutListenerItStillEndsAndLeaves)
{
    ScreenFade quiet(nullptr);
    quiet.FadeOut(Color32::Black(255), 0.1f, 0, true);
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_EQ(quiet.GetParent(), nullptr);
}

TEST_F(ScreenFadeTest, DeletingAShownFadeLeavesTheTreeAndThePainters)
{
    auto* shown = new ScreenFade(&listener);
    shown->FadeOut(Color32::Black(255), 1.0f, 0, true);
    ASSERT_EQ(Root()->GetChildCount(), 1);
    // Deletion in mid-fade has to take the widget out of both the tree and the painter list, or
    // the next frame would reach freed memory. No frame ran before it, so a report seen later
    // would come from the deleted fade.
    delete shown;
    EXPECT_EQ(Root()->GetChildCount(), 0);
    EXPECT_TRUE(app.sideBorderPainters.IsEmpty());
    Frame(0.1f);
    EXPECT_TRUE(listener.reports.empty());
}

TEST_F(ScreenFadeTest, DrawsTheScreenAndBothBordersInTheVeilColour)
{
    graphicstest::RecordingGraphics device(&app);
    app.UseGraphics(&device);
    fade.FadeOut(Color32(0, 0, 0, 200), 1.0f, 0, true);
    Frame(0.5f);
    {
        Canvas canvas(&app);
        Root()->Draw(canvas);
        fade.DrawSideBorders(canvas, IntRect(0, 0, 128, 768), IntRect(1152, 0, 128, 768));
        fade.DrawSideBorders(canvas, IntRect(0, 0, 0, 768), IntRect(1152, 0, 0, 768));
        canvas.Finish();
    }
    std::vector<QuadRecord> quads;
    for (const auto* call : device.Draws())
        quads.insert(quads.end(), call->quads.begin(), call->quads.end());
    // The count is asserted before the loop because expected has just three rows to index. A row
    // holds left, top, right and bottom, compared with corners 0 and 2: the right border runs from
    // 1152 to 1152 + 128 = 1280.
    ASSERT_EQ(quads.size(), 3u) << "the screen and two borders; empty borders draw nothing";
    const float expected[3][4] = {{0, 0, 1024, 768}, {0, 0, 128, 768}, {1152, 0, 1280, 768}};
    for (size_t i = 0; i < quads.size(); ++i) {
        EXPECT_EQ(quads[i].color, Color32(0, 0, 0, 100)) << i;
        EXPECT_EQ(quads[i].corners[0].x, expected[i][0]) << i;
        EXPECT_EQ(quads[i].corners[0].y, expected[i][1]) << i;
        EXPECT_EQ(quads[i].corners[2].x, expected[i][2]) << i;
        EXPECT_EQ(quads[i].corners[2].y, expected[i][3]) << i;
    }
}

} // namespace
