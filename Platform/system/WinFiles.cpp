/*
 * Implements Windows-style file calls and some C file helpers on Linux system calls. A caller's
 * path is first turned into its on-disk spelling by ResolvePath, and after an entry is created,
 * removed or renamed NoteEntryChanged drops its folder's listing, so that later look-ups see the
 * change. The helpers can be chained into a save that keeps the old file until the new one is
 * complete: CreateNewFileBeside opens a temporary file, TakePermissions and SyncFile prepare it,
 * and MoveFileExA puts it over the target.
 */
#include "Platform/system/WinFiles.h"

#include "Platform/system/FileAt.h"
#include "Platform/system/PathResolver.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool LStat(const std::string& path, struct stat& st) { return lstat(path.c_str(), &st) == 0; }

// While set, SyncFolder fails without touching the disk; a move made before the sync stays done.
std::atomic<bool> gFolderSyncFails{false};

bool SyncFolder(const std::string& folder)
{
    if (gFolderSyncFails)
        return false;
    // A new or renamed entry is sure to survive a crash only once its folder is synced; syncing
    // the file alone need not cover its name.
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

// A renamed entry keeps the case it is given when only its case changes.
std::string RenameTarget(const std::string& source, const char* target)
{
    std::string resolved = plat::ResolvePath(target);
    std::string given = plat::ToSlashes(target);
    struct stat a, b;
    // ResolvePath gives back the old spelling here. Renaming "data/Save.dat" to "DATA/SAVE.DAT"
    // keeps the folder as found on disk and takes the name from the caller: "data/SAVE.DAT".
    if (resolved != given && LStat(source, a) && LStat(resolved, b) && plat::SameEntry(a, b)) {
        return resolved.substr(0, resolved.rfind('/') + 1) + given.substr(given.rfind('/') + 1);
    }
    return resolved;
}

bool RenameNoReplace(const std::string& from, const std::string& to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Other errors, an existing target among them, are final.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without the flag: a short race is accepted there.
    struct stat st;
    return !LStat(to, st) && rename(from.c_str(), to.c_str()) == 0;
}

// The C runtime's mode without what glibc does not know, plus close-on-exec.
std::string PosixMode(const char* mode)
{
    // "rt, ccs=UTF-8" becomes "re": copying stops at the comma and the 't' is dropped.
    std::string out;
    for (const char* c = mode; *c && *c != ','; ++c)
        if (std::string_view("rwa+bx").find(*c) != std::string_view::npos)
            out += *c;
    return out + "e";
}

// The last component of a path, trailing separators ignored.
std::string NameIn(const std::string& path)
{
    size_t end = path.find_last_not_of('/');
    // An empty path or one of separators only has no name, while "saves/slot1/" gives "slot1".
    if (end == std::string::npos)
        return std::string();
    size_t slash = path.rfind('/', end);
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(start, end + 1 - start);
}

// The C runtime's modes that read.
bool Reads(const char* mode)
{
    return mode[0] == 'r';
}

// The file mask new files get: the system tells it without changing it.
mode_t CurrentUmask()
{
    // This value stands when the status file cannot be read or has no such line.
    mode_t mask = 022;
    if (FILE* status = fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned value;
        while (fgets(line, sizeof line, status))
            if (sscanf(line, "Umask: %o", &value) == 1)
                mask = static_cast<mode_t>(value);
        fclose(status);
    }
    return mask;
}

// A folder gives EISDIR as before; anything else that is no regular file is
// named in one line.
FILE* Refuse(const std::string& path, const struct stat& st)
{
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return nullptr;
    }
    // Printed before errno is set, since the output itself may change errno.
    std::fprintf(stderr, "system: \"%s\" is no regular file: not opened\n", path.c_str());
    errno = EINVAL;
    return nullptr;
}

// A reader waits for nothing: a pipe, device or socket is refused before the
// open could block or act on it, and again if one took the name meanwhile.
FILE* OpenToRead(const std::string& resolved, const char* mode)
{
    struct stat st;
    if (stat(resolved.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return Refuse(resolved, st);
    bool update = std::string_view(mode).find('+') != std::string_view::npos;
    int fd = open(resolved.c_str(), (update ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    bool measured = fstat(fd, &st) == 0;
    if (!measured || !S_ISREG(st.st_mode)) {
        close(fd);
        return measured ? Refuse(resolved, st) : nullptr;
    }
    // O_NONBLOCK served only the open, so it is cleared before the stream is made. Until fdopen
    // succeeds the descriptor still belongs to this function and has to be closed here.
    FILE* file = fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0 ? fdopen(fd, PosixMode(mode).c_str()) : nullptr;
    if (!file)
        close(fd);
    return file;
}

// An open folder and the name of an entry in it.
struct EntryAt {
    // The name is empty for the root, so a user has to check it as well as the descriptor.
    explicit EntryAt(const std::string& path)
        : folder(open(plat::ParentFolder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), name(NameIn(path))
    {
    }

    plat::Descriptor folder;
    std::string name;
};

} // namespace

BOOL DeleteFileA(LPCSTR path)
{
    if (!path)
        return FALSE;
    std::string resolved = plat::ResolvePath(path);
    struct stat st;
    // LStat does not follow links, so a link is deleted as a link, even one that leads to a
    // folder.
    if (!LStat(resolved, st) || S_ISDIR(st.st_mode) || unlink(resolved.c_str()) != 0)
        return FALSE;
    plat::NoteEntryChanged(resolved);
    return TRUE;
}

BOOL CopyFileA(LPCSTR existing, LPCSTR target, BOOL failIfExists)
{
    if (!existing || !target)
        return FALSE;
    std::string to = plat::ResolvePath(target);
    EntryAt from(plat::ResolvePath(existing));
    EntryAt into(to);
    // The `true` has a link at the source followed: what it leads to is copied, not the link.
    if (!from.folder.IsOpen() || !into.folder.IsOpen() || from.name.empty() || into.name.empty() ||
        !plat::CopyFileAt(from.folder.Get(), from.name, true, into.folder.Get(), into.name, failIfExists != FALSE))
        return FALSE;
    plat::NoteEntryChanged(to);
    return TRUE;
}

BOOL MoveFileExA(LPCSTR existing, LPCSTR target, DWORD flags)
{
    if (!existing || !target)
        return FALSE;
    std::string from = plat::ResolvePath(existing);
    std::string to = RenameTarget(from, target);
    struct stat fromStat, toStat;
    if (!LStat(from, fromStat))
        return FALSE;
    // Two names for one entry, as in a mere change of case on a case-insensitive file system, do
    // not count as replacing and need no flag.
    bool replacing = LStat(to, toStat) && !plat::SameEntry(fromStat, toStat);
    if (replacing && (!(flags & MOVEFILE_REPLACE_EXISTING) || S_ISDIR(toStat.st_mode)))
        return FALSE;
    bool moved = (flags & MOVEFILE_REPLACE_EXISTING) ? rename(from.c_str(), to.c_str()) == 0
                                                     : RenameNoReplace(from, to);
    if (!moved)
        return FALSE;
    // The listings are dropped before the syncs, because those can still make the call fail after
    // the move has happened.
    plat::NoteEntryChanged(from);
    plat::NoteEntryChanged(to);
    if (flags & MOVEFILE_WRITE_THROUGH) {
        std::string toFolder = plat::ParentFolder(to), fromFolder = plat::ParentFolder(from);
        // The target's folder goes first, so that the new name is on disk before the loss of the
        // old one is forced there. A move within one folder needs a single sync. FALSE from here
        // means that the move was made but may not be durable; it is not undone.
        if (!SyncFolder(toFolder) || (fromFolder != toFolder && !SyncFolder(fromFolder)))
            return FALSE;
    }
    return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR path)
{
    if (!path)
        return FALSE;
    std::string resolved = plat::ResolvePath(path);
    // rmdir takes only an empty folder, so one with entries is left alone and gives FALSE.
    if (rmdir(resolved.c_str()) != 0)
        return FALSE;
    plat::NoteEntryChanged(resolved);
    return TRUE;
}

int _mkdir(const char* path)
{
    if (!path) {
        errno = EINVAL;
        return -1;
    }
    std::string resolved = plat::ResolvePath(path);
    // The umask narrows 0777. On failure errno stays as mkdir set it.
    if (mkdir(resolved.c_str(), 0777) != 0)
        return -1;
    plat::NoteEntryChanged(resolved);
    return 0;
}

namespace plat {

FILE* FOpen(const char* path, const char* mode)
{
    if (!path || !mode) {
        errno = EINVAL;
        return nullptr;
    }
    std::string resolved = ResolvePath(path);
    if (Reads(mode))
        return OpenToRead(resolved, mode);
    struct stat st;
    // Asked before the open, because afterwards a file just created looks like an old one. Only a
    // new entry makes the folder's listing outdated.
    bool existed = LStat(resolved, st);
    FILE* file = fopen(resolved.c_str(), PosixMode(mode).c_str());
    if (!file)
        return nullptr;
    // Linux opens a folder for reading; the engine, like Windows, must not.
    if (fstat(fileno(file), &st) == 0 && S_ISDIR(st.st_mode)) {
        fclose(file);
        errno = EISDIR;
        return nullptr;
    }
    if (!existed)
        NoteEntryChanged(resolved);
    return file;
}

bool SyncFile(FILE* file)
{
    if (!file)
        return false;
    // An earlier write error counts even when flushing now succeeds. fflush has to come before
    // fsync, since it hands the stream's buffer to the system, which fsync then puts on disk; both
    // run even after a failure.
    bool ok = !ferror(file);
    ok = fflush(file) == 0 && ok;
    return fsync(fileno(file)) == 0 && ok;
}

FILE* CreateNewFileBeside(const char* path, std::string& created)
{
    created.clear();
    if (!path || !path[0])
        return nullptr;
    // mkostemp replaces the six X in place with characters that make an unused name: "save.dat"
    // may give "save.dat.new.a1B2c3". RemoveStaleFilesBeside relies on this form.
    std::string pattern = ResolvePath(path) + ".new.XXXXXX";
    int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // Held while the file is open, so that a writer tidying the folder sees it is in use.
    flock(fd, LOCK_EX | LOCK_NB);
    FILE* file = fdopen(fd, "wb");
    // Without a stream the descriptor is still owned here, so it is closed and the file removed;
    // `created` stays empty.
    if (!file) {
        close(fd);
        unlink(pattern.c_str());
        return nullptr;
    }
    NoteEntryChanged(pattern);
    created = pattern;
    return file;
}

long long WriteTimeOf(FILE* file)
{
    struct stat st;
    if (!file || fstat(fileno(file), &st) != 0)
        return -1;
    // The same nanosecond count that RemoveStaleFilesBeside compares: 2 s and 5 ns give
    // 2000000005.
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

int RemoveStaleFilesBeside(const char* path, long long beforeNs)
{
    if (!path || !path[0])
        return 0;
    const std::string resolved = ResolvePath(path);
    const std::string prefix = NameIn(resolved) + ".new.";
    const std::string folder = ParentFolder(resolved);
    DIR* listing = opendir(folder.c_str());
    if (!listing)
        return 0;
    // Names are collected first and deleted after the listing is closed, so that readdir does not
    // run over a folder this function is changing.
    std::vector<std::string> stale;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        // For "save.dat" the prefix has 13 characters, so only names of exactly 19 go on.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        struct stat st;
        const std::string full = folder + "/" + name;
        if (!LStat(full, st) || !S_ISREG(st.st_mode))
            continue;
        // Strictly older: a file with the very time given stays.
        if (static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec < beforeNs)
            stale.push_back(full);
    }
    closedir(listing);
    int removed = 0;
    for (const std::string& full : stale) {
        // A writer that is still at work holds its file's lock; a killed one held it no longer.
        Descriptor file(open(full.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!file.IsOpen() || flock(file.Get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        if (unlink(full.c_str()) == 0) {
            NoteEntryChanged(full);
            ++removed;
        }
    }
    return removed;
}

bool TakePermissions(FILE* file, const char* path)
{
    if (!file || !path)
        return false;
    struct stat st;
    // A file from mkostemp starts with mode 0600, so it takes the bits of the regular file at
    // `path`, or else what a new file would get: 0644 with a umask of 022.
    mode_t mode = LStat(ResolvePath(path), st) && S_ISREG(st.st_mode) ? st.st_mode & 0777 : 0666 & ~CurrentUmask();
    return fchmod(fileno(file), mode) == 0;
}

bool SyncFolderOf(const char* path)
{
    return path && SyncFolder(ParentFolder(ResolvePath(path)));
}

void SetFolderSyncFailure(bool fail)
{
    gFolderSyncFails = fail;
}

} // namespace plat
