// The cache of opened audio files: files that do not open or decode, reloads, unloads and the
// resources' destruction.

#include "tests/Engine/runtime/audio/AudioEngineTest.h"

#include <memory>
#include <ostream>

namespace audio_test {
namespace {

using CacheTest = AudioEngineTest;

// Checks when the audio object opens a file, remembers it and lets it go. Tests write a track,
// fetch a Sound or Music by name and play it, then compare the mixed output, the channel count and
// the log. A resource's listener shows whether the audio object is attached to it: it is null
// before the first play and after ReleaseAll. Opened files and failed ones are both remembered, so
// a file written after a failed attempt is not heard until Reload is called.
constexpr int kSoundFrames = 4410;

// The first three are states of the file on disk; the last two use a good track and make the
// platform layer fail.
enum class Fault { Missing, NotOgg, Empty, OpenFails, DecodeFails };

struct BadFileCase {
    // Becomes part of the googletest name, so it must be unique in the table and hold letters,
    // digits or underscores only.
    const char* name;
    Fault fault;
    bool music; // a music file is only opened, never decoded ahead
};

// googletest finds this by the argument's namespace, so it must stay beside BadFileCase; it shows
// the name in place of raw bytes.
void PrintTo(const BadFileCase& c, std::ostream* os)
{
    *os << c.name;
}

// DecodeFails has no music entry because opening music decodes nothing ahead.
const BadFileCase kBadFiles[] = {
    {"MissingSound", Fault::Missing, false},    {"NotOggSound", Fault::NotOgg, false},
    {"EmptySound", Fault::Empty, false},        {"SoundOpenFails", Fault::OpenFails, false},
    {"SoundDecodeFails", Fault::DecodeFails, false}, {"MissingMusic", Fault::Missing, true},
    {"NotOggMusic", Fault::NotOgg, true},       {"MusicOpenFails", Fault::OpenFails, true},
};

class BadFileTest : public AudioEngineTest, public ::testing::WithParamInterface<BadFileCase> {
protected:
    // Must run before the file is first played, since both the file and the failure hooks have to
    // be in place when it is opened.
    void Prepare(const std::string& name)
    {
        switch (GetParam().fault) {
        case Fault::Missing:
            break;
        case Fault::NotOgg:
            // Begins with the real Ogg marker, so a look at the first four bytes would accept it
            // and the failure has to come from parsing the rest.
            plat::test::WriteBytes(PathOf(name), "OggS, or so it says; nothing here decodes.");
            break;
        case Fault::Empty:
            plat::test::WriteBytes(PathOf(name), "");
            break;
        case Fault::OpenFails:
            WriteTrack(name, kSoundFrames);
            plat::GetAudioTestHooks().failSourceOpens = 1;
            break;
        case Fault::DecodeFails:
            WriteTrack(name, kSoundFrames);
            plat::GetAudioTestHooks().failDecodes = 1;
            break;
        }
    }
};

// The file is asked for more than once, yet a single log line is allowed, so the failure must be
// remembered. The message is the same for all faults, including a decode that fails after a good
// open.
TEST_P(BadFileTest, IsLoggedOnceAndPlaysNothing)
{
    Prepare("broken");
    const char* kind = GetParam().music ? "music" : "sound";
    const std::vector<std::string> expectedLog = {"error: can't open " + std::string(kind) + " file '" +
                                                  PathOf("broken") + "'.\n"};
    if (GetParam().music) {
        Music* music = GetMusic("broken");
        audio->PlayMusic(music, 0.0f);
        audio->Update(0.1f);
        audio->PlayMusic(music, 1.0f);
        audio->Update(0.1f);
        EXPECT_EQ(audio->GetMusicState(), AudioAudiereImpl::MusicIdle);
    } else {
        Sound* sound = GetSound("broken");
        audio->PlaySound(sound);
        audio->PlaySound(sound);
        EXPECT_EQ(audio->CreateSoundChannel(sound), nullptr);
        EXPECT_EQ(audio->GetChannelCount(), 0);
    }
    ExpectSilence(1000);
    EXPECT_EQ(LogLines(), expectedLog);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CacheTest, AFailedFileIsOpenedAgainOnlyOnReload)
{
    // The file does not exist yet, so the first play fails. The second play comes after the file
    // is written and must still be silent, without another log line.
    Sound* sound = GetSound("late");
    audio->PlaySound(sound);
    const std::vector<int16_t> track = WriteTrack("late", kSoundFrames);
    audio->PlaySound(sound);
    EXPECT_EQ(audio->GetChannelCount(), 0);
    EXPECT_EQ(LogLines().size(), 1u);

    sound->Reload();
    audio->PlaySound(sound);
    ExpectOutput(track, 0, 1000, 1.0f);
    EXPECT_EQ(LogLines().size(), 1u);
}

TEST_F(CacheTest, AnUnloadedSoundPlaysAgainAfterItsReload)
{
    const std::vector<int16_t> track = WriteTrack("beep", kSoundFrames);
    Sound* sound = GetSound("beep");
    audio->PlaySound(sound);
    ExpectOutput(track, 0, 500, 1.0f);
    // Unload stops new plays but not the running one, which goes on at frame 500. After the reload
    // there are two channels, because 1000 of 4410 frames have been played and the first has not
    // ended.
    sound->Unload();
    audio->PlaySound(sound);
    EXPECT_EQ(audio->GetChannelCount(), 1); // only the one already playing
    ExpectOutput(track, 500, 500, 1.0f);
    sound->Reload();
    audio->PlaySound(sound);
    EXPECT_EQ(audio->GetChannelCount(), 2);
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(CacheTest, AChannelKeepsPlayingWhenItsResourceIsDestroyed)
{
    const std::vector<int16_t> track = WriteTrack("beep", kSoundFrames);
    Sound* sound = GetSound("beep");
    // The caller owns a created channel, which is why it can outlive the sound removed below.
    std::unique_ptr<SoundChannel> channel(audio->CreateSoundChannel(sound));
    channel->Play(false, true);
    EXPECT_EQ(sound->GetListener(), audio.get());
    ExpectOutput(track, 0, 1000, 1.0f);
    resources->Remove(sound);
    ExpectOutput(track, 1000, 1000, 1.0f);

    Sound* again = GetSound("beep");
    // The new resource of the same name starts without a listener; the first play attaches it.
    EXPECT_EQ(again->GetListener(), nullptr);
    audio->PlaySound(again);
    EXPECT_EQ(again->GetListener(), audio.get());
}

TEST_F(CacheTest, ReleaseAllForgetsEveryFile)
{
    const std::vector<int16_t> track = WriteTrack("beep", kSoundFrames);
    const std::vector<int16_t> tune = WriteTrack("tune", 44100);
    Sound* sound = GetSound("beep");
    Music* music = GetMusic("tune");
    // A channel that holds the sound without playing it, so ReleaseAll is tried with both an idle
    // and a playing user.
    std::unique_ptr<SoundChannel> idle(audio->CreateSoundChannel(sound));
    audio->PlayMusic(music, 0.0f);
    ExpectOutput(tune, 0, 500, 1.0f);
    audio->ReleaseAll();
    EXPECT_EQ(sound->GetListener(), nullptr);
    EXPECT_EQ(music->GetListener(), nullptr);

    // The playing stream keeps its file; a new request opens the file again.
    ExpectOutput(tune, 500, 500, 1.0f);
    // Stops the tune, so the output compared below is the sound alone.
    audio->PlayMusic(nullptr, 0.0f);
    audio->PlaySound(sound);
    EXPECT_EQ(sound->GetListener(), audio.get());
    ExpectOutput(track, 0, 1000, 1.0f);
}

} // namespace
} // namespace audio_test
