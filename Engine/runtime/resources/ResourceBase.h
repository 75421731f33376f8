#pragma once
// A named resource held by the ResourceManager, and the interface through which a device-side
// cache (textures, sounds) that keeps a copy of it learns of its reload, unload and destruction.

#include "Engine/foundation/Object.h"
#include "Engine/foundation/String.h"

class ResourceBase;
class ResourceManager;

class ResourceListener {
public:
    // The resource is going away: drop the copy and clear the resource's listener.
    virtual void OnResourceDestroyed(ResourceBase* resource) = 0;
    // The resource's data changed: rebuild the copy.
    virtual void OnResourceReload(ResourceBase* resource) = 0;
    // Drop the copy but keep the entry.
    virtual void OnResourceUnload(ResourceBase* resource) = 0;

protected:
    ~ResourceListener() = default;
};

class ResourceBase : public Object {
    ZV_DECLARE_CREATABLE_CLASS(ResourceBase)

public:
    ResourceBase() = default;
    ResourceBase(const ResourceBase&) = delete;
    ResourceBase& operator=(const ResourceBase&) = delete;
    // Tells the listener while the name and group can still be read.
    ~ResourceBase() override;

    // Each tells the listener, when there is one.
    virtual void Reload();
    virtual void Unload();

    // A path below the data folder with '/' separators and without extension.
    const String& GetName() const { return name; }
    void SetName(const String& value) { name = value; }
    // Empty for ungrouped resources.
    const String& GetGroup() const { return group; }
    ResourceManager* GetManager() const { return manager; }

    // Only the cache writes these: when it makes its copy and when it drops it.
    ResourceListener* GetListener() const { return listener; }
    void SetListener(ResourceListener* value) { listener = value; }

private:
    friend class ResourceManager;

    ResourceBase* next = nullptr;  // the manager's bucket chain
    ResourceManager* manager = nullptr;
    ResourceListener* listener = nullptr;
    String name;
    String group;
};
