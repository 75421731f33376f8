#include "Platform/audio/SampleSource.h"

#include "Platform/audio/AudioTestHooks.h"
#include "Platform/audio/VorbisSampleSource.h"

namespace plat {

Ref<SampleSource> OpenSampleSource(const char* path)
{
    if (ConsumeAudioFault(GetAudioTestHooks().failSourceOpens))
        return nullptr;
    // Ogg Vorbis is the only format the game ships.
    return VorbisSampleSource::Open(path);
}

} // namespace plat
