/*
 * Checks the mappings between resource type numbers and text: the names read from XML, the key
 * word of each type, and the localized name for the HUD. The mappings are not inverses of each
 * other, because a key word can be shared by two types and some types have a key word but no XML
 * name. HUD names come from the shared text table, which the last test fills and clears again.
 */
#include "Game/goals/ResourceTypes.h"

#include "Engine/foundation/LocalizedText.h"
#include "Engine/foundation/TextEncoding.h"
#include "tests/Engine/foundation/LogCapture.h"
#include "tests/Engine/foundation/Printers.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char16_t* xmlName;
    int type;
};

// Spaces and tabs are trimmed at the ends only, so "Item Axe" is not recognized. Happiness is
// refused here although type 5 has that key word.
const NameCase parseCases[] = {
    {u"None", -1},
    {u"Food", 0},
    {u"gold", 1},
    {u"WOOD", 2},
    {u"Egg", 3},
    {u"People", 6},
    {u"ItemBoots", 8},
    {u"ItemEgg", 11},
    {u"ItemWhell", 20},
    {u"  itemaxe \t", 28},
    {u"ItemGoldStatuette", 29},
    {u"Happiness", -1},
    {u"Unknown", -1},
    {u"Item Axe", -1},
    {u"", -1},
};

TEST(ResourceTypesTest, ParseTrimsAndIgnoresCase)
{
    for (const NameCase& c : parseCases)
        EXPECT_EQ(ParseResourceType(c.xmlName), c.type) << static_cast<int>(c.xmlName[0]);
}

TEST(ResourceTypesTest, KeyWords)
{
    const struct {
        int type;
        const char* key;
    } cases[] = {
        {-2, "Unknown"}, {-1, "Unknown"}, {0, "Food"},     {3, "Egg"},     {4, "Unknown"},
        {5, "Happiness"}, {6, "People"},  {7, "Unknown"},  {8, "Boots"},   {11, "Egg"},
        {20, "Whell"},    {29, "GoldStatuette"},           {30, "Unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetResourceTypeKey(c.type), c.key) << c.type;
}

TEST(ResourceTypesTest, EveryItemHasAnXmlNameOfItsKey)
{
    for (int type = FirstItemType; type <= LastItemType; ++type) {
        // The prefix keeps items apart from resources: types 3 and 11 both have the key word Egg,
        // but "Egg" parses to 3 and "ItemEgg" to 11.
        String xmlName = String("Item") + GetResourceTypeKey(type);
        EXPECT_EQ(ParseResourceType(WidenString(xmlName)), type) << xmlName.CStr();
    }
}

TEST(ResourceTypesTest, HudNamesAreLocalizedForResourcesOnly)
{
    LocalizedText::Add("Hud.ItemName.Gold", u"Gold coins");
    EXPECT_EQ(GetResourceHudName(ResourceGold), WString(u"Gold coins"));
    EXPECT_EQ(GetResourceHudName(28), WString(u"Unknown item"));
    EXPECT_EQ(GetResourceHudName(ResourceHappiness), WString(u"Unknown item"));

    LogCapture log;
    // The table has no text for this key, so the key itself comes back and one line is logged.
    EXPECT_EQ(GetResourceHudName(ResourceNone), WString(u"Hud.ItemName.None"));
    ASSERT_EQ(log.Taken().size(), 1u);
    // The text table outlives the test, so the added entry must not leak into others.
    LocalizedText::Clear();
}

}  // namespace
