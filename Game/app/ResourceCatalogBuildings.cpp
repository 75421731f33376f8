// The images of the building types, loaded per type, and the extras some types bring along.

#include "Game/app/ResourceCatalog.h"

#include "Engine/foundation/FormatString.h"
#include "Engine/foundation/OsServices.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/ResourceCatalogFetch.h"

#include <initializer_list>

using catalog::Anim;
using catalog::Image;

// Fills one table entry per building type with that type's pictures, on demand or in two bulk
// passes, and empties the whole table together. LoadBuildingType is the centre: it tests the
// loaded flag, reads the type's own folder, then runs the extras, which may call it again for a
// related type or write into ResHumans and ResInGame. Some entries hold frames of another type,
// all from the same resource group. Once loaded, a type ignores further requests, whatever their
// season, until UnloadBuildings.
BuildingTypeInfo BuildingTypeInfos[BuildingTypeCount];

namespace {

// Building type numbers the loaders treat specially.
enum : int {
    MainBuilding = 0,
    Hut = 1,
    Flowerbed = 10,
    Bush = 14,
    ForesterHut = 15,
    PigFarm = 16,
    WheatFieldBase = 18,
    WheatField = 19,
    BigWheatField = 20,
    Wheat = 21,
    Cauldron = 22,
    DragonNest = 26,
    DefensiveTower = 27,
    // The three heaps must stay consecutive, smallest first: LoadExtras finds the next smaller one
    // as type - 1.
    Garbage = 29,
    GarbageBig = 30,
    GarbageVeryBig = 31,
    Ship = 32,
    Lunapark = 33,
    UFO = 35,
    Cave = 36,
    BridgePendant = 41,
    BridgePendantWithoutShadow = 42,
    Raft = 48,
    AppleTree = 50,
    TreeForest1 = 55,
    TreeForest2 = 56,
    TreePalm1 = 57,
    TreePalm7 = 63,
    TreeSpruce1 = 64,
    TreeSpruce2 = 65,
};

// The types the main menu's village shows.
bool IsMenuType(int type)
{
    switch (type) {
    case MainBuilding:
    case Hut:
    case Flowerbed:
    case Bush:
    case ForesterHut:
    case PigFarm:
    case WheatField:
    case BigWheatField:
    case Wheat:
    case Cauldron:
    case AppleTree:
    case TreeForest1:
    case TreeForest2:
    case TreeSpruce1:
    case TreeSpruce2:
        return true;
    default:
        // Relies on the palms being numbered without a gap from 57 to 63; a type placed between
        // them would count as a menu type.
        return type >= TreePalm1 && type <= TreePalm7;
    }
}

// folder + "/01", "/02", ... up to "/99", until the first that does not exist. Most types lack
// most of the optional folders: one look at the folder saves the look for each image kind.
void LoadNumberedFrames(Array<Bitmap*>& frames, const String& folder)
{
    ResourceManager* resources = catalog::Manager();
    if (!resources || !DirectoryExists(resources->GetBasePath() + folder))
        return;
    // Frames are appended in number order and a gap ends the series: with 01, 02 and 04 on disk,
    // only the first two load. Index 0 holds "/01".
    for (int number = 1; number <= 99; ++number) {
        Bitmap* frame = Image(folder + FormatString("/%02i", number), BuildingsGroup, true);
        if (!frame)
            return;
        frames.Add(frame);
    }
}

void LoadOwnImages(BuildingTypeInfo& info, int type, int season)
{
    const String folder = FormatString("Images/Constructions/%s", GetBuildingTypeName(type));
    if (season == CatalogAllSeasons || season == CatalogWinterSeason)
        LoadNumberedFrames(info.winterFrames, folder + "/Winter");
    if (season == CatalogAllSeasons || season == CatalogFallSeason)
        LoadNumberedFrames(info.fallFrames, folder + "/Fall");
    // The seasonal folders are read first because this test looks at what they gave. A winter
    // request without winter frames falls back to the plain ones; with winter frames, info.frames
    // stays empty. CatalogAllSeasons loads all three sets, and a season other than winter or fall
    // just the plain set.
    bool normal = season != CatalogWinterSeason && season != CatalogFallSeason;
    bool noWinter = season == CatalogWinterSeason && info.winterFrames.IsEmpty();
    bool noFall = season == CatalogFallSeason && info.fallFrames.IsEmpty();
    if (normal || noWinter || noFall)
        LoadNumberedFrames(info.frames, folder);
    LoadNumberedFrames(info.animationFrames, folder + "/Animation");
    LoadNumberedFrames(info.constructionFrames, folder + "/Construction");
    const String base = folder + "/";
    // These are optional, so an entry may hold null in any of the six slots.
    info.burnOut = Image(base + "BurnOut", BuildingsGroup, true);
    info.toBuild = Image(base + "tobuild", BuildingsGroup, true);
    info.toBuildGray = Image(base + "tobuildgray", BuildingsGroup, true);
    info.pitSign = Image(base + "PitSign", BuildingsGroup, true);
    info.pitSignGray = Image(base + "PitSignGray", BuildingsGroup, true);
    info.mask = Image(base + "01_Mask", BuildingsGroup, true);
}

// Appends the frames of those numbers that exist: a smaller heap has fewer of them.
void AppendExisting(Array<Bitmap*>& to, const Array<Bitmap*>& from, std::initializer_list<int> indices)
{
    for (int i : indices)
        if (i < from.GetCount())
            to.Add(from[i]);
}

// The single pictures fetched here go to HumansGroup or InGameGroup, not BuildingsGroup.
// UnloadHumans and UnloadInGame therefore reset them while the building still counts as loaded,
// and they are fetched again only by a load that follows UnloadBuildings.
void LoadExtras(int type, int season)
{
    BuildingTypeInfo& info = BuildingTypeInfos[type];
    InGameResources& r = ResInGame;
    switch (type) {
    case PigFarm:
        ResHumans.pig = Anim("Animation/Animals/Pig", HumansGroup);
        ResHumans.chicken = Anim("Animation/Animals/Chicken", HumansGroup);
        break;
    case WheatFieldBase:
    case BigWheatField:
        // WheatField has to be loaded before its frames are read. The assignment replaces any
        // animation frames found in the type's own folder.
        LoadBuildingType(WheatField, season);
        info.animationFrames = BuildingTypeInfos[WheatField].animationFrames;
        break;
    case WheatField:
        r.wheatFieldBorder = Image("Images/Constructions/WheatField/WheatFieldBorder", InGameGroup);
        break;
    case DragonNest:
        ResHumans.dino = Anim("Animation/Animals/Dino", HumansGroup);
        ResHumans.dinoWithTovan = Anim("Animation/Animals/DinoWithTovan", HumansGroup);
        break;
    case DefensiveTower:
        r.bullets = Image("Images/Constructions/Bullets", InGameGroup);
        break;
    case GarbageBig:
    case GarbageVeryBig: {
        const int smaller = type - 1;
        // Runs the smaller heap's extras too, so type 31 pulls in 30, and 30 pulls in 29.
        LoadBuildingType(smaller, season);
        const BuildingTypeInfo& heap = BuildingTypeInfos[smaller];
        if (!heap.constructionFrames.IsEmpty()) {
            // Suppose type 29 has two construction frames and type 30 none of its own: 30 ends
            // with three, those two plus the first plain frame of 29. Type 31 then takes these
            // three and the first plain frame of 30. A smaller heap without construction frames
            // adds nothing, not even its plain frame.
            AppendExisting(info.constructionFrames, heap.constructionFrames,
                           type == GarbageBig ? std::initializer_list<int>{0, 1} : std::initializer_list<int>{0, 1, 2});
            AppendExisting(info.constructionFrames, heap.frames, {0});
        }
        break;
    }
    case Ship:
        catalog::Numbered(r.shipSails, 4, "Images/Constructions/Ship/sail%i", 1, InGameGroup);
        break;
    case Lunapark:
        // The 0 before %i is literal: ten balloons counted from 0 give 00 to 09, and an eleventh
        // would ask for 010.
        catalog::Numbered(r.lunaparkBalloons, 10, "Images/Constructions/Lunapark/Balloons/0%i", 0, InGameGroup, true);
        catalog::Images("Images/Constructions/Lunapark/",
                        {{&r.lunaparkFlags[0], "Flags/01"},
                         {&r.lunaparkFlags[1], "Flags/02"},
                         {&r.lunaparkGlowSmall, "GlowSmall"}},
                        InGameGroup, true);
        break;
    case UFO:
        catalog::Images("Images/Constructions/UFO/",
                        {{&r.ufoFlying, "Flying"},
                         {&r.ufoShadow1, "Shadow1"},
                         {&r.ufoShadow2, "Shadow2"},
                         {&r.ufoSupport, "Support"},
                         {&r.ufoLight, "Light"},
                         {&r.ufoForLight, "ForLight"}},
                        InGameGroup);
        break;
    case Cave:
        catalog::Images("Images/Constructions/Cave/",
                        {{&r.caveEyesNormal, "EyesNormal"}, {&r.caveEyesScared, "EyesScared"}, {&r.caveNest, "Nest"}},
                        InGameGroup);
        break;
    case BridgePendant:
    case BridgePendantWithoutShadow:
        r.bridgeRailing = Image("Images/Constructions/BridgePendant/Railing", InGameGroup);
        break;
    case Raft:
        r.raft = Image("Images/Constructions/Raft/01_", InGameGroup);
        break;
    default:
        break;
    }
}

}  // namespace

void LoadBuildingType(int type, int season)
{
    if (!catalog::Manager() || IsInvalidBuildingType(type))
        return;
    BuildingTypeInfo& info = BuildingTypeInfos[type];
    if (info.loaded)
        return;
    LoadOwnImages(info, type, season);
    // Set before the extras run, so a type reached again through them returns at once instead of
    // appending its frames twice.
    info.loaded = true;
    LoadExtras(type, season);
}

// With true, marks the menu types and loads the marked ones; with false, loads those without a
// mark. The mark outlives UnloadBuildings, so once the menu pass has run, the full set takes both
// calls.
void LoadBuildings(bool menuSubset)
{
    if (!catalog::Manager())
        return;
    if (menuSubset)
        for (int type = 0; type < BuildingTypeCount; ++type)
            if (IsMenuType(type))
                BuildingTypeInfos[type].inMenuSubset = true;
    for (int type = 0; type < BuildingTypeCount; ++type)
        if (BuildingTypeInfos[type].inMenuSubset == menuSubset)
            LoadBuildingType(type, CatalogAllSeasons);
}

void UnloadBuildings()
{
    if (!catalog::UnloadGroup(BuildingsGroup))
        return;
    for (BuildingTypeInfo& info : BuildingTypeInfos) {
        for (Array<Bitmap*>* frames :
             {&info.frames, &info.animationFrames, &info.constructionFrames, &info.winterFrames, &info.fallFrames})
            frames->Clear();
        info.burnOut = info.toBuild = info.toBuildGray = nullptr;
        info.pitSign = info.pitSignGray = info.mask = nullptr;
        info.loaded = false;
    }
}
