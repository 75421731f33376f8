/*
 * Lists folders and copies files relative to open folder descriptors. CopyFileAt checks source and
 * target, has WriteCopyBeside fill a new file in the target's folder, and then renames that file
 * over the target, so the target name never shows a half-written copy. When writing or renaming
 * fails, the temporary file is unlinked and the target is left as it was.
 */
#include "Platform/system/FileAt.h"

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {
namespace {

// Loops because write may accept fewer bytes than asked; a count of zero is treated as failure so
// the loop cannot spin.
bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        // An interrupted call wrote nothing and is simply repeated.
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

// Six random letters or digits, as mkstemp would choose them.
std::string RandomSuffix()
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[6] = {};
    // Without six bytes from the kernel, the process id and a shared counter vary the name between
    // processes and calls; CreateUniqueAt still catches a clash.
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        static unsigned counter = 0;
        unsigned seed = static_cast<unsigned>(getpid()) * 2654435761u + __atomic_add_fetch(&counter, 1, __ATOMIC_RELAXED);
        for (unsigned char& b : bytes)
            b = static_cast<unsigned char>(seed >>= 3);
    }
    std::string out;
    // Subtracting 1 leaves out the terminating zero: 62 characters, so byte 200 gives index 14,
    // the letter o.
    for (unsigned char b : bytes)
        out += kLetters[b % (sizeof kLetters - 1)];
    return out;
}

// A new file of its own in the folder, created exclusively; its name goes to `name`.
int CreateUniqueAt(int folder, const std::string& target, std::string& name)
{
    // A long target name leaves no room for the suffix.
    const std::string base = target.size() + 12 <= NAME_MAX ? target + ".~copy" : std::string(".~copy");
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = base + RandomSuffix();
        // O_EXCL ensures a new file, not an existing one or a link. Only a name clash is worth
        // another try; other errors end the loop.
        int fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Writes the copy into a new file beside the target; its name on success.
bool WriteCopyBeside(int source, const struct stat& sourceStat, int folder, const std::string& target, std::string& temp)
{
    int fd = CreateUniqueAt(folder, target, temp);
    if (fd < 0)
        return false;
    timespec times[2] = {sourceStat.st_atim, sourceStat.st_mtim};
    // The times are set after the contents, as writing would change the modification time. The
    // mask drops the set-id and sticky bits.
    bool ok = CopyContents(source, fd) && fchmod(fd, sourceStat.st_mode & 0777) == 0 && futimens(fd, times) == 0;
    // close stands first so that it runs even after an earlier failure, and its own error also
    // fails the copy.
    ok = close(fd) == 0 && ok;
    if (!ok)
        unlinkat(folder, temp.c_str(), 0);
    return ok;
}

} // namespace

void Descriptor::Reset(int fd)
{
    // Takes over fd and closes the one held before; a negative value means none is held.
    if (fd_ >= 0)
        close(fd_);
    fd_ = fd;
}

bool ListNames(int folder, std::vector<std::string>& names)
{
    names.clear();
    // A descriptor opened only to name the folder cannot be read: the listing reads a copy.
    int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // On success dir owns fd and closedir closes it; on failure fd must still be closed here.
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return false;
    }
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(std::move(name));
    }
    closedir(dir);
    return true;
}

bool CopyFileAt(int fromFolder, const std::string& fromName, bool followLink, int toFolder,
                const std::string& toName, bool failIfExists)
{
    // Never waits on a pipe or device that took the file's place.
    int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
    int source = openat(fromFolder, fromName.c_str(), flags);
    if (source < 0)
        return false;
    struct stat sourceStat, targetStat;
    // Links are not followed, so a link at the target is judged, and later replaced, as itself.
    bool targetExists = fstatat(toFolder, toName.c_str(), &targetStat, AT_SYMLINK_NOFOLLOW) == 0;
    std::string temp;
    // The order matters: the source is known to be a regular file before F_SETFL clears O_NONBLOCK
    // for the reads, and nothing is created until the target has passed the checks against folders
    // and against copying a file onto itself.
    bool ok = fstat(source, &sourceStat) == 0 && S_ISREG(sourceStat.st_mode) &&
              fcntl(source, F_SETFL, O_RDONLY) == 0 && !(failIfExists && targetExists) &&
              !(targetExists && (S_ISDIR(targetStat.st_mode) || SameEntry(sourceStat, targetStat))) &&
              WriteCopyBeside(source, sourceStat, toFolder, toName, temp);
    close(source);
    if (!ok)
        return false;
    if (renameat(toFolder, temp.c_str(), toFolder, toName.c_str()) != 0) {
        unlinkat(toFolder, temp.c_str(), 0);
        return false;
    }
    return true;
}

} // namespace plat
