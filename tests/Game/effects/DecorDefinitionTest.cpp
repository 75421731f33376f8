// The decor table read from small Props.xml files written by the tests.

#include "Game/effects/decor/DecorDefinition.h"

#include "Engine/foundation/String.h"
#include "Engine/foundation/TextEncoding.h"
#include "tests/Engine/foundation/LogCapture.h"
#include "tests/Engine/foundation/Printers.h"
#include "tests/Game/app/TestFiles.h"
#include "tests/Game/effects/ReaderTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Reads small XML documents into the shared decor table and checks the records found by name. Each
// test passes its text to Load, which writes it to a file and has the real reader parse it, then
// looks records up with Find. The table is global, so it is cleared before and after each test;
// without that, records from one test could answer the lookups of another. The cases cover full
// and missing attributes, name matching, values that do not parse, and broken or absent files.
class DecorDefinitionTest : public ::testing::Test {
protected:
    void SetUp() override { ClearDecorDefinitions(); }
    void TearDown() override { ClearDecorDefinitions(); }

    static void Load(const std::string& xml) { LoadDecorDefinitions(WriteTestFile("Props.xml", xml)); }
    // The result points to a record held outside the test, so the loop below looks it up again
    // after each clear and load. It is null when the name is not in the table.
    static const DecorDefinition* Find(const char* name) { return FindDecorDefinition(String(name)); }
};

TEST_F(DecorDefinitionTest, ReadsEveryAttribute)
{
    // TRUE and true are both written to show that the case of a boolean value does not matter. The
    // unknown attribute other must not disturb the rest.
    Load("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<Props>\n"
         "  <Decor name=\"Forest.Tree.01\" image=\"Images/Props/Tree01\" lightImage=\"Images/Props/Tree01_light\"\n"
         "         animation=\"Animation/Props/Tree01\" zorder=\"-2\" origin=\"40 90\" noAmbientLight=\"TRUE\"\n"
         "         additive=\"true\" type=\"flying\" speed=\"1.5 3\" lightspeed=\"0.25\" alfa=\"0.5\"\n"
         "         offsetFlying=\"12\" other=\"x\"/>\n"
         "</Props>\n");
    const DecorDefinition* tree = Find("Forest.Tree.01");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->image, String("Images/Props/Tree01"));
    EXPECT_EQ(tree->lightImage, String("Images/Props/Tree01_light"));
    EXPECT_EQ(tree->animation, String("Animation/Props/Tree01"));
    EXPECT_EQ(tree->zorder, -2);
    EXPECT_EQ(tree->origin, IntPoint(40, 90));
    EXPECT_TRUE(tree->noAmbientLight);
    EXPECT_TRUE(tree->additive);
    EXPECT_EQ(tree->type, u"flying");
    EXPECT_TRUE(tree->flying);
    EXPECT_FALSE(tree->moving || tree->shining);
    EXPECT_FLOAT_EQ(tree->speed.min, 1.5f);
    EXPECT_FLOAT_EQ(tree->speed.max, 3.0f);
    EXPECT_FLOAT_EQ(tree->lightspeed, 0.25f);
    EXPECT_FLOAT_EQ(tree->alfa, 0.5f);
    EXPECT_FLOAT_EQ(tree->offsetFlying, 12.0f);
}

TEST_F(DecorDefinitionTest, MissingAttributesKeepTheirDefaults)
{
    Load("<Props><Decor name=\"Plain\"/></Props>");
    const DecorDefinition* plain = Find("Plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->image.IsEmpty() && plain->lightImage.IsEmpty() && plain->animation.IsEmpty());
    // The origin (-1, -1) marks a missing attribute, which keeps it apart from a real origin of
    // (0, 0).
    EXPECT_EQ(plain->origin, IntPoint(-1, -1)) << "half the image size";
    EXPECT_EQ(plain->zorder, 0);
    EXPECT_FALSE(plain->noAmbientLight || plain->additive || plain->moving || plain->flying || plain->shining);
    EXPECT_TRUE(plain->type.IsEmpty());
    EXPECT_EQ(plain->speed.min, 0);
    EXPECT_EQ(plain->speed.max, 0);
    EXPECT_EQ(plain->lightspeed, 0);
    EXPECT_EQ(plain->alfa, 0);
    EXPECT_EQ(plain->offsetFlying, 0);
}

TEST_F(DecorDefinitionTest, TypeFlagsNeedTheExactWord)
{
    const struct {
        const char* type;
        bool moving, flying, shining;
    } cases[] = {
        {"moving", true, false, false},  {"flying", false, true, false}, {"shining", false, false, true},
        {"Moving", false, false, false}, {"lightfly", false, false, false}, {"moving ", false, false, false},
    };
    for (const auto& c : cases) {
        // Every round uses the name D, so clearing first makes sure the record found comes from
        // this round's text.
        ClearDecorDefinitions();
        // The root element here is P and not Props, so these cases also rely on the reader
        // accepting another root name.
        Load(std::string("<P><Decor name=\"D\" type=\"") + c.type + "\"/></P>");
        const DecorDefinition* decor = Find("D");
        ASSERT_NE(decor, nullptr) << c.type;
        EXPECT_EQ(decor->moving, c.moving) << c.type;
        EXPECT_EQ(decor->flying, c.flying) << c.type;
        EXPECT_EQ(decor->shining, c.shining) << c.type;
        // The text is kept even when it sets no flag, as with Moving or the word with a trailing
        // space.
        EXPECT_EQ(decor->type, WidenString(String(c.type))) << "as written";
    }
}

TEST_F(DecorDefinitionTest, NamesAndNestingRules)
{
    // Element names match in any case but attribute names do not. DECOR is therefore read as a
    // record, while the one with Name counts as nameless and is left out.
    Load("<Props>\n"
         "  <Decor name=\"Twice\" zorder=\"1\"/>\n"
         "  <Group><Inner><Decor name=\"Nested\"/></Inner></Group>\n"
         "  <DECOR name=\"AnyCaseElement\"/>\n"
         "  <Decor Name=\"AttributeCaseCounts\" image=\"x\"/>\n"
         "  <Decor image=\"nameless\"/>\n"
         "  <Decor name=\"Twice\" zorder=\"2\"><Decor name=\"Child\"/></Decor>\n"
         "  <Other name=\"NotDecor\"/>\n"
         "</Props>\n");
    ASSERT_NE(Find("Twice"), nullptr);
    EXPECT_EQ(Find("Twice")->zorder, 2) << "the later record wins";
    EXPECT_NE(Find("Nested"), nullptr);
    // Child sits inside another Decor, so the reader has to go on into a record's own children.
    EXPECT_NE(Find("Child"), nullptr);
    EXPECT_NE(Find("AnyCaseElement"), nullptr);
    EXPECT_EQ(Find("AttributeCaseCounts"), nullptr);
    EXPECT_EQ(Find("NotDecor"), nullptr);
    EXPECT_EQ(Find("twice"), nullptr) << "lookups count case";
    EXPECT_EQ(Find(""), nullptr) << "nameless records are not entered";
    EXPECT_EQ(Find("Missing"), nullptr);
}

TEST_F(DecorDefinitionTest, ValuesThatDoNotParseGiveZero)
{
    Load("<P><Decor name=\"Bad\" zorder=\"front\" origin=\"left top\" speed=\"fast slow\" lightspeed=\"x\"\n"
         "            alfa=\"\" offsetFlying=\"-\" noAmbientLight=\"yes\"/></P>");
    const DecorDefinition* bad = Find("Bad");
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->zorder, 0);
    // The attribute is present but unreadable, so each part becomes 0. The default of (-1, -1)
    // applies only when the attribute is absent.
    EXPECT_EQ(bad->origin, IntPoint(0, 0));
    EXPECT_EQ(bad->speed.min, 0);
    EXPECT_EQ(bad->speed.max, 0);
    EXPECT_EQ(bad->lightspeed, 0);
    EXPECT_EQ(bad->alfa, 0);
    EXPECT_EQ(bad->offsetFlying, 0);
    EXPECT_FALSE(bad->noAmbientLight);
}

TEST_F(DecorDefinitionTest, ABrokenFileKeepsTheRecordsReadBeforeItsOneError)
{
    // The capture is set up before loading, so that it sees the errors the reader logs.
    LogCapture log;
    // The text stops inside an attribute name of the third record, so that record is never
    // complete and must not be entered, while the two before it stay.
    Load("<Props>\n  <Decor name=\"First\"/>\n  <Decor name=\"Second\" image=\"a\"/>\n  <Decor name=\"Cut\" ima");
    EXPECT_NE(Find("First"), nullptr);
    EXPECT_NE(Find("Second"), nullptr);
    EXPECT_EQ(Find("Cut"), nullptr);
    EXPECT_EQ(CountLoggedErrors(), 1);
}

TEST_F(DecorDefinitionTest, AMissingFileIsOneLoggedErrorAndAnEmptyTable)
{
    LogCapture log;
    LoadDecorDefinitions(MissingTestFile());
    EXPECT_EQ(Find("First"), nullptr);
    // Stops the test unless there is exactly one entry, since the next line reads entry 0.
    ASSERT_EQ(LogCapture::Taken().size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this checks that the
    // entry begins with the error prefix.
    EXPECT_EQ(LogCapture::Taken()[0].rfind("error: ", 0), 0u) << LogCapture::Taken()[0];
}

} // namespace
