#include "Platform/system/WinShell.h"

#include "Platform/system/PathResolver.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

// What ShellExecuteA answers once the opener has started (any value above 32).
constexpr INT kStarted = 42;

std::mutex gMutex;
bool gRecording = false;
std::vector<plat::ShellOpenCall> gRecorded;
std::string gProgram = "xdg-open";

std::string AppDataFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/')
        return data;
    const char* home = std::getenv("HOME");
    if (home && home[0])
        return std::string(home) + "/.local/share";
    return std::string();
}

HINSTANCE ShellResult(INT code) { return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(code)); }

// "scheme:" of two or more characters: an address, not a path (so "C:" is a path).
bool IsAddress(const char* target)
{
    const char* c = target;
    if (!std::isalpha(static_cast<unsigned char>(*c)))
        return false;
    while (std::isalnum(static_cast<unsigned char>(*c)) || *c == '+' || *c == '-' || *c == '.')
        ++c;
    return *c == ':' && c - target >= 2;
}

// Waits for the opener so that it does not stay behind as a zombie.
void ReapLater(pid_t pid)
{
    try {
        std::thread([pid] {
            int status;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (...) {
        // Without a thread the finished opener stays a zombie until we exit.
    }
}

INT Spawn(const plat::ShellOpenCall& call)
{
    posix_spawnattr_t attr;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_init(&actions);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (!call.folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, call.folder.c_str());

    char* argv[] = {const_cast<char*>(call.program.c_str()), const_cast<char*>(call.target.c_str()), nullptr};
    pid_t pid;
    int error = posix_spawnp(&pid, call.program.c_str(), &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (error != 0)
        return error == ENOMEM || error == EAGAIN ? SE_ERR_OOM : SE_ERR_NOASSOC;
    ReapLater(pid);
    return kStarted;
}

} // namespace

HRESULT SHGetFolderPathA(HWND, int folder, HANDLE, DWORD, LPSTR path)
{
    if (!path || (folder & ~CSIDL_FLAG_CREATE) != CSIDL_APPDATA)
        return E_INVALIDARG;
    std::string found = AppDataFolder();
    if (found.empty() || found.size() >= static_cast<size_t>(MAX_PATH))
        return E_FAIL;
    std::memcpy(path, found.c_str(), found.size() + 1);
    return S_OK;
}

HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR target, LPCSTR parameters, LPCSTR folder, INT)
{
    if ((verb && verb[0] && strcasecmp(verb, "open") != 0) || (parameters && parameters[0]))
        return ShellResult(SE_ERR_NOASSOC);
    if (!target || !target[0])
        return ShellResult(SE_ERR_FNF);
    // The opener would take such a target for one of its options.
    if (target[0] == '-')
        return ShellResult(SE_ERR_ACCESSDENIED);

    const bool address = IsAddress(target);
    plat::ShellOpenCall call;
    call.target = address ? std::string(target) : plat::ResolvePath(target);
    struct stat st;
    if (!address && stat(call.target.c_str(), &st) != 0)
        return ShellResult(SE_ERR_FNF);
    if (folder && folder[0])
        call.folder = plat::ResolvePath(folder);
    {
        std::lock_guard<std::mutex> lock(gMutex);
        call.program = gProgram;
        if (gRecording) {
            gRecorded.push_back(call);
            return ShellResult(kStarted);
        }
    }
    return ShellResult(Spawn(call));
}

namespace plat {

void RecordShellOpens(bool on)
{
    std::lock_guard<std::mutex> lock(gMutex);
    gRecording = on;
    gRecorded.clear();
}

std::vector<ShellOpenCall> TakeRecordedShellOpens()
{
    std::lock_guard<std::mutex> lock(gMutex);
    std::vector<ShellOpenCall> calls;
    calls.swap(gRecorded);
    return calls;
}

void SetShellOpenProgram(const char* program)
{
    std::lock_guard<std::mutex> lock(gMutex);
    gProgram = program ? program : "xdg-open";
}

} // namespace plat
