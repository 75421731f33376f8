/*
 * Answers the Windows find calls from a snapshot. FindFirstFileA resolves the pattern, gathers the
 * matching entries with their attributes, sizes and times into a heap-allocated FindState, and
 * hands out that object's address as the search handle. FindNextFileA then copies one stored entry
 * per call and reads nothing from disk, so it reports the state at the start of the search.
 * FindClose frees the snapshot, after which the handle is dangling. The position in a FindState
 * has no lock, so threads sharing a handle must take turns.
 */
#include "Platform/system/WinFind.h"

#include "Platform/system/NameMatch.h"
#include "Platform/system/PathResolver.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// The listing is taken whole when the search starts, so entries may be
// deleted while the caller walks it.
struct FindState {
    std::vector<WIN32_FIND_DATAA> entries;
    size_t next = 0;
};

// 100-nanosecond intervals between 1601-01-01 and 1970-01-01.
constexpr uint64_t kEpochOffset = 116444736000000000ull;

// A time before 1970 also works: a negative tv_sec wraps as unsigned and the sum wraps back, as
// long as the result is not before 1601. One second and 250 ns after the epoch give kEpochOffset +
// 10000000 + 2.
FILETIME ToFileTime(const timespec& t)
{
    uint64_t ticks = kEpochOffset + static_cast<uint64_t>(t.tv_sec) * 10000000ull +
                     static_cast<uint64_t>(t.tv_nsec) / 100;
    return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

DWORD AttributesOf(const struct stat& st)
{
    DWORD attributes = 0;
    if (S_ISLNK(st.st_mode))
        attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    else if (S_ISDIR(st.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    // Read-only means that nobody has a write bit: mode 0444 sets it, 0644 does not, whoever is
    // asking.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

// `path` is relative to the folder `folderFd` (or the working folder).
bool Describe(int folderFd, const std::string& path, const std::string& name, WIN32_FIND_DATAA& data)
{
    struct stat st;
    // The name needs room for its terminating NUL, so one that fills cFileName is left out, not
    // cut. AT_SYMLINK_NOFOLLOW describes the link itself, so a link with a missing target is still
    // found.
    if (name.size() >= sizeof(WIN32_FIND_DATAA::cFileName) || fstatat(folderFd, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    data = WIN32_FIND_DATAA{};
    data.dwFileAttributes = AttributesOf(st);
    data.ftCreationTime = ToFileTime(st.st_ctim);
    data.ftLastAccessTime = ToFileTime(st.st_atim);
    data.ftLastWriteTime = ToFileTime(st.st_mtim);
    uint64_t size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
    // A file of 5 GiB (0x140000000 bytes) gives high 1 and low 0x40000000.
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(size);
    std::memcpy(data.cFileName, name.c_str(), name.size() + 1);
    return true;
}

// Windows lists "." and ".." first, then the names ignoring case.
struct SortKey {
    int rank;
    std::string folded;
    std::string name;
    // Compares the members in the order they are declared, so moving one changes the listing
    // order. The exact name comes last to settle names that differ only in case, such as "A.txt"
    // and "a.txt".
    auto operator<=>(const SortKey&) const = default;
};

SortKey SortKeyOf(const std::string& name)
{
    return SortKey{name == "." ? 0 : name == ".." ? 1 : 2, plat::FoldName(name), name};
}

void ListFolder(const std::string& folder, const std::string& pattern, std::vector<WIN32_FIND_DATAA>& out)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    std::string folded = plat::FoldName(pattern);
    // Sorted as keys with indices: the entries themselves are large.
    std::vector<WIN32_FIND_DATAA> found;
    std::vector<std::pair<SortKey, size_t>> order;
    while (dirent* entry = readdir(dir)) {
        SortKey key = SortKeyOf(entry->d_name);
        WIN32_FIND_DATAA data;
        if (plat::MatchesPattern(folded, key.folded) && Describe(dirfd(dir), key.name, key.name, data)) {
            // found.size() is the index that the push_back below is about to fill, so the two
            // lines must stay in this order. The key is moved only here, after Describe has read
            // its name.
            order.emplace_back(std::move(key), found.size());
            found.push_back(data);
        }
    }
    closedir(dir);
    std::sort(order.begin(), order.end());
    out.reserve(found.size());
    for (const auto& [key, index] : order)
        out.push_back(found[index]);
}

} // namespace

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data)
{
    if (!pattern || !data)
        return INVALID_HANDLE_VALUE;
    std::string path = plat::ToSlashes(pattern);
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty())
        return INVALID_HANDLE_VALUE;

    auto state = new FindState;
    if (plat::HasWildcards(name)) {
        std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
        ListFolder(plat::ResolvePath(folder), name, state->entries);
    } else {
        std::string resolved = plat::ResolvePath(path);
        // The reported name comes from the resolved path, not from the pattern. Without a '/' in
        // it, npos + 1 wraps to 0 and the whole string is taken.
        std::string found = resolved.substr(resolved.rfind('/') + 1);
        WIN32_FIND_DATAA entry;
        if (Describe(AT_FDCWD, resolved, found, entry))
            state->entries.push_back(entry);
    }
    // The caller gets no handle for an empty result and so could never close it; the state is
    // freed here.
    if (state->entries.empty()) {
        delete state;
        return INVALID_HANDLE_VALUE;
    }
    *data = state->entries[state->next++];
    return state;
}

BOOL FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA data)
{
    if (!find || find == INVALID_HANDLE_VALUE || !data)
        return FALSE;
    auto state = static_cast<FindState*>(find);
    if (state->next >= state->entries.size())
        return FALSE;
    *data = state->entries[state->next++];
    return TRUE;
}

BOOL FindClose(HANDLE find)
{
    if (!find || find == INVALID_HANDLE_VALUE)
        return FALSE;
    delete static_cast<FindState*>(find);
    return TRUE;
}
