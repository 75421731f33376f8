/*
 * Describes the running process from two optional values, gCommandLine and gExecutablePath, both
 * guarded by gMutex, and falls back to /proc/self while they are unset. A command line read from
 * the system is kept for later calls, whereas the executable's path is looked up again each time.
 * The working-folder calls check their arguments and go to the C library, _chdir after resolving
 * its path.
 */
#include "Platform/system/WinProcess.h"

#include "Platform/system/PathResolver.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

std::mutex gMutex;
std::optional<std::string> gCommandLine;
std::optional<std::string> gExecutablePath;

// /proc/self/cmdline holds the arguments separated by NULs.
std::string SystemCommandLine()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    // The trailing NULs must be gone by now, or the line would end in blanks: "game\0-w\0" becomes
    // "game -w".
    for (char& c : text)
        if (c == '\0')
            c = ' ';
    return text;
}

std::string SystemExecutablePath()
{
    // readlink cuts a long path without saying so: a full buffer is read again larger.
    std::string buffer(PATH_MAX, '\0');
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n <= 0)
            return std::string();
        if (static_cast<size_t>(n) < buffer.size())
            return buffer.substr(0, static_cast<size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

LPSTR GetCommandLineA()
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (!gCommandLine)
        gCommandLine = SystemCommandLine();
    // The pointer leads into gCommandLine itself and is used after the lock is released: it holds
    // until SetProcessArguments replaces or resets the string, and what a caller writes through it
    // shows in later calls.
    return gCommandLine->data();
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size)
{
    if (module || !buffer || size == 0)
        return 0;
    std::string path;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        path = gExecutablePath ? *gExecutablePath : SystemExecutablePath();
    }
    if (path.empty())
        return 0;
    // One byte is kept for the NUL. A path of 10 characters with size 8 copies 7 and returns 8;
    // with size 11 it copies 10 and returns 10.
    size_t n = std::min<size_t>(path.size(), size - 1);
    std::memcpy(buffer, path.data(), n);
    buffer[n] = '\0';
    return n < path.size() ? size : static_cast<DWORD>(n);
}

char* _getcwd(char* buffer, int size)
{
    if (!buffer || size <= 0) {
        errno = EINVAL;
        return nullptr;
    }
    return getcwd(buffer, static_cast<size_t>(size));
}

int _chdir(const char* path)
{
    if (!path) {
        errno = EINVAL;
        return -1;
    }
    return chdir(plat::ResolvePath(path).c_str());
}

namespace plat {

void SetProcessArguments(int argc, const char* const* argv)
{
    if (!argv) {
        std::lock_guard<std::mutex> lock(gMutex);
        gCommandLine.reset();
        return;
    }
    std::string line;
    for (int i = 0; i < argc && argv[i]; ++i) {
        if (i > 0)
            line += ' ';
        line += argv[i];
    }
    std::lock_guard<std::mutex> lock(gMutex);
    gCommandLine = std::move(line);
}

void SetExecutablePath(const char* path)
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (path)
        gExecutablePath = path;
    else
        gExecutablePath.reset();
}

} // namespace plat
