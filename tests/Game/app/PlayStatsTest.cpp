// The statistics records as stats.xml holds them, their number formats, the registry's processor
// speed, and the report's script: every line of the file a string literal that any byte leaves
// valid.

#include "Game/app/PlayStats.h"

#include "Engine/foundation/XmlWriter.h"
#include "Platform/window/WindowConfig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>

namespace {

const char* const kCpuKey = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";

// What a writer over a FILE appends, as the game's statistics writer is set up.
template <class Write>
std::string Written(Write write, bool fileHoldsData = false)
{
    // open_memstream gives a FILE that writes to memory. The buffer and its length are valid only
    // once the stream has been flushed or closed, so the text is built after the writer's Close;
    // the buffer is then the caller's to free.
    char* buffer = nullptr;
    size_t length = 0;
    FILE* file = open_memstream(&buffer, &length);
    // One byte written beforehand makes the stream look like a file that already holds data. It is
    // cut off again at the end, so the result is only what the writer added.
    if (fileHoldsData)
        std::fputs("x", file);
    {
        XmlWriterSettings settings;
        settings.omitXmlDeclaration = true;
        XmlWriter writer(file, settings);
        write(writer);
        EXPECT_TRUE(writer.Close());
    }
    std::string text(buffer, length);
    std::free(buffer);
    return fileHoldsData ? text.substr(1) : text;
}

std::string Script(const std::string& stats, const WString& name = WString())
{
    // The bytes go over with their length, so a zero byte in the text does not end it.
    return MakeStatsScript(reinterpret_cast<const uint8_t*>(stats.data()), stats.size(), name);
}

TEST(PlayStatsFormats, ShareOfDropsAndMeanStrike)
{
    // The share is drops out of drops and clicks together: 1 and 2 give 1 / 3 = 33.3%. The pair 0
    // and 0 would divide by zero and has to read "0.0%".
    struct Case {
        int drops, clicks;
        const char* expected;
    } drops[] = {{3, 1, "75.0%"}, {0, 5, "0.0%"}, {0, 0, "0.0%"}, {1, 0, "100.0%"}, {1, 2, "33.3%"}};
    for (const Case& c : drops)
        EXPECT_STREQ(DragUsedPercent(c.drops, c.clicks).CStr(), c.expected) << c.drops << " " << c.clicks;

    // No strikes must not divide by zero; otherwise the total is divided by the count, as 7.5 / 3
    // = 2.5.
    EXPECT_STREQ(AverageStrikeTime(0.0f, 0).CStr(), "0.0");
    EXPECT_STREQ(AverageStrikeTime(7.5f, 3).CStr(), "2.5");
    EXPECT_STREQ(AverageStrikeTime(1.0f, 3).CStr(), "0.3");
}

TEST(PlayStatsRecords, SessionStartKeepsItsElementOpenAndLeavesOutAnUnknownCpu)
{
    StatsSessionRecord session;
    session.id = "0001FFFE12345678";
    session.cpuMhz = "2400";
    session.memMb = 16000;
    session.videoAdapter = u"Adapter <1>";
    session.videoMemMb = 512;
    session.loadingTime = 3.04f;
    const std::string expected = "\xEF\xBB\xBF<session id=\"0001FFFE12345678\" cpuMhz=\"2400\" memMb=\"16000\" "
                                 "videoAdapter=\"Adapter &lt;1&gt;\" videoMemMb=\"512\" loadingTime=\"3.0\">";
    EXPECT_EQ(Written([&](XmlWriter& w) {
                  // The session's start tag stays unfinished until something follows it. Starting
                  // another element brings out the ">", a line break and the indent.
                  WriteStatsSessionStart(w, session);
                  w.WriteStartElement(u"x");  // the start tag is closed by what follows
              }),
              expected + "\r\n  <x");

    // An empty speed stands for an unknown one and drops the attribute, while "0" would be
    // written.
    session.cpuMhz = String();
    // Nothing follows the session here, so the text ends before the ">": closing the writer
    // neither completes the start tag nor ends the element. A line break comes first because the
    // file already holds data.
    const std::string appended = Written([&](XmlWriter& w) { WriteStatsSessionStart(w, session); }, true);
    EXPECT_EQ(appended, "\r\n<session id=\"0001FFFE12345678\" memMb=\"16000\" videoAdapter=\"Adapter &lt;1&gt;\" "
                        "videoMemMb=\"512\" loadingTime=\"3.0\"")
        << "no byte-order mark in a file that holds data";
}

TEST(PlayStatsRecords, LevelWithItsScenesAndFoundObjects)
{
    Array<HiddenObjectStats> scenes;
    HiddenObjectStats scene;
    scene.playTime = 61.25f;
    scene.exitReason = u"VICTORY";
    scene.hintsUsed = 2;
    FoundObjectStats found;
    // The same object is added twice with only its name and hint changed, so both records show
    // this time, rounded to "4.4".
    found.searchTime = 4.44f;
    found.name = u"Axe";
    found.hintUsed = true;
    scene.found.Add(found);
    found.name = u"Bowl";
    found.hintUsed = false;
    scene.found.Add(found);
    scenes.Add(scene);
    // A scene left at its defaults shows what is written without a result: the reason "UNKNOWN",
    // zeros, and an element that closes itself as it has no objects.
    scenes.Add(HiddenObjectStats());

    StatsLevelRecord level;
    level.player = u"Ann";
    level.exitReason = u"QUITGAME";
    level.levelName = u"test1";
    // 1.25 and the scene's 61.25 are exact in binary and lie halfway between two results; they
    // come out as "1.2" and "61.2", the even digit. 99.96 rounds up to "100.0".
    level.loadingTime = 1.25f;
    level.averageFps = 99.96f;
    level.gameplayTime = 120.0f;
    level.drops = 3;
    level.buildingClicks = 1;
    // The record only points to the scenes, so the array has to outlive the writing.
    level.scenes = &scenes;
    const std::string text = Written([&](XmlWriter& w) {
        w.WriteStartElement(u"session");
        WriteStatsLevel(w, level);
        w.WriteFullEndElement();
    });
    EXPECT_EQ(text, "\xEF\xBB\xBF<session>\r\n"
                    "  <level player=\"Ann\" exitReason=\"QUITGAME\" levelName=\"test1\" loadingTime=\"1.2\" "
                    "avarageFps=\"100.0\" gameplayTime=\"120.0\" dragUsedPercent=\"75.0%\" numberOfStrikes=\"0\" "
                    "avarageStrikeTime=\"0.0\">\r\n"
                    "    <hiddenObjects exitReason=\"VICTORY\" playTime=\"61.2\" usedHints=\"2\">\r\n"
                    "      <object name=\"Axe\" searchTime=\"4.4\" hintUsed=\"true\" />\r\n"
                    "      <object name=\"Bowl\" searchTime=\"4.4\" hintUsed=\"false\" />\r\n"
                    "    </hiddenObjects>\r\n"
                    "    <hiddenObjects exitReason=\"UNKNOWN\" playTime=\"0.0\" usedHints=\"0\" />\r\n"
                    "  </level>\r\n"
                    "</session>");
}

TEST(PlayStatsRecords, SessionIdIsSixteenHexDigitsOfHalvesBelowFFFF)
{
    // A fixed seed makes the C library's random numbers the same in each run, so a failure that
    // depends on them can be repeated.
    std::srand(7);
    for (int i = 0; i < 200; ++i) {
        const std::string id = MakeStatsSessionId().CStr();
        ASSERT_TRUE(std::regex_match(id, std::regex("[0-9A-F]{16}"))) << id;
        // The id is taken as four groups of four digits, and over 200 ids none of the groups may
        // be FFFF.
        for (int half = 0; half < 4; ++half)
            EXPECT_NE(id.substr(static_cast<size_t>(half) * 4, 4), "FFFF") << id;
    }
}

TEST(PlayStatsRecords, AdapterTextIsTrimmedAndDecoded)
{
    EXPECT_EQ(AdapterText(String("  Mesa Intel(R) UHD \t\r\n")), WString(u"Mesa Intel(R) UHD"));
    // The same word in two encodings: C3 A9 is valid UTF-8 for U+00E9, while a lone E9 is not and
    // is taken as the character of that number.
    EXPECT_EQ(AdapterText(String("Caf\xC3\xA9")), WString(u"Caf\u00E9"));
    EXPECT_EQ(AdapterText(String("Caf\xE9")), WString(u"Caf\u00E9")) << "a byte that is no UTF-8 stands as itself";
    EXPECT_EQ(AdapterText(String()), WString());
}

class CpuMhzTest : public ::testing::Test {
protected:
    // The registry values are shared by the process, so they are cleared even when a check has
    // failed.
    void TearDown() override { plat::ResetWindowLayer(); }
};

TEST_F(CpuMhzTest, FromTheProcessorKeyZeroWithoutItsValueEmptyWithoutTheKey)
{
    // Each step changes the registry left by the one before. A key without a usable number gives
    // "0", but a missing key gives an empty string, which is what makes the session leave out
    // cpuMhz.
    plat::SetRegistryDword(kCpuKey, "~MHz", 2394);
    EXPECT_STREQ(GetCpuMhz().CStr(), "2394");
    plat::SetRegistryString(kCpuKey, "~MHz", "fast");
    EXPECT_STREQ(GetCpuMhz().CStr(), "0") << "not a DWORD";
    plat::RemoveRegistryValue(kCpuKey, "~MHz");
    EXPECT_STREQ(GetCpuMhz().CStr(), "0");
    plat::RemoveRegistryKey(kCpuKey);
    EXPECT_STREQ(GetCpuMhz().CStr(), "");
}

TEST(PlayStatsScript, EachLineIsOneLiteralWhateverItsBytes)
{
    // Only a line feed ends a line. One CR directly before it is dropped and any other CR is
    // written as \r, so "a\r\r\nb" becomes "a\r\n" and "b". A line feed at the very end adds no
    // empty literal, yet an empty file still gives one. The bytes of U+2028 and U+2029 are escaped
    // because JavaScript has treated them as line ends inside strings.
    const std::string join = " +\r\n        ";
    struct Case {
        const char* what;
        std::string stats;
        std::string literals;  // between "var xml=" and ";\n"
    } cases[] = {
        {"CR LF lines", "<a/>\r\n<b/>", "\"<a/>\\n\"" + join + "\"<b/>\""},
        {"LF lines, the last ended", "<a/>\n<b/>\n", "\"<a/>\\n\"" + join + "\"<b/>\\n\""},
        {"quote", "<a b=\"1\"/>", "\"<a b=\\\"1\\\"/>\""},
        {"backslash", "C:\\x\\", "\"C:\\\\x\\\\\""},
        {"a lone CR ends no line", "a\rb\r", "\"a\\rb\\r\""},
        {"CR CR LF", "a\r\r\nb", "\"a\\r\\n\"" + join + "\"b\""},
        {"control bytes", std::string("\x01\t\x1F\x7F", 4) + std::string(1, '\0'),
         "\"\\u0001\\u0009\\u001F\\u007F\\u0000\""},
        {"line and paragraph separators", "\xE2\x80\xA8x\xE2\x80\xA9", "\"\\u2028x\\u2029\""},
        {"a cut separator stays bytes", "\xE2\x80", "\"\xE2\x80\""},
        {"byte-order mark and other bytes as they are", "\xEF\xBB\xBF<s n=\"\xD0\x96\"/>",
         "\"\xEF\xBB\xBF<s n=\\\"\xD0\x96\\\"/>\""},
        {"a blank line", "\r\n\r\n", "\"\\n\"" + join + "\"\\n\""},
        {"nothing", "", "\"\""},
    };
    // With the default name the second variable is still written, as an empty string.
    for (const Case& c : cases)
        EXPECT_EQ(Script(c.stats), "var xml=" + c.literals + ";\nvar playerName=\"\";\n") << c.what;
}

TEST(PlayStatsScript, ThePlayersNameIsEscapedAlike)
{
    // The name arrives as UTF-16 and is written as UTF-8, so U+0416 becomes D0 96. Line ends
    // follow the file's rule: CR LF gives \n and a lone CR gives \r. Unlike the file, the name
    // stays a single literal.
    struct Case {
        const char16_t* name;
        const char* literal;
    } cases[] = {
        {u"Ann \"Q\"\nB", "Ann \\\"Q\\\"\\nB"},
        {u"a\\b\r\nc\rd", "a\\\\b\\nc\\rd"},
        {u"\u0007\u2028\u2029", "\\u0007\\u2028\\u2029"},
        {u"\u0416\u00E9", "\xD0\x96\xC3\xA9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Script("<s/>", c.name), std::string("var xml=\"<s/>\";\nvar playerName=\"") + c.literal + "\";\n")
            << c.literal;
}

TEST(PlayStatsScript, ANameInTheFileIsTheWritersEscapeCarriedIntoTheScript)
{
    StatsLevelRecord level;
    level.player = u"Ann \"Q\"\nB";
    level.exitReason = u"VICTORY";
    level.levelName = u"test1";
    // The level is written without a session around it, so it opens the document and the
    // byte-order mark stands right before it.
    const std::string file = Written([&](XmlWriter& w) { WriteStatsLevel(w, level); });
    // The writer escapes the quote, and the line feed as a reference, which a reader keeps.
    const std::string head = "\xEF\xBB\xBF<level player=\"Ann &quot;Q&quot;&#10;B\" exitReason";
    ASSERT_EQ(file.substr(0, head.size()), head);

    // The same name reaches the script twice. In the file's text the references stay as they are
    // and only the XML's own quotes gain a backslash; in playerName the quotes and the line feed
    // themselves are escaped.
    const std::string script = Script(file, level.player);
    const std::string expected = "var xml=\"\xEF\xBB\xBF<level player=\\\"Ann &quot;Q&quot;&#10;B\\\" "
                                 "exitReason=\\\"VICTORY\\\"";
    // Only the beginning is compared, up to the exit reason; the number formats that follow have
    // tests of their own.
    EXPECT_EQ(script.substr(0, expected.size()), expected);
    EXPECT_NE(script.find(";\nvar playerName=\"Ann \\\"Q\\\"\\nB\";\n"), std::string::npos);
}

} // namespace
