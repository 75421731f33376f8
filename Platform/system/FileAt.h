#pragma once
// File operations relative to an open folder, naming each entry exactly as the
// folder lists it: no path rules apply, so a '\\' or ".." inside a name is
// part of the name. Internal to the system layer.

#include <string>
#include <sys/stat.h>
#include <vector>

namespace plat {

// Whether two descriptions are of one entry.
inline bool SameEntry(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A file descriptor that closes itself.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { Reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int Get() const { return fd_; }
    // Closes the one held and takes `fd`.
    void Reset(int fd = -1);

private:
    int fd_;
};

// The names of the folder's entries but "." and "..", taken whole; false when
// the folder cannot be read. The descriptor may be an O_PATH one.
bool ListNames(int folder, std::vector<std::string>& names);

// Copies the regular file `fromName` in one open folder to `toName` in
// another, keeping its permission bits and times. The copy is written beside
// the target and renamed over it, so a failed copy leaves an old target as it
// was and a link at the target is replaced, never written through. Without
// `followLink` a link at the source is not copied. False when the target
// exists and `failIfExists`, or is a folder or the source itself.
bool CopyFileAt(int fromFolder, const std::string& fromName, bool followLink, int toFolder,
                const std::string& toName, bool failIfExists);

} // namespace plat
