#pragma once
// The game's fixed list of images, animations, fonts, sounds and music, arranged in named
// resource groups. Each loader fetches its group from the resource manager by name, group and
// class and keeps the handles in a global record; each unloader releases the group in the
// manager and clears the record. The rest of the game draws and plays through these handles.
//
// Names are paths below "Data/" without extension; a localized name is fetched below
// "Local/<language>/", the language being that of the manager's application ("english" for a
// manager without one).
//
// Nothing happens before LoadCommonResources has given the catalogue its manager. The loaders
// run on the loading thread at start-up and on the main thread later: a record is read only
// after the application's loaded flag for its group says it is in. Any fetch may answer null (a
// missing optional image, or every fetch while the application quits): the loaders, and the
// users of the handles marked optional, take a null handle anywhere.

#include "Engine/foundation/Array.h"
#include "Game/buildings/BuildingTypes.h"

class Animation;
class Bitmap;
class Font;
class Music;
class ResourceManager;
class Sound;

// Group names.
inline constexpr const char* LoadingScreenGroup = "LOADING_SCREEN";
inline constexpr const char* WidescreenGroup = "WIDESCREEN";
inline constexpr const char* MainMenuScreenGroup = "MAIN_MENU_SCREEN";
inline constexpr const char* HumansGroup = "HUMANS";
inline constexpr const char* InGameGroup = "INGAME";
inline constexpr const char* BuildingsGroup = "BUILDINGS";
inline constexpr const char* GlobalMapScreenGroup = "GLOBALMAPSCREEN";
inline constexpr const char* HudGroup = "HUD";
inline constexpr const char* HiddenObjectScreenGroup = "HIDDENOBJECTSCREEN";
inline constexpr const char* LevelEndScreenGroup = "LEVELENDSCREEN";

// ---------------------------------------------------------------------------------------------
// Settings and life of the catalogue

// Set by the application from its product settings before loading starts: in memory-efficient
// mode the female job slots take the male animations, and the NPC animations are left to each
// NPC (LoadNpcAnimation).
void SetCatalogMemoryEfficient(bool on);
bool IsCatalogMemoryEfficient();

// The manager LoadCommonResources was given; null before.
ResourceManager* GetCatalogResourceManager();

// Forgets the manager and every handle, and empties the building type records including their
// menu flags; releases nothing in the manager. For the end of the application, whose manager
// goes with it, and for tests that start over with another manager.
void ResetResourceCatalog();

// ---------------------------------------------------------------------------------------------
// Common resources: the empty group, loaded first, never released

// Fonts.
extern Font* FontResource;           // "Fonts/Resource"
extern Font* FontTrebuchetMSBold10;  // "Fonts/TrebuchetMSBold10": debug overlay and loading texts
extern Font* FontGoal;               // "Fonts/Goal"
extern Font* FontVideo;              // "Fonts/Video"

// Images ("localized" marks the names fetched below "Local/<language>/").
extern Bitmap* ImgLoadingProgressBar;       // "Images/Interface/LoadingScreen/ProgressBar"
extern Bitmap* ImgMenuBackgroundHighlight;  // "Levels/menu/Background_highlight"
// "Images/Interface/OptionDialog/" + Dialog, Caption (localized), IlluminateButton, SliderBar,
// SliderPin_active, SliderPin_inactive, SliderButtons.
extern Bitmap* ImgOptionDialog;
extern Bitmap* ImgOptionDialogCaption;
extern Bitmap* ImgOptionIlluminateButton;
extern Bitmap* ImgOptionSliderBar;
extern Bitmap* ImgOptionSliderPinActive;
extern Bitmap* ImgOptionSliderPinInactive;
extern Bitmap* ImgOptionSliderButtons;
// "Images/Interface/Credits/" + Dialog, Caption (localized).
extern Bitmap* ImgCreditsDialog;
extern Bitmap* ImgCreditsCaption;
extern Bitmap* ImgConstructionTipSmall;   // "Images/Hud/ConstructionTipSmall"
extern Bitmap* ImgConstructionTipMedium;  // "Images/Hud/ConstructionTipMedium"
extern Bitmap* ImgQuestionDialog;         // "Images/Interface/QuestionDialog"
extern Bitmap* ImgTutorialArrow;          // "Images/Interface/TutorialArrow"
// The character panel, "Images/Characters/" + DialogCloud, FrameRight, FrameLeft, WaitingPoint.
extern Bitmap* ImgDialogCloud;
extern Bitmap* ImgFrameRight;
extern Bitmap* ImgFrameLeft;
extern Bitmap* ImgWaitingPoint;
// "Images/Interface/NewItemDialog/" + Dialog, Caption (localized), Wow (localized), Glow, Glow2.
extern Bitmap* ImgNewItemDialog;
extern Bitmap* ImgNewItemCaption;
extern Bitmap* ImgNewItemWow;
extern Bitmap* ImgNewItemGlow;
extern Bitmap* ImgNewItemGlow2;
extern Bitmap* ImgVideoDialog;    // "Images/Interface/Video_Dialog"
extern Bitmap* ImgTextBox;        // "Images/Interface/TextBox"
extern Bitmap* ImgTextBoxCursor;  // "Images/Interface/TextBoxCursor"
// "Images/Interface/CheckBox_" + normal, checked, normal_over, checked_over.
extern Bitmap* ImgCheckBoxNormal;
extern Bitmap* ImgCheckBoxChecked;
extern Bitmap* ImgCheckBoxNormalOver;
extern Bitmap* ImgCheckBoxCheckedOver;
extern Bitmap* ImgItemStars;  // "Images/Particles/ItemStars"
// The item pictures "Images/Interface/NewItemDialog/Item" + Boots ... GoldStatuette, indexed by
// item type - FirstItemType (item types 8..29).
inline constexpr int ItemPictureCount = 22;
extern Bitmap* ImgItemPictures[ItemPictureCount];
extern Bitmap* ImgActionIcons;          // "Images/Constructions/ActionIcons"
extern Bitmap* ImgHumanStarHappy;       // "Images/Particles/HumanStarHappy"
extern Bitmap* ImgTrophyReceiveDialog;  // "Images/Interface/Trophies/ReceiveDialog"

// Sounds, each "Sounds/" + the name after Snd, at volume 1; the number is the most instances
// that play at once.
// 25
extern Sound* SndMouseEnter;
extern Sound* SndSmileAppeared;
// 10
extern Sound* SndDefenceTowerLaunch;
extern Sound* SndShowWant;
// 5
extern Sound* SndDialogAppear;  // "Sounds/dialogAppear"
extern Sound* SndInvalidAction;  // "Sounds/invalidAction"
extern Sound* SndGoalNew;        // "Sounds/goalNew"
extern Sound* SndGoalChecked;    // "Sounds/goalChecked"
extern Sound* SndGoalUnchecked;  // "Sounds/goalUnchecked"
extern Sound* SndSpeechAppear;   // "Sounds/speechAppear"
extern Sound* SndFireworkLaunch;   // "Sounds/fireworkLaunch"
extern Sound* SndFireworkExplode;  // "Sounds/fireworkExplode"
extern Sound* SndBreakWork;
extern Sound* SndEnemyStrike;
extern Sound* SndOpenChest;
extern Sound* SndItemCheked;
extern Sound* SndItemUncheked;
extern Sound* SndPullOutPumpkin;
extern Sound* SndEnemyGotHit1;
extern Sound* SndFoundBonusObject;
extern Sound* SndClickChicken;
extern Sound* SndClickPig;
extern Sound* SndClick;
extern Sound* SndClickDisabled;
extern Sound* SndBuildingSelect;
extern Sound* SndBuildingPlaced;
extern Sound* SndResourcePickup;
extern Sound* SndHammer1;
extern Sound* SndHammer2;
extern Sound* SndHache;
extern Sound* SndNPCClick;
extern Sound* SndClickHiddenObject5;  // "Sounds/clickHiddenObject_5"
extern Sound* SndHOClickMoney;
extern Sound* SndHOUseHint;
extern Sound* SndHOFlyingStars;
extern Sound* SndHOZoomIn;
extern Sound* SndHOShowBuilding;
// 4
extern Sound* SndShowProgressBar;
// 3
extern Sound* SndConstructionFinish;
extern Sound* SndConstructionUpgrade1;
extern Sound* SndConstructionUpgrade2;
// 2
extern Sound* SndScreamFrog;
extern Sound* SndScreamLizard;
extern Sound* SndScreamRabbit;
extern Sound* SndSpawnResources;
extern Sound* SndNPCShowIcon;
extern Sound* SndDinoScream;
extern Sound* SndHumanStepSnow;
extern Sound* SndClickHiddenObject1;  // "Sounds/clickHiddenObject_1" .. _4
extern Sound* SndClickHiddenObject2;
extern Sound* SndClickHiddenObject3;
extern Sound* SndClickHiddenObject4;
// 1
extern Sound* SndLevelComplete;
extern Sound* SndLevelCompleteExpert;
extern Sound* SndWoodIncome;
extern Sound* SndFoodIncome;
extern Sound* SndHomeGiveGold;
extern Sound* SndDemolishGarbage;
extern Sound* SndSeeding;
extern Sound* SndPlucking;
extern Sound* SndExtinction;
extern Sound* SndEndedExpertTime;
extern Sound* SndEnemyWarning;
extern Sound* SndEnemyWarningIcon;
extern Sound* SndEnemyScream;
extern Sound* SndBonfire;
extern Sound* SndShowHappy;
extern Sound* SndGoldField;
extern Sound* SndForesterHutIn;
extern Sound* SndForesterHutOut;
extern Sound* SndBackgroundWaterfall;
extern Sound* SndBackgroundSea;
extern Sound* SndBackgroundFarm;
extern Sound* SndBackgroundRain;
extern Sound* SndBackgroundThunder;
extern Sound* SndBackgroundRiver;
extern Sound* SndBackgroundForest;
extern Sound* SndBackgroundBird;
extern Sound* SndBackgroundSeagull;
extern Sound* SndHumanStrikeMale;
extern Sound* SndHumanStrikeFemale;
extern Sound* SndHumanEat;
extern Sound* SndHumanCelebrate;
extern Sound* SndHumanSleep;
extern Sound* SndFire;
// "Sounds/Construction" is fetched twice, into two handles of the one sound.
extern Sound* SndConstruction;
extern Sound* SndConstruction2;
extern Sound* SndGoldIncome;
extern Sound* SndDragMan;
extern Sound* SndDragWoman;
extern Sound* SndDragDino;
extern Sound* SndScreamMan;
extern Sound* SndScreamWoman;
extern Sound* SndWorkStartMan01;
extern Sound* SndWorkStartMan02;
extern Sound* SndWorkStartWoman01;
extern Sound* SndWorkStartWoman02;
extern Sound* SndWorkFinishMan01;
extern Sound* SndWorkFinishMan02;
extern Sound* SndWorkFinishWoman01;
extern Sound* SndWorkFinishWoman02;
extern Sound* SndWorkFinish;
extern Sound* SndWorkStart;
extern Sound* SndNPCTalkGreetings;
extern Sound* SndNPCTalkHeyYou;
extern Sound* SndNPCTalkHi;
extern Sound* SndBldDefensiveTower;  // "Sounds/BLD_DefensiveTower" and the other BLD_ sounds
extern Sound* SndBldForesterHut;
extern Sound* SndBldHouse;
extern Sound* SndBldMainBuilding;
extern Sound* SndBldMine;
extern Sound* SndBldPigFarm;
extern Sound* SndBldWell;
extern Sound* SndBldWindmill;
extern Sound* SndBldBath;
extern Sound* SndBldTheatre;
extern Sound* SndBldCave;
extern Sound* SndBldBar;
extern Sound* SndExcellent;
extern Sound* SndWooooow;

// Music: "Sounds/Music0" .. "Sounds/Music4" and "Sounds/music5" in the first six, then
// "Sounds/musicEnemy" and "Sounds/MusicMainMenu".
inline constexpr int MusicTrackCount = 6;
extern Music* MusicTracks[MusicTrackCount];
extern Music* MusicEnemy;
extern Music* MusicMainMenu;

// ---------------------------------------------------------------------------------------------
// Group records

// "LOADING_SCREEN".
struct LoadingScreenResources {
    Bitmap* loadingLogo = nullptr;  // "Images/Interface/LoadingScreen/LoadingLogo"
};
extern LoadingScreenResources ResLoadingScreen;

// "WIDESCREEN": the side-border fillers of a wide window.
struct WidescreenResources {
    Bitmap* leftFiller = nullptr;   // "Images/Interface/Widescreen/LeftFiller"
    Bitmap* rightFiller = nullptr;  // "Images/Interface/Widescreen/RightFiller"
};
extern WidescreenResources ResWidescreen;

// One main-menu button: "Images/Interface/MainMenu/Button<name>" + "_normal", "_pressed",
// "_over", localized. No disabled image is loaded: that slot stays null.
struct MainMenuButtonImages {
    Bitmap* normal = nullptr;
    Bitmap* pressed = nullptr;
    Bitmap* over = nullptr;
    Bitmap* disabled = nullptr;
};

// "MAIN_MENU_SCREEN": the main menu and the profile dialogs (40 images).
struct MainMenuScreenResources {
    MainMenuButtonImages buttonPlay;
    MainMenuButtonImages buttonOptions;
    MainMenuButtonImages buttonChangePlayer;
    MainMenuButtonImages buttonExit;
    Bitmap* profilesDialog = nullptr;    // "Images/Interface/Profiles/Dialog"
    Bitmap* profileSelected = nullptr;   // "Images/Interface/Profiles/Profile_selected"
    Bitmap* profileOver = nullptr;       // "Images/Interface/Profiles/Profile_over"
    Bitmap* profilesCaption = nullptr;   // "Images/Interface/Profiles/Caption", localized
    Bitmap* enterNameCaption = nullptr;  // "Images/Interface/EnterNameCaption", localized
    // "Images/Interface/MainMenu/" + the name below.
    Bitmap* panel = nullptr;
    Bitmap* palmTop = nullptr;
    Bitmap* palmLeaves[9] = {};  // PalmLeave_01 .. PalmLeave_09
    Bitmap* gameName = nullptr;  // localized
    Bitmap* characters = nullptr;
    Bitmap* dinoEye1 = nullptr;
    Bitmap* dinoEye2 = nullptr;
    Bitmap* dinoEyelid = nullptr;
    Bitmap* dinoEyesSubstrate = nullptr;
    Bitmap* dinoHead = nullptr;
    Bitmap* dinoPaw1 = nullptr;
    Bitmap* dinoPaw2 = nullptr;
    Bitmap* heroEyelid = nullptr;
    Bitmap* heroHand1 = nullptr;
    Bitmap* heroHand2 = nullptr;
};
extern MainMenuScreenResources ResMainMenuScreen;

// The tribe's seven jobs, in the order of the job animation slots.
inline constexpr int HumanJobCount = 7;
// "Idler", "Builder", "Fireman", "Woodcutter", "Swineherd", "FoodCollector", "Farmer".
extern const char* const HumanJobNames[HumanJobCount];
// NPC animation slots by NPC class; the last class has no animation (its slot stays null).
inline constexpr int NpcAnimationCount = 15;

// "HUMANS": the animations of the tribe, the NPCs, the animals and the enemy, and the people's
// icons.
struct HumansResources {
    // The main menu's subset.
    Animation* idlersCommercial = nullptr;     // "Animation/Peoples/Idler/IdlersCommercial"
    Animation* male[HumanJobCount] = {};       // "Animation/Peoples/<job>/Male"
    Animation* female[HumanJobCount] = {};     // "Animation/Peoples/<job>/Female"; the male one
                                               // in memory-efficient mode
    // The rest.
    Animation* npcs[NpcAnimationCount] = {};   // by NPC class, below "Animation/Peoples/"
    Animation* savageMale = nullptr;           // "Animation/Enemies/Savage/Male"
    Bitmap* enemyWarning[3] = {};              // "Images/Peoples/EnemyWarning01" .. 03
    Bitmap* enemyStrike = nullptr;             // "Images/Particles/EnemyStrike"
    // "Images/Peoples/" + the name below.
    Bitmap* iconNoFood = nullptr;
    Bitmap* iconWantTheatre = nullptr;
    Bitmap* iconWantBath = nullptr;
    Bitmap* iconWantCocktail = nullptr;
    Bitmap* iconWantDino = nullptr;
    Bitmap* iconWantFood = nullptr;
    Bitmap* iconPanic = nullptr;
    Bitmap* iconHappy = nullptr;
    Bitmap* iconNoDrag = nullptr;
    Bitmap* iconTalk = nullptr;
    Bitmap* thoughtBubble = nullptr;
    Bitmap* iconNpcTalk = nullptr;
    Bitmap* iconNpcWantTalk = nullptr;
    Bitmap* talkText = nullptr;
    Bitmap* talkAngry = nullptr;
    Bitmap* talkGood = nullptr;
    Bitmap* talkCaution = nullptr;
    Bitmap* talkHappy = nullptr;
    Bitmap* talkHeart = nullptr;
    Bitmap* dragShadow = nullptr;
    // "Images/Interface/Bubbles/" + the name below.
    Bitmap* bubble1 = nullptr;
    Bitmap* bubble2 = nullptr;
    Bitmap* bubble3 = nullptr;
    Bitmap* bubble1r = nullptr;
    Bitmap* bubble2r = nullptr;
    Bitmap* bubble3r = nullptr;
    // Loaded with their building types (LoadBuildingType), into this group.
    Animation* pig = nullptr;            // "Animation/Animals/Pig", with PigFarm
    Animation* chicken = nullptr;        // "Animation/Animals/Chicken", with PigFarm
    Animation* dino = nullptr;           // "Animation/Animals/Dino", with DragonNest
    Animation* dinoWithTovan = nullptr;  // "Animation/Animals/DinoWithTovan", with DragonNest
};
extern HumansResources ResHumans;

// Slots of the resource icon arrays: one per resource type 0..6 (0 food, 1 gold, 2 wood, 4 gem,
// 5 happiness); slots without an icon stay null.
inline constexpr int ResourceIconSlots = 7;

// "INGAME": effects, item and resource icons, construction overlays, grid and footprint images,
// clouds, and the extras of some building types.
struct InGameResources {
    Animation* cauldron = nullptr;              // "Animation/Items/Cauldron"
    Animation* iconHourglass = nullptr;         // "Animation/Interface/IconHourglass"
    Animation* fxWater = nullptr;               // "Animation/Effects/FX_Water"
    Animation* chestNew = nullptr;              // "Animation/Items/Chest_New"
    Animation* cursorHammer = nullptr;          // "Animation/Interface/CursorHammer"
    Animation* fxLevelCompleteFlash = nullptr;  // "Animation/Effects/FX_LevelComplete_Flash"
    Bitmap* cauldronCoals = nullptr;            // "Images/Particles/CauldronCoals"
    Bitmap* workSmoke[3] = {};                  // "Images/Particles/WorkSmoke0" .. 2, optional
    Bitmap* constructSmoke[3] = {};             // "Images/Particles/ConstructSmoke0" .. 2, optional
    Bitmap* clouds[3] = {};                     // "Images/Props/Common/Cloud_01" .. 03, optional
    Bitmap* cloudSplays[3] = {};                // "Images/Props/Common/CloudSplay_01" .. 03, optional
    // "Images/Particles/" + the name below.
    Bitmap* snow = nullptr;
    Bitmap* rainDrop = nullptr;
    Bitmap* fire = nullptr;
    Bitmap* smoke = nullptr;
    Bitmap* fireLight = nullptr;
    Bitmap* circleRain = nullptr;
    Bitmap* seaWave = nullptr;
    // "Images/Items/" + Food_Small, Gold_Small, Wood_Small, Gem_Small (slot 4),
    // Happiness_ToolTip (slot 5).
    Bitmap* smallIcons[ResourceIconSlots] = {};
    // The small icons, with "Images/Items/" + Food_Small_Red, Gold_Small_Red, Wood_Small_Red in
    // slots 0..2.
    Bitmap* smallRedIcons[ResourceIconSlots] = {};
    Bitmap* bigIcons[ResourceIconSlots] = {};    // Food_Big, Gold_Big, Wood_Big in slots 0..2
    Bitmap* panelIcons[ResourceIconSlots] = {};  // Food_Panel, Gold_Panel, Wood_Panel in 0..2
    Bitmap* goldFlying = nullptr;                // "Images/Items/Gold_Flying"
    Bitmap* decorRadius[9] = {};                 // "Images/Grid/DecorRadius1" .. 9
    Bitmap* leaves[11] = {};                     // "Images/Props/Common/Levels/Leaves/1" .. 11, optional
    Bitmap* packCheckMark = nullptr;             // "Images/Items/Pack/CheckMark"
    // "Images/Items/Pack/Gold0" .. 4 and the same for Wood, Food, Meat, optional.
    Bitmap* packGold[5] = {};
    Bitmap* packWood[5] = {};
    Bitmap* packFood[5] = {};
    Bitmap* packMeat[5] = {};
    Bitmap* caveEgg = nullptr;            // "Images/Constructions/Cave/Egg", optional
    Bitmap* lightCompleted2 = nullptr;    // "Images/Particles/LightCompleted2"
    Bitmap* lightGoalComplete = nullptr;  // "Images/Particles/LightGoalComplete"
    Bitmap* lightFireWork = nullptr;      // "Images/Particles/LightFireWork"
    Bitmap* lightBug = nullptr;           // "Images/Props/Common/LightBug"
    Bitmap* waterfallSmoke = nullptr;     // "Images/Particles/WaterfallSmoke"
    Bitmap* debugGridRed = nullptr;       // "Images/Grid/DebugGridRed"
    Bitmap* debugGridGreen = nullptr;     // "Images/Grid/DebugGridGreen"
    Bitmap* debugGridYellow = nullptr;    // "Images/Grid/DebugGridYellow"
    // "Images/Constructions/" + the name below.
    Bitmap* iconDisabled = nullptr;
    Bitmap* iconCannotConstruct = nullptr;
    Bitmap* star = nullptr;
    Bitmap* progressBarEmpty = nullptr;
    Bitmap* progressBarFull = nullptr;
    Bitmap* selectionGreen[4] = {};  // SelectionGreen1 .. 4
    Bitmap* selectionRed[4] = {};    // SelectionRed1 .. 4
    Bitmap* dropHere = nullptr;
    Bitmap* dropHereGray = nullptr;
    Bitmap* humanButton = nullptr;
    Bitmap* iconSleep = nullptr;
    Bitmap* iconSpecialEvent = nullptr;
    Bitmap* iconSpecialEventGray = nullptr;
    Bitmap* happiness1 = nullptr;
    Bitmap* happiness2 = nullptr;
    Bitmap* happinessSign1 = nullptr;
    Bitmap* happinessSign2 = nullptr;
    Bitmap* happinessFlying1 = nullptr;
    Bitmap* happinessFlying2 = nullptr;
    Bitmap* pitSign = nullptr;
    Bitmap* pitSignGray = nullptr;
    Bitmap* pitSignBridge = nullptr;
    Bitmap* pit1x1 = nullptr;
    Bitmap* pit2x2 = nullptr;
    Bitmap* pit3x2 = nullptr;
    Bitmap* pit3x3 = nullptr;
    Bitmap* fence2x2 = nullptr;
    Bitmap* fence3x2 = nullptr;
    Bitmap* fence3x3 = nullptr;
    Bitmap* waterfallWater = nullptr;  // "Images/Particles/waterfall_water"
    // Footprints by image kind: "Images/Peoples/" + HumanFootstep, EnemyFootstep, DinoFootstep,
    // PigFootstep, ChickenFootstep.
    Bitmap* footsteps[5] = {};
    // Loaded with their building types (LoadBuildingType), into this group.
    Bitmap* wheatFieldBorder = nullptr;     // "Images/Constructions/WheatField/WheatFieldBorder"
    Bitmap* bullets = nullptr;              // "Images/Constructions/Bullets", DefensiveTower
    Bitmap* shipSails[4] = {};              // "Images/Constructions/Ship/sail1" .. 4
    Bitmap* lunaparkBalloons[10] = {};      // "Images/Constructions/Lunapark/Balloons/00" .. 09, optional
    Bitmap* lunaparkFlags[2] = {};          // "Images/Constructions/Lunapark/Flags/01", 02, optional
    Bitmap* lunaparkGlowSmall = nullptr;    // "Images/Constructions/Lunapark/GlowSmall", optional
    // "Images/Constructions/UFO/" + the name below.
    Bitmap* ufoFlying = nullptr;
    Bitmap* ufoShadow1 = nullptr;
    Bitmap* ufoShadow2 = nullptr;
    Bitmap* ufoSupport = nullptr;
    Bitmap* ufoLight = nullptr;
    Bitmap* ufoForLight = nullptr;
    // "Images/Constructions/Cave/" + the name below.
    Bitmap* caveEyesNormal = nullptr;
    Bitmap* caveEyesScared = nullptr;
    Bitmap* caveNest = nullptr;
    Bitmap* bridgeRailing = nullptr;  // "Images/Constructions/BridgePendant/Railing"
    Bitmap* raft = nullptr;           // "Images/Constructions/Raft/01_"
};
extern InGameResources ResInGame;

// "GLOBALMAPSCREEN": fog, world map, map interface, trophies.
struct GlobalMapScreenResources {
    Bitmap* fogWar[3] = {};  // "Images/Interface/GlobalMap/FogWar_01" .. 03, optional
    // The map parts "Images/Interface/GlobalMap/WorldMap1" .. 3, each with the alpha of
    // "WorldMapWaterMask<n>", and the overlays "WorldMapOverlay1" .. 3 with the alpha of
    // "WorldMapRegions<n>": images built here, null when the mask is missing or its size differs.
    Bitmap* worldMap[3] = {};
    Bitmap* worldMapOverlay[3] = {};
    // "Images/Interface/GlobalMap/" + the name below.
    Bitmap* scrollArrow = nullptr;
    Bitmap* inventoryPanel = nullptr;
    Bitmap* inventorySlot = nullptr;
    Bitmap* inventoryButtons = nullptr;
    Bitmap* buttonSmall = nullptr;
    Bitmap* buttonBig = nullptr;
    Bitmap* wayPoint = nullptr;
    Bitmap* rankPortret = nullptr;
    Animation* flags = nullptr;        // "Animation/Interface/GlobalMap/Flags"
    Bitmap* dialogInfo = nullptr;      // "Images/Interface/NewItemDialog/DialogInfo"
    Bitmap* seaWaveGlobalMap = nullptr;
    Bitmap* hoAirship = nullptr;       // "Images/Interface/GlobalMap/HO_Airship"
    Bitmap* hoShip = nullptr;          // HO_Ship
    Bitmap* hoLunapark = nullptr;      // HO_Lunapark
    Bitmap* rankBarEmpty = nullptr;
    Bitmap* rankBarFull = nullptr;
    Bitmap* trophiesDialog = nullptr;  // "Images/Interface/Trophies/Dialog"
    Bitmap* trophiesPanel = nullptr;   // "Images/Interface/GlobalMap/TrophiesPanel"
    Animation* trophies = nullptr;     // "Animation/Interface/Trophies"
};
extern GlobalMapScreenResources ResGlobalMapScreen;

// "HUD": the HUD and the in-level game menu (29 images).
struct HudResources {
    // "Images/Hud/" + the name below.
    Bitmap* hud = nullptr;
    Bitmap* menuButton = nullptr;
    Bitmap* dayProgressBarFull = nullptr;
    Bitmap* expertBarEmptyTop = nullptr;  // ExpertBarEmpty_Top
    Bitmap* gameSpeedButtons = nullptr;
    Bitmap* expertStar = nullptr;
    Bitmap* expertBarFull = nullptr;
    Bitmap* expertBarEmptyBottom = nullptr;   // ExpertBarEmpty_Bottom
    Bitmap* expertBarFullHead = nullptr;      // ExpertBarFull_Head
    Bitmap* expertBarEmptyTopWide = nullptr;  // ExpertBarEmpty_Top_wide
    Bitmap* hudBottomWideLeft = nullptr;      // HudBottom_wideLeft
    Bitmap* hudBottomWideRight = nullptr;     // HudBottom_wideRight
    Bitmap* constructionInfoCloud = nullptr;
    Bitmap* constructionInfoHumans = nullptr;
    Bitmap* constructionTip = nullptr;
    Bitmap* constructionTipRed = nullptr;
    Bitmap* constructionTipArrow = nullptr;
    Bitmap* goalButton = nullptr;
    Bitmap* goalTip = nullptr;
    Bitmap* goalStar = nullptr;
    Bitmap* goalIconEnemySavage = nullptr;  // GoalIcon_EnemySavage
    Bitmap* goalIconHumans = nullptr;       // GoalIcon_Humans
    Bitmap* goalIconWishAny = nullptr;      // GoalIcon_WishAny
    Bitmap* goalIconForest = nullptr;       // GoalIcon_Forest
    Bitmap* goalIconChest = nullptr;        // GoalIcon_Chest
    // "Images/Interface/GameMenu/" + Dialog, Caption (localized), CyanButton, GreenButton.
    Bitmap* gameMenuDialog = nullptr;
    Bitmap* gameMenuCaption = nullptr;
    Bitmap* gameMenuCyanButton = nullptr;
    Bitmap* gameMenuGreenButton = nullptr;
};
extern HudResources ResHud;

// "HIDDENOBJECTSCREEN" (13 images).
struct HiddenObjectScreenResources {
    // "Images/HiddenObjects/" + the name below.
    Bitmap* objectPanel = nullptr;
    Bitmap* timePoint = nullptr;
    Bitmap* mouseDownEmpty = nullptr;
    Bitmap* buttonHintNormal = nullptr;    // ButtonHint_Normal
    Bitmap* buttonHintPressed = nullptr;   // ButtonHint_Pressed
    Bitmap* buttonHintDisabled = nullptr;  // ButtonHint_Disabled
    Bitmap* buttonHintOver = nullptr;      // ButtonHint_Over
    Bitmap* buttonMenu = nullptr;
    Bitmap* buttonsSubstrate = nullptr;
    Bitmap* hudTopGold = nullptr;           // "Images/Hud/HudTopGold"
    Bitmap* airshipBlurGlow = nullptr;      // "Images/Constructions/Airship/BlurGlow"
    Bitmap* mengirHouseBlurGlow = nullptr;  // "Images/Constructions/MengirHouse/BlurGlow"
    Bitmap* beamShowHO = nullptr;           // "Images/Particles/BeamShowHO"
};
extern HiddenObjectScreenResources ResHiddenObjectScreen;

// "LEVELENDSCREEN" (11 images).
struct LevelEndScreenResources {
    // "Images/Interface/LevelEnd/" + the name below.
    Bitmap* dialog = nullptr;
    Bitmap* expert = nullptr;
    Bitmap* expertTapes = nullptr;
    Bitmap* wellDoneSmall = nullptr;  // localized
    Bitmap* flowers = nullptr;
    Bitmap* stripe = nullptr;
    Bitmap* iconResources = nullptr;
    Bitmap* iconHappiness = nullptr;
    Bitmap* iconStar = nullptr;
    Bitmap* iconHiddenObjects = nullptr;
    Bitmap* iconConstruction = nullptr;
};
extern LevelEndScreenResources ResLevelEndScreen;

// ---------------------------------------------------------------------------------------------
// "BUILDINGS": the images of the 68 building types, below "Images/Constructions/<type name>/"

// The numbered frames of a folder ("01", "02", ...) stop at the first missing number.
struct BuildingTypeInfo {
    bool inMenuSubset = false;  // the type's images are loaded with the main menu
    bool loaded = false;        // the type's images are loaded
    Array<Bitmap*> frames;              // the normal images, numbered
    Array<Bitmap*> animationFrames;     // numbered, under "Animation/"
    Array<Bitmap*> constructionFrames;  // numbered, under "Construction/"
    Array<Bitmap*> winterFrames;        // numbered, under "Winter/"
    Array<Bitmap*> fallFrames;          // numbered, under "Fall/"
    // Single images, optional: "BurnOut", "tobuild", "tobuildgray", "PitSign", "PitSignGray",
    // "01_Mask".
    Bitmap* burnOut = nullptr;
    Bitmap* toBuild = nullptr;
    Bitmap* toBuildGray = nullptr;
    Bitmap* pitSign = nullptr;
    Bitmap* pitSignGray = nullptr;
    Bitmap* mask = nullptr;
};
// One record per building type, for the whole run; UnloadBuildings empties them.
extern BuildingTypeInfo BuildingTypeInfos[BuildingTypeCount];

// Seasons as LoadBuildingType takes them.
inline constexpr int CatalogAllSeasons = -1;
inline constexpr int CatalogFallSeason = 0;
inline constexpr int CatalogWinterSeason = 2;

// ---------------------------------------------------------------------------------------------
// Loaders. Loading a group again only looks its resources up again.

// Stores the manager (every other loader and unloader does nothing until then), then fetches
// the common resources.
void LoadCommonResources(ResourceManager* resources);
void LoadLoadingScreen();
// Called by the application's letterbox drawing while the left filler is null.
void LoadWidescreen();
void LoadMainMenuScreen();
// menuSubset: the idlers' commercial and the job animations; otherwise the rest (the NPC
// animations only outside memory-efficient mode).
void LoadHumans(bool menuSubset);
// The NPC animation of that class into its slot; other numbers do nothing.
void LoadNpcAnimation(int index);
void LoadInGame();
// menuSubset true marks the main menu's types and loads them; false loads every other type.
void LoadBuildings(bool menuSubset);
// The images of one type (season: CatalogAllSeasons, CatalogWinterSeason, CatalogFallSeason, any
// other value the normal images; a season without images of its own gets the normal ones), then
// the type's extras. Nothing when the type is already loaded or out of range.
void LoadBuildingType(int type, int season);
void LoadGlobalMapScreen();
void LoadHud();
void LoadHiddenObjectScreen();
void LoadLevelEndScreen();

// Unloaders: each unloads its group in the manager and clears its record. UnloadBuildings also
// empties every building type record but keeps its menu flag.
void UnloadHumans();
void UnloadBuildings();
void UnloadInGame();
void UnloadGlobalMapScreen();
void UnloadMainMenuScreen();
void UnloadHud();
void UnloadHiddenObjectScreen();
void UnloadLevelEndScreen();
