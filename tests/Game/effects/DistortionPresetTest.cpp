// The distortion presets read from small DistortionPresets.xml files written by the tests, and
// the lookup with its default.

#include "Game/effects/decor/DistortionPreset.h"

#include "tests/Engine/foundation/LogCapture.h"
#include "tests/Game/app/TestFiles.h"
#include "tests/Game/effects/ReaderTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes XML to a test file, loads it into the global DistortionPresets map and looks presets up
// by name. The map outlives a test, so it is emptied before and after each one. Find returns a
// copy, and for a name not in the map it gives the all-zero default, so a zero result alone does
// not tell a missing preset from one whose values are zero.
class DistortionPresetTest : public ::testing::Test {
protected:
    void SetUp() override { DistortionPresets.clear(); }
    void TearDown() override { DistortionPresets.clear(); }

    static void Load(const std::string& xml) { LoadDistortionPresets(WriteTestFile("DistortionPresets.xml", xml)); }
    static DistortionPreset Find(const char* name) { return FindDistortionPreset(String(name)); }
};

void ExpectAllZero(const DistortionPreset& p)
{
    EXPECT_EQ(p.gridSizeX, 0);
    EXPECT_EQ(p.gridSizeY, 0);
    for (float value : {p.amplitudeX, p.frequencyX, p.lengthX, p.phaseOffsetX, p.amplitudeY, p.frequencyY,
                        p.lengthY, p.phaseOffsetY})
        EXPECT_EQ(value, 0);
}

TEST_F(DistortionPresetTest, ReadsEveryAttribute)
{
    Load("<?xml version=\"1.0\"?>\n"
         "<Presets>\n"
         "  <TapesTails gridSize=\"8 4\" amplitudeX=\"0.01\" frequencyX=\"1.5\" lengthX=\"0.5\" phaseOffsetX=\"0.25\"\n"
         "              amplitudeY=\"0.02\" frequencyY=\"2\" lengthY=\"-1\" phaseOffsetY=\"0.125\" other=\"9\"/>\n"
         "</Presets>\n");
    // The first number of gridSize is X and the second Y. The attribute named other is unknown and
    // must not disturb the rest.
    const DistortionPreset p = Find("TapesTails");
    EXPECT_EQ(p.gridSizeX, 8);
    EXPECT_EQ(p.gridSizeY, 4);
    EXPECT_FLOAT_EQ(p.amplitudeX, 0.01f);
    EXPECT_FLOAT_EQ(p.frequencyX, 1.5f);
    EXPECT_FLOAT_EQ(p.lengthX, 0.5f);
    EXPECT_FLOAT_EQ(p.phaseOffsetX, 0.25f);
    EXPECT_FLOAT_EQ(p.amplitudeY, 0.02f);
    EXPECT_FLOAT_EQ(p.frequencyY, 2.0f);
    EXPECT_FLOAT_EQ(p.lengthY, -1.0f);
    EXPECT_FLOAT_EQ(p.phaseOffsetY, 0.125f);
    EXPECT_EQ(DistortionPresets.size(), 1u) << "the root is no preset";
}

TEST_F(DistortionPresetTest, EveryElementBelowTheRootIsAPresetUnderItsExactName)
{
    Load("<P>\n"
         "  <RopeTails gridSize=\"2 2\"/>\n"
         "  <Group gridSize=\"3 3\"><ShipTails gridSize=\"4 4\"/></Group>\n"
         "  <RopeTails gridSize=\"5\"/>\n"
         "  <Caps GRIDSIZE=\"6 6\"/>\n"
         "</P>\n");
    // Group is both a preset and the parent of another, so the walk has to store an element and
    // also go down into it.
    EXPECT_EQ(Find("Group").gridSizeX, 3);
    EXPECT_EQ(Find("ShipTails").gridSizeX, 4) << "at any depth";
    EXPECT_EQ(Find("RopeTails").gridSizeX, 5) << "a later element replaces the earlier";
    // The later element replaces the whole preset: its missing second number gives 0 and does not
    // keep the 2 read earlier.
    EXPECT_EQ(Find("RopeTails").gridSizeY, 0);
    EXPECT_EQ(Find("Caps").gridSizeX, 0) << "attribute names count case";
    ExpectAllZero(Find("ropetails"));
}

TEST_F(DistortionPresetTest, AnUnknownNameGivesTheAllZeroDefault)
{
    // The one preset present has values other than zero, so a lookup that wrongly returned it
    // would fail the checks.
    Load("<P><Known gridSize=\"2 2\" amplitudeX=\"1\"/></P>");
    ExpectAllZero(Find("Unknown"));
    ExpectAllZero(Find(""));
    ExpectAllZero(DefaultDistortionPreset);
}

TEST_F(DistortionPresetTest, ValuesThatDoNotParseGiveZero)
{
    Load("<P><Bad gridSize=\"wide tall\" amplitudeX=\"big\" frequencyX=\"\" lengthX=\"-\" phaseOffsetY=\"x1\"/></P>");
    // Checks that the entry exists, because a missing one would give the default and pass the zero
    // check as well.
    ASSERT_EQ(DistortionPresets.count(String("Bad")), 1u);
    ExpectAllZero(Find("Bad"));
}

TEST_F(DistortionPresetTest, ABrokenFileKeepsThePresetsReadBeforeItsOneError)
{
    LogCapture log;
    // The text ends inside the third element's tag, so that element is never complete and must not
    // be stored, while the two before it are.
    Load("<P>\n  <First gridSize=\"2 2\"/>\n  <Second gridSize=\"3 3\"/>\n  <Third gridSize=\"4 4\"");
    EXPECT_EQ(Find("First").gridSizeX, 2);
    EXPECT_EQ(Find("Second").gridSizeX, 3);
    // Counted in the map directly, since Find would answer with the default.
    EXPECT_EQ(DistortionPresets.count(String("Third")), 0u);
    EXPECT_EQ(CountLoggedErrors(), 1);
}

TEST_F(DistortionPresetTest, AGridTooLargeToDrawIsReportedOnce)
{
    LogCapture log;
    Load("<P><Huge gridSize=\"100000 2\"/></P>");
    EXPECT_EQ(Find("Huge").gridSizeX, 100000) << "kept as written; the distortion cuts it";
    ASSERT_EQ(LogCapture::Taken().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix: the message is a warning, not an error.
    EXPECT_EQ(LogCapture::Taken()[0].rfind("warning: ", 0), 0u) << LogCapture::Taken()[0];
}

} // namespace
