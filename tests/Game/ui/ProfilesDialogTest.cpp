// The players dialog: the list and its buttons' limits, choosing, making and deleting players,
// the already-exists answer, and the main menu hearing of each switch.

#include "Game/ui/controls/ProfilesDialog.h"
#include "tests/Engine/runtime/graphics/RendererFixtures.h"
#include "tests/Game/ui/UiTestSupport.h"
#include "tests/Platform/system/ScratchFolder.h"

#include "Engine/foundation/LocalizedText.h"
#include "Game/app/PlayerProfile.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/ui/controls/MessageDialog.h"
#include "Game/ui/controls/NameEditBox.h"
#include "Game/ui/controls/PushButton.h"
#include "Game/ui/controls/TextInputDialog.h"
#include "Platform/window/VirtualKeys.h"
#include "Platform/window/WinUser.h"

#include <filesystem>
#include <fstream>

namespace {

// Records both callbacks in the order they arrive, so a test can check that a switch gave
// "switching" before "switched", or that an untouched profile gave no lines at all.
class SwitchJournal : public ProfileSwitchListener {
public:
    void OnProfileSwitching() override { lines.push_back("switching"); }
    void OnProfileSwitched() override { lines.push_back("switched"); }
    std::vector<std::string> lines;
};

// Fixture with a real window and a scratch folder as the user data folder, so profile files and
// folders can be checked on disk. The click helpers use fixed screen coordinates and therefore
// need the dialog to have finished opening, which OpenDialog sees to.
class ProfilesDialogTest : public uitest::UiTest {
protected:
    ProfilesDialogTest()
    {
        // Applying a profile applies its window mode, which needs a window.
        window = rendertest::CreateTestWindow(1024, 768);
        app.AttachWindow(window);
        // The folder ends with a slash. The tests look for profiles.xml and for each profile's
        // folder directly below the scratch root.
        app.userDataFolder = String((scratch.Root() + "/").c_str());
        ResMainMenuScreen.profilesDialog = MakeImage("Images/Interface/Profiles/Dialog", 466, 424);
        ResMainMenuScreen.profileSelected = MakeImage("Images/Interface/Profiles/Profile_selected", 375, 30);
        ResMainMenuScreen.profileOver = MakeImage("Images/Interface/Profiles/Profile_over", 375, 30);
        ResMainMenuScreen.profilesCaption = MakeImage("Local/english/Images/Interface/Profiles/Caption", 300, 40);
        LocalizedText::Add("Profiles.New", u"New");
        LocalizedText::Add("Profiles.Delete", u"Delete");
        LocalizedText::Add("Profiles.ConfirmDelete.Text", u"Delete?");
        LocalizedText::Add("Profiles.AlreadyExistsMessage", u"Exists %s %n");
    }
    ~ProfilesDialogTest() override
    {
        // The application lets go of the window before it is destroyed, so it does not keep a
        // handle to a dead window.
        app.AttachWindow(nullptr);
        if (window)
            DestroyWindow(window);
    }

    // Adds a player without going through the dialog. The folder has to be made here as well,
    // because the delete test writes a save into it and an ofstream does not create directories.
    PlayerProfile* AddProfile(const char16_t* name)
    {
        bool added = false;
        PlayerProfile* profile = app.FindOrAddProfile(name, &added);
        app.CreateProfileFolder(profile);
        return profile;
    }

    // The second of frames after Show lets the dialog settle before the tests click at fixed
    // coordinates.
    ProfilesDialog& OpenDialog()
    {
        ProfilesDialog& dialog = Make<ProfilesDialog>(&journal);
        dialog.Show();
        Run(1.0f);
        return dialog;
    }

    // The n-th list line's centre.
    void ClickEntry(int n) { ClickAt(296 + 23 + 180, 161 + 73 + 30 * n + 15); }
    // Columns are 137 pixels apart and the click lands 70 pixels into one: 0 is New, 1 is Delete
    // and 2 is OK. Column 1, for example, is clicked at x = 296 + 2 + 137 + 70 = 505.
    void ClickButton(int column) { ClickAt(296 + 2 + 137 * column + 70, 161 + 258 + 40); }
    // Each UTF-16 unit is cut down to one char, which is right only for ASCII names like those the
    // tests compare. Without a current profile the result is empty.
    std::string CurrentName() const
    {
        std::string name;
        if (app.currentProfile)
            for (char16_t c : app.currentProfile->name.Std())
                name += static_cast<char>(c);
        return name;
    }

    ScratchFolder scratch;
    HWND window = nullptr;
    // Shared by every dialog a test opens, so a test that checks a second round must clear the
    // lines first.
    SwitchJournal journal;
};

TEST_F(ProfilesDialogTest, NewIsDisabledAtSixAndDeleteAtOne)
{
    // The rows must go up in profile count, because the loop below only adds players to those left
    // by the row before.
    struct Case {
        int profiles;
        bool newDisabled;
        bool deleteDisabled;
    } cases[] = {{1, false, true}, {2, false, false}, {5, false, false}, {6, true, false}};
    for (const Case& c : cases) {
        while (app.profiles.GetCount() < c.profiles)
            AddProfile((std::u16string(u"P") + static_cast<char16_t>(u'a' + app.profiles.GetCount())).c_str());
        ProfilesDialog& dialog = OpenDialog();
        EXPECT_EQ(dialog.GetProfileButtons().GetCount(), c.profiles);
        EXPECT_EQ(dialog.GetNewButton()->disabled, c.newDisabled) << c.profiles;
        EXPECT_EQ(dialog.GetDeleteButton()->disabled, c.deleteDisabled) << c.profiles;
        // Taken off the root so that the next row's dialog opens alone.
        Root().RemoveChild(&dialog);
    }
}

TEST_F(ProfilesDialogTest, ChoosingALineAppliesOnlyAtOkAndTheSameProfileTouchesNothing)
{
    PlayerProfile* bob = AddProfile(u"Bob");
    AddProfile(u"Cid");
    app.SetCurrentProfile(bob);
    ProfilesDialog& dialog = OpenDialog();
    EXPECT_EQ(dialog.GetSelectedProfile(), bob);
    ClickEntry(1);
    EXPECT_EQ(CurrentName(), "Bob");
    ClickEntry(0);
    Key(VK_RETURN);
    EXPECT_EQ(CurrentName(), "Bob");
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_FALSE(std::filesystem::exists(scratch.Root() + "/profiles.xml"));
    EXPECT_FALSE(dialog.IsShown());

    // Gives the closing dialog time to finish before it is shown again.
    Run(1.0f);
    dialog.Show();
    Run(1.0f);
    ClickEntry(1);
    ClickButton(2);
    EXPECT_EQ(CurrentName(), "Cid");
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"switching", "switched"}));
    EXPECT_TRUE(std::filesystem::exists(scratch.Root() + "/profiles.xml"));
    // Escape does nothing here.
    dialog.Show();
    Run(1.0f);
    Key(VK_ESCAPE);
    EXPECT_TRUE(dialog.IsShown());
}

TEST_F(ProfilesDialogTest, ANewNameBecomesCurrentAndAnExistingOneInAnotherCaseIsReportedThenChosen)
{
    PlayerProfile* ann = nullptr;
    AddProfile(u"Bob");
    app.SetCurrentProfile(app.profiles[0]);
    ProfilesDialog& dialog = OpenDialog();
    ClickButton(0);
    Run(1.0f);
    TextInputDialog& name = *dialog.GetNameDialog();
    // The name dialog hangs on the root beside the players dialog, not inside it.
    EXPECT_EQ(name.GetParent(), &Root());
    name.SetText(u"Ann");
    name.GetFirstButton()->Click();
    ASSERT_EQ(app.profiles.GetCount(), 2);
    ann = app.profiles[1];
    EXPECT_EQ(app.currentProfile, ann);
    EXPECT_FALSE(dialog.IsShown());
    EXPECT_FALSE(name.IsShown());
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"switching", "switched"}));
    // IsShown is already false right after the click, while the detachment from the root is
    // checked only after a second of frames.
    Run(1.0f);
    EXPECT_EQ(dialog.GetParent(), nullptr);

    // "bob" exists as "Bob": the message, whose OK makes Bob current and closes both.
    journal.lines.clear();
    dialog.Show();
    Run(1.0f);
    ClickButton(0);
    Run(1.0f);
    // The reference from the first round is used again, so the players dialog must keep one name
    // dialog across showings.
    name.SetText(u"bob");
    name.GetFirstButton()->Click();
    // The lookup ignores case, so "bob" adds no third player, and Ann stays current until the
    // message is answered.
    EXPECT_EQ(app.profiles.GetCount(), 2);
    EXPECT_EQ(CurrentName(), "Ann");
    MessageDialog* exists = dialog.GetAlreadyExistsDialog();
    ASSERT_NE(exists, nullptr);
    EXPECT_TRUE(exists->IsShown());
    Run(1.0f);
    Key(VK_RETURN);
    EXPECT_EQ(CurrentName(), "Bob");
    EXPECT_FALSE(exists->IsShown());
    EXPECT_FALSE(dialog.IsShown());
}

TEST_F(ProfilesDialogTest, DeleteRemovesTheEntryAndItsFolderAndSelectsTheOneInItsPlace)
{
    // The selection keeps its index, or moves to the last line when that index is gone. Deleting 0
    // leaves Bob, Cid and picks Bob; deleting 1 leaves Ann, Cid and picks Cid; deleting 2 leaves
    // Ann, Bob, where index 2 no longer exists, so Bob is picked.
    struct Case {
        int deleted;
        const char* current;
    } cases[] = {{0, "Bob"}, {1, "Cid"}, {2, "Bob"}};
    for (const Case& c : cases) {
        while (!app.profiles.IsEmpty())
            app.DeleteProfile(app.profiles[0]);
        for (const char16_t* n : {u"Ann", u"Bob", u"Cid"})
            AddProfile(n);
        PlayerProfile* victim = app.profiles[c.deleted];
        // The path is built while the victim still exists; after the deletion its pointer must not
        // be used.
        const std::string folder = scratch.Root() + "/" + victim->GetUidString().CStr();
        // A file inside means the folder can't be removed as an empty one. The temporary stream
        // closes at the end of the statement, so no open handle stands in the way of the deletion.
        std::ofstream(folder + "/level0.sav") << "save";
        app.SetCurrentProfile(victim);
        ProfilesDialog& dialog = OpenDialog();
        ClickButton(1);
        Run(1.0f);
        MessageDialog& question = *dialog.GetConfirmDeleteDialog();
        EXPECT_TRUE(question.IsShown());
        Key(VK_RETURN);
        EXPECT_FALSE(question.IsShown());
        EXPECT_EQ(app.profiles.GetCount(), 2);
        EXPECT_EQ(dialog.GetProfileButtons().GetCount(), 2);
        EXPECT_FALSE(std::filesystem::exists(folder)) << c.deleted;
        EXPECT_EQ(CurrentName(), c.current) << c.deleted;
        EXPECT_EQ(dialog.GetSelectedProfile(), app.currentProfile);
        EXPECT_TRUE(dialog.IsShown());
        // The new lines take clicks at once.
        ClickEntry(0);
        EXPECT_EQ(dialog.GetSelectedProfile(), app.profiles[0]);
        Root().RemoveChild(&dialog);
        // Clears whatever else the case left under the root, so that it can't take the next case's
        // clicks.
        Root().RemoveAllChildren(false, false);
    }
}

// Escape answers the confirmation with no: both players stay, and the focus goes back to the
// players dialog so that its keys work again.
TEST_F(ProfilesDialogTest, NoKeepsEveryone)
{
    AddProfile(u"Ann");
    AddProfile(u"Bob");
    app.SetCurrentProfile(app.profiles[0]);
    ProfilesDialog& dialog = OpenDialog();
    ClickButton(1);
    Run(1.0f);
    Key(VK_ESCAPE);
    EXPECT_EQ(app.profiles.GetCount(), 2);
    EXPECT_FALSE(dialog.GetConfirmDeleteDialog()->IsShown());
    EXPECT_EQ(Root().GetFocusWidget(), &dialog);
}

TEST_F(ProfilesDialogTest, TheSelectedLineIsHighlightedAndNamesAreCaptionsAsTheyAre)
{
    // A name full of format characters would come out changed if the caption were passed through
    // formatting.
    AddProfile(u"%s%n%%");
    AddProfile(u"Bob");
    app.SetCurrentProfile(app.profiles[1]);
    ProfilesDialog& dialog = OpenDialog();
    EXPECT_EQ(dialog.GetProfileButtons()[0]->GetCaption(), WString(u"%s%n%%"));
    MoveMouse(296 + 23 + 100, 161 + 73 + 15);
    DrawFrame();
    const std::vector<uitest::DrawnQuad> selected = QuadsOf("Images/Interface/Profiles/Profile_selected");
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].screen.y, 161 + 73 + 30);
    const std::vector<uitest::DrawnQuad> over = QuadsOf("Images/Interface/Profiles/Profile_over");
    ASSERT_EQ(over.size(), 1u);
    EXPECT_EQ(over[0].screen.y, 161 + 73);
    const std::vector<uitest::DrawnQuad> panel = QuadsOf("Images/Interface/Profiles/Dialog");
    ASSERT_EQ(panel.size(), 1u);
    // The panel picture starts 22 pixels left of the x = 296 origin that the click helpers count
    // from.
    EXPECT_EQ(panel[0].screen.x, 296 - 22);
}

} // namespace
