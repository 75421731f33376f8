/*
 * Passes a resource's reload, unload and destruction on to its listener; without one, nothing
 * happens.
 */
#include "Engine/runtime/resources/ResourceBase.h"

ZV_IMPLEMENT_CREATABLE_CLASS(ResourceBase, Object)

ResourceBase::~ResourceBase()
{
    if (listener)
        listener->OnResourceDestroyed(this);
}

void ResourceBase::Reload()
{
    if (listener)
        listener->OnResourceReload(this);
}

void ResourceBase::Unload()
{
    if (listener)
        listener->OnResourceUnload(this);
}
