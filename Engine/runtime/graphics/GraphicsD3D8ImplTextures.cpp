// The texture cache's table: entries by resource, the resources' notifications and releasing
// everything on a reset.

#include "Engine/runtime/graphics/GraphicsD3D8Impl.h"

#include "Engine/runtime/resources/Bitmap.h"

CachedTexture* GraphicsD3D8Impl::FindTexture(const ResourceBase* resource) const
{
    for (CachedTexture* entry = buckets[BucketOf(resource)]; entry; entry = entry->next) {
        if (entry->resource == resource)
            return entry;
    }
    return nullptr;
}

void GraphicsD3D8Impl::LinkTexture(CachedTexture* entry)
{
    CachedTexture*& head = buckets[BucketOf(entry->resource)];
    entry->next = head;
    head = entry;
}

// Device textures are made from their resources by the texture cache proper; until it is there
// a resource without an entry gets none and draws untextured.
CachedTexture* GraphicsD3D8Impl::LoadMaterial(Material*)
{
    return nullptr;
}

CachedTexture* GraphicsD3D8Impl::FindOrLoadTexture(Material* resource)
{
    if (!resource)
        return nullptr;
    if (resource->GetListener())
        return FindTexture(resource);
    return LoadMaterial(resource);
}

D3DFORMAT GraphicsD3D8Impl::ChooseTextureFormat(D3DFORMAT)
{
    return D3DFMT_UNKNOWN;
}

void GraphicsD3D8Impl::ReleaseTextures()
{
    for (CachedTexture*& head : buckets) {
        while (CachedTexture* entry = head) {
            head = entry->next;
            entry->resource->SetListener(nullptr);
            entry->Unload(this);
            delete entry;
        }
    }
    currentTexture = nullptr;
    currentEntry = nullptr;
}

void* GraphicsD3D8Impl::LockTexture(Bitmap*, int*)
{
    return nullptr;
}

void GraphicsD3D8Impl::UnlockTexture(Bitmap*)
{
}

CachedTexture* GraphicsD3D8Impl::ListenedEntry(const ResourceBase* resource) const
{
    return (resource && resource->GetListener()) ? FindTexture(resource) : nullptr;
}

void GraphicsD3D8Impl::ForgetBinding(const CachedTexture* entry)
{
    // The next draw of the resource binds again instead of trusting the stage it last used.
    if (currentEntry == entry) {
        currentEntry = nullptr;
        currentTexture = nullptr;
    }
}

void GraphicsD3D8Impl::OnResourceDestroyed(ResourceBase* resource)
{
    if (!resource || !resource->GetListener())
        return;
    for (CachedTexture** link = &buckets[BucketOf(resource)]; *link; link = &(*link)->next) {
        CachedTexture* entry = *link;
        if (entry->resource != resource)
            continue;
        *link = entry->next;
        ForgetBinding(entry);
        entry->Unload(this);
        delete entry;
        break;
    }
    resource->SetListener(nullptr);
}

void GraphicsD3D8Impl::OnResourceReload(ResourceBase* resource)
{
    if (CachedTexture* entry = ListenedEntry(resource)) {
        ForgetBinding(entry);
        entry->Unload(this);
        entry->Load(this);
    }
}

void GraphicsD3D8Impl::OnResourceUnload(ResourceBase* resource)
{
    if (CachedTexture* entry = ListenedEntry(resource)) {
        ForgetBinding(entry);
        entry->Unload(this);
    }
}
