/*
 * Starts threads through the C runtime, sets their priorities and wraps the interlocked counters.
 * A detached thread comes from _beginthread, which closes the handle itself when the function
 * ends; a joinable one comes from _beginthreadex, whose handle stays open until JoinThread closes
 * it.
 */
#include "Engine/foundation/Threads.h"

#include "Platform/system/WinSync.h"
#include "Platform/system/WinThreads.h"

HANDLE StartThread(ThreadFunction function, void* argument)
{
    uintptr_t thread = _beginthread(function, 0, argument);
    if (thread == static_cast<uintptr_t>(-1) || thread == 1)
        return nullptr;
    return reinterpret_cast<HANDLE>(thread);
}

namespace {

// Packs function and argument into the single pointer a thread start can carry.
struct JoinableStart {
    ThreadFunction function;
    void* argument;
};

unsigned RunJoinable(void* start)
{
    // The new thread owns the block; copying it out lets the block go before a possibly long run.
    JoinableStart call = *static_cast<JoinableStart*>(start);
    delete static_cast<JoinableStart*>(start);
    call.function(call.argument);
    return 0;
}

}  // namespace

HANDLE StartJoinableThread(ThreadFunction function, void* argument)
{
    if (!function)
        return nullptr;
    auto* start = new JoinableStart{function, argument};
    uintptr_t thread = _beginthreadex(nullptr, 0, &RunJoinable, start, 0, nullptr);
    // Zero means no thread started, so the block still belongs to this side.
    if (thread == 0) {
        delete start;
        return nullptr;
    }
    return reinterpret_cast<HANDLE>(thread);
}

void JoinThread(HANDLE thread)
{
    if (!thread)
        return;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

void SetThreadPriorityLevel(int level, HANDLE thread)
{
    int priority;
    switch (level) {
    case 1:
        priority = THREAD_PRIORITY_ABOVE_NORMAL;
        break;
    case 2:
        priority = THREAD_PRIORITY_HIGHEST;
        break;
    case -1:
        priority = THREAD_PRIORITY_BELOW_NORMAL;
        break;
    case -2:
        priority = THREAD_PRIORITY_LOWEST;
        break;
    default:
        priority = THREAD_PRIORITY_NORMAL;
        break;
    }
    SetThreadPriority(thread ? thread : GetCurrentThread(), priority);
}

LONG AtomicIncrement(volatile LONG* counter)
{
    return InterlockedIncrement(counter);
}

LONG AtomicDecrement(volatile LONG* counter)
{
    return InterlockedDecrement(counter);
}
