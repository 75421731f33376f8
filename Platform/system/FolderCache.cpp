/*
 * Answers case-insensitive name look-ups from listings kept in memory, one per folder and keyed by
 * device and inode, so different paths to one folder share a listing. A look-up compares the
 * folder's current modification time with the stored one and reads the folder again when they
 * differ. One mutex guards the map and stays held while a folder is read.
 */
#include "Platform/system/FolderCache.h"

#include "Platform/system/FileAt.h"
#include "Platform/system/NameMatch.h"

#include <algorithm>
#include <sys/stat.h>

namespace plat {
namespace {

// A game reads a few hundred folders; past this the cache starts over.
constexpr size_t kMaxListings = 4096;

bool SameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

FolderCache& FolderCache::Instance()
{
    static FolderCache cache;
    return cache;
}

bool FolderCache::ReadListing(int folder, Listing& listing)
{
    std::vector<std::string> names;
    if (!ListNames(folder, names))
        return false;
    listing.names.clear();
    // Names that differ only in case share one entry: "Map.dat" and "MAP.DAT" both land under
    // "map.dat", and the sort below then puts "MAP.DAT" first.
    for (std::string& name : names)
        listing.names[FoldName(name)].push_back(std::move(name));
    for (auto& [folded, candidates] : listing.names)
        std::sort(candidates.begin(), candidates.end());
    return true;
}

std::optional<std::string> FolderCache::FindName(int folder, const std::string& name)
{
    struct stat st;
    if (fstat(folder, &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    Key key{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};

    std::lock_guard<std::mutex> lock(mutex_);
    auto it = listings_.find(key);
    // The layer forgets listings when it changes a folder itself; the time
    // stamp catches most changes made by other programs as well.
    if (it == listings_.end() || !SameTime(it->second.modified, st.st_mtim)) {
        Listing listing;
        // This stamp was taken before the folder is read, so a change during the reading leaves an
        // older stamp behind and the next look-up reads again.
        listing.modified = st.st_mtim;
        listingsRead_.fetch_add(1, std::memory_order_relaxed);
        if (!ReadListing(folder, listing))
            return std::nullopt;
        // Clearing invalidates `it`, which is why it is assigned anew from the insertion below.
        if (listings_.size() >= kMaxListings)
            listings_.clear();
        it = listings_.insert_or_assign(key, std::move(listing)).first;
    }
    auto found = it->second.names.find(FoldName(name));
    if (found == it->second.names.end())
        return std::nullopt;
    const std::vector<std::string>& candidates = found->second;
    if (std::find(candidates.begin(), candidates.end(), name) != candidates.end())
        return name;
    return candidates.front();
}

void FolderCache::Forget(const std::string& folder)
{
    // stat follows a link, so a path that ends in one drops the listing of the folder itself.
    struct stat st;
    if (stat(folder.c_str(), &st) == 0)
        Forget(st);
}

void FolderCache::Forget(int folder)
{
    struct stat st;
    if (fstat(folder, &st) == 0)
        Forget(st);
}

void FolderCache::Forget(const struct stat& st)
{
    std::lock_guard<std::mutex> lock(mutex_);
    listings_.erase(Key{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)});
}

void FolderCache::Clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    listings_.clear();
}

} // namespace plat
