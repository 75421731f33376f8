// The statistics through the game's application object: each run appends a session of level
// records to stats.xml in the user folder, the report's page is copied there with its script
// and opened through the system layer, and without submitStats nothing is touched.

#include "tests/Game/app/TestFiles.h"
#include "tests/Game/support/GameTestApp.h"
#include "tests/Engine/foundation/LogCapture.h"
#include "tests/Engine/foundation/StrictXml.h"

#include "Engine/runtime/graphics/GraphicsInterface.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/PlayStats.h"
#include "Game/app/PlayerProfile.h"
#include "Game/level/LevelScreen.h"
#include "Platform/system/WinMemory.h"
#include "Platform/system/WinShell.h"
#include "Platform/system/WinTimer.h"
#include "Platform/window/WindowConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The fixture sets this key's "~MHz" value to 2400; one test removes the key to get a session
// without a processor speed.
const char* const kCpuKey = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";

// Reports fixed adapter data, so the session line can be predicted on any machine. The spaces and
// the tab around the description are deliberate input: the file must show "Test Adapter" without
// them.
class DriverInfoDevice : public GraphicsInterface {
public:
    explicit DriverInfoDevice(GameAppBase* app) : GraphicsInterface(app) {}
    void GetDriverInfo(DriverInfo& out) override
    {
        out.name = "Direct3D 8";
        out.description = "  Test Adapter\t";
        out.textureMemoryMB = 256;
    }
};

// Binary mode keeps CR LF and the byte-order mark as they are in the file. A file that cannot be
// opened reads as an empty string.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The game's folder (the working folder, with the report's page in html/) and the user folder.
class PlayStatsAppTest : public ::testing::Test {
protected:
    PlayStatsAppTest()
    {
        // CareerLevels is shared by the whole process, so it is copied before being cleared and
        // put back by the destructor. The two entries give the indices 0 and 1 the names "alpha"
        // and "beta" in the level records.
        savedLevels = CareerLevels;
        CareerLevels.Clear();
        CareerLevels.SetCount(2);
        CareerLevels[0].name = "alpha";
        CareerLevels[1].name = "beta";
        root = TestFolder();
        // Sessions are appended to stats.xml, so a file left by an earlier test would spoil the
        // counts and the exact comparisons.
        fs::remove_all(root);
        fs::create_directories(root / "html");
        std::ofstream(root / "html" / "index.html") << "<html></html>";
        user = root / "user";
        previous = fs::current_path();
        plat::SetRegistryDword(kCpuKey, "~MHz", 2400);
        plat::SetFakeClock(50000);
        // Requests to open the page are noted instead of carried out, so no browser appears and
        // the tests can count them.
        plat::RecordShellOpens(true);
    }
    // Undoes each change that outlives the fixture: the shell recording, the clock, the registry
    // values, the working folder and the level list.
    ~PlayStatsAppTest() override
    {
        plat::RecordShellOpens(false);
        plat::RestoreRealClock();
        plat::ResetWindowLayer();
        fs::current_path(previous);
        CareerLevels = savedLevels;
    }

    // A run of the game as far as the statistics see it, on an application of its own; the
    // application moves to its executable's folder, so the game's folder is entered after.
    template <class Play>
    void Run(bool submitStats, const char16_t* player, Play play)
    {
        gametest::GameTestApp app;
        LogCapture log;  // after the application, which sends the log to its own file
        fs::current_path(root);
        DriverInfoDevice device(&app);
        app.UseGraphics(&device);
        app.userDataFolder = String(user.string().c_str()) + "/";
        // Both entries are set alike, so the outcome does not depend on which one the application
        // consults.
        app.productSettings.submitStats[0] = app.productSettings.submitStats[1] = submitStats;
        // The fake clock stands at 50000, so 2500 ms have passed since this start, which the
        // session shows as loadingTime="2.5".
        app.startTime = 47500;
        app.careerMode = true;
        app.initialized = true;  // the window mode stays as it is
        app.SetCurrentProfile(app.FindOrAddProfile(player, nullptr));
        // The order matters. The session needs the graphics device, start time and profile set
        // above; the level records made by play go inside it; and it is closed before the report,
        // which takes in the file as it then stands.
        app.WriteStatsSession();
        play(app);
        app.CloseStatsSession();
        app.WriteStatsReport();
        // The device is declared after the application and so is destroyed before it; the
        // application has to let go of it first.
        app.UseGraphics(nullptr);
        // Kept in the fixture because the capture and the application end with this function,
        // while the tests look at the lines afterwards.
        logged = LogCapture::Taken();
    }

    // Ends a level attempt of the current career level with these counters.
    static void Level(gametest::GameTestApp& app, int index, const char* reason, int drops, int clicks, int strikes,
                      float strikeTime)
    {
        // The level's name in the record follows from this index into CareerLevels.
        app.currentProfile->currentCareerLevel = index;
        // WriteLevelStats receives only the reason, yet the record shows this screen's counters,
        // so the screen must live until that call has returned.
        auto* level = new LevelScreen();
        // Values chosen to show the rounding to one decimal: 0.75 is written as "0.8" and 90.04 as
        // "90.0".
        level->loadingTime = 0.75f;
        level->levelClock = 90.04f;
        level->dropCount = drops;
        level->buildingClickCount = clicks;
        level->strikeCount = strikes;
        level->totalStrikeTime = strikeTime;
        app.WriteLevelStats(reason);
        delete level;
    }

    // The cpu argument carries its own leading space, so an empty one leaves the whole attribute
    // out and not just its value.
    static std::string SessionStart(const char* cpu)
    {
        // The memory size is the one value that depends on the machine, so it is asked for here as
        // well. The shift by 20 turns bytes into MiB: 8 GiB give 8192.
        MEMORYSTATUS memory{};
        memory.dwLength = sizeof(memory);
        GlobalMemoryStatus(&memory);
        return std::string("<session id=\"ID\"") + cpu + " memMb=\"" +
               std::to_string(static_cast<uint32_t>(memory.dwTotalPhys >> 20)) +
               "\" videoAdapter=\"Test Adapter\" videoMemMb=\"256\" loadingTime=\"2.5\">";
    }

    // The file with every session id checked and replaced by "ID".
    std::string StatsFile() const
    {
        const std::string text = ReadBytes(user / "stats.xml");
        // The pattern asks for exactly sixteen upper-case hex digits. An id of another form is not
        // replaced, and the comparison with the expected text then fails.
        static const std::regex id("id=\"[0-9A-F]{16}\"");
        return std::regex_replace(text, id, "id=\"ID\"");
    }

    Array<LevelDescription> savedLevels;
    fs::path root;
    fs::path user;
    fs::path previous;
    std::vector<std::string> logged;
};

// Each run has an application of its own, so the second one meets a file that already holds data:
// it must add a line break and its session, but no second byte-order mark.
TEST_F(PlayStatsAppTest, TwoRunsAppendTwoSessionsAfterOneByteOrderMark)
{
    for (int run = 0; run < 2; ++run) {
        Run(true, u"Ann", [](gametest::GameTestApp& app) {
            Level(app, 0, "VICTORY", 3, 1, 0, 0.0f);
            Level(app, 1, "QUITGAME", 0, 4, 2, 5.0f);
        });
        // logged[0] is evaluated only when the check fails, that is when there is a line to show.
        EXPECT_TRUE(logged.empty()) << logged[0];
    }
    // In the first level 3 drops against 1 click give 3 / 4 = 75.0%. In the second 0 of 4 give
    // 0.0%, and 5.0 seconds over 2 strikes give 2.5.
    const std::string session = SessionStart(" cpuMhz=\"2400\"") +
                                "\r\n"
                                "  <level player=\"Ann\" exitReason=\"VICTORY\" levelName=\"alpha\" loadingTime=\"0.8\" "
                                "avarageFps=\"0.0\" gameplayTime=\"90.0\" dragUsedPercent=\"75.0%\" "
                                "numberOfStrikes=\"0\" avarageStrikeTime=\"0.0\" />\r\n"
                                "  <level player=\"Ann\" exitReason=\"QUITGAME\" levelName=\"beta\" loadingTime=\"0.8\" "
                                "avarageFps=\"0.0\" gameplayTime=\"90.0\" dragUsedPercent=\"0.0%\" "
                                "numberOfStrikes=\"2\" avarageStrikeTime=\"2.5\" />\r\n"
                                "</session>";
    EXPECT_EQ(StatsFile(), "\xEF\xBB\xBF" + session + "\r\n" + session);
    // StatsFile has masked the ids, so the raw file is read again to compare them.
    const std::string text = ReadBytes(user / "stats.xml");
    const std::regex id("id=\"[0-9A-F]{16}\"");
    std::vector<std::string> ids;
    for (std::sregex_iterator at(text.begin(), text.end(), id); at != std::sregex_iterator(); ++at)
        ids.push_back(at->str());
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0], ids[1]) << "each run draws its own id";
}

// The report's page parses the file strictly: a player's name holding any character XML forbids
// must not make it unreadable, for that session or any other.
TEST_F(PlayStatsAppTest, EveryPlayersNameLeavesTheFileReadableForTheReport)
{
    // The set mixes control characters, the tab and line breaks that XML allows, single surrogate
    // halves and the two noncharacters U+FFFE and U+FFFF. U+007F and U+FFFD at the end are allowed
    // and must cause no trouble either.
    const char16_t characters[] = {0x00, 0x01, 0x08, 0x0B, 0x0C, 0x0E, 0x10, 0x13, 0x1F, 0x09,
                                   0x0A, 0x0D, 0xD800, 0xDFFF, 0xFFFE, 0xFFFF, 0x7F, 0xFFFD};
    int runs = 0;
    for (char16_t c : characters) {
        Run(true, u"Ann", [c](gametest::GameTestApp& app) {
            // Built from a list of characters because a literal would end at U+0000. The name is
            // replaced after the profile was made and the session started, just before the level
            // record is written.
            app.currentProfile->name = WString(std::u16string{u'A', c, u'B'});
            Level(app, 0, "VICTORY", 0, 0, 0, 0.0f);
        });
        ++runs;
        // The file grows by one session a round and is checked whole each time, so the counts must
        // equal the number of runs and one unreadable name would fail this round at once.
        const strictxml::Result read = strictxml::CheckStatistics(ReadBytes(user / "stats.xml"));
        ASSERT_EQ(read.error, "") << "after the name with U+" << std::hex << static_cast<int>(c);
        EXPECT_EQ(read.elements.at("session"), runs);
        EXPECT_EQ(read.elements.at("level"), runs);
    }
    // A complete surrogate pair is a valid character and must come through as its four UTF-8
    // bytes, unlike the single halves above.
    Run(true, u"\U0001F600", [](gametest::GameTestApp& app) { Level(app, 0, "VICTORY", 0, 0, 0, 0.0f); });
    const std::string file = ReadBytes(user / "stats.xml");
    EXPECT_EQ(strictxml::CheckStatistics(file).error, "");
    // Forbidden characters appear as U+FFFD, the bytes EF BF BD. Tab, line feed and carriage
    // return are written as references, because an XML reader would turn the bare characters into
    // spaces inside an attribute. The first literal is split because "B" would otherwise be read
    // as part of the hex escape.
    for (const char* name : {"A\xEF\xBF\xBD" "B", "A&#9;B", "A&#10;B", "A&#13;B", "\xF0\x9F\x98\x80"})
        EXPECT_NE(file.find(std::string("player=\"") + name + "\""), std::string::npos) << name;
}

TEST_F(PlayStatsAppTest, ARunWithoutTheProcessorKeyWritesNoCpuMhz)
{
    // The constructor has already set the key, so it must go before the run reads it.
    plat::RemoveRegistryKey(kCpuKey);
    Run(true, u"Ann", [](gametest::GameTestApp&) {});
    // Without a level the end tag follows the start tag directly, with no line break between.
    EXPECT_EQ(StatsFile(), "\xEF\xBB\xBF" + SessionStart("") + "</session>");
}

TEST_F(PlayStatsAppTest, TheReportHoldsTheFileAndTheNameAndOpensItsPageOnce)
{
    // The quotes and the line feed need different escapes in the two files: references in the XML
    // and backslashes in the script.
    const char16_t* name = u"Ann \"Q\"\nB";
    Run(true, name, [](gametest::GameTestApp& app) { Level(app, 0, "RESTART", 1, 1, 0, 0.0f); });

    const std::string stats = ReadBytes(user / "stats.xml");
    ASSERT_NE(stats.find("player=\"Ann &quot;Q&quot;&#10;B\""), std::string::npos) << "the XML writer's escape";
    EXPECT_EQ(ReadBytes(user / "html" / "index.html"), "<html></html>") << "the page copied from the game's folder";
    // The expected script is made from the finished stats.xml, so the two agree only if the
    // session was closed before the report was written.
    EXPECT_EQ(ReadBytes(user / "html" / "stats.js"),
              MakeStatsScript(reinterpret_cast<const uint8_t*>(stats.data()), stats.size(), name));
    const std::vector<plat::ShellOpenCall> opens = plat::TakeRecordedShellOpens();
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(fs::path(opens[0].target), user / "html" / "index.html");
}

TEST_F(PlayStatsAppTest, ThePageOnceCopiedStaysAndOpensAlsoWhenItsScriptCannotBeWritten)
{
    // A folder of the script's name makes writing the script impossible, and the text "kept"
    // differs from the game's page, so copying over it would be noticed.
    fs::create_directories(user / "html" / "stats.js");
    std::ofstream(user / "html" / "index.html") << "kept";
    Run(true, u"Ann", [](gametest::GameTestApp&) {});
    EXPECT_EQ(ReadBytes(user / "html" / "index.html"), "kept");
    EXPECT_TRUE(fs::is_directory(user / "html" / "stats.js"));
    EXPECT_EQ(plat::TakeRecordedShellOpens().size(), 1u);
}

TEST_F(PlayStatsAppTest, AGameWithoutTheReportsPageSaysSoInItsLog)
{
    // Removed after the constructor made it and before the run, so the page has nowhere to come
    // from.
    fs::remove_all(root / "html");
    Run(true, u"Ann", [](gametest::GameTestApp& app) { Level(app, 0, "VICTORY", 0, 0, 0, 0.0f); });
    const std::string stats = (user / "stats.xml").string();
    EXPECT_EQ(logged, std::vector<std::string>{"error: the statistics report's page is missing (no 'html' folder "
                                               "beside the game); '" + stats + "' keeps the statistics without a "
                                               "page to show them.\n"});
    // The missing page costs only the report; the level's record is still written.
    EXPECT_NE(ReadBytes(user / "stats.xml").find("exitReason=\"VICTORY\""), std::string::npos);
}

TEST_F(PlayStatsAppTest, AStatisticsFileThatCannotBeOpenedRecordsNothingAndOpensNoReport)
{
    // A folder of this name cannot be opened as a file, so the run has no writer.
    fs::create_directories(user / "stats.xml");
    Run(true, u"Ann", [](gametest::GameTestApp& app) {
        // Checked inside the run because the application is gone once Run returns. Level is then
        // called all the same: recording without a writer must simply do nothing.
        EXPECT_EQ(app.statsWriter, nullptr);
        Level(app, 0, "VICTORY", 0, 0, 0, 0.0f);
    });
    ASSERT_EQ(logged.size(), 1u);
    // rfind with position 0 tests for a prefix, so only the beginning of the message is fixed
    // here.
    EXPECT_EQ(logged[0].rfind("error: cannot open '", 0), 0u) << logged[0];
    EXPECT_TRUE(fs::is_directory(user / "html")) << "the page is copied before the file is read";
    EXPECT_FALSE(fs::exists(user / "html" / "stats.js"));
    EXPECT_TRUE(plat::TakeRecordedShellOpens().empty());
}

TEST_F(PlayStatsAppTest, WithoutSubmitStatsNothingIsWrittenCopiedOrOpened)
{
    Run(false, u"Ann", [](gametest::GameTestApp& app) {
        EXPECT_EQ(app.statsWriter, nullptr);
        Level(app, 0, "VICTORY", 3, 1, 0, 0.0f);
    });
    // The constructor only names the user folder, so its absence shows that the run created
    // nothing there at all.
    EXPECT_FALSE(fs::exists(user));
    EXPECT_TRUE(plat::TakeRecordedShellOpens().empty());
}

} // namespace
