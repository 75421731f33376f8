// The loading screen on its own: its bar from the resources loaded when it was made, the fade
// after the end of loading, and the first cut-scene after the fade.

#include "Game/ui/frontend/LoadingScreen.h"
#include "tests/Game/ui/UiTestSupport.h"

#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/effects/ScreenFade.h"
#include "Game/ui/cutscenes/ComicsScreen.h"
#include "Game/ui/cutscenes/VideoPlayerScreen.h"
#include "Game/ui/frontend/SplashScreen.h"

namespace {

using uitest::DrawnQuad;

class LoadingScreenTest : public uitest::UiTest {
protected:
    // The running number gives each sound a name not used before in the test, so every call adds a
    // new resource to the manager's count. Repeated names would leave the bar's expected progress
    // wrong.
    void LoadResources(int count)
    {
        for (int i = 0; i < count; ++i)
            app.GetResourceManager()->GetSound(("Sounds/Loaded" + std::to_string(loaded++)).c_str(), 1, 1.0f);
    }
    // The unfilled part of the bar in a fresh frame: its width, 0 when the bar is full.
    float UnfilledWidth()
    {
        // The bar's picture can be drawn more than once in a frame. The quad at y 653 is the
        // unfilled part, and when there is none the bar is full.
        DrawFrame();
        for (const DrawnQuad& quad : QuadsOf("Images/Interface/LoadingScreen/ProgressBar")) {
            if (quad.screen.y == 653)
                return quad.screen.width;
        }
        return 0;
    }

    int loaded = 0;
};

// The unfilled part is 463 wide at the start. With 40 resources to come and 10 of them loaded, a
// quarter is done and 463 * 0.75 = 347.25 remains. Loading 50 of 40 stops at full, and a total at
// or below the base counts as complete instead of giving a division by zero or a negative share.
TEST_F(LoadingScreenTest, TheBarCountsAllResourcesFromThoseLoadedWhenTheScreenWasMade)
{
    LoadResources(30);
    struct Case {
        int totalAboveBase;
        int loadedSince;
        float unfilled;
    } cases[] = {
        {40, 0, 463}, {40, 10, 463 * 0.75f}, {40, 50, 0},
        {0, 0, 0},   // nothing left to load: complete
        {-8, 0, 0},  // fewer than already loaded: complete
    };
    for (const Case& c : cases) {
        LoadingScreen& screen = Make<LoadingScreen>();
        EXPECT_EQ(screen.GetProgressBase(), app.GetResourceManager()->GetCreatedCount());
        // Each screen takes its base from the resources created so far, and earlier cases have
        // added some. The total can therefore be set only once this screen exists.
        app.productSettings.numTotalResources = screen.GetProgressBase() + c.totalAboveBase;
        Root().AddChild(&screen);
        LoadResources(c.loadedSince);
        EXPECT_FLOAT_EQ(UnfilledWidth(), c.unfilled) << c.totalAboveBase << ", " << c.loadedSince;
        Root().RemoveChild(&screen);
    }
}

TEST_F(LoadingScreenTest, TheEndOfLoadingFadesOutIntoTheFirstCutScene)
{
    VideoPlayerScreen& video = Make<VideoPlayerScreen>();
    app.videoPlayerScreen = &video;
    LoadingScreen& screen = Make<LoadingScreen>();
    Root().AddChild(&screen);
    Run(1);
    EXPECT_EQ(screen.GetFade()->GetParent(), nullptr) << "no fade while loading goes on";
    // The call only notes the end of loading; the fade enters the tree with the next update.
    screen.OnLoadingFinished();
    Frame(0.01f);
    EXPECT_NE(screen.GetFade()->GetParent(), nullptr) << "the next update starts the fade";
    Run(0.45f);
    EXPECT_EQ(screen.GetParent(), &Root());
    EXPECT_EQ(video.GetScene(), 0) << "the cut-scene waits for the fade";
    // The screen is still there 0.46 s after the end of loading and gone at 0.56 s. The scene
    // number is 0 on both sides of that, so the parent and the events are what show that the scene
    // has started.
    Run(0.1f);
    EXPECT_EQ(screen.GetParent(), nullptr);
    EXPECT_EQ(video.GetScene(), 0);
    EXPECT_EQ(video.GetParent(), &Root()) << "the first scene plays";
    EXPECT_FALSE(video.GetEvents().IsEmpty());
    app.videoPlayerScreen = nullptr;
}

// What selects the comics here is that the application has a comics screen and this test gives it
// no video player. The run of 0.6 s covers the fade timed in the test above.
TEST_F(LoadingScreenTest, ATouchScreenProductTellsTheStoryWithTheComicsScreen)
{
    ComicsScreen& comics = Make<ComicsScreen>();
    app.comicsScreen = &comics;
    AddImage("Video/Scene1-1", "COMICS", 64, 64);
    LoadingScreen& screen = Make<LoadingScreen>();
    Root().AddChild(&screen);
    screen.OnLoadingFinished();
    Run(0.6f);
    EXPECT_EQ(screen.GetParent(), nullptr);
    EXPECT_EQ(comics.GetParent(), &Root()) << "the story is told";
    EXPECT_GT(comics.GetTime(), 0);
    app.comicsScreen = nullptr;
}

} // namespace
