#include "Platform/system/WinFiles.h"

#include "Platform/system/PathResolver.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool LStat(const std::string& path, struct stat& st) { return lstat(path.c_str(), &st) == 0; }

bool SameEntry(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool CopyContents(int from, int to)
{
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!WriteAll(to, buffer, static_cast<size_t>(n)))
            return false;
    }
}

// Writes the copy into a new file beside the target; its path on success.
bool WriteCopyBeside(int source, const struct stat& sourceStat, const std::string& target, std::string& temp)
{
    std::string pattern = target + ".~copyXXXXXX";
    int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    timespec times[2] = {sourceStat.st_atim, sourceStat.st_mtim};
    bool ok = CopyContents(source, fd) && fchmod(fd, sourceStat.st_mode & 0777) == 0 &&
              futimens(fd, times) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok) {
        unlink(pattern.c_str());
        return false;
    }
    temp = pattern;
    return true;
}

bool SyncFolder(const std::string& folder)
{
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
    if (resolved != given && LStat(source, a) && LStat(resolved, b) && SameEntry(a, b)) {
        return resolved.substr(0, resolved.rfind('/') + 1) + given.substr(given.rfind('/') + 1);
    }
    return resolved;
}

bool RenameNoReplace(const std::string& from, const std::string& to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without the flag: a short race is accepted there.
    struct stat st;
    return !LStat(to, st) && rename(from.c_str(), to.c_str()) == 0;
}

// The C runtime's mode without what glibc does not know, plus close-on-exec.
std::string PosixMode(const char* mode)
{
    std::string out;
    for (const char* c = mode; *c && *c != ','; ++c)
        if (std::string_view("rwa+bx").find(*c) != std::string_view::npos)
            out += *c;
    return out + "e";
}

} // namespace

BOOL DeleteFileA(LPCSTR path)
{
    if (!path)
        return FALSE;
    std::string resolved = plat::ResolvePath(path);
    struct stat st;
    if (!LStat(resolved, st) || S_ISDIR(st.st_mode) || unlink(resolved.c_str()) != 0)
        return FALSE;
    plat::NoteEntryChanged(resolved);
    return TRUE;
}

BOOL CopyFileA(LPCSTR existing, LPCSTR target, BOOL failIfExists)
{
    if (!existing || !target)
        return FALSE;
    std::string from = plat::ResolvePath(existing);
    std::string to = plat::ResolvePath(target);
    int source = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return FALSE;
    struct stat sourceStat, targetStat;
    bool targetExists = LStat(to, targetStat);
    std::string temp;
    bool ok = fstat(source, &sourceStat) == 0 && S_ISREG(sourceStat.st_mode) &&
              !(failIfExists && targetExists) &&
              !(targetExists && (S_ISDIR(targetStat.st_mode) || SameEntry(sourceStat, targetStat))) &&
              WriteCopyBeside(source, sourceStat, to, temp);
    close(source);
    if (!ok)
        return FALSE;
    if (rename(temp.c_str(), to.c_str()) != 0) {
        unlink(temp.c_str());
        return FALSE;
    }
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
    bool replacing = LStat(to, toStat) && !SameEntry(fromStat, toStat);
    if (replacing && (!(flags & MOVEFILE_REPLACE_EXISTING) || S_ISDIR(toStat.st_mode)))
        return FALSE;
    bool moved = (flags & MOVEFILE_REPLACE_EXISTING) ? rename(from.c_str(), to.c_str()) == 0
                                                     : RenameNoReplace(from, to);
    if (!moved)
        return FALSE;
    plat::NoteEntryChanged(from);
    plat::NoteEntryChanged(to);
    if (flags & MOVEFILE_WRITE_THROUGH) {
        std::string toFolder = plat::ParentFolder(to), fromFolder = plat::ParentFolder(from);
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
    struct stat st;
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
    bool ok = !ferror(file);
    ok = fflush(file) == 0 && ok;
    return fsync(fileno(file)) == 0 && ok;
}

} // namespace plat
