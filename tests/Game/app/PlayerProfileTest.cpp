// One Player element read and written back, the flag and item bits, the level results and
// their index, and trophy progress.

#include "Engine/foundation/XmlReader.h"
#include "Engine/foundation/XmlWriter.h"
#include "Game/app/Balance.h"
#include "Game/app/PlayerProfile.h"
#include "tests/Engine/foundation/LogCapture.h"
#include "tests/Game/app/ProfilesTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using profiletest::CareerListForTest;

// Copies an Array into a std::vector, so a test can compare a whole list in one expectation and
// gtest prints both lists when they differ.
std::vector<int> Values(const Array<int>& list)
{
    return std::vector<int>(list.begin(), list.end());
}

// Reads the first element of the text as a Player; the answer of ReadXml.
bool ReadPlayer(const std::string& xml, PlayerProfile& profile)
{
    // The reader works on a byte array, so the text is copied without its terminating null; the
    // count is the length of the string alone.
    Array<uint8_t> bytes;
    bytes.SetCount(static_cast<int>(xml.size()));
    std::memcpy(bytes.GetData(), xml.data(), xml.size());
    XmlReader reader(bytes);
    // ReadXml is called with the reader on the start tag of the Player. This has to be an EXPECT:
    // gtest's ASSERT macros return without a value and so do not compile in a function that
    // returns bool.
    EXPECT_TRUE(reader.IsStartElement()) << xml;
    return profile.ReadXml(reader);
}

// The Player element as the profiles file holds it, without the declaration.
std::string WritePlayer(const PlayerProfile& profile)
{
    // open_memstream sets these two, but they are valid only after the stream has been flushed or
    // closed. The buffer is allocated by the C library and belongs to the caller.
    char* buffer = nullptr;
    size_t length = 0;
    FILE* file = open_memstream(&buffer, &length);
    {
        XmlWriter writer(file, XmlWriterSettings());
        profile.WriteXml(writer);
        // The close has to come before buffer and length are used below, or they could still lack
        // the end of the text.
        EXPECT_TRUE(writer.Close());
    }
    const std::string text(buffer, length);
    // The text was copied into a std::string on the line before, so the stream's memory can go.
    std::free(buffer);
    // The searched piece is four characters long, so the text after it starts at position + 4, on
    // the Player tag. If no declaration is found the whole text is returned.
    const size_t declarationEnd = text.find("?>\r\n");
    return declarationEnd == std::string::npos ? text : text.substr(declarationEnd + 4);
}

// One row of the table: the element to read, what the profile must then hold, and pieces that the
// element written back must or must not contain. The pieces are searched for one by one, so their
// order in the lists does not matter.
struct RoundTripCase {
    const char* what;
    std::string player;
    // Takes the profile by a non-const reference because a check may also change it; the text is
    // written after the check and shows such changes.
    std::function<void(PlayerProfile&)> check;
    std::vector<std::string> written;
    std::vector<std::string> notWritten;
};

TEST(PlayerProfileTest, PlayerElementsReadAndWriteBack)
{
    // Six levels, so the indexes run from 0 to 5. The list has to be in place before a Player is
    // read, since the level numbers are limited by it and records find their level through its
    // names, such as "level1" for index 1.
    CareerListForTest career(6);
    const std::string zeros = "0,0,0,0,0,0,0,0,0,0,0,0";
    const RoundTripCase cases[] = {
        {"defaults write only what is always written", "<Player name=\"Anna\"/>",
         [](PlayerProfile& p) {
             EXPECT_EQ(p.name, u"Anna");
             EXPECT_EQ(p.uid, 0u);
             // The string form of uid 0 has eight digits, yet the attribute itself is left out of
             // the written element, as the last list of this row demands.
             EXPECT_EQ(p.GetUidString(), "00000000");
         },
         {"<Player name=\"Anna\" trophies=\"" + zeros +
          "\" isWindowed=\"false\" soundVolume=\"100\" musicVolume=\"100\" profileVersion=\"2\" />"},
         {"uid=", "flags=", "itemsAcquired=", "Completed=", "Level="}},
        {"flags are stored complemented", "<Player name=\"a\" flags=\"4294967290\"/>",
         [](PlayerProfile& p) { EXPECT_EQ(p.flags, 5u); }, {"flags=\"4294967290\""}, {}},
        {"items are stored complemented", "<Player name=\"a\" itemsAcquired=\"4294967294\"/>",
         [](PlayerProfile& p) {
             // 4294967294 is 0xFFFFFFFE, whose complement is 1. Bit 0 belongs to item 8, because
             // the bits are counted from item 8 on.
             EXPECT_EQ(p.itemsAcquired, 1u);
             EXPECT_TRUE(p.HasItem(8));
         },
         {"itemsAcquired=\"4294967294\""}, {}},
        {"a short trophy list is filled with zeros", "<Player name=\"a\" trophies=\"3,0,7\"/>",
         [](PlayerProfile& p) {
             // The three values of the text keep their places and nine zeros follow. The trophy
             // levels get the same length, so one index fits both lists.
             EXPECT_EQ(Values(p.trophies), (std::vector<int>{3, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
             EXPECT_EQ(Values(p.trophyLevels), std::vector<int>(12, 0));
         },
         {"trophies=\"3,0,7,0,0,0,0,0,0,0,0,0\""}, {}},
        {"a long trophy list is cut to the game's trophies", "<Player name=\"a\" trophies=\"1," + zeros + ",4,5\"/>",
         [](PlayerProfile& p) {
             // The text holds 1, twelve zeros, 4 and 5, which makes 15 values. The first 12 stay,
             // and the last three, 0, 4 and 5, are dropped.
             EXPECT_EQ(Values(p.trophies), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
             EXPECT_EQ(p.trophyLevels.GetCount(), 12);
             EXPECT_EQ(p.levelTrophyProgress.GetCount(), 12);
             // Index 13 is where the 4 stood in the text. Progress for it must not make the list
             // grow again.
             p.AddTrophyProgress(13, 1);
             EXPECT_EQ(p.trophies.GetCount(), 12);
         },
         {"trophies=\"1,0,0,0,0,0,0,0,0,0,0,0\" "}, {",4"}},
        {"levels past the career list", "<Player name=\"a\" currentCareerLevel=\"9\" numCareerLevelsCompleted=\"9\"/>",
         [](PlayerProfile& p) {
             // The current level is an index, so 9 comes down to 5, the last of six levels. The
             // completed levels are a count, so 9 may stay as high as 6.
             EXPECT_EQ(p.currentCareerLevel, 5);
             EXPECT_EQ(p.numCareerLevelsCompleted, 6);
         },
         {"numCareerLevelsCompleted=\"6\" currentCareerLevel=\"5\""}, {}},
        {"negative levels become 0",
         "<Player name=\"a\" currentCareerLevel=\"-3\" numCareerLevelsCompleted=\"-2\" currentSandboxLevel=\"-1\" "
         "numSandboxLevelsCompleted=\"-7\"/>",
         [](PlayerProfile& p) {
             // Zero is also the value that is not written: the row expects none of the four
             // attributes in the text that goes back out.
             EXPECT_EQ(p.currentCareerLevel, 0);
             EXPECT_EQ(p.numCareerLevelsCompleted, 0);
             EXPECT_EQ(p.currentSandboxLevel, 0);
             EXPECT_EQ(p.numSandboxLevelsCompleted, 0);
         },
         {}, {"Completed=", "Level="}},
        {"the empty sandbox list holds every sandbox index at 0",
         "<Player name=\"a\" currentSandboxLevel=\"4\" numSandboxLevelsCompleted=\"4\"/>",
         [](PlayerProfile& p) {
             // With no sandbox levels there is no last index to fall back to; the limit must stop
             // at 0 and not at count - 1, which would be -1.
             EXPECT_EQ(p.currentSandboxLevel, 0);
             EXPECT_EQ(p.numSandboxLevelsCompleted, 0);
         },
         {}, {"Sandbox"}},
        {"a uid of three characters is ignored", "<Player name=\"a\" uid=\"abc\"/>",
         [](PlayerProfile& p) { EXPECT_EQ(p.uid, 0u); }, {}, {"uid="}},
        {"a uid is read as hexadecimal and written in upper case", "<Player name=\"a\" uid=\"0000abcd\"/>",
         [](PlayerProfile& p) { EXPECT_EQ(p.uid, 0xABCDu); }, {"<Player name=\"a\" uid=\"0000ABCD\" "}, {}},
        {"attribute names in any case, booleans in any case",
         "<Player NAME=\"Bo\" ISWINDOWED=\"TRUE\" SoundVolume=\"35\" musicvolume=\"70\"/>",
         [](PlayerProfile& p) {
             EXPECT_EQ(p.name, u"Bo");
             EXPECT_TRUE(p.isWindowed);
             EXPECT_EQ(p.soundVolume, 35);
             EXPECT_EQ(p.musicVolume, 70);
         },
         {"isWindowed=\"true\" soundVolume=\"35\" musicVolume=\"70\""}, {}},
        {"records in any case; other attributes and elements are passed over",
         "<Player name=\"a\" colour=\"red\"><Hat><CareerRecord levelName=\"level0\" days=\"1\"/></Hat>"
         "<sandboxrecord levelName=\"s\" days=\"4\"/>"
         "<careerrecord LEVELNAME=\"level1\" days=\"2\" scores=\"18446744073709551615\" isExpertResult=\"True\"/>"
         "</Player>",
         [](PlayerProfile& p) {
             // The CareerRecord inside Hat does not count, so an unknown element has to be passed
             // over together with its content and not just its start tag.
             ASSERT_EQ(p.careerRecords.GetCount(), 1);
             EXPECT_EQ(p.careerRecords[0].levelName, "level1");
             EXPECT_EQ(p.careerRecords[0].result.days, 2);
             // This is 2 to the power 64 minus 1, the largest value of an unsigned 64-bit number.
             // Reading it through a signed or a shorter type would change it.
             EXPECT_EQ(p.careerRecords[0].result.scores, 18446744073709551615ull);
             EXPECT_TRUE(p.careerRecords[0].result.isExpertResult);
             // The sandbox record stands before the career record in the text read but after it in
             // the text written: the two kinds are kept in separate lists, and the career records
             // go out first.
             ASSERT_EQ(p.sandboxRecords.GetCount(), 1);
             LevelResult result;
             EXPECT_TRUE(p.GetCareerResult(1, result));
             // Level 0 is named only by the record inside Hat, so it has no result.
             EXPECT_FALSE(p.GetCareerResult(0, result));
         },
         {"profileVersion=\"2\">\r\n"
          "  <CareerRecord levelName=\"level1\" days=\"2\" scores=\"18446744073709551615\" isExpertResult=\"true\" />\r\n"
          "  <SandboxRecord levelName=\"s\" days=\"4\" scores=\"0\" isExpertResult=\"false\" />\r\n"
          "</Player>"},
         {"colour", "Hat"}},
        {"two records of one level both stay; the second gives the result",
         "<Player name=\"a\"><CareerRecord levelName=\"level2\" days=\"1\"/>"
         "<CareerRecord levelName=\"level2\" days=\"2\"/></Player>",
         [](PlayerProfile& p) {
             EXPECT_EQ(p.careerRecords.GetCount(), 2);
             LevelResult result;
             // Level 2 is looked up through the result index, which points to the later of its two
             // records. The earlier one, with 1 day, stays in the list and is written back too.
             ASSERT_TRUE(p.GetCareerResult(2, result));
             EXPECT_EQ(result.days, 2);
         },
         {"levelName=\"level2\" days=\"1\"", "levelName=\"level2\" days=\"2\""}, {}},
        {"a version 2 profile reads", "<Player name=\"a\" profileVersion=\"2\"/>",
         [](PlayerProfile& p) { EXPECT_EQ(p.name, u"a"); }, {"profileVersion=\"2\""}, {}},
    };
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerProfile profile;
        // A failed ASSERT leaves the whole test, so the rows after a Player that cannot be read
        // are not run.
        ASSERT_TRUE(ReadPlayer(c.player, profile));
        c.check(profile);
        // Written after the check on purpose of the trophy row: had its progress for index 13 been
        // stored, the text would show it.
        const std::string written = WritePlayer(profile);
        for (const std::string& piece : c.written)
            EXPECT_NE(written.find(piece), std::string::npos) << written;
        for (const std::string& piece : c.notWritten)
            EXPECT_EQ(written.find(piece), std::string::npos) << written;
        // What was written reads back to the same element.
        PlayerProfile again;
        ASSERT_TRUE(ReadPlayer(written, again));
        // The first text may differ from the row's input through limits, filled lists and letter
        // case. From then on it must be stable, and comparing the texts covers every attribute and
        // record that is written.
        EXPECT_EQ(WritePlayer(again), written);
    }
}

// A list far longer than the game's trophies costs one line in the log, once: what is written
// back holds only the game's trophies.
TEST(PlayerProfileTest, AHugeTrophyListIsCutOnceWithOneLogLine)
{
    // One 7 and then 199999 ones make 200000 values. Twelve are kept, which leaves the 199988
    // named in the warning.
    std::string numbers = "7";
    for (int i = 1; i < 200000; ++i)
        numbers += ",1";
    LogCapture capture;
    PlayerProfile profile;
    // The trophies stand before the name in this element, yet the warning names 'Ann'. It can
    // therefore be logged only after the name has been read, not while the list is being cut.
    ASSERT_TRUE(ReadPlayer("<Player trophies=\"" + numbers + "\" name=\"Ann\"/>", profile));
    EXPECT_EQ(Values(profile.trophies), (std::vector<int>{7, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(LogCapture::Taken(),
              std::vector<std::string>{"warning: the player 'Ann' has 200000 trophy values; the 199988 past the "
                                       "game's 12 trophies are dropped.\n"});
    const std::string written = WritePlayer(profile);
    EXPECT_NE(written.find("trophies=\"7,1,1,1,1,1,1,1,1,1,1,1\" "), std::string::npos) << written;
    PlayerProfile again;
    ASSERT_TRUE(ReadPlayer(written, again));
    // The text written back holds twelve values, so the second read has nothing to drop and the
    // first warning stays the only line.
    EXPECT_EQ(LogCapture::Taken().size(), 1u);
}

TEST(PlayerProfileTest, AnotherVersionIsRefusedAtOnce)
{
    // A newer number, an older one, a word and an empty value: a profileVersion that is present
    // has to be 2. A Player without the attribute is still read, as the table above shows.
    for (const char* version : {"3", "1", "two", ""}) {
        SCOPED_TRACE(version);
        PlayerProfile profile;
        EXPECT_FALSE(ReadPlayer(std::string("<Player name=\"a\" profileVersion=\"") + version +
                                    "\" uid=\"0000000A\"><CareerRecord levelName=\"x\"/></Player>",
                                profile));
        // The uid follows the version in the text. That it stays 0 shows that reading ends at the
        // refused version, before later attributes and the records are taken.
        EXPECT_EQ(profile.uid, 0u);
        EXPECT_TRUE(profile.careerRecords.IsEmpty());
    }
}

TEST(PlayerProfileTest, FlagsAndItemsAreBitsModulo32)
{
    PlayerProfile profile;
    profile.SetFlag(3, true);
    profile.SetFlag(33, true);
    // Flag 33 falls on bit 33 - 32 = 1, next to bit 3 of flag 3, which gives binary 1010.
    EXPECT_EQ(profile.flags, 0b1010u);
    EXPECT_TRUE(profile.HasFlag(1));
    // Flags 1 and 33 share a bit, so clearing 1 also takes away what was set through 33.
    profile.SetFlag(1, false);
    EXPECT_EQ(profile.flags, 0b1000u);

    profile.SetItemAcquired(11, true);
    profile.SetItemAcquired(29, true);
    profile.SetItemAcquired(7, true);  // bit 31
    // The bit is the item number less 8, modulo 32: 11 gives 3, 29 gives 21, and 7 gives -1, which
    // wraps to 31.
    EXPECT_EQ(profile.itemsAcquired, (1u << 3) | (1u << 21) | (1u << 31));
    // 43 - 8 = 35, which is bit 3 again, so item 43 answers for item 11.
    EXPECT_TRUE(profile.HasItem(11 + 32));
    profile.SetItemAcquired(11, false);
    EXPECT_FALSE(profile.HasItem(11));
}

TEST(PlayerProfileTest, CareerResultsByLevel)
{
    CareerListForTest career(3);
    PlayerProfile profile;
    LevelResult result;
    EXPECT_FALSE(profile.GetCareerResult(1, result));

    // The values are days, scores and the expert mark, in that order.
    profile.SetCareerResult(1, LevelResult{4, 500, true});
    ASSERT_EQ(profile.careerRecords.GetCount(), 1);
    EXPECT_EQ(profile.careerRecords[0].levelName, "level1");
    // A second result for the same level takes the place of the first, without a comparison of the
    // two: the expert mark is given up here as well. The count of 2 below comes from level 0
    // alone.
    profile.SetCareerResult(1, LevelResult{3, 700, false});
    profile.SetCareerResult(0, LevelResult{1, 1, false});
    EXPECT_EQ(profile.careerRecords.GetCount(), 2);
    ASSERT_TRUE(profile.GetCareerResult(1, result));
    EXPECT_EQ(result.days, 3);
    EXPECT_EQ(result.scores, 700u);
    // 700 of level 1 and 1 of level 0. The replaced 500 must not be counted.
    EXPECT_EQ(profile.GetTotalScore(), 701u);

    // Outside the list nothing is stored and nothing is found.
    profile.SetCareerResult(3, LevelResult{1, 1, false});
    // 3 is one past the last index of a list of three, and -1 lies before the first.
    profile.SetCareerResult(-1, LevelResult{1, 1, false});
    EXPECT_EQ(profile.careerRecords.GetCount(), 2);
    EXPECT_FALSE(profile.GetCareerResult(3, result));
}

TEST(PlayerProfileTest, ResultIndexTakesTheLastRecordForTheFirstLevelOfItsName)
{
    Array<LevelDescription> levels;
    // The name "a" stands at levels 0 and 2, so one name has two possible levels.
    for (const char* name : {"a", "b", "a", "c"}) {
        LevelDescription level;
        level.name = name;
        levels.Add(level);
    }
    Array<ProfileLevelRecord> records;
    // "B" differs from the level "b" in case only, and "zzz" names no level at all.
    for (const char* name : {"a", "B", "a", "zzz"}) {
        ProfileLevelRecord record;
        record.levelName = name;
        records.Add(record);
    }
    Array<int> index;
    // A leftover entry shows that the rebuild starts from an empty index and does not add to what
    // is there.
    index.Add(7);
    PlayerProfile::RebuildResultIndex(records, index, levels);
    // The index has one entry per level, holding a record number or -1. Record 2 is the last "a"
    // and goes to level 0; level 2, the second "a", stays at -1. "B" does not match "b", so names
    // are compared with their case here, unlike the XML names.
    EXPECT_EQ(Values(index), (std::vector<int>{2, -1, -1, -1}));
}

// Puts a table of its own into Balance::TrophyThresholds, which is shared by the whole program,
// and gives the old one back when it goes out of scope. It has to be a named object: a temporary
// would restore the table at the end of its own statement.
class TrophyThresholdsForTest {
public:
    // saved_ is filled in the initializer list, before the body clears the shared table.
    explicit TrophyThresholdsForTest(const std::vector<int>& values) : saved_(Balance::TrophyThresholds)
    {
        Balance::TrophyThresholds.Clear();
        for (int value : values)
            Balance::TrophyThresholds.Add(value);
    }
    // Runs also when a failed ASSERT leaves the test early, so later tests find the table as it
    // was.
    ~TrophyThresholdsForTest() { Balance::TrophyThresholds = saved_; }

private:
    Array<int> saved_;
};

TEST(PlayerProfileTest, TrophyProgressRaisesSilverThenGold)
{
    // Silver at 10 + t, gold at 100 + t; the expert trophy's gold is unreachable.
    std::vector<int> thresholds;
    // The table is one flat list: the silver threshold of trophy t is at t and its gold threshold
    // at 12 + t, 24 entries in all. The two loops must keep this order.
    for (int t = 0; t < 12; ++t)
        thresholds.push_back(10 + t);
    for (int t = 0; t < 12; ++t)
        thresholds.push_back(t == 11 ? Balance::TrophyUnreachable : 100 + t);
    TrophyThresholdsForTest table(thresholds);

    PlayerProfile profile;
    // Trophy 1 has silver at 11 and gold at 101, so 5 is not enough.
    EXPECT_FALSE(profile.AddTrophyProgress(1, 5));
    // 5 + 6 is exactly 11: reaching the threshold counts, it need not be passed.
    EXPECT_TRUE(profile.AddTrophyProgress(1, 6));
    EXPECT_EQ(profile.trophyLevels[1], 1);
    // True is returned for a step up in level, not for holding one: at 12 the trophy is still
    // silver.
    EXPECT_FALSE(profile.AddTrophyProgress(1, 1));
    EXPECT_TRUE(profile.AddTrophyProgress(1, 200));
    EXPECT_EQ(profile.trophyLevels[1], 2);
    // 5 + 6 + 1 + 200; the progress of the level has gathered the same sum.
    EXPECT_EQ(profile.trophies[1], 212);
    EXPECT_EQ(profile.levelTrophyProgress[1], 212);

    // Straight to gold in one step.
    EXPECT_TRUE(profile.AddTrophyProgress(3, 500));
    EXPECT_EQ(profile.trophyLevels[3], 2);

    // The villagers always count as raised; their level is the level's to set.
    EXPECT_TRUE(profile.AddTrophyProgress(5, 1));
    EXPECT_EQ(profile.trophyLevels[5], 0);

    // 1000 is past silver at 21, and with gold out of reach the level stays 1.
    EXPECT_TRUE(profile.AddTrophyProgress(11, 1000));
    EXPECT_EQ(profile.trophyLevels[11], 1);

    // Progress stops at 36000, also from a value near the int limit.
    profile.AddTrophyProgress(2, 40000);
    EXPECT_EQ(profile.trophies[2], 36000);
    profile.trophies[4] = 0x7FFFFFF0;
    // The two values add up to more than an int holds. Without a check before or a wider type in
    // the sum, the result would overflow instead of stopping at the limit.
    profile.AddTrophyProgress(4, 0x7FFFFFF0);
    EXPECT_EQ(profile.trophies[4], 36000);

    // Trophies the lists do not hold change nothing.
    EXPECT_FALSE(profile.AddTrophyProgress(12, 1));
    EXPECT_FALSE(profile.AddTrophyProgress(-1, 1));
}

TEST(PlayerProfileTest, TrophiesWithoutThresholdsAreNeverRaised)
{
    TrophyThresholdsForTest table({});
    PlayerProfile profile;
    // With an empty table the progress is still added, but there is nothing to compare it with, so
    // the level stays 0.
    EXPECT_FALSE(profile.AddTrophyProgress(0, 36000));
    EXPECT_EQ(profile.trophies[0], 36000);
    EXPECT_EQ(profile.trophyLevels[0], 0);
    // The lists are open to the outside and can be shorter than the game's trophies, so even index
    // 0 has to be checked against the real count.
    profile.trophies.Clear();
    EXPECT_FALSE(profile.AddTrophyProgress(0, 1));
}

} // namespace
