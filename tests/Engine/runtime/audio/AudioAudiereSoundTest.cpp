// Sounds and channels: mixing at their volumes, instance limits, pauses, stop events and the
// channels that outlive the implementation.

#include "tests/Engine/runtime/audio/AudioEngineTest.h"

#include "Engine/foundation/MathUtils.h"

#include <memory>
#include <ostream>

namespace audio_test {
namespace {

using SoundTest = AudioEngineTest;

constexpr int kSoundFrames = 4410; // 0.1 s

struct VolumeCase {
    const char* name;
    float soundVolume;   // the resource's base volume
    float channelVolume; // SoundChannel::SetVolume
    float soundSetting;  // SetSoundVolume
    float master;        // SetMasterVolume
    float gain;          // what reaches the output
};

void PrintTo(const VolumeCase& c, std::ostream* os)
{
    *os << c.name;
}

const VolumeCase kVolumeCases[] = {
    {"AllFull", 1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
    {"BaseAndChannelHalf", 0.5f, 0.5f, 1.0f, 1.0f, 0.25f},
    {"SettingAndMasterHalf", 1.0f, 1.0f, 0.5f, 0.5f, 0.25f},
    {"MasterAboveOneIsOne", 1.0f, 1.0f, 1.0f, 1.5f, 1.0f},
    {"BaseAboveOneIsOne", 2.0f, 0.5f, 1.0f, 1.0f, 0.5f},
    {"NegativeChannelIsSilent", 1.0f, -0.5f, 1.0f, 1.0f, 0.0f},
};

class SoundVolumeTest : public AudioEngineTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(SoundVolumeTest, AChannelIsMixedAtItsEffectiveVolume)
{
    const VolumeCase& c = GetParam();
    const std::vector<int16_t> track = WriteTrack("beep", kSoundFrames);
    audio->SetSoundVolume(c.soundSetting);
    audio->SetMasterVolume(c.master);
    // The caller owns a channel from CreateSoundChannel and deletes it; a sound started by
    // PlaySound belongs to the implementation.
    std::unique_ptr<SoundChannel> channel(audio->CreateSoundChannel(GetSound("beep", 0, c.soundVolume)));
    ASSERT_TRUE(channel);
    channel->SetVolume(c.channelVolume);
    EXPECT_FLOAT_EQ(channel->GetVolume(), ClampFloat(c.channelVolume, 0.0f, 1.0f));
    EXPECT_TRUE(channel->IsStopped());
    channel->Play(false, true);
    EXPECT_FALSE(channel->IsStopped());
    // The 100 frames past the end are expected as zeros, because Scaled pads what the track does
    // not cover. The channel then reports that it stopped without an Update in between.
    ExpectOutput(track, 0, kSoundFrames + 100, c.gain);
    EXPECT_TRUE(channel->IsStopped());
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundVolumeTest, ::testing::ValuesIn(kVolumeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundTest, VolumeSettersClampAndStore)
{
    // Pairs of the value set and the value read back: above the range, below it and inside it.
    const float kCases[][2] = {{1.5f, 1.0f}, {-0.25f, 0.0f}, {0.3f, 0.3f}};
    for (const auto& c : kCases) {
        audio->SetMasterVolume(c[0]);
        audio->SetMusicVolume(c[0]);
        audio->SetSoundVolume(c[0]);
        EXPECT_FLOAT_EQ(audio->GetMasterVolume(), c[1]);
        EXPECT_FLOAT_EQ(audio->GetMusicVolume(), c[1]);
        EXPECT_FLOAT_EQ(audio->GetSoundVolume(), c[1]);
    }
}

TEST_F(SoundTest, ChangingTheVolumeReachesPlayingSounds)
{
    const std::vector<int16_t> track = WriteTrack("beep", kSoundFrames);
    audio->PlaySound(GetSound("beep"));
    // The three checks read consecutive slices of one playing sound with no Update between them,
    // so a volume change has to reach the open stream without restarting it.
    ExpectOutput(track, 0, 1000, 1.0f);
    audio->SetSoundVolume(0.5f);
    ExpectOutput(track, 1000, 1000, 0.5f);
    audio->SetMasterVolume(0.5f);
    ExpectOutput(track, 2000, 1000, 0.25f);
}

TEST_F(SoundTest, APlayedSoundIsDeletedWhenItsStreamEnds)
{
    const std::vector<int16_t> track = WriteTrack("beep", kSoundFrames);
    audio->PlaySound(GetSound("beep"));
    EXPECT_EQ(audio->GetChannelCount(), 1);
    // Ten frames more than the sound has, so the device passes its end and raises the stop event.
    ExpectOutput(track, 0, kSoundFrames + 10, 1.0f);
    audio->Update(0.01f); // delivers the end event
    EXPECT_EQ(audio->GetChannelCount(), 0);
}

TEST_F(SoundTest, TheInstanceLimitCountsChannelsOfTheSameSound)
{
    WriteTrack("beep", kSoundFrames);
    Sound* sound = GetSound("beep", 2);
    audio->PlaySound(sound);
    // Half a sound apart, so that the two instances end at different times.
    Render(kSoundFrames / 2);
    audio->PlaySound(sound);
    audio->PlaySound(sound); // over the limit: nothing
    EXPECT_EQ(audio->GetChannelCount(), 2);

    // The first instance has now been given 4420 frames, more than its 4410, while the second has
    // had 2215 and still plays.
    Render(kSoundFrames / 2 + 10); // the first one ends
    audio->Update(0.01f);
    EXPECT_EQ(audio->GetChannelCount(), 1);
    audio->PlaySound(sound);
    EXPECT_EQ(audio->GetChannelCount(), 2);
}

TEST_F(SoundTest, ACallersChannelCountsAgainstTheLimitPlayingOrNot)
{
    WriteTrack("beep", kSoundFrames);
    WriteTrack("other", kSoundFrames);
    Sound* sound = GetSound("beep", 1);
    // This channel is never played, yet it uses up the limit of 1, so the PlaySound below adds
    // nothing.
    std::unique_ptr<SoundChannel> held(audio->CreateSoundChannel(sound));
    audio->PlaySound(sound);
    EXPECT_EQ(audio->GetChannelCount(), 1);
    audio->PlaySound(GetSound("other", 1)); // another sound has its own count
    EXPECT_EQ(audio->GetChannelCount(), 2);
    // Deleting the channel frees its place: the count falls from 2 to 1, and the sound can be
    // played again.
    held.reset();
    audio->PlaySound(sound);
    EXPECT_EQ(audio->GetChannelCount(), 2);
}

TEST_F(SoundTest, ASoundWithoutALimitPlaysAsOftenAsAsked)
{
    WriteTrack("beep", kSoundFrames);
    // A limit of 0 means no limit.
    for (int i = 0; i < 5; ++i)
        audio->PlaySound(GetSound("beep", 0));
    EXPECT_EQ(audio->GetChannelCount(), 5);
}

TEST_F(SoundTest, PausesNestAndResumeInPlace)
{
    const std::vector<int16_t> track = WriteTrack("loop", 44100);
    std::unique_ptr<SoundChannel> channel(audio->CreateSoundChannel(GetSound("loop")));
    channel->Play(true, true);
    ExpectOutput(track, 0, 1000, 1.0f);

    audio->PauseAll();
    audio->PauseAll();
    EXPECT_EQ(audio->GetPauseCount(), 2);
    EXPECT_FALSE(channel->IsStopped()); // it waits for the end of the pause
    ExpectSilence(500);
    // One of the two pauses is still open, so the output stays silent.
    audio->ResumeAll();
    ExpectSilence(500);
    audio->ResumeAll();
    ExpectOutput(track, 1000, 1000, 1.0f);

    // The count must stop at 0. If it went to -1, the next PauseAll would only bring it back to 0
    // and the sound would go on.
    audio->ResumeAll(); // one too many: nothing
    EXPECT_EQ(audio->GetPauseCount(), 0);
    audio->PauseAll();
    ExpectSilence(100);
    audio->ResumeAll();
    // Exactly 2000 frames have been heard so far; neither the pauses nor the extra resume moved
    // the stream.
    ExpectOutput(track, 2000, 100, 1.0f);
}

TEST_F(SoundTest, ASoundPlayedDuringAPauseIsDropped)
{
    WriteTrack("beep", kSoundFrames);
    audio->PauseAll();
    // No channel is made, so nothing is left to start late when the pause ends. A channel held by
    // the caller waits instead, as the next test shows.
    audio->PlaySound(GetSound("beep"));
    EXPECT_EQ(audio->GetChannelCount(), 0);
    audio->ResumeAll();
    ExpectSilence(1000);
}

TEST_F(SoundTest, AChannelAskedToPlayDuringAPauseStartsWhenItEnds)
{
    const std::vector<int16_t> track = WriteTrack("beep", kSoundFrames);
    std::unique_ptr<SoundChannel> channel(audio->CreateSoundChannel(GetSound("beep")));
    audio->PauseAll();
    channel->Play(false, true);
    // A channel waiting for the end of the pause counts as playing.
    EXPECT_FALSE(channel->IsStopped());
    ExpectSilence(500);
    audio->ResumeAll();
    ExpectOutput(track, 0, 1000, 1.0f);
}

TEST_F(SoundTest, AChannelStopsInPlaceAndRestartsFromTheStart)
{
    const std::vector<int16_t> track = WriteTrack("beep", kSoundFrames);
    std::unique_ptr<SoundChannel> channel(audio->CreateSoundChannel(GetSound("beep")));
    channel->Play(false, true);
    ExpectOutput(track, 0, 1000, 1.0f);
    channel->Stop();
    EXPECT_TRUE(channel->IsStopped());
    ExpectSilence(200);
    // The second argument chooses the position: false goes on at frame 1000, where Stop left the
    // stream, and true rewinds to frame 0, even while the channel plays.
    channel->Play(false, false);
    ExpectOutput(track, 1000, 1000, 1.0f);
    channel->Play(false, true);
    ExpectOutput(track, 0, 1000, 1.0f);
}

TEST_F(SoundTest, AnEndEventLostToAPauseStillFreesTheChannel)
{
    WriteTrack("beep", kSoundFrames);
    Sound* sound = GetSound("beep", 1);
    audio->PlaySound(sound);
    Render(kSoundFrames + 10); // ended; its event waits for delivery
    audio->PauseAll();         // the callback is away while the event is delivered
    audio->Update(0.01f);
    EXPECT_EQ(audio->GetChannelCount(), 1);
    // ResumeAll has to find the ended channel itself, because its event is already gone. With a
    // limit of 1, a channel left behind would keep this sound from playing again.
    audio->ResumeAll();
    EXPECT_EQ(audio->GetChannelCount(), 0);
    audio->PlaySound(sound);
    EXPECT_EQ(audio->GetChannelCount(), 1);
}

TEST_F(SoundTest, ACallersChannelOutlivingTheImplementationFallsSilent)
{
    WriteTrack("beep", kSoundFrames);
    Sound* sound = GetSound("beep");
    std::unique_ptr<SoundChannel> channel(audio->CreateSoundChannel(sound));
    // Looping, so the channel cannot count as stopped merely because its sound ran out.
    channel->Play(true, true);
    audio->PlaySound(sound);
    // The order of TearDown, done early. TearDown then resets two empty pointers, which does
    // nothing.
    resources.reset();
    audio.reset();
    EXPECT_TRUE(channel->IsStopped());
    // The channel's calls must still be allowed now, but they no longer start anything.
    channel->Play(true, true);
    channel->SetVolume(0.5f);
    EXPECT_TRUE(channel->IsStopped());
    channel.reset(); // still the caller's to delete, once
}

} // namespace
} // namespace audio_test
