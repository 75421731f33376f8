/*
 * Sums the playing streams into 16-bit stereo and reports those that end. Streams link and unlink
 * themselves while holding the mixer's lock, and Mix holds the same lock for a whole block, so the
 * list cannot change under its loop.
 */
#include "Platform/audio/Mixer.h"

#include "Platform/audio/SampleBuffer.h"
#include "Platform/audio/StopEventDispatcher.h"

#include <algorithm>
#include <cmath>

namespace plat {

Ref<OutputStream> Mixer::OpenStream(SampleSource* source)
{
    if (!source || !IsPlayableFormat(source->GetFormat()))
        return nullptr;
    return Ref<OutputStream>(new OutputStream(this, source));
}

void Mixer::SetEventSink(StopEventDispatcher* sink)
{
    std::lock_guard guard(lock_);
    sink_ = sink;
}

void Mixer::AddPlaying(OutputStream* stream)
{
    playing_.push_back(stream);
}

void Mixer::RemovePlaying(OutputStream* stream)
{
    auto it = std::find(playing_.begin(), playing_.end(), stream);
    if (it != playing_.end()) {
        *it = playing_.back();
        // Filling the gap with the last entry changes the order, which does not matter for a sum.
        playing_.pop_back();
    }
}

void Mixer::PostStop(Ref<OutputStream> stream, StopReason reason)
{
    if (sink_)
        sink_->Post(StopEvent(std::move(stream), reason));
}

void Mixer::Mix(int16_t* out, int frameCount)
{
    std::lock_guard guard(lock_);
    mix_.assign(static_cast<size_t>(frameCount) * kChannels, 0.0f);
    for (size_t i = 0; i < playing_.size();) {
        OutputStream* stream = playing_[i];
        if (stream->MixInto(mix_.data(), frameCount)) {
            ++i;
            continue;
        }
        // The last stream moves into slot i, so i stays put and that stream is mixed next.
        playing_[i] = playing_.back();
        playing_.pop_back();
        // A stream whose last reference is being dropped is waiting for this lock
        // to unlink itself: it gets no event.
        if (stream->TryAddRef())
            PostStop(Ref<OutputStream>::Adopt(stream), StopReason::StreamEnded);
    }
    // Clamping waits until every stream is added: a sum of 40000 is written as 32767 instead of
    // wrapping round.
    for (size_t i = 0; i < mix_.size(); ++i)
        out[i] = static_cast<int16_t>(std::lrint(std::clamp(mix_[i], -32768.0f, 32767.0f)));
}

} // namespace plat
