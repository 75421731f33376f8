// The groups of the screens: loading screen, side-border fillers, main menu, global map, HUD,
// hidden-object screen and level-end screen.

#include "Game/app/ResourceCatalog.h"

#include "Engine/foundation/FormatString.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/ResourceCatalogFetch.h"
#include "Game/level/ImageCombine.h"

using catalog::Image;
using catalog::Images;
using catalog::LocalImage;
using catalog::Numbered;

// Loads and drops the pictures of the game's screens, with one global struct and one resource
// group for each. A load does nothing without a manager and otherwise fills the struct's slots by
// file name, using LocalImage for pictures that depend on the language. An unload drops the group
// and resets the struct, so that screen has to be loaded again before it draws. The global map
// differs: its world map parts are built here from two pictures each, and a later load reuses a
// part that is still in the group.
LoadingScreenResources ResLoadingScreen;
WidescreenResources ResWidescreen;
MainMenuScreenResources ResMainMenuScreen;
GlobalMapScreenResources ResGlobalMapScreen;
HudResources ResHud;
HiddenObjectScreenResources ResHiddenObjectScreen;
LevelEndScreenResources ResLevelEndScreen;

void LoadLoadingScreen()
{
    if (!catalog::Manager())
        return;
    ResLoadingScreen.loadingLogo = Image("Images/Interface/LoadingScreen/LoadingLogo", LoadingScreenGroup);
}

void LoadWidescreen()
{
    if (!catalog::Manager())
        return;
    Images("Images/Interface/Widescreen/",
           {{&ResWidescreen.leftFiller, "LeftFiller"}, {&ResWidescreen.rightFiller, "RightFiller"}}, WidescreenGroup);
}

// --- Main menu ------------------------------------------------------------------------------

namespace {

// The name "Play" gives ButtonPlay_normal, ButtonPlay_pressed and ButtonPlay_over, all looked up
// below the language folder.
void LoadMainMenuButton(MainMenuButtonImages& button, const char* name)
{
    String base = String("Images/Interface/MainMenu/Button") + name;
    button.normal = LocalImage((base + "_normal").CStr(), MainMenuScreenGroup);
    button.pressed = LocalImage((base + "_pressed").CStr(), MainMenuScreenGroup);
    button.over = LocalImage((base + "_over").CStr(), MainMenuScreenGroup);
    // No disabled picture is fetched for these buttons, so code that draws one in that state has
    // to expect null.
    button.disabled = nullptr;
}

}  // namespace

void LoadMainMenuScreen()
{
    if (!catalog::Manager())
        return;
    MainMenuScreenResources& r = ResMainMenuScreen;
    const char* group = MainMenuScreenGroup;
    LoadMainMenuButton(r.buttonPlay, "Play");
    LoadMainMenuButton(r.buttonOptions, "Options");
    LoadMainMenuButton(r.buttonChangePlayer, "ChangePlayer");
    LoadMainMenuButton(r.buttonExit, "Exit");
    Images("Images/Interface/Profiles/",
           {{&r.profilesDialog, "Dialog"}, {&r.profileSelected, "Profile_selected"}, {&r.profileOver, "Profile_over"}},
           group);
    // Images has no localized form, so pictures that depend on the language are fetched singly,
    // between the lists.
    r.profilesCaption = LocalImage("Images/Interface/Profiles/Caption", group);
    r.enterNameCaption = LocalImage("Images/Interface/EnterNameCaption", group);
    Images("Images/Interface/MainMenu/", {{&r.panel, "Panel"}, {&r.palmTop, "PalmTop"}}, group);
    // Slots 0 to 8 hold PalmLeave_01 to PalmLeave_09.
    Numbered(r.palmLeaves, 9, "Images/Interface/MainMenu/PalmLeave_%02i", 1, group);
    r.gameName = LocalImage("Images/Interface/MainMenu/GameName", group);
    Images("Images/Interface/MainMenu/",
           {{&r.characters, "Characters"},
            {&r.dinoEye1, "DinoEye1"},
            {&r.dinoEye2, "DinoEye2"},
            {&r.dinoEyelid, "DinoEyelid"},
            {&r.dinoEyesSubstrate, "DinoEyesSubstrate"},
            {&r.dinoHead, "DinoHead"},
            {&r.dinoPaw1, "DinoPaw1"},
            {&r.dinoPaw2, "DinoPaw2"},
            {&r.heroEyelid, "HeroEyelid"},
            {&r.heroHand1, "HeroHand1"},
            {&r.heroHand2, "HeroHand2"}},
           group);
}

// The struct is reset only once the group has been unloaded. Without a manager UnloadGroup returns
// false and the pointers stay as they are. The other unload functions of the screens follow the
// same pattern.
void UnloadMainMenuScreen()
{
    if (catalog::UnloadGroup(MainMenuScreenGroup))
        ResMainMenuScreen = {};
}

// --- Global map -----------------------------------------------------------------------------

namespace {

// The colour of one picture with the alpha of another, built once and kept in the group. A
// missing mask is the placeholder, whose size differs, so the part stays null. The two sources
// are ungrouped; they give up their pixels here and decode again if asked for.
Bitmap* CombinedMapPart(ResourceManager& resources, const String& colourName, const String& alphaName)
{
    // Looks for the finished picture under the colour picture's name, inside GlobalMapScreenGroup.
    // The raw colour picture goes by the same name but is fetched without a group, so the group is
    // what tells them apart. The static_cast checks nothing at run time and relies on the class
    // record given to Find.
    auto* built =
        static_cast<Bitmap*>(resources.Find(&Bitmap::ClassRecord, colourName, GlobalMapScreenGroup, true));
    if (built)
        return built;
    Bitmap* colour = resources.GetBitmap(colourName);
    Bitmap* alpha = resources.GetBitmap(alphaName);
    // Has to come before the sources are unloaded, since it needs the pixels of both.
    Bitmap* combined = CombineImageWithAlpha(colour, alpha);
    // Membership of the group ties the result to UnloadGlobalMapScreen and is what the lookup at
    // the top asks for on a later load.
    resources.AddToGroup(combined, GlobalMapScreenGroup);
    // The sources are released even when combining gave null, and each pointer is tested before
    // use.
    for (Bitmap* source : {colour, alpha})
        if (source)
            source->Unload();
    return combined;
}

void LoadWorldMap(ResourceManager& resources)
{
    GlobalMapScreenResources& r = ResGlobalMapScreen;
    // Files count from 1 and slots from 0: n = 1 fills worldMap[0] from the colours of WorldMap1
    // and the alpha of WorldMapWaterMask1.
    for (int n = 1; n <= 3; ++n)
        r.worldMap[n - 1] = CombinedMapPart(resources, FormatString("Images/Interface/GlobalMap/WorldMap%i", n),
                                            FormatString("Images/Interface/GlobalMap/WorldMapWaterMask%i", n));
    // The same pairing for the overlay, where WorldMapRegions supplies the alpha: n = 3 fills
    // worldMapOverlay[2].
    for (int n = 1; n <= 3; ++n)
        r.worldMapOverlay[n - 1] =
            CombinedMapPart(resources, FormatString("Images/Interface/GlobalMap/WorldMapOverlay%i", n),
                            FormatString("Images/Interface/GlobalMap/WorldMapRegions%i", n));
}

}  // namespace

void LoadGlobalMapScreen()
{
    // Kept in a local because LoadWorldMap takes the manager itself, for Find and AddToGroup,
    // which the catalog helpers do not offer. The null test has to come before it is dereferenced
    // for that call.
    ResourceManager* resources = catalog::Manager();
    if (!resources)
        return;
    GlobalMapScreenResources& r = ResGlobalMapScreen;
    const char* group = GlobalMapScreenGroup;
    // Optional, unlike the other fetches of this screen, so code that draws the fog has to allow
    // for null slots.
    Numbered(r.fogWar, 3, "Images/Interface/GlobalMap/FogWar_%02i", 1, group, true);
    LoadWorldMap(*resources);
    Images("Images/Interface/GlobalMap/",
           {{&r.scrollArrow, "ScrollArrow"},
            {&r.inventoryPanel, "InventoryPanel"},
            {&r.inventorySlot, "InventorySlot"},
            {&r.inventoryButtons, "InventoryButtons"},
            {&r.buttonSmall, "ButtonSmall"},
            {&r.buttonBig, "ButtonBig"},
            {&r.wayPoint, "WayPoint"},
            {&r.rankPortret, "RankPortret"}},
           group);
    r.flags = catalog::Anim("Animation/Interface/GlobalMap/Flags", group);
    r.dialogInfo = Image("Images/Interface/NewItemDialog/DialogInfo", group);
    Images("Images/Interface/GlobalMap/",
           {{&r.seaWaveGlobalMap, "SeaWaveGlobalMap"},
            {&r.hoAirship, "HO_Airship"},
            {&r.hoShip, "HO_Ship"},
            {&r.hoLunapark, "HO_Lunapark"},
            {&r.rankBarEmpty, "RankBarEmpty"},
            {&r.rankBarFull, "RankBarFull"}},
           group);
    r.trophiesDialog = Image("Images/Interface/Trophies/Dialog", group);
    r.trophiesPanel = Image("Images/Interface/GlobalMap/TrophiesPanel", group);
    r.trophies = catalog::Anim("Animation/Interface/Trophies", group);
}

// worldMap and worldMapOverlay point at combined pictures that belong to this group, so they are
// cleared along with the fetched ones. The raw sources are outside the group and are not touched
// here.
void UnloadGlobalMapScreen()
{
    if (catalog::UnloadGroup(GlobalMapScreenGroup))
        ResGlobalMapScreen = {};
}

// --- HUD, hidden-object screen, level-end screen -----------------------------------------

void LoadHud()
{
    if (!catalog::Manager())
        return;
    HudResources& r = ResHud;
    const char* group = HudGroup;
    // The string picks the file, not the field name, and the two differ in places:
    // expertBarEmptyTopWide comes from ExpertBarEmpty_Top_wide. A changed string needs a picture
    // of that name below "Images/Hud/".
    Images("Images/Hud/",
           {{&r.hud, "Hud"},
            {&r.menuButton, "MenuButton"},
            {&r.dayProgressBarFull, "DayProgressBarFull"},
            {&r.expertBarEmptyTop, "ExpertBarEmpty_Top"},
            {&r.gameSpeedButtons, "GameSpeedButtons"},
            {&r.expertStar, "ExpertStar"},
            {&r.expertBarFull, "ExpertBarFull"},
            {&r.expertBarEmptyBottom, "ExpertBarEmpty_Bottom"},
            {&r.expertBarFullHead, "ExpertBarFull_Head"},
            {&r.expertBarEmptyTopWide, "ExpertBarEmpty_Top_wide"},
            {&r.hudBottomWideLeft, "HudBottom_wideLeft"},
            {&r.hudBottomWideRight, "HudBottom_wideRight"},
            {&r.constructionInfoCloud, "ConstructionInfoCloud"},
            {&r.constructionInfoHumans, "ConstructionInfoHumans"},
            {&r.constructionTip, "ConstructionTip"},
            {&r.constructionTipRed, "ConstructionTipRed"},
            {&r.constructionTipArrow, "ConstructionTipArrow"},
            {&r.goalButton, "GoalButton"},
            {&r.goalTip, "GoalTip"},
            {&r.goalStar, "GoalStar"},
            {&r.goalIconEnemySavage, "GoalIcon_EnemySavage"},
            {&r.goalIconHumans, "GoalIcon_Humans"},
            {&r.goalIconWishAny, "GoalIcon_WishAny"},
            {&r.goalIconForest, "GoalIcon_Forest"},
            {&r.goalIconChest, "GoalIcon_Chest"}},
           group);
    r.gameMenuDialog = Image("Images/Interface/GameMenu/Dialog", group);
    // Of the game menu's pictures, the caption alone depends on the language; the dialog and the
    // two buttons are shared.
    r.gameMenuCaption = LocalImage("Images/Interface/GameMenu/Caption", group);
    Images("Images/Interface/GameMenu/",
           {{&r.gameMenuCyanButton, "CyanButton"}, {&r.gameMenuGreenButton, "GreenButton"}}, group);
}

void UnloadHud()
{
    if (catalog::UnloadGroup(HudGroup))
        ResHud = {};
}

void LoadHiddenObjectScreen()
{
    if (!catalog::Manager())
        return;
    HiddenObjectScreenResources& r = ResHiddenObjectScreen;
    const char* group = HiddenObjectScreenGroup;
    Images("Images/HiddenObjects/",
           {{&r.objectPanel, "ObjectPanel"},
            {&r.timePoint, "TimePoint"},
            {&r.mouseDownEmpty, "MouseDownEmpty"},
            {&r.buttonHintNormal, "ButtonHint_Normal"},
            {&r.buttonHintPressed, "ButtonHint_Pressed"},
            {&r.buttonHintDisabled, "ButtonHint_Disabled"},
            {&r.buttonHintOver, "ButtonHint_Over"},
            {&r.buttonMenu, "ButtonMenu"},
            {&r.buttonsSubstrate, "ButtonsSubstrate"}},
           group);
    // The prefix stops at "Images/" because these four pictures lie in four different folders.
    // They join this screen's group although they come from the folders of the HUD, buildings and
    // particles, so UnloadHiddenObjectScreen covers them and UnloadHud does not.
    Images("Images/",
           {{&r.hudTopGold, "Hud/HudTopGold"},
            {&r.airshipBlurGlow, "Constructions/Airship/BlurGlow"},
            {&r.mengirHouseBlurGlow, "Constructions/MengirHouse/BlurGlow"},
            {&r.beamShowHO, "Particles/BeamShowHO"}},
           group);
}

void UnloadHiddenObjectScreen()
{
    if (catalog::UnloadGroup(HiddenObjectScreenGroup))
        ResHiddenObjectScreen = {};
}

void LoadLevelEndScreen()
{
    if (!catalog::Manager())
        return;
    LevelEndScreenResources& r = ResLevelEndScreen;
    const char* group = LevelEndScreenGroup;
    Images("Images/Interface/LevelEnd/", {{&r.dialog, "Dialog"}, {&r.expert, "Expert"}, {&r.expertTapes, "ExpertTapes"}},
           group);
    // LocalImage takes no prefix, so the path is written out in full and then looked up below the
    // language folder.
    r.wellDoneSmall = LocalImage("Images/Interface/LevelEnd/WellDoneSmall", group);
    Images("Images/Interface/LevelEnd/",
           {{&r.flowers, "Flowers"},
            {&r.stripe, "Stripe"},
            {&r.iconResources, "IconResources"},
            {&r.iconHappiness, "IconHappiness"},
            {&r.iconStar, "IconStar"},
            {&r.iconHiddenObjects, "IconHiddenObjects"},
            {&r.iconConstruction, "IconConstruction"}},
           group);
}

// Afterwards the slots are empty until LoadLevelEndScreen runs again, so pointers taken from the
// struct must not be kept past this call.
void UnloadLevelEndScreen()
{
    if (catalog::UnloadGroup(LevelEndScreenGroup))
        ResLevelEndScreen = {};
}
