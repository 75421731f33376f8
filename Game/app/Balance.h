/*
 * Turns two macro lists of settings into static members of one class, and puts the enemy, item and
 * building tables beside them. Load is the entry point: it takes values out of the balance file
 * through the table readers, and the private steps then derive the trophy thresholds, the number
 * of day stages and the guaranteed building rows. Game code afterwards reads the members directly
 * or goes through the small accessors, which index fixed arrays by type number. Since the state is
 * static, there is one copy for the whole program and no object to pass around. Anything derived
 * is complete only once Load has returned, so it must not be consulted earlier.
 */
#pragma once
// Every tuning value of the game, one static member per balance key, each with its built-in
// default. Balance::Load overwrites what the balance file names; it runs once on the loading
// thread before any level exists, and afterwards every value is read-only.
//
// The lists below name each setting once: its kind (how the file writes it), its key (the
// member's name) and its default. The kinds:
//   Int          one "%i" integer            Float      one "%f" number
//   IntAsFloat   an integer stored as float  AnyCase    a Float whose key matches in any case
//   Bool         exactly 0, 1, false, true   Flag       "true" in any case, else false
//   IntRange     "min max" or one integer    FloatRange "%f %f"; a missing max is kept
//   IntList      comma-separated integers    FloatList  comma-separated numbers
//   Resources    "Type:count" pairs          Point      "%f %f"
//   PixelPair    "%i %i"                     Size       "%f %f" width and height

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Range.h"
#include "Engine/foundation/String.h"
#include "Engine/foundation/Vector2.h"
#include "Game/app/BalanceTables.h"
#include "Game/app/ValueParsing.h"
#include "Game/goals/ResourceSet.h"

// A forward declaration is enough because the readers below take the XML reader only by reference.
// This keeps its full definition out of the many sources that include this header just to look up
// a setting. A source that implements a table reader has to include the real definition, and so
// would this header if it ever gained an inline body that calls the reader or a member that holds
// one by value.
class XmlReader;

using BalanceInt = int;
using BalanceIntAsFloat = float;
using BalanceFloat = float;
using BalanceAnyCase = float;
using BalanceBool = bool;
using BalanceFlag = bool;
using BalanceIntRange = IntRange;
using BalanceFloatRange = FloatRange;
using BalanceIntList = Array<int>;
using BalanceFloatList = Array<float>;
using BalanceResources = ResourceSet;
using BalancePoint = Vector2;
using BalancePixelPair = IntPoint;
using BalanceSize = FloatSize;

// Elements at the root of the balance file, each holding its value as text.
#define ZV_BALANCE_SETTINGS(X)                                                        \
    /* Level score factors and creature traces. */                                    \
    X(AnyCase, ScoresResourcesFactor, 0.5)                                            \
    X(AnyCase, ScoresHappinessFactor, 50)                                             \
    X(AnyCase, ScoresTimeBonusFactor, 10)                                             \
    X(AnyCase, ScoresConstructionsBonusFactor, 1)                                     \
    X(AnyCase, CreaturesTraceLifetime, 0.2)                                           \
    X(AnyCase, CreaturesTraceInitialOpacity, 0.75)                                    \
    X(AnyCase, CreaturesAnimationSmoothFactor, 0.3)                                   \
    /* Level economy and speed. */                                                    \
    X(Int, PayDayTime, 10) /* seconds per game day */                                 \
    X(Int, DropBonusTime, 30)                                                         \
    X(Resources, RoadCost)                                                            \
    X(Float, MoveToRoadPriority, 1.66) /* a road step costs 1 / this */              \
    X(Float, GameSpeedMultiplierSlow, 0.25)                                           \
    X(Float, GameSpeedMultiplierNormal, 1)                                            \
    X(Float, GameSpeedMultiplierFast, 2)                                              \
    X(Float, GameSpeedMultiplierVeryFast, 4)                                          \
    X(Float, InfoAppearTime, 0.5)                                                     \
    X(Float, DefaultExpertTime, 300)                                                  \
    X(Float, ExpertStarBlinkTime, 0.1)                                                \
    X(IntList, FoodIconQuantityRatio)                                                 \
    X(IntList, WoodIconQuantityRatio)                                                 \
    X(IntList, GoldIconQuantityRatio)                                                 \
    X(IntList, GlobalMapScoreUpgradeValues) /* total scores of the player ranks */   \
    X(Float, BonusCorn, 0.3)                                                          \
    /* Day cycle (see DayCycleStages) and ambience. */                                \
    X(IntList, DayColors) /* red, green, blue of each stage */                       \
    X(FloatList, DayTimesLength) /* cumulative percent of the expert time */         \
    X(FloatList, DayTimesChangeTime) /* seconds of blending before a stage ends */   \
    X(IntRange, SunBeamMinAlpha, 50, 150)                                             \
    X(Float, SunBeamShineSpeed, 150)                                                  \
    X(IntRange, RainbowMinAlpha, 50, 150)                                             \
    X(Float, RainbowShineSpeed, 50)                                                   \
    /* Fire. */                                                                       \
    X(Float, FireMaxParticles1, 18)                                                   \
    X(Float, FireMaxParticles2, 3)                                                    \
    X(Float, FireHeight, 80)                                                          \
    X(Float, FireSpeed, 0.8)                                                          \
    X(Float, FireMaxXOffset, 3)                                                       \
    X(Float, FireXOffsetSpeed, 5)                                                     \
    X(Float, FireStartZoom, 0.5)                                                      \
    X(Float, FireEndZoom, 1.5)                                                        \
    X(Float, FireLightScale, 1)                                                       \
    X(Float, FireLightBlinkSpeed, 3)                                                  \
    X(FloatRange, FireLightBlinkInterval, 0.05, 0.2)                                  \
    X(Float, BuildingBurnTime, 15)                                                    \
    X(Float, PutOutFireCostTime, 100)                                                 \
    X(Float, PutOutFireCostMultiplayer, 0.5)                                          \
    X(Int, FiremanMaxNumber, 5)                                                       \
    X(FloatRange, RandomFireAppearPeriod, 55, 85)                                     \
    /* Hidden-object scenes. */                                                       \
    X(Float, HiddenObjectZoomTime, 1)                                                 \
    X(Float, HiddenObjectMaxZoom, 2)                                                  \
    X(Float, HOActiveObjectShakeTime, 10)                                             \
    X(FloatRange, HOActiveObjectTimeout, 20, 35)                                      \
    X(Float, HiddenObjectClickTime, 10)                                               \
    X(Float, HintReloadSpeed, 5)                                                      \
    X(Float, TimeAtBeginningOfTutorial, 3)                                            \
    X(Float, TimeAtBeginningDialogGM, 1)                                              \
    X(Float, TimeToSelectCoins, 10)                                                   \
    X(Float, TimeToSelectAnyObject, 20)                                               \
    X(Float, PulseFoundObjectTime, 0.7)                                               \
    X(Float, MaxScaleFoundObjectTime, 1.5)                                            \
    X(Float, FlyingFoundObjectTime, 1)                                                \
    X(Float, HideFoundObjectTime, 0.5)                                                \
    /* Animation periods. */                                                          \
    X(FloatRange, WheatFieldNextAnimPeriod, 10, 15)                                   \
    X(FloatRange, WheatNextAnimPeriod, 6, 8)                                          \
    X(FloatRange, WheatLastAnimPeriod, 12, 15)                                        \
    X(Float, WellAnimationSpeed, 0.1)                                                 \
    X(Float, WindmillAnimationSpeed, 0.1)                                             \
    X(Float, EyesShowTime, 5)                                                         \
    X(Float, TreeWindow, 1)                                                           \
    /* Humans: movement, idling and homes. */                                         \
    X(FloatRange, HumanWaitDelay, 1, 3)                                               \
    X(FloatRange, HumanWorkingWaitDelay, 1, 2)                                        \
    X(Float, HumanMovementSpeed, 40)                                                  \
    X(Float, HumanMovementMaxSpeed, 2)                                                \
    X(Float, HumanMovementSpeedIdleMultiplier, 0.33)                                  \
    X(Float, HumanRunOnRoadSpeedMultiplayer, 1.3)                                     \
    X(Float, HumanPanicRunSpeedMultiplayer, 0.6)                                      \
    X(Float, HumanScale, 1.5)                                                         \
    X(Float, NPCScale, 1.2)                                                           \
    X(Int, HumanGluttony, 1)                                                          \
    X(IntRange, HumanGoalCelebrateCount, 2, 3)                                        \
    X(IntList, HumanTalkPriority)                                                     \
    X(Float, HumanTalkChance, 0.8)                                                    \
    X(Float, HumanFindingWorkTimeAfterDrag, 10)                                       \
    X(Float, JoblessIdle1Chance, 1)                                                   \
    X(Float, JoblessIdle2Chance, 1)                                                   \
    X(Float, JoblessIdle3Chance, 1)                                                   \
    X(FloatRange, JoblessIdle1WaitDelay, 1, 3)                                        \
    X(FloatRange, JoblessIdle2WaitDelay, 1.5, 4)                                      \
    X(FloatRange, JoblessIdle3WaitDelay, 3, 5)                                        \
    X(Int, MinJoblessHumansOnScreen, 3)                                               \
    X(Float, MaxJoblessHumansOnScreenPercent, 0.5)                                    \
    X(Float, ZeroJoblessHumansOnScreenMaxTime, 10)                                    \
    X(Float, HumansWantHomeMinTime, 20)                                               \
    X(Float, HumansSitHomeMaxTime, 20)                                                \
    X(Int, HumanApproveBuidingMinRadius, 2)                                           \
    X(Int, HumanApproveBuidingMaxRadius, 4)                                           \
    X(Float, HumanSmileSpeed, 70)                                                     \
    X(IntAsFloat, HumanSmileFrequency, 10)                                            \
    X(Float, HumanSmileEffectTime, 5)                                                 \
    X(Float, HumanSmileParticleTime, 1)                                               \
    /* Humans: needs, wishes and productivity. */                                     \
    X(FloatRange, HumanWishAppearDelay, 90, 200)                                      \
    X(FloatRange, HumanWishDisappearDelay, 30, 50)                                    \
    X(FloatList, HumanWishPriority)                                                   \
    X(Float, HumanWantWishBuildingChance, 0.6)                                        \
    X(Float, JoblessHumanWishAppearChance, 0.8)                                       \
    X(Float, WorkedHumanWishAppearChance, 0.5)                                        \
    X(Float, WishAppearSpeedFactorIfOnlyOneGoalLeft, 2)                               \
    X(Flag, HimanNotWishDinoEnemy, true)                                              \
    X(Resources, HumanTheatreWishReward)                                              \
    X(Resources, HumanBathWishReward)                                                 \
    X(Resources, HumanCocktailWishReward)                                             \
    X(Resources, HumanDinoWishReward)                                                 \
    X(Resources, HumanFoodWishReward)                                                 \
    X(Float, HappyPeopleProductivity, 1.25)                                           \
    X(Float, HumanHappyDisappearTime, 30)                                             \
    X(Float, ConstructionHappy1Productivity, 1.2)                                     \
    X(Float, ConstructionHappy2Productivity, 1.5)                                     \
    X(Float, HungryPeopleProductivity, 0.3)                                           \
    X(Float, HungryToStrikeTime, 20)                                                  \
    X(FloatRange, HungryToStrikeSoundPeriod, 3, 5)                                    \
    X(Bool, FuzzyWishesAlgorithmEnabled, false)                                       \
    X(Float, WishDoNothingBaseWeight, 2)                                              \
    X(Float, WishDoNothingTimeDivider, 30)                                            \
    X(Float, WishFoodTimeDivider, 60)                                                 \
    X(Float, WishTheatreTimeDivider, 40)                                              \
    X(Float, WishCocktailTimeDivider, 40)                                             \
    X(Float, WishBathTimeDivider, 40)                                                 \
    X(Float, WishDinoTimeDivider, 40)                                                 \
    /* Trophies 0..11: silver then gold threshold (see TrophyThresholds). */          \
    X(IntList, TrophyCocktailNeed)                                                    \
    X(IntList, TrophyBathNeed)                                                        \
    X(IntList, TrophyTheatreNeed)                                                     \
    X(IntList, TrophyDinoNeed)                                                        \
    X(IntList, TrophAxeNeed)                                                          \
    X(IntList, TrophyTovanNeed)                                                       \
    X(IntList, TrophyEnemyNeed)                                                       \
    X(IntList, TrophyDecorNeed)                                                       \
    X(IntList, TrophyFoodNeed)                                                        \
    X(IntList, TrophyBucketNeed)                                                      \
    X(IntList, TrophyChestNeed)                                                       \
    X(IntList, TrophyExpertNeed)                                                      \
    /* Dragging. */                                                                   \
    X(Float, DragReturnSpeed, 6)                                                      \
    X(Float, MaxDragScale, 1)                                                         \
    X(Float, DragScaleZoomSpeedMultiplayer, 2)                                        \
    X(Float, DragScaleShrinkSpeedMultiplayer, 2)                                      \
    X(Float, InertiaSpeedupFromMovementMultiplayer, 200)                              \
    X(Float, InertiaAttenuationSpeedMultiplayer, 2)                                   \
    X(Float, InertiaSpeedupFromAngleMultiplayer, 5)                                   \
    X(Float, IncreaseSpeedOfAngleMultiplayer, 600)                                    \
    /* Dragon, animals and moving decor. */                                           \
    X(Float, DragonMovementSpeed, 40)                                                 \
    X(Float, DragonSpeedUpMultiplayer, 2.5)                                           \
    X(Float, DragonRideTime, 10)                                                      \
    X(Float, DragonRoarAnimCount, 2)                                                  \
    X(Int, AnimalsWalkRadiusFromBuilding, 2)                                          \
    X(FloatRange, AnimalsSitHomeDelay, 40, 80)                                        \
    X(Float, PigSpeed, 10)                                                            \
    X(Float, ChickenSpeed, 14)                                                        \
    X(IntList, NumSpawnedPigs) /* per farm upgrade level */                          \
    X(IntList, NumSpawnedChickens)                                                    \
    X(Int, MinAnimalsOnEmptyFarm, 0)                                                  \
    X(FloatRange, BirdYOffset, 20, 170)                                               \
    X(FloatRange, NextBirdTime, 0, 80)                                                \
    X(FloatRange, CloudSpawnYOffset, -50, 50)                                         \
    X(FloatRange, CloudYOffset, 0, 100)                                               \
    X(FloatRange, NextCloudTime, 0, 40)                                               \
    X(Float, MovingDecorRunAwaySpeedMultiplayer, 1.8)                                 \
    X(Float, MovingDecorRunAwaySpeedMultiplayerForRabbit, 7)                          \
    X(Float, MovingDecorDetectionRadius, 60)                                          \
    X(FloatRange, MovingDecorFlyingFishWaitTime, 3, 5)                                \
    /* Enemies, footprints, chests, level end. */                                     \
    X(Float, EnemyRegenerationSpeed, 1)                                               \
    X(Float, EnemyAppearanceDelay, 3)                                                 \
    X(Float, FootStepsAlfa, 1)                                                        \
    X(Float, FootStepsLivingTime, 2000)                                               \
    X(Float, FootStepsVisibleSpeed, 1)                                                \
    X(Float, ChestRadiusX, 1)                                                         \
    X(Float, ChestRadiusY, 1)                                                         \
    X(Float, ChestShowTime, 1)                                                        \
    X(Float, ChestHideTime, 1)                                                        \
    X(Float, LevelCompleteLettersScale, 1)                                            \
    X(Float, LevelCompleteLettersShowTime, 4)                                         \
    X(Float, DialogNewItemMaxHangTime, 5)                                             \
    X(Float, DialogNewItemMinHangTime, 1)                                             \
    /* Buildings on the map. */                                                       \
    X(Bool, DoScaleIconOverBuilding, false)                                           \
    X(Float, SpeedShowIconForBuilding, 1)                                             \
    X(Bool, DoScaleCircleSelectionForBuilding, false)                                 \
    X(Bool, ShowPossibleUpgrading, false)                                             \
    X(Bool, ShowUpgradeInConstruction, false)                                         \
    X(Bool, ShowPitSignGray, false)                                                   \
    X(Int, ColorSelectionR, 40) /* hover tint of entities */                         \
    X(Int, ColorSelectionG, 40)                                                       \
    X(Int, ColorSelectionB, 100)                                                      \
    X(Float, ItemShiningSpeed, 1)                                                     \
    X(Float, ItemShiningPeriod, 1)                                                    \
    X(Float, ItemShiningBright, 1)                                                    \
    X(Float, BuildingShiningShineTime, 1)                                             \
    X(IntList, BuildingShiningBright)                                                 \
    X(Float, ExtraShiningPauseTimeForEnemy, 3)                                        \
    X(Bool, ShudderEffectAfterClick, false)                                           \
    X(Bool, ShudderEffectAfterClickForBuild, false)                                   \
    X(Bool, UseDoubleClickBuildingInteraction, false)                                 \
    X(Float, NotConstructedBuildingBlinkSpeed, 1)                                     \
    X(Float, NotConstructedBuildingAppearSpeed, 1)                                    \
    X(FloatRange, NotConstructedBuildingAlphaRange, 0, 0.5)                           \
    X(Bool, NotConstructedBuildingIsBlinking, true)                                   \
    X(Int, NotConstructedBuildingSelectMode, 1)                                       \
    X(Float, DestroyBuildingTimeFactor, 0.8)                                          \
    X(Float, SavageHutPurchasingTime, 5)                                              \
    X(Float, GrowBerriesTime, 10)                                                     \
    X(Float, FireworkBoostTime, 10)                                                   \
    X(Float, FireworkBoostReloadTime, 10)                                             \
    X(Float, FireworkBoostSpeed, 2)                                                   \
    X(Bool, BonusCanGrabByBuildingHit, false)                                         \
    X(Resources, BigWheatFieldConstructionCost, ResourceGold, 20)                     \
    X(Point, ConstrAloneIconPercentOffset, 0.5, 0) /* share of the building rect */  \
    X(PixelPair, ConstrAloneIconPixelOffset, 0, -20)                                  \
    X(Point, ConstrProgressBarPercentOffset, 0.5, 0)                                  \
    X(PixelPair, ConstrProgressBarPixelOffset, 0, -20)                                \
    X(Point, ConstrTooltipPercentOffset, 0.5, 0)                                      \
    X(PixelPair, ConstrTooltipPixelOffset, 90, -20)                                   \
    X(Point, ConstrAloneTooltipPercentOffset, 0.5, 0)                                 \
    X(PixelPair, ConstrAloneTooltipPixelOffset, 0, -20)                               \
    X(Point, ConstrEmptyProgressBarOffset)                                            \
    X(Point, ConstrEmptyProgressBarSmallOffset)                                       \
    /* Character dialog panel. */                                                     \
    X(Float, DialogPortretAppearSpeed, 2)                                             \
    X(Float, DialogTextAppearSpeed, 5)                                                \
    X(Float, DialogBlackBorderHeight, 100)                                            \
    X(Int, DialogPortretSideOffset, 10)                                               \
    X(Int, DialogPortretBottomY, 680)                                                 \
    X(Int, DialogPortretUpperY, 280)                                                  \
    X(Float, PortretEmotionDuration, 0.7)                                             \
    X(Float, PortretSpaceDuration, 0.24)                                              \
    X(Float, PortretLetterDuration, 0.1)                                              \
    X(Float, PortretLettersPercent, 0.5)                                              \
    /* Global map. */                                                                 \
    X(Int, LevelRadiusFogWar, 170)                                                    \
    /* Read and kept, but used by nothing in the game. */                             \
    X(Float, IncomeBoostInterval)                                                     \
    X(Float, FoodBarBlinkMaxLossPercent)                                              \
    X(Float, AmbientColorForceFactorOnObjects)                                        \
    X(Float, HudPauseBeforeShowButtons)                                               \
    X(Float, HOScoreFactorForFoundObject)                                             \
    X(Float, HumanMinimalPercentOfSpeed)                                              \
    X(Float, HumansSitHomeMaxTimeForced)                                              \
    X(Float, SmartPeopleProductivity)                                                 \
    X(Float, SelfCureDiseaseTime)                                                     \
    X(Float, SelfCureHungerTime)                                                      \
    X(Float, RandomEnemiesAppearDelay)                                                \
    X(Float, MinScale)                                                                \
    X(Float, MaxScale)                                                                \
    X(Float, EnableTime)                                                              \
    X(Float, FlyingTime)                                                              \
    X(Float, EnemyPredictionTime)                                                     \
    X(Float, BuildingShiningPauseTime)                                                \
    X(Float, StarShiningTime)                                                         \
    X(Float, DialogBeginDelay)                                                        \
    X(Float, DialogTimeUntilNextDelay)                                                \
    X(Int, DragonRadius)                                                              \
    X(Int, MaxGroupOfWheatFields)                                                     \
    X(Bool, HudEnabledHouses)                                                         \
    X(Bool, HudEnabledResources)                                                      \
    X(Bool, HudEnabledBuildings)                                                      \
    X(Bool, HudEnabledDecoration)                                                     \
    X(Bool, HudEnabledRoads)                                                          \
    X(Bool, HudEnabledWheatFields)                                                    \
    X(Bool, HudEnabledDemolish)                                                       \
    X(IntRange, FindTreasureItemsCount)                                               \
    X(IntRange, FindTreasureResourceCount)                                            \
    X(FloatRange, WheatFieldLastAnimPeriod)                                           \
    X(FloatRange, HumanWalkDelay)                                                     \
    X(FloatRange, HumanWorkingWalkDelay)                                              \
    X(FloatRange, HumanDiseaseAppearPeriod)                                           \
    X(FloatRange, HumanHungerAppearPeriod)                                            \
    X(FloatRange, RandomEnemiesAppearPeriod)                                          \
    X(FloatRange, Level3GoalHumanStayTime)                                            \
    X(IntList, TradeFoodSellGive)                                                     \
    X(IntList, TradeFoodSellGet)                                                      \
    X(IntList, TradeWoodSellGive)                                                     \
    X(IntList, TradeWoodSellGet)                                                      \
    X(IntList, TradeFoodBuyGive)                                                      \
    X(IntList, TradeFoodBuyGet)                                                       \
    X(IntList, TradeWoodBuyGive)                                                      \
    X(IntList, TradeWoodBuyGet)                                                       \
    X(Point, ConstrSpecialIconPercentOffset)                                          \
    X(Point, Level3GoalHumanStartPoint)                                               \
    X(Point, Level3GoalHumanWaitAreaCenter)                                           \
    X(PixelPair, ConstrSpecialIconPixelOffset)                                        \
    X(Size, Level3GoalHumanWaitAreaSize)

// Attributes of the file's Debug element; names match in any case.
#define ZV_BALANCE_DEBUG_FLAGS(X)                                     \
    X(Flag, onlyJoblessHaveWishes, false)                             \
    X(Flag, wishesRequireBuilding, false)                             \
    X(Flag, maximumFillPigFarm, false)                                \
    X(Flag, maximumFillPigFarmOnStart, false)                         \
    X(Flag, oneHumanShouldNotWork, false)                             \
    X(Flag, returnAfterInterrupt, true)                               \
    X(Flag, connectBuildingsToRoad, false)                            \
    X(Flag, putOutFireRequireGold, false)                             \
    X(Flag, buildingsDropBonus, false)                                \
    X(Flag, showButtonThenMouseIsStop, false)                         \
    X(Flag, notConstructedBuildingBlinkThenMouseIsOver, false)        \
    X(Flag, scaleResources, true)                                     \
    X(Flag, jumpResources, false)                                     \
    X(Flag, humanTakeProductAtOnce, false)                            \
    X(Flag, doFlyResourcesOnlyForMainBuilding, false)                 \
    X(Flag, doFlyResourcesFromHuman, true)                            \
    X(Flag, hiddenWorkerHaveWishes, false)                            \
    X(Flag, hiddenWorkerWantFood, false)                              \
    X(Flag, decorHappinessSpeedUpHuman, true)                         \
    X(Flag, mouseOverSpeedDownHuman, false)                           \
    X(Flag, humansWithWishesNotSleep, true)                           \
    X(Flag, selectionBuildingOfPixels, false)                         \
    X(Flag, enableStaticSmileOnHuman, true)                           \
    X(Flag, enableSmileEffectOnHuman, true)                           \
    /* Read and kept, but used by nothing in the game. */             \
    X(Flag, speedUpHumanAnimation, false)                             \
    X(Flag, wheatFieldAlwaysReceiveIncome, false)                     \
    X(Flag, creatureSelected, false)                                  \
    X(Flag, forActionAlwaysNeedWorkers, false)                        \
    X(Flag, switchConstrButtonWithoutClick, false)                    \
    X(Flag, marketEnabled, false)                                     \
    X(Float, soundVolume)                                             \
    X(Float, musicVolume)

// Where dropped bonuses land (the Debug attribute bonusDropWay).
enum BonusDropWay {
    // The number is written out because bonusDropWay is a plain int and not this enum, so the
    // stored setting and these names meet only through their values. Renumbering an entry would
    // change the meaning of a balance file that gives the old number. Comparing the int with a
    // name works through the implicit conversion, but going from the int to the enum needs a cast,
    // and the type of the member does not limit it to 0..2.
    BonusOnBuilding = 0,
    // These are separate choices and not bits to be masked. The test bonusDropWay & BonusOnGrass
    // gives 1 for this value but 0 for BonusOnBuildingAndGrass, since 2 & 1 is 0, even though that
    // choice covers grass as well. Code that asks whether grass is allowed has to compare with
    // both names.
    BonusOnGrass = 1,
    // This is the default of bonusDropWay, so it applies when the file says nothing. It cannot be
    // built by combining the two entries above: 0 | 1 is 1, which means grass alone. A new choice
    // should take a number after this one, so that existing files keep their meaning, and code
    // that branches on the setting needs a case for it.
    BonusOnBuildingAndGrass = 2,
};

// Used without creating an object: the data and functions are static, so a setting is read as
// Balance::PayDayTime. The members are public and not const because loading has to write them;
// that they stay fixed afterwards is a convention which the compiler does not enforce. There is no
// lock here either. Reading from several threads relies on Load having finished first, so a later
// write, such as reloading during a level, would break that assumption. To add a simple setting,
// add one entry to the fitting list instead of declaring a member by hand.
class Balance {
public:
// Pastes the kind onto the word Balance to find the alias that gives the member's type. X(Int,
// PayDayTime, 10) becomes a BalanceInt initialised with BalanceInt(10), and X(FloatRange,
// HumanWaitDelay, 1, 3) passes both numbers to the range's constructor. An entry without a default
// gets empty parentheses, so DragonRadius starts at 0, HudEnabledRoads at false and
// TradeFoodSellGive as a default-constructed array. Float, AnyCase and IntAsFloat all end up as
// float, yet they stay separate names, so that another expansion of the same list can choose how
// to parse by kind. A new kind therefore needs its own alias above.
#define ZV_BALANCE_DECLARE(kind, key, ...) static inline Balance##kind key = Balance##kind(__VA_ARGS__);
    // Both lists expand into this one class, so a key used twice, even once in each list, fails to
    // compile as a duplicate member. The members are inline, which lets many sources include this
    // header and still share one object per key. When editing a list, keep the backslash on each
    // line except the last, and write notes as block comments: lines are joined before comments
    // are removed, so a double-slash note would swallow the entries after it. The lists stay
    // defined after this point and can be expanded again, while the helper macro is removed once
    // it has done its work.
    ZV_BALANCE_SETTINGS(ZV_BALANCE_DECLARE)
    ZV_BALANCE_DEBUG_FLAGS(ZV_BALANCE_DECLARE)
#undef ZV_BALANCE_DECLARE
    static inline int bonusDropWay = BonusOnBuildingAndGrass;

    // Filled at the end of Load from the twelve trophy lists: element i (0..11) is the silver
    // and element i + 12 the gold threshold of trophy i. Always 24 elements; a threshold that
    // the file does not give is TrophyUnreachable.
    static constexpr int TrophyCount = 12;
    // The largest 32-bit signed value, 2147483647, so a check such as count >= threshold stays
    // false for any smaller count. Zero would do the opposite and grant the trophy at once. Treat
    // it as a marker and not as an amount: adding even 1 to it overflows a signed int, which is
    // undefined behaviour, and a progress text or percentage built from it would be meaningless.
    // Code that shows a threshold to the player should compare with this constant first.
    static constexpr int TrophyUnreachable = 0x7FFFFFFF;
    // Grouped by level and not by trophy, so the index is trophy + level * TrophyCount. For trophy
    // 3, silver is element 3 and gold is element 3 + 12 = 15. The lists in the file are arranged
    // the other way, with silver and gold side by side for one trophy: if trophy 1 has the list
    // 10,25, then 10 goes to element 1 and 25 to element 13. GetTrophyThreshold is the better way
    // in, because it also answers for numbers outside the table. The array is not inline, so
    // exactly one source file must define it.
    static Array<int> TrophyThresholds;
    // Level 0 silver, 1 gold; TrophyUnreachable outside the table.
    static int GetTrophyThreshold(int trophy, int level);

    // The day-cycle stages that all three day lists describe: DayTimesLength[i],
    // DayTimesChangeTime[i] and DayColors[3i .. 3i + 2] exist for every i below it.
    static inline int DayCycleStages = 0;

    // Savage 0, Ogre 1, Zombie 2, Fireraiser 3.
    static constexpr int EnemyKindCount = 4;
    // Indexed directly by the enemy kind, with 0..3 as the valid range; the array does no
    // checking, so a kind taken from input has to be tested before it is used here. The order of
    // the kinds is part of the data's meaning, and a new kind should go at the end with
    // EnemyKindCount raised to match. ItemValues below differs in that its first element belongs
    // to item type 8: type 8 is element 0, type 10 is element 2 and type 29 is element 21, which
    // makes 22 elements. GetItemValue does that subtraction.
    static EnemySettings EnemyTable[EnemyKindCount];

    // One value per item type 8..29.
    static float ItemValues[LastItemType - FirstItemType + 1];

    // Reads the balance file; a missing or broken file leaves the defaults (and what was read
    // before the error) and is logged. Every building type then has at least one row.
    static void Load(const String& path);

    // type 0..67. Row k is upgrade level k; every type has at least row 0 after Load.
    static BuildingSettings& GetBuildingSettings(int type) { return buildingSettings_[type]; }
    // item type 8..29.
    static float& GetItemValue(int type) { return ItemValues[type - FirstItemType]; }

    // The table readers, each called with the reader on the start tag of the table (or of its
    // row) and leaving it past the matching end tag; false once the input has ended.
    static bool ReadConstructions(XmlReader& reader);
    // Fills ItemValues, whose slots are reached by item type minus FirstItemType, so a type
    // outside 8..29 would fall outside the array. As with the other table readers, where the XML
    // reader stands on return matters as much as the data. It is already past the end tag, so a
    // calling loop must look at the current node before it advances again; advancing first would
    // skip a table that follows directly. A false result should end that loop, since there is
    // nothing left to read.
    static bool ReadItems(XmlReader& reader);
    // Fills the four entries of EnemyTable. The result speaks only about the input: false means
    // that it has ended, not that an enemy or one of its values was rejected. Values stored before
    // the input ended stay in the table, in line with the rule of Load that whatever was read
    // before an error is kept. A caller therefore must not take false as a sign that the table is
    // unchanged.
    static bool ReadEnemies(XmlReader& reader);
    // Works on the object that the caller passes in and has no parameter for the building type, so
    // choosing the right slot, for example through GetBuildingSettings, is the caller's part. The
    // position of a row is its upgrade level, which makes the order of the rows significant: with
    // three rows, row 0 is the building before any upgrade and row 2 is its second upgrade.
    // Dropping or swapping a row on the way would shift the costs and effects of the later levels.
    // The reader moves forward here, which is why it is not const.
    static bool ReadBuildingSettings(XmlReader& reader, BuildingSettings& settings);
    // The attributes of the current start tag; those not given keep their values.
    static void ReadUpgradeAttributes(const XmlReader& reader, BuildingUpgradeSettings& row);
    // The const reader marks the difference from the table readers: this one looks at the current
    // tag and leaves the position alone, so the caller still has to move on, or its loop would
    // meet the same element again. The value is both input and output. If it holds 2.5 and the tag
    // gives no value, it is still 2.5 afterwards, so it must be initialised before the call. The
    // float reference returned by GetItemValue fits this parameter, and then the write goes
    // straight into ItemValues.
    static void ReadItemValue(const XmlReader& reader, float& value);

private:
    // Has to run after the whole file has been read, because the twelve lists are independent
    // settings and each may come late, be short or be absent. The lists have no built-in defaults,
    // so an absent one is empty and gives TrophyUnreachable for both levels, while a list with the
    // single number 5 gives silver 5 and an unreachable gold. The step is needed even when the
    // file could not be opened, since readers of TrophyThresholds count on its 24 elements.
    static void BuildTrophyThresholds();
    // Derives DayCycleStages from the sizes of the three day lists, so it must follow the reading
    // of all of them. The count can be no larger than the shortest list allows, with colours
    // counted in threes: 5 lengths, 4 change times and 14 colour numbers allow 4 stages, as 14 / 3
    // is 4 in whole numbers. With empty lists it is 0, so code that takes the last stage or
    // divides by the count must check first. The lengths are cumulative: 25,60,100 with an expert
    // time of 300 seconds ends the stages at 75, 180 and 300.
    static void CountDayCycleStages();
    // Provides the guarantee that row 0 can be read for any type in 0..67 without testing for an
    // empty table. It belongs after the constructions have been read: a row added before that
    // could take the place of level 0 and push the rows of the file up by one level. It matters
    // just as much when the file is missing or breaks off early, because then many types may have
    // received no row at all.
    static void GiveEveryTypeARow();

    // Indexed by the building type itself, starting at 0, with no offset like the one for items.
    // Private, so outside code goes through GetBuildingSettings, but that returns a reference that
    // can be changed, and a write through it alters the shared table for everyone. The accessor
    // does not check its argument; a negative type or one from 68 up reads outside the array.
    // Because that accessor is inline and indexes the array, BuildingSettings must be a complete
    // type here and a forward declaration would not do. The array itself needs one definition in a
    // source file.
    static BuildingSettings buildingSettings_[BuildingTypeCount];
};
