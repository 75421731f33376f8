// The hidden-object catalogue read from small Objects.xml files written by the tests, and the
// object kinds of the scene files.

#include "Game/hiddenobjects/HiddenObjectCatalog.h"

#include "Game/goals/ResourceTypes.h"
#include "tests/Engine/foundation/LogCapture.h"
#include "tests/Engine/foundation/Printers.h"
#include "tests/Game/app/TestFiles.h"
#include "tests/Game/effects/ReaderTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The catalogue is global state, so it is emptied on both sides of each test. Load writes the XML
// to a real file and reads it through the normal loader, and Find returns a pointer to the
// catalogue's entry or null.
class HiddenObjectCatalogTest : public ::testing::Test {
protected:
    void SetUp() override { ClearHiddenObjectCatalog(); }
    void TearDown() override { ClearHiddenObjectCatalog(); }

    static void Load(const std::string& xml) { LoadHiddenObjectCatalog(WriteTestFile("Objects.xml", xml)); }
    static const HiddenObjectType* Find(const char* name) { return FindHiddenObjectType(String(name)); }
};

// The blank after the comma in defaultValues is accepted, and the unknown attribute "other" does
// no harm. The second object leaves out the optional attributes, which then stay empty.
TEST_F(HiddenObjectCatalogTest, ReadsEveryAttribute)
{
    Load("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<Objects>\n"
         "  <Object name=\"CrashPlane.Teddybear\" image=\"/CrashPlane/Teddybear\"\n"
         "          interfaceImg=\"/CrashPlane/Teddybear_list\" defaultValues=\"Gold:5, Wood:2\" other=\"x\"/>\n"
         "  <Object name=\"Ship.Anchor\" image=\"/Ship/Anchor\"/>\n"
         "</Objects>\n");
    const HiddenObjectType* bear = Find("CrashPlane.Teddybear");
    ASSERT_NE(bear, nullptr);
    EXPECT_EQ(bear->image, String("/CrashPlane/Teddybear"));
    EXPECT_EQ(bear->interfaceImg, String("/CrashPlane/Teddybear_list"));
    EXPECT_EQ(bear->defaultValues.GetAmount(ResourceGold), 5);
    EXPECT_EQ(bear->defaultValues.GetAmount(ResourceWood), 2);

    const HiddenObjectType* anchor = Find("Ship.Anchor");
    ASSERT_NE(anchor, nullptr);
    EXPECT_TRUE(anchor->interfaceImg.IsEmpty()) << "the scene image serves";
    EXPECT_TRUE(anchor->defaultValues.IsEmpty());
}

// Objects are found at any depth, here inside a Group, and elements of another name are passed
// over. Markup names ignore case while the object's own name does not, so "twice" fails to find
// "Twice".
TEST_F(HiddenObjectCatalogTest, NamesAndCaseRules)
{
    Load("<Objects>\n"
         "  <Object name=\"Twice\" image=\"/first\"/>\n"
         "  <Group><Object name=\"Nested\"/></Group>\n"
         "  <OBJECT NAME=\"AnyCase\" Image=\"/any\"/>\n"
         "  <Object image=\"/nameless\"/>\n"
         "  <Object name=\"Twice\" image=\"/second\"/>\n"
         "  <Thing name=\"NotAnObject\"/>\n"
         "</Objects>\n");
    ASSERT_NE(Find("Twice"), nullptr);
    EXPECT_EQ(Find("Twice")->image, String("/second")) << "the later entry hides the earlier";
    EXPECT_NE(Find("Nested"), nullptr);
    ASSERT_NE(Find("AnyCase"), nullptr) << "element and attribute names in any case";
    EXPECT_EQ(Find("AnyCase")->image, String("/any"));
    EXPECT_EQ(Find("NotAnObject"), nullptr);
    EXPECT_EQ(Find("twice"), nullptr) << "lookups count case";
    EXPECT_EQ(Find(""), nullptr) << "nameless entries are dropped";
}

TEST_F(HiddenObjectCatalogTest, UnparsableValuesAreLeftOut)
{
    // Each pair is judged alone, and a bad one does not stop those after it. The first five fail
    // for want of a number, a known resource or a type name; only the last is complete, and
    // ItemAxe is type 28.
    Load("<O><Object name=\"Odd\" defaultValues=\"Gold:many,Nothing:3,Wood:,Food:x2,:4,ItemAxe:1\"/></O>");
    const HiddenObjectType* odd = Find("Odd");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->defaultValues.GetAmount(ResourceGold), 0);
    EXPECT_EQ(odd->defaultValues.GetAmount(ResourceWood), 0);
    EXPECT_EQ(odd->defaultValues.GetAmount(ResourceFood), 0);
    EXPECT_EQ(odd->defaultValues.GetCount(), 1) << "only the axe";
    EXPECT_EQ(odd->defaultValues.GetAmount(28), 1);
}

// The text ends inside the third element's name. The two finished elements stay in the catalogue,
// the cut one is not added, and the damage is reported once, not once per element. The log capture
// has to exist before the load to see that error.
TEST_F(HiddenObjectCatalogTest, ABrokenFileKeepsTheEntriesReadBeforeItsOneError)
{
    LogCapture log;
    Load("<Objects>\n  <Object name=\"First\"/>\n  <Object name=\"Second\"/>\n  <Object name=\"Cut");
    EXPECT_NE(Find("First"), nullptr);
    EXPECT_NE(Find("Second"), nullptr);
    EXPECT_EQ(Find("Cut"), nullptr);
    EXPECT_EQ(CountLoggedErrors(), 1);
}

TEST_F(HiddenObjectCatalogTest, ALoadReplacesTheTableButKeepsEarlierEntriesAlive)
{
    Load("<O><Object name=\"Old\" image=\"/old\"/></O>");
    // This pointer is used again after the next load. Replacing the table takes the entry out of
    // the lookup but must not free it, since other objects may still point to it.
    const HiddenObjectType* old = Find("Old");
    ASSERT_NE(old, nullptr);
    LoadHiddenObjectCatalog(MissingTestFile());
    EXPECT_EQ(Find("Old"), nullptr) << "the buckets are emptied first, even for a missing file";
    EXPECT_EQ(old->image, String("/old")) << "objects made from the entry keep it";
    Load("<O><Object name=\"New\"/></O>");
    EXPECT_NE(Find("New"), nullptr);
    EXPECT_EQ(Find("Old"), nullptr);
}

// Unlike resource names, these are neither trimmed nor matched in any case: "Task" and " task"
// both fall back to the interface kind, as does any unknown word. A wrong spelling in a scene file
// therefore gives an interface object and no failure.
TEST(ParseHiddenObjectKind, NamesTheFiveKindsExactly)
{
    const struct {
        const char16_t* text;
        HiddenObjectKind kind;
    } cases[] = {
        {u"bonus", HiddenObjectBonus},         {u"task", HiddenObjectTask},
        {u"interface", HiddenObjectInterface}, {u"light", HiddenObjectLight},
        {u"special", HiddenObjectSpecial},     {u"Task", HiddenObjectInterface},
        {u"BONUS", HiddenObjectInterface},     {u" task", HiddenObjectInterface},
        {u"", HiddenObjectInterface},          {u"other", HiddenObjectInterface},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseHiddenObjectKind(WString(c.text)), c.kind) << ::testing::PrintToString(WString(c.text));
}

} // namespace
