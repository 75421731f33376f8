/*
 * Adds 16-bit mono or stereo frames to a float stereo mix while stepping through the source at its
 * own rate. MixInto alternates between two steps: RunLength tells how many output frames the
 * current block can give, and when that is none, Refill moves the leftover frames to the front and
 * reads more. The position counts from the start of the block, so Refill must lower it whenever it
 * drops frames.
 */
#include "Platform/audio/SourceResampler.h"

#include "Platform/audio/SampleSource.h"

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

constexpr int kBlockFrames = 1024;
constexpr uint64_t kOne = uint64_t(1) << 32;

// For mono, Channels - 1 is 0, so both sides take the same sample.
template <int Channels>
void AddFrames(const int16_t* frames, float volume, float* mix, int count)
{
    for (int k = 0; k < count; ++k) {
        const float left = frames[k * Channels];
        const float right = frames[k * Channels + Channels - 1];
        mix[2 * k] += left * volume;
        mix[2 * k + 1] += right * volume;
    }
}

template <int Channels>
void AddInterpolated(const int16_t* frames, uint64_t& position, uint64_t step, float volume,
                     float* mix, int count)
{
    constexpr float kFraction = 1.0f / 4294967296.0f;
    for (int k = 0; k < count; ++k) {
        const int16_t* a = frames + (position >> 32) * Channels;
        const int16_t* b = a + Channels;
        // The low 32 bits are the fraction: at position 2.25 the result is frame 2 plus a quarter
        // of the way to frame 3.
        const float t = static_cast<float>(static_cast<uint32_t>(position)) * kFraction;
        const float left = a[0] + (b[0] - a[0]) * t;
        const float right = a[Channels - 1] + (b[Channels - 1] - a[Channels - 1]) * t;
        mix[2 * k] += left * volume;
        mix[2 * k + 1] += right * volume;
        position += step;
    }
}

} // namespace

// Both rates must be positive, as outputRate divides here and the step divides in RunLength. 22050
// to 44100 gives a step of half a frame.
SourceResampler::SourceResampler(int channelCount, int sourceRate, int outputRate)
    : channels_(channelCount),
      step_((static_cast<uint64_t>(sourceRate) << 32) / static_cast<uint64_t>(outputRate)),
      block_(static_cast<size_t>(kBlockFrames + 1) * channelCount)
{
}

void SourceResampler::Clear()
{
    blockFrames_ = 0;
    position_ = 0;
    ended_ = false;
}

int SourceResampler::RunLength(int wanted) const
{
    // Interpolation reads the frame after the current one, so the last frame of
    // the block waits for the next block.
    const uint64_t limit = static_cast<uint64_t>(std::max(blockFrames_ - 1, 0)) << 32;
    if (position_ >= limit)
        return 0;
    // Rounds up, since a frame that starts below the limit still counts: with a limit of 1023 and
    // a step of 2, 512 frames fit, the last at 1022.
    const uint64_t n = (limit - position_ + step_ - 1) / step_;
    return static_cast<int>(std::min<uint64_t>(n, static_cast<uint64_t>(wanted)));
}

void SourceResampler::Refill(SampleSource& source, bool repeat)
{
    const uint64_t current = position_ >> 32;
    // A step above one frame can jump past the block. The excess stays in the position and skips
    // that many frames of the next read.
    if (current >= static_cast<uint64_t>(blockFrames_)) {
        position_ -= static_cast<uint64_t>(blockFrames_) << 32;
        blockFrames_ = 0;
    } else {
        const int keep = blockFrames_ - static_cast<int>(current);
        std::memmove(block_.data(), block_.data() + current * channels_,
                     static_cast<size_t>(keep) * channels_ * sizeof(int16_t));
        position_ -= current << 32;
        blockFrames_ = keep;
    }

    bool justRewound = false;
    while (blockFrames_ < kBlockFrames) {
        const int wanted = kBlockFrames - blockFrames_;
        const int got = source.Read(wanted, block_.data() + static_cast<size_t>(blockFrames_) * channels_);
        blockFrames_ += got;
        if (got == wanted)
            return;
        // A source that gives nothing right after a rewind would keep a repeating read looping
        // forever, so it counts as ended.
        const bool empty = justRewound && got == 0;
        if (!repeat || empty || source.HasFailed() || !source.Reset()) {
            std::fill_n(block_.data() + static_cast<size_t>(blockFrames_) * channels_, channels_, int16_t(0));
            ++blockFrames_;
            ended_ = true;
            return;
        }
        justRewound = true;
    }
}

int SourceResampler::MixInto(SampleSource& source, bool repeat, float volume, float* mix, int frameCount)
{
    int done = 0;
    while (done < frameCount) {
        const int n = RunLength(frameCount - done);
        if (n == 0) {
            if (ended_)
                break;
            Refill(source, repeat);
            continue;
        }
        float* out = mix + 2 * done;
        // With equal rates the position never gains a fraction, so frames can be added without
        // interpolation.
        if (step_ == kOne) {
            const int16_t* frames = block_.data() + (position_ >> 32) * channels_;
            if (channels_ == 2)
                AddFrames<2>(frames, volume, out, n);
            else
                AddFrames<1>(frames, volume, out, n);
            position_ += static_cast<uint64_t>(n) << 32;
        } else if (channels_ == 2) {
            AddInterpolated<2>(block_.data(), position_, step_, volume, out, n);
        } else {
            AddInterpolated<1>(block_.data(), position_, step_, volume, out, n);
        }
        done += n;
    }
    return done;
}

} // namespace plat
