#pragma once
// A resource listener that records what it is told, as a texture cache would hear it.

#include "Engine/runtime/resources/ResourceBase.h"

#include <string>
#include <vector>

class RecordingListener : public ResourceListener {
public:
    void OnResourceDestroyed(ResourceBase* resource) override
    {
        // The name must still be readable here.
        events.push_back("destroyed " + std::string(resource->GetName().CStr()));
        resource->SetListener(nullptr);
    }
    void OnResourceReload(ResourceBase* resource) override
    {
        events.push_back("reload " + std::string(resource->GetName().CStr()));
    }
    void OnResourceUnload(ResourceBase* resource) override
    {
        events.push_back("unload " + std::string(resource->GetName().CStr()));
    }

    std::vector<std::string> events;
};
