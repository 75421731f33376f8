/*
 * Lists the game's resources in fetch order, each with its kind, group and load stage.
 * BuildCatalog drives a CatalogBuilder through one function per stage; the builder remembers the
 * current stage and group and stamps them on the entries added next, so a Stage call has to come
 * before the additions it governs. Building images come from the building table, fonts from the
 * font plans, and other names are spelled out here. Some resources are listed again at a later
 * stage, and CountCreatedResources counts such repeats once.
 */
#include "tools/Catalog.h"

#include <cstdio>
#include <set>
#include <tuple>
#include <utility>

#include "tools/BuildingArt.h"
#include "tools/FontWriter.h"

namespace {

// Collects entries in call order and never removes or merges repeats. Names are stored as given,
// apart from the language folder for local images and the "Sounds/" folder for sounds.
class CatalogBuilder
{
public:
    explicit CatalogBuilder(std::string language) : local_("Local/" + language + "/") {}

    // Stays in force until the next call, also across function boundaries. A helper that calls it
    // leaves its own stage and group behind for the caller.
    void Stage(LoadStage stage, std::string group)
    {
        stage_ = stage;
        group_ = std::move(group);
    }
    void Image(const std::string& name, bool optional = false)
    {
        // The braces fill the entry by field order: kind, name, group, stage, optional, font layer
        // flag, instance limit. Reordering the two flags in the struct would still compile and
        // swap their meaning here.
        entries_.push_back({ResourceKind::Image, name, group_, stage_, optional});
    }
    // For language "xx" the name becomes "Local/xx/" followed by the usual image path.
    void LocalImage(const std::string& name) { Image(local_ + name); }
    // Several images sharing a prefix: "Images/Hud/" + each of the names.
    void Images(const std::string& prefix, std::initializer_list<const char*> names, bool optional = false)
    {
        for (const char* n : names)
            Image(prefix + n, optional);
    }
    // A numbered family: printf pattern with one integer, first..last.
    void Numbered(const char* pattern, int first, int last, bool optional = false)
    {
        // The pattern is used as the format string, so it must hold exactly one int conversion.
        // snprintf cuts a name longer than 159 characters instead of overrunning the buffer.
        // Nothing is added when first is greater than last.
        char name[160];
        for (int i = first; i <= last; ++i) {
            std::snprintf(name, sizeof name, pattern, i);
            Image(name, optional);
        }
    }
    // Takes the group from the caller but the stage from the builder, so a building can bring its
    // animals into HUMANS without leaving BUILDINGS.
    void Animation(const std::string& name, const std::string& group)
    {
        entries_.push_back({ResourceKind::Animation, name, group, stage_});
    }
    void Animation(const std::string& name) { Animation(name, group_); }
    void Sound(const std::string& name, int maxInstances)
    {
        // Sounds have no group, whatever Stage last set. The two false values only fill the
        // optional and font layer fields to reach the instance limit.
        entries_.push_back({ResourceKind::Sound, "Sounds/" + name, "", stage_, false, false, maxInstances});
    }
    void Sounds(int maxInstances, std::initializer_list<const char*> names)
    {
        for (const char* n : names)
            Sound(n, maxInstances);
    }
    // Takes the full name including the folder, unlike Sound, which adds "Sounds/" itself.
    void Music(const std::string& name) { entries_.push_back({ResourceKind::Music, name, "", stage_}); }
    // Adds the font, then the images its layers are drawn from, flagged as font layers. They are
    // ungrouped and follow their font directly.
    void Font(const FontPlan& plan)
    {
        entries_.push_back({ResourceKind::Font, plan.name, "", stage_});
        for (const std::string& layer : FontLayerImageNames(plan))
            entries_.push_back({ResourceKind::Image, layer, "", stage_, false, true});
    }
    // The image counterpart of Animation with a group: one entry goes elsewhere and the current
    // group stays as it was.
    void InGroup(const std::string& group, const std::string& image, bool optional = false)
    {
        entries_.push_back({ResourceKind::Image, image, group, stage_, optional});
    }

    // Moves the list out, so call it last; the builder's entries should not be relied on
    // afterwards.
    std::vector<CatalogEntry> Take() { return std::move(entries_); }

private:
    std::string local_;
    LoadStage stage_ = LoadStage::Common;
    std::string group_;
    std::vector<CatalogEntry> entries_;
};

// Everything here is ungrouped and belongs to the Common stage, starting with the fonts.
void CommonResources(CatalogBuilder& c)
{
    c.Stage(LoadStage::Common, "");
    for (const FontPlan& plan : FontPlans())
        c.Font(plan);
    c.Image("Images/Interface/LoadingScreen/ProgressBar");
    c.Image("Levels/menu/Background_highlight");
    c.Image("Images/Interface/OptionDialog/Dialog");
    c.LocalImage("Images/Interface/OptionDialog/Caption");
    c.Images("Images/Interface/OptionDialog/",
             {"IlluminateButton", "SliderBar", "SliderPin_active", "SliderPin_inactive", "SliderButtons"});
    c.Image("Images/Interface/Credits/Dialog");
    c.LocalImage("Images/Interface/Credits/Caption");
    c.Images("Images/", {"Hud/ConstructionTipSmall", "Hud/ConstructionTipMedium", "Interface/QuestionDialog",
                         "Interface/TutorialArrow"});
    c.Images("Images/Characters/", {"DialogCloud", "FrameRight", "FrameLeft", "WaitingPoint"});
    c.Image("Images/Interface/NewItemDialog/Dialog");
    c.LocalImage("Images/Interface/NewItemDialog/Caption");
    c.LocalImage("Images/Interface/NewItemDialog/Wow");
    c.Images("Images/Interface/NewItemDialog/", {"Glow", "Glow2"});
    c.Images("Images/Interface/", {"Video_Dialog", "TextBox", "TextBoxCursor"});
    // The prefix may end in the middle of a file name: this gives "CheckBox_normal",
    // "CheckBox_checked" and so on.
    c.Images("Images/Interface/CheckBox_", {"normal", "checked", "normal_over", "checked_over"});
    c.Image("Images/Particles/ItemStars");
    c.Images("Images/Interface/NewItemDialog/Item",
             {"Boots", "RecipesBook", "Extinguisher", "Egg", "Saw", "KitchenSpoon", "WineBottle", "Duck",
              "Parfume", "Calculator", "Thermos", "Fireworks", "Whell", "Drill", "Mask", "Watch", "Glove",
              "Binoculars", "Magnifier", "Shovel", "Axe", "GoldStatuette"});
    c.Images("Images/", {"Constructions/ActionIcons", "Particles/HumanStarHappy", "Interface/Trophies/ReceiveDialog"});

    // The first argument is the instance limit given to each sound in the list, so the sounds are
    // sorted by limit, from 25 down to 1.
    c.Sounds(25, {"MouseEnter", "SmileAppeared"});
    c.Sounds(10, {"DefenceTowerLaunch", "ShowWant"});
    c.Sounds(5, {"dialogAppear", "invalidAction", "goalNew", "goalChecked", "goalUnchecked", "speechAppear",
                 "fireworkLaunch", "fireworkExplode", "BreakWork", "EnemyStrike", "OpenChest", "ItemCheked",
                 "ItemUncheked", "PullOutPumpkin", "EnemyGotHit1", "FoundBonusObject", "ClickChicken", "ClickPig",
                 "Click", "ClickDisabled", "BuildingSelect", "BuildingPlaced", "ResourcePickup", "Hammer1",
                 "Hammer2", "Hache", "NPCClick", "clickHiddenObject_5", "HOClickMoney", "HOUseHint",
                 "HOFlyingStars", "HOZoomIn", "HOShowBuilding"});
    c.Sounds(4, {"ShowProgressBar"});
    c.Sounds(3, {"ConstructionFinish", "ConstructionUpgrade1", "ConstructionUpgrade2"});
    c.Sounds(2, {"ScreamFrog", "ScreamLizard", "ScreamRabbit", "SpawnResources", "NPCShowIcon", "DinoScream",
                 "HumanStepSnow", "clickHiddenObject_1", "clickHiddenObject_2", "clickHiddenObject_3",
                 "clickHiddenObject_4"});
    c.Sounds(1, {"LevelComplete", "LevelCompleteExpert", "WoodIncome", "FoodIncome", "HomeGiveGold",
                 "DemolishGarbage", "Seeding", "Plucking", "Extinction", "EndedExpertTime", "EnemyWarning",
                 "EnemyWarningIcon", "EnemyScream", "Bonfire", "ShowHappy", "GoldField", "ForesterHutIn",
                 "ForesterHutOut", "BackgroundWaterfall", "BackgroundSea", "BackgroundFarm", "BackgroundRain",
                 "BackgroundThunder", "BackgroundRiver", "BackgroundForest", "BackgroundBird", "BackgroundSeagull",
                 "HumanStrikeMale", "HumanStrikeFemale", "HumanEat", "HumanCelebrate", "HumanSleep", "Fire",
                 "Construction", "Construction", "GoldIncome", "DragMan", "DragWoman", "DragDino", "ScreamMan",
                 "ScreamWoman", "WorkStartMan01", "WorkStartMan02", "WorkStartWoman01", "WorkStartWoman02",
                 "WorkFinishMan01", "WorkFinishMan02", "WorkFinishWoman01", "WorkFinishWoman02", "WorkFinish",
                 "WorkStart", "NPCTalkGreetings", "NPCTalkHeyYou", "NPCTalkHi", "BLD_DefensiveTower",
                 "BLD_ForesterHut", "BLD_House", "BLD_MainBuilding", "BLD_Mine", "BLD_PigFarm", "BLD_Well",
                 "BLD_Windmill", "BLD_Bath", "BLD_Theatre", "BLD_Cave", "BLD_Bar", "Excellent", "Wooooow"});
    for (const char* m : {"Music0", "Music1", "Music2", "Music3", "Music4", "music5", "musicEnemy", "MusicMainMenu"})
        c.Music(std::string("Sounds/") + m);
}

// The order decides the order of the people's animations; MenuHumans runs through it twice, for
// male and then female figures.
const char* const kJobs[] = {"Idler", "Builder", "Fireman", "Woodcutter", "Swineherd", "FoodCollector", "Farmer"};

// The building types the main menu shows; the others load with the levels.
bool InMenuSubset(int type)
{
    // Positions in BuildingTypes(): 0 is MainBuilding, 16 PigFarm, 50 AppleTree, 55 to 65 the
    // forest, palm and spruce trees. These 22 of the 68 types go with the main menu and the other
    // 46 with the levels. The numbers must follow any change in the order of that table.
    static const std::set<int> menu = {0, 1, 15, 16, 19, 20, 21, 22, 10, 14, 50, 55, 56,
                                       57, 58, 59, 60, 61, 62, 63, 64, 65};
    return menu.count(type) != 0;
}

// Lists a type's own images, then the extras that only some types have. The stage follows from the
// type, so the extras of PigFarm and WheatField come with the main menu and those of the other
// cases with the levels.
void BuildingType(CatalogBuilder& c, int type)
{
    c.Stage(InMenuSubset(type) ? LoadStage::MainMenu : LoadStage::InGame, "BUILDINGS");
    // All of a type's own images are marked optional, whereas most of the extras below are not.
    for (const std::string& name : BuildingImageNames(type))
        c.Image(name, true);
    // The cases are table positions too: 16 PigFarm, 19 WheatField, 26 DragonNest, 27
    // DefensiveTower, 32 Ship, 33 Lunapark, 35 UFO, 36 Cave, 41 and 42 the two pendant bridges, 48
    // Raft.
    switch (type) {
    case 16:
        c.Animation("Animation/Animals/Pig", "HUMANS");
        c.Animation("Animation/Animals/Chicken", "HUMANS");
        break;
    case 19: c.InGroup("INGAME", "Images/Constructions/WheatField/WheatFieldBorder"); break;
    case 26:
        c.Animation("Animation/Animals/Dino", "HUMANS");
        c.Animation("Animation/Animals/DinoWithTovan", "HUMANS");
        break;
    case 27: c.InGroup("INGAME", "Images/Constructions/Bullets"); break;
    case 32:
        for (int i = 1; i <= 4; ++i)
            c.InGroup("INGAME", "Images/Constructions/Ship/sail" + std::to_string(i));
        break;
    case 33:
        // The fixed "0" gives two digits, 00 to 09, only because the loop stops at 9.
        for (int i = 0; i <= 9; ++i)
            c.InGroup("INGAME", "Images/Constructions/Lunapark/Balloons/0" + std::to_string(i), true);
        for (const char* n : {"Flags/01", "Flags/02", "GlowSmall"})
            c.InGroup("INGAME", std::string("Images/Constructions/Lunapark/") + n, true);
        break;
    case 35:
        for (const char* n : {"Flying", "Shadow1", "Shadow2", "Support", "Light", "ForLight"})
            c.InGroup("INGAME", std::string("Images/Constructions/UFO/") + n);
        break;
    case 36:
        for (const char* n : {"EyesNormal", "EyesScared", "Nest"})
            c.InGroup("INGAME", std::string("Images/Constructions/Cave/") + n);
        break;
    // Both bridges use the same railing, so the catalogue holds it twice; it has one name and one
    // group and is counted once.
    case 41:
    case 42: c.InGroup("INGAME", "Images/Constructions/BridgePendant/Railing"); break;
    case 48: c.InGroup("INGAME", "Images/Constructions/Raft/01_"); break;
    default: break;
    }
}

// The main menu's subset of HUMANS: the tribe of the menu village.
void MenuHumans(CatalogBuilder& c, LoadStage stage)
{
    // The stage is a parameter because the main menu and the levels both list these animations:
    // one for the idlers, then seven jobs in two sexes, 15 in all.
    c.Stage(stage, "HUMANS");
    c.Animation("Animation/Peoples/Idler/IdlersCommercial");
    for (const char* job : kJobs)
        c.Animation(std::string("Animation/Peoples/") + job + "/Male");
    for (const char* job : kJobs)
        c.Animation(std::string("Animation/Peoples/") + job + "/Female");
}

// Listed for the main menu and again for the levels, with the same names and group but a different
// stage.
void InGameGroup(CatalogBuilder& c, LoadStage stage)
{
    c.Stage(stage, "INGAME");
    for (const char* a : {"Items/Cauldron", "Interface/IconHourglass", "Effects/FX_Water", "Items/Chest_New",
                          "Interface/CursorHammer", "Effects/FX_LevelComplete_Flash"})
        c.Animation(std::string("Animation/") + a);
    c.Image("Images/Particles/CauldronCoals");
    c.Numbered("Images/Particles/WorkSmoke%i", 0, 2, true);
    c.Numbered("Images/Particles/ConstructSmoke%i", 0, 2, true);
    // The pattern's %02i pads to two digits, so these are Cloud_01 to Cloud_03, while plain %i
    // above gives WorkSmoke0.
    c.Numbered("Images/Props/Common/Cloud_%02i", 1, 3, true);
    c.Numbered("Images/Props/Common/CloudSplay_%02i", 1, 3, true);
    c.Images("Images/Particles/", {"Snow", "RainDrop", "Fire", "Smoke", "FireLight", "CircleRain", "SeaWave"});
    c.Images("Images/Items/", {"Food_Small", "Gold_Small", "Wood_Small", "Gem_Small", "Happiness_ToolTip",
                               "Food_Small_Red", "Gold_Small_Red", "Wood_Small_Red", "Food_Big", "Gold_Big",
                               "Wood_Big", "Food_Panel", "Gold_Panel", "Wood_Panel", "Gold_Flying"});
    c.Numbered("Images/Grid/DecorRadius%i", 1, 9);
    c.Numbered("Images/Props/Common/Levels/Leaves/%i", 1, 11, true);
    c.Image("Images/Items/Pack/CheckMark");
    // The joined pattern is a temporary string that lives until the call ends, long enough because
    // Numbered only reads it. Four packs with frames 0 to 4 make 20 images.
    for (const char* pack : {"Gold", "Wood", "Food", "Meat"})
        c.Numbered((std::string("Images/Items/Pack/") + pack + "%i").c_str(), 0, 4, true);
    // Cave is not in the menu subset and its other extras wait for the levels, but listing the egg
    // here brings it in with the main menu already.
    c.Image("Images/Constructions/Cave/Egg", true);
    c.Images("Images/Particles/", {"LightCompleted2", "LightGoalComplete", "LightFireWork"});
    c.Image("Images/Props/Common/LightBug");
    c.Image("Images/Particles/WaterfallSmoke");
    c.Images("Images/Grid/", {"DebugGridRed", "DebugGridGreen", "DebugGridYellow"});
    c.Images("Images/Constructions/", {"IconDisabled", "IconCannotConstruct", "Star", "ProgressBarEmpty",
                                       "ProgressBarFull"});
    c.Numbered("Images/Constructions/SelectionGreen%i", 1, 4);
    c.Numbered("Images/Constructions/SelectionRed%i", 1, 4);
    c.Images("Images/Constructions/",
             {"DropHere", "DropHereGray", "HumanButton", "IconSleep", "IconSpecialEvent", "IconSpecialEventGray",
              "Happiness1", "Happiness2", "HappinessSign1", "HappinessSign2", "HappinessFlying1", "HappinessFlying2",
              "PitSign", "PitSignGray", "PitSignBridge", "Pit1x1", "Pit2x2", "Pit3x2", "Pit3x3", "Fence2x2",
              "Fence3x2", "Fence3x3"});
    c.Image("Images/Particles/waterfall_water");
    c.Images("Images/Peoples/", {"HumanFootstep", "EnemyFootstep", "DinoFootstep", "PigFootstep", "ChickenFootstep"});
}

// Buildings first, then people, then the shared in-game group, and the menu screen's own pictures
// last.
void MainMenuResources(CatalogBuilder& c)
{
    for (int type = 0; type < static_cast<int>(BuildingTypes().size()); ++type)
        if (InMenuSubset(type))
            BuildingType(c, type);
    // Each of these two calls sets its own group, since BuildingType left BUILDINGS in force.
    MenuHumans(c, LoadStage::MainMenu);
    InGameGroup(c, LoadStage::MainMenu);

    c.Stage(LoadStage::MainMenu, "MAIN_MENU_SCREEN");
    // Four buttons in three states make 12 images, all from the language folder, for example
    // "ButtonPlay_normal".
    for (const char* button : {"Play", "Options", "ChangePlayer", "Exit"})
        for (const char* state : {"_normal", "_pressed", "_over"})
            c.LocalImage(std::string("Images/Interface/MainMenu/Button") + button + state);
    c.Images("Images/Interface/Profiles/", {"Dialog", "Profile_selected", "Profile_over"});
    c.LocalImage("Images/Interface/Profiles/Caption");
    c.LocalImage("Images/Interface/EnterNameCaption");
    c.Images("Images/Interface/MainMenu/", {"Panel", "PalmTop"});
    c.Numbered("Images/Interface/MainMenu/PalmLeave_%02i", 1, 9);
    c.LocalImage("Images/Interface/MainMenu/GameName");
    c.Images("Images/Interface/MainMenu/",
             {"Characters", "DinoEye1", "DinoEye2", "DinoEyelid", "DinoEyesSubstrate", "DinoHead", "DinoPaw1",
              "DinoPaw2", "HeroEyelid", "HeroHand1", "HeroHand2"});
}

void GlobalMapResources(CatalogBuilder& c)
{
    c.Stage(LoadStage::GlobalMap, "GLOBALMAPSCREEN");
    c.Numbered("Images/Interface/GlobalMap/FogWar_%02i", 1, 3, true);
    // Each colour part is fetched ungrouped with its alpha part, and what the
    // two make is added to the group.
    c.Stage(LoadStage::GlobalMap, "");
    // Goes through the list from ComposedImages, so a part added there is fetched here without
    // further change. The six parts give 12 images, colour before alpha.
    for (const ComposedImage& part : ComposedImages()) {
        c.Image(part.colour);
        c.Image(part.alpha);
    }
    // Returns to the screen's group; without this the panels and buttons below would be ungrouped.
    c.Stage(LoadStage::GlobalMap, "GLOBALMAPSCREEN");
    c.Images("Images/Interface/GlobalMap/", {"ScrollArrow", "InventoryPanel", "InventorySlot", "InventoryButtons",
                                             "ButtonSmall", "ButtonBig", "WayPoint", "RankPortret"});
    c.Animation("Animation/Interface/GlobalMap/Flags");
    c.Image("Images/Interface/NewItemDialog/DialogInfo");
    c.Images("Images/Interface/GlobalMap/", {"SeaWaveGlobalMap", "HO_Airship", "HO_Ship", "HO_Lunapark",
                                             "RankBarEmpty", "RankBarFull"});
    c.Image("Images/Interface/Trophies/Dialog");
    c.Image("Images/Interface/GlobalMap/TrophiesPanel");
    c.Animation("Animation/Interface/Trophies");
}

void InGameResources(CatalogBuilder& c)
{
    // Present since the main menu: these fetches only look them up again.
    MenuHumans(c, LoadStage::InGame);
    // Repeated entries keep the catalogue a true record of fetch order; they add nothing to the
    // count of created resources, because its key leaves out the stage.
    InGameGroup(c, LoadStage::InGame);
    // The exact opposite of the main menu's test, so between them the two loops list each building
    // type once.
    for (int type = 0; type < static_cast<int>(BuildingTypes().size()); ++type)
        if (!InMenuSubset(type))
            BuildingType(c, type);

    // Needed again because the loop above ended in BUILDINGS.
    c.Stage(LoadStage::InGame, "HUMANS");
    // Idler/Female is also among the animations MenuHumans lists, so this is a further lookup of
    // the same resource in the same group.
    for (const char* npc : {"NPC3-3", "Idler/Female", "OldManLantern", "NPC1-2", "NPC1-3", "NPC1-4", "NPC1-5",
                            "NPC2", "NPC2-2", "NPC2-3", "NPC2-4", "NPC2-5", "NPC3-1", "NPC3-2"})
        c.Animation(std::string("Animation/Peoples/") + npc);
    c.Animation("Animation/Enemies/Savage/Male");
    c.Images("Images/Peoples/", {"EnemyWarning01", "EnemyWarning02", "EnemyWarning03"});
    c.Image("Images/Particles/EnemyStrike");
    c.Images("Images/Peoples/",
             {"IconNoFood", "IconWantTheatre", "IconWantBath", "IconWantCocktail", "IconWantDino", "IconWantFood",
              "IconPanic", "IconHappy", "IconNoDrag", "IconTalk", "ThoughtBubble", "IconNpcTalk", "IconNpcWantTalk",
              "TalkText", "TalkAngry", "TalkGood", "TalkCaution", "TalkHappy", "TalkHeart", "DragShadow"});
    c.Images("Images/Interface/Bubbles/", {"bubble1", "bubble2", "bubble3", "bubble1r", "bubble2r", "bubble3r"});

    c.Stage(LoadStage::InGame, "HUD");
    c.Images("Images/Hud/",
             {"Hud", "MenuButton", "DayProgressBarFull", "ExpertBarEmpty_Top", "GameSpeedButtons", "ExpertStar",
              "ExpertBarFull", "ExpertBarEmpty_Bottom", "ExpertBarFull_Head", "ExpertBarEmpty_Top_wide",
              "HudBottom_wideLeft", "HudBottom_wideRight", "ConstructionInfoCloud", "ConstructionInfoHumans",
              "ConstructionTip", "ConstructionTipRed", "ConstructionTipArrow", "GoalButton", "GoalTip", "GoalStar",
              "GoalIcon_EnemySavage", "GoalIcon_Humans", "GoalIcon_WishAny", "GoalIcon_Forest", "GoalIcon_Chest"});
    c.Image("Images/Interface/GameMenu/Dialog");
    c.LocalImage("Images/Interface/GameMenu/Caption");
    c.Images("Images/Interface/GameMenu/", {"CyanButton", "GreenButton"});

    c.Stage(LoadStage::InGame, "HIDDENOBJECTSCREEN");
    c.Images("Images/HiddenObjects/", {"ObjectPanel", "TimePoint", "MouseDownEmpty", "ButtonHint_Normal",
                                       "ButtonHint_Pressed", "ButtonHint_Disabled", "ButtonHint_Over", "ButtonMenu",
                                       "ButtonsSubstrate"});
    // The two BlurGlow pictures lie in building folders but are not among the names
    // BuildingImageNames makes, so they are listed here, in the group of the screen.
    c.Images("Images/", {"Hud/HudTopGold", "Constructions/Airship/BlurGlow", "Constructions/MengirHouse/BlurGlow",
                         "Particles/BeamShowHO"});

    c.Stage(LoadStage::InGame, "LEVELENDSCREEN");
    c.Images("Images/Interface/LevelEnd/", {"Dialog", "Expert", "ExpertTapes"});
    c.LocalImage("Images/Interface/LevelEnd/WellDoneSmall");
    c.Images("Images/Interface/LevelEnd/", {"Flowers", "Stripe", "IconResources", "IconHappiness", "IconStar",
                                            "IconHiddenObjects", "IconConstruction"});
}

} // namespace

// Pairs each colour image with the alpha image of the same number: WorldMap1 with
// WorldMapWaterMask1, up to WorldMapOverlay3 with WorldMapRegions3. Two pairs of families with
// three numbers each give six parts, and the group named in each is the one their result belongs
// to.
std::vector<ComposedImage> ComposedImages()
{
    std::vector<ComposedImage> parts;
    const std::string map = "Images/Interface/GlobalMap/";
    // Spelling out the type of the first pair lets the compiler deduce the list's type, so the
    // second can be a bare braced pair.
    for (const auto& [colour, alpha] : {std::pair<const char*, const char*>{"WorldMap", "WorldMapWaterMask"},
                                        {"WorldMapOverlay", "WorldMapRegions"}})
        for (int n = 1; n <= 3; ++n)
            parts.push_back({map + colour + std::to_string(n), map + alpha + std::to_string(n), "GLOBALMAPSCREEN"});
    return parts;
}

std::vector<std::string> SplashImageNames()
{
    return {"Images/Interface/Splash/Splash1", "Images/Interface/Splash/Splash2"};
}

// The order of calls is the order of the catalogue. Widescreen, splash and on-screen entries come
// last and are the ones CountCreatedResources leaves out. The language only changes the folder of
// local images, so catalogues for two languages have the same length and order.
std::vector<CatalogEntry> BuildCatalog(const std::string& language)
{
    CatalogBuilder c(language);
    CommonResources(c);
    c.Stage(LoadStage::LoadingScreen, "LOADING_SCREEN");
    c.Image("Images/Interface/LoadingScreen/LoadingLogo");
    MainMenuResources(c);
    GlobalMapResources(c);
    InGameResources(c);
    c.Stage(LoadStage::Widescreen, "WIDESCREEN");
    c.Images("Images/Interface/Widescreen/", {"LeftFiller", "RightFiller"});
    c.Stage(LoadStage::Splash, "SPLASH");
    for (const std::string& name : SplashImageNames())
        c.Image(name);
    // The thank-you screen's and the cut-scenes' own: the comics fetch their
    // pictures by file name, and the scenes their sounds by name.
    c.Stage(LoadStage::OnScreen, "NAG_SCREEN");
    c.Numbered("Images/Interface/NagScreen/Screenshot%d", 1, 4);
    c.Stage(LoadStage::OnScreen, "COMICS");
    // These names carry their file extension, unlike the other images. Video_Dialog.png below is
    // therefore a different name from the Video_Dialog listed among the common resources.
    for (const char* still : {"Scene1-1", "Scene1-2", "Scene1.5", "Scene2-1", "Scene2-2", "Scene3", "Scene4", "Scene5", "Scene6"})
        c.Image(std::string("Video/") + still + ".jpg", true);
    c.Image("Images/Interface/Video_Dialog.png", true);
    // The global map's creatures and sun rays, fetched when its sprites join it.
    c.Stage(LoadStage::OnScreen, "DECOR");
    c.Animation("Animation/Decor/Sea-Gull");
    c.Animation("Animation/Decor/Flying_Fish");
    c.Image("Images/Props/Common/SunRay_01", true);
    c.Stage(LoadStage::OnScreen, "");
    // Sound adds its folder in front, so these become "Sounds/scenes/park" and so on.
    c.Sounds(10, {"scenes/park", "scenes/wagonroll", "scenes/fall_scream", "scenes/fall_boom", "scenes/fall_waterfall",
                  "scenes/bush_leaves", "scenes/bush_wonder", "scenes/talks1"});
    return c.Take();
}

// Counts the distinct resources created up to and including the stage last.
int CountCreatedResources(const std::vector<CatalogEntry>& catalog, LoadStage last)
{
    // A resource is identified by kind, name and group. The stage is left out on purpose of the
    // key: "Animation/Peoples/Idler/Female" in HUMANS is listed once for the main menu and twice
    // for the levels, yet counts once. The same name in two groups would count twice.
    std::set<std::tuple<ResourceKind, std::string, std::string>> created;
    int count = 0;
    for (const CatalogEntry& e : catalog) {
        // The three stages are excluded by name, whatever last is. The comparison relies on
        // LoadStage being declared in loading order, so a new stage must be placed there
        // accordingly.
        if (e.stage == LoadStage::Splash || e.stage == LoadStage::Widescreen || e.stage == LoadStage::OnScreen ||
            e.stage > last)
            continue;
        // emplace reports whether the key was new, so a repeat leaves the count unchanged.
        if (created.emplace(e.kind, e.name, e.group).second)
            ++count;
    }
    return count;
}
