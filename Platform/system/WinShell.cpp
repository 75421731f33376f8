/*
 * Finds the per-user data folder and opens documents or addresses by starting another program.
 * ShellExecuteA checks a request and turns it into a ShellOpenCall, adds the program name under
 * gMutex, then either records the call or passes it to Spawn, which starts the child and leaves
 * its exit to a detached thread. gMutex guards the recording state and the program name; the two
 * flags of the home-folder lookup are atomics because that path takes no lock.
 */
#include "Platform/system/WinShell.h"

#include "Platform/system/PathResolver.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// What ShellExecuteA answers once the opener has started (any value above 32).
constexpr INT kStarted = 42;

std::mutex gMutex;
bool gRecording = false;
std::vector<plat::ShellOpenCall> gRecorded;
std::string gProgram = "xdg-open";

std::atomic<bool> gUserDatabaseFails{false};
std::atomic<bool> gNoHomeTold{false};

// The user's home folder from the password database; empty when it has none.
std::string PasswordHome()
{
    if (gUserDatabaseFails)
        return std::string();
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 16384);
    passwd entry;
    passwd* found = nullptr;
    int error;
    // ERANGE means the buffer was too small for the entry. Doubling stops at 1 MiB: from 16384
    // bytes that is six doublings, and the last size is still tried.
    while ((error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    // A user id without an entry gives error 0 with a null `found`, so both are checked.
    return error == 0 && found && found->pw_dir && found->pw_dir[0] == '/' ? std::string(found->pw_dir) : std::string();
}

// HOME counts only as an absolute path: a relative one would move with the working folder.
std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;
    std::string fromDatabase = PasswordHome();
    // exchange lets just one thread see false, so the message comes once even when several ask
    // together.
    if (fromDatabase.empty() && !gNoHomeTold.exchange(true))
        std::fprintf(stderr, "system: no home folder: HOME is not an absolute path and the user database names none\n");
    return fromDatabase;
}

std::string AppDataFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/')
        return data;
    std::string home = HomeFolder();
    // An empty home is passed on as it is; appending to it would yield "/.local/share" and hide
    // the failure from SHGetFolderPathA.
    return home.empty() ? home : home + "/.local/share";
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
    // "mailto:x" stops at the colon after 6 characters and is an address; "C:\x" stops after 1 and
    // is a path.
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
    // Blocked and ignored signals survive an exec. The child therefore starts with an empty mask
    // and with SIGPIPE and SIGCHLD at their defaults, whatever this process has set.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // Standard input is empty, so the opener cannot take input meant for this process.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (!call.folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, call.folder.c_str());

    char* argv[] = {const_cast<char*>(call.program.c_str()), const_cast<char*>(call.target.c_str()), nullptr};
    pid_t pid;
    int error = posix_spawnp(&pid, call.program.c_str(), &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // posix_spawnp returns its error instead of setting errno. Lack of memory or processes is told
    // apart from an opener that cannot start.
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
    // A path of MAX_PATH characters is already too long, as the NUL needs the last place.
    if (found.empty() || found.size() >= static_cast<size_t>(MAX_PATH))
        return E_FAIL;
    std::memcpy(path, found.c_str(), found.size() + 1);
    return S_OK;
}

HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR target, LPCSTR parameters, LPCSTR folder, INT)
{
    // A null or empty verb counts as "open", and an empty parameter string as none.
    if ((verb && verb[0] && strcasecmp(verb, "open") != 0) || (parameters && parameters[0]))
        return ShellResult(SE_ERR_NOASSOC);
    if (!target || !target[0])
        return ShellResult(SE_ERR_FNF);
    // The opener would take such a target for one of its options.
    if (target[0] == '-')
        return ShellResult(SE_ERR_ACCESSDENIED);

    const bool address = IsAddress(target);
    plat::ShellOpenCall call;
    // An address stays as given; resolving it as a path or looking for it on disk would make no
    // sense.
    call.target = address ? std::string(target) : plat::ResolvePath(target);
    struct stat st;
    if (!address && stat(call.target.c_str(), &st) != 0)
        return ShellResult(SE_ERR_FNF);
    if (folder && folder[0])
        call.folder = plat::ResolvePath(folder);
    {
        // The lock covers only the choice of program and the recording, and is released before
        // Spawn. Recording comes after the checks, so refused requests are not recorded.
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
    // Turning recording on or off drops the calls not yet taken.
    std::lock_guard<std::mutex> lock(gMutex);
    gRecording = on;
    gRecorded.clear();
}

std::vector<ShellOpenCall> TakeRecordedShellOpens()
{
    std::lock_guard<std::mutex> lock(gMutex);
    std::vector<ShellOpenCall> calls;
    // The swap empties gRecorded and leaves recording as it was, so each call is handed out once.
    calls.swap(gRecorded);
    return calls;
}

void SetUserDatabaseFailure(bool fail)
{
    gUserDatabaseFails = fail;
    gNoHomeTold = false;
}

void SetShellOpenProgram(const char* program)
{
    std::lock_guard<std::mutex> lock(gMutex);
    gProgram = program ? program : "xdg-open";
}

} // namespace plat
