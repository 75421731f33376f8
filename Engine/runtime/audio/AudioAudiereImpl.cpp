/*
 * Plays sounds and one music track through a device, with streams made from cached entries. A play
 * call finds or makes the resource's entry, asks it for a stream, and either wraps that stream in
 * a channel or hands it to the music state machine, which Update advances once per call. Channels
 * are shared with the device's event thread, so the list is touched under the lock, and whoever
 * takes an ended channel out of it is the one that deletes it. Pausing takes the stop callback
 * away, and resuming puts it back.
 */
#include "Engine/runtime/audio/AudioAudiereImpl.h"

#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/audio/AudioAudiereCache.h"
#include "Engine/runtime/audio/AudioAudiereSoundChannel.h"
#include "Engine/runtime/resources/AudioResource.h"

#include <cstdint>

namespace {

float ClampVolume(float volume)
{
    return ClampFloat(volume, 0.0f, 1.0f);
}

} // namespace

AudioAudiereImpl::AudioAudiereImpl() : device(plat::OpenAudioDevice())
{
    if (device)
        device->RegisterStopCallback(this);
}

AudioAudiereImpl::~AudioAudiereImpl()
{
    if (device) {
        // Waits for a stop callback in flight: from here on this thread alone deletes channels.
        device->UnregisterStopCallback(this);
    }
    // Each channel is popped under the lock but deleted or detached after the guard's scope has
    // closed. The list is read afresh on each pass, so a deletion that calls back into
    // UnlinkChannel disturbs no iteration.
    for (;;) {
        AudioAudiereSoundChannel* channel;
        {
            CriticalSectionLock guard(lock);
            if (channels.IsEmpty())
                break;
            channel = channels.Pop();
        }
        // A caller's channel stays the caller's to delete; it just falls silent.
        if (channel->IsAutoDelete())
            delete channel;
        else
            channel->Detach();
    }
    if (currentMusic)
        currentMusic->Stop();
    currentMusic.Reset();
    nextMusic.Reset();
    // Clears the listener of each cached resource, so resources that outlive this object no longer
    // point at it. The device goes last, after the music streams and the cache entries.
    ReleaseAll();
    device.Reset();
}

// ---- Pause and resume

void AudioAudiereImpl::PauseAll()
{
    if (!device)
        return;
    // Pauses nest: only the step from 0 to 1 stops anything. After two pauses, one resume takes
    // the count from 2 to 1 and all stays silent.
    if (++pauseCount != 1)
        return;
    // Stopping the channels below must not delete any of them.
    device->UnregisterStopCallback(this);
    {
        CriticalSectionLock guard(lock);
        for (AudioAudiereSoundChannel* channel : channels) {
            // The pending flag records which channels the pause itself stopped. A channel that was
            // not playing is left unmarked, so ResumeAll does not start it.
            if (!channel->IsPendingPlay() && channel->GetStream()->IsPlaying()) {
                channel->SetPendingPlay(true);
                channel->GetStream()->Stop();
            }
        }
    }
    if (musicState != MusicIdle && currentMusic)
        currentMusic->Stop();
}

void AudioAudiereImpl::ResumeAll()
{
    if (!device || pauseCount == 0)
        return;
    if (--pauseCount != 0)
        return;
    // Registered before any stream restarts, so that a short sound ending right after its Play is
    // still reported.
    device->RegisterStopCallback(this);
    {
        CriticalSectionLock guard(lock);
        for (AudioAudiereSoundChannel* channel : channels) {
            if (channel->IsPendingPlay()) {
                channel->GetStream()->Play();
                channel->SetPendingPlay(false);
            }
        }
    }
    // Must follow the loop above: a channel still marked pending is skipped by this sweep, and a
    // resumed one is kept only if its stream is playing.
    DeleteEndedChannels();
    if (musicState != MusicIdle && currentMusic)
        currentMusic->Play();
}

void AudioAudiereImpl::DeleteEndedChannels()
{
    // A stream that ended just before a pause had its event dropped while the callback was
    // away; its channel would otherwise live on and count against its sound's limit.
    Array<AudioAudiereSoundChannel*> ended;
    {
        CriticalSectionLock guard(lock);
        // Runs backwards because RemoveAt shifts only the elements after i, which have been
        // visited already.
        for (int i = channels.GetCount() - 1; i >= 0; --i) {
            AudioAudiereSoundChannel* channel = channels[i];
            if (channel->IsAutoDelete() && !channel->IsPendingPlay() && !channel->GetStream()->IsPlaying()) {
                ended.Add(channel);
                channels.RemoveAt(i);
            }
        }
    }
    for (AudioAudiereSoundChannel* channel : ended)
        delete channel;
}

// ---- Stop events (event thread)

void AudioAudiereImpl::OnStreamStopped(const plat::StopEvent& event)
{
    // Only a stream that ran to its end counts. A stream halted by a Stop call must not cost its
    // channel its life.
    if (event.GetReason() != plat::StopReason::StreamEnded || !device)
        return;
    AudioAudiereSoundChannel* ended = nullptr;
    {
        CriticalSectionLock guard(lock);
        for (int i = 0; i < channels.GetCount(); ++i) {
            if (channels[i]->GetStream() != event.GetStream())
                continue;
            // Out of the list, the channel can be found (and deleted) by nobody else.
            if (channels[i]->IsAutoDelete()) {
                ended = channels[i];
                channels.RemoveAt(i);
            }
            // A caller's channel also ends the search here but stays in the list; ended is then
            // still null, and deleting null does nothing.
            break;
        }
    }
    delete ended;
}

// ---- Volumes

void AudioAudiereImpl::SetMasterVolume(float volume)
{
    // Stored even without a device, so the getter returns the clamped value either way.
    masterVolume = ClampVolume(volume);
    if (!device)
        return;
    ApplyMusicVolume();
    ApplyChannelVolumes();
}

void AudioAudiereImpl::SetMusicVolume(float volume)
{
    musicVolume = ClampVolume(volume);
    if (device)
        ApplyMusicVolume();
}

void AudioAudiereImpl::SetSoundVolume(float volume)
{
    soundVolume = ClampVolume(volume);
    if (device)
        ApplyChannelVolumes();
}

void AudioAudiereImpl::ApplyChannelVolumes()
{
    CriticalSectionLock guard(lock);
    for (AudioAudiereSoundChannel* channel : channels)
        channel->ApplyVolume();
}

void AudioAudiereImpl::ApplyMusicVolume()
{
    // Also while a pause holds the stream: it resumes at the volume set meanwhile.
    if (currentMusic)
        currentMusic->SetVolume(musicLevel * musicVolume * masterVolume);
}

// ---- Sounds and channels

void AudioAudiereImpl::PlaySound(Sound* sound)
{
    // A sound asked for during a pause is dropped, not queued. CreateSoundChannel has no such
    // test, so callers can still get channels while paused.
    if (!device || !sound || pauseCount > 0)
        return;
    AudioAudiereCachedResource* entry = GetEntry(sound);
    if (!entry)
        return;
    // A limit of 0 or less means no limit. With a limit of 3, the fourth request is ignored while
    // three channels of this sound are in the list, whether or not they are playing.
    if (sound->GetMaxInstances() > 0 && CountInstances(entry->GetSource()) >= sound->GetMaxInstances())
        return;
    if (AudioAudiereSoundChannel* channel = MakeChannel(sound, entry, true))
        channel->Play(false, true);
}

SoundChannel* AudioAudiereImpl::CreateSoundChannel(Sound* sound)
{
    if (!device || !sound)
        return nullptr;
    AudioAudiereCachedResource* entry = GetEntry(sound);
    return entry ? MakeChannel(sound, entry, false) : nullptr;
}

AudioAudiereSoundChannel* AudioAudiereImpl::MakeChannel(Sound* sound, AudioAudiereCachedResource* entry,
                                                        bool autoDelete)
{
    plat::Ref<plat::OutputStream> stream = entry->CreateStream(device.Get());
    if (!stream)
        return nullptr;
    auto* channel = new AudioAudiereSoundChannel(this, std::move(stream), entry->GetSource(), sound->GetVolume(), autoDelete);
    CriticalSectionLock guard(lock);
    // From here on the event thread can find the channel, and pauses and volume changes reach it
    // too.
    channels.Add(channel);
    return channel;
}

int AudioAudiereImpl::CountInstances(const plat::SampleSource* source)
{
    CriticalSectionLock guard(lock);
    int count = 0;
    for (const AudioAudiereSoundChannel* channel : channels) {
        if (channel->GetSource() == source)
            ++count;
    }
    return count;
}

int AudioAudiereImpl::GetChannelCount()
{
    CriticalSectionLock guard(lock);
    return channels.GetCount();
}

void AudioAudiereImpl::UnlinkChannel(AudioAudiereSoundChannel* channel)
{
    CriticalSectionLock guard(lock);
    channels.Remove(channel);
}

// ---- Music

void AudioAudiereImpl::PlayMusic(Music* music, float fadeTime)
{
    if (!device)
        return;
    // A new request replaces the waiting track, even when music is null. Dropping the old stream
    // first also ends its hold on a cached source before GetEntry and CreateStream are used below.
    nextMusic.Reset();
    const bool fade = fadeTime > 0.0f;
    // Level change per unit of dt: a fadeTime of 2 gives 0.5. Zero marks a start without a fade,
    // which UpdateFadeIn tests for.
    fadeSpeed = fade ? 1.0f / fadeTime : 0.0f;
    if (music) {
        if (AudioAudiereCachedResource* entry = GetEntry(music))
            nextMusic = entry->CreateStream(device.Get());
        if (nextMusic)
            nextMusic->SetRepeat(true);
    }

    if (musicState == MusicIdle) {
        if (!nextMusic)
            return;
        musicLevel = fade ? 0.0f : 1.0f;
        if (pauseCount != 0)
            return; // it waits, and starts at this level once the pause is over
        currentMusic = std::move(nextMusic);
        musicState = fade ? MusicFadingIn : MusicPlaying;
        ApplyMusicVolume();
        currentMusic->Play();
        return;
    }
    if (fade) {
        // The fade starts from the present level, not from 1: a track only faded in to 0.4 is gone
        // after 0.8 at a speed of 0.5. With no next music it simply fades to silence.
        musicState = MusicFadingOut; // the next music waits for the end of the fade
        return;
    }
    // PauseAll has already stopped the current stream, so it is just released. Going idle lets
    // Update start the waiting track at full level after the last resume.
    if (pauseCount != 0) {
        currentMusic.Reset();
        musicLevel = nextMusic ? 1.0f : 0.0f;
        musicState = MusicIdle;
        return;
    }
    StopMusicNow();
    if (!nextMusic)
        return;
    currentMusic = std::move(nextMusic);
    musicLevel = 1.0f;
    ApplyMusicVolume();
    currentMusic->Play();
    musicState = MusicPlaying;
}

void AudioAudiereImpl::StopMusicNow()
{
    if (currentMusic)
        currentMusic->Stop();
    currentMusic.Reset();
    musicState = MusicIdle;
    musicLevel = 0.0f;
}

void AudioAudiereImpl::Update(float dt)
{
    if (!device)
        return;
    // Fades stand still during a pause, but the device is still updated below.
    if (pauseCount == 0) {
        switch (musicState) {
        case MusicPlaying:
            break;
        case MusicFadingIn:
            UpdateFadeIn(dt);
            break;
        case MusicFadingOut:
            UpdateFadeOut(dt);
            break;
        case MusicIdle:
            if (nextMusic)
                StartNextMusic();
            break;
        }
    }
    device->Update();
}

void AudioAudiereImpl::UpdateFadeIn(float dt)
{
    musicLevel += dt * fadeSpeed;
    // StartNextMusic enters the fade-in state even for a start without a fade; the speed is then
    // 0, and this test moves it to playing on the next update instead of leaving it there forever.
    if (fadeSpeed == 0.0f || musicLevel >= 1.0f) {
        musicLevel = 1.0f;
        musicState = MusicPlaying;
    }
    ApplyMusicVolume();
}

void AudioAudiereImpl::UpdateFadeOut(float dt)
{
    musicLevel -= dt * fadeSpeed;
    if (musicLevel > 0.0f) {
        ApplyMusicVolume();
        return;
    }
    currentMusic->Stop();
    currentMusic.Reset();
    if (!nextMusic) {
        musicLevel = 0.0f;
        fadeSpeed = 0.0f;
        musicState = MusicIdle;
        return;
    }
    // The next music fades in at the same speed, from what the last step overshot.
    musicLevel = -musicLevel;
    StartNextMusic();
}

void AudioAudiereImpl::StartNextMusic()
{
    currentMusic = std::move(nextMusic);
    ApplyMusicVolume();
    currentMusic->Play();
    if (currentMusic->IsPlaying()) {
        musicState = MusicFadingIn;
        return;
    }
    // Not started: it waits again, and the next frame tries once more.
    nextMusic = std::move(currentMusic);
    // musicLevel is left as it was, so the retry from Update's idle case begins at the same level.
    musicState = MusicIdle;
}

// ---- Cache

int AudioAudiereImpl::BucketOf(const ResourceBase* resource)
{
    // The mask works as a modulo because kBucketCount is a power of two: address 0x12345678 lands
    // in bucket 0x678, which is 1656.
    return static_cast<int>(reinterpret_cast<uintptr_t>(resource) & (kBucketCount - 1));
}

AudioAudiereCachedResource* AudioAudiereImpl::FindEntry(ResourceBase* resource) const
{
    for (AudioAudiereCachedResource* entry = buckets[BucketOf(resource)]; entry; entry = entry->next) {
        if (entry->GetResource() == resource)
            return entry;
    }
    return nullptr;
}

AudioAudiereCachedResource* AudioAudiereImpl::GetEntry(ResourceBase* resource)
{
    // A resource that already has a listener never gets a second entry. If the listener is another
    // object, the lookup finds nothing and the caller gets null.
    if (resource->GetListener())
        return FindEntry(resource);
    AudioAudiereCachedResource* entry = nullptr;
    if (resource->IsKindOf(&Music::ClassRecord))
        entry = new AudioAudiereCachedMusic(resource);
    else if (resource->IsKindOf(&Sound::ClassRecord))
        entry = new AudioAudiereCachedSound(resource);
    else
        return nullptr;
    resource->SetListener(this);
    // The result is ignored on purpose of caching: a failed entry is linked all the same, so later
    // plays find it and get no stream instead of trying the file again each time.
    entry->Load();
    AudioAudiereCachedResource*& head = buckets[BucketOf(resource)];
    entry->next = head;
    head = entry;
    return entry;
}

void AudioAudiereImpl::UnlinkEntry(AudioAudiereCachedResource* entry)
{
    // link points at the pointer that leads to the entry, either the bucket head or a previous
    // entry's next, so removing the first entry needs no special case.
    AudioAudiereCachedResource** link = &buckets[BucketOf(entry->GetResource())];
    while (*link && *link != entry)
        link = &(*link)->next;
    if (*link)
        *link = entry->next;
    entry->next = nullptr;
}

void AudioAudiereImpl::OnResourceDestroyed(ResourceBase* resource)
{
    if (resource->GetListener() != this)
        return;
    if (AudioAudiereCachedResource* entry = FindEntry(resource)) {
        UnlinkEntry(entry);
        entry->Unload();
        delete entry;
    }
    resource->SetListener(nullptr);
}

void AudioAudiereImpl::OnResourceReload(ResourceBase* resource)
{
    // The entry object stays in its chain and only its contents are replaced, so no relinking is
    // needed.
    if (AudioAudiereCachedResource* entry = FindEntry(resource))
        entry->Load();
}

void AudioAudiereImpl::OnResourceUnload(ResourceBase* resource)
{
    // The entry and the listener stay, so later plays still find the entry but get no stream from
    // it until a reload succeeds.
    if (AudioAudiereCachedResource* entry = FindEntry(resource))
        entry->Unload();
}

void AudioAudiereImpl::ReleaseAll()
{
    for (AudioAudiereCachedResource*& head : buckets) {
        while (AudioAudiereCachedResource* entry = head) {
            // The head moves on before the entry is deleted, since next is read from the entry
            // itself. With its listener cleared, a resource gets a fresh entry at its next use.
            head = entry->next;
            entry->GetResource()->SetListener(nullptr);
            entry->Unload();
            delete entry;
        }
    }
}
