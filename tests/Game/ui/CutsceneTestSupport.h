#pragma once
// What the cut-scene tests share: clips written into a "Data/Video" folder of a scratch
// working folder, a recording device whose texture locks give (or refuse) room for pixels and
// which may report a largest texture, and an audio device whose channels tell how they ended.

#include "Engine/runtime/audio/AudioInterface.h"
#include "Engine/runtime/graphics/GraphicsInterface.h"
#include "tests/Engine/runtime/graphics/RecordingGraphics.h"
#include "tests/Engine/runtime/video/TheoraClips.h"
#include "tests/Game/support/GameTestApp.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace cutscenetest {

// The clip of a scene: a small picture, 10 frames per second, seconds long.
std::vector<uint8_t> SceneClip(float seconds, int width = 64, int height = 48);

// The process's working folder moved to a fresh folder for the test's life.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::filesystem::path& folder);
    ~WorkingFolder();
    void Write(const std::string& relative, const std::vector<uint8_t>& bytes) const;

private:
    std::filesystem::path previous;
    std::filesystem::path root;
};

// Texture locks answer from a buffer of the bitmap's size with a pitch of pitchPixels per row
// (the bitmap's width when 0), or refuse when refuseLocks.
class LockingGraphics : public graphicstest::RecordingGraphics {
public:
    using RecordingGraphics::RecordingGraphics;
    void* LockTexture(Bitmap* bitmap, int* pitch) override;
    void UnlockTexture(Bitmap* bitmap) override;
    void GetCaps(DeviceCaps& out) override;

    bool refuseLocks = false;
    int pitchPixels = 0;
    int maxTextureSize = 0;
    int locks = 0;
    int unlocks = 0;
    std::vector<uint32_t> pixels;
};

struct ChannelLog {
    int played = 0;
    int stopped = 0;
    int deleted = 0;
    float lastVolume = -1;
};

class LoggedChannel : public SoundChannel {
public:
    explicit LoggedChannel(ChannelLog& log) : log(log) {}
    ~LoggedChannel() override { ++log.deleted; }
    void Play(bool, bool) override
    {
        ++log.played;
        playing = true;
    }
    void Stop() override
    {
        ++log.stopped;
        playing = false;
    }
    void SetVolume(float volume) override { log.lastVolume = volume; }
    bool IsStopped() override { return !playing; }

    ChannelLog& log;
    bool playing = false;
};

class ChannelAudio : public gametest::RecordingAudio {
public:
    SoundChannel* CreateSoundChannel(Sound* sound) override;
    std::vector<std::string> channelSounds;
    ChannelLog channels;
};

} // namespace cutscenetest
