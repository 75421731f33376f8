/*
 * Keeps a sound's 16-bit samples in memory and reads them back through sources. The samples are
 * either copied by Create or read in chunks by DecodeSampleBuffer; both check the format first,
 * because the constructor divides by the channel count. Each opened source has its own position
 * over the shared samples, so one buffer can play several times at once.
 */
#include "Platform/audio/SampleBuffer.h"

#include "Platform/audio/AudioTestHooks.h"

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

class BufferSampleSource final : public SampleSource {
public:
    explicit BufferSampleSource(const SampleBuffer* buffer) : buffer_(buffer) {}

    AudioFormat GetFormat() const override { return buffer_->GetFormat(); }

    int Read(int frameCount, int16_t* out) override
    {
        // With 1000 frames in the buffer and position_ at 900, a request for 256 gives 100 and the
        // next gives 0. A negative request counts as 0.
        const int n = std::clamp(buffer_->GetLength() - position_, 0, std::max(frameCount, 0));
        const int channels = buffer_->GetFormat().channelCount;
        if (n > 0)
            std::memcpy(out, buffer_->GetSamples() + static_cast<size_t>(position_) * channels,
                        static_cast<size_t>(n) * channels * sizeof(int16_t));
        position_ += n;
        return n;
    }

    bool Reset() override
    {
        position_ = 0;
        return true;
    }

    bool HasFailed() const override { return false; }

private:
    Ref<const SampleBuffer> buffer_;
    int position_ = 0;
};

} // namespace

bool IsPlayableFormat(const AudioFormat& format)
{
    return (format.channelCount == 1 || format.channelCount == 2) && format.sampleRate > 0 &&
           format.sampleFormat == SampleFormat::S16;
}

// samples_ is declared before frameCount_ and so is already filled when the count is taken; the
// parameter has been moved from by then.
SampleBuffer::SampleBuffer(std::vector<int16_t> samples, const AudioFormat& format)
    : samples_(std::move(samples)), format_(format),
      frameCount_(static_cast<int>(samples_.size() / format.channelCount))
{
}

Ref<SampleBuffer> SampleBuffer::Create(const void* samples, int frameCount, const AudioFormat& format)
{
    // Zero frames are accepted even without samples and make an empty buffer.
    if (!IsPlayableFormat(format) || frameCount < 0 || (frameCount > 0 && !samples))
        return nullptr;
    const auto* first = static_cast<const int16_t*>(samples);
    std::vector<int16_t> copy(first, first + static_cast<size_t>(frameCount) * format.channelCount);
    return Ref<SampleBuffer>(new SampleBuffer(std::move(copy), format));
}

Ref<SampleSource> SampleBuffer::OpenSource() const
{
    return Ref<SampleSource>(new BufferSampleSource(this));
}

// Reads on from where the source stands, without rewinding it first.
Ref<SampleBuffer> DecodeSampleBuffer(SampleSource* source)
{
    if (!source || ConsumeAudioFault(GetAudioTestHooks().failDecodes))
        return nullptr;
    const AudioFormat format = source->GetFormat();
    if (!IsPlayableFormat(format))
        return nullptr;
    constexpr int kChunkFrames = 16384;
    std::vector<int16_t> samples;
    for (;;) {
        const size_t used = samples.size();
        // Room for a whole chunk is made before the read and cut back after it: 5000 stereo frames
        // keep 10000 of the 32768 new values.
        samples.resize(used + static_cast<size_t>(kChunkFrames) * format.channelCount);
        const int got = source->Read(kChunkFrames, samples.data() + used);
        samples.resize(used + static_cast<size_t>(got) * format.channelCount);
        if (got < kChunkFrames)
            break;
    }
    // Broken data ends the loop with a short read just as the end does, so only this check keeps a
    // cut-off sound from passing as a whole one.
    if (source->HasFailed())
        return nullptr;
    samples.shrink_to_fit();
    return Ref<SampleBuffer>(new SampleBuffer(std::move(samples), format));
}

} // namespace plat
