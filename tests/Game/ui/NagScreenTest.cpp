// The thank-you screen: OK, Enter and Escape end the program with code 0 from the moment it is
// shown, and its screenshots' group goes when it is detached.

#include "Game/ui/controls/NagScreen.h"
#include "tests/Game/ui/UiTestSupport.h"

#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/ui/controls/PushButton.h"
#include "Platform/window/VirtualKeys.h"

namespace {

// Supplies the images for a NagScreen, so that the tests can open it without the game's files. The
// four screenshots go into the resource group NAG_SCREEN, and the tests look a name up in that
// group to see whether it is present while the screen is attached and gone afterwards.
class NagScreenTest : public uitest::UiTest {
protected:
    NagScreenTest()
    {
        ImgCreditsDialog = MakeImage("Images/Interface/Credits/Dialog", 588, 676);
        for (const char* name : {"Images/Interface/NagScreen/Screenshot1", "Images/Interface/NagScreen/Screenshot2",
                                 "Images/Interface/NagScreen/Screenshot3", "Images/Interface/NagScreen/Screenshot4"})
            AddImage(name, "NAG_SCREEN", 190, 140);
    }
};

// 0 for a click on OK.
class NagScreenQuitTest : public NagScreenTest, public testing::WithParamInterface<int> {};

// Each way of quitting runs as a test of its own with a new fixture object, so that a quit
// requested by one cannot make the next one pass.
TEST_P(NagScreenQuitTest, OkEnterAndEscapeQuitWithCodeZeroEvenWhileOpening)
{
    {
        const int key = GetParam();
        NagScreen& screen = Make<NagScreen>();
        screen.Show();
        EXPECT_EQ(screen.GetParent(), &Root());
        EXPECT_LT(screen.GetPhase(), 1);
        // The click waits until the opening is over and the button is drawn unscaled at its
        // rectangle, whose corner is (440, 602). The keys go out at once, while the phase is still
        // below 1.
        if (key == 0) {
            Run(1.0f);
            const PushButton& ok = *screen.GetOkButton();
            EXPECT_EQ(ok.rect.x, 258 + 182);
            EXPECT_EQ(ok.rect.y, 84 + 596 - 78);
            ClickAt(static_cast<int>(ok.rect.x) + 60, static_cast<int>(ok.rect.y) + 40);
        } else {
            Key(key);
        }
        EXPECT_TRUE(app.IsQuitRequested()) << key;
        EXPECT_EQ(app.GetExitCode(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, NagScreenQuitTest, testing::Values(0, VK_RETURN, VK_ESCAPE));

TEST_F(NagScreenTest, TheScreenshotsAreDrawnInOrderAndTheirGroupGoesWithTheScreen)
{
    NagScreen& screen = Make<NagScreen>();
    screen.Show();
    Run(1.0f);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"sound Sounds/dialogAppear"});
    DrawFrame();
    // Two columns and two rows, filled row by row: x is 300 or 534, y is 170 or 462. Entry i
    // belongs to the image numbered i + 1.
    const int places[4][2] = {{258 + 42, 84 + 86}, {258 + 276, 84 + 86}, {258 + 42, 84 + 378}, {258 + 276, 84 + 378}};
    for (int i = 0; i < 4; ++i) {
        const std::string name = "Images/Interface/NagScreen/Screenshot" + std::to_string(i + 1);
        const std::vector<uitest::DrawnQuad> quads = QuadsOf(name);
        ASSERT_EQ(quads.size(), 1u) << name;
        EXPECT_NEAR(quads[0].screen.x, places[i][0], 0.01f);
        EXPECT_NEAR(quads[0].screen.y, places[i][1], 0.01f);
    }
    ResourceManager& resources = *app.GetResourceManager();
    // Removed directly, without Hide() and its closing animation: detaching alone has to drop the
    // group.
    Root().RemoveChild(&screen);
    EXPECT_EQ(resources.Find(nullptr, "Images/Interface/NagScreen/Screenshot1", "NAG_SCREEN", false), nullptr);

    // Shown again, it fetches them anew; without their files they are the placeholder.
    screen.Show();
    EXPECT_NE(screen.GetScreenshot(0), nullptr);
    // A placeholder would satisfy the check above as well; finding the name in the group shows
    // that it was registered again.
    EXPECT_NE(resources.Find(nullptr, "Images/Interface/NagScreen/Screenshot1", "NAG_SCREEN", false), nullptr);
    EXPECT_FALSE(app.IsQuitRequested());
}

} // namespace
