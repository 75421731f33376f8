#include "Platform/system/PathResolver.h"

#include "Platform/system/FolderCache.h"

#include <sys/stat.h>
#include <vector>

namespace plat {
namespace {

bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> SplitComponents(const std::string& path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

void AppendComponent(std::string& out, bool absolute, const std::string& component)
{
    if (out.empty())
        out = absolute ? "/" + component : component;
    else if (out.back() == '/')
        out += component;
    else
        out += "/" + component;
}

std::string JoinComponents(const std::vector<std::string>& parts, size_t count, bool absolute)
{
    std::string out;
    for (size_t i = 0; i < count; ++i)
        AppendComponent(out, absolute, parts[i]);
    return out;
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
    if (given.empty() || Exists(given))
        return given;

    bool absolute = given.front() == '/';
    bool trailing = given.back() == '/';
    std::vector<std::string> parts = SplitComponents(given);

    // Usually only the last component or two are spelt differently, so the
    // longest prefix that exists as given is searched from the end.
    size_t known = parts.empty() ? 0 : parts.size() - 1;
    while (known > 0 && !Exists(JoinComponents(parts, known, absolute)))
        --known;

    std::string out = JoinComponents(parts, known, absolute);
    for (size_t i = known; i < parts.size(); ++i) {
        std::string component = parts[i];
        if (component != "." && component != "..") {
            std::string folder = out.empty() ? (absolute ? "/" : ".") : out;
            std::optional<std::string> match = FolderCache::Instance().FindName(folder, component);
            if (!match) {
                for (; i < parts.size(); ++i)
                    AppendComponent(out, absolute, parts[i]);
                break;
            }
            component = *match;
        }
        AppendComponent(out, absolute, component);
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

} // namespace plat
