// Music: one streamed track at a time, fades between tracks, pauses and the retry of a track
// that does not start.

#include "tests/Engine/runtime/audio/AudioEngineTest.h"

#include <ostream>

namespace audio_test {
namespace {

// Five seconds at 44.1 kHz. The finest fade step, 0.01 of a 2 s fade, takes about 200 updates for
// each half, so each track is read for some 88,200 frames and does not run out.
constexpr int kTrackFrames = 5 * 44100;
// Ten milliseconds of output. The block does not depend on the dt given to Update, because the
// device moves on only when a test renders.
constexpr int kBlock = 441; // output frames rendered per update

class MusicTest : public AudioEngineTest {
protected:
    void SetUp() override
    {
        AudioEngineTest::SetUp();
        // The tones differ in pitch so that a block of one track cannot pass for a block of the
        // other.
        a = WriteTrack("a", kTrackFrames, 441.0);
        b = WriteTrack("b", kTrackFrames, 660.0);
    }

    // One frame of the game: the update, then a block of output, which must be `track` from
    // `position` on at the music's current level.
    void Step(float dt, const std::vector<int16_t>& track, size_t& position)
    {
        // Update goes first because it moves the level and may switch tracks. The level read
        // afterwards is the one this block is mixed at.
        audio->Update(dt);
        ExpectOutput(track, position, kBlock, audio->GetMusicLevel());
        position += kBlock;
    }

    void ExpectState(AudioAudiereImpl::MusicState state, float level)
    {
        EXPECT_EQ(audio->GetMusicState(), state);
        EXPECT_NEAR(audio->GetMusicLevel(), level, 1e-5f);
    }

    std::vector<int16_t> a;
    std::vector<int16_t> b;
};

class MusicFadeTest : public MusicTest, public ::testing::WithParamInterface<float> {};

TEST_P(MusicFadeTest, TheOldTrackFadesOutThenTheNewOneFadesIn)
{
    const float dt = GetParam();
    const float fadeTime = 2.0f;
    // A fade moves the level by dt / fadeTime in each update: 0.125 for dt 0.25, 0.15 for 0.3 and
    // 0.005 for 0.01.
    const float perStep = dt / fadeTime;
    size_t posA = 0;
    size_t posB = 0;
    audio->PlayMusic(GetMusic("a"), 0.0f);
    // From idle and without a fade, the track is already playing at full level before the first
    // Update.
    ExpectState(AudioAudiereImpl::MusicPlaying, 1.0f);
    Step(dt, a, posA);

    audio->PlayMusic(GetMusic("b"), fadeTime);
    ExpectState(AudioAudiereImpl::MusicFadingOut, 1.0f);
    float level = 1.0f;
    // Stops one step short of silence. With 0.15 per step the level falls from 1 to 0.10 in six
    // steps, and the seventh would reach -0.05, so the new track then starts at 0.05.
    while (level - perStep > 0.0f) {
        level -= perStep;
        Step(dt, a, posA);
        ExpectState(AudioAudiereImpl::MusicFadingOut, level);
    }
    // The step that crosses 0 starts the new track with the overshoot.
    level = perStep - level;
    // The same Update that ends the old track starts the new one, so this block already comes from
    // frame 0 of b.
    Step(dt, b, posB);
    ExpectState(AudioAudiereImpl::MusicFadingIn, level);
    while (level + perStep < 1.0f) {
        level += perStep;
        Step(dt, b, posB);
        ExpectState(AudioAudiereImpl::MusicFadingIn, level);
    }
    // The last step may pass 1 and is held there: with 0.15 per step, 0.95 becomes 1 and not 1.10.
    Step(dt, b, posB);
    ExpectState(AudioAudiereImpl::MusicPlaying, 1.0f);
    Step(dt, b, posB);
}

// The step of 0.25 lands exactly on 0, 0.3 overshoots it, and 0.01 adds up many small steps.
INSTANTIATE_TEST_SUITE_P(StepLengths, MusicFadeTest, ::testing::Values(0.25f, 0.3f, 0.01f));

TEST_F(MusicTest, WithoutAFadeTheNewTrackReplacesTheOldAtOnce)
{
    size_t posA = 0;
    size_t posB = 0;
    audio->PlayMusic(GetMusic("a"), 0.0f);
    Step(0.01f, a, posA);
    // The state is checked before the next Update, so the switch has to happen inside PlayMusic
    // itself. Track b then starts at its own frame 0.
    audio->PlayMusic(GetMusic("b"), 0.0f);
    ExpectState(AudioAudiereImpl::MusicPlaying, 1.0f);
    Step(0.01f, b, posB);
}

struct StopCase {
    const char* name;
    float fadeTime;
    // Updates after which the old track is still heard; the one after them reaches idle. A 0.5 s
    // fade in steps of 0.125 s loses 0.25 each time, so 0.75, 0.5 and 0.25 are audible and the
    // fourth update gives 0.
    int updatesToSilence;
};

void PrintTo(const StopCase& c, std::ostream* os)
{
    *os << c.name;
}

class MusicStopTest : public MusicTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(MusicStopTest, ANullMusicStopsTheCurrentOne)
{
    size_t posA = 0;
    audio->PlayMusic(GetMusic("a"), 0.0f);
    Step(0.1f, a, posA);
    audio->PlayMusic(nullptr, GetParam().fadeTime);
    for (int i = 0; i < GetParam().updatesToSilence; ++i) {
        EXPECT_EQ(audio->GetMusicState(), AudioAudiereImpl::MusicFadingOut);
        Step(0.125f, a, posA);
    }
    audio->Update(0.125f);
    ExpectState(AudioAudiereImpl::MusicIdle, 0.0f);
    ExpectSilence(kBlock);
}

INSTANTIATE_TEST_SUITE_P(Cases, MusicStopTest,
                         ::testing::Values(StopCase{"AtOnce", 0.0f, 0}, StopCase{"WithAFade", 0.5f, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MusicTest, MusicVolumeAndMasterVolumeScaleTheTrack)
{
    size_t posA = 0;
    audio->PlayMusic(GetMusic("a"), 0.0f);
    audio->SetMusicVolume(0.5f);
    // No Update runs after the setter, so the new volume must act on the stream directly. The two
    // volumes multiply: 0.5 * 0.5 = 0.25.
    ExpectOutput(a, posA, kBlock, 0.5f);
    posA += kBlock;
    audio->SetMasterVolume(0.5f);
    ExpectOutput(a, posA, kBlock, 0.25f);
}

TEST_F(MusicTest, APauseHoldsTheTrackInPlace)
{
    size_t posA = 0;
    audio->PlayMusic(GetMusic("a"), 0.0f);
    Step(0.1f, a, posA);
    audio->PauseAll();
    // An Update during the pause must not move the stream. After the resume the output goes on at
    // frame 441, where the one Step before the pause left it.
    audio->Update(0.1f);
    ExpectSilence(kBlock);
    // A volume set during the pause is the one the track resumes with.
    audio->SetMasterVolume(0.5f);
    audio->ResumeAll();
    ExpectOutput(a, posA, kBlock, 0.5f);
    EXPECT_EQ(audio->GetMusicState(), AudioAudiereImpl::MusicPlaying);
}

TEST_F(MusicTest, AFadeDoesNotAdvanceDuringAPause)
{
    audio->PlayMusic(GetMusic("a"), 0.0f);
    audio->PlayMusic(GetMusic("b"), 1.0f);
    // Half of the 1 s fade, so the level stands at 0.5 when the pause begins.
    audio->Update(0.5f);
    audio->PauseAll();
    // These 2.5 s would be enough to finish both halves of the fade if paused time counted.
    for (int i = 0; i < 5; ++i)
        audio->Update(0.5f);
    ExpectState(AudioAudiereImpl::MusicFadingOut, 0.5f);
    audio->ResumeAll();
    // The remaining 0.5 brings the level to exactly 0, so b starts with no overshoot.
    audio->Update(0.5f);
    ExpectState(AudioAudiereImpl::MusicFadingIn, 0.0f);
}

struct PausedRequest {
    const char* name;
    bool playingBefore; // a track plays when the pause begins
    float fadeTime;
    float startLevel;   // the level of the first update after the pause
};

void PrintTo(const PausedRequest& c, std::ostream* os)
{
    *os << c.name;
}

const PausedRequest kPausedRequests[] = {
    {"IdleWithoutFade", false, 0.0f, 1.0f},
    {"IdleWithFade", false, 1.0f, 0.0f},
    {"PlayingWithoutFade", true, 0.0f, 1.0f},
};

class MusicPausedRequestTest : public MusicTest, public ::testing::WithParamInterface<PausedRequest> {};

TEST_P(MusicPausedRequestTest, AMusicRequestedDuringAPauseStartsAfterIt)
{
    const PausedRequest& c = GetParam();
    if (c.playingBefore)
        audio->PlayMusic(GetMusic("a"), 0.0f);
    // With a playing, the request for b without a fade ends a at once. The state is idle although
    // b is waiting, and Update starts b once the pause is over.
    audio->PauseAll();
    audio->PlayMusic(GetMusic("b"), c.fadeTime);
    EXPECT_EQ(audio->GetMusicState(), AudioAudiereImpl::MusicIdle);
    audio->Update(0.1f);
    ExpectSilence(kBlock);
    audio->ResumeAll();
    size_t posB = 0;
    Step(0.1f, b, posB);
    // A waiting track enters the fade-in state even without a fade, then already at level 1, and
    // becomes MusicPlaying on the following update.
    ExpectState(AudioAudiereImpl::MusicFadingIn, c.startLevel);
    Step(0.1f, b, posB);
    if (c.fadeTime == 0.0f)
        ExpectState(AudioAudiereImpl::MusicPlaying, 1.0f);
    else
        ExpectState(AudioAudiereImpl::MusicFadingIn, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Cases, MusicPausedRequestTest, ::testing::ValuesIn(kPausedRequests),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MusicTest, ATrackThatDoesNotStartIsTriedAgainNextFrame)
{
    audio->PlayMusic(GetMusic("a"), 0.0f);
    audio->PlayMusic(GetMusic("b"), 0.1f);
    // Swallows a single start, so the retry in the next Update succeeds.
    plat::GetAudioTestHooks().ignoredPlays = 1;
    audio->Update(0.1f); // faded out; b does not start
    ExpectState(AudioAudiereImpl::MusicIdle, 0.0f);
    ExpectSilence(kBlock);
    size_t posB = 0;
    // The retry starts b at level 0 whatever the dt. The step after it adds 0.05 / 0.1 = 0.5.
    Step(0.05f, b, posB);
    ExpectState(AudioAudiereImpl::MusicFadingIn, 0.0f);
    Step(0.05f, b, posB);
    ExpectState(AudioAudiereImpl::MusicFadingIn, 0.5f);

    // The same from the idle state.
    audio->PauseAll();
    // Requesting a track during a pause leaves the state idle with the track waiting. Outside a
    // pause it would start inside PlayMusic, and no Update would have to retry it.
    audio->PlayMusic(GetMusic("a"), 0.0f);
    audio->ResumeAll();
    plat::GetAudioTestHooks().ignoredPlays = 1;
    audio->Update(0.1f);
    EXPECT_EQ(audio->GetMusicState(), AudioAudiereImpl::MusicIdle);
    audio->Update(0.1f);
    EXPECT_EQ(audio->GetMusicState(), AudioAudiereImpl::MusicFadingIn);
}

class SameMusicTest : public MusicTest, public ::testing::WithParamInterface<float> {};

TEST_P(SameMusicTest, PlayingTheCurrentTrackAgainReadsItFromTheStart)
{
    size_t posA = 0;
    audio->PlayMusic(GetMusic("a"), 0.0f);
    for (int i = 0; i < 5; ++i)
        Step(0.01f, a, posA);
    // With a fade time of 0 the loop below does not run, and the new stream is heard at once.
    audio->PlayMusic(GetMusic("a"), GetParam());
    // The old stream fades out where it stands...
    while (audio->GetMusicState() == AudioAudiereImpl::MusicFadingOut) {
        audio->Update(0.05f);
        // This update may have switched streams already, and then the old position no longer
        // describes the output.
        if (audio->GetMusicState() != AudioAudiereImpl::MusicFadingOut)
            break;
        ExpectOutput(a, posA, kBlock, audio->GetMusicLevel());
        posA += kBlock;
    }
    // ...and the new one reads a source of its own.
    size_t posNew = 0;
    // After a fade the level here is about 0, so this block is nearly silent, but it still moves
    // the new stream on by 441 frames. The next Step must find it there at an audible level.
    ExpectOutput(a, posNew, kBlock, audio->GetMusicLevel());
    posNew += kBlock;
    Step(0.05f, a, posNew);
    EXPECT_GT(audio->GetMusicLevel(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(FadeTimes, SameMusicTest, ::testing::Values(0.0f, 0.2f));

} // namespace
} // namespace audio_test
