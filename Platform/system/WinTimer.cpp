/*
 * Answers the Windows timer calls with POSIX ones, or with a hand-set clock in their place.
 * timeGetTime and Sleep consult atomic switches on each call, so one thread may set the fake clock
 * while others read it. Period requests sit apart in a map under their own mutex and affect
 * neither the clock nor Sleep.
 */
#include "Platform/system/WinTimer.h"

#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <sched.h>
#include <time.h>

namespace {

std::atomic<bool> gFake{false};
std::atomic<bool> gSleepAdvances{false};
std::atomic<DWORD> gFakeNow{0};

std::mutex gPeriodMutex;
std::map<UINT, int> gPeriods;

} // namespace

DWORD timeGetTime()
{
    if (gFake)
        return gFakeNow;
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<DWORD>(ms);
}

MMRESULT timeBeginPeriod(UINT period)
{
    if (period < 1 || period > 1000)
        return TIMERR_NOCANDO;
    std::lock_guard<std::mutex> lock(gPeriodMutex);
    ++gPeriods[period];
    return TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(UINT period)
{
    std::lock_guard<std::mutex> lock(gPeriodMutex);
    auto it = gPeriods.find(period);
    if (it == gPeriods.end())
        return TIMERR_NOCANDO;
    // Erasing at zero makes a surplus timeEndPeriod answer TIMERR_NOCANDO instead of driving the
    // count negative.
    if (--it->second == 0)
        gPeriods.erase(it);
    return TIMERR_NOERROR;
}

void Sleep(DWORD milliseconds)
{
    // No yield either: on a loaded machine giving up the slice costs real time in every frame.
    if (gFake && gSleepAdvances) {
        gFakeNow += milliseconds;
        return;
    }
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    timespec left{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    // nanosleep writes the unslept time back into left, so after a signal only the remainder is
    // slept.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

namespace plat {

void SetFakeClock(DWORD now, bool sleepAdvances)
{
    // The switch goes on last: a thread that sees it turn on also sees the new time and sleep
    // mode.
    gFakeNow = now;
    gSleepAdvances = sleepAdvances;
    gFake = true;
}

void AdvanceFakeClock(DWORD milliseconds)
{
    gFakeNow += milliseconds;
}

void RestoreRealClock()
{
    gFake = false;
    gSleepAdvances = false;
}

int GetTimerPeriodRequests()
{
    std::lock_guard<std::mutex> lock(gPeriodMutex);
    int count = 0;
    for (const auto& [period, requests] : gPeriods)
        count += requests;
    return count;
}

} // namespace plat
