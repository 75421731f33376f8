/*
 * Checks how Balance::Load turns an XML file into the game's settings. A test writes a small file,
 * loads it and reads the result from Balance's static fields, its tables or the text of
 * PrintBalance, while LogCapture holds the messages given on the way. Since the settings are
 * static and outlive a test, the defaults are restored around it and between loads within one.
 * Unknown names and unreadable numbers let loading go on, a wrong bool or a missing text ends the
 * reading, and the building rows and trophy thresholds are completed even then.
 */
#include "Game/app/Balance.h"

#include "tests/Engine/foundation/LogCapture.h"
#include "tests/Game/app/BalanceTestSupport.h"
#include "tests/Game/app/TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class BalanceTest : public ::testing::Test {
protected:
    // Both ends reset, so a test neither sees values an earlier one loaded nor leaves its own to
    // tests outside this fixture.
    void SetUp() override { ResetBalance(); }
    void TearDown() override { ResetBalance(); }

    // Loads a balance file made of the given root children.
    static void Load(const std::string& children)
    {
        Balance::Load(WriteTestFile("BalanceSettings.xml", "<?xml version=\"1.0\"?>\n<Balance>\n" +
                                                               children + "\n</Balance>\n"));
    }

    // The text is copied out before the temporary map goes. A key that isn't a setting gives an
    // empty string, not an error, so a misspelt key shows as a mismatch.
    static std::string Value(const std::string& key) { return PrintBalance()[key]; }

    static size_t CountLines(const std::vector<std::string>& lines, const std::string& part)
    {
        size_t count = 0;
        for (const std::string& line : lines)
            count += line.find(part) != std::string::npos;
        return count;
    }
};

TEST_F(BalanceTest, OverridesEveryKindOfValue)
{
    Load("<PayDayTime>0x10</PayDayTime>\n"
         "<MoveToRoadPriority>2.5</MoveToRoadPriority>\n"
         "<HumanSmileFrequency>12</HumanSmileFrequency>\n"
         "<NotConstructedBuildingIsBlinking>false</NotConstructedBuildingIsBlinking>"
         "<ShowPitSignGray>1</ShowPitSignGray>\n"
         "<HimanNotWishDinoEnemy>no</HimanNotWishDinoEnemy>\n"
         "<HumanGoalCelebrateCount>4 8</HumanGoalCelebrateCount>\n"
         "<FindTreasureItemsCount>7</FindTreasureItemsCount>\n"
         "<HumanWaitDelay>1.5 4</HumanWaitDelay>\n"
         "<FoodIconQuantityRatio>10,20,,40</FoodIconQuantityRatio>\n"
         "<HumanWishPriority>0.5,2</HumanWishPriority>\n"
         "<RoadCost>Wood:2, Gold:1</RoadCost>\n"
         "<BigWheatFieldConstructionCost>Food:5,Marble:3</BigWheatFieldConstructionCost>\n"
         "<ConstrTooltipPercentOffset>0.25 1</ConstrTooltipPercentOffset>\n"
         "<ConstrTooltipPixelOffset>-4</ConstrTooltipPixelOffset>\n"
         "<Level3GoalHumanWaitAreaSize>30 40.5</Level3GoalHumanWaitAreaSize>\n"
         "<scoresHAPPINESSfactor>75</scoresHAPPINESSfactor>\n"
         "<Debug ScaleResources=\"FALSE\" jumpresources=\"true\" bonusDropWay=\"BonusOnGrass\""
         " soundVolume=\"0.5\" unknownFlag=\"true\"/>");
    EXPECT_EQ(Balance::PayDayTime, 16);
    EXPECT_EQ(Balance::MoveToRoadPriority, 2.5f);
    EXPECT_EQ(Balance::HumanSmileFrequency, 12.0f);
    EXPECT_FALSE(Balance::NotConstructedBuildingIsBlinking);
    EXPECT_TRUE(Balance::ShowPitSignGray);
    EXPECT_FALSE(Balance::HimanNotWishDinoEnemy);
    EXPECT_EQ(Value("HumanGoalCelebrateCount"), "4..8");
    // One number fills both ends of this range, 7 giving 7..7. FireLightBlinkInterval, tested
    // further down, keeps its old upper end instead.
    EXPECT_EQ(Value("FindTreasureItemsCount"), "7..7");
    EXPECT_EQ(Value("HumanWaitDelay"), "1.5..4");
    // The gap between the two commas counts as an item of value 0, so the items after it keep
    // their places.
    EXPECT_EQ(Value("FoodIconQuantityRatio"), "[10,20,0,40]");
    EXPECT_EQ(Value("HumanWishPriority"), "[0.5,2]");
    EXPECT_EQ(Value("RoadCost"), "{2:2,1:1}");
    // The list replaces the default {1:20} rather than adding to it, and the Marble part leaves no
    // entry.
    EXPECT_EQ(Value("BigWheatFieldConstructionCost"), "{0:5}");
    EXPECT_EQ(Value("ConstrTooltipPercentOffset"), "(0.25 1)");
    // The missing second number becomes 0 and not the default -20.
    EXPECT_EQ(Value("ConstrTooltipPixelOffset"), "(-4 0)");
    EXPECT_EQ(Value("Level3GoalHumanWaitAreaSize"), "(30 40.5)");
    EXPECT_EQ(Balance::ScoresHappinessFactor, 75);
    EXPECT_FALSE(Balance::scaleResources);
    EXPECT_TRUE(Balance::jumpResources);
    EXPECT_EQ(Balance::bonusDropWay, BonusOnGrass);
    EXPECT_EQ(Balance::soundVolume, 0.5f);
    // Untouched values keep their defaults.
    EXPECT_EQ(Balance::DropBonusTime, 30);
    EXPECT_TRUE(Balance::returnAfterInterrupt);
}

TEST_F(BalanceTest, EmptyFileKeepsDefaultsAndGivesEveryTypeOneRow)
{
    LogCapture log;
    Balance::Load(WriteTestFile("Empty.xml", "<Balance/>"));
    EXPECT_EQ(Balance::PayDayTime, 10);
    for (int type = 0; type < BuildingTypeCount; ++type) {
        const BuildingSettings& settings = Balance::GetBuildingSettings(type);
        ASSERT_EQ(settings.upgrades.GetCount(), 1) << type;
        EXPECT_EQ(settings.upgrades[0].speed, 1.0f);
        EXPECT_TRUE(settings.upgrades[0].cost.IsEmpty());
    }
    // The thresholds exist even when the file has no trophy lists, two for each trophy; the
    // unreachable value stands in for the missing numbers.
    ASSERT_EQ(Balance::TrophyThresholds.GetCount(), 2 * Balance::TrophyCount);
    for (int threshold : Balance::TrophyThresholds)
        EXPECT_EQ(threshold, Balance::TrophyUnreachable);
    EXPECT_EQ(Balance::DayCycleStages, 0);
    // Each of the twelve trophy lists and the day cycle are reported once.
    EXPECT_EQ(CountLines(log.Taken(), "warning: "), 13u);
}

TEST_F(BalanceTest, KeyNamesMatchExactlyExceptTheSevenFactors)
{
    LogCapture log;
    // The first two keys match in any case, while paydaytime is unknown and PayDayTime keeps 10.
    // An unknown element is skipped with what it contains, so the 77 inside NoSuchKey isn't read
    // either, but DropBonusTime behind it is.
    Load("<scoresresourcesfactor>0.25</scoresresourcesfactor>\n"
         "<CREATURESTRACELIFETIME>3</CREATURESTRACELIFETIME>\n"
         "<paydaytime>99</paydaytime>\n"
         "<NoSuchKey><PayDayTime>77</PayDayTime></NoSuchKey>\n"
         "<DropBonusTime>12</DropBonusTime>");
    EXPECT_EQ(Balance::ScoresResourcesFactor, 0.25f);
    EXPECT_EQ(Balance::CreaturesTraceLifetime, 3.0f);
    EXPECT_EQ(Balance::PayDayTime, 10);
    EXPECT_EQ(Balance::DropBonusTime, 12);
    EXPECT_EQ(CountLines(log.Taken(), "'paydaytime'"), 1u);
    EXPECT_EQ(CountLines(log.Taken(), "'NoSuchKey'"), 1u);
}

TEST_F(BalanceTest, ABoolThatIsNoBoolStopsTheFile)
{
    LogCapture log;
    // True with a capital isn't a bool for an element, though Debug and noZSorting accept words in
    // capitals. What came before stays, 20 for PayDayTime, and what follows is dropped:
    // DropBonusTime keeps 30 and the Hut's 3 tenants are not read.
    Load("<PayDayTime>20</PayDayTime><HudEnabledRoads>True</HudEnabledRoads>"
         "<DropBonusTime>40</DropBonusTime><Constructions><Hut maxTenants=\"3\"/></Constructions>"
         "<TrophyBathNeed>1,2</TrophyBathNeed>");
    EXPECT_EQ(Balance::PayDayTime, 20);
    EXPECT_FALSE(Balance::HudEnabledRoads);
    EXPECT_EQ(Balance::DropBonusTime, 30);
    EXPECT_EQ(CountLines(log.Taken(), "Boolean value expected."), 1u);
    // The tables are still completed.
    EXPECT_EQ(Balance::GetBuildingSettings(1).upgrades.GetCount(), 1);
    EXPECT_EQ(Balance::GetBuildingSettings(1).upgrades[0].maxTenants, 0);
    EXPECT_EQ(Balance::TrophyThresholds.GetCount(), 24);
}

TEST_F(BalanceTest, ElementsWithoutTextAreReadErrors)
{
    const struct {
        const char* element;
        const char* message;
    } cases[] = {
        {"<PayDayTime/>", "Integer value expected."},
        {"<HumanScale></HumanScale>", "Float value expected."},
        {"<RoadCost/>", "String value expected."},
    };
    for (const auto& c : cases) {
        // SetUp runs once for the whole test, so each case needs its own reset, and the log is
        // created inside the loop to count the messages of one case.
        ResetBalance();
        LogCapture log;
        Load(std::string("<ColorSelectionR>1</ColorSelectionR>") + c.element +
             "<ColorSelectionG>2</ColorSelectionG>");
        EXPECT_EQ(Balance::ColorSelectionR, 1) << c.element;
        EXPECT_EQ(Balance::ColorSelectionG, 40) << c.element;
        EXPECT_EQ(Balance::PayDayTime, 10);
        EXPECT_EQ(Balance::HumanScale, 1.5f);
        EXPECT_EQ(CountLines(log.Taken(), c.message), 1u) << c.element;
    }
}

TEST_F(BalanceTest, NumbersThatDoNotParseAreZeroAndReported)
{
    LogCapture log;
    Load("<PayDayTime>ten</PayDayTime><HumanScale>big</HumanScale><GameSpeedMultiplierFast>3"
         "</GameSpeedMultiplierFast>");
    // Text that isn't a number is milder than no text at all: the setting becomes 0, not its
    // default 10, a message names it, and reading goes on to the next element.
    EXPECT_EQ(Balance::PayDayTime, 0);
    EXPECT_EQ(Balance::HumanScale, 0);
    EXPECT_EQ(Balance::GameSpeedMultiplierFast, 3.0f);
    EXPECT_EQ(CountLines(log.Taken(), "'PayDayTime'"), 1u);
    EXPECT_EQ(CountLines(log.Taken(), "'HumanScale'"), 1u);
}

TEST_F(BalanceTest, RangesKeepWhatTheTextLeavesOut)
{
    Load("<FireLightBlinkInterval>0.1</FireLightBlinkInterval>\n"
         "<SunBeamMinAlpha>none</SunBeamMinAlpha>\n"
         "<SunBeamShineSpeed>99</SunBeamShineSpeed>");
    // The default is 0.05..0.2 and one number replaces its lower end. Text without any number
    // gives 0..0, though, and not the default 50..150.
    EXPECT_EQ(Value("FireLightBlinkInterval"), "0.1..0.2");
    EXPECT_EQ(Value("SunBeamMinAlpha"), "0..0");
    EXPECT_EQ(Balance::SunBeamShineSpeed, 99);
    EXPECT_EQ(Balance::RainbowShineSpeed, 50);
}

TEST_F(BalanceTest, LaterElementsWinAndEveryElementIsReadOnce)
{
    // The elements stand without space between them, so a reader that stepped on once too often
    // after a value would miss the neighbour. The PayDayTime of 50 sits inside Debug, where it
    // isn't read as a setting, so the 2 stands.
    Load("<PayDayTime>1</PayDayTime><!-- c --><PayDayTime>2</PayDayTime><DropBonusTime>3</DropBonusTime>"
         "<Debug scaleResources=\"false\"><PayDayTime>50</PayDayTime></Debug><ColorSelectionB>4"
         "</ColorSelectionB><Debug ScaleResources=\"true\" bonusDropWay=\"sideways\"/>");
    EXPECT_EQ(Balance::PayDayTime, 2);
    EXPECT_EQ(Balance::DropBonusTime, 3);
    EXPECT_EQ(Balance::ColorSelectionB, 4);
    EXPECT_TRUE(Balance::scaleResources);
    EXPECT_EQ(Balance::bonusDropWay, BonusOnBuildingAndGrass);
}

TEST_F(BalanceTest, ConstructionRowsInheritFromTheRowBefore)
{
    // The attributes of Hut make row 0, and each Upgrade child adds a copy of the row before it
    // with its own attributes laid over. Other, Nested and the lower-case upgrade add nothing,
    // which is why there are 3 rows; attribute names such as SPEED match in any case.
    Load("<Constructions>\n"
         "  <Hut cost=\"Wood:20\" costTime=\"5.5\" maxTenants=\"2\" incomeTime=\"7.5\" happiness=\"2.9\"\n"
         "       radiusForFireraiser=\"-3.7\" interfaceRect=\"1 2 3.5 4\" origin=\"10 -20\"\n"
         "       squaresOccupied=\"3 0\" happinessThreshold=\"1,5,9\" feeBonus=\"Food:1\" noZSorting=\"TRUE\">\n"
         "    <Upgrade cost=\"Gold:30\" maxTenants=\"4\"><Nested maxTenants=\"99\"/></Upgrade>\n"
         "    <Other maxTenants=\"50\"/>\n"
         "    <Upgrade SPEED=\"2\" Range=\"3\"/>\n"
         "    <upgrade maxTenants=\"70\"/>\n"
         "  </Hut>\n"
         "  <treejungle2 resourceDeposit=\"40\" damage=\"x\" unknown=\"1\"/>\n"
         "  <Stone maxTenants=\"9\"><Upgrade maxTenants=\"10\"/></Stone>\n"
         "</Constructions>");
    const BuildingSettings& hut = Balance::GetBuildingSettings(1);
    EXPECT_TRUE(hut.noZSorting);
    ASSERT_EQ(hut.upgrades.GetCount(), 3);
    const BuildingUpgradeSettings& row0 = hut.upgrades[0];
    EXPECT_EQ(Print(row0.cost), "{2:20}");
    EXPECT_EQ(row0.costTime, 5.5f);
    // incomeTime is cut to a whole number, 7.5 to 7, while costTime keeps its fraction. Cutting
    // goes towards zero, so 2.9 becomes 2 and -3.7 becomes -3.
    EXPECT_EQ(row0.incomeTime, 7.0f);
    EXPECT_EQ(row0.happiness, 2);
    EXPECT_EQ(row0.radiusForFireraiser, -3);
    EXPECT_EQ(row0.interfaceRect.width, 3.5f);
    EXPECT_EQ(row0.origin, IntPoint(10, -20));
    EXPECT_EQ(row0.squaresOccupied.width, 3);
    EXPECT_EQ(row0.squaresOccupied.height, 0);
    EXPECT_EQ(Print(row0.happinessThreshold), "[1,5,9]");
    EXPECT_EQ(Print(row0.feeBonus), "{0:1}");

    EXPECT_EQ(Print(hut.upgrades[1].cost), "{1:30}");
    EXPECT_EQ(hut.upgrades[1].maxTenants, 4);
    // The 4 comes from row 1 and not from the 2 in row 0. Nothing flows back: row 1 keeps speed 1
    // although row 2 sets 2.
    EXPECT_EQ(hut.upgrades[2].maxTenants, 4);
    EXPECT_EQ(hut.upgrades[2].speed, 2.0f);
    EXPECT_EQ(hut.upgrades[2].range, 3);
    EXPECT_EQ(hut.upgrades[1].speed, 1.0f);
    for (const BuildingUpgradeSettings& row : hut.upgrades) {
        EXPECT_EQ(row.costTime, 5.5f);
        EXPECT_EQ(row.incomeTime, 7.0f);
        EXPECT_EQ(Print(row.happinessThreshold), "[1,5,9]");
    }

    const BuildingSettings& tree = Balance::GetBuildingSettings(67);
    ASSERT_EQ(tree.upgrades.GetCount(), 1);
    EXPECT_EQ(tree.upgrades[0].resourceDeposit, 40);
    EXPECT_EQ(tree.upgrades[0].damage, 0);
    // A type absent from the file has one row of defaults.
    ASSERT_EQ(Balance::GetBuildingSettings(0).upgrades.GetCount(), 1);
    EXPECT_EQ(Balance::GetBuildingSettings(0).upgrades[0].maxTenants, 0);
}

TEST_F(BalanceTest, ATypeGivenTwiceRewritesRowZeroAndReplacesItsUpgrades)
{
    // The second House starts from the row 0 left by the first, so 2 tenants stay while income
    // goes from 5 to 6. The two old upgrades are thrown away, and the new one copies row 0: it has
    // 2 tenants, not 3 or 4, and the count is 2.
    Load("<Constructions>\n"
         "  <House maxTenants=\"2\" income=\"5\"><Upgrade maxTenants=\"3\"/><Upgrade maxTenants=\"4\"/></House>\n"
         "  <House income=\"6\"><Upgrade range=\"1\"/></House>\n"
         "</Constructions>");
    const BuildingSettings& house = Balance::GetBuildingSettings(3);
    ASSERT_EQ(house.upgrades.GetCount(), 2);
    EXPECT_EQ(house.upgrades[0].maxTenants, 2);
    EXPECT_EQ(house.upgrades[0].income, 6);
    EXPECT_EQ(house.upgrades[1].maxTenants, 2);
    EXPECT_EQ(house.upgrades[1].range, 1);
}

TEST_F(BalanceTest, ItemValues)
{
    Load("<Items><ItemBoots Value=\"2.5\"/><itemaxe value=\"4\"><x/></itemaxe><Food Value=\"9\"/>"
         "<Unknown Value=\"9\"/><ItemGoldStatuette/></Items><PayDayTime>11</PayDayTime>");
    EXPECT_EQ(Balance::GetItemValue(8), 2.5f);
    EXPECT_EQ(Balance::GetItemValue(28), 4.0f);
    EXPECT_EQ(Balance::GetItemValue(29), 0);
    EXPECT_EQ(Balance::PayDayTime, 11);
}

TEST_F(BalanceTest, EnemyTable)
{
    Load("<Enemies>\n"
         "  <Savage StolenResourcesCount=\"5 10\" MovementSpeed=\"30\" Health=\"3\" SpeedRunAway=\"1.5\"\n"
         "          SpeedRunAwayInPanic=\"2.5\" DetectionRadius=\"100\" PanicRadius=\"50\" FireRadius=\"20\"/>\n"
         "  <FIRERAISER health=\"7\"/>\n"
         "  <Dragon Health=\"99\"><Ogre Health=\"98\"/></Dragon>\n"
         "</Enemies><DropBonusTime>5</DropBonusTime>");
    const EnemySettings& savage = Balance::EnemyTable[0];
    EXPECT_EQ(Print(savage.StolenResourcesCount), "5..10");
    EXPECT_EQ(savage.MovementSpeed, 30);
    EXPECT_EQ(savage.Health, 3);
    EXPECT_EQ(savage.SpeedRunAway, 1.5f);
    EXPECT_EQ(savage.SpeedRunAwayInPanic, 2.5f);
    EXPECT_EQ(savage.DetectionRadius, 100);
    EXPECT_EQ(savage.PanicRadius, 50);
    EXPECT_EQ(savage.FireRadius, 20);
    // Dragon and the Ogre nested in it carry Health 99 and 98, and neither ends up in entry 1.
    // FIRERAISER lands in entry 3, so the position in the table comes from the name and not from
    // the order in the file.
    EXPECT_EQ(Balance::EnemyTable[1].Health, 0);
    EXPECT_EQ(Balance::EnemyTable[3].Health, 7);
    EXPECT_EQ(Balance::DropBonusTime, 5);
}

TEST_F(BalanceTest, TrophyThresholdsComeFromTheTwelveLists)
{
    // The order here is the order of the thresholds, so it can't be changed freely. List i fills
    // slot i with its first number and slot i + 12 with its second: TrophyBathNeed is 2,101,7 and
    // gives 2 in slot 1 and 101 in slot 13, while the third number is ignored.
    const char* lists[] = {"TrophyCocktailNeed", "TrophyBathNeed", "TrophyTheatreNeed", "TrophyDinoNeed",
                           "TrophAxeNeed",       "TrophyTovanNeed", "TrophyEnemyNeed",  "TrophyDecorNeed",
                           "TrophyFoodNeed",     "TrophyBucketNeed", "TrophyChestNeed", "TrophyExpertNeed"};
    std::string file;
    for (int i = 0; i < 12; ++i) {
        std::string key = lists[i];
        file += "<" + key + ">" + std::to_string(i + 1) + "," + std::to_string(100 + i) + ",7</" + key + ">";
    }
    LogCapture log;
    Load(file);
    ASSERT_EQ(Balance::TrophyThresholds.GetCount(), 24);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(Balance::TrophyThresholds[i], i + 1);
        EXPECT_EQ(Balance::TrophyThresholds[i + 12], 100 + i);
    }
    EXPECT_EQ(CountLines(log.Taken(), "Trophy"), 0u);
}

TEST_F(BalanceTest, ShortTrophyListsAreReportedAndNeverReached)
{
    LogCapture log;
    Load("<TrophyBathNeed>5</TrophyBathNeed><TrophyExpertNeed>3,4</TrophyExpertNeed>");
    ASSERT_EQ(Balance::TrophyThresholds.GetCount(), 24);
    EXPECT_EQ(Balance::TrophyThresholds[1], 5);
    EXPECT_EQ(Balance::TrophyThresholds[13], Balance::TrophyUnreachable);
    EXPECT_EQ(Balance::TrophyThresholds[11], 3);
    EXPECT_EQ(Balance::TrophyThresholds[23], 4);
    EXPECT_EQ(CountLines(log.Taken(), "'TrophyBathNeed'"), 1u);
    EXPECT_EQ(CountLines(log.Taken(), "'TrophyExpertNeed'"), 0u);
    EXPECT_EQ(CountLines(log.Taken(), "'TrophyCocktailNeed'"), 1u);
}

TEST_F(BalanceTest, DayCycleUsesTheStagesAllListsDescribe)
{
    {
        LogCapture log;
        Load("<DayColors>255,255,255,200,150,100</DayColors><DayTimesLength>50,100</DayTimesLength>"
             "<DayTimesChangeTime>5,10</DayTimesChangeTime>");
        // A stage takes three colour numbers, one length and one change time, so 6 colour numbers,
        // 2 lengths and 2 times make 2 stages.
        EXPECT_EQ(Balance::DayCycleStages, 2);
        EXPECT_EQ(CountLines(log.Taken(), "DayTimesLength"), 0u);
    }
    ResetBalance();
    LogCapture log;
    Load("<DayColors>255,255,255,200,150</DayColors><DayTimesLength>30,60,100</DayTimesLength>"
         "<DayTimesChangeTime>5,10,15</DayTimesChangeTime>");
    // Five colour numbers make one whole stage and the shortest list decides, whatever the 3
    // lengths and 3 times would allow.
    EXPECT_EQ(Balance::DayCycleStages, 1);
    // The twelve empty trophy lists, and the colours that cover one stage only.
    EXPECT_EQ(CountLines(log.Taken(), "warning: "), 13u);
    EXPECT_EQ(CountLines(log.Taken(), "DayTimesLength"), 1u);
}

TEST_F(BalanceTest, MissingFileKeepsDefaults)
{
    LogCapture log;
    Balance::Load(MissingTestFile());
    EXPECT_EQ(Balance::PayDayTime, 10);
    // A file that can't be opened still leaves the building table completed, so row 0 of a type
    // can be read after a failed Load too.
    EXPECT_EQ(Balance::GetBuildingSettings(5).upgrades.GetCount(), 1);
    EXPECT_EQ(CountLines(log.Taken(), "Failed opening an XML file."), 1u);
}

}  // namespace
