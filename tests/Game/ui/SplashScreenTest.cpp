// The splash screen on the fake clock: the images fading in and holding, a key cutting a hold,
// the loading display with its bar, percentage and hints, and the fade into the main menu.

#include "Game/ui/frontend/SplashScreen.h"
#include "tests/Game/ui/UiTestSupport.h"

#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/PlayerProfile.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/effects/ScreenFade.h"
#include "Game/ui/frontend/MainMenuScreen.h"
#include "Platform/system/WinTimer.h"

#include <algorithm>

namespace {

using uitest::DrawnQuad;

// Fixture that drives the screen by a fake clock. RunClock keeps the clock and the frame time in
// step, so the checks can sit close to either side of a change. UseSplashImages comes before
// Attach in each test, so the screen starts with the list the test wants.
class SplashScreenTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        plat::SetFakeClock(1000);
        // Read after the fake clock is set; otherwise the first frame would get the distance
        // between real and fake time.
        lastTick = timeGetTime();
        // This is a global that outlives a test, so it is reset to let each test see the text
        // placed anew.
        LoadingProgressTextX = -1;
        // The loading display finds its pictures in the manager, as the loader leaves them.
        AddImage("Images/Interface/LoadingScreen/LoadingLogo", "LOADING_SCREEN", 400, 300);
        AddImage("Images/Interface/LoadingScreen/ProgressBar", "", 512, 128);
    }
    void TearDown() override
    {
        // The base is torn down while the fake clock still runs; the real one comes back last.
        UiTest::TearDown();
        plat::RestoreRealClock();
    }

    void UseSplashImages(int count)
    {
        app.productSettings.splashImages.Clear();
        for (int i = 0; i < count; ++i) {
            const std::string name = "Images/Splash/" + std::to_string(i);
            AddImage(name.c_str(), "SPLASH", 1024, 768);
            VersionSplashImage splash;
            splash.image = name.c_str();
            app.productSettings.splashImages.Add(splash);
        }
    }
    SplashScreen& Attach()
    {
        SplashScreen& splash = Make<SplashScreen>();
        Root().AddChild(&splash);
        return splash;
    }
    // Frames of 10 ms of the fake clock until the time has passed.
    void RunClock(int milliseconds)
    {
        // Time goes up in whole steps, so 255 would run 26 frames. Each frame gets the difference
        // read from the clock itself, so code that reads the clock and code that adds up frame
        // times agree.
        for (int elapsed = 0; elapsed < milliseconds; elapsed += 10) {
            plat::AdvanceFakeClock(10);
            const DWORD now = timeGetTime();
            Frame(static_cast<float>(now - lastTick) / 1000.0f);
            lastTick = now;
        }
    }
    // Loaded resources, as the loading thread adds them.
    void LoadResources(int count)
    {
        // The counter runs on across calls, so each sound has a new name and counts as newly
        // created instead of being found again.
        for (int i = 0; i < count; ++i)
            app.GetResourceManager()->GetSound(("Sounds/Loaded" + std::to_string(loaded++)).c_str(), 1, 1.0f);
    }
    // The unfilled part of the progress bar: its x, or -1 when the bar is full.
    float UnfilledBarX()
    {
        // The bar's picture can be drawn in more than one quad; the one at y = 653 is taken as the
        // unfilled part.
        for (const DrawnQuad& quad : QuadsOf("Images/Interface/LoadingScreen/ProgressBar")) {
            if (quad.screen.y == 653)
                return quad.screen.x;
        }
        return -1;
    }

    DWORD lastTick = 0;
    int loaded = 0;
};

TEST(LoadingProgress, TheFractionCountsFromTheBaseAndIsCompleteWithoutAnythingToLoad)
{
    // The fraction is (loaded - base) / (total - base), kept within 0 and 1. For 15, 10, 20 that
    // is 5 / 10 = 0.5; 5 loaded would be negative and gives 0; 40 would be 3 and gives 1. A total
    // at or below the base gives 1, which also avoids dividing by zero.
    struct Case {
        int loaded, base, total;
        float fraction;
    } cases[] = {
        {15, 10, 20, 0.5f}, {10, 10, 20, 0}, {5, 10, 20, 0}, {40, 10, 20, 1},
        {10, 10, 10, 1},    // nothing to load: complete
        {12, 10, 5, 1},     // a count below what is loaded already: complete
        {0, 0, -3, 1},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(LoadingProgressFraction(c.loaded, c.base, c.total), c.fraction)
            << c.loaded << " of " << c.base << ".." << c.total;
}

// An image takes 0.5 s to fade in and 2 s to hold, so the first gives way at about 2.5 s. The
// running times are 250 ms for half alpha, 520 ms for full, 2470 ms still holding and 2570 ms on
// the second image.
TEST_F(SplashScreenTest, EachImageFadesInHoldsTwoSecondsAndGivesWayToTheLoadingDisplay)
{
    UseSplashImages(2);
    SplashScreen& splash = Attach();
    EXPECT_EQ(splash.GetImageIndex(), 0);
    DrawFrame();
    ASSERT_EQ(Quads().size(), 1u) << "the first frame is black alone";
    EXPECT_EQ(Quads()[0].color, Color32(0, 0, 0, 255));

    RunClock(10);
    EXPECT_NE(splash.GetFade()->GetParent(), nullptr) << "the screen fades in from black";
    RunClock(240);
    EXPECT_NEAR(splash.GetImageAlpha(), 0.5f, 1e-5f) << "2 per second from the first update";
    DrawFrame();
    const std::vector<DrawnQuad> shown = QuadsOf("Images/Splash/0");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].color.a, static_cast<int>(splash.GetImageAlpha() * 255));
    RunClock(270);
    EXPECT_NEAR(splash.GetImageAlpha(), 1, 1e-5f);
    RunClock(1950);
    EXPECT_EQ(splash.GetImageIndex(), 0) << "2.5 s: still holding";
    RunClock(100);
    EXPECT_EQ(splash.GetImageIndex(), 1);
    DrawFrame();
    EXPECT_EQ(QuadsOf("Images/Splash/0").size(), 1u) << "the previous image lies under the next one";

    // At 5170 ms both images have had their 2.5 s, but the index stays on the last one until its
    // fade into the loading display ends, within the next 510 ms.
    RunClock(2600);
    EXPECT_TRUE(splash.AreImagesDone());
    EXPECT_EQ(splash.GetImageIndex(), 1) << "the last image fades into the loading display";
    RunClock(510);
    EXPECT_EQ(splash.GetImageIndex(), -1);
    DrawFrame();
    EXPECT_EQ(QuadsOf("Images/Interface/LoadingScreen/LoadingLogo").size(), 1u);
    EXPECT_TRUE(QuadsOf("Images/Splash/1").empty());
    // SetMenuReady was never called, so no amount of waiting may remove the screen.
    RunClock(10000);
    EXPECT_EQ(splash.GetParent(), &Root()) << "the screen stays until the menu is ready";
}

TEST_F(SplashScreenTest, AKeyDuringTheFadeInCutsTheHoldOnceTheImageIsFullyShown)
{
    UseSplashImages(2);
    SplashScreen& splash = Attach();
    RunClock(100);
    // Pressed 100 ms into the fade-in. The key is remembered: at 400 ms the image is still there,
    // and at 550 ms, just after the fade-in ends, the next one has come instead of waiting until
    // 2.5 s.
    Key('A');
    RunClock(300);
    EXPECT_EQ(splash.GetImageIndex(), 0) << "no effect while the image fades in";
    RunClock(150);
    EXPECT_EQ(splash.GetImageIndex(), 1) << "the hold is cut at once";
    // Carries the second image past its own half-second fade-in, so that the click falls into its
    // hold.
    RunClock(600);
    ClickAt(10, 10);
    RunClock(20);
    EXPECT_TRUE(splash.AreImagesDone()) << "a click cuts the hold too";
}

TEST_F(SplashScreenTest, TheMenuFollowsTheFadeToBlackAndTheImagesAreReleased)
{
    UseSplashImages(1);
    MainMenuScreen& menu = Make<MainMenuScreen>();
    app.mainMenuScreen = &menu;
    app.initialized = true;
    app.SetCurrentProfile(app.FindOrAddProfile(u"Ann", nullptr));
    SplashScreen& splash = Attach();
    // Ready before the first frame, so the loading display is passed over and the fade to black
    // starts as soon as the only image has had its 2.5 s.
    splash.SetMenuReady();
    RunClock(2600);
    EXPECT_TRUE(splash.AreImagesDone());
    EXPECT_NE(splash.GetFade()->GetParent(), nullptr) << "the last image hands over at once: the menu is ready";
    EXPECT_EQ(splash.GetParent(), &Root());
    // Drops the sounds so far, so that the check below sees only what the change to the menu
    // plays.
    TakeSounds();
    RunClock(800);
    EXPECT_EQ(splash.GetParent(), nullptr);
    EXPECT_EQ(menu.GetParent(), &Root());
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"music Sounds/MusicMainMenu"});
    // The picture must be gone from the manager and the pointer in the settings cleared with it,
    // or the settings would point at a released bitmap.
    EXPECT_EQ(app.GetResourceManager()->Find(nullptr, "Images/Splash/0", "SPLASH", false), nullptr);
    EXPECT_EQ(app.productSettings.splashImages[0].bitmap, nullptr);
    // Centred on the 1024-pixel screen: 512 less half of 120 gives 452.
    EXPECT_EQ(LoadingProgressTextX, 512 - 60) << "placed by \"Loading 100%\", 120 pixels wide";
    // The menu belongs to this test, so the application must not keep pointing at it.
    app.mainMenuScreen = nullptr;
}

TEST_F(SplashScreenTest, ADevelopersLevelFollowsTheFadeInsteadOfTheMenu)
{
    // The level list is a global shared with other tests; it is copied here and put back at the
    // end.
    const Array<LevelDescription> saved = CareerLevels;
    CareerLevels.Clear();
    CareerLevels.SetCount(2);
    CareerLevels[1].name = "second";
    MainMenuScreen& menu = Make<MainMenuScreen>();
    app.mainMenuScreen = &menu;
    app.initialized = true;
    app.productSettings.cheatsEnabled = true;
    // The level is looked up by name, and "second" is at index 1, which is the pending index
    // expected below.
    app.SetArguments({"-level", "second"});
    UseSplashImages(1);
    SplashScreen& splash = Attach();
    splash.SetMenuReady();
    // The same 2600 + 800 ms that bring up the menu in the test before, so its absence here is not
    // a matter of waiting too little.
    RunClock(3400);
    EXPECT_EQ(splash.GetParent(), nullptr);
    EXPECT_EQ(menu.GetParent(), nullptr) << "no menu";
    EXPECT_TRUE(TakeSounds().empty()) << "no menu music";
    ASSERT_NE(app.currentProfile, nullptr);
    // No player was chosen beforehand, so the screen has to provide one itself before a level can
    // start.
    EXPECT_EQ(app.currentProfile->name, u"Default");
    EXPECT_TRUE(app.pendingLevelStart) << "the level waits for the in-game pictures";
    EXPECT_EQ(app.pendingIndex, 1);
    EXPECT_TRUE(app.pendingCareer);
    app.mainMenuScreen = nullptr;
    CareerLevels = saved;
}

TEST_F(SplashScreenTest, TheLoadingDisplayShowsTheCommonResourcesFromItsBase)
{
    UseSplashImages(0);
    LoadResources(3);
    // The total counts everything created so far plus ten, so exactly ten are still to load and
    // each new sound moves the bar by a tenth.
    app.productSettings.numCommonResoures = app.GetResourceManager()->GetCreatedCount() + 10;
    SplashScreen& splash = Attach();
    RunClock(10);
    EXPECT_EQ(splash.GetImageIndex(), -1) << "no images: the loading display at once";
    DrawFrame();
    const std::vector<DrawnQuad> logo = QuadsOf("Images/Interface/LoadingScreen/LoadingLogo");
    ASSERT_EQ(logo.size(), 1u);
    // The 400 by 300 logo is centred: (1024 - 400) / 2 = 312 and (768 - 300) / 2 = 234.
    EXPECT_EQ(logo[0].screen.x, 312);
    EXPECT_EQ(logo[0].screen.y, 234);
    EXPECT_FLOAT_EQ(UnfilledBarX(), 258 + 22) << "starts empty whatever was loaded before";
    LoadResources(5);
    DrawFrame();
    // Five of ten are loaded, so the unfilled part starts halfway along the 463-pixel bar, at 280
    // + 231.5 = 511.5.
    EXPECT_FLOAT_EQ(UnfilledBarX(), 258 + 22 + 463 * 0.5f);
    const std::vector<DrawnQuad> glyphs = QuadsOf("Fonts/TrebuchetMSBold10");
    ASSERT_FALSE(glyphs.empty());
    EXPECT_EQ(glyphs[0].screen.x, LoadingProgressTextX);
    EXPECT_EQ(glyphs[0].screen.y, 656);
    // The percentage and the hint share one font, so their glyphs are counted together. Losing the
    // hint must outweigh the extra digit of "100%".
    const size_t withHint = glyphs.size();
    LoadResources(20);
    DrawFrame();
    EXPECT_FLOAT_EQ(UnfilledBarX(), -1) << "never beyond full";
    EXPECT_LT(QuadsOf("Fonts/TrebuchetMSBold10").size(), withHint) << "no hint once loading is complete";
}

TEST_F(SplashScreenTest, HintsComeInShuffledOrderEveryFiveSecondsUpToTheFifth)
{
    UseSplashImages(0);
    SplashScreen& splash = Attach();
    std::vector<int> hints{splash.GetHint()};
    // Five hints at five seconds each are through after about 25 s; the rest of the 40 s shows
    // that no sixth one follows.
    for (int second = 0; second < 40; ++second) {
        RunClock(1000);
        if (splash.GetHint() != hints.back())
            hints.push_back(splash.GetHint());
    }
    ASSERT_EQ(hints.size(), 5u) << "five hints, then the last one stays";
    std::vector<int> sorted = hints;
    std::sort(sorted.begin(), sorted.end());
    // Sorting removes the shuffled order and proves that each of the five came exactly once.
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(SplashScreenTest, WithoutTheLoadingPicturesTheScreenStillLeavesForTheMenu)
{
    UseSplashImages(1);
    // Takes away the logo that SetUp put in this group. The images and the way out must not depend
    // on it.
    app.GetResourceManager()->UnloadGroup("LOADING_SCREEN");
    SplashScreen& splash = Attach();
    RunClock(3000);
    EXPECT_TRUE(splash.AreImagesDone());
    splash.SetMenuReady();
    RunClock(800);
    EXPECT_EQ(splash.GetParent(), nullptr);
}

TEST_F(SplashScreenTest, ImagesTheManagerCannotGiveAreHeldWithoutFadingIn)
{
    UseSplashImages(2);
    // While the application quits every fetch answers null.
    app.QuitWithCode(0);
    SplashScreen& splash = Attach();
    ASSERT_EQ(app.productSettings.splashImages[0].bitmap, nullptr);
    // Two holds of 2 s make 4 s. With fade-ins it would take 5 s, so being done at 4.1 s shows
    // that they were skipped.
    RunClock(4100);
    EXPECT_TRUE(splash.AreImagesDone()) << "two holds of 2 s, nothing to wait for";
}

TEST_F(SplashScreenTest, TheSideBordersStayBlack)
{
    UseSplashImages(1);
    Attach();
    // The screen signs itself up as the only border painter when it is attached.
    ASSERT_EQ(app.sideBorderPainters.GetCount(), 1);
    Canvas canvas(&app);
    // Forgets earlier drawing, so the two quads counted below can only be the left and right
    // borders.
    device.ForgetCalls();
    app.sideBorderPainters[0]->DrawSideBorders(canvas, IntRect(-128, 0, 128, 768), IntRect(1024, 0, 128, 768));
    // The canvas is finished before the quads are read, so that all its drawing has reached the
    // device.
    canvas.Finish();
    ASSERT_EQ(Quads().size(), 2u);
    for (const DrawnQuad& quad : Quads())
        EXPECT_EQ(quad.color, Color32(0, 0, 0, 255));
}

} // namespace
