/*
 * Keeps a hashed table of named resources, creates them on first request and owns them until they
 * are removed. The getters pass a creation function to GetOrCreate, which searches the table, runs
 * the function if needed and inserts the result. Two locks are involved: creationMutex covers the
 * list of creations in progress, lock covers the bucket chains and the placeholder. Where both are
 * needed, creationMutex is taken first. Image requests go on to LoadImageFile, which picks a
 * decoder by file extension.
 */
#include "Engine/runtime/resources/ResourceManager.h"

#include "Engine/foundation/CRuntime.h"
#include "Engine/foundation/Log.h"
#include "Engine/foundation/Object.h"
#include "Engine/foundation/OsServices.h"
#include "Engine/runtime/app/GameAppBase.h"
#include "Engine/runtime/gui/Font.h"
#include "Engine/runtime/resources/Animation.h"
#include "Engine/runtime/resources/AudioResource.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/Image.h"
#include "Engine/runtime/resources/ImageDecoders.h"

#include <algorithm>
#include <memory>

namespace {

// Serves both ways of choosing a decoder: the extension is appended when the name has none, and
// compared without regard to case when it has one.
struct ImageFileKind {
    const char* extension;
    bool (*decode)(const char* path, Image& out);
};

// Tried in this order for a name without extension.
const ImageFileKind imageFileKinds[] = {
    {"png", &LoadPngImage}, {"jpg", &LoadJpegImage}, {"tga", &LoadTgaImage},
    {"dds", &LoadDdsImage}, {"jpeg", &LoadJpegImage},
};

// The text after a '.' among the last five characters with no separator after it, or null.
const char* FindExtension(const String& path)
{
    const char* text = path.CStr();
    int length = path.GetLength();
    // Five characters are enough for ".jpeg", the longest known extension. In "level.part01" the
    // dot lies further back, so the name counts as having no extension.
    for (int i = length - 1; i >= 0 && i >= length - 5; --i) {
        if (text[i] == '/' || text[i] == '\\')
            return nullptr;
        if (text[i] == '.')
            return text + i + 1;
    }
    return nullptr;
}

}  // namespace

ResourceManager::ResourceManager(GameAppBase* app) : app(app) {}

// The placeholder is never put in the table, so Clear does not reach it.
ResourceManager::~ResourceManager()
{
    Clear();
    delete placeholder;
}

bool ResourceManager::IsQuitting() const
{
    return app && app->IsQuitRequested();
}

// Refuses a leading separator, a drive prefix such as "c:" and any path part that is exactly "..".
// So "a/../b" fails while "a..b" passes. An empty name passes too; callers test for that
// themselves.
bool ResourceManager::CheckName(const String& name)
{
    const char* text = name.CStr();
    bool absolute = text[0] == '/' || text[0] == '\\' || (text[0] && text[1] == ':');
    bool upward = false;
    for (const char* part = text; *part && !upward;) {
        const char* end = part;
        while (*end && *end != '/' && *end != '\\')
            ++end;
        upward = end - part == 2 && part[0] == '.' && part[1] == '.';
        part = *end ? end + 1 : end;
    }
    if (!absolute && !upward)
        return true;
    Log("error: '%s': Resource name leads outside the data folder.\n", text);
    return false;
}

// A null class stands for ResourceBase, so a search that is not exact then accepts any resource.
// The same name may occur with other groups or classes, hence the search goes on past a mismatch.
// Among equal matches the latest inserted wins, since Insert puts it at the head.
ResourceBase* ResourceManager::Find(const ClassInfo* cls, const String& name, const String& group, bool exact)
{
    if (name.IsEmpty())
        return nullptr;
    if (!cls)
        cls = &ResourceBase::ClassRecord;
    CriticalSectionLock guard(lock);
    for (ResourceBase* r = BucketOf(name); r; r = r->next) {
        if (!r->name.Equals(name) || !r->group.Equals(group))
            continue;
        const ClassInfo* own = r->GetClass();
        if (own == cls || (!exact && ClassInfo::IsDerivedFrom(own, cls)))
            return r;
    }
    return nullptr;
}

// Reads the shared list, so creationMutex must be held, as for EndCreation.
bool ResourceManager::IsBeingCreated(const ClassInfo* cls, const String& name, const String& group) const
{
    return std::any_of(creations.begin(), creations.end(),
                       [&](const Creation& c) { return c.Makes(cls, name, group); });
}

void ResourceManager::EndCreation(const ClassInfo* cls, const String& name, const String& group)
{
    auto it = std::find_if(creations.begin(), creations.end(),
                           [&](const Creation& c) { return c.Makes(cls, name, group); });
    if (it != creations.end())
        creations.erase(it);
    // Wakes all waiters because they share one condition but may wait for different resources;
    // each checks again for its own.
    creationDone.notify_all();
}

// Makes sure concurrent requests for one resource create it once. If two threads ask for
// "ui/logo", the first records the creation and decodes; the second waits, then finds the finished
// entry. If the first got null or threw, the second finds neither entry nor creation and tries
// itself. A null result is not remembered, so later requests try again.
ResourceBase* ResourceManager::GetOrCreate(const ClassInfo* cls, bool exact, const String& name, const String& group,
                                           const std::function<ResourceBase*()>& create)
{
    if (IsQuitting() || name.IsEmpty() || !CheckName(name))
        return nullptr;
    std::unique_lock<std::mutex> creating(creationMutex);
    for (;;) {
        if (ResourceBase* found = Find(cls, name, group, exact))
            return found;
        if (!IsBeingCreated(cls, name, group))
            break;
        creationDone.wait(creating);
    }
    creations.push_back({cls, name, group});
    // Creation runs unlocked, so slow loading does not hold up other names and a font can ask this
    // manager for further resources. A creation function must not request its own class, name and
    // group: it would wait for itself.
    creating.unlock();

    ResourceBase* made = nullptr;
    try {
        made = create();
    } catch (...) {
        // The record must go even on failure, or later requests for this resource would wait
        // forever.
        creating.lock();
        EndCreation(cls, name, group);
        throw;
    }
    creating.lock();
    if (made) {
        // The name is set before Insert, which picks the bucket by it. Inserting comes before
        // EndCreation, under the same mutex, so no waiter can find both the entry and the record
        // absent.
        made->name = name;
        Insert(made, group);
        createdCount.fetch_add(1, std::memory_order_relaxed);
    }
    EndCreation(cls, name, group);
    return made;
}

Animation* ResourceManager::GetAnimation(const String& name, const String& group)
{
    ResourceBase* animation = GetOrCreate(&Animation::ClassRecord, false, name, group, [&]() -> ResourceBase* {
        auto made = std::make_unique<Animation>();
        // Load receives only the base path, so the name has to be set beforehand.
        made->SetName(name);
        made->Load(basePath);
        return made.release();
    });
    return static_cast<Animation*>(animation);
}

Bitmap* ResourceManager::GetBitmap(const String& name)
{
    return GetBitmapInGroup(name, String(), false);
}

Bitmap* ResourceManager::GetBitmapInGroup(const String& name, const String& group, bool optional)
{
    // Tested here as well as in GetOrCreate, so that a bad name also gives null during quitting
    // instead of the placeholder.
    if (IsQuitting())
        return nullptr;
    // A name that cannot be loaded from is served like a missing file, but never enters the table.
    if (name.IsEmpty() || !CheckName(name)) {
        if (optional)
            return nullptr;
        // CheckName has already logged a refused name; only the empty one still needs a message.
        if (name.IsEmpty())
            Log("error: '%s': Image file not found.\n", name.CStr());
        return GetPlaceholder();
    }
    // Asks for the exact class, so a Texture of the same name and group is not returned as the
    // Bitmap.
    ResourceBase* bitmap = GetOrCreate(&Bitmap::ClassRecord, true, name, group, [&]() -> ResourceBase* {
        Image image;
        if (!LoadImageFile(name, image, optional)) {
            // A missing optional image leaves no entry and is looked for again next time. A
            // required one is stored as a checkerboard under its own name, so later requests find
            // that.
            if (optional)
                return nullptr;
            MakeCheckerboardImage(image);
        }
        return new Bitmap(image, false);
    });
    return static_cast<Bitmap*>(bitmap);
}

Bitmap* ResourceManager::GetPlaceholder()
{
    CriticalSectionLock guard(lock);
    if (!placeholder) {
        Image image;
        MakeCheckerboardImage(image);
        placeholder = new Bitmap(image, false);
        // No file stands behind it, so it must keep its pixels and hand out copies.
        placeholder->SetReloadable(false);
    }
    return placeholder;
}

Music* ResourceManager::GetMusic(const String& name)
{
    return static_cast<Music*>(GetOrCreate(&Music::ClassRecord, false, name, String(), [] { return new Music(); }));
}

Font* ResourceManager::GetFont(const String& name)
{
    return static_cast<Font*>(GetOrCreate(&Font::ClassRecord, false, name, String(), [&] {
        auto font = std::make_unique<Font>();
        font->SetName(name);
        font->Load(*this);
        return font.release();
    }));
}

Sound* ResourceManager::GetSound(const String& name, int maxInstances, float volume)
{
    bool made = false;
    auto* sound = static_cast<Sound*>(GetOrCreate(&Sound::ClassRecord, false, name, String(), [&] {
        made = true;
        return new Sound(maxInstances, volume);
    }));
    // An existing sound only ever has its limit raised: after requests for 2, 5 and 3 instances it
    // stays at 5. The volume counts only for the request that creates the sound.
    if (sound && !made) {
        CriticalSectionLock guard(lock);
        if (maxInstances > sound->GetMaxInstances())
            sound->SetMaxInstances(maxInstances);
    }
    return sound;
}

// Hands ownership to the manager. The name must be final by now, and no check is made for an equal
// entry.
void ResourceManager::Insert(ResourceBase* resource, const String& group)
{
    CriticalSectionLock guard(lock);
    resource->group = group;
    resource->manager = this;
    ResourceBase*& head = BucketOf(resource->name);
    resource->next = head;
    head = resource;
}

void ResourceManager::Add(ResourceBase* resource)
{
    AddToGroup(resource, String());
}

void ResourceManager::AddToGroup(ResourceBase* resource, const String& group)
{
    if (resource)
        Insert(resource, group);
}

// Deletes the resource only if it is found in this table; otherwise it is left alone.
void ResourceManager::Remove(ResourceBase* resource)
{
    if (!resource)
        return;
    CriticalSectionLock guard(lock);
    // A resource renamed after insertion is not in its name's chain any more.
    auto unlinkFrom = [&](ResourceBase*& head) {
        // Walks the pointers that lead to entries rather than the entries, so unlinking the head
        // needs no special case.
        for (ResourceBase** link = &head; *link; link = &(*link)->next) {
            if (*link == resource) {
                *link = resource->next;
                return true;
            }
        }
        return false;
    };
    bool found = unlinkFrom(BucketOf(resource->name));
    for (int i = 0; i < BucketCount && !found; ++i)
        found = unlinkFrom(buckets[i]);
    if (found)
        delete resource;
}

void ResourceManager::DeleteWhere(const std::function<bool(ResourceBase*)>& selected)
{
    CriticalSectionLock guard(lock);
    for (ResourceBase*& head : buckets) {
        ResourceBase** link = &head;
        while (ResourceBase* r = *link) {
            // After unlinking, link already leads to the next entry, so it advances only past
            // entries that stay. The next pointer is read before the delete destroys it.
            if (selected(r)) {
                *link = r->next;
                delete r;
            } else {
                link = &r->next;
            }
        }
    }
}

void ResourceManager::UnloadGroup(const String& group)
{
    DeleteWhere([&](ResourceBase* r) { return r->group.Equals(group); });
}

void ResourceManager::Clear()
{
    DeleteWhere([](ResourceBase*) { return true; });
}

bool ResourceManager::LoadImageFile(const String& name, Image& out, bool optional)
{
    if (!CheckName(name))
        return false;
    String path = basePath + name;
    const char* extension = FindExtension(path);
    if (!extension) {
        // The first existing file decides: with both logo.png and logo.dds present, "logo" loads
        // the PNG, and if that fails to decode the DDS is not tried.
        for (const ImageFileKind& kind : imageFileKinds) {
            String candidate = path + "." + kind.extension;
            if (FileExists(candidate))
                return kind.decode(candidate.CStr(), out);
        }
    } else if (FileExists(path)) {
        for (const ImageFileKind& kind : imageFileKinds) {
            if (crt::stricmp(extension, kind.extension) == 0)
                return kind.decode(path.CStr(), out);
        }
        Log("error: '%s': Unknown extension.\n", name.CStr());
        return false;
    }
    // The optional flag silences only the missing-file message; unknown extensions and decoder
    // errors are still logged.
    if (!optional)
        Log("error: '%s': Image file not found.\n", name.CStr());
    return false;
}
