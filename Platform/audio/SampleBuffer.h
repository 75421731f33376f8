#pragma once
// A whole sound decoded into memory, and the source that plays it back.

#include "Platform/audio/SampleSource.h"

#include <vector>

namespace plat {

class SampleBuffer final : public RefCounted {
public:
    // Copies frameCount interleaved frames; null for a format the layer cannot play
    // (see IsPlayableFormat) or for missing samples.
    static Ref<SampleBuffer> Create(const void* samples, int frameCount, const AudioFormat& format);

    AudioFormat GetFormat() const { return format_; }
    int GetLength() const { return frameCount_; } // in frames
    const int16_t* GetSamples() const { return samples_.data(); }

    // A new source reading this buffer from its first frame; keeps the buffer alive.
    Ref<SampleSource> OpenSource() const;

private:
    friend Ref<SampleBuffer> DecodeSampleBuffer(SampleSource* source);
    SampleBuffer(std::vector<int16_t> samples, const AudioFormat& format);

    std::vector<int16_t> samples_;
    AudioFormat format_;
    int frameCount_;
};

// Mono or stereo 16-bit samples at a positive rate.
bool IsPlayableFormat(const AudioFormat& format);

// Reads the source to its end into a new buffer. Null without a source or when
// the source fails on broken data.
Ref<SampleBuffer> DecodeSampleBuffer(SampleSource* source);

} // namespace plat
