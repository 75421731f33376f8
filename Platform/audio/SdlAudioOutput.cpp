/*
 * Opens SDL's default playback device for signed 16-bit samples and lets SDL's audio thread pull
 * each buffer from the mixer through a plain callback; a successful open holds one reference on
 * SDL's audio subsystem until the destructor.
 */
#include "Platform/audio/SdlAudioOutput.h"

#include "Platform/audio/Mixer.h"

#include <SDL.h>

#include <cstdio>

namespace plat {

namespace {

void SDLCALL MixCallback(void* userdata, Uint8* stream, int length)
{
    // SDL gives the length in bytes: with two channels a frame takes 4, so 4096 bytes ask for 1024
    // frames.
    constexpr int kFrameBytes = Mixer::kChannels * sizeof(int16_t);
    static_cast<Mixer*>(userdata)->Mix(reinterpret_cast<int16_t*>(stream), length / kFrameBytes);
}

} // namespace

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(Mixer* mixer, int rate)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "audio: no sound: %s\n", SDL_GetError());
        return nullptr;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = Mixer::kChannels;
    wanted.samples = 1024;
    wanted.callback = MixCallback;
    wanted.userdata = mixer;
    // No changes allowed: SDL converts to whatever the hardware wants.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (id == 0) {
        std::fprintf(stderr, "audio: no sound: %s\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // SDL opens devices paused, so the callback starts only after this call.
    SDL_PauseAudioDevice(id, 0);
    return std::unique_ptr<SdlAudioOutput>(new SdlAudioOutput(id));
}

SdlAudioOutput::~SdlAudioOutput()
{
    SDL_CloseAudioDevice(deviceId_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace plat
