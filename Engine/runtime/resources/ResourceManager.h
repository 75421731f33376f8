#pragma once
// Every image, animation, font, sound and music track is a named resource held here: a hash
// table of resources keyed by name, handing them out by name, group and class and creating them
// on first request (get-or-create), and deleting them one by one, by group or all at once.
//
// Threads. The main thread and the start-up loading thread both request resources. The lock
// guards the chains and is never held while a file is read or decoded. Get-or-create is atomic:
// while one thread creates a resource, another that asks for the same one waits for it instead
// of making a second, and a resource becomes visible to other threads only once it is loaded.
// Deletion runs under the lock, so a listener's OnResourceDestroyed runs inside it (the lock is
// re-entrant) and must not request resources.
//
// Names come from data and save files: a name that is absolute or has a ".." component is
// refused (logged), so every file the manager opens lies inside basePath.

#include "Engine/foundation/CriticalSection.h"
#include "Engine/foundation/String.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class Animation;
class Bitmap;
class Font;
class GameAppBase;
class Image;
class Music;
class ResourceBase;
class Sound;
struct ClassInfo;

class ResourceManager {
public:
    explicit ResourceManager(GameAppBase* app);
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;
    // Deletes every remaining resource.
    virtual ~ResourceManager();

    // Get-or-create. Each returns null while the application is quitting; a returned resource
    // stays owned by the manager.
    //
    // An animation that cannot be loaded is empty (logged) and is returned again on later calls.
    Animation* GetAnimation(const String& name, const String& group);
    // The empty group, not optional.
    Bitmap* GetBitmap(const String& name);
    // A file that cannot be loaded gives null when optional, else a bitmap of the placeholder.
    Bitmap* GetBitmapInGroup(const String& name, const String& group, bool optional);
    Music* GetMusic(const String& name);
    // Always in the empty group; a missing or broken font file gives an empty font.
    Font* GetFont(const String& name);
    // An existing sound keeps its volume and raises its instance limit to the one asked for.
    Sound* GetSound(const String& name, int maxInstances, float volume);

    // The most recently inserted resource of that name and group whose class is cls, or, unless
    // exact, derives from it; a null cls is ResourceBase. Null for an empty name.
    ResourceBase* Find(const ClassInfo* cls, const String& name, const String& group, bool exact);

    // The common get-or-create of the operations above (and of the other resource kinds): the
    // resource found as Find finds it, or the one create makes, named and inserted into group.
    // create runs without any lock held; it may return null (nothing is inserted) or throw (the
    // exception passes on). Null for an empty or refused name and while the application is
    // quitting. Each resource it inserts adds 1 to the created count.
    ResourceBase* GetOrCreate(const ClassInfo* cls, bool exact, const String& name, const String& group,
                              const std::function<ResourceBase*()>& create);

    // Inserts a resource made elsewhere (ungrouped, or into group); null is ignored.
    void Add(ResourceBase* resource);
    void AddToGroup(ResourceBase* resource, const String& group);
    // Unlinks and deletes one resource; nothing when it is not in the table.
    void Remove(ResourceBase* resource);
    // Deletes every resource of the group; the empty group is every ungrouped resource.
    void UnloadGroup(const String& group);
    void Clear();

    // Decodes the image file of a resource name into out: the name's own extension, or else the
    // first of png, jpg, tga, dds, jpeg that exists. A missing file is logged unless optional.
    bool LoadImageFile(const String& name, Image& out, bool optional);

    // False, with a log line, for a name that could leave the data folder.
    static bool CheckName(const String& name);

    GameAppBase* GetApp() const { return app; }
    // Prefix of every resource file path; "./" until the game sets its data folder.
    const String& GetBasePath() const { return basePath; }
    void SetBasePath(const String& path) { basePath = path; }
    // Resources created by get-or-create so far, for loading progress.
    int GetCreatedCount() const { return createdCount.load(std::memory_order_relaxed); }
    void ResetCreatedCount() { createdCount.store(0, std::memory_order_relaxed); }

    static constexpr int BucketCount = 512;

private:
    // A get-or-create in progress: what it will insert.
    struct Creation {
        const ClassInfo* cls;
        String name;
        String group;

        bool Makes(const ClassInfo* c, const String& n, const String& g) const
        {
            return cls == c && name.Equals(n) && group.Equals(g);
        }
    };

    bool IsQuitting() const;
    // Served for bitmap names that cannot be loaded from: one bitmap outside the table.
    Bitmap* GetPlaceholder();
    ResourceBase*& BucketOf(const String& name) { return buckets[name.GetHash() & (BucketCount - 1)]; }
    void Insert(ResourceBase* resource, const String& group);
    bool IsBeingCreated(const ClassInfo* cls, const String& name, const String& group) const;
    void EndCreation(const ClassInfo* cls, const String& name, const String& group);
    // Unlinks every resource the predicate selects and deletes it, under the lock.
    void DeleteWhere(const std::function<bool(ResourceBase*)>& selected);

    GameAppBase* app;
    String basePath = "./";
    std::atomic<int32_t> createdCount{0};
    ResourceBase* buckets[BucketCount] = {};
    CriticalSection lock;
    Bitmap* placeholder = nullptr;

    // Creations in progress, guarded by creationMutex, which is always taken before lock.
    std::mutex creationMutex;
    std::condition_variable creationDone;
    std::vector<Creation> creations;
};
