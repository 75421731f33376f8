#include "Platform/system/PathResolver.h"

#include "Platform/system/FileAt.h"
#include "Platform/system/FolderCache.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {
namespace {

std::atomic<uint64_t> gComponentsLookedUp{0};

// The system walks every component of a path it is given.
void CountLookUp(std::string_view path)
{
    uint64_t components = 0;
    for (size_t at = 0; at < path.size();) {
        const size_t end = std::min(path.find('/', at), path.size());
        components += end > at ? 1 : 0;
        at = end + 1;
    }
    gComponentsLookedUp.fetch_add(components > 0 ? components : 1, std::memory_order_relaxed);
}

bool Exists(const std::string& path)
{
    CountLookUp(path);
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

void AppendComponent(std::string& out, bool absolute, std::string_view component)
{
    if (out.empty() ? absolute : out.back() != '/')
        out += '/';
    out += component;
}

// The folder the walk stands in, held open so that each step looks up one
// name instead of the whole prefix again.
class WalkFolder {
public:
    explicit WalkFolder(bool absolute) : fd_(open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC))
    {
        CountLookUp(".");
    }

    bool IsOpen() const { return fd_.IsOpen(); }
    int Get() const { return fd_.Get(); }
    bool Has(const std::string& name) const
    {
        CountLookUp(name);
        struct stat st;
        return fstatat(fd_.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    }
    // Steps into a sub-folder; the walk ends where that is no folder.
    void Enter(const std::string& name)
    {
        CountLookUp(name);
        fd_.Reset(openat(fd_.Get(), name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
    void Leave() { fd_.Reset(); }

private:
    Descriptor fd_;
};

// Most misses are a last name inside a folder that exists as given (an optional image tried
// under each extension): that needs one lookup in the folder, not a walk from the root.
std::optional<std::string> ResolveInExistingParent(const std::string& given)
{
    const size_t slash = given.rfind('/');
    if (slash == std::string::npos || slash + 1 == given.size())
        return std::nullopt;
    const std::string name = given.substr(slash + 1);
    if (name == "." || name == "..")
        return std::nullopt;
    const std::string parent = slash == 0 ? "/" : given.substr(0, slash);
    CountLookUp(parent);
    Descriptor folder(open(parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.IsOpen())
        return std::nullopt;
    std::optional<std::string> match = FolderCache::Instance().FindName(folder.Get(), name);
    if (!match)
        return given;
    return given.substr(0, slash + 1) + *match;
}

} // namespace

std::string ToSlashes(std::string_view path)
{
    std::string out(path);
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

std::string ResolvePath(std::string_view path)
{
    std::string given = ToSlashes(path);
    // A path the system refuses anyway is not worth a walk.
    if (given.empty() || given.size() >= PATH_MAX || Exists(given))
        return given;
    if (std::optional<std::string> resolved = ResolveInExistingParent(given))
        return *resolved;

    const bool absolute = given.front() == '/';
    const bool trailing = given.back() == '/';
    std::string out;
    WalkFolder folder(absolute);
    for (size_t start = 0; start < given.size();) {
        size_t end = given.find('/', start);
        if (end == std::string::npos)
            end = given.size();
        std::string component = given.substr(start, end - start);
        start = end + 1;
        if (component.empty())
            continue;
        // From the first component that matches nothing on, the rest stays as given.
        if (folder.IsOpen() && component != "." && component != ".." && !folder.Has(component)) {
            std::optional<std::string> match = FolderCache::Instance().FindName(folder.Get(), component);
            if (match)
                component = *match;
            else
                folder.Leave();
        }
        AppendComponent(out, absolute, component);
        if (folder.IsOpen() && end < given.size())
            folder.Enter(component);
    }
    if (trailing && (out.empty() || out.back() != '/'))
        out += '/';
    return out;
}

std::string ParentFolder(const std::string& path)
{
    size_t end = path.find_last_not_of('/');
    if (end == std::string::npos)
        return path.empty() ? "." : "/";
    size_t slash = path.rfind('/', end);
    if (slash == std::string::npos)
        return ".";
    size_t parentEnd = path.find_last_not_of('/', slash);
    return parentEnd == std::string::npos ? "/" : path.substr(0, parentEnd + 1);
}

void NoteEntryChanged(const std::string& path)
{
    FolderCache::Instance().Forget(ParentFolder(path));
}

void ForgetFolderListings()
{
    FolderCache::Instance().Clear();
}

ResolverWork GetResolverWork()
{
    return {gComponentsLookedUp.load(std::memory_order_relaxed), FolderCache::Instance().ListingsRead()};
}

void ResetResolverWork()
{
    gComponentsLookedUp.store(0, std::memory_order_relaxed);
    FolderCache::Instance().ResetListingsRead();
}

} // namespace plat
