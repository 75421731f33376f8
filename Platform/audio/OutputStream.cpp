/*
 * Moves a stream between stopped and playing, and feeds its source through a resampler into the
 * mix. playing_ changes only under the mixer's lock, in step with the mixer's list; it is atomic
 * so that IsPlaying can read it without the lock. The source's position and the resampler's state
 * belong together: Reset and the end of playback rewind both, while Stop touches neither.
 */
#include "Platform/audio/OutputStream.h"

#include "Platform/audio/AudioTestHooks.h"
#include "Platform/audio/Mixer.h"
#include "Platform/audio/SampleSource.h"

#include <algorithm>

namespace plat {

OutputStream::OutputStream(Mixer* mixer, SampleSource* source)
    : mixer_(mixer), source_(source),
      resampler_(source->GetFormat().channelCount, source->GetFormat().sampleRate, mixer->GetOutputRate())
{
}

OutputStream::~OutputStream()
{
    // The mixer holds playing streams by plain pointer: unlink before going away.
    std::lock_guard guard(mixer_->GetLock());
    if (playing_.load(std::memory_order_relaxed))
        mixer_->RemovePlaying(this);
}

void OutputStream::Play()
{
    if (ConsumeAudioFault(GetAudioTestHooks().ignoredPlays))
        return;
    std::lock_guard guard(mixer_->GetLock());
    // A second Play must not list the stream again, or it would be mixed twice in each block.
    if (playing_.load(std::memory_order_relaxed))
        return;
    playing_.store(true, std::memory_order_release);
    mixer_->AddPlaying(this);
}

void OutputStream::Stop()
{
    std::lock_guard guard(mixer_->GetLock());
    if (!playing_.load(std::memory_order_relaxed))
        return;
    playing_.store(false, std::memory_order_release);
    mixer_->RemovePlaying(this);
    // PostStop needs the lock still held, and the event gets a reference of its own.
    mixer_->PostStop(Ref<OutputStream>(this), StopReason::StopCalled);
}

void OutputStream::Reset()
{
    std::lock_guard guard(mixer_->GetLock());
    source_->Reset();
    resampler_.Clear();
}

void OutputStream::SetRepeat(bool repeat)
{
    std::lock_guard guard(mixer_->GetLock());
    repeat_ = repeat;
}

bool OutputStream::GetRepeat() const
{
    std::lock_guard guard(mixer_->GetLock());
    return repeat_;
}

void OutputStream::SetVolume(float volume)
{
    // The comparison is false for NaN, which therefore becomes 0 like a negative volume; 1.5
    // becomes 1.
    volume_.store(volume > 0.0f ? std::min(volume, 1.0f) : 0.0f, std::memory_order_relaxed);
}

bool OutputStream::MixInto(float* mix, int frameCount)
{
    const float volume = volume_.load(std::memory_order_relaxed);
    // A count below frameCount, say 300 of 512, marks the end of the stream.
    if (resampler_.MixInto(*source_, repeat_, volume, mix, frameCount) == frameCount)
        return true;
    // Played out: the next Play starts from the beginning.
    playing_.store(false, std::memory_order_release);
    source_->Reset();
    resampler_.Clear();
    return false;
}

} // namespace plat
