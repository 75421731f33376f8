#pragma once
// A source of decoded sample frames: an audio file read as it plays, or samples
// already in memory.

#include "Platform/audio/RefCounted.h"

#include <cstdint>

namespace plat {

// Only 16-bit signed samples in the machine's byte order (little-endian here).
enum class SampleFormat { S16 };

struct AudioFormat {
    int channelCount = 0; // 1 or 2; stereo frames are left, right
    int sampleRate = 0;   // frames per second
    SampleFormat sampleFormat = SampleFormat::S16;
};

class SampleSource : public RefCounted {
public:
    virtual AudioFormat GetFormat() const = 0;

    // Reads up to frameCount frames into `out` (interleaved) and answers how many
    // it read; fewer than asked only at the end of the source or on a failure.
    virtual int Read(int frameCount, int16_t* out) = 0;

    // Back to the first frame; false when the source cannot go back.
    virtual bool Reset() = 0;

    // Whether reading stopped on broken data rather than at the end.
    virtual bool HasFailed() const = 0;
};

// Opens an audio file for reading, recognising its format from its contents (Ogg
// Vorbis, mono or stereo). Null when the file is missing or is not such a file.
Ref<SampleSource> OpenSampleSource(const char* path);

} // namespace plat
