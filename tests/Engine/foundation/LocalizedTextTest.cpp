/*
 * Drives the static text table with CSV files written to a scratch folder and checks the chosen
 * column, encodings, escapes, missing keys and log lines. The table and JapaneseTextMode are
 * shared by the whole process, so the fixture resets them before a test, and tests that load
 * repeatedly clear the table between loads. The last test looks keys up while another thread is
 * loading.
 */
#include "Engine/foundation/LocalizedText.h"
#include "tests/Engine/foundation/LogCapture.h"
#include "tests/Engine/foundation/Printers.h"
#include "tests/Platform/system/ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

class LocalizedTextTest : public testing::Test {
protected:
    // Entries, including those remembered for missing keys, would otherwise carry over from test
    // to test.
    void SetUp() override
    {
        LocalizedText::Clear();
        JapaneseTextMode = false;
    }
    void TearDown() override { LocalizedText::Clear(); }

    // Each call overwrites the same file but doesn't clear the table; a test that needs a fresh
    // one calls Clear first.
    void Load(const std::string& bytes, const char* language = "english")
    {
        scratch_.Write("Data/Local/Text.csv", bytes);
        LocalizedText::Load((scratch_ / "Data/Local/Text.csv").c_str(), language);
    }

    ScratchFolder scratch_;
    LogCapture log_;
};

TEST_F(LocalizedTextTest, LoadsTheLanguageColumn)
{
    const std::string file = "key,english,german\nMenu.Play,Play,Spielen\nMenu.Quit,Quit,Beenden\n";
    const struct {
        const char* language;
        const char16_t* play;
    } cases[] = {{"german", u"Spielen"}, {"GERMAN", u"Spielen"}, {"english", u"Play"}, {"french", u"Play"}};
    // The header match ignores case. No column is named french, so that load falls back to the
    // first text column, which here is the English one.
    for (const auto& c : cases) {
        LocalizedText::Clear();
        Load(file, c.language);
        EXPECT_EQ(LocalizedText::Get("Menu.Play"), c.play) << c.language;
        EXPECT_EQ(LocalizedText::GetCount(), 2);
    }
}

TEST_F(LocalizedTextTest, EveryEncodingGivesTheSameTable)
{
    const std::string ascii = "key,english\r\nHud.Gold,Gold\r\nHud.Wood,\"Wood, logs\"\r\n";
    std::string utf16le = "\xFF\xFE";
    // For ASCII, UTF-16LE is each byte followed by a zero byte, after the byte order mark FF FE.
    for (char c : ascii) {
        utf16le += c;
        utf16le += '\0';
    }
    for (const std::string& bytes : {ascii, "\xEF\xBB\xBF" + ascii, utf16le}) {
        LocalizedText::Clear();
        Load(bytes);
        EXPECT_EQ(LocalizedText::GetCount(), 2);
        EXPECT_EQ(LocalizedText::Get("Hud.Gold"), u"Gold");
        EXPECT_EQ(LocalizedText::Get("Hud.Wood"), u"Wood, logs");
    }
}

TEST_F(LocalizedTextTest, EscapesInTexts)
{
    // The compiler removes one level of backslashes, so cell b holds \q\\\t\r. An unknown escape
    // such as \q keeps its letter and loses the backslash, and a lone backslash at the end of a
    // text is dropped.
    Load("key,english\n"
         "a,one\\ntwo\n"
         "b,\\q\\\\\\t\\r\n"
         "c,end\\\n");
    EXPECT_EQ(LocalizedText::Get("a"), u"one\ntwo");
    EXPECT_EQ(LocalizedText::Get("b"), u"q\\\t\r");
    EXPECT_EQ(LocalizedText::Get("c"), u"end");
}

TEST_F(LocalizedTextTest, SkipsRowsWithoutKeyOrText)
{
    // A row is skipped when its key is empty, its text is empty, or it ends before the language
    // column.
    Load("key,english,german\n"
         ",orphan,x\n"
         "NoText,,x\n"
         "Short\n"
         "Good,yes,ja\n");
    EXPECT_EQ(LocalizedText::GetCount(), 1);
    std::vector<std::string> expected = {"Localized text : 1 strings [16 Kb]\n"};
    EXPECT_EQ(LogCapture::Taken(), expected);
}

TEST_F(LocalizedTextTest, SizeLine)
{
    std::string file = "key,english\n";
    // Numbering from 1000 keeps every key at eight characters, which the size formula relies on.
    for (int i = 0; i < 100; ++i)
        file += "Key." + std::to_string(1000 + i) + "," + std::string(50, 'x') + "\n";
    Load(file);
    // 100 rows of (8 + 50 * 2 + 3) bytes plus 36 per entry and 16384.
    unsigned int kb = (100 * 111 + 100 * 36 + 16384) >> 10;
    std::vector<std::string> expected = {"Localized text : 100 strings [" + std::to_string(kb) + " Kb]\n"};
    EXPECT_EQ(LogCapture::Taken(), expected);
}

TEST_F(LocalizedTextTest, MissingFileGivesAnEmptyTable)
{
    // No warning about the file itself is logged; the summary shows only the fixed 16 Kb.
    LocalizedText::Load("no/such/Text.csv", "english");
    EXPECT_EQ(LocalizedText::GetCount(), 0);
    std::vector<std::string> expected = {"Localized text : 0 strings [16 Kb]\n"};
    EXPECT_EQ(LogCapture::Taken(), expected);
}

TEST_F(LocalizedTextTest, JapaneseModeFollowsTheHeader)
{
    const struct {
        const char* language;
        bool mode;
    } cases[] = {{"JP", true}, {"Nippon", true}, {"japanese", true}, {"english", false}, {"jpn", false}};
    for (const auto& c : cases) {
        LocalizedText::Clear();
        // Starting from the opposite value proves that the load sets the mode in both directions.
        JapaneseTextMode = !c.mode;
        Load(std::string("key,english,") + c.language + "\na,b,c\n", c.language);
        EXPECT_EQ(JapaneseTextMode.load(), c.mode) << c.language;
    }
    // A language that no header cell names leaves the mode as it was.
    JapaneseTextMode = true;
    Load("key,english\na,b\n", "jp");
    EXPECT_TRUE(JapaneseTextMode.load());
    // The first line comes from the JP case and is logged ahead of that load's summary.
    EXPECT_EQ(LogCapture::Taken()[0], "Japanese text processing enabled.\n");
}

TEST_F(LocalizedTextTest, MissingKeyWarnsOnceAndShowsItself)
{
    // The first miss warns and stores the text it returned, so a repeated lookup is silent. For
    // the same reason the second Lookup of Other still gives "fallback" and ignores its new
    // argument.
    EXPECT_EQ(LocalizedText::Get("Hud.Missing"), u"Hud.Missing");
    EXPECT_EQ(LocalizedText::Get(String("Hud.Missing")), u"Hud.Missing");
    EXPECT_EQ(LocalizedText::Get(WString(u"Wide.\u0416")), u"Wide.\u0416");
    EXPECT_EQ(LocalizedText::Get(WString(u"Wide.\u0416")), u"Wide.\u0416");
    EXPECT_EQ(LocalizedText::Lookup(String("Other"), u"fallback"), u"fallback");
    EXPECT_EQ(LocalizedText::Lookup(String("Other"), u"ignored"), u"fallback");
    std::vector<std::string> expected = {
        "warning: 'Hud.Missing': unknown localized string identifier.\n",
        "warning: 'Wide.\xD0\x96': unknown localized string identifier.\n",
        "warning: 'Other': unknown localized string identifier.\n",
    };
    EXPECT_EQ(LogCapture::Taken(), expected);
    // A pattern in a key is never used as a format.
    EXPECT_EQ(LocalizedText::Get("%s%n%x"), u"%s%n%x");
}

TEST_F(LocalizedTextTest, NewerEntryWins)
{
    Load("key,english\nDup,first\nDup,second\n");
    EXPECT_EQ(LocalizedText::Get("Dup"), u"second");
    // The older duplicate stays in the table and is counted, but lookups reach the later row.
    EXPECT_EQ(LocalizedText::GetCount(), 2);
    // A key missed before the load finds the loaded text afterwards.
    LocalizedText::Clear();
    EXPECT_EQ(LocalizedText::Get("Late"), u"Late");
    Load("key,english\nLate,loaded\n");
    EXPECT_EQ(LocalizedText::Get("Late"), u"loaded");
}

TEST_F(LocalizedTextTest, FindAndClear)
{
    LocalizedText::Add("a", u"A");
    // A miss must leave the output argument alone, so it starts with a recognizable value.
    WString value = u"untouched";
    EXPECT_TRUE(LocalizedText::Find("a", value));
    EXPECT_EQ(value, u"A");
    LocalizedText::Clear();
    EXPECT_EQ(LocalizedText::GetCount(), 0);
    value = u"untouched";
    EXPECT_FALSE(LocalizedText::Find("a", value));
    EXPECT_EQ(value, u"untouched");
}

TEST_F(LocalizedTextTest, LookupsWhileTheLoaderFills)
{
    std::string file = "key,english\n";
    for (int i = 0; i < 2000; ++i) {
        std::string n = std::to_string(i);
        file.append("K").append(n).append(",T").append(n).append("\n");
    }
    scratch_.Write("Text.csv", file);
    std::string path = scratch_ / "Text.csv";
    std::atomic<bool> done{false};
    // The thread uses path and done by reference, so it must be joined before they go out of
    // scope.
    std::thread loader([&] {
        LocalizedText::Load(path.c_str(), "english");
        done = true;
    });
    int found = 0;
    while (!done) {
        WString value;
        // Find neither warns nor stores a fallback on a miss, so it can be polled. While the table
        // fills, the key may be absent, but once found its text must be complete.
        if (LocalizedText::Find("K1999", value)) {
            EXPECT_EQ(value, u"T1999");
            ++found;
        }
    }
    // After the join the load has surely finished, so the last row and the full count can be
    // checked exactly.
    loader.join();
    EXPECT_EQ(LocalizedText::Get("K1999"), u"T1999");
    EXPECT_EQ(LocalizedText::GetCount(), 2000);
}

}  // namespace
