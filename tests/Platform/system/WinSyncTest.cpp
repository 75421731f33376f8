/*
 * Exercises the critical section and the interlocked counters with real threads. The fixture
 * creates the section before each test and deletes it afterwards. Ownership is probed from a
 * second thread, because the owner may always enter again. The contention tests let eight threads
 * change one plain counter and check it after joining them.
 */
#include "Platform/system/WinSync.h"

#include <atomic>
#include <climits>
#include <future>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

class CriticalSectionTest : public testing::Test {
protected:
    void SetUp() override { InitializeCriticalSection(&section); }
    void TearDown() override { DeleteCriticalSection(&section); }

    // Whether another thread could take the section right now.
    bool FreeForOthers()
    {
        // Needs launch::async: run on the calling thread, the attempt would succeed as a nested
        // entry of the owner. Waiting in get() means the probe has left the section before the
        // answer is used.
        return std::async(std::launch::async, [this] {
            if (!TryEnterCriticalSection(&section))
                return false;
            LeaveCriticalSection(&section);
            return true;
        }).get();
    }

    CRITICAL_SECTION section;
};

TEST_F(CriticalSectionTest, TheOwnerEntersAgainAndReleasesAfterTheLastLeave)
{
    EnterCriticalSection(&section);
    EnterCriticalSection(&section); // must not deadlock
    // A successful attempt counts as a third entry, so three leaves are needed below.
    EXPECT_TRUE(TryEnterCriticalSection(&section));
    EXPECT_FALSE(FreeForOthers());
    LeaveCriticalSection(&section);
    LeaveCriticalSection(&section);
    EXPECT_FALSE(FreeForOthers());
    LeaveCriticalSection(&section);
    EXPECT_TRUE(FreeForOthers());
}

TEST_F(CriticalSectionTest, NestedEntriesExcludeOtherThreads)
{
    constexpr int kThreads = 8, kRounds = 20000;
    int counter = 0; // plain on purpose: only the section protects it
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                EnterCriticalSection(&section);
                EnterCriticalSection(&section);
                int seen = counter;
                // Still held once here. If this inner leave freed the section, another thread
                // could step in between the read and the write, and increments would be lost.
                LeaveCriticalSection(&section);
                counter = seen + 1;
                LeaveCriticalSection(&section);
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(counter, kThreads * kRounds);
}

TEST(Interlocked, EveryNewValueIsReturnedToExactlyOneCaller)
{
    constexpr int kThreads = 8, kRounds = 50000;
    volatile LONG counter = 0;
    // One slot for each value from 1 to 400000, plus slot 0, which no increment may return.
    std::vector<std::atomic<int>> seen(kThreads * kRounds + 1);
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            // Spinning until all threads exist makes them overlap instead of running one after
            // another.
            while (!go) {
            }
            for (int i = 0; i < kRounds; ++i)
                seen[InterlockedIncrement(&counter)]++;
        });
    go = true;
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(counter, kThreads * kRounds);
    EXPECT_EQ(seen[0], 0);
    for (size_t v = 1; v < seen.size(); ++v)
        ASSERT_EQ(seen[v], 1) << v;

    // The old threads are already joined; joining them again in the next loop would throw.
    threads.clear();
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i)
                InterlockedDecrement(&counter);
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(counter, 0);
    EXPECT_EQ(InterlockedDecrement(&counter), -1);
    EXPECT_EQ(InterlockedIncrement(&counter), 0);
}

} // namespace
