// The application's profile services: finding or adding a player, making one current with its
// volumes and window mode, unique uids, and deleting a player with its own saves folder.

#include "Game/app/PlayerProfile.h"
#include "tests/Game/app/ProfilesTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using profiletest::ProfilesTestApp;

// Replaces the generated uid with a fixed one, so a test knows the saves folder's name beforehand:
// 0xA gives "0000000A". The uid is set after the profile has joined the list and isn't compared
// with the others, which lets a test give two players the same one.
PlayerProfile* AddProfile(MyGameApp& app, const char16_t* name, uint32_t uid)
{
    PlayerProfile* profile = app.FindOrAddProfile(name, nullptr);
    profile->uid = uid;
    return profile;
}

TEST(MyGameAppProfilesTest, FindOrAddMatchesNamesInAnyCase)
{
    ScratchFolder scratch;
    ProfilesTestApp app(scratch);
    gametest::RecordingAudio audio;
    app.UseAudio(&audio);
    app.SetShellWindowed(true);
    app.SetMusicVolume(40);
    app.SetSoundVolume(33);

    bool added = false;
    // A new profile starts from the application's present window mode and volumes, so the settings
    // above must be made before this call.
    PlayerProfile* anna = app.FindOrAddProfile(u"Anna", &added);
    ASSERT_NE(anna, nullptr);
    EXPECT_TRUE(added);
    EXPECT_EQ(anna->name, u"Anna");
    EXPECT_NE(anna->uid, 0u);
    EXPECT_TRUE(anna->isWindowed);
    EXPECT_EQ(anna->musicVolume, 40);
    EXPECT_EQ(anna->soundVolume, 33);  // read back from the device

    // Getting the same pointer back shows that no second entry was made. `added` still holds true
    // from the first call, so the function has to write false on a match.
    EXPECT_EQ(app.FindOrAddProfile(u"ANNA", &added), anna);
    EXPECT_FALSE(added);
    EXPECT_EQ(app.FindOrAddProfile(u"anna", nullptr), anna);

    // Changing mode and volume between the two adds shows that a new profile copies the settings
    // of that moment. A music volume of 0 is a real value and is copied like any other.
    app.SetShellWindowed(false);
    app.SetMusicVolume(0);
    PlayerProfile* bo = app.FindOrAddProfile(u"Bo", &added);
    EXPECT_TRUE(added);
    EXPECT_FALSE(bo->isWindowed);
    EXPECT_EQ(bo->musicVolume, 0);
    EXPECT_NE(bo->uid, anna->uid);
    ASSERT_EQ(app.profiles.GetCount(), 2);
    EXPECT_EQ(app.profiles[1], bo);
    // Adding a player does not make it current.
    EXPECT_EQ(app.currentProfile, nullptr);
}

TEST(MyGameAppProfilesTest, WithoutAudioTheStoredSoundVolumeIsKept)
{
    // Without a device the sound volume reads as 0: neither a new player nor a save may take that.
    ScratchFolder scratch;
    ProfilesTestApp app(scratch);
    app.SetSoundVolume(80);
    PlayerProfile* anna = app.FindOrAddProfile(u"Anna", nullptr);
    EXPECT_EQ(anna->soundVolume, 80);
    // 65 differs both from the 80 set earlier and from the 0 read without a device, so the checks
    // below can tell which value was saved.
    anna->soundVolume = 65;
    app.SetCurrentProfile(anna);
    app.SavePlayerProfiles();
    EXPECT_EQ(anna->soundVolume, 65);
    EXPECT_NE(scratch.Read("profiles.xml").find("soundVolume=\"65\""), std::string::npos);
}

TEST(MyGameAppProfilesTest, GeneratedUidsAreNonZeroAndUnused)
{
    ScratchFolder scratch;
    ProfilesTestApp app(scratch);
    std::set<uint32_t> uids;
    for (int i = 0; i < 300; ++i) {
        // The names P0 to P299 all differ, so each call adds a profile instead of finding an
        // earlier one.
        PlayerProfile* profile = app.FindOrAddProfile(FormatWString(u"P%i", i), nullptr);
        EXPECT_NE(profile->uid, 0u);
        uids.insert(profile->uid);
    }
    // The set drops duplicates, so a size of 300 means that no uid came up twice.
    EXPECT_EQ(uids.size(), 300u);
}

TEST(MyGameAppProfilesTest, MakingAProfileCurrentAppliesItsVolumesAndWindowMode)
{
    ScratchFolder scratch;
    ProfilesTestApp app(scratch);
    gametest::RecordingAudio audio;
    app.UseAudio(&audio);
    PlayerProfile* anna = app.FindOrAddProfile(u"Anna", nullptr);
    anna->musicVolume = 40;
    // Above the top of the 0 to 100 range: applying it gives 100 in the application and 1.0 on the
    // device.
    anna->soundVolume = 150;
    anna->isWindowed = true;

    // Before start-up has finished the mode is always set.
    app.SetShellWindowed(true);
    // Shell and profile are both windowed already, so the request recorded here comes only from
    // `initialized` not being set yet.
    app.SetCurrentProfile(anna);
    EXPECT_EQ(app.currentProfile, anna);
    EXPECT_EQ(app.GetMusicVolume(), 40);
    EXPECT_FLOAT_EQ(audio.musicVolume, 0.40f);
    EXPECT_EQ(app.soundVolume, 100);
    EXPECT_FLOAT_EQ(audio.soundVolume, 1.0f);
    EXPECT_EQ(app.windowModeRequests, std::vector<bool>{true});

    // Afterwards only a different mode is switched to.
    app.initialized = true;
    // Drops the request recorded above, so an empty list afterwards means that no new one was
    // made.
    app.windowModeRequests.clear();
    app.SetCurrentProfile(anna);
    EXPECT_TRUE(app.windowModeRequests.empty());
    PlayerProfile* bo = app.FindOrAddProfile(u"Bo", nullptr);
    bo->isWindowed = false;
    bo->soundVolume = 20;
    app.SetCurrentProfile(bo);
    EXPECT_EQ(app.windowModeRequests, std::vector<bool>{false});
    EXPECT_FLOAT_EQ(audio.soundVolume, 0.20f);

    // No profile changes nothing else.
    app.windowModeRequests.clear();
    app.SetCurrentProfile(nullptr);
    EXPECT_EQ(app.currentProfile, nullptr);
    EXPECT_TRUE(app.windowModeRequests.empty());
    EXPECT_FLOAT_EQ(audio.soundVolume, 0.20f);
}

TEST(MyGameAppProfilesTest, SavingTakesTheCurrentModeAndVolumesIntoTheProfile)
{
    ScratchFolder scratch;
    ProfilesTestApp app(scratch);
    gametest::RecordingAudio audio;
    app.UseAudio(&audio);
    PlayerProfile* anna = app.FindOrAddProfile(u"Anna", nullptr);
    // Made current before the settings change, because doing it later would apply the profile's
    // own volumes over them.
    app.SetCurrentProfile(anna);
    app.SetShellWindowed(true);
    app.SetMusicVolume(25);
    // Set on the device directly, past the application, so the 50 expected below (0.5 * 100) shows
    // that saving reads the device.
    audio.soundVolume = 0.5f;
    app.SavePlayerProfiles();
    EXPECT_TRUE(anna->isWindowed);
    EXPECT_EQ(anna->musicVolume, 25);
    EXPECT_EQ(anna->soundVolume, 50);
    EXPECT_NE(scratch.Read("profiles.xml").find("isWindowed=\"true\" soundVolume=\"50\" musicVolume=\"25\""),
              std::string::npos);
}

TEST(MyGameAppProfilesTest, DeletingAProfileRemovesOnlyItsOwnFolder)
{
    ScratchFolder scratch;
    ProfilesTestApp app(scratch);
    PlayerProfile* anna = AddProfile(app, u"Anna", 0xA);
    PlayerProfile* bo = AddProfile(app, u"Bo", 0xB);
    scratch.Write("0000000A/level0.sav", "anna");
    scratch.Write("0000000B/level0.sav", "bo");
    // Begins with Anna's folder name, so a delete that matched by prefix would take it as well.
    scratch.Write("0000000AB/level0.sav", "a name that begins the same");
    app.SetCurrentProfile(anna);

    app.DeleteProfile(anna);
    EXPECT_EQ(app.currentProfile, nullptr);
    ASSERT_EQ(app.profiles.GetCount(), 1);
    EXPECT_EQ(app.profiles[0], bo);
    EXPECT_FALSE(scratch.Exists("0000000A"));
    EXPECT_EQ(scratch.Read("0000000B/level0.sav"), "bo");
    EXPECT_TRUE(scratch.Exists("0000000AB/level0.sav"));

    // Deleting another than the current one keeps the current one.
    PlayerProfile* cy = AddProfile(app, u"Cy", 0xC);
    app.SetCurrentProfile(bo);
    app.DeleteProfile(cy);
    EXPECT_EQ(app.currentProfile, bo);
    app.DeleteProfile(nullptr);
    EXPECT_EQ(app.profiles.GetCount(), 1);
}

TEST(MyGameAppProfilesTest, AFolderAnotherProfileNamesStays)
{
    ScratchFolder scratch;
    ProfilesTestApp app(scratch);
    PlayerProfile* anna = AddProfile(app, u"Anna", 0xA);
    // Twin shares uid 0xA and so the same folder. Deleting Anna removes her entry, but the folder
    // stays while another profile still maps to it.
    AddProfile(app, u"Twin", 0xA);
    scratch.Write("0000000A/level0.sav", "shared");
    app.DeleteProfile(anna);
    EXPECT_EQ(app.profiles.GetCount(), 1);
    EXPECT_EQ(scratch.Read("0000000A/level0.sav"), "shared");
}

TEST(MyGameAppProfilesTest, ASavesFolderThatIsALinkGoesAsALink)
{
    ScratchFolder scratch;
    ProfilesTestApp app(scratch);
    // Moves the user folder one level down, so that "outside" lies beside it and not within it.
    app.userDataFolder = String((scratch / "user/").c_str());
    scratch.Write("outside/keep.sav", "not the player's");
    scratch.MakeFolder("user");
    // The link carries the name that uid 0xA maps to, so the delete meets it where a real folder
    // would be.
    scratch.Link(scratch / "outside", "user/0000000A");
    PlayerProfile* anna = AddProfile(app, u"Anna", 0xA);

    app.DeleteProfile(anna);
    // Only the link goes; the folder it points to keeps what it holds.
    EXPECT_FALSE(scratch.Exists("user/0000000A"));
    EXPECT_EQ(scratch.Read("outside/keep.sav"), "not the player's");
}

TEST(MyGameAppProfilesTest, TheProfileFolderIsMadeWhenMissing)
{
    ScratchFolder scratch;
    ProfilesTestApp app(scratch);
    app.userDataFolder = String((scratch / "user/").c_str());
    // This uid fills all eight hex digits, so the folder name needs no leading zeros.
    PlayerProfile* anna = AddProfile(app, u"Anna", 0xABCDEF12);
    app.CreateProfileFolder(anna);
    EXPECT_TRUE(scratch.Exists("user/ABCDEF12"));
    scratch.Write("user/ABCDEF12/level0.sav", "kept");
    // The folder now exists and holds a save: a second call must leave both alone, and a null
    // profile is ignored.
    app.CreateProfileFolder(anna);
    app.CreateProfileFolder(nullptr);
    EXPECT_EQ(scratch.Read("user/ABCDEF12/level0.sav"), "kept");
}

} // namespace
