// The level-end screen: the caption laid out from the letter table, the letters file read as it
// comes (and the level end going on without any letter), the expert result, the mouse skips, the
// keys, and the credits in place of the score dialog.

#include "Game/ui/frontend/LevelEndScreen.h"

#include "Game/app/Balance.h"
#include "Game/ui/controls/PushButton.h"
#include "Game/ui/frontend/CreditsDialog.h"
#include "Platform/window/VirtualKeys.h"
#include "tests/Game/app/TestFiles.h"
#include "tests/Game/ui/LevelUiTest.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using uitest::LevelUiTest;

// An entry made here has no image name, so the layout gives it the plain 50 x 50 box and the
// expected positions can be worked out by hand.
CaptionLetter Letter(char16_t character, float offsetX = 0, float offsetY = 0)
{
    CaptionLetter letter;
    letter.character = character;
    letter.offsetX = offsetX;
    letter.offsetY = offsetY;
    return letter;
}

// The base fixture's level owns the screen under test, and this class adds a working folder of its
// own. The letters path is relative, so a file written by WriteLetters is the one that Show reads.
// Tests either fill the letter table by hand and call LayOutCaption, or write the file and let
// Show do both.
class LevelEndScreenTest : public LevelUiTest {
protected:
    // The old folder is taken in the initialiser, before the body changes it; taken later, the
    // destructor would put back the test's folder.
    LevelEndScreenTest() : previous(std::filesystem::current_path())
    {
        // The screen reads its letters below the working folder, as the game does.
        std::filesystem::current_path(TestFolder());
    }
    ~LevelEndScreenTest() override { std::filesystem::current_path(previous); }

    LevelEndScreen& Screen() { return *level.levelEndScreen; }

    // Writes the English Letters.xml; nothing for a missing one.
    static void WriteLetters(const char* text)
    {
        // The path is the one GetLettersPath builds for "english", relative to the folder the
        // constructor has set.
        const std::filesystem::path folder = "Data/Local/english/Images/Interface/LevelEnd/Letters";
        std::filesystem::create_directories(folder);
        // The folder exists by now in both cases, so null means a folder without the file, while
        // "" writes a file of no length. The two are separate cases below.
        if (text)
            std::ofstream(folder / "Letters.xml", std::ios::binary) << text;
    }

    int StartedLetters()
    {
        // The flag drops again when the letters are sent back, so this counts those popped at the
        // moment, not those that have ever popped. A result of 0 can mean before the caption or
        // after it.
        return static_cast<int>(std::count_if(Screen().sprites.begin(), Screen().sprites.end(),
                                              [](const CaptionLetterSprite& s) { return s.started; }));
    }

    std::filesystem::path previous;
};

// An entry is 50 wide plus its offsetX. With A at 4 and two entries for B, the line is 54 + 50 +
// 50 = 154 wide and starts at 512 - 77 = 435. The sprites then stand at 439, 489 and 539: the
// offset moves the letter itself and also pushes on all that follow.
TEST_F(LevelEndScreenTest, EveryEntryOfACharacterIsPlacedAndEachLineIsCentred)
{
    LevelEndScreen& screen = Screen();
    screen.letters.Add(Letter(u'A', 4, 3));
    screen.letters.Add(Letter(u'B'));
    screen.letters.Add(Letter(u'B', 0, -6));
    screen.LayOutCaption(u"AB", "english");
    ASSERT_EQ(screen.sprites.GetCount(), 3);
    // Without images every letter is a 50 x 50 box: the pen runs 54, 50 and 50 wide.
    const float left = 512 - 154.0f / 2;
    EXPECT_FLOAT_EQ(screen.sprites[0].x, left + 4);
    EXPECT_FLOAT_EQ(screen.sprites[1].x, left + 54);
    EXPECT_FLOAT_EQ(screen.sprites[2].x, left + 104);
    // The first line's base is y 200, to which each entry adds its own offsetY: 200 + 3 here and
    // 200 - 6 for the second B.
    EXPECT_FLOAT_EQ(screen.sprites[0].y, 203);
    EXPECT_FLOAT_EQ(screen.sprites[2].y, 194);
    for (const CaptionLetterSprite& sprite : screen.sprites) {
        EXPECT_FLOAT_EQ(sprite.scale, 0.2f);
        // The delay is drawn at random, so only its range can be checked. Other tests rely on both
        // ends: nothing pops before 0.5 s, and each letter has had its turn by 2 s.
        EXPECT_GE(sprite.delay, 0.5f);
        EXPECT_LE(sprite.delay, 2.0f);
        EXPECT_EQ(sprite.image, nullptr);
    }

    // Two lines 80 apart, each centred on its own width; a character without entry is skipped.
    screen.LayOutCaption(u"AB\nA?", "english");
    // The second call replaces the first one's sprites: three for AB and one for A. The question
    // mark adds neither a sprite nor width, so the second line is 54 wide and its A stands at 512
    // - 27 + 4 = 489.
    ASSERT_EQ(screen.sprites.GetCount(), 4);
    EXPECT_EQ(screen.sprites[3].line, 1);
    EXPECT_FLOAT_EQ(screen.sprites[3].y - screen.sprites[0].y, 80);
    EXPECT_FLOAT_EQ(screen.sprites[3].x, 512 - 54.0f / 2 + 4);
    EXPECT_FLOAT_EQ(screen.sprites[0].x, left + 4);
}

// The three elements cover nesting, a name longer than one character, of which the first counts,
// and an empty name, which still makes an entry. The element called Other is passed over although
// it has a name.
TEST_F(LevelEndScreenTest, LettersAreReadAtAnyDepthWithTheirExactAttributeNames)
{
    const String path = WriteTestFile("Letters.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<Letters>
  <Letter name="A" image="a" offsetX="3" offsetY="-2"/>
  <Group><Letter name="Bee" image="b"/><Other name="C"/></Group>
  <Letter name="" OFFSETX="9"/>
</Letters>)");
    Array<CaptionLetter> letters;
    LevelEndScreen::ReadLetters(path, letters);
    ASSERT_EQ(letters.GetCount(), 3);
    EXPECT_EQ(letters[0].character, u'A');
    EXPECT_STREQ(letters[0].image.CStr(), "a");
    EXPECT_FLOAT_EQ(letters[0].offsetX, 3);
    EXPECT_FLOAT_EQ(letters[0].offsetY, -2);
    EXPECT_EQ(letters[1].character, u'B');
    EXPECT_FLOAT_EQ(letters[2].offsetX, 0) << "names are compared exactly";
    EXPECT_STREQ(LevelEndScreen::GetLettersPath("russian").CStr(),
                 "Data/Local/russian/Images/Interface/LevelEnd/Letters/Letters.xml");
}

// A caption that yields no sprite must not hold up the level end. Each case goes the whole way:
// Show, the dialog at full strength, Return, and the fade to the map.
TEST_F(LevelEndScreenTest, WithoutAnyLetterTheLevelEndStillGoesOn)
{
    struct Case {
        const char* name;
        const char* file;  // null: missing
        bool logged;
    };
    // The last file is well formed and merely has no entry for the caption "AB" set by the base
    // fixture. That is no error, so it is the one case without a log entry.
    for (const Case& c : {Case{"missing", nullptr, true}, Case{"empty", "", true},
                          Case{"broken", "<Letters><Letter name=\"A\"", true},
                          Case{"other characters", "<Letters><Letter name=\"Z\"/></Letters>", false}}) {
        // WriteLetters never deletes, so without this a file from an earlier case or run would be
        // read by the missing one. The path is relative: it is the test's own Data folder only
        // because the constructor changed the working folder.
        std::filesystem::remove_all("Data");
        WriteLetters(c.file);
        LevelScreen caseLevel;  // a fresh screen each time: it is shown once
        LevelEndScreen& screen = *caseLevel.levelEndScreen;
        const size_t logBefore = Complaints().size();
        screen.Show(false);
        EXPECT_EQ(screen.sprites.GetCount(), 0) << c.name;
        // With no letter to wait for, the cycle is already under way after Show. It is the same
        // value that a skipping press sets, and the dialog follows about a second later.
        EXPECT_FLOAT_EQ(screen.letterCycle, 0.01f) << c.name;
        EXPECT_EQ(Complaints().size() > logBefore, c.logged) << c.name;
        Run(1.5f);
        EXPECT_FLOAT_EQ(screen.alpha, 1) << c.name << ": the dialog is shown";
        EXPECT_TRUE(screen.nextButton->receivesMouse) << c.name;
        Key(VK_RETURN);
        Run(0.5f);
        EXPECT_EQ(screen.GetParent(), nullptr) << c.name;
        ASSERT_TRUE(caseLevel.IsFadeShown()) << c.name;
        EXPECT_EQ(caseLevel.fade->userValue, LevelScreen::FadeToGlobalMap) << c.name;
        // The fade belongs to a level that lives for this pass only. Taken out of the tree here,
        // it can't run to its end and act on that level in the next case.
        caseLevel.fade->GetParent()->RemoveChild(caseLevel.fade);
    }
}

// The limit itself still counts: 200 of 200 is expert and 201 is not. Zero or less means that the
// level sets no time, so 300 s passes as well.
TEST_F(LevelEndScreenTest, AnExpertTimeOfZeroCountsAsExpert)
{
    struct Case {
        float elapsed, expertTime;
        bool expert;
    };
    for (const Case& c : {Case{300, 0, true}, Case{300, -5, true}, Case{100, 200, true}, Case{200, 200, true},
                          Case{201, 200, false}}) {
        LevelScreen caseLevel;
        caseLevel.elapsedPlayTime = c.elapsed;
        caseLevel.expertTime = c.expertTime;
        caseLevel.levelEndScreen->Show(false);
        EXPECT_EQ(caseLevel.levelEndScreen->expert, c.expert) << c.elapsed << " of " << c.expertTime;
        EXPECT_EQ(caseLevel.levelEndScreen->expertEmitter != nullptr, c.expert);
        // Show has put the screen into the tree, while its level goes at the end of this pass.
        Root().RemoveChild(caseLevel.levelEndScreen);
    }
}

TEST_F(LevelEndScreenTest, APressSkipsTheCaptionOnlyOnceALetterHasPopped)
{
    WriteLetters(R"(<Letters><Letter name="A"/><Letter name="B"/></Letters>)");
    Screen().Show(false);
    ASSERT_EQ(Screen().sprites.GetCount(), 2);
    // The shortest delay is 0.5 s, so at 0.3 s no letter can have popped, whatever the random
    // delays are.
    Run(0.3f);
    ASSERT_EQ(StartedLetters(), 0);
    Press(100, 100);
    Release(100, 100);
    EXPECT_FLOAT_EQ(Screen().letterCycle, 0) << "nothing popped yet: nothing changes";

    // By 2.3 s the longest delay, 2 s, has passed too, so the press now finds popped letters to
    // send back.
    Run(2.0f);
    ASSERT_GT(StartedLetters(), 0);
    Press(100, 100);
    Release(100, 100);
    EXPECT_EQ(StartedLetters(), 0);
    EXPECT_FLOAT_EQ(Screen().letterCycle, 0.01f);
    // Both letters get the same delay, one second beyond the show time on the negative side. The
    // later check that none has started again depends on it.
    for (const CaptionLetterSprite& sprite : Screen().sprites)
        EXPECT_FLOAT_EQ(sprite.delay, -Balance::LevelCompleteLettersShowTime - 1);
    // Together the two runs place the dialog's appearance between 0.9 s and 1.4 s after the press.
    Run(0.9f);
    EXPECT_FLOAT_EQ(Screen().alpha, 0) << "the dialog waits about a second";
    Run(0.5f);
    EXPECT_FLOAT_EQ(Screen().alpha, 1);
    EXPECT_EQ(StartedLetters(), 0) << "the letters stay down";

    // A press over the shown dialog shows every line at once.
    ASSERT_LT(Screen().phase, 5);
    Press(100, 100);
    Release(100, 100);
    EXPECT_FLOAT_EQ(Screen().phase, 5);
}

TEST_F(LevelEndScreenTest, TheCaptionPopsLetterByLetterThenGivesWayToTheDialog)
{
    WriteLetters(R"(<Letters><Letter name="A"/><Letter name="B"/></Letters>)");
    Screen().Show(false);
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    EXPECT_TRUE(Screen().showing) << "keys do nothing before the dialog is shown";
    const float showTime = Balance::LevelCompleteLettersShowTime;
    // The first letter pops within 2 s and sends all back T + 1 s later; a second after that the
    // dialog fades in.
    Run(2.0f + showTime + 1 + 1 + 0.5f);
    EXPECT_FLOAT_EQ(Screen().alpha, 1);
    EXPECT_EQ(StartedLetters(), 0);
    for (const CaptionLetterSprite& sprite : Screen().sprites) {
        EXPECT_TRUE(sprite.soundPlayed);
        EXPECT_FLOAT_EQ(sprite.scale, 0.2f);
    }
    const std::vector<std::string> sounds = TakeSounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sound Sounds/dialogAppear"), 1);
    // The request is set by hand, so that its return to 0 can only come from closing the dialog.
    level.loopRequests[LevelScreen::CompletionLoopSlot] = 1;
    Key(VK_ESCAPE);
    EXPECT_FALSE(Screen().showing);
    EXPECT_EQ(level.loopRequests[LevelScreen::CompletionLoopSlot], 0) << "the won level's loop goes off";
    EXPECT_EQ(TakeFade(), 0) << "the fade waits for the dialog to fade out";
    // TakeFade removes a shown fade as it reports it, so it can be asked once per fade. The call
    // above found none and left the tree as it was.
    Run(0.5f);
    EXPECT_EQ(TakeFade(), LevelScreen::FadeToGlobalMap);
}

// Up to four parts start at y 217 and stand 32 apart, with the total kept in the fifth place: 217
// + 4 * 32 = 345. Five parts need closer rows, from 206 in steps of 29, which puts the total at
// 206 + 5 * 29 = 351. Zero and negative parts take no row, but the total is drawn even when it is
// 0.
TEST_F(LevelEndScreenTest, OnlyPositivePartsGetALineAndTheTotalIsYellowBelowThem)
{
    ResLevelEndScreen.stripe = MakeImage("Images/Interface/LevelEnd/Stripe", 308, 26);
    struct Case {
        int resources, construction, happiness, timeBonus, hiddenObjects;
        std::vector<float> stripeTops;  // the parts' lines, then the total's
    };
    for (const Case& c : {Case{10, 0, 5, 0, 0, {217, 249, 345}}, Case{0, 0, 0, 0, 0, {345}},
                          Case{1, 2, 3, 4, 5, {206, 235, 264, 293, 322, 351}},
                          Case{1, 2, 3, 4, -5, {217, 249, 281, 313, 345}}}) {
        LevelEndScreen& screen = Screen();
        screen.Show(false);
        // The parts are set after Show, so nothing it does to the scores can reach the frame.
        screen.scoreResources = c.resources;
        screen.scoreConstruction = c.construction;
        screen.scoreHappiness = c.happiness;
        screen.scoreTimeBonus = c.timeBonus;
        screen.scoreHiddenObjects = c.hiddenObjects;
        screen.scoreTotal = 0;
        screen.alpha = 1;
        // The most stripes are six, and the last of them is at full strength from phase 7 on.
        screen.phase = 10;  // every line at full strength
        DrawFrame();
        const std::vector<uitest::DrawnQuad> stripes = QuadsOf("Images/Interface/LevelEnd/Stripe");
        ASSERT_EQ(stripes.size(), c.stripeTops.size()) << c.resources << " " << c.hiddenObjects;
        for (size_t i = 0; i < stripes.size(); ++i) {
            EXPECT_FLOAT_EQ(stripes[i].screen.y, c.stripeTops[i]) << i;
            EXPECT_FLOAT_EQ(stripes[i].screen.x, 339 + 27 - 9);
            const bool total = i + 1 == stripes.size();
            EXPECT_EQ(stripes[i].color, total ? Color32(255, 255, 0, 255) : Color32(255, 255, 255, 255)) << i;
        }
        // The total's line fades in one unit of phase after the last part's.
        screen.phase = static_cast<float>(stripes.size()) + 0.5f;
        DrawFrame();
        EXPECT_EQ(QuadsOf("Images/Interface/LevelEnd/Stripe").back().color.a, 127);
        Root().RemoveChild(&screen);
    }
}

TEST_F(LevelEndScreenTest, OnTheFinalLevelTheCreditsOpenInsteadOfTheDialog)
{
    LocalizedText::Add("Credits.Text", u"Heading\nName");
    level.creditsDialog = new CreditsDialog();
    Screen().Show(true);
    // Without letters the credits are due after about a second, which the next run counts on. With
    // a caption to show they would come seconds later.
    ASSERT_FLOAT_EQ(Screen().letterCycle, 0.01f) << "the test's letters file is missing";
    Run(1.2f);
    EXPECT_EQ(level.creditsDialog->GetParent(), &Root());
    EXPECT_TRUE(level.creditsDialog->IsShowing());
    Run(2.0f);
    EXPECT_FLOAT_EQ(Screen().alpha, 0) << "the score dialog stays invisible";
    EXPECT_EQ(Screen().GetParent(), &Root());
}

} // namespace
