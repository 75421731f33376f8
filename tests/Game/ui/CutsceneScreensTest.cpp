// The cut-scene screens while their scenes have no events: every scene ends at once, the story
// chains to the first career level, and the trailer ends the program.

#include "Game/ui/cutscenes/ComicsScreen.h"
#include "Game/ui/cutscenes/VideoPlayerScreen.h"
#include "tests/Game/ui/UiTestSupport.h"

#include "Engine/runtime/gui/Font.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/app/UiTextTable.h"
#include "Game/ui/controls/PushButton.h"

namespace {

class CutsceneScreensTest : public uitest::UiTest {};

TEST_F(CutsceneScreensTest, TheStoryEndsAtTheFirstLevelAndTheTrailerQuits)
{
    struct Case {
        int scene;
        int lastScene;
        bool quits;
    } cases[] = {{0, 6, false}, {4, 6, false}, {6, 6, false}, {7, 7, false}, {TrailerScene, TrailerScene, true}};
    for (const Case& c : cases) {
        VideoPlayerScreen& video = Make<VideoPlayerScreen>();
        video.BuildTimeline(c.scene);
        EXPECT_EQ(video.GetScene(), c.lastScene) << "scene " << c.scene;
        EXPECT_EQ(video.GetParent(), nullptr) << "scene " << c.scene;
        EXPECT_EQ(app.IsQuitRequested(), c.quits) << "scene " << c.scene;
    }
    EXPECT_EQ(app.GetExitCode(), 0);
}

TEST_F(CutsceneScreensTest, TheComicsStoryEndsAtOnceAndReleasesItsPictures)
{
    AddImage("Images/Interface/Video_Dialog", "COMICS", 1024, 72);
    ComicsScreen& comics = Make<ComicsScreen>();
    comics.Play();
    EXPECT_EQ(comics.GetParent(), nullptr);
    EXPECT_EQ(app.GetResourceManager()->Find(nullptr, "Images/Interface/Video_Dialog", "COMICS", false), nullptr);
    EXPECT_FALSE(app.IsQuitRequested());
}

TEST_F(CutsceneScreensTest, TheSkipButtonLiesOverTheSkipLabel)
{
    VideoPlayerScreen& video = Make<VideoPlayerScreen>();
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
