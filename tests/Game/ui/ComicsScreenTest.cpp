// The comics story: clicks move on to the next picture or end the last one, the pan, the
// subtitles' fade, what is drawn without pictures, and the end: the first career level as the
// introduction, the end of the program for a close request.

#include "Game/ui/cutscenes/ComicsScreen.h"
#include "tests/Game/ui/UiTestSupport.h"

#include "Engine/foundation/LocalizedText.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/effects/ScreenFade.h"
#include "Platform/window/VirtualKeys.h"

namespace {

class ComicsScreenTest : public uitest::UiTest {
protected:
    ComicsScreenTest()
    {
        FontVideo = FontTrebuchetMSBold10;
        for (const char* still : {"Video/Scene1-1.jpg", "Video/Scene1-2.jpg", "Video/Scene1.5.jpg", "Video/Scene2-1.jpg",
                                  "Video/Scene2-2.jpg", "Video/Scene3.jpg", "Video/Scene4.jpg", "Video/Scene5.jpg"})
            AddImage(still, "COMICS", 800, 560);
        AddImage("Video/Scene6.jpg", "COMICS", 1440, 560);
        MusicTracks[1] = app.GetResourceManager()->GetMusic("Sounds/Music1");
    }

    // Frames of 0.1 s, the last one shorter, until the story's clock shows the time.
    void RunTo(ComicsScreen& comics, float time)
    {
        while (comics.GetTime() + 0.1f < time)
            Frame(0.1f);
        Frame(time - comics.GetTime());
    }

    bool FadingOut()
    {
        for (int i = 0; i < Root().GetChildCount(); ++i)
            if (auto* fade = dynamic_cast<ScreenFade*>(Root().GetChild(i)))
                return fade->mode == FadeModeOut;
        return false;
    }
};

TEST_F(ComicsScreenTest, AClickMovesToTheNextPictureWhichRisesFromBlack)
{
    ComicsScreen& comics = Make<ComicsScreen>();
    comics.Play();
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"music Sounds/Music1"});
    EXPECT_FLOAT_EQ(comics.GetCover(), 1);
    RunTo(comics, 20);
    EXPECT_EQ(comics.GetStillIndex(), 3);
    ClickAt(500, 400);
    EXPECT_FLOAT_EQ(comics.GetTime(), 25);
    Frame(0.05f);
    EXPECT_EQ(comics.GetStillIndex(), 4);
    EXPECT_NEAR(comics.GetCover(), 1 - 0.05f / 5 / 0.1f, 1e-3f);
    EXPECT_EQ(comics.GetSubtitleKey(), WString(u"VideoScene.02.BlindingFlash"));
    EXPECT_NEAR(comics.GetZoom(), 1.0f + 0.05f / 5 * 0.3f, 1e-4f);
    EXPECT_FALSE(comics.IsEnding());
}

TEST_F(ComicsScreenTest, AClickDuringTheLastPictureEndsTheStoryWithTheFadeOut)
{
    ComicsScreen& comics = Make<ComicsScreen>();
    comics.Play();
    RunTo(comics, 45.2f);
    EXPECT_EQ(comics.GetStillIndex(), 8);
    EXPECT_FLOAT_EQ(comics.GetCover(), 0);
    ClickAt(500, 400);
    EXPECT_TRUE(comics.IsEnding());
    EXPECT_TRUE(FadingOut());
    Run(0.7f, 0.1f);
    EXPECT_EQ(comics.GetParent(), nullptr);
    EXPECT_EQ(app.GetResourceManager()->Find(nullptr, "Video/Scene6.jpg", "COMICS", false), nullptr);
    EXPECT_FALSE(app.IsQuitRequested());
}

TEST_F(ComicsScreenTest, TheLastPicturePansAcross)
{
    const std::pair<float, int> samples[] = {{44.9f, 0}, {47, 330}, {50, 225}, {54, 330 - 525}, {56, -300}, {80, -300}};
    ComicsScreen& comics = Make<ComicsScreen>();
    comics.Play();
    for (const auto& [time, pan] : samples) {
        RunTo(comics, time);
        EXPECT_EQ(comics.GetPanX(), pan) << time;
    }
}

TEST_F(ComicsScreenTest, ASubtitleRisesOverATenthOfItsSegment)
{
    ComicsScreen& comics = Make<ComicsScreen>();
    comics.Play();
    RunTo(comics, 58);
    EXPECT_NEAR(comics.GetSubtitleAlpha(), 0, 1e-3f);  // the empty segment before has sunk
    Frame(0.0001f);
    EXPECT_EQ(comics.GetSubtitleKey(), WString(u"VideoScene.06.WhatHappened"));
    EXPECT_NEAR(comics.GetSubtitleAlpha(), 0, 1e-2f);
    RunTo(comics, 58.25f);
    EXPECT_NEAR(comics.GetSubtitleAlpha(), 0.5f, 0.03f);
    RunTo(comics, 58.6f);
    EXPECT_FLOAT_EQ(comics.GetSubtitleAlpha(), 1);
    EXPECT_FLOAT_EQ(comics.GetZoom(), 1.1f);
}

TEST_F(ComicsScreenTest, TheStoryEndsByItselfAfterNinetySecondsAndEscapeSkips)
{
    ComicsScreen& comics = Make<ComicsScreen>();
    comics.Play();
    RunTo(comics, 90.1f);
    EXPECT_TRUE(comics.IsEnding());
    Run(0.7f, 0.1f);
    EXPECT_EQ(comics.GetParent(), nullptr);

    comics.Play();
    EXPECT_EQ(comics.GetParent(), &Root());
    EXPECT_EQ(comics.GetStills().GetCount(), 9);
    Frame(0.1f);
    Key(VK_ESCAPE);
    EXPECT_TRUE(comics.IsEnding());
    Run(0.7f, 0.1f);
    EXPECT_EQ(comics.GetParent(), nullptr);
    EXPECT_FALSE(app.IsQuitRequested());
}

// Played in place of the trailer at a close request, the end of the story ends the program:
// closing always quits, also on a touch-screen product.
TEST_F(ComicsScreenTest, PlayedForACloseRequestTheStoryEndsTheProgram)
{
    ComicsScreen& comics = Make<ComicsScreen>();
    comics.PlayBeforeQuit();
    EXPECT_TRUE(comics.QuitsAtEnd());
    Frame(0.1f);
    Key(VK_ESCAPE);
    Run(0.7f, 0.1f);
    EXPECT_EQ(comics.GetParent(), nullptr);
    EXPECT_TRUE(app.IsQuitRequested());
    EXPECT_EQ(app.GetExitCode(), 0);
    // Played again as the introduction, it no longer quits.
    comics.Play();
    EXPECT_FALSE(comics.QuitsAtEnd());
}

TEST_F(ComicsScreenTest, MissingPicturesAreNotDrawnAndTheSubtitlesKeepTheBarsPlace)
{
    app.GetResourceManager()->UnloadGroup("COMICS");
    LocalizedText::Add("VideoScene.01.HiCorlen", u"Hi %s %n %%");
    ComicsScreen& comics = Make<ComicsScreen>();
    comics.Play();
    RunTo(comics, 6);
    DrawFrame();
    EXPECT_TRUE(QuadsOf("Video/Scene1-2.jpg").empty());
    int subtitleGlyphs = 0;
    for (const uitest::DrawnQuad& quad : QuadsOf("Fonts/TrebuchetMSBold10"))
        subtitleGlyphs += quad.screen.y >= 696 ? 1 : 0;
    EXPECT_EQ(subtitleGlyphs, 11);

    // With its pictures, the still is drawn scaled about the screen.
    app.GetResourceManager()->UnloadGroup("COMICS");
    AddImage("Video/Scene1-2.jpg", "COMICS", 800, 560);
    comics.Play();
    RunTo(comics, 8);
    DrawFrame();
    const std::vector<uitest::DrawnQuad> still = QuadsOf("Video/Scene1-2.jpg");
    ASSERT_EQ(still.size(), 1u);
    EXPECT_NEAR(still[0].screen.width, 800 * 1.3f * comics.GetZoom(), 0.5f);
}

} // namespace
