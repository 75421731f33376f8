#pragma once
// Threads under the C-runtime and Windows names: starting a detached or a
// joinable thread, waiting for a joinable one, and thread priorities.

#include "Platform/system/WinTimer.h"
#include "Platform/system/WinTypes.h"

#include <cstdint>

// Starts start(argument) on a new detached thread (stackSize 0: the default).
// Returns the thread's handle, or (uintptr_t)-1 when it cannot start. The
// handle is valid for SetThreadPriority while the thread runs.
uintptr_t _beginthread(void (*start)(void*), unsigned stackSize, void* argument);

// Starts start(argument) on a new thread that can be waited for (security is
// ignored; flags must be 0: no suspended start). Returns its handle, or 0 when
// it cannot start; *threadId, when given, gets a number of the thread. The
// handle stays valid, also after the thread ends, until CloseHandle.
uintptr_t _beginthreadex(void* security, unsigned stackSize, unsigned (*start)(void*), void* argument,
                         unsigned flags, unsigned* threadId);

constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

// For a handle from _beginthreadex: waits up to `milliseconds` (or INFINITE)
// until the thread has returned from its function and ended. WAIT_OBJECT_0
// then, WAIT_TIMEOUT when it still runs, WAIT_FAILED for any other handle or
// when the thread would wait for itself. Everything the thread did happens
// before the wait returns.
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);

// Frees a handle from _beginthreadex; a thread not waited for runs on
// detached. FALSE for any other handle.
BOOL CloseHandle(HANDLE object);

// A handle that stands for the calling thread wherever it is used.
HANDLE GetCurrentThread();

constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

// Sets one of the levels above: FALSE for another level or a handle of no
// running thread. On Linux the level becomes the thread's niceness relative
// to the process's; where the system does not permit that niceness, the level
// is still recorded and the thread runs on as it was.
BOOL SetThreadPriority(HANDLE thread, int level);

// The level last set; THREAD_PRIORITY_ERROR_RETURN for a bad handle.
int GetThreadPriority(HANDLE thread);

namespace plat {

// While on, _beginthread and _beginthreadex fail as when the system has no
// threads left.
void SetThreadStartFailure(bool fail);

} // namespace plat
