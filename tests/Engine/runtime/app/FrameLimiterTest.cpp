// The main loop's frame limiter against the fake millisecond clock: every Sleep returns at once
// and advances the clock, and each frame's work is a clock advance inside Present.

#include "ShellTestSupport.h"

#include "Platform/system/WinTimer.h"

#include <gtest/gtest.h>

namespace {

using shelltest::RecordingGraphics;
using shelltest::TestApp;

// Runs an application on the fake clock, so that the time a tick spends sleeping can be computed
// exactly.
class FrameLimiterTest : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        plat::SetFakeClock(1000, true);
        // The hook reads workMs when Present runs, not now, so TickTaking can choose a new value
        // for each tick.
        RecordingGraphics::onPresent = [this] { plat::AdvanceFakeClock(workMs); };
    }

    // One tick whose work takes `work` ms; answers the milliseconds it slept.
    DWORD TickTaking(TestApp& app, DWORD work)
    {
        // Has to be set before Tick, which calls the hook.
        workMs = work;
        const DWORD start = timeGetTime();
        app.Tick();
        // Work and sleep are all that move the clock during a tick, so what is left after taking
        // off the work is sleep. Unsigned arithmetic keeps this right across a clock wrap.
        return timeGetTime() - start - work;
    }

    DWORD workMs = 0;
};

// One frame: the mode and work that go in, the sleep in milliseconds and the FrameTime in seconds
// that come out.
struct LimiterCase {
    const char* name;
    bool inactive;
    bool loadingThrottle;
    DWORD workMs;
    DWORD sleptMs;
    float frameTime;
};

void PrintTo(const LimiterCase& c, std::ostream* os)
{
    *os << c.name;
}

class FrameLimiterCaseTest : public FrameLimiterTest, public ::testing::WithParamInterface<LimiterCase> {};

TEST_P(FrameLimiterCaseTest, SleepsAndSettlesTheNextDt)
{
    const LimiterCase& c = GetParam();
    TestApp app;
    app.Initialize();
    app.inactive = c.inactive;
    app.loadingThrottle = c.loadingThrottle;
    EXPECT_EQ(TickTaking(app, c.workMs), c.sleptMs);
    EXPECT_NEAR(GameAppBase::FrameTime, c.frameTime, 1e-6f);

    float seen = -1;
    // The second tick shows that Update gets the time settled by the tick before, not its own.
    app.onUpdate = [&](float dt) { seen = dt; };
    TickTaking(app, 0);
    EXPECT_NEAR(seen, c.frameTime, 1e-6f) << "the next Update receives the settled frame time";
}

// An active frame of 4 ms sleeps 5 and counts as 0.01 s. An inactive one sleeps 29, for 1/30 s.
// Under the loading throttle the sleep is twice the work, so 40 ms gives 80 and a total of 0.12 s,
// and this also overrides the inactive rate. Work of 150 ms gets no sleep and is capped at 0.1 s
// in both modes.
INSTANTIATE_TEST_SUITE_P(
    Frames, FrameLimiterCaseTest,
    ::testing::Values(
        // 0.01f lies just below 0.01, so a whole-millisecond frame sleeps one less.
        LimiterCase{"Active4ms", false, false, 4, 5, 0.01f},
        LimiterCase{"Active0ms", false, false, 0, 9, 0.01f},
        LimiterCase{"Active9ms", false, false, 9, 0, 0.01f},
        LimiterCase{"Active10msAsMeasured", false, false, 10, 0, 0.010f},
        LimiterCase{"Active50ms", false, false, 50, 0, 0.05f},
        LimiterCase{"Inactive4ms", true, false, 4, 29, 1.0f / 30.0f},
        LimiterCase{"Capped150ms", false, false, 150, 0, 0.1f},
        LimiterCase{"CappedAt100ms", false, false, 100, 0, 0.1f},
        LimiterCase{"Loading0ms", false, true, 0, 0, 0.0f},
        LimiterCase{"Loading40ms", false, true, 40, 80, 0.12f},
        LimiterCase{"Loading99ms", false, true, 99, 198, 0.297f},
        LimiterCase{"LoadingCapped150ms", false, true, 150, 0, 0.1f},
        LimiterCase{"LoadingInactive4ms", true, true, 4, 8, 0.012f}),
    [](const ::testing::TestParamInfo<LimiterCase>& info) { return std::string(info.param.name); });

TEST_F(FrameLimiterTest, AFrameAcrossTheClockWrapIsMeasuredUnsigned)
{
    TestApp app;
    app.Initialize();
    // Two milliseconds before the wrap: 4 ms of work brings the clock to 2, and 2 - 0xFFFFFFFE is
    // 4 in unsigned arithmetic, so the sleep is 5 as in any active frame.
    plat::SetFakeClock(0xFFFFFFFEu, true);
    EXPECT_EQ(TickTaking(app, 4), 5u);
    EXPECT_FLOAT_EQ(GameAppBase::FrameTime, 0.01f);
}

TEST_F(FrameLimiterTest, TicksRunUpdateDrawThenPresent)
{
    TestApp app;
    app.Initialize();
    // Drops what Initialize recorded, so that only the tick's own events are compared.
    shelltest::Events().clear();
    TickTaking(app, 3);
    EXPECT_EQ(shelltest::Events(),
              (std::vector<std::string>{"graphics BeginFrame", "graphics EndFrame", "graphics Present"}));
}

TEST_F(FrameLimiterTest, MainLoopFinishesTheTickThatQuits)
{
    TestApp app;
    app.Initialize();
    int updates = 0;
    app.onUpdate = [&](float) {
        // Quitting inside the third Update does not cut that tick short: it still presents, which
        // makes three Presents for three updates.
        if (++updates == 3)
            app.QuitWithCode(7);
    };
    shelltest::Events().clear();
    app.MainLoop();
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(shelltest::EventsStartingWith("graphics Present").size(), 3u);
    EXPECT_EQ(app.GetExitCode(), 7);
}

TEST_F(FrameLimiterTest, FpsChangesOnlyAfterMoreThan200ms)
{
    TestApp app;
    app.Initialize();
    EXPECT_FLOAT_EQ(app.GetMinFps(), 99999.0f);
    // Twenty calls reach exactly 200 ms and publish nothing. The call after the loop makes it 21
    // frames in 210 ms, which is 100 fps and replaces the large starting minimum.
    for (int i = 0; i < 20; ++i) {
        plat::AdvanceFakeClock(10);
        app.UpdateFps();
    }
    EXPECT_FLOAT_EQ(app.GetFps(), 0.0f) << "exactly 200 ms is not yet a period";
    plat::AdvanceFakeClock(10);
    app.UpdateFps();
    EXPECT_FLOAT_EQ(app.GetFps(), 100.0f);
    EXPECT_FLOAT_EQ(app.GetAverageFps(), 100.0f);
    EXPECT_FLOAT_EQ(app.GetMinFps(), 100.0f);
    EXPECT_FLOAT_EQ(app.GetMaxFps(), 100.0f);

    // A slower second period: 5 frames over 250 ms.
    for (int i = 0; i < 5; ++i) {
        plat::AdvanceFakeClock(50);
        app.UpdateFps();
    }
    EXPECT_FLOAT_EQ(app.GetFps(), 20.0f);
    // The average is all frames over all time, 21 + 5 frames in 210 + 250 ms or about 56.5, not
    // the mean of the two periods, which would be 60.
    EXPECT_FLOAT_EQ(app.GetAverageFps(), 26.0f * 1000.0f / 460.0f);
    EXPECT_FLOAT_EQ(app.GetMinFps(), 20.0f);
    EXPECT_FLOAT_EQ(app.GetMaxFps(), 100.0f);
}

} // namespace
