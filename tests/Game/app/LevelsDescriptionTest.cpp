/*
 * Checks how a level list file becomes the global career list, from attribute parsing to what is
 * logged for broken, missing or empty files. Each test writes its XML to a file, loads it, and
 * then reads the globals that the loader filled. Those globals outlast a test, so the fixture
 * resets them both before and after.
 */
#include "Game/app/LevelsDescription.h"

#include "tests/Engine/foundation/LogCapture.h"
#include "tests/Engine/foundation/Printers.h"
#include "tests/Game/app/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class LevelsDescriptionTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    // Returns the lists, the default record and the loaded flag to their starting values. The
    // table test below also calls it between its cases.
    static void Reset()
    {
        CareerLevels.Clear();
        SandboxLevels.Clear();
        DefaultLevelDescription = LevelDescription();
        LevelsLoaded = false;
    }

    static void Load(const std::string& xml)
    {
        LevelsDescription::Load(WriteTestFile("Levels.xml", xml));
    }
};

// Copies the pieces into standard strings, so that a whole unlock list can be compared in one
// check.
std::vector<std::u16string> Names(const Array<WString>& names)
{
    std::vector<std::u16string> result;
    for (const WString& name : names)
        result.push_back(name.Std());
    return result;
}

TEST_F(LevelsDescriptionTest, ReadsEveryAttribute)
{
    // Attribute names match in any case, as WISHESAVAILABLE and NAME show, and so does the value
    // "TRUE". "false", "0" and "no" all switch a feature off, and the unknown attribute is passed
    // over.
    Load("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<Levels>\n"
         "  <Level name=\"Start\" unlock=\"Two,Three\" roadAvailable=\"false\" fireAvailable=\"TRUE\"\n"
         "         hungerAvailable=\"0\" WISHESAVAILABLE=\"no\" foodBoostAvailable=\"true\"\n"
         "         mapPos=\"120 340\" nameMusic=\"Music2\" other=\"x\"/>\n"
         "  <Level NAME=\"Two\" mapPos=\"50\"><Inside/></Level><Level name=\"Three\"/>\n"
         "</Levels>\n");
    // An ASSERT, because the entries are indexed right after it.
    ASSERT_EQ(CareerLevels.GetCount(), 3);
    const LevelDescription& start = CareerLevels[0];
    EXPECT_EQ(start.name, String("Start"));
    EXPECT_EQ(Names(start.unlock), (std::vector<std::u16string>{u"Two", u"Three"}));
    EXPECT_FALSE(start.roadAvailable);
    EXPECT_TRUE(start.fireAvailable);
    EXPECT_FALSE(start.hungerAvailable);
    EXPECT_FALSE(start.wishesAvailable);
    EXPECT_TRUE(start.foodBoostAvailable);
    EXPECT_EQ(start.mapPos, IntPoint(120, 340));
    EXPECT_EQ(start.nameMusic, String("Music2"));

    const LevelDescription& two = CareerLevels[1];
    EXPECT_EQ(two.name, String("Two"));
    EXPECT_TRUE(two.unlock.IsEmpty());
    // Switches that the file does not mention stay on.
    EXPECT_TRUE(two.roadAvailable && two.fireAvailable && two.hungerAvailable && two.wishesAvailable &&
                two.foodBoostAvailable);
    // A position with a single number fills x and leaves y at 0.
    EXPECT_EQ(two.mapPos, IntPoint(50, 0));
    EXPECT_TRUE(two.nameMusic.IsEmpty());
    EXPECT_EQ(CareerLevels[2].name, String("Three"));
    EXPECT_TRUE(LevelsLoaded);
    // The file fills the career list alone.
    EXPECT_TRUE(SandboxLevels.IsEmpty());
}

TEST_F(LevelsDescriptionTest, UnlockListsKeepEmptyAndBlankPieces)
{
    // Pieces are neither trimmed nor skipped, except that nothing follows a trailing comma: "a,,b"
    // gives three pieces, "a," gives one, and ",a, b" keeps its empty first piece and the blank
    // before b.
    Load("<L><Level unlock=\"a,,b\"/><Level unlock=\"a,\"/><Level unlock=\",a, b\"/></L>");
    ASSERT_EQ(CareerLevels.GetCount(), 3);
    EXPECT_EQ(Names(CareerLevels[0].unlock), (std::vector<std::u16string>{u"a", u"", u"b"}));
    EXPECT_EQ(Names(CareerLevels[1].unlock), (std::vector<std::u16string>{u"a"}));
    EXPECT_EQ(Names(CareerLevels[2].unlock), (std::vector<std::u16string>{u"", u"a", u" b"}));
}

TEST_F(LevelsDescriptionTest, LevelsAtAnyDepthInDocumentOrder)
{
    // Element names, unlike attribute names, are matched by exact case, so "level" is skipped. A
    // repeated name and an element with no name each get an entry of their own, which makes four.
    Load("<Root>\n"
         "  <Chapter><Level name=\"A\"/><Group><Level name=\"B\"/></Group></Chapter>\n"
         "  <level name=\"lowercase is no level\"/>\n"
         "  <Level name=\"A\"/><Level/>\n"
         "</Root>");
    ASSERT_EQ(CareerLevels.GetCount(), 4);
    EXPECT_EQ(CareerLevels[0].name, String("A"));
    EXPECT_EQ(CareerLevels[1].name, String("B"));
    EXPECT_EQ(CareerLevels[2].name, String("A"));
    EXPECT_TRUE(CareerLevels[3].name.IsEmpty());
}

TEST_F(LevelsDescriptionTest, NamesKeepTheLowByte)
{
    // The two UTF-8 bytes C3 A9 are the one character U+00E9, which is stored as the single byte
    // E9.
    Load("<L><Level name=\"Caf\xC3\xA9\" nameMusic=\"m\xC3\xA9\"/></L>");
    ASSERT_EQ(CareerLevels.GetCount(), 1);
    EXPECT_EQ(CareerLevels[0].name, String("Caf\xE9"));
    EXPECT_EQ(CareerLevels[0].nameMusic, String("m\xE9"));
}

TEST_F(LevelsDescriptionTest, NamesThatLeaveTheLevelFolderAreRefused)
{
    LogCapture log;
    // U+012F narrows to '/', so the check looks at the narrowed name.
    Load("<L><Level name=\"../../profiles\" mapPos=\"1 2\"/><Level name=\"a\\b\"/>"
         "<Level name=\"x&#x12F;y\"/><Level name=\"C:level\"/><Level name=\"Fine\"/></L>");
    ASSERT_EQ(CareerLevels.GetCount(), 5);
    // Covers a parent path, a backslash, the character whose low byte 2F is a slash, and a drive
    // prefix.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(CareerLevels[i].name.IsEmpty()) << i;
    // The entry stays, so that the levels after it keep their places.
    EXPECT_EQ(CareerLevels[0].mapPos, IntPoint(1, 2));
    EXPECT_EQ(CareerLevels[4].name, String("Fine"));
    std::vector<std::string> lines = log.Taken();
    // One error for each refused name and none for "Fine".
    ASSERT_EQ(lines.size(), 4u);
    for (const std::string& line : lines)
        EXPECT_EQ(line.rfind("error: ", 0), 0u) << line;
}

TEST_F(LevelsDescriptionTest, BrokenFileKeepsWhatWasRead)
{
    LogCapture log;
    // The second tag is never closed before the next one opens, which ends the reading there. The
    // first level was already added; the third is not reached.
    Load("<L><Level name=\"A\"/><Level name=\"B\" <Level name=\"C\"/></L>");
    ASSERT_EQ(CareerLevels.GetCount(), 1);
    EXPECT_EQ(CareerLevels[0].name, String("A"));
    EXPECT_TRUE(LevelsLoaded);
    // Just the reader's own error: one level was read, so the line about an empty career does not
    // follow.
    EXPECT_EQ(log.Taken().size(), 1u);
}

TEST_F(LevelsDescriptionTest, MissingFileGivesNoLevels)
{
    LogCapture log;
    const String path = MissingTestFile();
    LevelsDescription::Load(path);
    EXPECT_TRUE(CareerLevels.IsEmpty());
    // The flag is set even though nothing could be read, so it says that a load has run and not
    // that it found levels.
    EXPECT_TRUE(LevelsLoaded);
    const std::vector<std::string> lines = log.Taken();
    ASSERT_EQ(lines.size(), 2u) << "the reader's error, then what it means for the career";
    EXPECT_EQ(lines[1], "error: '" + std::string(path.CStr()) + "': no Level element; the career list is empty.\n");
}

TEST_F(LevelsDescriptionTest, AListWithoutLevelsSaysTheCareerIsEmpty)
{
    struct Case {
        const char* xml;
        size_t levels;
        bool reported;
    } cases[] = {
        {"<Levels/>", 0, true},
        {"<Levels><level name=\"a\"/><Other/></Levels>", 0, true},
        {"<Levels><Level name=\"a\"/></Levels>", 1, false},
    };
    // The second case shows that a document with elements in it still counts as empty when none is
    // a "Level".
    for (const Case& c : cases) {
        Reset();
        LogCapture log;
        const String path = WriteTestFile("Levels.xml", c.xml);
        LevelsDescription::Load(path);
        EXPECT_EQ(static_cast<size_t>(CareerLevels.GetCount()), c.levels) << c.xml;
        const std::string line =
            "error: '" + std::string(path.CStr()) + "': no Level element; the career list is empty.\n";
        const std::vector<std::string> lines = log.Taken();
        // The exact line is counted and then the total, so that any further message would fail the
        // case as well.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), c.reported ? 1 : 0) << c.xml;
        EXPECT_EQ(lines.size(), c.reported ? 1u : 0u) << c.xml;
    }
}

TEST_F(LevelsDescriptionTest, DefaultRecordIsTheMenuLevel)
{
    Load("<L><Level name=\"A\" fireAvailable=\"false\"/></L>");
    // The default record takes the name "menu" but nothing from the loaded levels: fire is off for
    // level A and stays on here.
    LevelsDescription::SetDefaultName();
    EXPECT_EQ(DefaultLevelDescription.name, String("menu"));
    EXPECT_TRUE(DefaultLevelDescription.fireAvailable && DefaultLevelDescription.roadAvailable &&
                DefaultLevelDescription.hungerAvailable && DefaultLevelDescription.wishesAvailable &&
                DefaultLevelDescription.foodBoostAvailable);
    EXPECT_TRUE(SandboxLevels.IsEmpty());
}

}  // namespace
