#pragma once
// Starting threads, their priorities and atomic 32-bit counters.

#include "Platform/system/WinTypes.h"

using ThreadFunction = void (*)(void* argument);

// Runs function(argument) on a new detached thread: its handle, or null when it cannot start.
HANDLE StartThread(ThreadFunction function, void* argument);

// 1 above normal, 2 highest, -1 below normal, -2 lowest, anything else normal; a null thread
// is the calling one.
void SetThreadPriorityLevel(int level, HANDLE thread = nullptr);

// Each returns the new value.
LONG AtomicIncrement(volatile LONG* counter);
LONG AtomicDecrement(volatile LONG* counter);
