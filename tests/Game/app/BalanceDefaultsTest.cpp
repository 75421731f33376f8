// Every setting's built-in default, written out again from the settings' descriptions.

#include "tests/Game/app/BalanceTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// One setting to a line: the key, a blank, then the value as PrintBalance writes it, a..b for a
// range, [..] for a list, {type:count} for a cost and (x y) for a pair. The order of the lines
// doesn't matter. Being a raw string, it takes no comments, as a remark in here would be read as a
// setting, and a blank at the end of a line would count as part of the value. A new setting needs
// its line here, or the test below reports it.
const char* const expectedDefaults = R"(
onlyJoblessHaveWishes false
wishesRequireBuilding false
maximumFillPigFarm false
maximumFillPigFarmOnStart false
oneHumanShouldNotWork false
returnAfterInterrupt true
connectBuildingsToRoad false
putOutFireRequireGold false
buildingsDropBonus false
showButtonThenMouseIsStop false
notConstructedBuildingBlinkThenMouseIsOver false
scaleResources true
jumpResources false
bonusDropWay 2
humanTakeProductAtOnce false
doFlyResourcesOnlyForMainBuilding false
doFlyResourcesFromHuman true
hiddenWorkerHaveWishes false
hiddenWorkerWantFood false
decorHappinessSpeedUpHuman true
mouseOverSpeedDownHuman false
humansWithWishesNotSleep true
selectionBuildingOfPixels false
enableStaticSmileOnHuman true
enableSmileEffectOnHuman true
speedUpHumanAnimation false
wheatFieldAlwaysReceiveIncome false
creatureSelected false
forActionAlwaysNeedWorkers false
switchConstrButtonWithoutClick false
marketEnabled false
soundVolume 0
musicVolume 0
ScoresResourcesFactor 0.5
ScoresHappinessFactor 50
ScoresTimeBonusFactor 10
ScoresConstructionsBonusFactor 1
CreaturesTraceLifetime 0.2
CreaturesTraceInitialOpacity 0.75
CreaturesAnimationSmoothFactor 0.3
PayDayTime 10
DropBonusTime 30
RoadCost {}
MoveToRoadPriority 1.66
GameSpeedMultiplierSlow 0.25
GameSpeedMultiplierNormal 1
GameSpeedMultiplierFast 2
GameSpeedMultiplierVeryFast 4
InfoAppearTime 0.5
DefaultExpertTime 300
ExpertStarBlinkTime 0.1
FoodIconQuantityRatio []
WoodIconQuantityRatio []
GoldIconQuantityRatio []
GlobalMapScoreUpgradeValues []
BonusCorn 0.3
DayColors []
DayTimesLength []
DayTimesChangeTime []
SunBeamMinAlpha 50..150
SunBeamShineSpeed 150
RainbowMinAlpha 50..150
RainbowShineSpeed 50
FireMaxParticles1 18
FireMaxParticles2 3
FireHeight 80
FireSpeed 0.8
FireMaxXOffset 3
FireXOffsetSpeed 5
FireStartZoom 0.5
FireEndZoom 1.5
FireLightScale 1
FireLightBlinkSpeed 3
FireLightBlinkInterval 0.05..0.2
BuildingBurnTime 15
PutOutFireCostTime 100
PutOutFireCostMultiplayer 0.5
FiremanMaxNumber 5
RandomFireAppearPeriod 55..85
HiddenObjectZoomTime 1
HiddenObjectMaxZoom 2
HOActiveObjectShakeTime 10
HOActiveObjectTimeout 20..35
HiddenObjectClickTime 10
HintReloadSpeed 5
TimeAtBeginningOfTutorial 3
TimeAtBeginningDialogGM 1
TimeToSelectCoins 10
TimeToSelectAnyObject 20
PulseFoundObjectTime 0.7
MaxScaleFoundObjectTime 1.5
FlyingFoundObjectTime 1
HideFoundObjectTime 0.5
WheatFieldNextAnimPeriod 10..15
WheatNextAnimPeriod 6..8
WheatLastAnimPeriod 12..15
WellAnimationSpeed 0.1
WindmillAnimationSpeed 0.1
EyesShowTime 5
TreeWindow 1
HumanWaitDelay 1..3
HumanWorkingWaitDelay 1..2
HumanMovementSpeed 40
HumanMovementMaxSpeed 2
HumanMovementSpeedIdleMultiplier 0.33
HumanRunOnRoadSpeedMultiplayer 1.3
HumanPanicRunSpeedMultiplayer 0.6
HumanScale 1.5
NPCScale 1.2
HumanGluttony 1
HumanGoalCelebrateCount 2..3
HumanTalkPriority []
HumanTalkChance 0.8
HumanFindingWorkTimeAfterDrag 10
JoblessIdle1Chance 1
JoblessIdle2Chance 1
JoblessIdle3Chance 1
JoblessIdle1WaitDelay 1..3
JoblessIdle2WaitDelay 1.5..4
JoblessIdle3WaitDelay 3..5
MinJoblessHumansOnScreen 3
MaxJoblessHumansOnScreenPercent 0.5
ZeroJoblessHumansOnScreenMaxTime 10
HumansWantHomeMinTime 20
HumansSitHomeMaxTime 20
HumanApproveBuidingMinRadius 2
HumanApproveBuidingMaxRadius 4
HumanSmileSpeed 70
HumanSmileFrequency 10
HumanSmileEffectTime 5
HumanSmileParticleTime 1
HumanWishAppearDelay 90..200
HumanWishDisappearDelay 30..50
HumanWishPriority []
HumanWantWishBuildingChance 0.6
JoblessHumanWishAppearChance 0.8
WorkedHumanWishAppearChance 0.5
WishAppearSpeedFactorIfOnlyOneGoalLeft 2
HimanNotWishDinoEnemy true
HumanTheatreWishReward {}
HumanBathWishReward {}
HumanCocktailWishReward {}
HumanDinoWishReward {}
HumanFoodWishReward {}
HappyPeopleProductivity 1.25
HumanHappyDisappearTime 30
ConstructionHappy1Productivity 1.2
ConstructionHappy2Productivity 1.5
HungryPeopleProductivity 0.3
HungryToStrikeTime 20
HungryToStrikeSoundPeriod 3..5
FuzzyWishesAlgorithmEnabled false
WishDoNothingBaseWeight 2
WishDoNothingTimeDivider 30
WishFoodTimeDivider 60
WishTheatreTimeDivider 40
WishCocktailTimeDivider 40
WishBathTimeDivider 40
WishDinoTimeDivider 40
TrophyCocktailNeed []
TrophyBathNeed []
TrophyTheatreNeed []
TrophyDinoNeed []
TrophAxeNeed []
TrophyTovanNeed []
TrophyEnemyNeed []
TrophyDecorNeed []
TrophyFoodNeed []
TrophyBucketNeed []
TrophyChestNeed []
TrophyExpertNeed []
DragReturnSpeed 6
MaxDragScale 1
DragScaleZoomSpeedMultiplayer 2
DragScaleShrinkSpeedMultiplayer 2
InertiaSpeedupFromMovementMultiplayer 200
InertiaAttenuationSpeedMultiplayer 2
InertiaSpeedupFromAngleMultiplayer 5
IncreaseSpeedOfAngleMultiplayer 600
DragonMovementSpeed 40
DragonSpeedUpMultiplayer 2.5
DragonRideTime 10
DragonRoarAnimCount 2
AnimalsWalkRadiusFromBuilding 2
AnimalsSitHomeDelay 40..80
PigSpeed 10
ChickenSpeed 14
NumSpawnedPigs []
NumSpawnedChickens []
MinAnimalsOnEmptyFarm 0
BirdYOffset 20..170
NextBirdTime 0..80
CloudSpawnYOffset -50..50
CloudYOffset 0..100
NextCloudTime 0..40
MovingDecorRunAwaySpeedMultiplayer 1.8
MovingDecorRunAwaySpeedMultiplayerForRabbit 7
MovingDecorDetectionRadius 60
MovingDecorFlyingFishWaitTime 3..5
EnemyRegenerationSpeed 1
EnemyAppearanceDelay 3
FootStepsAlfa 1
FootStepsLivingTime 2000
FootStepsVisibleSpeed 1
ChestRadiusX 1
ChestRadiusY 1
ChestShowTime 1
ChestHideTime 1
LevelCompleteLettersScale 1
LevelCompleteLettersShowTime 4
DialogNewItemMaxHangTime 5
DialogNewItemMinHangTime 1
DoScaleIconOverBuilding false
SpeedShowIconForBuilding 1
DoScaleCircleSelectionForBuilding false
ShowPossibleUpgrading false
ShowUpgradeInConstruction false
ShowPitSignGray false
ColorSelectionR 40
ColorSelectionG 40
ColorSelectionB 100
ItemShiningSpeed 1
ItemShiningPeriod 1
ItemShiningBright 1
BuildingShiningShineTime 1
BuildingShiningBright []
ExtraShiningPauseTimeForEnemy 3
ShudderEffectAfterClick false
ShudderEffectAfterClickForBuild false
UseDoubleClickBuildingInteraction false
NotConstructedBuildingBlinkSpeed 1
NotConstructedBuildingAppearSpeed 1
NotConstructedBuildingAlphaRange 0..0.5
NotConstructedBuildingIsBlinking true
NotConstructedBuildingSelectMode 1
DestroyBuildingTimeFactor 0.8
SavageHutPurchasingTime 5
GrowBerriesTime 10
FireworkBoostTime 10
FireworkBoostReloadTime 10
FireworkBoostSpeed 2
BonusCanGrabByBuildingHit false
BigWheatFieldConstructionCost {1:20}
ConstrAloneIconPercentOffset (0.5 0)
ConstrAloneIconPixelOffset (0 -20)
ConstrProgressBarPercentOffset (0.5 0)
ConstrProgressBarPixelOffset (0 -20)
ConstrTooltipPercentOffset (0.5 0)
ConstrTooltipPixelOffset (90 -20)
ConstrAloneTooltipPercentOffset (0.5 0)
ConstrAloneTooltipPixelOffset (0 -20)
ConstrEmptyProgressBarOffset (0 0)
ConstrEmptyProgressBarSmallOffset (0 0)
DialogPortretAppearSpeed 2
DialogTextAppearSpeed 5
DialogBlackBorderHeight 100
DialogPortretSideOffset 10
DialogPortretBottomY 680
DialogPortretUpperY 280
PortretEmotionDuration 0.7
PortretSpaceDuration 0.24
PortretLetterDuration 0.1
PortretLettersPercent 0.5
LevelRadiusFogWar 170
IncomeBoostInterval 0
FoodBarBlinkMaxLossPercent 0
AmbientColorForceFactorOnObjects 0
HudPauseBeforeShowButtons 0
HOScoreFactorForFoundObject 0
HumanMinimalPercentOfSpeed 0
HumansSitHomeMaxTimeForced 0
SmartPeopleProductivity 0
SelfCureDiseaseTime 0
SelfCureHungerTime 0
RandomEnemiesAppearDelay 0
MinScale 0
MaxScale 0
EnableTime 0
FlyingTime 0
EnemyPredictionTime 0
BuildingShiningPauseTime 0
StarShiningTime 0
DialogBeginDelay 0
DialogTimeUntilNextDelay 0
DragonRadius 0
MaxGroupOfWheatFields 0
HudEnabledHouses false
HudEnabledResources false
HudEnabledBuildings false
HudEnabledDecoration false
HudEnabledRoads false
HudEnabledWheatFields false
HudEnabledDemolish false
FindTreasureItemsCount 0..0
FindTreasureResourceCount 0..0
WheatFieldLastAnimPeriod 0..0
HumanWalkDelay 0..0
HumanWorkingWalkDelay 0..0
HumanDiseaseAppearPeriod 0..0
HumanHungerAppearPeriod 0..0
RandomEnemiesAppearPeriod 0..0
Level3GoalHumanStayTime 0..0
TradeFoodSellGive []
TradeFoodSellGet []
TradeWoodSellGive []
TradeWoodSellGet []
TradeFoodBuyGive []
TradeFoodBuyGet []
TradeWoodBuyGive []
TradeWoodBuyGet []
ConstrSpecialIconPercentOffset (0 0)
Level3GoalHumanStartPoint (0 0)
Level3GoalHumanWaitAreaCenter (0 0)
ConstrSpecialIconPixelOffset (0 0)
Level3GoalHumanWaitAreaSize (0 0)
)";

// Compares both ways: a line without a setting fails inside the loop, and a setting without a line
// fails after it, so neither side can grow or shrink alone.
TEST(BalanceDefaultsTest, EverySettingHasItsDefault)
{
    // The settings are static and shared by the tests that run in one process, so values loaded by
    // an earlier test have to be put back first.
    ResetBalance();
    // A snapshot as text, keyed by name; erasing from it further down leaves the settings
    // themselves alone.
    std::map<std::string, std::string> actual = PrintBalance();
    std::istringstream lines(expectedDefaults);
    std::string line;
    size_t checked = 0;
    while (std::getline(lines, line)) {
        // The raw string starts with a line break right after its opening bracket, so the first
        // line read is empty.
        if (line.empty())
            continue;
        // Splits at the first blank, since a value may hold blanks of its own:
        // ConstrAloneIconPixelOffset (0 -20) gives the value (0 -20). Without any blank, find
        // returns npos and npos + 1 wraps to 0, so the whole line would be taken as both key and
        // value, and the key isn't found below.
        size_t blank = line.find(' ');
        std::string key = line.substr(0, blank);
        // Has to stop the test, because actual[key] would otherwise insert an empty entry for an
        // unknown key. It also catches a key written twice, as the first of the two lines has
        // already erased it.
        ASSERT_EQ(actual.count(key), 1u) << "no setting " << key;
        EXPECT_EQ(actual[key], line.substr(blank + 1)) << key;
        // What is still in the map after the loop is what the list doesn't cover.
        actual.erase(key);
        ++checked;
    }
    // ADD_FAILURE doesn't end the test, so one run names all the settings that lack a line.
    for (const auto& [key, value] : actual)
        ADD_FAILURE() << "no default written out for " << key;
    // Both loops would pass with nothing to compare if the list and the printed settings were
    // empty together.
    EXPECT_GT(checked, 0u);
}

TEST(BalanceDefaultsTest, TablesStartEmpty)
{
    // Describes the state before a file is loaded, when a building type has no rows at all.
    // Balance::Load gives each type at least one row, even from an empty file, so code that reads
    // the table must not count on row 0 until then.
    ResetBalance();
    for (int type = 0; type < BuildingTypeCount; ++type) {
        EXPECT_FALSE(Balance::GetBuildingSettings(type).noZSorting);
        EXPECT_TRUE(Balance::GetBuildingSettings(type).upgrades.IsEmpty());
    }
    // The last item type belongs to the range, hence <= here, whereas BuildingTypeCount above is
    // one past the last building type.
    for (int item = FirstItemType; item <= LastItemType; ++item)
        EXPECT_EQ(Balance::GetItemValue(item), 0);
    for (const EnemySettings& enemy : Balance::EnemyTable) {
        EXPECT_EQ(Print(enemy.StolenResourcesCount), "0..0");
        EXPECT_EQ(enemy.Health, 0);
        // One check covers six fields that should be zero; when it fails, the printed sum doesn't
        // tell which field is off.
        EXPECT_EQ(enemy.MovementSpeed + enemy.SpeedRunAway + enemy.SpeedRunAwayInPanic +
                      enemy.DetectionRadius + enemy.PanicRadius + enemy.FireRadius,
                  0);
    }
}

TEST(BalanceDefaultsTest, NewRowHasItsDefaults)
{
    // Needs no ResetBalance, as a row built on its own is expected to hold the same values
    // whatever was loaded. They are also what a building type gets after Load when the file
    // doesn't mention it.
    BuildingUpgradeSettings row;
    EXPECT_TRUE(row.cost.IsEmpty());
    EXPECT_EQ(row.costTime, 0);
    EXPECT_EQ(row.maxConstructors + row.range + row.maxWorkers + row.maxTenants + row.income +
                  row.resourceDeposit + row.happiness + row.radiusForFireraiser,
              0);
    EXPECT_EQ(row.incomeTime, 0);
    // Of the numbers checked here, this is the one that doesn't start at zero. Rows whose elements
    // give no speed end up with this 1, so changing it changes them too.
    EXPECT_EQ(row.speed, 1.0f);
    EXPECT_EQ(row.damage, 0);
    EXPECT_EQ(row.givenBonus, 0);
    EXPECT_TRUE(row.feeBonus.IsEmpty());
    EXPECT_TRUE(row.happinessThreshold.IsEmpty());
    EXPECT_EQ(row.interfaceRect.x + row.interfaceRect.y + row.interfaceRect.width + row.interfaceRect.height, 0);
    EXPECT_EQ(row.origin, IntPoint(0, 0));
    EXPECT_EQ(row.squaresOccupied.width + row.squaresOccupied.height, 0);
}

}  // namespace
