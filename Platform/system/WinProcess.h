#pragma once
// The process: its command line, the executable's path and the working
// folder, under the Windows and C-runtime names.

#include "Platform/system/WinTypes.h"

// The 8-bit command line: the program path and the arguments joined with
// single blanks (the engine cuts it into tokens itself).
LPSTR GetCommandLineA();

// The executable's full path for a null module (any other module gives 0).
// Returns the length copied; a path that does not fit is cut, terminated,
// and the buffer size returned.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);

// The working folder; null when it does not fit (or cannot be read).
char* _getcwd(char* buffer, int size);

// Changes the working folder: 0, or -1 with errno.
int _chdir(const char* path);

namespace plat {

// Called once by the program's main, before anything reads the command line,
// so that GetCommandLineA can answer. Without it (or after a call with null
// argv) the command line is read from the system.
void SetProcessArguments(int argc, const char* const* argv);

// Makes GetModuleFileNameA answer `path` (a test places data beside a test
// binary this way); null returns to the real executable.
void SetExecutablePath(const char* path);

} // namespace plat
