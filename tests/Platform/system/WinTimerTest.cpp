/*
 * Checks the millisecond clock, the fake clock that can replace it, Sleep and the counting of
 * timer period requests. The fake clock is shared by the whole process, so the fixture returns to
 * the real one after each test, even a failed one.
 */
#include "Platform/system/WinTimer.h"

#include <chrono>
#include <gtest/gtest.h>

namespace {

using Clock = std::chrono::steady_clock;

long ElapsedMs(Clock::time_point since)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

class FakeClockTest : public testing::Test {
protected:
    void TearDown() override { plat::RestoreRealClock(); }
};

TEST_F(FakeClockTest, AnswersWhatItIsSetToAndWraps)
{
    plat::SetFakeClock(1000);
    EXPECT_EQ(timeGetTime(), 1000u);
    plat::AdvanceFakeClock(5);
    EXPECT_EQ(timeGetTime(), 1005u);

    // 16 below the wrap, so advancing by 32 lands on 16 (0x10).
    plat::SetFakeClock(0xFFFFFFF0u);
    DWORD before = timeGetTime();
    plat::AdvanceFakeClock(0x20);
    EXPECT_EQ(timeGetTime(), 0x10u);
    EXPECT_EQ(timeGetTime() - before, 0x20u); // unsigned differences survive the wrap
}

TEST_F(FakeClockTest, SleepAdvancesItOnlyWhenAsked)
{
    // A real sleep of a day would hang the test until ctest ends it.
    plat::SetFakeClock(50, true);
    Sleep(9);
    Sleep(24 * 3600 * 1000);
    EXPECT_EQ(timeGetTime(), 50u + 9u + 24u * 3600u * 1000u);

    // Without the second argument Sleep waits in real time and leaves the fake clock alone.
    plat::SetFakeClock(50);
    const Clock::time_point start = Clock::now();
    Sleep(20);
    EXPECT_GE(ElapsedMs(start), 20);
    EXPECT_EQ(timeGetTime(), 50u);
}

TEST_F(FakeClockTest, RestoringReturnsToTheRealClock)
{
    DWORD real = timeGetTime();
    // 100 seconds behind: were this time still in force, the unsigned difference below would wrap
    // to nearly 2^32 and fail the check.
    plat::SetFakeClock(real - 100000);
    plat::RestoreRealClock();
    // Not before the real time read first, as the fake time would be.
    EXPECT_LT(timeGetTime() - real, 0x80000000u);
}

TEST(RealClock, IsMonotonicInMillisecondsAndSleepWaitsAtLeastTheTimeAsked)
{
    // The steady clock's span encloses the millisecond clock's, however the thread is held up.
    Clock::time_point start = Clock::now();
    DWORD t0 = timeGetTime();
    Sleep(30);
    DWORD t1 = timeGetTime();
    long measured = ElapsedMs(start);
    EXPECT_GE(measured, 30);
    EXPECT_GE(t1 - t0, 29u);
    // Whole-millisecond readings can overstate a span by almost 1, and measured is itself rounded
    // down by almost 1, hence the allowance of 2.
    EXPECT_LE(t1 - t0, static_cast<DWORD>(measured + 2));
    Sleep(0);
    EXPECT_GE(timeGetTime(), t1);
}

TEST(TimerPeriod, RequestsAreCountedAndMustBeWithdrawnInPairs)
{
    EXPECT_EQ(plat::GetTimerPeriodRequests(), 0);
    EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
    EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
    EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);
    EXPECT_EQ(timeBeginPeriod(1001), TIMERR_NOCANDO);
    EXPECT_EQ(plat::GetTimerPeriodRequests(), 2);
    // Two requests are open, but for period 1; a period nobody asked for cannot be withdrawn.
    EXPECT_EQ(timeEndPeriod(2), TIMERR_NOCANDO);
    EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
    EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
    EXPECT_EQ(timeEndPeriod(1), TIMERR_NOCANDO);
    EXPECT_EQ(plat::GetTimerPeriodRequests(), 0);
}

} // namespace
