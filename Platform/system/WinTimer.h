#pragma once
// The multimedia millisecond clock, the timer period and sleeping, under the
// Windows names. Tests can replace the clock with one they set by hand.

#include "Platform/system/WinTypes.h"

typedef UINT MMRESULT;
constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT TIMERR_NOCANDO = 97;
constexpr DWORD INFINITE = 0xFFFFFFFF;

// Milliseconds of a monotonic clock, wrapping at 2^32 (about 49.7 days).
DWORD timeGetTime();

// Requests a timer period of 1 to 1000 ms; each request must be withdrawn by
// timeEndPeriod with the same period (TIMERR_NOCANDO otherwise). Linux sleeps
// at millisecond precision anyway, so the requests are only counted.
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);

// Sleeps at least `milliseconds`; 0 gives up the rest of the time slice.
void Sleep(DWORD milliseconds);

namespace plat {

// From now on timeGetTime answers `now` until the clock is advanced or
// restored. With sleepAdvances, Sleep returns at once and advances the fake
// clock by the time asked for.
void SetFakeClock(DWORD now, bool sleepAdvances = false);
void AdvanceFakeClock(DWORD milliseconds);
void RestoreRealClock();

// Timer-period requests not yet withdrawn.
int GetTimerPeriodRequests();

} // namespace plat
