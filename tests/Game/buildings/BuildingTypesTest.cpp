/*
 * Checks the functions that turn a building type's number into a name, a display text, a price and
 * a produced resource, and the parser that turns a name back into a number. Names and numbers must
 * agree in both directions, since the display text's key is built from the same name. Numbers
 * outside the range have defined answers throughout. Two tests write to process-wide tables, the
 * localized texts and the balance rows, and empty what they filled.
 */
#include "Game/buildings/BuildingTypes.h"

#include "Engine/foundation/LocalizedText.h"
#include "Engine/foundation/TextEncoding.h"
#include "Game/app/Balance.h"
#include "Game/goals/ResourceTypes.h"
#include "tests/Engine/foundation/LogCapture.h"
#include "tests/Engine/foundation/Printers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The last named type is 67; 68 and the negative numbers all give UNKNOWN. The narrow and wide
// functions must return the same text.
TEST(BuildingTypesTest, NamesInTypeOrder)
{
    const struct {
        int type;
        const char* name;
    } cases[] = {
        {0, "MainBuilding"}, {5, "SavageHut"},   {16, "PigFarm"},  {19, "WheatField"},
        {27, "DefensiveTower"}, {35, "UFO"},     {42, "BridgePendantWithoutShadow"},
        {54, "TreeBase"},    {67, "TreeJungle2"}, {68, "UNKNOWN"}, {-1, "UNKNOWN"},
        {-2, "UNKNOWN"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(GetBuildingTypeName(c.type), c.name) << c.type;
        EXPECT_EQ(WString(GetBuildingTypeNameW(c.type)), WidenString(c.name)) << c.type;
    }
}

TEST(BuildingTypesTest, EveryNameParsesBackToItsType)
{
    for (int type = 0; type < BuildingTypeCount; ++type)
        EXPECT_EQ(ParseBuildingType(GetBuildingTypeNameW(type)), type) << type;
}

// Only the ends are trimmed: a space inside the name makes it unknown. UNKNOWN itself parses to no
// type, so the name given for a bad number never turns into a usable one.
TEST(BuildingTypesTest, ParseTrimsAndIgnoresCase)
{
    const struct {
        const char16_t* text;
        int type;
    } cases[] = {
        {u"  pigfarm\t", 16}, {u"ANY", AnyBuildingType}, {u"any", AnyBuildingType},
        {u"", NoBuildingType}, {u"Pig Farm", NoBuildingType}, {u"UNKNOWN", NoBuildingType},
        {u"Hut2", NoBuildingType},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseBuildingType(c.text), c.type);
}

TEST(BuildingTypesTest, InvalidTypesAreOutsideTheRange)
{
    EXPECT_TRUE(IsInvalidBuildingType(AnyBuildingType));
    EXPECT_TRUE(IsInvalidBuildingType(NoBuildingType));
    EXPECT_TRUE(IsInvalidBuildingType(BuildingTypeCount));
    EXPECT_FALSE(IsInvalidBuildingType(0));
    EXPECT_FALSE(IsInvalidBuildingType(BuildingTypeCount - 1));
}

TEST(BuildingTypesTest, DisplayNameLooksUpTheTypeKey)
{
    // A missing key is logged only at its first miss in the process: the table starts empty.
    LocalizedText::Clear();
    LocalizedText::Add("Hud.BuildingName.PigFarm", u"Pig farm");
    EXPECT_EQ(GetBuildingDisplayName(16), WString(u"Pig farm"));
    // Capturing starts after the successful lookup, so the single line expected belongs to the
    // missing key. A miss returns the key itself as the text.
    LogCapture log;
    EXPECT_EQ(GetBuildingDisplayName(-1), WString(u"Hud.BuildingName.UNKNOWN"));
    ASSERT_EQ(log.Taken().size(), 1u);
    EXPECT_NE(log.Taken()[0].find("Hud.BuildingName.UNKNOWN"), std::string::npos);
    LocalizedText::Clear();
}

TEST(BuildingTypesTest, CostIsACopyOfTheRow)
{
    BuildingSettings& hut = Balance::GetBuildingSettings(1);
    hut.upgrades.SetCount(2);
    hut.upgrades[0].cost = ResourceSet(ResourceWood, 30);
    hut.upgrades[1].cost = ResourceSet(ResourceGold, 50);
    ResourceSet cost = GetBuildingCost(1, 0);
    // The addition changes only the local set; the row must still say 30, or pricing a building
    // once would alter its price for good.
    cost.Add(ResourceWood, 5);
    EXPECT_EQ(GetBuildingCost(1, 0).GetAmount(ResourceWood), 30);
    // Without a row number the first row is used.
    EXPECT_EQ(GetBuildingCost(1).GetAmount(ResourceWood), 30);
    EXPECT_EQ(GetBuildingCost(1, 1).GetAmount(ResourceGold), 50);
    hut.upgrades.Clear();
}

// Types that produce nothing, and the invalid -1, give ResourceNone, so callers may pass a number
// without checking it first.
TEST(BuildingTypesTest, ProducedResources)
{
    const struct {
        int type;
        int resource;
    } cases[] = {
        {0, ResourceGold},  {5, ResourceGold},  {6, ResourceNone},  {15, ResourceWood},
        {16, ResourceFood}, {18, ResourceFood}, {19, ResourceNone}, {23, ResourceGold},
        {25, ResourceGold}, {26, ResourceNone}, {50, ResourceFood}, {51, ResourceFood},
        {52, ResourceGold}, {53, ResourceGem},  {54, ResourceWood}, {55, ResourceNone},
        {-1, ResourceNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetBuildingTypeResource(c.type), c.resource) << c.type;
}

}  // namespace
