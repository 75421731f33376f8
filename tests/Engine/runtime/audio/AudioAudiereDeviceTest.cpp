// The audio object on real outputs: silent without a device, SDL's disk driver, and stop events
// on the device's own event thread racing the main thread.

#include "tests/Engine/runtime/audio/AudioEngineTest.h"

#include "Engine/runtime/audio/AudioAudiere.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace audio_test {
namespace {

using namespace std::chrono_literals;

// Polls until the implementation holds `count` channels; false after 5 s, hundreds of times the
// audio thread's usual time to drop a finished one.
bool WaitForChannels(AudioAudiereImpl& audio, int count)
{
    for (int i = 0; i < 500; ++i) {
        if (audio.GetChannelCount() == count)
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

class NullDeviceTest : public AudioEngineTest {
protected:
    void ConfigureHooks(plat::AudioTestHooks& hooks) override { hooks.noDevice = true; }
};

TEST_F(NullDeviceTest, EveryOperationIsSilentAndVolumesAreStillStored)
{
    WriteTrack("beep", 4410);
    WriteTrack("tune", 4410);
    AudioAudiere object(nullptr);
    AudioInterface& audio = object;
    Sound* sound = GetSound("beep");
    Music* music = GetMusic("tune");

    audio.PauseAll();
    audio.ResumeAll();
    audio.ResumeAll();
    audio.PlaySound(sound);
    audio.PlayMusic(music, 1.0f, 0);
    audio.Update(0.5f);
    EXPECT_EQ(audio.CreateSoundChannel(sound), nullptr);
    audio.SetMasterVolume(0.5f);
    audio.SetMusicVolume(2.0f);
    audio.SetSoundVolume(0.25f);
    EXPECT_FLOAT_EQ(audio.GetMasterVolume(), 0.5f);
    EXPECT_FLOAT_EQ(audio.GetMusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio.GetSoundVolume(), 0.25f);
    audio.ReleaseAll();

    const AudioAudiereImpl& impl = *object.GetImpl();
    EXPECT_FALSE(impl.HasDevice());
    EXPECT_EQ(impl.GetPauseCount(), 0);
    EXPECT_EQ(impl.GetMusicState(), AudioAudiereImpl::MusicIdle);
    EXPECT_EQ(sound->GetListener(), nullptr); // nothing was opened
    EXPECT_EQ(music->GetListener(), nullptr);
    EXPECT_TRUE(LogLines().empty());
}

// SDL's disk driver writes the mix to a file, in real time.
class DiskDriverTest : public AudioEngineTest {
protected:
    void ConfigureHooks(plat::AudioTestHooks&) override
    {
        // Set here rather than by ctest, which keeps the harness's dummy driver for the others.
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        savedDriver = driver ? driver : "";
        output = dir + "/output.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    }

    void TearDown() override
    {
        AudioEngineTest::TearDown();
        setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
        unsetenv("SDL_DISKAUDIOFILE");
    }

    std::string output;
    std::string savedDriver;
};

TEST_F(DiskDriverTest, APlayedSoundReachesTheOutputAndEndsOnTheEventThread)
{
    ASSERT_TRUE(audio->HasDevice());
    const std::vector<int16_t> track = WriteTrack("beep", 4410, 660.0);
    audio->SetMasterVolume(0.5f);
    audio->PlaySound(GetSound("beep"));
    EXPECT_EQ(audio->GetChannelCount(), 1);
    // No Update: the end event deletes the channel on the device's event thread.
    ASSERT_TRUE(WaitForChannels(*audio, 0));
    audio.reset(); // closes the output file

    const std::string bytes = plat::test::ReadBytes(output);
    std::vector<int16_t> written(bytes.size() / sizeof(int16_t));
    std::memcpy(written.data(), bytes.data(), written.size() * sizeof(int16_t));
    const std::vector<int16_t> expected = Scaled(track, 0, track.size() / 2, 0.5f);
    auto nonZero = [](int16_t s) { return s != 0; };
    const auto firstWritten = std::find_if(written.begin(), written.end(), nonZero);
    const auto firstExpected = std::find_if(expected.begin(), expected.end(), nonZero);
    ASSERT_NE(firstWritten, written.end());
    const size_t start = static_cast<size_t>((firstWritten - written.begin()) - (firstExpected - expected.begin()));
    ASSERT_LE(start + expected.size(), written.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), written.begin() + static_cast<long>(start)));
    EXPECT_TRUE(std::none_of(written.begin() + static_cast<long>(start + expected.size()), written.end(), nonZero));
}

// Stop events on the event thread while the main thread mixes, pauses and shuts down.
class ThreadedEventsTest : public AudioEngineTest {
protected:
    void ConfigureHooks(plat::AudioTestHooks& hooks) override { hooks.manualOutput = true; }
};

TEST_F(ThreadedEventsTest, EndedSoundsAreDeletedOnceWhateverTheMainThreadDoes)
{
    WriteTrack("tick", 64);
    Sound* sound = GetSound("tick");
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < 16; ++i)
            audio->PlaySound(sound);
        Render(128); // every stream ends: 16 events on their way
        switch (round % 4) {
        case 0:
            EXPECT_TRUE(WaitForChannels(*audio, 0));
            break;
        case 1:
            audio->PauseAll(); // drops or holds the events in flight
            audio->ResumeAll();
            EXPECT_TRUE(WaitForChannels(*audio, 0));
            break;
        case 2:
            audio->SetSoundVolume(0.5f);
            audio->Update(0.01f);
            EXPECT_TRUE(WaitForChannels(*audio, 0));
            break;
        case 3:
            // Shut down with the events still arriving, and start again.
            audio = std::make_unique<AudioAudiereImpl>();
            sound = GetSound("tick");
            break;
        }
    }
}

} // namespace
} // namespace audio_test
