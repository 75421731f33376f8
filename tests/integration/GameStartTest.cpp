// The game starting as a player meets it, through the headless window backend on the fake clock:
// the splash, the loading display and the main menu in that order, the first player's name,
// the quit question, a second start that greets the player, a close while loading, and the
// product variants. The log of every run must hold no problem line, and its counts must be the
// product file's.

#include "tests/integration/GameRun.h"
#include "tests/integration/SampleDataSupport.h"

#include "Engine/foundation/TextEncoding.h"
#include "Engine/foundation/XmlWriter.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/PlayerProfile.h"
#include "Game/app/ProfilesFile.h"
#include "Game/effects/ScreenFade.h"
#include "Game/ui/controls/MessageDialog.h"
#include "Game/ui/controls/PushButton.h"
#include "Game/ui/controls/TextInputDialog.h"
#include "Game/ui/cutscenes/ComicsScreen.h"
#include "Game/ui/cutscenes/VideoPlayerScreen.h"
#include "Game/ui/frontend/MainMenuScreen.h"
#include "Game/ui/frontend/SplashScreen.h"
#include "Platform/graphics/GraphicsConfig.h"
#include "Platform/system/WinShell.h"
#include "Platform/system/WinTimer.h"
#include "Platform/window/VirtualKeys.h"
#include "Platform/window/WindowConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace fs = std::filesystem;

namespace gamerun {
namespace {

// The converted string is a temporary, so its characters are copied into the returned std::string
// before the temporary goes away at the end of the statement.
std::string Utf8(const WString& text)
{
    return WStringToUtf8(text).CStr();
}

// The screens a player sees, in the order they first showed.
enum class Seen { Splash, LoadingDisplay, MainMenu };

// On a 4:3 desktop the created-resource counter is the loader's alone.
class GameStartTest : public HeadlessGameTest {
protected:
    // Tests use different names below this folder. Cases that loop under one name build and
    // destroy their GameFolder within each pass, so two of them never exist at once.
    fs::path Scratch() const { return fs::path(ZV_TEST_SCRATCH) / "GameStart"; }

    // Null counts as not attached, so scripts may ask from their first frame, before the screens
    // exist. A screen object without a parent is not counted as shown either.
    static bool Attached(const Widget* widget) { return widget && widget->GetParent(); }

    // Runs the game with the script within frameLimit frames; the exit code.
    static int Run(int frameLimit, const ScriptedGame::Step& step, ScriptedGame** running = nullptr)
    {
        // The game lives only inside this call: its destructor has run by the time the caller gets
        // the exit code and reads the log or the profiles. A pointer handed out through running is
        // therefore good only while the script runs.
        ScriptedGame game(frameLimit, step);
        if (running)
            *running = &game;
        return game.Run();
    }

    // To be called every frame. Each value is added once, at its first sighting, so the vector's
    // order is the order of first appearance however long a screen stays.
    static void NoteScreens(ScriptedGame& game, std::vector<Seen>& seen)
    {
        const auto note = [&seen](Seen s) {
            if (std::find(seen.begin(), seen.end(), s) == seen.end())
                seen.push_back(s);
        };
        SplashScreen* splash = game.splashScreen;
        if (Attached(splash)) {
            // One widget serves both stages: with a current image and images still to come it is
            // the splash, otherwise the loading display. An attached splash with index -1 would be
            // noted as the loading display, and the expected order would then not hold.
            if (splash->GetImageIndex() >= 0 && !splash->AreImagesDone())
                note(Seen::Splash);
            else
                note(Seen::LoadingDisplay);
        }
        // Tested apart from the splash, not as its alternative, so a frame in which both are
        // attached notes both, the splash stage first.
        if (Attached(game.mainMenuScreen))
            note(Seen::MainMenu);
    }

    static void ExpectCleanLog(const std::string& log)
    {
        // Comparing with an empty vector, rather than asking for emptiness, makes a failure print
        // the offending lines as well as the whole log.
        EXPECT_EQ(ProblemLines(log), std::vector<std::string>()) << log;
        // NumberInLine gives -1 when no line matches, so this demands that the line exists. Zero
        // passes, since the fake clock may not have moved.
        EXPECT_GE(NumberInLine(log, "Initialized in ", " ms."), 0) << log;
    }

    static void ExpectCountsOfTheProductFile(const std::string& log)
    {
        // ReadProductFile is not told which game folder ran, so use this check only for a run
        // whose product file keeps its resource counts.
        const sampledata::ProductFile product = sampledata::ReadProductFile();
        // The prefixes tell the two lines apart: the common count is indented by two spaces, while
        // the total starts its line directly with the number.
        EXPECT_EQ(NumberInLine(log, "  ", " common resources loaded."), product.settings.numCommonResoures) << log;
        EXPECT_EQ(NumberInLine(log, "", " all resources loaded."), product.settings.numTotalResources) << log;
    }
};

// The whole first start: name dialog, profile, quit question; then a second start that knows
// the player.
TEST_F(GameStartTest, FirstStartAsksTheNameAndASecondStartGreetsThePlayer)
{
    // Both runs below share this folder, because the second start depends on the profile that the
    // first one writes.
    GameFolder folder(Scratch() / "first");
    std::vector<Seen> seen;
    bool typed = false;
    // Counts the inputs after the name is typed: 1 is Return, 2 the first Exit click, 3 Escape, 4
    // the second Exit click and 5 Yes. A frame takes at most one branch, so each input is followed
    // by at least one update before the next condition is looked at.
    int step = 0;
    const int code = Run(1500, [&](ScriptedGame& game) {
        NoteScreens(game, seen);
        MainMenuScreen* menu = game.mainMenuScreen;
        if (!Attached(menu))
            return;
        TextInputDialog* name = menu->GetNameDialog();
        if (!typed) {
            // No dialog in this test gets input before its phase has reached 1.2; attachment alone
            // is not enough.
            if (Attached(name) && name->GetPhase() >= 1.2f) {
                EXPECT_EQ(name->GetText(), WString(u"Player"));
                // The typed text has to replace the suggested name: step 0 waits for exactly
                // "Tester", so "PlayerTester" would keep the script there until the frame limit.
                game.Type("Tester");
                typed = true;
            }
            return;
        }
        if (step == 0 && name->GetText() == WString(u"Tester")) {
            game.PressKey(VK_RETURN);
            // Return takes effect in a later update. The welcome text is read only once the dialog
            // is detached and a current profile exists.
            step = 1;
        } else if (step == 1 && !Attached(name) && game.currentProfile) {
            EXPECT_NE(Utf8(menu->GetWelcomeText()).find("Tester"), std::string::npos);
            // A point inside the button, written as a corner plus an offset: (967, 737) in
            // virtual-screen pixels. It has to follow the menu's layout if the button moves.
            game.Click(927 + 40, 712 + 25);  // Exit
            // The null check matters here: the click presses only in the frame after its move, so
            // the quit dialog may not exist yet when step 2 is first examined.
            step = 2;
        } else if (step == 2 && menu->GetQuitDialog() && menu->GetQuitDialog()->GetPhase() >= 1.2f) {
            game.PressKey(VK_ESCAPE);  // No
            step = 3;
        } else if (step == 3 && !Attached(menu->GetQuitDialog())) {
            game.Click(927 + 40, 712 + 25);
            step = 4;
        } else if (step == 4 && menu->GetQuitDialog()->GetPhase() >= 1.2f) {
            // The Yes button is found from the panel's own corner, 114 to the right and 111 down,
            // so the click does not depend on where the dialog is placed.
            const Rect& panel = menu->GetQuitDialog()->GetPanelRect();
            game.Click(static_cast<int>(panel.x) + 44 + 70, static_cast<int>(panel.y) + 71 + 40);  // Yes
            step = 5;
        }
    });
    EXPECT_EQ(code, 0);
    // Code 0 alone would also fit a run that ended early. Step 5 proves that the answer No kept
    // the game running and that Yes was clicked later.
    EXPECT_EQ(step, 5);
    EXPECT_EQ(seen, (std::vector<Seen>{Seen::Splash, Seen::LoadingDisplay, Seen::MainMenu}));
    const std::string log = folder.ReadLog();
    ExpectCleanLog(log);
    ExpectCountsOfTheProductFile(log);
    std::ifstream profiles(folder.UserFolder() / "profiles.xml");
    const std::string xml((std::istreambuf_iterator<char>(profiles)), std::istreambuf_iterator<char>());
    // The closing quote is part of the search, so a longer name that merely starts with "Tester"
    // would not pass.
    EXPECT_NE(xml.find("name=\"Tester\""), std::string::npos) << xml;

    // The next start reads the profile: no name dialog, the welcome line greets the player.
    bool greeted = false;
    const int second = Run(1500, [&](ScriptedGame& game) {
        MainMenuScreen* menu = game.mainMenuScreen;
        // Waits for the menu's fade to be detached, so that a name dialog has had its chance to
        // appear before its absence is checked.
        if (!Attached(menu) || menu->GetFade()->GetParent())
            return;
        EXPECT_FALSE(Attached(menu->GetNameDialog()));
        // An ASSERT leaves only the lambda, not the test. Close is then not reached, and the
        // script is called again in the following frames until the run ends.
        ASSERT_NE(game.currentProfile, nullptr);
        EXPECT_EQ(game.currentProfile->name, WString(u"Tester"));
        greeted = Utf8(menu->GetWelcomeText()).find("Tester") != std::string::npos;
        game.Close();
    });
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(greeted);
    ExpectCleanLog(folder.ReadLog());
}

// A product file that gives no name for the game stops the start with a message on stderr and
// in a message box, before any folder is made under a name that is not the game's; one that
// gave the name before its damage starts, and says so in its log.
TEST_F(GameStartTest, ADamagedProductFileIsReportedAndMakesNoFolderUnderAnotherName)
{
    // "productName=" has 12 characters, so 20 keep the opening quote and seven letters: the text
    // ends in productName="StoneVi, an attribute value that is never closed. The attribute must be
    // present in the generated file.
    const auto cut = [](std::string xml) { return xml.substr(0, xml.find("productName=") + 20); };
    // Ends three characters after "<splash". The case relies on the product name standing before
    // that element, so that it has been read completely when the text breaks off.
    const auto cutLate = [](std::string xml) { return xml.substr(0, xml.find("<splash") + 10); };
    // The two name cases matter because the product name becomes a folder name: a separator would
    // add a level and ".." would climb out of the parent folder. Only the last case is expected to
    // reach the menu.
    const struct {
        const char* what;
        GameFolder::Edit edit;  // null: no product file at all
        bool starts;
    } cases[] = {
        {"missing", nullptr, false},
        {"empty", [](std::string) { return std::string(); }, false},
        {"cut before the name ends", cut, false},
        {"garbage", [](std::string) { return std::string("\x89PNG\r\n\x1A\n\x01\x02\x03"); }, false},
        {"a separator in the name",
         [](std::string x) { return SetVersionAttribute(x, "product", "productName", "Zorvat/StoneVillage"); }, false},
        {"the parent as the name", [](std::string x) { return SetVersionAttribute(x, "product", "productName", ".."); },
         false},
        {"cut after the name", cutLate, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An edit can change the text but cannot express a missing file. For the null case the
        // file is first written unchanged and then removed, before the game starts.
        GameFolder folder(Scratch() / "product", c.edit ? c.edit : [](std::string x) { return x; });
        if (!c.edit)
            fs::remove(folder.Root() / "Data" / "Version.xml");
        // The capture covers just this run and must be ended by GetCapturedStderr before the next
        // case starts another, as the test library allows one stderr capture at a time.
        testing::internal::CaptureStderr();
        bool menu = false;
        const int code = Run(1500, [&](ScriptedGame& game) {
            if (Attached(game.mainMenuScreen)) {
                menu = true;
                game.Close();
            }
        });
        const std::string stderrText = testing::internal::GetCapturedStderr();
        // Both messages are required of every case, including the one that starts: damage after
        // the name is still reported. Only the menu, the exit code and the folders depend on
        // starts.
        EXPECT_NE(stderrText.find("error: The product file "), std::string::npos) << stderrText;
        EXPECT_NE(stderrText.find("[message box] "), std::string::npos) << stderrText;
        EXPECT_EQ(menu, c.starts);
        EXPECT_EQ(code == 0, c.starts);
        std::vector<std::string> folders;
        // A refused start may leave no parent folder at all, and directory_iterator throws on a
        // missing path. The list stays empty then, which is what those cases expect.
        if (fs::exists(folder.Home() / "ZorvatGames")) {
            for (const fs::directory_entry& entry : fs::directory_iterator(folder.Home() / "ZorvatGames"))
                folders.push_back(entry.path().filename().string());
        }
        // Comparing the whole list also catches wrongly named folders: "Zorvat/StoneVillage" taken
        // as a path would show up here as "Zorvat".
        EXPECT_EQ(folders, c.starts ? std::vector<std::string>{"StoneVillage"} : std::vector<std::string>{});
        if (c.starts) {
            const std::string log = folder.ReadLog();
            EXPECT_NE(log.find("error: The product file 'Data/Version.xml' cannot be read (error: "), std::string::npos)
                << log;
        }
    }
}

// A hostile profiles file costs no player their game: the start reaches the main menu, the
// valid players keep every field, and the file written at exit reads back as it was written.
TEST_F(GameStartTest, AHostileProfilesFileKeepsItsValidPlayersAndWritesBackWhole)
{
    GameFolder folder(Scratch() / "hostile");
    // Builds a list of 200000 numbers, the 5 and then 199999 ones, of which the reader must keep
    // just 12.
    std::string trophies = "5";
    for (int i = 1; i < 200000; ++i)
        trophies += ",1";
    std::string many;
    for (int i = 0; i < 300; ++i)
        many += "<Player name=\"Crowd" + std::to_string(i) + "\"/>";
    // Anna and Bo are the valid players whose fields are checked below. The others bring an
    // overlong list, character references that XML forbids, numbers at and beyond their ranges, a
    // newer profile version, a nested player and a repeated uid. The text ends in broken markup
    // with the root element still open, so players read before that point must survive the parse
    // error.
    const std::string hostile =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Profiles currentID=\"0000000A\">"
        "<Player name=\"Anna\" uid=\"0000000A\" numCareerLevelsCompleted=\"2\" currentCareerLevel=\"1\" "
        "itemsAcquired=\"4294967294\" flags=\"4294967290\" trophies=\"3,0,7,0,0,0,0,0,0,0,0,0\" isWindowed=\"false\" "
        "soundVolume=\"100\" musicVolume=\"90\" profileVersion=\"2\">"
        "<CareerRecord levelName=\"test1\" days=\"3\" scores=\"120\" isExpertResult=\"true\"/></Player>"
        "<Player name=\"Bo \xF0\x9F\x98\x80\" uid=\"0000000B\" numCareerLevelsCompleted=\"1\" currentCareerLevel=\"1\" "
        "trophies=\"1,2,3,4,5,6,7,8,9,10,11,12\" isWindowed=\"true\" soundVolume=\"40\" musicVolume=\"30\" "
        "profileVersion=\"2\"><CareerRecord levelName=\"test1\" days=\"7\" scores=\"18446744073709551615\" "
        "isExpertResult=\"false\"/></Player>"
        "<Player name=\"Long\" uid=\"0000000C\" trophies=\"" + trophies + "\"/>"
        "<Player name=\"Odd&#1;&#xD800;&#x1F600;\" uid=\"0000000D\" currentCareerLevel=\"2147483647\" "
        "numCareerLevelsCompleted=\"-2147483648\" soundVolume=\"-9\" musicVolume=\"100000\"/>"
        "<Player name=\"Later\" uid=\"0000000E\" profileVersion=\"3\"><Player name=\"Inner\"/></Player>"
        "<Player name=\"Twin\" uid=\"0000000A\"/>" + many + "<Garbage>&#0;<<</Garbage>";
    // The game has not run yet, so its user folder must be made first. The stream is a temporary
    // that closes at the end of its statement, so the file is complete before the game opens it.
    fs::create_directories(folder.UserFolder());
    std::ofstream(folder.UserFolder() / "profiles.xml", std::ios::binary) << hostile;

    bool menu = false;
    const int code = Run(1500, [&](ScriptedGame& game) {
        if (!Attached(game.mainMenuScreen) || game.mainMenuScreen->GetFade()->GetParent())
            return;
        menu = true;
        ASSERT_NE(game.currentProfile, nullptr);
        // The file's currentID is Anna's uid. Twin carries the same uid further down and must not
        // take her place.
        EXPECT_EQ(game.currentProfile->name, WString(u"Anna"));
        game.Close();
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(menu) << "the start reaches the main menu";

    std::ifstream in(folder.UserFolder() / "profiles.xml", std::ios::binary);
    // The raw bytes are kept beside the parsed profiles, for the checks on the text itself and the
    // comparison at the end.
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reading fills this with profiles that the test deletes itself once the last comparison is
    // done.
    Array<PlayerProfile*> profiles;
    const String path((folder.UserFolder() / "profiles.xml").string().c_str());
    ReadProfilesFile(path, profiles);
    // A lower bound only: how many of the 300 crowd players stay is not fixed by this test.
    ASSERT_GE(profiles.GetCount(), 4);
    // Returns the first profile with the uid, or null. The file's uids are hexadecimal text, so
    // "0000000A" is looked up as 0xA.
    const auto find = [&profiles](uint32_t uid) -> const PlayerProfile* {
        for (const PlayerProfile* profile : profiles)
            if (profile->uid == uid)
                return profile;
        return nullptr;
    };
    const PlayerProfile* anna = find(0xA);
    const PlayerProfile* bo = find(0xB);
    ASSERT_NE(anna, nullptr);
    ASSERT_NE(bo, nullptr);
    EXPECT_EQ(anna->name, WString(u"Anna"));
    EXPECT_EQ(anna->numCareerLevelsCompleted, 2);
    EXPECT_EQ(anna->currentCareerLevel, 1);
    // The file holds this field and flags with their bits inverted: 4294967294 is the complement
    // of 1, and 4294967290 that of 5. Values written straight into the file would read back as
    // something else.
    EXPECT_EQ(anna->itemsAcquired, 1u);
    EXPECT_EQ(anna->flags, 5u);
    EXPECT_EQ(std::vector<int>(anna->trophies.begin(), anna->trophies.end()),
              (std::vector<int>{3, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // The count is asserted before the first record is indexed, so a lost record ends the test
    // instead of reading past the array.
    ASSERT_EQ(anna->careerRecords.GetCount(), 1);
    EXPECT_EQ(anna->careerRecords[0].result.days, 3);
    EXPECT_EQ(anna->careerRecords[0].result.scores, 120u);
    EXPECT_TRUE(anna->careerRecords[0].result.isExpertResult);
    // This character lies beyond the 16-bit range: four bytes in the file and a surrogate pair in
    // the string, so it checks the conversion in both directions.
    EXPECT_EQ(bo->name, WString(u"Bo \U0001F600"));
    EXPECT_EQ(bo->numCareerLevelsCompleted, 1);
    EXPECT_EQ(bo->currentCareerLevel, 1);
    EXPECT_EQ(std::vector<int>(bo->trophies.begin(), bo->trophies.end()),
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_TRUE(bo->isWindowed);
    EXPECT_EQ(bo->soundVolume, 40);
    EXPECT_EQ(bo->musicVolume, 30);
    ASSERT_EQ(bo->careerRecords.GetCount(), 1);
    // The largest unsigned 64-bit value. A signed or floating-point step on the way in or out
    // would not bring it back exactly.
    EXPECT_EQ(bo->careerRecords[0].result.scores, 18446744073709551615ull);
    ASSERT_NE(find(0xC), nullptr);
    EXPECT_EQ(find(0xC)->trophies.GetCount(), 12) << "the long list cut to the game's trophies";
    // The version is 3 here, where the valid players have 2. Long has no version attribute at all
    // and is kept, so only a differing version drops a profile.
    EXPECT_EQ(find(0xE), nullptr) << "a profile of another version is not kept";
    EXPECT_EQ(written.find("&#1;"), std::string::npos);

    // The file as written reads back to the same document.
    char* buffer = nullptr;
    size_t length = 0;
    // The stream sets buffer and length when it is flushed or closed, so neither may be used
    // before the writer has closed.
    FILE* memory = open_memstream(&buffer, &length);
    {
        XmlWriter writer(memory, XmlWriterSettings());
        // Anna is passed as the current player because the game saved her as such; another choice
        // would change the document and break the comparison.
        WriteProfiles(writer, profiles, anna);
        EXPECT_TRUE(writer.Close());
    }
    const std::string again(buffer, length);
    // The memory stream allocated this buffer with malloc and leaves it to the caller to free.
    std::free(buffer);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both complete documents.
    EXPECT_TRUE(again == written) << "the file written at exit reads back equal";
    for (PlayerProfile* profile : profiles)
        delete profile;
}

// A close request before the menu exists ends the run at once, trailer or not.
TEST_F(GameStartTest, ACloseWhileLoadingQuitsAtOnce)
{
    for (const bool trailer : {false, true}) {
        SCOPED_TRACE(trailer ? "with the trailer on exit" : "without the trailer");
        GameFolder folder(Scratch() / "close", [trailer](std::string xml) {
            return SetVersionAttribute(xml, "product", "showDemoTrailerOnExit", trailer ? "true" : "false");
        });
        int closedAt = -1;
        ScriptedGame* running = nullptr;
        // The limit is far below the 1500 of the other runs because the game must end soon after
        // frame 2. A close that was ignored would run out of frames and fail.
        const int code = Run(
            100,
            [&](ScriptedGame& game) {
                if (game.frame == 2) {
                    // Confirms that the request really comes before the screens are created;
                    // otherwise the test would exercise an ordinary close from the menu.
                    EXPECT_FALSE(game.screensCreated);
                    game.Close();
                    closedAt = game.frame;
                }
            },
            &running);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(closedAt, 2);
        const std::string log = folder.ReadLog();
        ExpectCleanLog(log);
        // The shutdown follows the loader's end, never the other way round.
        const size_t loaded = log.find(" all resources loaded.");
        const size_t shutdown = log.find("Unitializing Direct3D");
        EXPECT_NE(shutdown, std::string::npos) << log;
        // The loader may be stopped before it reports its total, so the line may be absent. The
        // order is compared only when it is there, while the shutdown line is always required.
        if (loaded != std::string::npos) {
            EXPECT_LT(loaded, shutdown) << log;
        }
    }
}

// Product variants, each started to its main menu and closed there.
TEST_F(GameStartTest, ProductVariantsStartToTheirMainMenu)
{
    struct Variant {
        const char* name;
        std::function<std::string(std::string)> edit;
        std::function<void(ScriptedGame&)> check;  // at the main menu
    };
    // Each check runs with the main menu attached and the name dialog open. An ASSERT in a check
    // returns to the script, which still closes the game, so a failed variant does not run on to
    // its frame limit.
    const std::vector<Variant> variants = {
        {"memory-efficient", [](std::string x) { return SetVersionAttribute(x, "product", "memoryEfficientLoading", "true"); },
         [](ScriptedGame& game) {
             EXPECT_FALSE(game.IsGlobalMapLoaded());
             // The menu's village loaded the in-game groups it needs.
             EXPECT_TRUE(game.IsInGameLoaded());
         }},
        {"touch screen", [](std::string x) { return SetVersionAttribute(x, "product", "touchScreenDevice", "true"); },
         [](ScriptedGame& game) {
             EXPECT_NE(game.comicsScreen, nullptr);
             EXPECT_EQ(game.videoPlayerScreen, nullptr);
         }},
        {"no exit button", [](std::string x) { return SetVersionAttribute(x, "product", "noExitButton", "true"); },
         [](ScriptedGame& game) {
             // The button may be absent or exist without a parent; either way the player does not
             // see it.
             PushButton* exit = game.mainMenuScreen->GetButton(MainMenuScreen::ExitId);
             EXPECT_TRUE(!exit || !exit->GetParent());
         }},
        {"purchase button",
         [](std::string x) {
             // Each call works on the text returned by the one before, so all four attributes end
             // up in the same element.
             x = SetVersionAttribute(x, "purchaseButton", "show", "true");
             x = SetVersionAttribute(x, "purchaseButton", "imagePath", "Images/Interface/MainMenu/ButtonPurchase");
             x = SetVersionAttribute(x, "purchaseButton", "shellCommand", "https://example.org/buy");
             return SetVersionAttribute(x, "purchaseButton", "location", "20 20");
         },
         [](ScriptedGame& game) {
             PushButton* purchase = game.mainMenuScreen->GetButton(MainMenuScreen::PurchaseId);
             ASSERT_NE(purchase, nullptr);
             EXPECT_NE(purchase->GetParent(), nullptr);
         }},
        {"russian", [](std::string x) { return SetVersionAttribute(x, "product", "lang", "russian"); },
         [](ScriptedGame& game) {
             TextInputDialog* name = game.mainMenuScreen->GetNameDialog();
             ASSERT_TRUE(Attached(name));
             // The suggested name must come from the chosen language; only its difference from the
             // English "Player" is checked.
             EXPECT_NE(name->GetText(), WString(u"Player"));
         }},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        // The user folder starts empty, so no variant has a player yet and the name dialog opens
        // in each. The script below waits for that dialog.
        GameFolder folder(Scratch() / "variant", v.edit);
        bool checked = false;
        const int code = Run(1500, [&](ScriptedGame& game) {
            // This variant must have its loading finished and the main menu's resources in place
            // by frame 1, which is too early for the check at the menu to observe.
            if (game.frame == 1 && std::string(v.name) == "memory-efficient") {
                EXPECT_TRUE(game.IsLoadingDone());
                EXPECT_TRUE(game.IsMainMenuLoaded());
            }
            MainMenuScreen* menu = game.mainMenuScreen;
            // The checked flag keeps the check from running again if further frames follow the
            // close request.
            if (checked || !Attached(menu) || !Attached(menu->GetNameDialog()) ||
                menu->GetNameDialog()->GetPhase() < 1.2f)
                return;
            v.check(game);
            checked = true;
            game.Close();
        });
        EXPECT_EQ(code, 0);
        // Without this, a run that quit with code 0 before the dialog opened would pass with
        // nothing checked.
        EXPECT_TRUE(checked);
        ExpectCleanLog(folder.ReadLog());
    }
}

} // namespace
} // namespace gamerun
