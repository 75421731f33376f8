#pragma once
// The audio output: mixes every playing stream on a mixing thread and reports
// stopped streams on an event thread.

#include "Platform/audio/OutputStream.h"
#include "Platform/audio/SampleBuffer.h"
#include "Platform/audio/SampleSource.h"
#include "Platform/audio/StopEvent.h"

#include <memory>

namespace plat {

class Mixer;
class SdlAudioOutput;
class StopEventDispatcher;

class AudioDevice final : public RefCounted {
public:
    // The frame rate every stream is resampled to; the output is stereo.
    static constexpr int kOutputRate = 44100;

    // Per-frame work of the main thread; cheap, never waits for the mixer.
    void Update();

    // A stream that reads the source as it plays (for music). The stream keeps the
    // source alive and reads it from where it stands. Null without a playable source.
    Ref<OutputStream> OpenStream(SampleSource* source);

    // A stream over a copy of decoded samples (for sounds). Null for a format the
    // layer cannot play.
    Ref<OutputStream> OpenBufferStream(const void* samples, int frameCount, int channelCount,
                                       int sampleRate, SampleFormat sampleFormat);

    void RegisterStopCallback(StopCallback* callback);
    // Waits for a call of this callback in flight (unless called from inside it).
    void UnregisterStopCallback(StopCallback* callback);

private:
    friend Ref<AudioDevice> OpenAudioDevice();
    friend bool RenderAudioForTest(AudioDevice& device, int16_t* out, int frameCount);

    AudioDevice(bool synchronousEvents);
    // Do not drop the last reference from inside a stop callback.
    ~AudioDevice() override;

    Ref<Mixer> mixer_;
    std::unique_ptr<StopEventDispatcher> events_;
    std::unique_ptr<SdlAudioOutput> output_; // null for a device mixed by hand in tests
    bool synchronousEvents_;
};

// The default output of the system. Null when there is none (or SDL's audio
// cannot start): the caller then plays nothing.
Ref<AudioDevice> OpenAudioDevice();

} // namespace plat
