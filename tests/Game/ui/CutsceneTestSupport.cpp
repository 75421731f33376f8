/*
 * Makes the clips and fake devices that let the cut-scene tests run on real files but without a
 * real screen or sound card. Clips are encoded in memory and then written under a working folder
 * that lasts as long as its object. Texture locks and sound channels are answered by recorders,
 * whose counters the tests read and reset directly.
 */
#include "tests/Game/ui/CutsceneTestSupport.h"

#include "Engine/runtime/resources/AudioResource.h"
#include "Engine/runtime/resources/Bitmap.h"

#include <fstream>

namespace cutscenetest {

std::vector<uint8_t> SceneClip(float seconds, int width, int height)
{
    testvideo::ClipSpec shape;
    shape.width = width;
    shape.height = height;
    shape.fpsNumerator = 10;
    // Fractions of a frame are dropped: 1.25 s gives 12 frames.
    shape.frames = static_cast<int>(seconds * 10);
    shape.quality = 10;
    return testvideo::EncodeClip(shape);
}

WorkingFolder::WorkingFolder(const std::filesystem::path& folder) : previous(std::filesystem::current_path()), root(folder)
{
    std::filesystem::create_directories(root / "Data" / "Video");
    std::filesystem::current_path(root);
}

WorkingFolder::~WorkingFolder()
{
    std::filesystem::current_path(previous);
}

void WorkingFolder::Write(const std::string& relative, const std::vector<uint8_t>& bytes) const
{
    std::ofstream file(root / relative, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void* LockingGraphics::LockTexture(Bitmap* bitmap, int* pitch)
{
    ++locks;
    if (refuseLocks || !bitmap)
        return nullptr;
    const int rowPixels = pitchPixels > 0 ? pitchPixels : bitmap->GetWidth();
    // Zeroed at each granted lock, so a pixel other than 0 was written during that lock.
    pixels.assign(static_cast<size_t>(rowPixels) * bitmap->GetHeight(), 0);
    *pitch = rowPixels * 4;
    return pixels.data();
}

void LockingGraphics::UnlockTexture(Bitmap*)
{
    ++unlocks;
}

void LockingGraphics::GetCaps(DeviceCaps& out)
{
    out.maxTextureWidth = maxTextureSize;
    out.maxTextureHeight = maxTextureSize;
}

SoundChannel* ChannelAudio::CreateSoundChannel(Sound* sound)
{
    channelSounds.push_back(sound ? sound->GetName().CStr() : "null");
    return new LoggedChannel(channels);
}

} // namespace cutscenetest
