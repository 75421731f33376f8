// The level's pause menu: the level's pause count, the input filter it lifts and puts back, the
// Escape key after the opening, the one question of both exits, and the fades it starts.

#include "Game/ui/controls/GameMenu.h"
#include "Game/ui/controls/OptionsDialog.h"

#include "Game/ui/controls/MessageDialog.h"
#include "Game/ui/controls/PushButton.h"
#include "Platform/window/VirtualKeys.h"
#include "tests/Game/ui/LevelUiTest.h"

namespace {

using uitest::LevelUiTest;

// Puts the level's pause menu through shows, button ids, mouse clicks and keys, and reads the
// outcome from the level and the root control. Each test opens the menu, mostly through OpenMenu,
// lets time pass with Run, acts, and then checks the pause count, the input filter, or the fade
// that TakeFade hands over. Time matters throughout: the opening has to finish before Escape and
// the buttons respond.
class GameMenuTest : public LevelUiTest {
protected:
    GameMenu& Menu() { return *level.gameMenu; }
    // Opened to rest.
    void OpenMenu()
    {
        // Two seconds outlast the opening, whose phase comes to rest at 1.2.
        Menu().Show();
        Run(2.0f);
    }
};

TEST_F(GameMenuTest, ThePauseCountGoesUpOncePerShowAndDownOncePerHide)
{
    // With 1 the level is already paused by something else: the count goes 1, 2, 3 over the two
    // shows and back to 1 over the two continues, so the level must stay paused after the menu has
    // closed.
    for (int otherPauses : {0, 1}) {
        level.pauseCounter = otherPauses;
        Menu().Show();
        EXPECT_EQ(level.pauseCounter, otherPauses + 1);
        Menu().Show();  // brought to the front while open: paused once more, as the level asks
        EXPECT_EQ(level.pauseCounter, otherPauses + 2);
        Menu().OnClick(GameMenu::ContinueId);
        Menu().OnClick(GameMenu::ContinueId);
        EXPECT_EQ(level.pauseCounter, otherPauses) << "after " << otherPauses;
        EXPECT_EQ(level.IsPaused(), otherPauses > 0);
        // The detach is looked at only after the closing has been given its time.
        Run(2.0f);
        EXPECT_EQ(Menu().GetParent(), nullptr) << "closed and detached";
    }
    Menu().OnClick(GameMenu::ContinueId);
    EXPECT_EQ(level.pauseCounter, 0) << "never below 0";
}

TEST_F(GameMenuTest, TheInputFilterIsLiftedWhileOpenAndRestoredAsItWas)
{
    struct Case {
        bool enabled, left, right, middle;
        int32_t mask;
    };
    // The second and third cases have opposite button flags and different masks, so a menu that
    // put back fixed values instead of the ones it found could not pass both.
    for (const Case& c : {Case{false, true, true, true, 0}, Case{true, true, false, false, 4},
                          Case{true, false, true, true, 0x11}}) {
        Root().SetInputFilter(c.enabled, c.left, c.right, c.middle, c.mask);
        OpenMenu();
        EXPECT_FALSE(Root().IsInputFilterEnabled());
        // Every button of the menu takes a press while a tutorial filter was on.
        ClickAt(static_cast<int>(Menu().restartButton->rect.x + 20), static_cast<int>(Menu().restartButton->rect.y + 30));
        EXPECT_EQ(TakeFade(), LevelScreen::FadeRestart) << c.mask;
        EXPECT_FALSE(Menu().IsShown());
        bool left = false, right = false, middle = false;
        Root().GetInputFilterButtons(left, right, middle);
        // The filter is read back before the Run below, so it has to return with the hiding itself
        // and not at the end of the closing.
        EXPECT_EQ(Root().IsInputFilterEnabled(), c.enabled) << c.mask;
        // With the filter off only the switch is compared; the first case says nothing about mask
        // or buttons.
        if (c.enabled) {
            EXPECT_EQ(Root().GetInputFilterGroupMask(), c.mask);
            EXPECT_EQ(left, c.left);
            EXPECT_EQ(right, c.right);
            EXPECT_EQ(middle, c.middle);
        }
        // Switched off again and run to the end, so that no case starts with the last one's filter
        // or a menu still closing.
        Root().SetInputFilter(false, true, true, true, 0);
        Run(2.0f);
    }
}

TEST_F(GameMenuTest, EscapeContinuesOnlyOnceTheOpeningHasFinished)
{
    Menu().Show();
    Run(0.2f);
    // Guards the next check: were the opening already over after 0.2 s, Escape would rightly close
    // the menu.
    ASSERT_LT(Menu().GetPhase(), 1.2f);
    Key(VK_ESCAPE);
    EXPECT_TRUE(Menu().IsShown()) << "during the opening";
    EXPECT_TRUE(level.IsPaused());
    Run(2.0f);
    EXPECT_FLOAT_EQ(Menu().GetPhase(), 1.2f);
    Key(VK_ESCAPE);
    EXPECT_FALSE(Menu().IsShown());
    EXPECT_FALSE(level.IsPaused());
    EXPECT_EQ(TakeFade(), 0) << "continuing starts no fade";
}

TEST_F(GameMenuTest, OneQuestionServesBothExitsWithTheirIds)
{
    OpenMenu();
    Menu().OnClick(GameMenu::ExitId);
    MessageDialog* question = Menu().GetConfirmDialog();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetParent(), &Root());
    // The answer comes back to the menu's OnClick as the id of the button pressed, so changing the
    // first button's id is what turns one dialog into either question. Refusing has the same id in
    // both.
    EXPECT_EQ(question->GetFirstButton()->id, GameMenu::ExitConfirmedId);
    EXPECT_EQ(question->GetSecondButton()->id, GameMenu::RefusedId);
    Menu().OnClick(GameMenu::RefusedId);
    EXPECT_FALSE(question->IsShown());
    EXPECT_TRUE(Menu().IsShown()) << "refusing keeps the menu";
    Run(2.0f);

    Menu().OnClick(GameMenu::BackToMapId);
    EXPECT_EQ(Menu().GetConfirmDialog(), question) << "the same question";
    EXPECT_EQ(question->GetFirstButton()->id, GameMenu::BackToMapConfirmedId);
    EXPECT_EQ(question->GetSecondButton()->id, GameMenu::RefusedId);
    EXPECT_TRUE(question->IsShown());
    // The question gets time to open before the Return key answers it.
    Run(2.0f);
    Key(VK_RETURN);  // Yes
    EXPECT_EQ(TakeFade(), LevelScreen::FadeToGlobalMap);
    EXPECT_FALSE(question->IsShown());
    EXPECT_FALSE(Menu().IsShown());
    EXPECT_FALSE(level.IsPaused());
}

TEST_F(GameMenuTest, AConfirmedExitLeavesTheMenuOpenAndTheLevelPausedUntilTheLevelCloses)
{
    OpenMenu();
    Menu().OnClick(GameMenu::ExitId);
    Run(2.0f);
    Key(VK_RETURN);
    EXPECT_EQ(TakeFade(), LevelScreen::FadeQuit);
    // Unlike the way back to the map, quitting hides neither the menu nor the question, and the
    // pause is kept.
    EXPECT_TRUE(Menu().IsShown());
    EXPECT_TRUE(Menu().GetConfirmDialog()->IsShown());
    EXPECT_TRUE(level.IsPaused());
}

TEST_F(GameMenuTest, OptionsOpenOverTheMenuAndRestartAsksNothing)
{
    OpenMenu();
    EXPECT_FALSE(Menu().optionsButton->disabled);
    ASSERT_NE(Menu().optionsDialog, nullptr);
    Menu().OnClick(GameMenu::OptionsId);
    EXPECT_TRUE(Menu().optionsDialog->IsShown());
    EXPECT_TRUE(Menu().IsShown()) << "the menu stays beneath";
    Menu().optionsDialog->Hide();
    Menu().OnClick(GameMenu::RestartId);
    // No exit was chosen in this test, so the question has not even been made.
    EXPECT_EQ(Menu().GetConfirmDialog(), nullptr);
    EXPECT_EQ(TakeFade(), LevelScreen::FadeRestart);
    EXPECT_FALSE(Menu().IsShown());
}

TEST_F(GameMenuTest, TheButtonsTakeTheMouseOnceTheMenuHasPoppedUp)
{
    Menu().Show();
    EXPECT_FALSE(Menu().continueButton->receivesMouse);
    Run(2.0f);
    for (PushButton* button : {Menu().continueButton, Menu().restartButton, Menu().backToMapButton,
                               Menu().optionsButton, Menu().exitButton})
        EXPECT_TRUE(button->receivesMouse);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"sound Sounds/dialogAppear"});
    // Laid out down the panel, the exit a little further from the rest.
    EXPECT_FLOAT_EQ(Menu().continueButton->rect.y, 142 + 35);
    EXPECT_FLOAT_EQ(Menu().optionsButton->rect.y, 142 + 200);
    // From 35 to 200 there are three steps, 55 each on average; the exit lies 65 below the options
    // button.
    EXPECT_FLOAT_EQ(Menu().exitButton->rect.y, 142 + 265);
    EXPECT_FLOAT_EQ(Menu().exitButton->rect.x, 368 + 47);
}

} // namespace
