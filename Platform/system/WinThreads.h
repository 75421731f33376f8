#pragma once
// Threads under the C-runtime and Windows names: starting a detached thread
// and thread priorities.

#include "Platform/system/WinTypes.h"

#include <cstdint>

// Starts start(argument) on a new detached thread (stackSize 0: the default).
// Returns the thread's handle, or (uintptr_t)-1 when it cannot start. The
// handle is valid for SetThreadPriority while the thread runs.
uintptr_t _beginthread(void (*start)(void*), unsigned stackSize, void* argument);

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

// While on, _beginthread fails as when the system has no threads left.
void SetThreadStartFailure(bool fail);

} // namespace plat
