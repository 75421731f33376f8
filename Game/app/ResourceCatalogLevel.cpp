// The groups a level draws from: the people and animals, and the in-game effects and icons.

#include "Game/app/ResourceCatalog.h"

#include "Engine/foundation/FormatString.h"
#include "Game/app/ResourceCatalogFetch.h"
#include "Game/goals/ResourceTypes.h"

#include <iterator>

using catalog::Anim;
using catalog::Image;
using catalog::Images;
using catalog::Numbered;

// Fills ResHumans and ResInGame, the pointers to pictures and animations that a level draws from,
// each backed by one resource group. The flag of LoadHumans splits its work over two calls, while
// LoadInGame runs four helpers in a row. Nothing here records that a group is loaded: a repeated
// call fetches by name again and overwrites the slots. Each unload drops the group and then resets
// the whole struct, including the slots that the building loaders write there.
HumansResources ResHumans;
InGameResources ResInGame;

// Indexed by job number and used as folder names: job 1 gives "Animation/Peoples/Builder/Male".
// Reordering the list would hand the jobs each other's animations.
const char* const HumanJobNames[HumanJobCount] = {"Idler",     "Builder",       "Fireman", "Woodcutter",
                                                  "Swineherd", "FoodCollector", "Farmer"};

// --- Humans ---------------------------------------------------------------------------------

namespace {

// Below "Animation/Peoples/", by NPC class; the last class has none.
const char* const npcAnimationNames[NpcAnimationCount - 1] = {
    "NPC3-3", "Idler/Female", "OldManLantern", "NPC1-2", "NPC1-3", "NPC1-4", "NPC1-5",
    "NPC2",   "NPC2-2",       "NPC2-3",        "NPC2-4", "NPC2-5", "NPC3-1", "NPC3-2",
};

void LoadJobAnimations()
{
    HumansResources& r = ResHumans;
    r.idlersCommercial = Anim("Animation/Peoples/Idler/IdlersCommercial", HumansGroup);
    // The temporary string lives until the end of the full expression, so the CStr pointer is
    // valid during the Anim call but must not be kept beyond it.
    for (int job = 0; job < HumanJobCount; ++job)
        r.male[job] = Anim(FormatString("Animation/Peoples/%s/Male", HumanJobNames[job]).CStr(), HumansGroup);
    // Reads r.male, so the male loop has to come first. In memory-efficient mode both slots of a
    // job hold the same pointer, and a change made through one shows in the other.
    for (int job = 0; job < HumanJobCount; ++job)
        r.female[job] = IsCatalogMemoryEfficient()
                            ? r.male[job]
                            : Anim(FormatString("Animation/Peoples/%s/Female", HumanJobNames[job]).CStr(),
                                   HumansGroup);
}

void LoadPeopleImages()
{
    HumansResources& r = ResHumans;
    const char* group = HumansGroup;
    Numbered(r.enemyWarning, 3, "Images/Peoples/EnemyWarning%02i", 1, group);
    r.enemyStrike = Image("Images/Particles/EnemyStrike", group);
    Images("Images/Peoples/",
           {{&r.iconNoFood, "IconNoFood"},
            {&r.iconWantTheatre, "IconWantTheatre"},
            {&r.iconWantBath, "IconWantBath"},
            {&r.iconWantCocktail, "IconWantCocktail"},
            {&r.iconWantDino, "IconWantDino"},
            {&r.iconWantFood, "IconWantFood"},
            {&r.iconPanic, "IconPanic"},
            {&r.iconHappy, "IconHappy"},
            {&r.iconNoDrag, "IconNoDrag"},
            {&r.iconTalk, "IconTalk"},
            {&r.thoughtBubble, "ThoughtBubble"},
            {&r.iconNpcTalk, "IconNpcTalk"},
            {&r.iconNpcWantTalk, "IconNpcWantTalk"},
            {&r.talkText, "TalkText"},
            {&r.talkAngry, "TalkAngry"},
            {&r.talkGood, "TalkGood"},
            {&r.talkCaution, "TalkCaution"},
            {&r.talkHappy, "TalkHappy"},
            {&r.talkHeart, "TalkHeart"},
            {&r.dragShadow, "DragShadow"}},
           group);
    Images("Images/Interface/Bubbles/",
           {{&r.bubble1, "bubble1"},
            {&r.bubble2, "bubble2"},
            {&r.bubble3, "bubble3"},
            {&r.bubble1r, "bubble1r"},
            {&r.bubble2r, "bubble2r"},
            {&r.bubble3r, "bubble3r"}},
           group);
}

}  // namespace

// The two calls complement each other: true loads just the job animations, false loads the rest
// and leaves the job animations out. Whoever needs both makes both calls, in either order.
void LoadHumans(bool menuSubset)
{
    if (!catalog::Manager())
        return;
    if (menuSubset) {
        LoadJobAnimations();
        return;
    }
    // In memory-efficient mode each NPC asks for its own animation when it is made.
    if (!IsCatalogMemoryEfficient())
        for (int index = 0; index < NpcAnimationCount; ++index)
            LoadNpcAnimation(index);
    ResHumans.savageMale = Anim("Animation/Enemies/Savage/Male", HumansGroup);
    LoadPeopleImages();
}

// Serves the bulk loop as well as requests for a single NPC. The table has one name fewer than
// NpcAnimationCount, so the loop's last index fails the range test and its slot is left untouched.
// Index 0 gives "Animation/Peoples/NPC3-3".
void LoadNpcAnimation(int index)
{
    if (!catalog::Manager() || index < 0 || index >= static_cast<int>(std::size(npcAnimationNames)))
        return;
    ResHumans.npcs[index] = Anim((String("Animation/Peoples/") + npcAnimationNames[index]).CStr(), HumansGroup);
}

// The reset also clears the pig, chicken and dino animations, which LoadExtras stores in this
// struct and loads into the same group.
void UnloadHumans()
{
    if (catalog::UnloadGroup(HumansGroup))
        ResHumans = {};
}

// --- In-game ---------------------------------------------------------------------------------

namespace {

void LoadInGameEffects()
{
    InGameResources& r = ResInGame;
    const char* group = InGameGroup;
    r.cauldron = Anim("Animation/Items/Cauldron", group);
    r.iconHourglass = Anim("Animation/Interface/IconHourglass", group);
    r.fxWater = Anim("Animation/Effects/FX_Water", group);
    r.chestNew = Anim("Animation/Items/Chest_New", group);
    r.cursorHammer = Anim("Animation/Interface/CursorHammer", group);
    r.fxLevelCompleteFlash = Anim("Animation/Effects/FX_LevelComplete_Flash", group);
    r.cauldronCoals = Image("Images/Particles/CauldronCoals", group);
    // Counts from 0, so the slots hold WorkSmoke0 to WorkSmoke2, while the clouds below count from
    // 1. These fetches are optional and may leave null in a slot.
    Numbered(r.workSmoke, 3, "Images/Particles/WorkSmoke%i", 0, group, true);
    Numbered(r.constructSmoke, 3, "Images/Particles/ConstructSmoke%i", 0, group, true);
    Numbered(r.clouds, 3, "Images/Props/Common/Cloud_%02i", 1, group, true);
    Numbered(r.cloudSplays, 3, "Images/Props/Common/CloudSplay_%02i", 1, group, true);
    Images("Images/Particles/",
           {{&r.snow, "Snow"},
            {&r.rainDrop, "RainDrop"},
            {&r.fire, "Fire"},
            {&r.smoke, "Smoke"},
            {&r.fireLight, "FireLight"},
            {&r.circleRain, "CircleRain"},
            {&r.seaWave, "SeaWave"}},
           group);
}

// The order of the steps matters: clear, load the small icons, copy them to the red table, then
// load the real red ones. Copying last would overwrite the red icons with plain ones.
void LoadResourceIcons()
{
    InGameResources& r = ResInGame;
    const char* group = InGameGroup;
    // The lists below name just some of the resources, and the other slots must read as null:
    // bigIcons gets food, gold and wood, so bigIcons[ResourceGem] stays null.
    for (Bitmap** icons : {r.smallIcons, r.smallRedIcons, r.bigIcons, r.panelIcons})
        for (int i = 0; i < ResourceIconSlots; ++i)
            icons[i] = nullptr;
    Images("Images/Items/",
           {{&r.smallIcons[ResourceFood], "Food_Small"},
            {&r.smallIcons[ResourceGold], "Gold_Small"},
            {&r.smallIcons[ResourceWood], "Wood_Small"},
            {&r.smallIcons[ResourceGem], "Gem_Small"},
            {&r.smallIcons[ResourceHappiness], "Happiness_ToolTip"}},
           group);
    // Gives each resource without a red picture its plain one. After the next block ResourceGem
    // still has Gem_Small in both tables, while ResourceWood has Wood_Small_Red.
    for (int i = 0; i < ResourceIconSlots; ++i)
        r.smallRedIcons[i] = r.smallIcons[i];
    Images("Images/Items/",
           {{&r.smallRedIcons[ResourceFood], "Food_Small_Red"},
            {&r.smallRedIcons[ResourceGold], "Gold_Small_Red"},
            {&r.smallRedIcons[ResourceWood], "Wood_Small_Red"},
            {&r.bigIcons[ResourceFood], "Food_Big"},
            {&r.bigIcons[ResourceGold], "Gold_Big"},
            {&r.bigIcons[ResourceWood], "Wood_Big"},
            {&r.panelIcons[ResourceFood], "Food_Panel"},
            {&r.panelIcons[ResourceGold], "Gold_Panel"},
            {&r.panelIcons[ResourceWood], "Wood_Panel"},
            {&r.goldFlying, "Gold_Flying"}},
           group);
}

void LoadInGameProps()
{
    InGameResources& r = ResInGame;
    const char* group = InGameGroup;
    // Counts from 1, so slot 0 holds DecorRadius1 and slot 8 DecorRadius9. The pack pictures below
    // count from 0, and there the slot and the number agree.
    Numbered(r.decorRadius, 9, "Images/Grid/DecorRadius%i", 1, group);
    Numbered(r.leaves, 11, "Images/Props/Common/Levels/Leaves/%i", 1, group, true);
    r.packCheckMark = Image("Images/Items/Pack/CheckMark", group);
    Numbered(r.packGold, 5, "Images/Items/Pack/Gold%i", 0, group, true);
    Numbered(r.packWood, 5, "Images/Items/Pack/Wood%i", 0, group, true);
    Numbered(r.packFood, 5, "Images/Items/Pack/Food%i", 0, group, true);
    Numbered(r.packMeat, 5, "Images/Items/Pack/Meat%i", 0, group, true);
    // Fetched with the level's props and not with the Cave extras, so it does not depend on that
    // building type being loaded. Optional, so it may be null.
    r.caveEgg = Image("Images/Constructions/Cave/Egg", group, true);
    Images("Images/Particles/",
           {{&r.lightCompleted2, "LightCompleted2"},
            {&r.lightGoalComplete, "LightGoalComplete"},
            {&r.lightFireWork, "LightFireWork"}},
           group);
    r.lightBug = Image("Images/Props/Common/LightBug", group);
    r.waterfallSmoke = Image("Images/Particles/WaterfallSmoke", group);
    Images("Images/Grid/",
           {{&r.debugGridRed, "DebugGridRed"}, {&r.debugGridGreen, "DebugGridGreen"}, {&r.debugGridYellow, "DebugGridYellow"}},
           group);
}

void LoadConstructionOverlays()
{
    InGameResources& r = ResInGame;
    const char* group = InGameGroup;
    Images("Images/Constructions/",
           {{&r.iconDisabled, "IconDisabled"},
            {&r.iconCannotConstruct, "IconCannotConstruct"},
            {&r.star, "Star"},
            {&r.progressBarEmpty, "ProgressBarEmpty"},
            {&r.progressBarFull, "ProgressBarFull"}},
           group);
    // Green and red use the same layout, slot 0 holding number 1 and slot 3 number 4, so one index
    // fits both arrays.
    Numbered(r.selectionGreen, 4, "Images/Constructions/SelectionGreen%i", 1, group);
    Numbered(r.selectionRed, 4, "Images/Constructions/SelectionRed%i", 1, group);
    Images("Images/Constructions/",
           {{&r.dropHere, "DropHere"},
            {&r.dropHereGray, "DropHereGray"},
            {&r.humanButton, "HumanButton"},
            {&r.iconSleep, "IconSleep"},
            {&r.iconSpecialEvent, "IconSpecialEvent"},
            {&r.iconSpecialEventGray, "IconSpecialEventGray"},
            {&r.happiness1, "Happiness1"},
            {&r.happiness2, "Happiness2"},
            {&r.happinessSign1, "HappinessSign1"},
            {&r.happinessSign2, "HappinessSign2"},
            {&r.happinessFlying1, "HappinessFlying1"},
            {&r.happinessFlying2, "HappinessFlying2"},
            {&r.pitSign, "PitSign"},
            {&r.pitSignGray, "PitSignGray"},
            {&r.pitSignBridge, "PitSignBridge"},
            {&r.pit1x1, "Pit1x1"},
            {&r.pit2x2, "Pit2x2"},
            {&r.pit3x2, "Pit3x2"},
            {&r.pit3x3, "Pit3x3"},
            {&r.fence2x2, "Fence2x2"},
            {&r.fence3x2, "Fence3x2"},
            {&r.fence3x3, "Fence3x3"}},
           group);
    r.waterfallWater = Image("Images/Particles/waterfall_water", group);
    // The slot number stands for the walker: 0 human, 1 enemy, 2 dino, 3 pig, 4 chicken. Code that
    // picks a footstep by number depends on this order.
    Images("Images/Peoples/",
           {{&r.footsteps[0], "HumanFootstep"},
            {&r.footsteps[1], "EnemyFootstep"},
            {&r.footsteps[2], "DinoFootstep"},
            {&r.footsteps[3], "PigFootstep"},
            {&r.footsteps[4], "ChickenFootstep"}},
           group);
}

}  // namespace

// The helpers do not test for a manager themselves; without the check here their fetches would
// answer null and wipe the slots. They write separate slots, so their order is free.
void LoadInGame()
{
    if (!catalog::Manager())
        return;
    LoadInGameEffects();
    LoadResourceIcons();
    LoadInGameProps();
    LoadConstructionOverlays();
}

// The reset also drops what LoadExtras put here, such as bullets, shipSails and raft. Those return
// only when their building type is loaded afresh, which takes UnloadBuildings first.
void UnloadInGame()
{
    if (catalog::UnloadGroup(InGameGroup))
        ResInGame = {};
}
