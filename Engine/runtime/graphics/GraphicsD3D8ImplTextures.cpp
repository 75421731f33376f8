// The texture cache's table: entries made for resources at their first draw or lock, the texture
// format the adapter takes, locks of texture-only bitmaps, the resources' notifications and
// releasing everything on a reset.

#include "Engine/runtime/graphics/GraphicsD3D8Impl.h"

#include "Engine/foundation/Exception.h"
#include "Engine/runtime/graphics/TextureFormats.h"
#include "Engine/runtime/resources/Bitmap.h"

namespace {

// Ends an entry that is out of its bucket: the resource stops telling the renderer about itself.
void DiscardEntry(GraphicsD3D8Impl& renderer, CachedTexture* entry)
{
    entry->resource->SetListener(nullptr);
    entry->Unload(&renderer);
    delete entry;
}

} // namespace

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

CachedTexture* GraphicsD3D8Impl::LoadMaterial(Material* resource)
{
    CachedTexture* entry = nullptr;
    try {
        if (!resource)
            return nullptr;
        // Exactly these two classes: anything else has no pixels the cache knows how to take.
        const ClassInfo* kind = resource->GetClass();
        if (kind != &Bitmap::ClassRecord && kind != &Texture::ClassRecord)
            return nullptr;
        entry = new CachedTexture();
        entry->isBitmap = kind == &Bitmap::ClassRecord;
        entry->resource = resource;
        resource->SetListener(this);
        entry->Load(this);
        if (entry->failed) {
            DiscardEntry(*this, entry);
            return nullptr;
        }
        LinkTexture(entry);
        return entry;
    } catch (Exception& e) {
        // An entry that never reached its bucket would leave the resource listened to for nothing.
        if (entry)
            DiscardEntry(*this, entry);
        e.AddTrace("GraphicsD3D8Impl::LoadMaterial");
        throw;
    }
}

CachedTexture* GraphicsD3D8Impl::FindOrLoadTexture(Material* resource)
{
    if (!resource)
        return nullptr;
    if (resource->GetListener())
        return FindTexture(resource);
    return LoadMaterial(resource);
}

D3DFORMAT GraphicsD3D8Impl::ChooseTextureFormat(D3DFORMAT wanted)
{
    if (!d3d)
        return D3DFMT_UNKNOWN;
    auto accepted = [this](D3DFORMAT format) {
        return SUCCEEDED(d3d->CheckDeviceFormat(adapter.index, D3DDEVTYPE_HAL, displayFormat, 0, D3DRTYPE_TEXTURE,
                                                format));
    };
    if (accepted(wanted))
        return wanted;
    for (D3DFORMAT format : FallbackFormats(wanted)) {
        if (accepted(format))
            return format;
    }
    return D3DFMT_UNKNOWN;
}

void GraphicsD3D8Impl::ReleaseTextures()
{
    for (CachedTexture*& head : buckets) {
        while (CachedTexture* entry = head) {
            head = entry->next;
            DiscardEntry(*this, entry);
        }
    }
    currentTexture = nullptr;
    currentEntry = nullptr;
}

void* GraphicsD3D8Impl::LockTexture(Bitmap* bitmap, int* pitch)
{
    CachedTexture* entry = FindOrLoadTexture(bitmap);
    return entry ? entry->LockPixels(pitch) : nullptr;
}

void GraphicsD3D8Impl::UnlockTexture(Bitmap* bitmap)
{
    CachedTexture* entry = ListenedEntry(bitmap);
    if (entry && entry->texture)
        entry->texture->UnlockRect(0);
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
