#pragma once
// Starting threads, their priorities and atomic 32-bit counters.

#include "Platform/system/WinTypes.h"

using ThreadFunction = void (*)(void* argument);

// Runs function(argument) on a new detached thread: its handle, or null when it cannot start.
HANDLE StartThread(ThreadFunction function, void* argument);

// Runs function(argument) on a new thread that JoinThread waits for: its handle, or null when it
// cannot start. The handle also serves SetThreadPriorityLevel while the thread runs. Every
// handle from here goes to JoinThread once, from another thread, before what the function uses
// is destroyed:
//
//     HANDLE loader = StartJoinableThread(&LoadResources, this);
//     ...
//     JoinThread(loader); // the function has returned; all it wrote is visible here
HANDLE StartJoinableThread(ThreadFunction function, void* argument);

// Waits until the thread has returned from its function, then frees its handle. Null does
// nothing.
void JoinThread(HANDLE thread);

// 1 above normal, 2 highest, -1 below normal, -2 lowest, anything else normal; a null thread
// is the calling one.
void SetThreadPriorityLevel(int level, HANDLE thread = nullptr);

// Each returns the new value.
LONG AtomicIncrement(volatile LONG* counter);
LONG AtomicDecrement(volatile LONG* counter);
