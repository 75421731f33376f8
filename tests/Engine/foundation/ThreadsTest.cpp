/*
 * Exercises thread start and join, priority levels, atomic counters and the reentrant lock, using
 * real threads. Failed starts are produced by a platform switch that a test turns on around a
 * single call and off again. Whether a lock is held is probed from a second thread, since the
 * owner could enter it again.
 */
#include "Engine/foundation/CriticalSection.h"
#include "Engine/foundation/Exception.h"
#include "Engine/foundation/OsServices.h"
#include "Engine/foundation/Threads.h"
#include "Platform/system/WinThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(ThreadsTest, StartThreadRunsTheFunction)
{
    std::atomic<int> ran{0};
    HANDLE thread = StartThread([](void* argument) { static_cast<std::atomic<int>*>(argument)->store(7); }, &ran);
    EXPECT_NE(thread, nullptr);
    // The thread is not joined here, so its result is polled, for 500 rounds of 2 ms or about a
    // second at the least before giving up.
    for (int i = 0; i < 500 && ran.load() == 0; ++i)
        SleepMs(2);
    EXPECT_EQ(ran.load(), 7);
}

TEST(ThreadsTest, StartThreadFailureGivesNull)
{
    plat::SetThreadStartFailure(true);
    HANDLE thread = StartThread([](void*) {}, nullptr);
    // The switch is cleared straight after the call so that later starts are not made to fail.
    plat::SetThreadStartFailure(false);
    EXPECT_EQ(thread, nullptr);
}

TEST(ThreadsTest, JoinThreadWaitsForTheFunctionToReturn)
{
    // Written by the thread without a lock: the join alone makes the values visible.
    struct Work {
        int steps = 0;
    } work;
    HANDLE thread = StartJoinableThread([](void* argument) {
        auto* w = static_cast<Work*>(argument);
        for (int i = 0; i < 5; ++i) {
            // The sleeps keep the thread running well past the start call, so a join that returned
            // early would find fewer than five steps.
            SleepMs(2);
            ++w->steps;
        }
    }, &work);
    ASSERT_NE(thread, nullptr);
    JoinThread(thread);
    EXPECT_EQ(work.steps, 5);
    // A null handle must be accepted, which lets a caller join the result of a failed start
    // without testing it.
    JoinThread(nullptr);

    plat::SetThreadStartFailure(true);
    HANDLE failed = StartJoinableThread([](void*) {}, nullptr);
    plat::SetThreadStartFailure(false);
    EXPECT_EQ(failed, nullptr);
    EXPECT_EQ(StartJoinableThread(nullptr, nullptr), nullptr);
}

TEST(ThreadsTest, PriorityLevels)
{
    // Level 5 gives normal priority: a level beyond the known ones is not clamped to the highest.
    const struct {
        int level;
        int priority;
    } cases[] = {
        {1, THREAD_PRIORITY_ABOVE_NORMAL}, {2, THREAD_PRIORITY_HIGHEST}, {-1, THREAD_PRIORITY_BELOW_NORMAL},
        {-2, THREAD_PRIORITY_LOWEST},      {5, THREAD_PRIORITY_NORMAL},  {0, THREAD_PRIORITY_NORMAL},
    };
    // Run on a thread of its own so that the test runner's priority is left alone.
    std::thread worker([&] {
        for (const auto& c : cases) {
            SetThreadPriorityLevel(c.level);
            EXPECT_EQ(GetThreadPriority(GetCurrentThread()), c.priority) << c.level;
            SetThreadPriorityLevel(c.level, GetCurrentThread());
            EXPECT_EQ(GetThreadPriority(GetCurrentThread()), c.priority) << c.level;
        }
    });
    worker.join();
}

TEST(ThreadsTest, AtomicCountersFromManyThreads)
{
    volatile LONG counter = 0;
    // The counter functions return the new value, not the old one.
    EXPECT_EQ(AtomicIncrement(&counter), 1);
    EXPECT_EQ(AtomicDecrement(&counter), 0);
    std::thread threads[4];
    for (std::thread& t : threads) {
        t = std::thread([&] {
            for (int i = 0; i < 10000; ++i) {
                // Each round adds a net 1, so four threads of 10000 rounds must end at 40000; a
                // lost update would change the sum.
                AtomicIncrement(&counter);
                AtomicIncrement(&counter);
                AtomicDecrement(&counter);
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(counter, 40000);
}

// Tries to enter from a new thread, because the same attempt by the owning thread would succeed.
// The join comes before the result is read, so a plain bool is enough, and a successful try is
// undone to leave the section as it was.
bool HeldByAnotherThread(CriticalSection& section)
{
    bool entered = false;
    std::thread other([&] {
        entered = TryEnterCriticalSection(section.GetSection()) != FALSE;
        if (entered)
            section.Leave();
    });
    other.join();
    return !entered;
}

TEST(ThreadsTest, LockIsReentrantAndLeftWhenAnExceptionPasses)
{
    CriticalSection section;
    {
        CriticalSectionLock outer(section);
        {
            CriticalSectionLock inner(section.GetSection());
            EXPECT_TRUE(HeldByAnotherThread(section));
        }
        // The inner lock has left once, but the section was entered twice and stays held until the
        // outer lock goes too.
        EXPECT_TRUE(HeldByAnotherThread(section));
    }
    EXPECT_FALSE(HeldByAnotherThread(section));

    try {
        CriticalSectionLock lock(section);
        // Unwinding destroys the lock before the handler runs, and that must release the section.
        throw Exception("inside the lock");
    } catch (Exception&) {
    }
    EXPECT_FALSE(HeldByAnotherThread(section));
}

}  // namespace
