// The video scenes: the scene table, the fade-in and the skip, the 12.8 s cut of scene 0 with
// the loops' end times, the chain to the first career level and the trailer's end, clips that
// cannot be shown, the texture lock, the sounds loaded by name, and the subtitles.

#include "Game/ui/cutscenes/VideoClipEvent.h"
#include "Game/ui/cutscenes/VideoPlayerScreen.h"
#include "Game/ui/cutscenes/VideoSceneEvent.h"
#include "tests/Game/ui/CutsceneTestSupport.h"
#include "tests/Game/ui/UiTestSupport.h"
#include "tests/Platform/system/ScratchFolder.h"

#include "Engine/foundation/LocalizedText.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/Font.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/app/UiTextTable.h"
#include "Game/effects/ScreenFade.h"
#include "Game/ui/controls/PushButton.h"
#include "Platform/window/VirtualKeys.h"

#include <algorithm>

namespace {

using cutscenetest::SceneClip;

// Runs the video screens on real clip files in a scratch working folder. Its own graphics and
// audio devices replace those of the base fixture, so the tests can count texture locks and follow
// the life of each sound channel.
class CutsceneScreensTest : public uitest::UiTest {
protected:
    CutsceneScreensTest() : folder(scratch.Root())
    {
        app.UseGraphics(&lockingDevice);
        app.UseAudio(&channelAudio);
        ImgVideoDialog = MakeImage("Images/Interface/Video_Dialog", 1024, 72);
        FontVideo = FontTrebuchetMSBold10;
        SndBackgroundForest = MakeSound("Sounds/BackgroundForest");
        SndBackgroundSea = MakeSound("Sounds/BackgroundSea");
        SndHOShowBuilding = MakeSound("Sounds/HOShowBuilding");
        MusicTracks[0] = app.GetResourceManager()->GetMusic("Sounds/Music0");
    }
    // The base fixture outlives lockingDevice, so the app is handed back the base's device before
    // this one is destroyed.
    ~CutsceneScreensTest() override { app.UseGraphics(&device); }

    Sound* MakeSound(const char* name) { return app.GetResourceManager()->GetSound(name, 5, 1.0f); }

    // Takes scenes 0 to 6 only, as the number indexes the table directly. Scene 1 is "Scene1.5",
    // so from there on the number matches the file name: scene 2 is Scene2.ogv.
    void WriteScene(int scene, float seconds)
    {
        static const char* const files[] = {"Scene1", "Scene1.5", "Scene2", "Scene3", "Scene4", "Scene5", "Scene6"};
        folder.Write(std::string("Data/Video/") + files[scene] + ".ogv", SceneClip(seconds));
    }

    // The first fade directly under the root, or null when none runs. The tests ask again after
    // each frame instead of keeping the pointer, because a fade can end and be replaced by
    // another.
    ScreenFade* Fade()
    {
        for (int i = 0; i < Root().GetChildCount(); ++i)
            if (auto* fade = dynamic_cast<ScreenFade*>(Root().GetChild(i)))
                return fade;
        return nullptr;
    }

    // Counts matching lines, not matches within a line. The log grows through a whole test, so
    // callers that loop over cases take the count before and after and compare the difference.
    int LogLinesAbout(const std::string& text) const
    {
        int count = 0;
        for (const std::string& line : Complaints())
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    // scratch has to stand before folder, which is built from its root. Destruction runs the other
    // way round, so the working folder is restored before the scratch folder object goes.
    ScratchFolder scratch;
    cutscenetest::WorkingFolder folder;
    cutscenetest::LockingGraphics lockingDevice{&app};
    cutscenetest::ChannelAudio channelAudio;
};

TEST_F(CutsceneScreensTest, EachSceneHasItsEventsWithTheClipFirst)
{
    struct Case {
        int scene;
        int events;
        int visual;
    } cases[] = {{0, 4, 2}, {1, 4, 2}, {2, 5, 3}, {3, 4, 1}, {4, 5, 1}, {5, 3, 2}, {6, 8, 6}, {TrailerScene, 1, 1}};
    for (const Case& c : cases) {
        VideoPlayerScreen& video = Make<VideoPlayerScreen>();
        video.BuildTimeline(c.scene);
        EXPECT_EQ(video.GetEvents().GetCount(), c.events) << c.scene;
        ASSERT_EQ(video.GetVisualEvents().GetCount(), c.visual) << c.scene;
        EXPECT_NE(dynamic_cast<VideoClipEvent*>(video.GetVisualEvents()[0]), nullptr) << c.scene;
        // Empties the root so that the next case's screen starts alone.
        Root().RemoveAllChildren(false, false);
    }
}

TEST_F(CutsceneScreensTest, ScenesWithoutEventsEndAtOnce)
{
    for (int scene : {7, 9}) {
        VideoPlayerScreen& video = Make<VideoPlayerScreen>();
        video.BuildTimeline(scene);
        // The screen is already detached when BuildTimeline returns; no frame has run.
        EXPECT_EQ(video.GetParent(), nullptr) << scene;
        EXPECT_TRUE(video.GetEvents().IsEmpty());
    }
    EXPECT_FALSE(app.IsQuitRequested());
}

TEST_F(CutsceneScreensTest, SkippingDuringTheFadeInStartsNoSecondFadeAndEndsTheStoryAfterThisScene)
{
    WriteScene(2, 8);
    VideoPlayerScreen& video = Make<VideoPlayerScreen>();
    video.BuildTimeline(2);
    ASSERT_NE(Fade(), nullptr);
    EXPECT_EQ(Fade()->mode, FadeModeIn);
    // Two frames, which ends well inside the half-second fade-in.
    Run(0.2f, 0.1f);
    Key(VK_ESCAPE);
    EXPECT_TRUE(video.IsEnding());
    // The scene number jumps to 6 at the key press, while the picture of scene 2 is still fading
    // in. The screen then takes scene 6 as the one just finished, so nothing is left to chain to.
    EXPECT_EQ(video.GetScene(), 6);
    EXPECT_EQ(Fade()->mode, FadeModeIn);
    // The fade-out starts on the first update after the fade-in has ended.
    while (Fade() && Fade()->mode == FadeModeIn)
        Frame(0.1f);
    EXPECT_GE(video.GetTime(), 0.5f);
    Frame(0.1f);
    ASSERT_NE(Fade(), nullptr);
    EXPECT_EQ(Fade()->mode, FadeModeOut);
    Run(0.7f, 0.1f);
    // Scenes 3 to 6 were never built: the first career level follows.
    EXPECT_EQ(video.GetParent(), nullptr);
    EXPECT_FALSE(app.IsQuitRequested());
}

TEST_F(CutsceneScreensTest, SceneZeroIsCutAtItsEndAndItsLoopsEndHalfASecondLater)
{
    // Longer than the 12.8 s cut, so it is the cut that stops the clip and not the end of its
    // file.
    WriteScene(0, 14);
    VideoPlayerScreen& video = Make<VideoPlayerScreen>();
    video.BuildTimeline(0);
    const Array<VideoSceneEvent*>& events = video.GetEvents();
    auto* clip = static_cast<VideoClipEvent*>(events[0]);
    ASSERT_NE(clip->GetFrame(), nullptr);
    // The picture is 64 pixels wide and is stretched over the full 1024, a factor of 16.
    EXPECT_FLOAT_EQ(clip->scaleX, 1024.0f / 64);
    float stoppedAt = -1;
    while (video.GetTime() < 12.95f) {
        Frame(0.05f);
        // Keeps only the first time at which the clip is seen stopped. That can be up to one step
        // of 0.05 s after the cut, which the tolerance of 0.06 below allows for.
        if (clip->stopped && stoppedAt < 0)
            stoppedAt = video.GetTime();
    }
    EXPECT_NEAR(stoppedAt, 12.8f, 0.06f);
    EXPECT_TRUE(video.IsEnding());
    // With the cut at 12.8 s the music ends at about 13.3 s, which gives it the length of the
    // fade-out to sink.
    EXPECT_NEAR(events[1]->end, stoppedAt + 0.5f, 1e-4f);  // the music
    EXPECT_FLOAT_EQ(events[2]->end, 12.5f);                // the subtitle keeps its own
    EXPECT_NEAR(events[3]->end, stoppedAt + 0.5f, 1e-4f);  // the park loop fades out with the picture
    EXPECT_EQ(channelAudio.channelSounds, std::vector<std::string>{"Sounds/scenes/park"});
    // The clip still advances during the fade-out, and the loop sinks.
    const int frameAtCut = clip->GetDecoder().GetFrameNumber();
    Frame(0.2f);
    EXPECT_GT(clip->GetDecoder().GetFrameNumber(), frameAtCut);
    // lastVolume starts at -1, so a value above 0 also proves that the volume was set, and one
    // below 1 that the loop is on its way down.
    EXPECT_GT(channelAudio.channels.lastVolume, 0.0f);
    EXPECT_LT(channelAudio.channels.lastVolume, 1.0f);
    ASSERT_NE(Fade(), nullptr);
    EXPECT_EQ(Fade()->mode, FadeModeOut);
    Run(0.5f, 0.05f);
    // Scene 1 follows (its clip is missing, so it too ends after its fade-in).
    EXPECT_EQ(video.GetScene(), 1);
    EXPECT_EQ(video.GetParent(), &Root());
    // The park loop's channel goes with scene 0, exactly once, although the same screen lives on
    // with scene 1.
    EXPECT_EQ(channelAudio.channels.deleted, 1);
}

TEST_F(CutsceneScreensTest, TheStoryChainsToTheFirstLevelAndTheTrailerQuits)
{
    // No clips are written, so each scene ends right after its fade-in. Three seconds are enough
    // to pass scenes 4 and 5, and three more to finish scene 6.
    VideoPlayerScreen& video = Make<VideoPlayerScreen>();
    video.BuildTimeline(4);
    Run(3.0f, 0.1f);
    EXPECT_EQ(video.GetScene(), 6);
    Run(3.0f, 0.1f);
    EXPECT_EQ(video.GetParent(), nullptr);
    EXPECT_FALSE(app.IsQuitRequested());

    // The trailer's file name comes from the product settings, so it must be set before the
    // timeline is built.
    app.productSettings.demoTrailerPath = "Data/Video/Trailer.ogv";
    folder.Write("Data/Video/Trailer.ogv", SceneClip(1));
    // The same screen object is used a second time, after it has left the root.
    video.BuildTimeline(TrailerScene);
    ASSERT_NE(static_cast<VideoClipEvent*>(video.GetEvents()[0])->GetFrame(), nullptr);
    Run(2.5f, 0.1f);
    EXPECT_EQ(video.GetParent(), nullptr);
    EXPECT_TRUE(app.IsQuitRequested());
    EXPECT_EQ(app.GetExitCode(), 0);
}

// Bad clips in place of Scene2.ogv: each is a clip without a first frame, so the scene ends after
// its fade-in, scene 3 follows, and one log line names the clip and the reason.
TEST_F(CutsceneScreensTest, AClipThatCannotBeShownEndsItsSceneAfterTheFadeInWithOneLogLine)
{
    const std::vector<uint8_t> good = SceneClip(2);
    testvideo::ClipSpec slow;
    // One frame in two seconds is 0.5 frames per second, below the accepted range of 1 to 240.
    slow.fpsNumerator = 1;
    slow.fpsDenominator = 2;
    testvideo::ClipSpec fast;
    fast.fpsNumerator = 1000;
    testvideo::ClipSpec wide;
    // Wider than the limit of 128 that the device reports below, while the usual 64 by 48 clips
    // fit.
    wide.width = 200;
    wide.height = 16;
    std::vector<uint8_t> garbage(5000);
    // The bytes look random but are the same in every run, so a failure can be repeated.
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<uint8_t>(i * 7919 % 251);
    std::vector<uint8_t> headersOnly(good.begin(), good.begin() + std::min<size_t>(good.size(), 120));
    std::vector<uint8_t> firstPages(good.begin(), good.begin() + std::min<size_t>(good.size(), 3000));
    struct Case {
        const char* what;
        bool write;
        std::vector<uint8_t> bytes;
        // The words the log line must hold. Null leaves the outcome open: the first 3000 bytes may
        // or may not yield a frame, so that case asks only for at most one log line and for the
        // same end of the scene.
        const char* reason;
    } cases[] = {
        {"missing", false, {}, "is missing"},
        {"empty", true, {}, "holds no complete Theora stream"},
        {"cut in the headers", true, headersOnly, "holds no complete Theora stream"},
        {"cut after its first pages", true, firstPages, nullptr},
        {"garbage", true, garbage, "holds no complete Theora stream"},
        {"audio only", true, testvideo::EncodeAudioOnly(), "holds no complete Theora stream"},
        {"half a frame per second", true, testvideo::EncodeClip(slow), "frame rate outside 1..240"},
        {"a thousand frames per second", true, testvideo::EncodeClip(fast), "frame rate outside 1..240"},
        {"wider than a texture", true, testvideo::EncodeClip(wide), "too large"},
    };
    lockingDevice.maxTextureSize = 128;
    for (const Case& c : cases) {
        // Clears away the previous case's clip, without which "missing" could not be told from the
        // others. The relative path works because the fixture has moved the process's working
        // folder.
        std::filesystem::remove("Data/Video/Scene2.ogv");
        if (c.write)
            folder.Write("Data/Video/Scene2.ogv", c.bytes);
        const int linesBefore = LogLinesAbout("Data/Video/Scene2.ogv");
        const int reasonsBefore = c.reason ? LogLinesAbout(c.reason) : 0;
        VideoPlayerScreen& video = Make<VideoPlayerScreen>();
        video.BuildTimeline(2);
        auto* clip = static_cast<VideoClipEvent*>(video.GetEvents()[0]);
        if (c.reason) {
            EXPECT_EQ(clip->GetFrame(), nullptr) << c.what;
            EXPECT_TRUE(clip->stopped) << c.what;
            EXPECT_EQ(LogLinesAbout("Data/Video/Scene2.ogv") - linesBefore, 1) << c.what;
            EXPECT_EQ(LogLinesAbout(c.reason) - reasonsBefore, 1) << c.what;
        } else {
            EXPECT_LE(LogLinesAbout("Data/Video/Scene2.ogv") - linesBefore, 1) << c.what;
        }
        while (Fade() && Fade()->mode == FadeModeIn)
            Frame(0.05f);
        // One more frame, since the fade-out begins on the update after the fade-in has ended.
        Frame(0.05f);
        ASSERT_NE(Fade(), nullptr) << c.what;
        EXPECT_EQ(Fade()->mode, FadeModeOut) << c.what;
        Run(0.7f, 0.05f);
        EXPECT_EQ(video.GetScene(), 3) << c.what;
        Root().RemoveAllChildren(false, false);
    }
}

TEST_F(CutsceneScreensTest, AClipBrokenLaterKeepsItsLastGoodFrameUntilItsInputEnds)
{
    testvideo::ClipSpec broken;
    broken.frames = 8;
    // The damage lies behind the first pictures, so the clip loads normally and meets the bad
    // packet only while playing.
    broken.badPacketAfterFrame = 2;
    folder.Write("Data/Video/broken.ogv", testvideo::EncodeClip(broken));
    testvideo::ClipSpec longer;
    longer.width = 160;
    longer.height = 120;
    longer.frames = 30;
    const std::vector<uint8_t> whole = testvideo::EncodeClip(longer);
    // Keeps the first three quarters of the bytes, so the file breaks off somewhere in the middle
    // of its stream.
    folder.Write("Data/Video/cut.ogv", std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() * 3 / 4));
    struct Case {
        const char* file;
        int minFrames;
    } cases[] = {{"Data/Video/broken.ogv", 7}, {"Data/Video/cut.ogv", 10}};
    for (const Case& c : cases) {
        VideoClipEvent clip(c.file, 0, -1);
        clip.Load();
        ASSERT_NE(clip.GetFrame(), nullptr) << c.file;
        clip.Start();
        float t = 0;
        int lastFrame = 0;
        // The limit of 10 s makes a clip that never stops fail the check below instead of hanging
        // the test.
        while (!clip.stopped && t < 10) {
            t += 0.1f;
            clip.Update(0.1f, t);
            EXPECT_NE(clip.GetFrame(), nullptr);
            // The frame number may stand still over a damaged stretch, but must not go back.
            EXPECT_GE(clip.GetDecoder().GetFrameNumber(), lastFrame);
            lastFrame = clip.GetDecoder().GetFrameNumber();
        }
        EXPECT_TRUE(clip.stopped) << c.file;
        EXPECT_TRUE(clip.GetDecoder().IsFinished()) << c.file;
        EXPECT_GE(lastFrame, c.minFrames) << c.file;
    }
}

TEST_F(CutsceneScreensTest, PixelsEnterTheFrameOnlyThroughALockThatGaveRoomForThePicture)
{
    folder.Write("Data/Video/clip.ogv", SceneClip(1));
    struct Case {
        bool refuse;
        int pitchPixels;
        bool written;
        int unlocks;
    } cases[] = {{false, 0, true, 1}, {false, 80, true, 1}, {false, 63, false, 1}, {true, 0, false, 0}};
    for (const Case& c : cases) {
        lockingDevice.refuseLocks = c.refuse;
        lockingDevice.pitchPixels = c.pitchPixels;
        lockingDevice.locks = lockingDevice.unlocks = 0;
        VideoClipEvent clip("Data/Video/clip.ogv", 0, -1);
        clip.Load();
        clip.Start();
        // At 10 frames per second, 0.25 s passes more than one frame, yet the texture is locked
        // only once for the update.
        clip.Update(0.25f, 0.25f);
        EXPECT_EQ(lockingDevice.locks, 1);
        EXPECT_EQ(lockingDevice.unlocks, c.unlocks);
        const bool anyPixel = std::any_of(lockingDevice.pixels.begin(), lockingDevice.pixels.end(), [](uint32_t p) { return p != 0; });
        // A refused lock returns before the buffer is filled, so there are no pixels to judge.
        if (!c.refuse) {
            EXPECT_EQ(anyPixel, c.written) << c.pitchPixels;
        }
        // The next frame is tried again.
        lockingDevice.refuseLocks = false;
        lockingDevice.pitchPixels = 0;
        clip.Update(0.1f, 0.35f);
        EXPECT_EQ(lockingDevice.locks, 2);
        lockingDevice.pixels.clear();
    }
}

TEST_F(CutsceneScreensTest, SoundsLoadedByNameAreReleasedWithTheirSceneEvenWhilePlaying)
{
    WriteScene(3, 6);
    ResourceManager& resources = *app.GetResourceManager();
    VideoPlayerScreen& video = Make<VideoPlayerScreen>();
    video.BuildTimeline(3);
    // Long enough for the scream to have been played and for the waterfall loop to have started on
    // its channel.
    Run(4.6f, 0.1f);
    EXPECT_NE(std::find(channelAudio.played.begin(), channelAudio.played.end(), "sound Sounds/scenes/fall_scream"),
              channelAudio.played.end());
    EXPECT_EQ(channelAudio.channels.played, 1);
    for (const char* name : {"Sounds/scenes/fall_scream", "Sounds/scenes/fall_boom", "Sounds/scenes/fall_waterfall"})
        EXPECT_NE(resources.Find(nullptr, name, "", false), nullptr) << name;
    // Skipped while the waterfall loops.
    Key(VK_ESCAPE);
    Run(0.6f, 0.1f);
    EXPECT_EQ(video.GetParent(), nullptr);
    // The running loop is stopped once and its channel deleted once, before the sounds it plays
    // from are looked up and found gone.
    EXPECT_EQ(channelAudio.channels.stopped, 1);
    EXPECT_EQ(channelAudio.channels.deleted, 1);
    for (const char* name : {"Sounds/scenes/fall_scream", "Sounds/scenes/fall_boom", "Sounds/scenes/fall_waterfall"})
        EXPECT_EQ(resources.Find(nullptr, name, "", false), nullptr) << name;
    // The catalogue's handles stay.
    EXPECT_NE(resources.Find(nullptr, "Sounds/BackgroundForest", "", false), nullptr);
}

TEST_F(CutsceneScreensTest, LoopsFadeInAndOutAndScene6TalkFadesOutOverTwoSeconds)
{
    VideoPlayerScreen& video = Make<VideoPlayerScreen>();
    WriteScene(6, 20);
    video.BuildTimeline(6);
    // The last of scene 6's eight events; the cast relies on that order.
    auto* talks = static_cast<SoundLoopEvent*>(video.GetEvents()[7]);
    EXPECT_EQ(talks->name, String("Sounds/scenes/talks1"));
    EXPECT_FLOAT_EQ(talks->fadeIn, 0.5f);
    EXPECT_FLOAT_EQ(talks->fadeOut, 2);
    // The fade-in lasts 0.5 s, so 0.25 s gives half volume. The loop ends at about 13.3 s: at 12.3
    // one of the two fade-out seconds is left, giving 0.5, and at 13.2 a tenth of a second is
    // left, giving 0.05.
    const std::pair<float, float> samples[] = {{0.25f, 0.5f}, {5, 1}, {12.3f, 0.5f}, {13.2f, 0.05f}};
    for (const auto& [time, volume] : samples) {
        // The small margin keeps float rounding from adding a step. One step too many would shift
        // the volume by 0.1 during the fade-in, more than the tolerance of 0.03.
        while (video.GetTime() < time - 1e-3f)
            Frame(0.05f);
        EXPECT_NEAR(talks->volume, volume, 0.03f) << time;
    }
    Frame(0.2f);
    EXPECT_TRUE(talks->stopped);
}

TEST_F(CutsceneScreensTest, SubtitlesFadeAndShowAnyTextLiterally)
{
    std::u16string longText(2000, u'x');
    // Text full of format marks, which would read arguments that do not exist if it were ever used
    // as a format string.
    LocalizedText::Add("Test.Pattern", u"%s%n%ls%ls%%");
    LocalizedText::Add("Test.Long", longText);
    for (const char* key : {"Test.Pattern", "Test.Long", "Test.Missing"}) {
        SubtitleEvent subtitle(1, 3, key);
        subtitle.Load();
        EXPECT_EQ(subtitle.rect.y, 696);
        // The subtitle runs from 1 to 3 s. Half alpha at 0.15 s from either end means that each
        // fade lasts 0.3 s.
        const float times[][2] = {{1.15f, 0.5f}, {2, 1}, {2.85f, 0.5f}};
        for (const auto& [time, alpha] : times) {
            subtitle.Update(0, time);
            EXPECT_NEAR(subtitle.alpha, alpha, 1e-3f);
        }
        device.ForgetCalls();
        lockingDevice.ForgetCalls();
        Canvas canvas(&app);
        // Nothing is compared after this drawing; the format marks and the 2000 characters only
        // have to get through it.
        subtitle.Draw(canvas);
        canvas.Finish();
    }
    SubtitleEvent pattern(1, 3, "Test.Pattern");
    pattern.Load();
    EXPECT_EQ(pattern.text, WString(u"%s%n%ls%ls%%"));
    SubtitleEvent missing(1, 3, "Test.Missing");
    missing.Load();
    // A key without a text is shown as the key itself.
    EXPECT_EQ(missing.text, WString(u"Test.Missing"));
}

TEST_F(CutsceneScreensTest, TheFrameShowsTheClipTheBarTheSubtitleAndTheSkipLabel)
{
    WriteScene(2, 8);
    LocalizedText::Add("VideoScene.02.GrowingLight", u"Light");
    VideoPlayerScreen& video = Make<VideoPlayerScreen>();
    video.BuildTimeline(2);
    Run(1.0f, 0.1f);
    // Drawn through the fixture's recording device.
    app.UseGraphics(&device);
    DrawFrame();
    const std::vector<uitest::DrawnQuad> frame = QuadsOf("Data/Video/Scene2.ogv");
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_NEAR(frame[0].screen.width, 1024, 0.01f);
    // The height is scaled by the same factor of 16 as the width, so 48 rows become 768.
    EXPECT_NEAR(frame[0].screen.height, 48 * 16, 0.01f);
    const std::vector<uitest::DrawnQuad> bar = QuadsOf("Images/Interface/Video_Dialog");
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_EQ(bar[0].screen.y, 768 - 72);
    int subtitleGlyphs = 0;
    for (const uitest::DrawnQuad& quad : QuadsOf("Fonts/TrebuchetMSBold10"))
        subtitleGlyphs += quad.screen.y > 696 ? 1 : 0;
    EXPECT_EQ(subtitleGlyphs, 5);

    // A press beside the skip button does nothing; on it, it skips.
    ClickAt(500, 400);
    EXPECT_FALSE(video.IsEnding());
    const PushButton& skip = *video.GetSkipButton();
    MoveMouse(static_cast<int>(skip.rect.x) + 10, 10);
    EXPECT_TRUE(skip.hovered);
    ClickAt(static_cast<int>(skip.rect.x) + 10, 10);
    EXPECT_TRUE(video.IsEnding());
}

TEST_F(CutsceneScreensTest, TheSkipButtonLiesOverTheSkipLabel)
{
    VideoPlayerScreen& video = Make<VideoPlayerScreen>();
    // Being added to the root is enough to give the screen its focus and its skip button, without
    // any timeline; removing it takes the button away again.
    Root().AddChild(&video);
    EXPECT_EQ(Root().GetFocusWidget(), &video);
    ASSERT_EQ(video.GetChildCount(), 1);
    const Widget& skip = *video.GetChild(0);
    const int label = FontTrebuchetMSBold10->MeasureText(UiTextTable::Get(32));
    EXPECT_EQ(skip.GetWidth(), label + 30);
    EXPECT_EQ(skip.GetHeight(), uitest::LineHeight + 10);
    EXPECT_EQ(skip.rect.x, 1024 - label - 30);
    EXPECT_EQ(skip.rect.y, 0);
    Root().RemoveChild(&video);
    EXPECT_EQ(video.GetChildCount(), 0);
}

} // namespace
