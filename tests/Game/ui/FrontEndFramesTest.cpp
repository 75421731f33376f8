// The options dialog, the players dialog with its delete question, the thank-you screen, a
// scene of the story with its subtitle and the hovered skip label, and a comics still, drawn
// on OpenGL (SDL's offscreen driver) with the generated data set, saved as PNG files under the
// test's scratch folder and checked where their parts must show.

#include "tests/Engine/runtime/graphics/FrameImages.h"
#include "tests/Engine/runtime/graphics/RendererFixtures.h"
#include "tests/Game/support/GameGlWindow.h"
#include "tests/Game/support/GameTestApp.h"

#include "Engine/foundation/LocalizedText.h"
#include "Engine/runtime/graphics/GraphicsD3D8.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Image.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/PlayerProfile.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/app/UiTextTable.h"
#include "Game/ui/controls/MessageDialog.h"
#include "Game/ui/controls/OptionsDialog.h"
#include "Game/ui/controls/NagScreen.h"
#include "Game/ui/controls/ProfilesDialog.h"
#include "Game/ui/controls/PushButton.h"
#include "Game/ui/cutscenes/ComicsScreen.h"
#include "Game/ui/cutscenes/VideoClipEvent.h"
#include "Game/ui/cutscenes/VideoPlayerScreen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

using rendertest::Channel;
using rendertest::RgbAt;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// The sum of the three colour channels, from 0 for black to 765 for white. The limits in the tests
// below are on this scale.
int Brightness(uint32_t rgb)
{
    return Channel(rgb, 16) + Channel(rgb, 8) + Channel(rgb, 0);
}

// Draws real screens through the OpenGL renderer and reads the pixels back. SetUp loads texts and
// resources in the order the screens need them, and TearDown undoes it while the device still
// exists.
class FrontEndFramesTest : public testing::Test {
protected:
    void SetUp() override
    {
        previousFolder = std::filesystem::current_path();
        // The clips' paths start at the data folder's parent, like the game's working folder.
        std::filesystem::current_path(std::filesystem::path(ZV_SAMPLE_DATA_DIR).parent_path());
        // Has to come before the window is opened, as it chooses how that is done.
        gametest::GameGlWindow::Select();
        ASSERT_TRUE(gl.Open(app, kWidth, kHeight));
        device = gl.device;
        Root().rect = Rect(0, 0, kWidth, kHeight);
        app.userDataFolder = String((std::string(ZV_TEST_SCRATCH) + "/user/").c_str());
        ResourceManager& resources = *app.GetResourceManager();
        resources.SetBasePath((std::string(ZV_SAMPLE_DATA_DIR) + "/").c_str());
        LocalizedText::Load((std::string(ZV_SAMPLE_DATA_DIR) + "/Local/Text.csv").c_str(), "english");
        UiTextTable::Load();
        LoadCommonResources(&resources);
        LoadMainMenuScreen();
    }

    void TearDown() override
    {
        // The widgets belong to the fixture, so the root lets go of them before they are
        // destroyed; otherwise it would be left with dangling pointers.
        Root().RemoveAllChildren(false, true);
        widgets.clear();
        while (!app.profiles.IsEmpty()) {
            delete app.profiles[0];
            app.profiles.RemoveAt(0);
        }
        app.currentProfile = nullptr;
        ResetResourceCatalog();
        LocalizedText::Clear();
        // The device goes before the window it draws into, and after the resources and widgets
        // that may use it.
        gl.ReleaseDevice(app);
        gl.Close();
        std::filesystem::current_path(previousFolder);
    }

    WidgetManager& Root() { return *app.GetWidgetManager(); }

    // Builds a widget that the fixture owns. The reference stays valid until TearDown, whether or
    // not the widget is still on the screen.
    template <class W, class... Args>
    W& Make(Args&&... args)
    {
        widgets.push_back(std::make_unique<W>(std::forward<Args>(args)...));
        return static_cast<W&>(*widgets.back());
    }

    void Run(float seconds, float dt = 0.05f)
    {
        // Stopping half a step early absorbs float rounding: one second at 0.05 s makes 20
        // updates, not 21.
        for (float t = 0; t < seconds - dt * 0.5f; t += dt)
            Root().Update(dt);
    }

    void MoveMouse(int x, int y)
    {
        // The move is only reported here; the next two calls handle it and bring the hover state
        // up to date without waiting for an update.
        Root().OnMouseMove(x, y);
        Root().ProcessMouseMove();
        Root().UpdateHover();
    }

    void ClickAt(int x, int y)
    {
        MoveMouse(x, y);
        Root().OnMouseDown(x, y, 1);
        Root().OnMouseUp(x, y, 1);
    }

    Image DrawFrame(const char* file)
    {
        device->BeginFrame();
        device->Clear(Color32::Black(255));
        Root().DrawAll();
        device->EndFrame();
        Image frame;
        // Read before Present, because the back buffer's content is not dependable once it has
        // been shown.
        device->ReadBackBuffer(frame, IntRect(0, 0, kWidth, kHeight), IntPoint(kWidth, kHeight));
        device->Present();
        EXPECT_EQ(frame.width, kWidth);
        rendertest::SaveFrame(frame, ZV_TEST_SCRATCH, file);
        return frame;
    }

    std::filesystem::path previousFolder;
    gametest::GameTestApp app;
    gametest::GameGlWindow gl;
    GraphicsD3D8* device = nullptr;
    std::vector<std::unique_ptr<Widget>> widgets;
};

TEST_F(FrontEndFramesTest, TheOptionsDialog)
{
    app.SetMusicVolume(70);
    app.SetSoundVolume(30);
    OptionsDialog& dialog = Make<OptionsDialog>(&app);
    dialog.Show();
    Run(1.0f);
    // Twenty pixels inside the box whose corner is at 614, 322, the same box that is scanned for
    // green below.
    MoveMouse(333 + 281 + 20, 156 + 166 + 20);
    const Image frame = DrawFrame("options-dialog.png");
    // Darkened around the panel, the panel lit, the ticked box's green tick.
    EXPECT_LT(Brightness(RgbAt(frame, 100, 100)), 10);
    EXPECT_GT(Brightness(RgbAt(frame, 333 + 100, 156 + 250)), 60);
    int green = 0;
    for (int y = 156 + 166; y < 156 + 166 + 45; ++y)
        for (int x = 333 + 281; x < 333 + 281 + 42; ++x) {
            const uint32_t rgb = RgbAt(frame, x, y);
            // Counts pixels whose green exceeds red by more than 60. The scanned area has 1890
            // pixels, so 40 is enough to show the tick without depending on its exact shape.
            green += Channel(rgb, 8) > Channel(rgb, 16) + 60 ? 1 : 0;
        }
    EXPECT_GT(green, 40) << "the box is ticked in full screen";
}

TEST_F(FrontEndFramesTest, ThePlayersDialogWithItsDeleteQuestion)
{
    for (const char16_t* name : {u"Ann", u"Bob", u"Cid"})
        app.FindOrAddProfile(name, nullptr);
    // The second of the three players, so the selected line lies 30 pixels below the first one,
    // over which the mouse is then placed.
    app.currentProfile = app.profiles[1];
    ProfilesDialog& dialog = Make<ProfilesDialog>();
    dialog.Show();
    Run(1.0f);
    MoveMouse(296 + 23 + 100, 161 + 73 + 15);
    const Image list = DrawFrame("profiles-dialog.png");
    // The selected line's plate is orange; the hovered one is lighter than the well.
    const uint32_t selected = RgbAt(list, 296 + 23 + 300, 161 + 73 + 30 + 15);
    EXPECT_GT(Channel(selected, 16), Channel(selected, 0) + 60);
    ClickAt(296 + 139 + 70, 161 + 258 + 40);
    Run(1.0f);
    const Image question = DrawFrame("profiles-delete-question.png");
    EXPECT_TRUE(dialog.GetConfirmDeleteDialog()->IsShown());
    // The dialog's stone top, above the question's panel, is darkened by it.
    EXPECT_LT(Brightness(RgbAt(question, 500, 145)), Brightness(RgbAt(list, 500, 145)) * 3 / 4);
}

TEST_F(FrontEndFramesTest, TheThankYouScreen)
{
    NagScreen& screen = Make<NagScreen>();
    screen.Show();
    Run(1.0f);
    const Image frame = DrawFrame("thank-you-screen.png");
    // The two points are 395, 240 and 629, 532.
    for (const auto& [x, y] : {std::pair<int, int>{258 + 42 + 95, 84 + 86 + 70}, {258 + 276 + 95, 84 + 378 + 70}})
        EXPECT_GT(Brightness(RgbAt(frame, x, y)), 150) << "a screenshot at " << x << "," << y;
    EXPECT_LT(Brightness(RgbAt(frame, 60, 60)), 10);
}

TEST_F(FrontEndFramesTest, ASceneWithItsSubtitleAndTheHoveredSkipLabel)
{
    VideoPlayerScreen& video = Make<VideoPlayerScreen>();
    video.BuildTimeline(0);
    ASSERT_NE(static_cast<VideoClipEvent*>(video.GetEvents()[0])->GetFrame(), nullptr);
    // At 5 s the fade-in is over and the subtitle, which lasts until 12.5 s, is showing.
    Run(5.0f);
    const PushButton& skip = *video.GetSkipButton();
    MoveMouse(static_cast<int>(skip.rect.x + skip.rect.width / 2), 10);
    const Image frame = DrawFrame("scene-frame.png");
    // The clip fills the width above the parchment bar, which carries the subtitle in black.
    EXPECT_GT(Brightness(RgbAt(frame, 20, 300)), 60);
    int dark = 0;
    // Looks along a single row in the middle of the bar, 36 pixels below its top at 696. The bar
    // is bright, above 400, so values under 150 can only come from the letters.
    for (int x = 62; x < 962; ++x)
        dark += Brightness(RgbAt(frame, x, 732)) < 150 ? 1 : 0;
    EXPECT_GT(Brightness(RgbAt(frame, 5, 700)), 400);
    EXPECT_GT(dark, 20) << "subtitle glyphs on the bar";
    int white = 0;
    for (int x = static_cast<int>(skip.rect.x); x < kWidth; ++x)
        for (int y = 0; y < 20; ++y)
            white += Brightness(RgbAt(frame, x, y)) > 700 ? 1 : 0;
    EXPECT_GT(white, 20) << "the skip label";
}

TEST_F(FrontEndFramesTest, AComicsStill)
{
    ComicsScreen& comics = Make<ComicsScreen>();
    comics.Play();
    Run(8.0f);
    const Image frame = DrawFrame("comics-still.png");
    // After 8 s the first still, index 0, has given way to the second.
    EXPECT_EQ(comics.GetStillIndex(), 1);
    EXPECT_GT(Brightness(RgbAt(frame, 512, 300)), 100);
    EXPECT_GT(Brightness(RgbAt(frame, 5, 700)), 400) << "the dialog bar";
}

} // namespace
