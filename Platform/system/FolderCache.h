#pragma once
// Listings of folders, kept so that case-insensitive look-ups do not read a
// folder again for every file. Internal to the system layer.

#include <atomic>
#include <cstdint>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <string>
#include <unordered_map>
#include <vector>

namespace plat {

class FolderCache {
public:
    static FolderCache& Instance();

    // The on-disk name in the open folder that equals `name` ignoring case:
    // `name` itself when it is there, else the first candidate in byte order.
    // The descriptor may be an O_PATH one.
    std::optional<std::string> FindName(int folder, const std::string& name);

    // Drops the listing of a folder; the next look-up reads it again.
    void Forget(const std::string& folder);
    void Forget(int folder);

    void Clear();

    // Folders read since the last reset.
    uint64_t ListingsRead() const { return listingsRead_.load(std::memory_order_relaxed); }
    void ResetListingsRead() { listingsRead_.store(0, std::memory_order_relaxed); }

private:
    struct Key {
        uint64_t device;
        uint64_t inode;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const { return std::hash<uint64_t>()(k.inode * 31 + k.device); }
    };
    struct Listing {
        timespec modified;
        // Folded name -> on-disk names, sorted.
        std::map<std::string, std::vector<std::string>> names;
    };

    static bool ReadListing(int folder, Listing& listing);
    void Forget(const struct stat& st);

    std::mutex mutex_;
    std::atomic<uint64_t> listingsRead_{0};
    std::unordered_map<Key, Listing, KeyHash> listings_;
};

} // namespace plat
