// The main menu: the first player's name, the welcome line and its cut, the quit question and
// the thank-you screen, the dialogs behind its buttons, the product's button with its art and its
// address, the characters' hotspots, a change of player and the drawing.

#include "Game/ui/frontend/MainMenuScreen.h"
#include "tests/Game/ui/UiTestSupport.h"

#include "Engine/runtime/gui/Font.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/PlayerProfile.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/effects/ScreenFade.h"
#include "Game/ui/controls/MessageDialog.h"
#include "Game/ui/controls/NagScreen.h"
#include "Game/ui/controls/OptionsDialog.h"
#include "Game/ui/controls/ProfilesDialog.h"
#include "Game/ui/controls/NameEditBox.h"
#include "Game/ui/controls/PushButton.h"
#include "Game/ui/controls/TextInputDialog.h"
#include "Game/app/LevelsDescription.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/frontend/LoadingScreen.h"
#include "Game/ui/globalmap/GlobalMapScreen.h"
#include "Platform/system/WinShell.h"
#include "Platform/window/VirtualKeys.h"
#include "tests/Game/app/TestFiles.h"

#include <filesystem>
#include <fstream>

namespace {

using uitest::DrawnQuad;

// Tests set the product settings, choose a player and then call Show, in that order, because the
// menu is built from the settings. Without a player the menu asks for a name first. Input goes
// through the widget tree by mouse and keys, so Settle is needed wherever a fade or an opening
// dialog would still take the click.
class MainMenuScreenTest : public uitest::UiTest {
protected:
    MainMenuScreenTest()
    {
        app.productSettings = VersionSettings();
        // Set as after start-up, so that choosing a profile keeps the window mode it has.
        app.initialized = true;
    }
    // The menu was made for this test only, so the application must not keep pointing to it.
    ~MainMenuScreenTest() override { app.mainMenuScreen = nullptr; }

    // The menu, made once the product settings are as the test wants them, and shown.
    MainMenuScreen& Show()
    {
        MainMenuScreen& menu = Make<MainMenuScreen>();
        // ShowMainMenu works on the application's menu, so the pointer has to be set first. A
        // second call to Show replaces it, and the earlier menu should be hidden by then.
        app.mainMenuScreen = &menu;
        ShowMainMenu();
        return menu;
    }
    // A name not yet known gets a new profile, so this serves both to create players and to switch
    // between them.
    void SelectPlayer(const char16_t* name) { app.SetCurrentProfile(app.FindOrAddProfile(name, nullptr)); }
    // Lets the menu's fade-in (which takes the mouse while it runs) or a dialog's opening end.
    void Settle() { Run(2); }
    void ClickButton(const PushButton& button)
    {
        // The screen's origin in the button's own coordinates is minus the button's position. For
        // a button at (816, 498) with a hit area from (0, 0) it is (-816, -498), and the click
        // lands at (818, 500), two pixels inside the hit area's corner.
        const Vector2 origin = button.ScreenToLocal(0, 0);
        ClickAt(static_cast<int>(button.hitRect.x + 2 - origin.x), static_cast<int>(button.hitRect.y + 2 - origin.y));
    }
};

TEST_F(MainMenuScreenTest, AFirstStartAsksForTheNameAndMakesThePlayer)
{
    MainMenuScreen& menu = Show();
    EXPECT_EQ(menu.GetParent(), &Root());
    EXPECT_EQ(menu.GetFade()->mode, FadeModeIn);
    EXPECT_TRUE(menu.GetWelcomeText().IsEmpty());
    // The question is opened by the menu's first update, not while the menu is being shown.
    Frame(0.01f);
    TextInputDialog& dialog = *menu.GetNameDialog();
    ASSERT_TRUE(dialog.IsShown());
    EXPECT_EQ(dialog.GetText(), u"Player");
    EXPECT_TRUE(dialog.GetEditBox()->IsAllSelected());
    EXPECT_TRUE(dialog.lettersAndDigitsOnly);
    // The suggested name is fully selected, so the typed one replaces it instead of being added to
    // it.
    Type(u"Ann");
    Settle();
    Key(VK_RETURN);
    ASSERT_NE(app.currentProfile, nullptr);
    EXPECT_EQ(app.currentProfile->name, u"Ann");
    EXPECT_EQ(app.profiles.GetCount(), 1);
    EXPECT_EQ(menu.GetWelcomeText(), u"Welcome, Ann");
    EXPECT_FALSE(dialog.IsShown());
    Settle();
    EXPECT_EQ(dialog.GetParent(), nullptr);
    EXPECT_FALSE(dialog.IsShown()) << "a player exists: the question is not asked again";

    DrawFrame();
    const std::vector<DrawnQuad> glyphs = QuadsOf("Fonts/TrebuchetMSBold10");
    // "Welcome, Ann" has 12 characters, and the space is drawn as a quad too. At 10 pixels each
    // the line is 120 wide, and the whole-number division makes the margin (285 - 120) / 2 = 82,
    // not 82.5.
    ASSERT_EQ(glyphs.size(), 12u);
    EXPECT_EQ(glyphs[0].screen.x, 404 + (285 - 120) / 2 + 1) << "centred in the welcome rectangle";
    EXPECT_EQ(glyphs[0].color, Color32(235, 235, 235, 255));
}

TEST_F(MainMenuScreenTest, TheNameDialogHonoursTheLatinLettersSetting)
{
    app.productSettings.latinLettersOnlyInProfileName = true;
    MainMenuScreen& menu = Show();
    Frame(0.01f);
    // The Cyrillic letter is dropped by itself; the Latin ones typed after it still arrive.
    Type(u"Жan");
    EXPECT_EQ(menu.GetNameDialog()->GetText(), u"an");
}

// The welcome line cut as the rule states it: "..." appended, then four characters cut and
// "..." appended again while the line is too wide.
WString CutAsStated(const Font& font, WString text, int maxWidth)
{
    // This is the slow reference for FitWelcomeText: it measures the whole text again on each
    // pass. A text that fits is returned without dots.
    if (font.MeasureText(text) <= maxWidth)
        return text;
    text += u"...";
    // Each pass takes off the three dots and one letter, then puts the dots back, so "ABCD..."
    // becomes "ABC...". The length check keeps the new size from going below zero when even the
    // dots are too wide.
    while (font.MeasureText(text) > maxWidth && text.GetLength() >= 4) {
        text.Std().resize(static_cast<size_t>(text.GetLength() - 4));
        text += u"...";
    }
    return text;
}

TEST_F(MainMenuScreenTest, TheWelcomeLineIsCutToFitWithDots)
{
    AddImage("Fonts/Kerned", "", 256, 16);
    // The second font has wide and narrow glyphs and kerning, so a line's width is not the sum of
    // its letters. The pairs ending in a dot matter most: which one applies changes with the
    // letter left before the dots, and one of them makes the text wider.
    std::string glyphs = guitest::UniformGlyphs(u"AVWTo.,e ", 13, 13, 16) + guitest::UniformGlyphs(u"il", 4, 4, 16);
    glyphs += "<kerning pair=\"AV\" offset=\"-4\"/><kerning pair=\"o.\" offset=\"-3\"/>"
              "<kerning pair=\"..\" offset=\"-1\"/><kerning pair=\"l.\" offset=\"2\"/>";
    Font* kerned = fonts.Load("Fonts/Kerned", guitest::FontXml(16, 2, glyphs));
    const std::u16string pieces = u"AVWToileo,. ";
    for (const Font* font : {FontTrebuchetMSBold10, kerned}) {
        // Lengths from 0 to 59 cover the empty text, texts that fit and texts that must be cut.
        for (int length = 0; length < 60; ++length) {
            std::u16string text;
            for (int i = 0; i < length; ++i)
                text += pieces[static_cast<size_t>(i * 7 + length) % pieces.size()];
            // There are 12 characters to pick from, and 7 shares no factor with 12, so any 12
            // steps in a row use each position once. Adding the length starts every text at
            // another place, which varies the letter at the cut.
            const WString fitted = FitWelcomeText(*font, text, WelcomeTextMaxWidth);
            EXPECT_EQ(fitted, CutAsStated(*font, text, WelcomeTextMaxWidth)) << guitest::Utf8(text);
            EXPECT_LE(font->MeasureText(fitted), WelcomeTextMaxWidth) << guitest::Utf8(text);
        }
    }

    MainMenuScreen& menu = Show();
    SelectPlayer(u"Bartholomew Maximilian Fitzgerald");
    menu.UpdateWelcomeText();
    EXPECT_EQ(menu.GetWelcomeText(), u"Welcome, Bartholomew Maxi...") << "25 characters and the dots";
    // A name of any length: one pass, no stall.
    SelectPlayer(std::u16string(200000, u'W').c_str());
    menu.UpdateWelcomeText();
    EXPECT_EQ(menu.GetWelcomeText().GetLength(), 28);
}

TEST_F(MainMenuScreenTest, ExitAsksAndOnlyYesQuits)
{
    SelectPlayer(u"Ann");
    MainMenuScreen& menu = Show();
    PushButton& exit = *menu.GetButton(MainMenuScreen::ExitId);
    ASSERT_EQ(exit.GetParent(), &menu);
    Settle();
    ClickButton(exit);
    MessageDialog* question = menu.GetQuitDialog();
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->IsShown());
    // The click on No needs the dialog to have finished opening, and the next click on Exit needs
    // it to have left the tree; hence the two waits around it.
    Settle();
    ClickButton(*question->GetSecondButton());
    EXPECT_FALSE(question->IsShown()) << "No";
    Settle();
    EXPECT_EQ(question->GetParent(), nullptr);
    ClickButton(exit);
    EXPECT_EQ(menu.GetQuitDialog(), question) << "one question, asked again";
    Settle();
    EXPECT_FALSE(app.IsQuitRequested());
    ClickButton(*question->GetFirstButton());
    EXPECT_TRUE(app.IsQuitRequested()) << "Yes";
    EXPECT_EQ(app.GetExitCode(), 0);
}

TEST_F(MainMenuScreenTest, EnterAndEscapeAnswerTheQuitQuestion)
{
    SelectPlayer(u"Ann");
    MainMenuScreen& menu = Show();
    Settle();
    ClickButton(*menu.GetButton(MainMenuScreen::ExitId));
    // Escape is sent at once, with no wait for the opening to end: the dialog takes keys as soon
    // as it is shown.
    Key(VK_ESCAPE);
    EXPECT_FALSE(menu.GetQuitDialog()->IsShown());
    Settle();
    ClickButton(*menu.GetButton(MainMenuScreen::ExitId));
    Settle();
    Key(VK_RETURN);
    EXPECT_TRUE(app.IsQuitRequested());
    // No thank-you screen is made unless the product's setting asks for it.
    EXPECT_EQ(menu.GetNagScreen(), nullptr);
}

// With showNagScreen a confirmed quit shows the thank-you screen instead, once made; its OK quits.
TEST_F(MainMenuScreenTest, WithTheThankYouScreenAConfirmedQuitShowsItAndItsOkQuits)
{
    app.productSettings.showNagScreen = true;
    SelectPlayer(u"Ann");
    MainMenuScreen& menu = Show();
    Settle();
    ClickButton(*menu.GetButton(MainMenuScreen::ExitId));
    Settle();
    Key(VK_RETURN);
    EXPECT_FALSE(app.IsQuitRequested());
    EXPECT_FALSE(menu.GetQuitDialog()->IsShown());
    NagScreen* thanks = menu.GetNagScreen();
    ASSERT_NE(thanks, nullptr);
    EXPECT_TRUE(thanks->IsShown());
    EXPECT_EQ(thanks->GetParent(), &Root());
    // Asking for the screen again must return the one already made, so that pointers to it stay
    // good.
    menu.CreateNagScreen();
    EXPECT_EQ(menu.GetNagScreen(), thanks) << "one screen, shown again";
    // The dialog's OK is reached by Return here, and only this second confirmation sets the quit
    // request.
    Key(VK_RETURN);
    EXPECT_TRUE(app.IsQuitRequested());
    EXPECT_EQ(app.GetExitCode(), 0);
}

TEST_F(MainMenuScreenTest, WithoutExitButtonTheMenuHasNone)
{
    app.productSettings.showExitButton = false;
    SelectPlayer(u"Ann");
    MainMenuScreen& menu = Show();
    // The button itself still exists and GetButton returns it; it has just not been added to the
    // menu. Code that uses it can't take a pointer as a sign that it is visible.
    EXPECT_EQ(menu.GetButton(MainMenuScreen::ExitId)->GetParent(), nullptr);
    EXPECT_EQ(menu.GetChildCount(), 6);
}

TEST_F(MainMenuScreenTest, ThePurchaseArtIsAFourFrameStripOrFourImages)
{
    struct Case {
        const char* name;
        bool strip;
    } cases[] = {{"strip", true}, {"four images", false}};
    for (const Case& c : cases) {
        // The strip of the first case has the bare name, which would still be found in the second
        // case if the group were kept.
        app.GetResourceManager()->UnloadGroup(MainMenuScreenGroup);
        app.productSettings.purchaseButton.show = true;
        app.productSettings.purchaseButton.imagePath = "Images/Interface/MainMenu/Buy";
        app.productSettings.purchaseButton.location = Vector2(20, 30);
        Bitmap* states[ButtonStateCount] = {};
        if (c.strip) {
            // The strip's height holds four frames, 240 / 4 = 60 each, so the states begin at y 0,
            // 60, 120 and 180 of the same picture.
            states[0] = AddImage("Images/Interface/MainMenu/Buy", MainMenuScreenGroup, 160, 240);
        } else {
            // The order of the suffixes is that of the button's state numbers: normal 0, pressed
            // 1, disabled 2 and over 3.
            const char* suffixes[] = {"_normal", "_pressed", "_disabled", "_over"};
            for (int state = 0; state < ButtonStateCount; ++state)
                states[state] = AddImage((std::string("Images/Interface/MainMenu/Buy") + suffixes[state]).c_str(),
                                         MainMenuScreenGroup, 150, 50);
        }
        SelectPlayer(u"Ann");
        MainMenuScreen& menu = Show();
        PushButton* buy = menu.GetButton(MainMenuScreen::PurchaseId);
        ASSERT_NE(buy, nullptr) << c.name;
        EXPECT_EQ(buy->GetParent(), &menu);
        EXPECT_EQ(menu.GetChild(0), buy) << "below the other buttons";
        EXPECT_EQ(buy->rect.x, 20);
        EXPECT_EQ(buy->rect.y, 30);
        EXPECT_EQ(buy->GetWidth(), c.strip ? 160 : 150) << c.name;
        EXPECT_EQ(buy->GetHeight(), c.strip ? 60 : 50) << c.name;
        for (int state = 0; state < ButtonStateCount; ++state) {
            EXPECT_EQ(buy->GetImage(state), c.strip ? states[0] : states[state]) << c.name << " state " << state;
            EXPECT_EQ(buy->GetSourceRect(state).y, c.strip ? 60 * state : 0) << c.name << " state " << state;
        }
        // The next pass makes another menu and points the application to it, so this one has to
        // leave the screen while it is still the application's own.
        HideMainMenu();
    }
}

TEST_F(MainMenuScreenTest, ThePurchaseArtIsFetchedAgainAfterTheMenusPicturesWereUnloaded)
{
    app.productSettings.memoryEfficientLoading = true;
    app.productSettings.purchaseButton.show = true;
    app.productSettings.purchaseButton.imagePath = "Images/Interface/MainMenu/Buy";
    AddImage("Images/Interface/MainMenu/Buy", MainMenuScreenGroup, 160, 240);
    SelectPlayer(u"Ann");
    MainMenuScreen& menu = Show();
    HideMainMenu();
    // What the unloading of the menu's group does to the pictures.
    app.GetResourceManager()->UnloadGroup(MainMenuScreenGroup);
    // The picture has the same name but is a new object. A button that kept its pointer from the
    // first showing would fail the comparison below.
    Bitmap* again = AddImage("Images/Interface/MainMenu/Buy", MainMenuScreenGroup, 160, 240);
    ShowMainMenu();
    EXPECT_EQ(menu.GetButton(MainMenuScreen::PurchaseId)->GetImage(0), again);
    std::vector<std::string> steps;
    // The log shows that hiding unloads and showing loads again, each once and in this order.
    // Other lines are skipped, since only the menu's own steps count.
    for (const std::string& line : LogCapture::Taken()) {
        if (line.find("main menu resources") != std::string::npos)
            steps.push_back(line);
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"Loading main menu resources...\n", "Unloading main menu resources...\n",
                                               "Loading main menu resources...\n"}));
}

TEST_F(MainMenuScreenTest, ThePurchaseButtonOpensOnlyWebAddresses)
{
    struct Case {
        const char* command;
        bool opened;
    } cases[] = {
        {"https://example.org/buy?id=7", true},
        {"http://example.org", true},
        {"notepad.exe", false},
        {"cmd /c del *", false},
        {"file:///etc/passwd", false},
        {"", false},
    };
    app.productSettings.purchaseButton.show = true;
    AddImage("Images/Interface/MainMenu/Buy", MainMenuScreenGroup, 160, 240);
    app.productSettings.purchaseButton.imagePath = "Images/Interface/MainMenu/Buy";
    SelectPlayer(u"Ann");
    MainMenuScreen& menu = Show();
    Settle();
    // Recording has to be on before the first click, or the addresses would really be opened on
    // the machine running the tests.
    plat::RecordShellOpens(true);
    for (const Case& c : cases) {
        // The menu already exists, so this also shows that the button reads its command at the
        // click and not when it is made.
        app.productSettings.purchaseButton.shellCommand = c.command;
        const size_t complaintsBefore = Complaints().size();
        ClickButton(*menu.GetButton(MainMenuScreen::PurchaseId));
        // Taking the calls empties the record, so each case counts only its own.
        const std::vector<plat::ShellOpenCall> opens = plat::TakeRecordedShellOpens();
        ASSERT_EQ(opens.size(), c.opened ? 1u : 0u) << c.command;
        if (c.opened) {
            EXPECT_EQ(opens[0].target, c.command);
        } else {
            EXPECT_EQ(Complaints().size(), complaintsBefore + 1) << "logged: " << c.command;
        }
    }
    // The recording is a switch of the platform layer, not of this fixture, and would otherwise
    // stay on for later tests.
    plat::RecordShellOpens(false);
}

TEST_F(MainMenuScreenTest, TheDinoScreamsOnceWhileExcited)
{
    SelectPlayer(u"Ann");
    MainMenuScreen& menu = Show();
    Settle();
    // Sounds made up to now are thrown away, so that the comparison below sees the click's alone.
    TakeSounds();
    const PushButton& dino = *menu.GetButton(MainMenuScreen::DinoId);
    ClickButton(dino);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"sound Sounds/DinoScream"}) << "a hotspot makes no click sound";
    Run(1.5f);
    ClickButton(dino);
    EXPECT_TRUE(TakeSounds().empty()) << "still excited";
    // The excitement lasts more than 1.5 s and at most 2.1 s, counted from the first click. The
    // silent click in between does not prolong it: only 0.6 s have passed since then.
    Run(0.6f);
    ClickButton(dino);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"sound Sounds/DinoScream"});
}

// Options opens the settings; Change player and the welcome line the players' list. No button
// of the menu is disabled.
TEST_F(MainMenuScreenTest, OptionsAndChangePlayerOpenTheirDialogs)
{
    SelectPlayer(u"Ann");
    MainMenuScreen& menu = Show();
    Settle();
    for (int id : {MainMenuScreen::PlayId, MainMenuScreen::OptionsId, MainMenuScreen::ChangePlayerId,
                   MainMenuScreen::WelcomeId, MainMenuScreen::ExitId})
        EXPECT_FALSE(menu.GetButton(id)->disabled) << id;

    ClickButton(*menu.GetButton(MainMenuScreen::OptionsId));
    OptionsDialog* options = menu.GetOptionsDialog();
    EXPECT_TRUE(options->IsShown());
    EXPECT_EQ(options->GetParent(), &Root());
    Settle();
    Key(VK_RETURN);
    Settle();
    EXPECT_EQ(options->GetParent(), nullptr);

    ProfilesDialog* profiles = menu.GetProfilesDialog();
    // Both buttons lead to the same dialog object, so it must have closed and left the tree before
    // the second one is tried.
    for (int id : {MainMenuScreen::ChangePlayerId, MainMenuScreen::WelcomeId}) {
        SCOPED_TRACE(id);
        ClickButton(*menu.GetButton(id));
        EXPECT_TRUE(profiles->IsShown());
        EXPECT_EQ(profiles->GetParent(), &Root());
        Settle();
        profiles->GetOkButton()->Click();
        Settle();
        EXPECT_EQ(profiles->GetParent(), nullptr);
    }
    // Play is the button that turns this fade around, so a fade still set to fade in shows that no
    // click was taken for Play.
    EXPECT_EQ(menu.GetFade()->mode, FadeModeIn) << "none of them starts the Play fade";
}

// The test's folder as the working folder, holding the maps it writes.
class MenuWithLevelsTest : public MainMenuScreenTest {
protected:
    MenuWithLevelsTest()
    {
        root = TestFolder();
        // Whatever an earlier run left must go: a saved first level, for example, would change
        // where Play leads.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Data" / "Levels");
        previous = std::filesystem::current_path();
        std::filesystem::current_path(root);
        // The career's levels are global to the program. They are kept here and put back by the
        // destructor, so other tests see the list they expect.
        savedLevels = CareerLevels;
        CareerLevels.Clear();
        CareerLevels.SetCount(2);
        CareerLevels[0].name = "first";
        CareerLevels[1].name = "second";
        app.userDataFolder = String((root / "user").string().c_str()) + "/";
        app.globalMapScreen = &map;
        app.globalMapLoaded = true;
        app.inGameLoaded = true;
    }
    ~MenuWithLevelsTest() override
    {
        // The level is closed first, while the application's screens and the list of levels it may
        // refer to are still in place.
        if (app.currentLevel)
            app.CloseLevel();
        // The map screen is a member of this class and is destroyed before the base fixture's
        // application and its widget tree. It has to be out of the tree, and the application's
        // pointer to it cleared, before that happens.
        Root().RemoveAllChildren(false, false);
        Root().FlushDeferredDeletes();
        app.globalMapScreen = nullptr;
        app.loadingScreen = nullptr;
        CareerLevels = savedLevels;
        std::filesystem::current_path(previous);
    }
    static void WriteMap(const std::string& name)
    {
        // One main building is all that these tests need for a map the game accepts. The path is
        // relative to the folder set by the constructor.
        std::ofstream("Data/Levels/" + name + ".xml")
            << "<Map decorSetting=\"Spring\"><Building type=\"MainBuilding\" square=\"6 6\"/></Map>";
    }
    void PressPlay(MainMenuScreen& menu)
    {
        // The fade-in takes the mouse while it runs, so a click sent earlier would not reach Play.
        // The click then turns the same fade to fading out, and the player is led on when it ends,
        // within the second run below.
        Settle();
        ClickButton(*menu.GetButton(MainMenuScreen::PlayId));
        EXPECT_EQ(menu.GetFade()->mode, FadeModeOut);
        Run(1);
    }

    std::filesystem::path root;
    std::filesystem::path previous;
    Array<LevelDescription> savedLevels;
    GlobalMapScreen map;
};

TEST_F(MenuWithLevelsTest, TheVillageRunsBehindTheMenuWhileItIsShown)
{
    WriteMap("menu");
    SelectPlayer(u"Ann");
    MainMenuScreen& menu = Show();
    ASSERT_NE(app.currentLevel, nullptr);
    EXPECT_TRUE(app.menuLevelRunning);
    EXPECT_TRUE(app.currentLevel->IsMenuLevel());
    // Later children are in front, so the village must have the lower place among the root's
    // children.
    EXPECT_LT(Root().FindChild(app.currentLevel), Root().FindChild(&menu)) << "the menu stays in front";
    menu.SuspendBackgroundLevel(true);
    EXPECT_EQ(app.currentLevel, nullptr);
    // Resuming starts a level anew, and it has to be put behind the menu again instead of simply
    // at the end of the children.
    menu.SuspendBackgroundLevel(false);
    ASSERT_NE(app.currentLevel, nullptr);
    EXPECT_EQ(Root().GetChildren().back(), &menu);
    HideMainMenu();
    EXPECT_EQ(app.currentLevel, nullptr) << "the village goes with the menu";
}

// Choosing another player in the list saves and closes the village, greets the new player and
// starts the village again behind the menu, with the dialog still in front.
TEST_F(MenuWithLevelsTest, ChoosingAnotherPlayerRestartsTheVillageForThem)
{
    WriteMap("menu");
    // Bob is selected first only to create him; Ann is the current player when the menu opens.
    SelectPlayer(u"Bob");
    SelectPlayer(u"Ann");
    MainMenuScreen& menu = Show();
    Settle();
    ASSERT_NE(app.currentLevel, nullptr);
    ClickButton(*menu.GetButton(MainMenuScreen::ChangePlayerId));
    Settle();
    ProfilesDialog& profiles = *menu.GetProfilesDialog();
    PlayerProfile* bob = app.FindOrAddProfile(u"Bob", nullptr);
    // Selecting in the list changes nothing yet; the OK click applies it, and at once: the checks
    // below run without any update in between.
    profiles.SetSelectedProfile(bob);
    profiles.GetOkButton()->Click();
    EXPECT_EQ(app.currentProfile, bob);
    EXPECT_NE(guitest::Utf8(menu.GetWelcomeText().Std()).find("Bob"), std::string::npos);
    ASSERT_NE(app.currentLevel, nullptr);
    EXPECT_TRUE(app.currentLevel->IsMenuLevel());
    EXPECT_TRUE(app.menuLevelRunning);
    const auto& children = Root().GetChildren();
    EXPECT_LT(Root().FindChild(app.currentLevel), Root().FindChild(&menu));
    EXPECT_EQ(children.back(), &profiles) << "the dialog stays in front while it closes";
    EXPECT_TRUE(std::filesystem::exists(root / "user" / "profiles.xml"));
}

// No map is written here, so the attempt to start the village fails. The menu must stay usable,
// with no level and no career map in its place, and the failure is logged once, not on every
// attempt to draw.
TEST_F(MenuWithLevelsTest, WithoutItsVillageMapTheMenuStaysAlone)
{
    SelectPlayer(u"Ann");
    MainMenuScreen& menu = Show();
    EXPECT_EQ(app.currentLevel, nullptr);
    EXPECT_EQ(menu.GetParent(), &Root());
    EXPECT_EQ(map.GetParent(), nullptr);
    const std::vector<std::string> complaints = Complaints();
    EXPECT_EQ(std::count(complaints.begin(), complaints.end(),
                         "error: 'Data/Levels/menu.xml': damaged level map; the level is not started.\n"),
              1);
}

TEST_F(MenuWithLevelsTest, PlayLeadsAPlayerWithProgressToTheMap)
{
    SelectPlayer(u"Ann");
    // One completed level is what separates this player from the new one in the next test, who is
    // not shown the map.
    app.currentProfile->numCareerLevelsCompleted = 1;
    MainMenuScreen& menu = Show();
    PressPlay(menu);
    EXPECT_EQ(menu.GetParent(), nullptr);
    EXPECT_EQ(map.GetParent(), &Root());
    EXPECT_EQ(map.state, 1);
}

TEST_F(MenuWithLevelsTest, PlayLeadsANewPlayerToTheSavedFirstLevelOrTheLoadingScreen)
{
    WriteMap("first");
    SelectPlayer(u"Ann");
    MainMenuScreen& menu = Show();
    PressPlay(menu);
    ASSERT_NE(app.loadingScreen, nullptr) << "the resources are still loading";
    EXPECT_EQ(app.loadingScreen->GetParent(), &Root());
    EXPECT_EQ(app.currentLevel, nullptr);
    // The application made this screen, and the test takes it over so that it is freed at the end.
    // It also has to leave the tree, because it goes before the fixture clears the tree.
    std::unique_ptr<LoadingScreen> loading(app.loadingScreen);
    Root().RemoveChild(loading.get());

    const std::filesystem::path folder = root / "user" / app.currentProfile->GetUidString().CStr();
    std::filesystem::create_directories(folder);
    // The file's presence under the player's own folder, with the first career level's name, is
    // what makes Play resume. Its content is no real saved state, and a level still has to open.
    std::ofstream(folder / "first.sav") << "saved";
    // The same menu is shown again, now with its fade starting over, so PressPlay can be used a
    // second time.
    ShowMainMenu();
    PressPlay(menu);
    ASSERT_NE(app.currentLevel, nullptr) << "the first level resumes";
    EXPECT_TRUE(app.careerMode);
    EXPECT_EQ(app.currentProfile->currentCareerLevel, 0);
}

// Positions are in the 1024 x 768 screen. The hand is placed relative to the characters' picture
// at (58, 347), which puts it at (251, 452); if the characters move, the hand has to move with
// them.
TEST_F(MainMenuScreenTest, TheForegroundIsDrawnInItsPlaces)
{
    SelectPlayer(u"Ann");
    Show();
    Run(1);
    DrawFrame();
    struct Case {
        const char* image;
        float x, y;
    } cases[] = {
        {"Images/Interface/MainMenu/Panel", 0, 768 - 270},
        {"Images/Interface/MainMenu/Characters", 58, 347},
        {"Local/english/Images/Interface/MainMenu/GameName", 349, 3},
        {"Images/Interface/MainMenu/HeroHand2", 58 + 193, 347 + 105},
        {"Local/english/Images/Interface/MainMenu/ButtonPlay_normal", 816, 498},
        {"Local/english/Images/Interface/MainMenu/ButtonExit_normal", 927, 712},
    };
    for (const Case& c : cases) {
        const std::vector<DrawnQuad> quads = QuadsOf(c.image);
        // Each picture must be drawn exactly once, and the check stops the test before the first
        // quad of an empty list is read.
        ASSERT_EQ(quads.size(), 1u) << c.image;
        EXPECT_EQ(quads[0].screen.x, c.x) << c.image;
        EXPECT_EQ(quads[0].screen.y, c.y) << c.image;
    }
    for (int i = 1; i <= 9; ++i)
        EXPECT_EQ(QuadsOf("Images/Interface/MainMenu/PalmLeave_0" + std::to_string(i)).size(), 1u) << i;
    EXPECT_EQ(QuadsOf("Images/Interface/MainMenu/DinoEye1").size(), 1u);
}

} // namespace
