// The catalogue's manager and settings, its shared fetches, and the common resources.

#include "Game/app/ResourceCatalog.h"

#include "Engine/foundation/FormatString.h"
#include "Engine/runtime/app/GameAppBase.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/ResourceCatalogFetch.h"

#include <atomic>
#include <iterator>

namespace {

// Set on the loading thread and read by the main thread's letterbox drawing meanwhile.
std::atomic<ResourceManager*> catalogManager{nullptr};
// Independent of the manager pointer: storing or clearing the manager does not touch it, and
// ResetResourceCatalog leaves it as it is.
std::atomic<bool> memoryEfficient{false};

}  // namespace

// --- Settings and shared fetches -----------------------------------------------------------

void SetCatalogMemoryEfficient(bool on)
{
    // Relaxed order is enough because the flag announces no other data; a reader needs only the
    // flag's own value.
    memoryEfficient.store(on, std::memory_order_relaxed);
}

bool IsCatalogMemoryEfficient()
{
    return memoryEfficient.load(std::memory_order_relaxed);
}

// Null before LoadCommonResources has stored a manager and again after ResetResourceCatalog, so
// callers must be ready for null. The acquire pairs with the release in those two functions: a
// thread that sees the pointer also sees what the storing thread wrote before it.
ResourceManager* GetCatalogResourceManager()
{
    return catalogManager.load(std::memory_order_acquire);
}

namespace catalog {

// Short form for the fetches below. Each of them takes the pointer once into a local variable and
// tests that copy, so a store on another thread cannot turn it null between the test and the call.
ResourceManager* Manager()
{
    return GetCatalogResourceManager();
}

// Puts the application's language into the path: with "german", "Images/Interface/Credits/Caption"
// becomes "Local/german/Images/Interface/Credits/Caption". English stands in when there is no
// manager or the manager has no application. Only the text is built; whether such a resource
// exists is not checked.
String Localized(const char* name)
{
    ResourceManager* resources = Manager();
    GameAppBase* app = resources ? resources->GetApp() : nullptr;
    String language = app ? app->GetLanguage() : String("english");
    return "Local/" + language + "/" + name;
}

// The common path of the bitmap fetches here. Without a manager the result is null and nothing is
// looked up. A null group is passed on as an empty string, so the manager does not get a null
// pointer for it.
Bitmap* Image(const String& name, const char* group, bool optional)
{
    ResourceManager* resources = Manager();
    return resources ? resources->GetBitmapInGroup(name, group ? group : "", optional) : nullptr;
}

// The language is asked for at each call, so a bitmap fetched earlier does not follow a later
// change of language.
Bitmap* LocalImage(const char* name, const char* group)
{
    return Image(Localized(name), group);
}

// Follows the same null rules as Image, for the manager and for the group.
Animation* Anim(const char* name, const char* group)
{
    ResourceManager* resources = Manager();
    return resources ? resources->GetAnimation(name, group ? group : "") : nullptr;
}

// Fills several globals from names that share a beginning. Prefix and name are joined with nothing
// between them, so a folder prefix must bring its own slash. Each slot is written in any case:
// without a manager the slots become null and do not keep their former value.
void Images(const char* prefix, std::initializer_list<NamedSlot> slots, const char* group, bool optional)
{
    for (const NamedSlot& s : slots)
        *s.slot = Image(String(prefix) + s.name, group, optional);
}

// The pattern must take exactly one int. With pattern "Step%d", first 1 and count 3, slots[0] to
// slots[2] receive "Step1" to "Step3". The array must have room for `count` pointers; a count of
// zero or less writes nothing.
void Numbered(Bitmap** slots, int count, const char* pattern, int first, const char* group, bool optional)
{
    for (int i = 0; i < count; ++i)
        slots[i] = Image(FormatString(pattern, first + i), group, optional);
}

// True means that a manager was there to take the request, not that the group held anything.
// Pointers fetched from the group are not cleared here, so the caller has to forget its own. The
// group goes on as given, without the null replacement that Image makes.
bool UnloadGroup(const char* group)
{
    ResourceManager* resources = Manager();
    if (!resources)
        return false;
    resources->UnloadGroup(group);
    return true;
}

}  // namespace catalog

// --- Common resources ----------------------------------------------------------------------

Font* FontResource;
// Like the pointers below, null from static initialisation until the common load fills it, and
// null again after ResetResourceCatalog.
Font* FontTrebuchetMSBold10;
Font* FontGoal;
Font* FontVideo;

// A bitmap added here needs two more entries: a fetch in LoadCommonImages and its address in the
// list of ForgetCommonResources. Without the second it would keep pointing at a bitmap of the old
// manager after a reset.
Bitmap* ImgLoadingProgressBar;
Bitmap* ImgMenuBackgroundHighlight;
Bitmap* ImgOptionDialog;
Bitmap* ImgOptionDialogCaption;
Bitmap* ImgOptionIlluminateButton;
Bitmap* ImgOptionSliderBar;
Bitmap* ImgOptionSliderPinActive;
Bitmap* ImgOptionSliderPinInactive;
Bitmap* ImgOptionSliderButtons;
Bitmap* ImgCreditsDialog;
Bitmap* ImgCreditsCaption;
Bitmap* ImgConstructionTipSmall;
Bitmap* ImgConstructionTipMedium;
Bitmap* ImgQuestionDialog;
Bitmap* ImgTutorialArrow;
Bitmap* ImgDialogCloud;
Bitmap* ImgFrameRight;
Bitmap* ImgFrameLeft;
Bitmap* ImgWaitingPoint;
Bitmap* ImgNewItemDialog;
Bitmap* ImgNewItemCaption;
Bitmap* ImgNewItemWow;
Bitmap* ImgNewItemGlow;
Bitmap* ImgNewItemGlow2;
Bitmap* ImgVideoDialog;
Bitmap* ImgTextBox;
Bitmap* ImgTextBoxCursor;
Bitmap* ImgCheckBoxNormal;
Bitmap* ImgCheckBoxChecked;
Bitmap* ImgCheckBoxNormalOver;
Bitmap* ImgCheckBoxCheckedOver;
Bitmap* ImgItemStars;
// Entry i belongs to itemPictureNames[i], so the order of that table decides which picture an
// index shows.
Bitmap* ImgItemPictures[ItemPictureCount];
Bitmap* ImgActionIcons;
Bitmap* ImgHumanStarHappy;
Bitmap* ImgTrophyReceiveDialog;

// The sounds are filled and cleared through the commonSounds table, so a new one needs a
// declaration here and a row there, and nothing in the load or reset code. The order of these
// declarations has no effect on loading.
Sound* SndMouseEnter;
Sound* SndSmileAppeared;
Sound* SndDefenceTowerLaunch;
Sound* SndShowWant;
Sound* SndDialogAppear;
Sound* SndInvalidAction;
Sound* SndGoalNew;
Sound* SndGoalChecked;
Sound* SndGoalUnchecked;
Sound* SndSpeechAppear;
Sound* SndFireworkLaunch;
Sound* SndFireworkExplode;
Sound* SndBreakWork;
Sound* SndEnemyStrike;
Sound* SndOpenChest;
// The spelling is that of the resource name in the table; correcting it there would ask for
// another file.
Sound* SndItemCheked;
Sound* SndItemUncheked;
Sound* SndPullOutPumpkin;
Sound* SndEnemyGotHit1;
Sound* SndFoundBonusObject;
Sound* SndClickChicken;
Sound* SndClickPig;
Sound* SndClick;
Sound* SndClickDisabled;
Sound* SndBuildingSelect;
Sound* SndBuildingPlaced;
Sound* SndResourcePickup;
Sound* SndHammer1;
Sound* SndHammer2;
Sound* SndHache;
Sound* SndNPCClick;
// Its row allows 5 instances, while those of numbers 1 to 4 allow 2.
Sound* SndClickHiddenObject5;
Sound* SndHOClickMoney;
Sound* SndHOUseHint;
Sound* SndHOFlyingStars;
Sound* SndHOZoomIn;
Sound* SndHOShowBuilding;
Sound* SndShowProgressBar;
Sound* SndConstructionFinish;
Sound* SndConstructionUpgrade1;
Sound* SndConstructionUpgrade2;
Sound* SndScreamFrog;
Sound* SndScreamLizard;
Sound* SndScreamRabbit;
Sound* SndSpawnResources;
Sound* SndNPCShowIcon;
Sound* SndDinoScream;
Sound* SndHumanStepSnow;
Sound* SndClickHiddenObject1;
Sound* SndClickHiddenObject2;
Sound* SndClickHiddenObject3;
Sound* SndClickHiddenObject4;
Sound* SndLevelComplete;
Sound* SndLevelCompleteExpert;
Sound* SndWoodIncome;
Sound* SndFoodIncome;
Sound* SndHomeGiveGold;
Sound* SndDemolishGarbage;
Sound* SndSeeding;
Sound* SndPlucking;
Sound* SndExtinction;
Sound* SndEndedExpertTime;
Sound* SndEnemyWarning;
Sound* SndEnemyWarningIcon;
Sound* SndEnemyScream;
Sound* SndBonfire;
Sound* SndShowHappy;
Sound* SndGoldField;
Sound* SndForesterHutIn;
Sound* SndForesterHutOut;
Sound* SndBackgroundWaterfall;
Sound* SndBackgroundSea;
Sound* SndBackgroundFarm;
Sound* SndBackgroundRain;
Sound* SndBackgroundThunder;
Sound* SndBackgroundRiver;
Sound* SndBackgroundForest;
Sound* SndBackgroundBird;
Sound* SndBackgroundSeagull;
Sound* SndHumanStrikeMale;
Sound* SndHumanStrikeFemale;
Sound* SndHumanEat;
Sound* SndHumanCelebrate;
Sound* SndHumanSleep;
Sound* SndFire;
Sound* SndConstruction;
// Its row names the resource "Construction", the same as SndConstruction's, so both variables are
// fetched from one sound name.
Sound* SndConstruction2;
Sound* SndGoldIncome;
Sound* SndDragMan;
Sound* SndDragWoman;
Sound* SndDragDino;
Sound* SndScreamMan;
Sound* SndScreamWoman;
Sound* SndWorkStartMan01;
Sound* SndWorkStartMan02;
Sound* SndWorkStartWoman01;
Sound* SndWorkStartWoman02;
Sound* SndWorkFinishMan01;
Sound* SndWorkFinishMan02;
Sound* SndWorkFinishWoman01;
Sound* SndWorkFinishWoman02;
Sound* SndWorkFinish;
Sound* SndWorkStart;
Sound* SndNPCTalkGreetings;
Sound* SndNPCTalkHeyYou;
Sound* SndNPCTalkHi;
// The resource names of this group carry an underscore that the variables lack: SndBldMine is
// fetched from "Sounds/BLD_Mine".
Sound* SndBldDefensiveTower;
Sound* SndBldForesterHut;
Sound* SndBldHouse;
Sound* SndBldMainBuilding;
Sound* SndBldMine;
Sound* SndBldPigFarm;
Sound* SndBldWell;
Sound* SndBldWindmill;
Sound* SndBldBath;
Sound* SndBldTheatre;
Sound* SndBldCave;
Sound* SndBldBar;
Sound* SndExcellent;
Sound* SndWooooow;

// Filled by index from musicTrackNames, while the two single tracks below have fetches of their
// own in LoadCommonAudio.
Music* MusicTracks[MusicTrackCount];
Music* MusicEnemy;
Music* MusicMainMenu;

namespace {

// Ties a global sound pointer to the arguments of its fetch. Since the row holds the pointer's
// address and not its value, the same table serves to fill the globals and to set them back to
// null.
struct SoundSlot {
    // Points at a variable of static storage, so the address stays valid for the whole run.
    Sound** slot;
    const char* name;  // below "Sounds/"
    // Handed to GetSound unchanged. The rows are sorted by it, from 25 down to 1, so a new row has
    // its place by this number.
    int maxInstances;
};

// In fetch order.
const SoundSlot commonSounds[] = {
    {&SndMouseEnter, "MouseEnter", 25},
    {&SndSmileAppeared, "SmileAppeared", 25},
    {&SndDefenceTowerLaunch, "DefenceTowerLaunch", 10},
    {&SndShowWant, "ShowWant", 10},
    {&SndDialogAppear, "dialogAppear", 5},
    {&SndInvalidAction, "invalidAction", 5},
    {&SndGoalNew, "goalNew", 5},
    {&SndGoalChecked, "goalChecked", 5},
    {&SndGoalUnchecked, "goalUnchecked", 5},
    {&SndSpeechAppear, "speechAppear", 5},
    {&SndFireworkLaunch, "fireworkLaunch", 5},
    {&SndFireworkExplode, "fireworkExplode", 5},
    {&SndBreakWork, "BreakWork", 5},
    {&SndEnemyStrike, "EnemyStrike", 5},
    {&SndOpenChest, "OpenChest", 5},
    {&SndItemCheked, "ItemCheked", 5},
    {&SndItemUncheked, "ItemUncheked", 5},
    {&SndPullOutPumpkin, "PullOutPumpkin", 5},
    {&SndEnemyGotHit1, "EnemyGotHit1", 5},
    {&SndFoundBonusObject, "FoundBonusObject", 5},
    {&SndClickChicken, "ClickChicken", 5},
    {&SndClickPig, "ClickPig", 5},
    {&SndClick, "Click", 5},
    {&SndClickDisabled, "ClickDisabled", 5},
    {&SndBuildingSelect, "BuildingSelect", 5},
    {&SndBuildingPlaced, "BuildingPlaced", 5},
    {&SndResourcePickup, "ResourcePickup", 5},
    {&SndHammer1, "Hammer1", 5},
    {&SndHammer2, "Hammer2", 5},
    {&SndHache, "Hache", 5},
    {&SndNPCClick, "NPCClick", 5},
    {&SndClickHiddenObject5, "clickHiddenObject_5", 5},
    {&SndHOClickMoney, "HOClickMoney", 5},
    {&SndHOUseHint, "HOUseHint", 5},
    {&SndHOFlyingStars, "HOFlyingStars", 5},
    {&SndHOZoomIn, "HOZoomIn", 5},
    {&SndHOShowBuilding, "HOShowBuilding", 5},
    {&SndShowProgressBar, "ShowProgressBar", 4},
    {&SndConstructionFinish, "ConstructionFinish", 3},
    {&SndConstructionUpgrade1, "ConstructionUpgrade1", 3},
    {&SndConstructionUpgrade2, "ConstructionUpgrade2", 3},
    {&SndScreamFrog, "ScreamFrog", 2},
    {&SndScreamLizard, "ScreamLizard", 2},
    {&SndScreamRabbit, "ScreamRabbit", 2},
    {&SndSpawnResources, "SpawnResources", 2},
    {&SndNPCShowIcon, "NPCShowIcon", 2},
    {&SndDinoScream, "DinoScream", 2},
    {&SndHumanStepSnow, "HumanStepSnow", 2},
    {&SndClickHiddenObject1, "clickHiddenObject_1", 2},
    {&SndClickHiddenObject2, "clickHiddenObject_2", 2},
    {&SndClickHiddenObject3, "clickHiddenObject_3", 2},
    {&SndClickHiddenObject4, "clickHiddenObject_4", 2},
    {&SndLevelComplete, "LevelComplete", 1},
    {&SndLevelCompleteExpert, "LevelCompleteExpert", 1},
    {&SndWoodIncome, "WoodIncome", 1},
    {&SndFoodIncome, "FoodIncome", 1},
    {&SndHomeGiveGold, "HomeGiveGold", 1},
    {&SndDemolishGarbage, "DemolishGarbage", 1},
    {&SndSeeding, "Seeding", 1},
    {&SndPlucking, "Plucking", 1},
    {&SndExtinction, "Extinction", 1},
    {&SndEndedExpertTime, "EndedExpertTime", 1},
    {&SndEnemyWarning, "EnemyWarning", 1},
    {&SndEnemyWarningIcon, "EnemyWarningIcon", 1},
    {&SndEnemyScream, "EnemyScream", 1},
    {&SndBonfire, "Bonfire", 1},
    {&SndShowHappy, "ShowHappy", 1},
    {&SndGoldField, "GoldField", 1},
    {&SndForesterHutIn, "ForesterHutIn", 1},
    {&SndForesterHutOut, "ForesterHutOut", 1},
    {&SndBackgroundWaterfall, "BackgroundWaterfall", 1},
    {&SndBackgroundSea, "BackgroundSea", 1},
    {&SndBackgroundFarm, "BackgroundFarm", 1},
    {&SndBackgroundRain, "BackgroundRain", 1},
    {&SndBackgroundThunder, "BackgroundThunder", 1},
    {&SndBackgroundRiver, "BackgroundRiver", 1},
    {&SndBackgroundForest, "BackgroundForest", 1},
    {&SndBackgroundBird, "BackgroundBird", 1},
    {&SndBackgroundSeagull, "BackgroundSeagull", 1},
    {&SndHumanStrikeMale, "HumanStrikeMale", 1},
    {&SndHumanStrikeFemale, "HumanStrikeFemale", 1},
    {&SndHumanEat, "HumanEat", 1},
    {&SndHumanCelebrate, "HumanCelebrate", 1},
    {&SndHumanSleep, "HumanSleep", 1},
    {&SndFire, "Fire", 1},
    {&SndConstruction, "Construction", 1},
    {&SndConstruction2, "Construction", 1},
    {&SndGoldIncome, "GoldIncome", 1},
    {&SndDragMan, "DragMan", 1},
    {&SndDragWoman, "DragWoman", 1},
    {&SndDragDino, "DragDino", 1},
    {&SndScreamMan, "ScreamMan", 1},
    {&SndScreamWoman, "ScreamWoman", 1},
    {&SndWorkStartMan01, "WorkStartMan01", 1},
    {&SndWorkStartMan02, "WorkStartMan02", 1},
    {&SndWorkStartWoman01, "WorkStartWoman01", 1},
    {&SndWorkStartWoman02, "WorkStartWoman02", 1},
    {&SndWorkFinishMan01, "WorkFinishMan01", 1},
    {&SndWorkFinishMan02, "WorkFinishMan02", 1},
    {&SndWorkFinishWoman01, "WorkFinishWoman01", 1},
    {&SndWorkFinishWoman02, "WorkFinishWoman02", 1},
    {&SndWorkFinish, "WorkFinish", 1},
    {&SndWorkStart, "WorkStart", 1},
    {&SndNPCTalkGreetings, "NPCTalkGreetings", 1},
    {&SndNPCTalkHeyYou, "NPCTalkHeyYou", 1},
    {&SndNPCTalkHi, "NPCTalkHi", 1},
    {&SndBldDefensiveTower, "BLD_DefensiveTower", 1},
    {&SndBldForesterHut, "BLD_ForesterHut", 1},
    {&SndBldHouse, "BLD_House", 1},
    {&SndBldMainBuilding, "BLD_MainBuilding", 1},
    {&SndBldMine, "BLD_Mine", 1},
    {&SndBldPigFarm, "BLD_PigFarm", 1},
    {&SndBldWell, "BLD_Well", 1},
    {&SndBldWindmill, "BLD_Windmill", 1},
    {&SndBldBath, "BLD_Bath", 1},
    {&SndBldTheatre, "BLD_Theatre", 1},
    {&SndBldCave, "BLD_Cave", 1},
    {&SndBldBar, "BLD_Bar", 1},
    {&SndExcellent, "Excellent", 1},
    {&SndWooooow, "Wooooow", 1},
};
// Stops the build when a row is added or lost without this number being changed. It counts rows
// only: a slot listed twice in place of another would pass, and the forgotten sound would stay
// null.
static_assert(std::size(commonSounds) == 120);

// Each name is appended to "Images/Interface/NewItemDialog/Item", so entry 0 asks for "ItemBoots".
// The spellings, "Parfume" and "Whell" among them, are part of the resource names. Too many names
// do not compile, but too few would leave null pointers at the end, which the loading loop would
// then use, so the table must be full.
const char* const itemPictureNames[ItemPictureCount] = {
    "Boots", "RecipesBook", "Extinguisher", "Egg",   "Saw",   "KitchenSpoon", "WineBottle", "Duck",
    "Parfume", "Calculator", "Thermos", "Fireworks", "Whell", "Drill", "Mask", "Watch",
    "Glove", "Binoculars", "Magnifier", "Shovel", "Axe", "GoldStatuette",
};

// These are complete resource names, unlike those in commonSounds, which get "Sounds/" put before
// them. The last one is written in lower case. A missing entry would be a null pointer here too.
const char* const musicTrackNames[MusicTrackCount] = {
    "Sounds/Music0", "Sounds/Music1", "Sounds/Music2", "Sounds/Music3", "Sounds/Music4", "Sounds/music5",
};

// Takes a reference because LoadCommonResources has already turned a null manager away.
void LoadCommonFonts(ResourceManager& resources)
{
    FontResource = resources.GetFont("Fonts/Resource");
    FontTrebuchetMSBold10 = resources.GetFont("Fonts/TrebuchetMSBold10");
    FontGoal = resources.GetFont("Fonts/Goal");
    FontVideo = resources.GetFont("Fonts/Video");
}

// Has no manager parameter: Image, LocalImage and Images look up the stored one.
// LoadCommonResources must therefore store it before calling this, or every bitmap here would come
// out null.
void LoadCommonImages()
{
    using catalog::Image;
    using catalog::Images;
    using catalog::LocalImage;
    ImgLoadingProgressBar = Image("Images/Interface/LoadingScreen/ProgressBar", "");
    ImgMenuBackgroundHighlight = Image("Levels/menu/Background_highlight", "");
    ImgOptionDialog = Image("Images/Interface/OptionDialog/Dialog", "");
    // Captions hold lettering, so they come from the folder of the current language. The
    // application's language must be settled before this runs, as nothing here fetches them again.
    ImgOptionDialogCaption = LocalImage("Images/Interface/OptionDialog/Caption", "");
    Images("Images/Interface/OptionDialog/",
           {{&ImgOptionIlluminateButton, "IlluminateButton"},
            {&ImgOptionSliderBar, "SliderBar"},
            {&ImgOptionSliderPinActive, "SliderPin_active"},
            {&ImgOptionSliderPinInactive, "SliderPin_inactive"},
            {&ImgOptionSliderButtons, "SliderButtons"}},
           "");
    ImgCreditsDialog = Image("Images/Interface/Credits/Dialog", "");
    ImgCreditsCaption = LocalImage("Images/Interface/Credits/Caption", "");
    // The prefix stops at the folder these images have in common, and the names carry the rest:
    // "Images/" and "Hud/ConstructionTipSmall" give "Images/Hud/ConstructionTipSmall".
    Images("Images/",
           {{&ImgConstructionTipSmall, "Hud/ConstructionTipSmall"},
            {&ImgConstructionTipMedium, "Hud/ConstructionTipMedium"},
            {&ImgQuestionDialog, "Interface/QuestionDialog"},
            {&ImgTutorialArrow, "Interface/TutorialArrow"}},
           "");
    Images("Images/Characters/",
           {{&ImgDialogCloud, "DialogCloud"},
            {&ImgFrameRight, "FrameRight"},
            {&ImgFrameLeft, "FrameLeft"},
            {&ImgWaitingPoint, "WaitingPoint"}},
           "");
    ImgNewItemDialog = Image("Images/Interface/NewItemDialog/Dialog", "");
    ImgNewItemCaption = LocalImage("Images/Interface/NewItemDialog/Caption", "");
    ImgNewItemWow = LocalImage("Images/Interface/NewItemDialog/Wow", "");
    Images("Images/Interface/NewItemDialog/", {{&ImgNewItemGlow, "Glow"}, {&ImgNewItemGlow2, "Glow2"}}, "");
    Images("Images/Interface/",
           {{&ImgVideoDialog, "Video_Dialog"}, {&ImgTextBox, "TextBox"}, {&ImgTextBoxCursor, "TextBoxCursor"}}, "");
    // Here the prefix ends inside the file name: "CheckBox_" and "normal_over" give
    // "CheckBox_normal_over".
    Images("Images/Interface/CheckBox_",
           {{&ImgCheckBoxNormal, "normal"},
            {&ImgCheckBoxChecked, "checked"},
            {&ImgCheckBoxNormalOver, "normal_over"},
            {&ImgCheckBoxCheckedOver, "checked_over"}},
           "");
    ImgItemStars = Image("Images/Particles/ItemStars", "");
    // Index 2, for example, is fetched from "Images/Interface/NewItemDialog/ItemExtinguisher".
    for (int i = 0; i < ItemPictureCount; ++i)
        ImgItemPictures[i] = Image(String("Images/Interface/NewItemDialog/Item") + itemPictureNames[i], "");
    Images("Images/",
           {{&ImgActionIcons, "Constructions/ActionIcons"},
            {&ImgHumanStarHappy, "Particles/HumanStarHappy"},
            {&ImgTrophyReceiveDialog, "Interface/Trophies/ReceiveDialog"}},
           "");
}

// Uses the manager it is given directly, since the catalog helpers cover bitmaps and animations
// but not sounds or music.
void LoadCommonAudio(ResourceManager& resources)
{
    // The row for SndClickHiddenObject1 becomes a request for "Sounds/clickHiddenObject_1" with 2
    // instances; the last argument is 1.0f for each sound.
    for (const SoundSlot& s : commonSounds)
        *s.slot = resources.GetSound(String("Sounds/") + s.name, s.maxInstances, 1.0f);
    for (int i = 0; i < MusicTrackCount; ++i)
        MusicTracks[i] = resources.GetMusic(musicTrackNames[i]);
    MusicEnemy = resources.GetMusic("Sounds/musicEnemy");
    MusicMainMenu = resources.GetMusic("Sounds/MusicMainMenu");
}

// Only sets the pointers to null and frees nothing. Its purpose is that no global goes on pointing
// at a resource of a manager that is no longer in use.
void ForgetCommonResources()
{
    FontResource = FontTrebuchetMSBold10 = FontGoal = FontVideo = nullptr;
    // Written out by hand, as the single bitmaps have no table like the sounds; the item pictures
    // are an array and follow in their own loop.
    for (Bitmap** slot :
         {&ImgLoadingProgressBar, &ImgMenuBackgroundHighlight, &ImgOptionDialog, &ImgOptionDialogCaption,
          &ImgOptionIlluminateButton, &ImgOptionSliderBar, &ImgOptionSliderPinActive, &ImgOptionSliderPinInactive,
          &ImgOptionSliderButtons, &ImgCreditsDialog, &ImgCreditsCaption, &ImgConstructionTipSmall,
          &ImgConstructionTipMedium, &ImgQuestionDialog, &ImgTutorialArrow, &ImgDialogCloud, &ImgFrameRight,
          &ImgFrameLeft, &ImgWaitingPoint, &ImgNewItemDialog, &ImgNewItemCaption, &ImgNewItemWow, &ImgNewItemGlow,
          &ImgNewItemGlow2, &ImgVideoDialog, &ImgTextBox, &ImgTextBoxCursor, &ImgCheckBoxNormal,
          &ImgCheckBoxChecked, &ImgCheckBoxNormalOver, &ImgCheckBoxCheckedOver, &ImgItemStars, &ImgActionIcons,
          &ImgHumanStarHappy, &ImgTrophyReceiveDialog})
        *slot = nullptr;
    // The loop variable is a reference to the pointer; a plain Bitmap* would clear a copy and
    // leave the array as it was.
    for (Bitmap*& picture : ImgItemPictures)
        picture = nullptr;
    // Walks the table that loaded the sounds, so the two cannot drift apart.
    for (const SoundSlot& s : commonSounds)
        *s.slot = nullptr;
    for (Music*& track : MusicTracks)
        track = nullptr;
    MusicEnemy = MusicMainMenu = nullptr;
}

}  // namespace

// Makes the manager available to the whole catalogue and then fetches the common fonts, images and
// audio from it. The pointer is stored first because the image fetches read it back from there. It
// also means that another thread can see the manager while the common pointers are still being
// filled.
void LoadCommonResources(ResourceManager* resources)
{
    catalogManager.store(resources, std::memory_order_release);
    // A null manager is stored as well, which turns later catalogue fetches into null results. The
    // common pointers keep their values in that case; clearing them is the work of
    // ResetResourceCatalog.
    if (!resources)
        return;
    LoadCommonFonts(*resources);
    LoadCommonImages();
    LoadCommonAudio(*resources);
}

// Takes the catalogue back to its state before loading. The manager goes first, so a fetch that
// starts afterwards gets null and does not reach the old manager. The common resources and the
// groups of the single screens follow. The resources themselves are not unloaded here.
void ResetResourceCatalog()
{
    catalogManager.store(nullptr, std::memory_order_release);
    ForgetCommonResources();
    // Assigning {} replaces the whole group with a fresh value, so a member added to its type
    // later is reset without a change here.
    ResLoadingScreen = {};
    ResWidescreen = {};
    ResMainMenuScreen = {};
    ResHumans = {};
    ResInGame = {};
    ResGlobalMapScreen = {};
    ResHud = {};
    ResHiddenObjectScreen = {};
    ResLevelEndScreen = {};
    // Each entry is replaced whole, so whatever else was filled into it goes together with its
    // resources and has to be set up again before use.
    for (BuildingTypeInfo& info : BuildingTypeInfos)
        info = BuildingTypeInfo();
}
