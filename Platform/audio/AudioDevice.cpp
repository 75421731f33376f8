/*
 * Ties one mixer to an output and to a dispatcher that carries its stop events. The constructor
 * connects mixer and dispatcher, and OpenAudioDevice then adds the output unless the test hooks
 * ask for mixing by hand. Streams are opened on the mixer and hold their own reference to it, so
 * the destructor has to undo the wiring rather than rely on the mixer going away.
 */
#include "Platform/audio/AudioDevice.h"

#include "Platform/audio/AudioTestHooks.h"
#include "Platform/audio/Mixer.h"
#include "Platform/audio/SdlAudioOutput.h"
#include "Platform/audio/StopEventDispatcher.h"

namespace plat {

Ref<AudioDevice> OpenAudioDevice()
{
    AudioTestHooks& hooks = GetAudioTestHooks();
    if (hooks.noDevice)
        return nullptr;
    Ref<AudioDevice> device(new AudioDevice(hooks.synchronousEvents));
    if (!hooks.manualOutput) {
        device->output_ = SdlAudioOutput::Open(device->mixer_.Get(), AudioDevice::kOutputRate);
        // Returning here drops the only reference, so the destructor runs with output_ still null.
        if (!device->output_)
            return nullptr;
    }
    return device;
}

AudioDevice::AudioDevice(bool synchronousEvents)
    : mixer_(new Mixer(kOutputRate)),
      events_(std::make_unique<StopEventDispatcher>(!synchronousEvents)),
      synchronousEvents_(synchronousEvents)
{
    mixer_->SetEventSink(events_.get());
}

AudioDevice::~AudioDevice()
{
    // Streams may outlive the device (they keep the mixer): silence the output
    // first, then cut the mixer off from the events.
    output_.reset();
    mixer_->SetEventSink(nullptr);
    // SetEventSink takes the mixer's lock and events are posted under that lock, so by now no
    // thread is still posting to the dispatcher.
    events_.reset();
}

void AudioDevice::Update()
{
    if (synchronousEvents_)
        events_->DeliverPending();
}

Ref<OutputStream> AudioDevice::OpenStream(SampleSource* source)
{
    return mixer_->OpenStream(source);
}

Ref<OutputStream> AudioDevice::OpenBufferStream(const void* samples, int frameCount, int channelCount,
                                                int sampleRate, SampleFormat sampleFormat)
{
    const AudioFormat format{channelCount, sampleRate, sampleFormat};
    Ref<SampleBuffer> buffer = SampleBuffer::Create(samples, frameCount, format);
    if (!buffer)
        return nullptr;
    // The stream holds the source and the source holds the buffer, so both outlive the local
    // references.
    return mixer_->OpenStream(buffer->OpenSource().Get());
}

void AudioDevice::RegisterStopCallback(StopCallback* callback)
{
    events_->Register(callback);
}

void AudioDevice::UnregisterStopCallback(StopCallback* callback)
{
    events_->Unregister(callback);
}

} // namespace plat
