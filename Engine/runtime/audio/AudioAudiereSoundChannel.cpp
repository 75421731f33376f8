/*
 * Wraps one output stream as a sound channel, scaling its volume and letting a paused
 * implementation hold back the start. Play, Stop and SetVolume act on the stream directly, but a
 * Play during a pause only sets pendingPlay. Detach drops the stream and the back pointer, after
 * which the remaining calls find nothing to act on.
 */
#include "Engine/runtime/audio/AudioAudiereSoundChannel.h"

#include "Engine/runtime/audio/AudioAudiereImpl.h"
#include "Engine/foundation/MathUtils.h"

AudioAudiereSoundChannel::AudioAudiereSoundChannel(AudioAudiereImpl* impl, plat::Ref<plat::OutputStream> stream,
                                                   plat::Ref<plat::SampleSource> source, float baseVolume,
                                                   bool autoDelete)
    : autoDelete(autoDelete), baseVolume(ClampFloat(baseVolume, 0.0f, 1.0f)), source(std::move(source)), impl(impl),
      stream(std::move(stream))
{
}

AudioAudiereSoundChannel::~AudioAudiereSoundChannel()
{
    if (impl)
        impl->UnlinkChannel(this);
    if (stream && stream->IsPlaying())
        stream->Stop();
}

void AudioAudiereSoundChannel::Play(bool loop, bool restart)
{
    if (!impl)
        return;
    stream->SetRepeat(loop);
    // Stop also clears pendingPlay, so a restart during a pause queues the channel anew instead of
    // returning at the check below.
    if (restart) {
        Stop();
        stream->Reset();
    }
    ApplyVolume();
    if (pendingPlay)
        return;
    if (impl->GetPauseCount() > 0) {
        pendingPlay = true;
        return;
    }
    // A fire-and-forget channel may be deleted on the event thread as soon as its stream ends:
    // this is the last use of the channel, and the stream stays alive through its own call.
    plat::Ref<plat::OutputStream> starting = stream;
    starting->Play();
}

void AudioAudiereSoundChannel::Stop()
{
    pendingPlay = false;
    if (stream)
        stream->Stop();
}

void AudioAudiereSoundChannel::SetVolume(float value)
{
    volume = ClampFloat(value, 0.0f, 1.0f);
    ApplyVolume();
}

bool AudioAudiereSoundChannel::IsStopped()
{
    // A start held back by a pause counts as running, or the channel would look finished before
    // its stream starts.
    if (pendingPlay)
        return false;
    return !stream || !stream->IsPlaying();
}

void AudioAudiereSoundChannel::ApplyVolume()
{
    if (impl && stream)
        stream->SetVolume(volume * baseVolume * impl->GetSoundGain());
}

void AudioAudiereSoundChannel::Detach()
{
    if (stream)
        stream->Stop();
    stream.Reset();
    source.Reset();
    // A null impl makes the destructor skip UnlinkChannel.
    impl = nullptr;
    pendingPlay = false;
}
