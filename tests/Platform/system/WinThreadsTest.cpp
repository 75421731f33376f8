#include "Platform/system/WinThreads.h"

#include "Platform/system/WinTimer.h"

#include <algorithm>
#include <chrono>
#include <atomic>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Runs a function on a thread started by _beginthread and waits for it.
template <typename Result>
Result RunOnThread(std::function<Result()> body, unsigned stackSize = 0)
{
    // The thread owns the job, so nothing it touches goes away under it.
    struct Job {
        std::function<Result()> body;
        std::promise<Result> result;
    };
    auto* job = new Job{std::move(body), {}};
    std::future<Result> done = job->result.get_future();
    uintptr_t handle = _beginthread([](void* p) {
        std::unique_ptr<Job> j(static_cast<Job*>(p));
        j->result.set_value(j->body());
    }, stackSize, job);
    if (handle == static_cast<uintptr_t>(-1)) {
        delete job;
        ADD_FAILURE() << "thread did not start";
        return Result();
    }
    return done.get();
}

int OwnNice() { return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); }

// Whether this process may lower its threads' niceness (root may).
bool CanRaisePriority()
{
    return RunOnThread<bool>([] {
        int before = OwnNice();
        return before > -20 && setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), before - 1) == 0;
    });
}

TEST(BeginThread, RunsTheFunctionWithItsArgumentOnAnotherThread)
{
    pid_t self = gettid();
    EXPECT_NE(RunOnThread<pid_t>([] { return gettid(); }), self);
    EXPECT_EQ(RunOnThread<int>([] { return 42; }, 256 * 1024), 42);
    EXPECT_EQ(RunOnThread<int>([] { return 7; }, 1), 7); // below the system minimum
}

TEST(BeginThread, ReportsAFailedStartAsMinusOne)
{
    plat::SetThreadStartFailure(true);
    std::atomic<bool> ran{false};
    uintptr_t handle = _beginthread([](void* p) { static_cast<std::atomic<bool>*>(p)->store(true); }, 0, &ran);
    plat::SetThreadStartFailure(false);
    EXPECT_EQ(handle, static_cast<uintptr_t>(-1));
    EXPECT_EQ(_beginthread(nullptr, 0, nullptr), static_cast<uintptr_t>(-1));
    Sleep(20);
    EXPECT_FALSE(ran);
}

TEST(ThreadPriority, EachLevelSetsTheThreadsNiceness)
{
    const int base = getpriority(PRIO_PROCESS, 0);
    const bool canRaise = CanRaisePriority();
    struct Case {
        int level;
        int offset;
    } cases[] = {
        {THREAD_PRIORITY_IDLE, 19},         {THREAD_PRIORITY_LOWEST, 10},  {THREAD_PRIORITY_BELOW_NORMAL, 5},
        {THREAD_PRIORITY_NORMAL, 0},        {THREAD_PRIORITY_ABOVE_NORMAL, -5}, {THREAD_PRIORITY_HIGHEST, -10},
        {THREAD_PRIORITY_TIME_CRITICAL, -20},
    };
    for (const Case& c : cases) {
        auto [set, level, nice] = RunOnThread<std::tuple<BOOL, int, int>>([&] {
            BOOL ok = SetThreadPriority(GetCurrentThread(), c.level);
            return std::make_tuple(ok, GetThreadPriority(GetCurrentThread()), OwnNice());
        });
        EXPECT_TRUE(set) << c.level;
        EXPECT_EQ(level, c.level);
        int expected = std::clamp(base + c.offset, -20, 19);
        if (expected >= base || canRaise)
            EXPECT_EQ(nice, expected) << c.level;
        else
            EXPECT_EQ(nice, base) << c.level; // not permitted: silently unchanged
    }
}

TEST(ThreadPriority, AnotherThreadIsReachedThroughItsHandle)
{
    struct Shared {
        std::shared_future<void> go;
        std::promise<int> nice;
    };
    std::promise<void> go;
    auto* shared = new Shared{go.get_future().share(), {}};
    std::future<int> nice = shared->nice.get_future();
    uintptr_t handle = _beginthread([](void* p) {
        std::unique_ptr<Shared> s(static_cast<Shared*>(p));
        s->go.wait();
        s->nice.set_value(OwnNice());
    }, 0, shared);
    ASSERT_NE(handle, static_cast<uintptr_t>(-1));
    HANDLE thread = reinterpret_cast<HANDLE>(handle);
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_LOWEST));
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_LOWEST);
    go.set_value();
    EXPECT_EQ(nice.get(), std::min(getpriority(PRIO_PROCESS, 0) + 10, 19));

    // Once the thread has ended its handle reaches nothing.
    // The thread's end is another thread's to reach: up to 10 s, far past its usual moment.
    BOOL stillThere = TRUE;
    for (int i = 0; i < 2000 && stillThere; ++i) {
        Sleep(5);
        stillThere = SetThreadPriority(thread, THREAD_PRIORITY_NORMAL);
    }
    EXPECT_FALSE(stillThere);
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_ERROR_RETURN);
}

TEST(ThreadPriority, ANewThreadStartsAtNormalWhateverItsCreatorRunsAt)
{
    if (!CanRaisePriority())
        GTEST_SKIP() << "returning a thread to normal needs the right to raise its priority";
    const int base = getpriority(PRIO_PROCESS, 0);
    int childNice = RunOnThread<int>([] {
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST);
        return RunOnThread<int>([] { return OwnNice(); });
    });
    EXPECT_EQ(childNice, base);
}

TEST(ThreadPriority, RejectsUnknownLevelsAndHandles)
{
    EXPECT_FALSE(SetThreadPriority(GetCurrentThread(), 5));
    EXPECT_FALSE(SetThreadPriority(nullptr, THREAD_PRIORITY_NORMAL));
    EXPECT_FALSE(SetThreadPriority(reinterpret_cast<HANDLE>(uintptr_t(12345)), THREAD_PRIORITY_NORMAL));
    EXPECT_EQ(GetThreadPriority(nullptr), THREAD_PRIORITY_ERROR_RETURN);
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL);
}

// What a joinable thread and its waiter share; the thread writes `result`
// without a lock, so only the wait can make it visible.
struct JoinProbe {
    std::promise<void> go;
    std::shared_future<void> started;
    int result = 0;
    HANDLE self = nullptr;
    DWORD selfWait = 0;
};

TEST(BeginThreadEx, WaitingReturnsOnceTheThreadHasEndedWithAllItWrote)
{
    JoinProbe probe;
    std::shared_future<void> go = probe.go.get_future().share();
    probe.started = go;
    unsigned id = 0;
    uintptr_t handle = _beginthreadex(nullptr, 0, [](void* p) -> unsigned {
        auto* probe = static_cast<JoinProbe*>(p);
        probe->started.wait();
        probe->selfWait = WaitForSingleObject(probe->self, INFINITE);
        probe->result = 42;
        return 0;
    }, &probe, 0, &id);
    ASSERT_NE(handle, 0u);
    EXPECT_NE(id, 0u);
    HANDLE thread = reinterpret_cast<HANDLE>(handle);
    probe.self = thread;
    // The handle reaches the thread while it runs, as one from _beginthread does.
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_BELOW_NORMAL));
    EXPECT_EQ(WaitForSingleObject(thread, 20), WAIT_TIMEOUT);
    probe.go.set_value();
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(probe.result, 42);
    EXPECT_EQ(probe.selfWait, WAIT_FAILED); // it would have waited for ever
    // An ended thread answers at once, as often as asked, until its handle is closed.
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(thread));
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_FAILED);
    EXPECT_FALSE(CloseHandle(thread));
}

TEST(BeginThreadEx, AClosedHandleLeavesTheThreadRunningAndFailuresGiveZero)
{
    std::promise<void> ran;
    std::future<void> done = ran.get_future();
    uintptr_t handle = _beginthreadex(nullptr, 64 * 1024, [](void* p) -> unsigned {
        Sleep(20);
        static_cast<std::promise<void>*>(p)->set_value();
        return 0;
    }, &ran, 0, nullptr);
    ASSERT_NE(handle, 0u);
    EXPECT_TRUE(CloseHandle(reinterpret_cast<HANDLE>(handle)));
    // Waits on the thread: 5 s is hundreds of times its 20 ms.
    EXPECT_EQ(done.wait_for(std::chrono::seconds(5)), std::future_status::ready);

    auto idle = [](void*) -> unsigned { return 0; };
    plat::SetThreadStartFailure(true);
    EXPECT_EQ(_beginthreadex(nullptr, 0, idle, nullptr, 0, nullptr), 0u);
    plat::SetThreadStartFailure(false);
    EXPECT_EQ(_beginthreadex(nullptr, 0, nullptr, nullptr, 0, nullptr), 0u);
    EXPECT_EQ(_beginthreadex(nullptr, 0, idle, nullptr, 4 /* suspended */, nullptr), 0u);

    // Threads from _beginthread and other handles cannot be waited for.
    uintptr_t detached = _beginthread([](void*) {}, 0, nullptr);
    ASSERT_NE(detached, static_cast<uintptr_t>(-1));
    EXPECT_EQ(WaitForSingleObject(reinterpret_cast<HANDLE>(detached), 0), WAIT_FAILED);
    EXPECT_EQ(WaitForSingleObject(GetCurrentThread(), 0), WAIT_FAILED);
    EXPECT_FALSE(CloseHandle(nullptr));
}

} // namespace
