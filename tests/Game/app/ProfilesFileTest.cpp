// The profiles file through the application: start-up reading of valid and hostile files, the
// copy kept of a damaged file, the uids that name the saves folders, and saving on a full disk.

#include "Game/app/PlayerProfile.h"
#include "Game/app/ProfilesFile.h"
#include "tests/Engine/foundation/LogCapture.h"
#include "tests/Game/app/ProfilesTestSupport.h"
#include "tests/Platform/system/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

using profiletest::CareerListForTest;
using profiletest::ProfilesTestApp;

// The line ends are \r\n, as in the files the game writes; the test of the written file compares
// against this text exactly.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
// The current player is the second one, so a load that just falls back to the first player is
// noticed. It is built from kDeclaration, which must stay above it: constants in one file are
// initialized from top to bottom.
const std::string kValid = kDeclaration +
                           "<Profiles currentID=\"0000000B\">\r\n"
                           "  <Player name=\"Anna\" uid=\"0000000A\" profileVersion=\"2\" />\r\n"
                           "  <Player name=\"Bo\" uid=\"0000000B\" currentCareerLevel=\"2\" profileVersion=\"2\">\r\n"
                           "    <CareerRecord levelName=\"level0\" days=\"3\" scores=\"120\" isExpertResult=\"true\" />\r\n"
                           "  </Player>\r\n"
                           "</Profiles>\r\n";

// Keeps the text up to and including the first place where the piece occurs, to imitate a file
// that was cut off there. The piece must occur in the text, because the result of find is used
// unchecked.
std::string CutAfter(const std::string& text, const std::string& piece)
{
    return text.substr(0, text.find(piece) + piece.size());
}

// The names in list order, which the tests expect to be the order in the file.
std::vector<std::u16string> Names(const MyGameApp& app)
{
    std::vector<std::u16string> names;
    for (const PlayerProfile* profile : app.profiles)
        names.push_back(profile->name.Std());
    return names;
}

std::vector<uint32_t> Uids(const MyGameApp& app)
{
    std::vector<uint32_t> uids;
    for (const PlayerProfile* profile : app.profiles)
        uids.push_back(profile->uid);
    return uids;
}

std::u16string CurrentName(const MyGameApp& app)
{
    // With no current profile a word in brackets is returned, so that tables can name this case
    // like any other.
    return app.currentProfile ? app.currentProfile->name.Std() : u"(none)";
}

// Searches the lines captured so far. A LogCapture has to be set up before the call whose messages
// are wanted.
bool Logged(const std::string& piece)
{
    for (const std::string& text : LogCapture::Taken()) {
        if (text.find(piece) != std::string::npos)
            return true;
    }
    return false;
}

// Tells a load with complaints from a quiet one by the two prefixes, so it does not depend on the
// wording of a message.
bool LoggedProblem()
{
    return Logged("warning: ") || Logged("error: ");
}

// A uid the test expects to be given fresh at load.
constexpr int64_t kFresh = -1;

// One profiles file and everything that start-up must make of it. The same rows also serve for
// saving and for a second start.
struct FixtureCase {
    const char* what;
    std::string text;
    std::vector<std::u16string> names;
    std::u16string current;
    // Wider than a uid, so that kFresh, -1, cannot be mistaken for one of the 32-bit values.
    std::vector<int64_t> uids;
    bool damaged;           // logged and copied aside before the first save
    const char* logged;     // a piece of the log, or null for a clean load
    // Further checks on the loaded players; null when the other fields say enough.
    std::function<void(const MyGameApp&)> check;
};

TEST(ProfilesFileTest, HostileFilesLoadWhatTheyHoldAndKeepACopy)
{
    // 1 << 20 is 1048576 characters, which must come through whole.
    const std::string longName(1 << 20, 'n');
    // Some rules behind the rows: without a currentID that matches, or a name in its place, the
    // first player becomes the current one. A player of another version is left out with
    // everything inside it, while those after it are still read. Repeated uids are repaired with a
    // warning but do not make the file damaged, so no copy is kept for them.
    const FixtureCase cases[] = {
        {"valid", kValid, {u"Anna", u"Bo"}, u"Bo", {0xA, 0xB}, false, nullptr,
         [](const MyGameApp& app) {
             EXPECT_EQ(app.profiles[1]->currentCareerLevel, 2);
             EXPECT_EQ(app.profiles[1]->careerRecords.GetCount(), 1);
         }},
        {"a profileVersion 3 player",
         "<Profiles><Player name=\"Anna\" uid=\"0000000A\"/><Player name=\"Old\" uid=\"0000000C\" "
         "profileVersion=\"3\"><Player name=\"Inner\"/></Player><Player name=\"Bo\" uid=\"0000000B\"/></Profiles>",
         {u"Anna", u"Bo"}, u"Anna", {0xA, 0xB}, true, "another profileVersion", nullptr},
        {"cut inside a record", CutAfter(kValid, "<CareerRecord levelName=\"lev"), {u"Anna", u"Bo"}, u"Bo",
         {0xA, 0xB}, true, "error: ",
         [](const MyGameApp& app) {
             // The start tag of Bo was complete before the cut, so his attributes count. The
             // record was cut inside its own tag and is left out.
             EXPECT_EQ(app.profiles[1]->currentCareerLevel, 2);
             EXPECT_TRUE(app.profiles[1]->careerRecords.IsEmpty());
         }},
        {"cut between elements", CutAfter(kValid, "profileVersion=\"2\" />"), {u"Anna"}, u"Anna", {0xA}, true,
         "ends inside its root element", nullptr},
        {"wrong root", "<Players currentID=\"0000000A\"><Player name=\"Anna\" uid=\"0000000A\"/></Players>", {},
         u"(none)", {}, true, "is not Profiles", nullptr},
        {"no element", kDeclaration + "<!-- nothing -->", {}, u"(none)", {}, true, "holds no element", nullptr},
        {"empty file", "", {}, u"(none)", {}, true, "error: ", nullptr},
        {"duplicate uids",
         "<Profiles currentID=\"0000000A\"><Player name=\"Anna\" uid=\"0000000A\"/><Player name=\"Bo\" "
         "uid=\"0000000A\"/><Player name=\"Cy\" uid=\"0000000a\"/></Profiles>",
         {u"Anna", u"Bo", u"Cy"}, u"Anna", {0xA, kFresh, kFresh}, false, "has the uid 0000000A of an earlier one",
         nullptr},
        {"without uid", "<Profiles><Player name=\"Anna\"/></Profiles>", {u"Anna"}, u"Anna", {0}, false, nullptr,
         [](const MyGameApp& app) { EXPECT_EQ(app.profiles[0]->GetUidString(), "00000000"); }},
        {"two without uid", "<Profiles><Player name=\"Anna\"/><Player name=\"Bo\"/></Profiles>", {u"Anna", u"Bo"},
         u"Anna", {0, kFresh}, false, "has the uid 00000000 of an earlier one", nullptr},
        {"negative level index",
         "<Profiles><Player name=\"Anna\" currentCareerLevel=\"-4\" numCareerLevelsCompleted=\"-1\" "
         "currentSandboxLevel=\"-2\"/></Profiles>",
         {u"Anna"}, u"Anna", {0}, false, nullptr,
         [](const MyGameApp& app) {
             EXPECT_EQ(app.profiles[0]->currentCareerLevel, 0);
             EXPECT_EQ(app.profiles[0]->numCareerLevelsCompleted, 0);
             EXPECT_EQ(app.profiles[0]->currentSandboxLevel, 0);
         }},
        {"very long name", "<Profiles><Player name=\"" + longName + "\" uid=\"0000000A\"/></Profiles>",
         {std::u16string(longName.begin(), longName.end())}, std::u16string(longName.begin(), longName.end()), {0xA},
         false, nullptr, nullptr},
        {"current by name", "<Profiles current=\"Bo\"><Player name=\"Anna\"/><Player name=\"Bo\" uid=\"0000000B\"/>"
         "</Profiles>",
         {u"Anna", u"Bo"}, u"Bo", {0, 0xB}, false, nullptr, nullptr},
        {"a currentID that matches nobody", "<Profiles currentID=\"12345678\"><Player name=\"Anna\" uid=\"0000000A\"/>"
         "<Player name=\"Bo\" uid=\"0000000B\"/></Profiles>",
         {u"Anna", u"Bo"}, u"Anna", {0xA, 0xB}, false, nullptr, nullptr},
    };
    // Has to be there for the loads below: the valid file has a player at career level 2, which
    // needs a list long enough to keep it.
    CareerListForTest career(6);
    for (const FixtureCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each row, or the copy left by one damaged file would be found by the
        // next row.
        ScratchFolder scratch;
        scratch.Write("profiles.xml", c.text);
        // Lives outside the block because the uids are compared again after the first application
        // is gone.
        std::vector<uint32_t> loadedUids;
        {
            ProfilesTestApp app(scratch);
            LogCapture log;
            app.LoadPlayerProfiles();
            EXPECT_EQ(Names(app), c.names);
            EXPECT_EQ(CurrentName(app), c.current);
            loadedUids = Uids(app);
            // An ASSERT, since the loop below uses the index of one list in the other.
            ASSERT_EQ(loadedUids.size(), c.uids.size());
            std::set<uint32_t> distinct(loadedUids.begin(), loadedUids.end());
            // The uids name the saves folders, so two players with the same one would share their
            // saves.
            EXPECT_EQ(distinct.size(), loadedUids.size());
            for (size_t i = 0; i < c.uids.size(); ++i) {
                // A fresh uid cannot be predicted. It must not be 0, and the set above has already
                // shown that it differs from the others.
                if (c.uids[i] == kFresh)
                    EXPECT_NE(loadedUids[i], 0u);
                else
                    EXPECT_EQ(loadedUids[i], static_cast<uint32_t>(c.uids[i]));
            }
            if (c.logged)
                EXPECT_TRUE(Logged(c.logged));
            else
                EXPECT_FALSE(LoggedProblem());
            if (c.check)
                c.check(app);

            // A new player, saved twice: a damaged file is copied aside before the first save only.
            app.FindOrAddProfile(u"Zed", nullptr);
            app.SavePlayerProfiles();
            EXPECT_EQ(scratch.Exists("profiles.xml.bak"), c.damaged);
            app.SavePlayerProfiles();
            if (c.damaged) {
                // Compared after the second save: the copy must still hold the damaged text byte
                // for byte.
                EXPECT_EQ(scratch.Read("profiles.xml.bak"), c.text);
            }
            EXPECT_EQ(Logged("is kept as"), c.damaged);
            // Taken again, because the list now includes the uid given to Zed.
            loadedUids = Uids(app);
        }
        // What was saved reads back whole.
        ProfilesTestApp again(scratch);
        LogCapture log;
        again.LoadPlayerProfiles();
        std::vector<std::u16string> names = c.names;
        names.push_back(u"Zed");
        EXPECT_EQ(Names(again), names);
        // Uids given out during the first load or for the new player must be stored. If they
        // changed at every start, a player would lose the way to the saves folder.
        EXPECT_EQ(Uids(again), loadedUids);
        // The first save has repaired the file, so the second start has nothing to complain about.
        EXPECT_FALSE(LoggedProblem());
    }
}

TEST(ProfilesFileTest, AnotherRootLeavesTheCurrentProfile)
{
    ScratchFolder scratch;
    scratch.Write("profiles.xml", "<Players><Player name=\"Anna\"/></Players>");
    ProfilesTestApp app(scratch);
    // The profile exists before the load. A file with a foreign root must be turned down before
    // the list or the current profile is touched, or this pointer would no longer be the current
    // one.
    PlayerProfile* keep = app.FindOrAddProfile(u"Keep", nullptr);
    app.SetCurrentProfile(keep);
    app.LoadPlayerProfiles();
    EXPECT_EQ(app.currentProfile, keep);
    EXPECT_EQ(Names(app), std::vector<std::u16string>{u"Keep"});
}

TEST(ProfilesFileTest, TheCopyReplacesAnOlderOne)
{
    ScratchFolder scratch;
    // The cut falls inside the start tag of the second player, so the file counts as damaged.
    const std::string damaged = CutAfter(kValid, "<Player name=\"Bo\"");
    scratch.Write("profiles.xml", damaged);
    scratch.Write("profiles.xml.bak", "an older copy");
    ProfilesTestApp app(scratch);
    app.LoadPlayerProfiles();
    app.SavePlayerProfiles();
    // The older copy gives way: what counts is the file that the next save is about to replace.
    EXPECT_EQ(scratch.Read("profiles.xml.bak"), damaged);
    EXPECT_NE(scratch.Read("profiles.xml"), damaged);
}

TEST(ProfilesFileTest, AnEmptyListDeletesOnlyAnUndamagedFile)
{
    // The Part's rule: saving no profiles deletes the file.
    {
        ScratchFolder scratch;
        scratch.Write("profiles.xml", kValid);
        ProfilesTestApp app(scratch);
        app.LoadPlayerProfiles();
        // Deleting takes the profile out of the list, so the first entry is a new one each time
        // and the loop ends when none is left.
        while (!app.profiles.IsEmpty())
            app.DeleteProfile(app.profiles[0]);
        app.SavePlayerProfiles();
        EXPECT_FALSE(scratch.Exists("profiles.xml"));
    }
    // A file whose only player could not be read stays as it is.
    {
        ScratchFolder scratch;
        // The file itself is well formed, but its one player has a version that is not read. The
        // empty list then does not mean that somebody deleted the players.
        const std::string text = "<Profiles><Player name=\"Future\" profileVersion=\"3\"/></Profiles>";
        scratch.Write("profiles.xml", text);
        ProfilesTestApp app(scratch);
        app.LoadPlayerProfiles();
        EXPECT_TRUE(app.profiles.IsEmpty());
        app.SavePlayerProfiles();
        // Neither deleted nor rewritten: with an empty list, the damaged mark decides whether the
        // file may go.
        EXPECT_EQ(scratch.Read("profiles.xml"), text);
    }
}

TEST(ProfilesFileTest, AMissingFileIsAFirstStart)
{
    ScratchFolder scratch;
    ProfilesTestApp app(scratch);
    LogCapture log;
    app.LoadPlayerProfiles();
    EXPECT_TRUE(app.profiles.IsEmpty());
    EXPECT_EQ(app.currentProfile, nullptr);
    EXPECT_FALSE(LoggedProblem());
    // Saving an empty list where no file exists must pass quietly and not create one.
    app.SavePlayerProfiles();
    EXPECT_FALSE(scratch.Exists("profiles.xml"));

    // The first player's save also makes the user data folder.
    app.userDataFolder = String((scratch / "new/user/").c_str());
    app.SetCurrentProfile(app.FindOrAddProfile(u"Anna", nullptr));
    app.SavePlayerProfiles();
    // Neither "new" nor "new/user" was there before, so both levels of the folder are made.
    EXPECT_TRUE(scratch.Exists("new/user/profiles.xml"));
    // Without an earlier file there is nothing to copy aside.
    EXPECT_FALSE(scratch.Exists("new/user/profiles.xml.bak"));
}

TEST(ProfilesFileTest, ASaveOnAFullDiskLeavesTheOldFile)
{
    ScratchFolder scratch;
    scratch.Write("profiles.xml", kValid);
    ProfilesTestApp app(scratch);
    app.LoadPlayerProfiles();
    // Makes the new text differ from the old one, so that a file left alone can be told from one
    // saved again.
    app.FindOrAddProfile(u"Zed", nullptr);
    LogCapture log;
    {
        // Stands in for the full disk and holds for this block alone, so the checks and the later
        // save are not limited.
        FileSizeLimit full(64);
        app.SavePlayerProfiles();
    }
    // The old file is still whole, so the save must not write into it directly: the new text has
    // to be complete before it takes the place of the old.
    EXPECT_EQ(scratch.Read("profiles.xml"), kValid);
    // The half-written new file is removed as well and does not use up space.
    EXPECT_FALSE(scratch.Exists("profiles.xml.new"));
    EXPECT_TRUE(Logged("error: the profiles could not be saved"));

    // With room again, the next save goes through.
    app.SavePlayerProfiles();
    EXPECT_NE(scratch.Read("profiles.xml").find("name=\"Zed\""), std::string::npos);
}

// A name keeps every character through a start and an exit: one beyond 16 bits whether the
// file holds it as UTF-8 or as a reference, blanks a reader would fold, and in place of a
// character XML forbids U+FFFD, which every later save keeps.
TEST(ProfilesFileTest, NamesKeepTheirCharactersThroughTheFile)
{
    // Follows one name through two starts: as it stands in the file, as it is loaded, as it is
    // saved, and as it is loaded again.
    struct Case {
        const char* what;
        std::string inFile;
        std::u16string loaded;
        std::string written;
        // Differs from the first loaded name where saving had to replace a character.
        std::u16string reloaded;
    };
    // U+1F600 needs two UTF-16 units in memory and the four bytes F0 9F 98 80 in the file. Tab and
    // line ends go out as references, because an XML reader turns the plain characters in an
    // attribute into spaces. U+0001, a lone surrogate and U+FFFF are loaded as they are and
    // replaced when written.
    const Case cases[] = {
        {"utf-8 beyond 16 bits", "\xF0\x9F\x98\x80 Ann", u"\U0001F600 Ann", "\xF0\x9F\x98\x80 Ann", u"\U0001F600 Ann"},
        {"a reference beyond 16 bits", "&#x1F600;&#128513;", u"\U0001F600\U0001F601", "\xF0\x9F\x98\x80\xF0\x9F\x98\x81",
         u"\U0001F600\U0001F601"},
        {"blanks", "a&#9;b&#10;c&#13;d", u"a\tb\nc\rd", "a&#9;b&#10;c&#13;d", u"a\tb\nc\rd"},
        {"a control character", "a&#1;b", u"a\x01" u"b", "a\uFFFD" "b", u"a\uFFFDb"},
        {"a lone surrogate", "&#xD800;x", std::u16string{0xD800, 'x'}, "\uFFFDx", u"\uFFFDx"},
        {"a non-character", "&#xFFFF;", u"\uFFFF", "\uFFFD", u"\uFFFD"},
    };
    CareerListForTest career(6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder scratch;
        scratch.Write("profiles.xml", "<Profiles><Player name=\"" + c.inFile + "\" uid=\"0000000A\"/></Profiles>");
        {
            ProfilesTestApp app(scratch);
            app.LoadPlayerProfiles();
            EXPECT_EQ(Names(app), std::vector<std::u16string>{c.loaded});
            app.SavePlayerProfiles();
        }
        // Looks at the raw bytes, since the second load alone could not tell a reference from the
        // character itself.
        EXPECT_NE(scratch.Read("profiles.xml").find("name=\"" + c.written + "\""), std::string::npos)
            << scratch.Read("profiles.xml");
        ProfilesTestApp again(scratch);
        again.LoadPlayerProfiles();
        EXPECT_EQ(Names(again), std::vector<std::u16string>{c.reloaded});
    }
}

TEST(ProfilesFileTest, TheFileAsWritten)
{
    ScratchFolder scratch;
    CareerListForTest career(6);
    Array<PlayerProfile*> profiles;
    // The list holds pointers to these local objects, so they have to outlive both calls of
    // WriteProfilesFile.
    PlayerProfile anna;
    anna.name = u"Anna & \"Bo\"";
    anna.uid = 0xABCD;
    // Written as the complement: 4294967295 - 5 = 4294967290.
    anna.flags = 5;
    PlayerProfile bo;
    bo.name = u"Bo";
    profiles.Add(&anna);
    profiles.Add(&bo);
    const String path((scratch / "profiles.xml").c_str());
    ASSERT_TRUE(WriteProfilesFile(path, profiles, &anna));
    // The part that both players share, because it is written even at its defaults. Bo has uid 0
    // and no flags, so those two attributes are missing from his element.
    const std::string trophies = "trophies=\"0,0,0,0,0,0,0,0,0,0,0,0\" isWindowed=\"false\" soundVolume=\"100\" "
                                 "musicVolume=\"100\" profileVersion=\"2\"";
    // Compared as a whole, so indentation, attribute order, escaping and the missing line end
    // after the last tag are all fixed here.
    EXPECT_EQ(scratch.Read("profiles.xml"),
              kDeclaration + "<Profiles currentID=\"0000ABCD\">\r\n"
                             "  <Player name=\"Anna &amp; &quot;Bo&quot;\" uid=\"0000ABCD\" flags=\"4294967290\" " +
                  trophies + " />\r\n  <Player name=\"Bo\" " + trophies + " />\r\n</Profiles>");

    // Without a current profile the root names none.
    ASSERT_TRUE(WriteProfilesFile(path, profiles, nullptr));
    // The attribute is left out altogether, not written with an empty value.
    EXPECT_NE(scratch.Read("profiles.xml").find("<Profiles>\r\n"), std::string::npos);
}

} // namespace
