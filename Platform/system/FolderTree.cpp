/*
 * Empties or copies a tree by recursion: each level lists its folder first, then reaches the
 * entries by name from that folder's open descriptor. Deleting works from the leaves up, since a
 * folder can be removed only once it is empty; copying creates a folder before descending into it.
 * Both drop the cached listing of a folder once its entries are done. Failures on single entries
 * are passed over, and neither walk reports a result.
 */
#include "Platform/system/FolderTree.h"

#include "Platform/system/FileAt.h"
#include "Platform/system/FolderCache.h"
#include "Platform/system/PathResolver.h"

#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plat {
namespace {

std::mutex gHookMutex;
std::function<void(const char*)> gHook;

void BeforeOpening(const std::string& name)
{
    // The hook is copied and called outside the lock, so it may itself call SetFolderWalkHook
    // without a deadlock.
    std::function<void(const char*)> hook;
    {
        std::lock_guard<std::mutex> lock(gHookMutex);
        hook = gHook;
    }
    if (hook)
        hook(name.c_str());
}

// O_NOFOLLOW makes a link fail to open; O_NONBLOCK keeps a pipe from waiting.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// The path with its trailing separators cut, so that a link at its end is not
// followed; the root stays "/".
std::string WithoutTrailingSeparators(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::vector<std::string> NamesIn(int folder)
{
    std::vector<std::string> names;
    ListNames(folder, names);
    return names;
}

void EmptyFolder(int folder)
{
    for (const std::string& name : NamesIn(folder)) {
        BeforeOpening(name);
        // The open, not an earlier stat, decides what the entry is, so the descriptor that gets
        // emptied is surely a folder and no link.
        Descriptor child(openat(folder, name.c_str(), kFolderFlags));
        if (child.IsOpen()) {
            EmptyFolder(child.Get());
            unlinkat(folder, name.c_str(), AT_REMOVEDIR);
        } else {
            // A file, a link (also one that took a folder's place) or what cannot be entered.
            unlinkat(folder, name.c_str(), 0);
        }
    }
    FolderCache::Instance().Forget(folder);
}

void CopyEntries(int from, int to, const struct stat& top)
{
    for (const std::string& name : NamesIn(from)) {
        struct stat st;
        if (fstatat(from, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        BeforeOpening(name);
        if (S_ISREG(st.st_mode)) {
            CopyFileAt(from, name, false, to, name, false);
        } else if (S_ISDIR(st.st_mode)) {
            Descriptor source(openat(from, name.c_str(), kFolderFlags));
            // The identity is taken from the opened folder, since the entry may have changed after
            // fstatat. Copying "a" into "a/b" meets "b" in the listing of "a" and skips it;
            // otherwise each new copy would hold another "b" to descend into.
            struct stat opened;
            // A target inside its own source is not copied into itself.
            if (!source.IsOpen() || fstat(source.Get(), &opened) != 0 || SameEntry(opened, top))
                continue;
            // The result is not checked because the folder may already exist; the open below tells
            // whether there is one to copy into.
            mkdirat(to, name.c_str(), 0777);
            Descriptor target(openat(to, name.c_str(), kFolderFlags));
            if (target.IsOpen())
                CopyEntries(source.Get(), target.Get(), top);
        }
    }
    FolderCache::Instance().Forget(to);
}

} // namespace

void DeleteFolderTree(const char* path)
{
    if (!path || !path[0])
        return;
    const std::string resolved = WithoutTrailingSeparators(ResolvePath(path));
    Descriptor folder(open(resolved.c_str(), kFolderFlags));
    if (!folder.IsOpen()) {
        // The open also fails for a file or a missing path, so lstat picks out the link, the one
        // case removed here.
        struct stat st;
        if (lstat(resolved.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && unlink(resolved.c_str()) == 0)
            NoteEntryChanged(resolved);
        return;
    }
    EmptyFolder(folder.Get());
    if (rmdir(resolved.c_str()) == 0)
        NoteEntryChanged(resolved);
}

void CopyFolderTree(const char* source, const char* target)
{
    if (!source || !target)
        return;
    Descriptor from(open(WithoutTrailingSeparators(ResolvePath(source)).c_str(), kFolderFlags));
    // An empty target means the current folder, and unlike the source the target may be a link to
    // a folder.
    Descriptor to(open(target[0] ? ResolvePath(target).c_str() : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat top;
    if (from.IsOpen() && to.IsOpen() && fstat(to.Get(), &top) == 0)
        CopyEntries(from.Get(), to.Get(), top);
}

void SetFolderWalkHook(std::function<void(const char* name)> hook)
{
    std::lock_guard<std::mutex> lock(gHookMutex);
    gHook = std::move(hook);
}

} // namespace plat
