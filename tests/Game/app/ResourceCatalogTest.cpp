// The catalogue's groups over a small data folder: what each fetches, where it lands, that a
// second load creates nothing, the memory-efficient job slots, the world-map pictures built
// from their masks, and loaders that meet no manager or a manager that answers null.

#include "tests/Game/app/CatalogFixture.h"

#include "Engine/runtime/gui/Font.h"
#include "Engine/runtime/resources/Animation.h"
#include "Engine/runtime/resources/AudioResource.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/Image.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A record whose every slot is null.
template <class Record>
bool IsBlank(const Record& record)
{
    // One blank exists per record type. Comparing bytes works for records made of plain pointers;
    // a record that gains a member owning memory, such as an array, needs a check by field as in
    // AllBuildingTypesBlank.
    static const Record blank{};
    return std::memcmp(&record, &blank, sizeof(Record)) == 0;
}

// Covers the screen and group records only. The common images, sounds and fonts are separate
// globals and are not looked at here.
bool AllRecordsBlank()
{
    return IsBlank(ResLoadingScreen) && IsBlank(ResWidescreen) && IsBlank(ResMainMenuScreen) && IsBlank(ResHumans) &&
           IsBlank(ResInGame) && IsBlank(ResGlobalMapScreen) && IsBlank(ResHud) && IsBlank(ResHiddenObjectScreen) &&
           IsBlank(ResLevelEndScreen);
}

// The fields are tested one by one because the record holds arrays, and two empty arrays need not
// have equal bytes.
bool AllBuildingTypesBlank()
{
    for (const BuildingTypeInfo& info : BuildingTypeInfos) {
        // inMenuSubset counts as well, so this is stricter than "unloaded": UnloadBuildings leaves
        // that flag set, and types that were once loaded for the menu would fail here.
        if (info.loaded || info.inMenuSubset || !info.frames.IsEmpty() || !info.animationFrames.IsEmpty() ||
            !info.constructionFrames.IsEmpty() || !info.winterFrames.IsEmpty() || !info.fallFrames.IsEmpty() ||
            info.burnOut || info.toBuild || info.toBuildGray || info.pitSign || info.pitSignGray || info.mask)
            return false;
    }
    return true;
}

// Goes past the menu split of LoadBuildings and requests each type directly, including those that
// borrow from others or bring extras for other groups.
void LoadEveryBuildingType()
{
    for (int type = 0; type < BuildingTypeCount; ++type)
        LoadBuildingType(type, CatalogAllSeasons);
}

// The loading screen, the widescreen fillers and the common resources are not released by this,
// which the unloader test relies on.
void UnloadEverything()
{
    UnloadHumans();
    UnloadBuildings();
    UnloadInGame();
    UnloadGlobalMapScreen();
    UnloadMainMenuScreen();
    UnloadHud();
    UnloadHiddenObjectScreen();
    UnloadLevelEndScreen();
}

// Null becomes "(null)", so an empty slot fails a name comparison with a readable message and the
// remaining checks still run.
std::string NameOf(const ResourceBase* resource)
{
    return resource ? resource->GetName().CStr() : "(null)";
}

// The placeholder text for null keeps a missing resource distinct from one in the common group,
// whose name is the empty string.
std::string GroupOf(const ResourceBase* resource)
{
    return resource ? resource->GetGroup().CStr() : "(null)";
}

TEST_F(CatalogTest, NothingHappensBeforeTheCommonResources)
{
    // This bitmap goes straight to the manager, past the catalogue, into the group that UnloadHud
    // would release. It serves as the witness that the unloaders below touch nothing.
    Bitmap* earlier = Resources().GetBitmapInGroup("Images/Hud/Hud", HudGroup, false);
    const int created = Created();
    // Everything but the first step, which hands the catalogue its manager.
    LoadLoadingScreen();
    LoadBuildings(true);
    LoadHumans(true);
    LoadInGame();
    LoadMainMenuScreen();
    LoadTheRest();
    LoadEveryBuildingType();
    LoadNpcAnimation(0);
    // The unloaders run without a manager as well, so they are held to the same rule as the
    // loaders.
    UnloadEverything();

    EXPECT_EQ(GetCatalogResourceManager(), nullptr);
    // The count was taken after the witness bitmap was made, so even one fetch by a loader would
    // show.
    EXPECT_EQ(Created(), created);
    EXPECT_TRUE(AllRecordsBlank());
    EXPECT_TRUE(AllBuildingTypesBlank());
    // The unloaders did not reach the manager either.
    EXPECT_EQ(Resources().Find(nullptr, "Images/Hud/Hud", HudGroup, false), earlier);
}

TEST_F(CatalogTest, CommonResourcesAreTheListedOnesInTheEmptyGroup)
{
    // The language has to be set before loading, because the localized names below contain its
    // folder.
    app_.SetLanguage("russian");
    // The 6 by 3 size differs from the placeholder's width of 128, so the width check further down
    // tells a file that was read from one that was not found.
    WriteImage("Local/russian/Images/Interface/Credits/Caption", 6, 3);
    LoadCommonResources(&Resources());

    // 4 fonts, 57 images, 120 sound handles of 119 sounds, 8 music tracks; no font file exists,
    // so no font brings layer images along.
    EXPECT_EQ(Created(), 4 + 57 + 119 + 8);
    EXPECT_EQ(GetCatalogResourceManager(), &Resources());

    EXPECT_EQ(NameOf(FontTrebuchetMSBold10), "Fonts/TrebuchetMSBold10");
    EXPECT_EQ(NameOf(ImgMenuBackgroundHighlight), "Levels/menu/Background_highlight");
    EXPECT_EQ(NameOf(ImgOptionDialogCaption), "Local/russian/Images/Interface/OptionDialog/Caption");
    EXPECT_EQ(NameOf(ImgNewItemWow), "Local/russian/Images/Interface/NewItemDialog/Wow");
    // Checking the first and the last slot catches a list that is shifted or cut short.
    EXPECT_EQ(NameOf(ImgItemPictures[0]), "Images/Interface/NewItemDialog/ItemBoots");
    EXPECT_EQ(NameOf(ImgItemPictures[ItemPictureCount - 1]), "Images/Interface/NewItemDialog/ItemGoldStatuette");
    EXPECT_EQ(NameOf(ImgTrophyReceiveDialog), "Images/Interface/Trophies/ReceiveDialog");
    EXPECT_EQ(GroupOf(ImgTutorialArrow), "");
    // The localized file is read from the language's folder; a missing one is the placeholder.
    ASSERT_NE(ImgCreditsCaption, nullptr);
    EXPECT_EQ(ImgCreditsCaption->GetWidth(), 6);
    // No file was written for the dialog, so it has the placeholder's width.
    EXPECT_EQ(ImgCreditsDialog->GetWidth(), 128);

    struct SoundCase {
        Sound* sound;
        const char* name;
        int maxInstances;
    };
    // The samples cover each instance limit used in this table, from 25 down to 1. Names are
    // compared exactly, including their mixed case, as in "dialogAppear" beside "MouseEnter".
    for (const SoundCase& c : {SoundCase{SndMouseEnter, "Sounds/MouseEnter", 25},
                               SoundCase{SndShowWant, "Sounds/ShowWant", 10},
                               SoundCase{SndDialogAppear, "Sounds/dialogAppear", 5},
                               SoundCase{SndHOShowBuilding, "Sounds/HOShowBuilding", 5},
                               SoundCase{SndShowProgressBar, "Sounds/ShowProgressBar", 4},
                               SoundCase{SndConstructionUpgrade2, "Sounds/ConstructionUpgrade2", 3},
                               SoundCase{SndClickHiddenObject4, "Sounds/clickHiddenObject_4", 2},
                               SoundCase{SndBldBar, "Sounds/BLD_Bar", 1},
                               SoundCase{SndWooooow, "Sounds/Wooooow", 1}}) {
        ASSERT_NE(c.sound, nullptr) << c.name;
        EXPECT_EQ(NameOf(c.sound), c.name);
        EXPECT_EQ(c.sound->GetMaxInstances(), c.maxInstances) << c.name;
        EXPECT_EQ(c.sound->GetVolume(), 1.0f) << c.name;
    }
    // Both handles name one sound, which is why 120 handles create only 119 resources.
    EXPECT_EQ(SndConstruction, SndConstruction2);
    EXPECT_EQ(NameOf(MusicTracks[0]), "Sounds/Music0");
    EXPECT_EQ(NameOf(MusicTracks[5]), "Sounds/music5");
    EXPECT_EQ(NameOf(MusicEnemy), "Sounds/musicEnemy");
    EXPECT_EQ(NameOf(MusicMainMenu), "Sounds/MusicMainMenu");
}

TEST_F(CatalogTest, GroupsLandInTheirOwnGroups)
{
    app_.SetLanguage("russian");
    LoadStartUp();
    LoadTheRest();
    // The resource is held through its base class so that bitmaps and animations fit in one table.
    struct GroupCase {
        const ResourceBase* resource;
        const char* name;
        const char* group;
    };
    // Many rows take the last slot of an array, where a list that is one short would show. Slots
    // count from 0 while file numbers count from 1, so decorRadius[8] is DecorRadius9. The gem has
    // one picture for both icon sets, while slot 1 of the red set has its own "_Red" image.
    for (const GroupCase& c : {
             GroupCase{ResLoadingScreen.loadingLogo, "Images/Interface/LoadingScreen/LoadingLogo", LoadingScreenGroup},
             GroupCase{ResWidescreen.rightFiller, "Images/Interface/Widescreen/RightFiller", WidescreenGroup},
             GroupCase{ResMainMenuScreen.buttonChangePlayer.over,
                       "Local/russian/Images/Interface/MainMenu/ButtonChangePlayer_over", MainMenuScreenGroup},
             GroupCase{ResMainMenuScreen.palmLeaves[8], "Images/Interface/MainMenu/PalmLeave_09", MainMenuScreenGroup},
             GroupCase{ResMainMenuScreen.heroHand2, "Images/Interface/MainMenu/HeroHand2", MainMenuScreenGroup},
             GroupCase{ResHumans.idlersCommercial, "Animation/Peoples/Idler/IdlersCommercial", HumansGroup},
             GroupCase{ResHumans.male[6], "Animation/Peoples/Farmer/Male", HumansGroup},
             GroupCase{ResHumans.npcs[13], "Animation/Peoples/NPC3-2", HumansGroup},
             GroupCase{ResHumans.enemyWarning[2], "Images/Peoples/EnemyWarning03", HumansGroup},
             GroupCase{ResHumans.bubble3r, "Images/Interface/Bubbles/bubble3r", HumansGroup},
             GroupCase{ResHumans.pig, "Animation/Animals/Pig", HumansGroup},
             GroupCase{ResInGame.fxLevelCompleteFlash, "Animation/Effects/FX_LevelComplete_Flash", InGameGroup},
             GroupCase{ResInGame.smallIcons[4], "Images/Items/Gem_Small", InGameGroup},
             GroupCase{ResInGame.smallRedIcons[4], "Images/Items/Gem_Small", InGameGroup},
             GroupCase{ResInGame.smallRedIcons[1], "Images/Items/Gold_Small_Red", InGameGroup},
             GroupCase{ResInGame.panelIcons[2], "Images/Items/Wood_Panel", InGameGroup},
             GroupCase{ResInGame.decorRadius[8], "Images/Grid/DecorRadius9", InGameGroup},
             GroupCase{ResInGame.selectionRed[3], "Images/Constructions/SelectionRed4", InGameGroup},
             GroupCase{ResInGame.footsteps[4], "Images/Peoples/ChickenFootstep", InGameGroup},
             GroupCase{ResInGame.shipSails[3], "Images/Constructions/Ship/sail4", InGameGroup},
             GroupCase{ResInGame.raft, "Images/Constructions/Raft/01_", InGameGroup},
             GroupCase{ResGlobalMapScreen.flags, "Animation/Interface/GlobalMap/Flags", GlobalMapScreenGroup},
             GroupCase{ResGlobalMapScreen.trophiesPanel, "Images/Interface/GlobalMap/TrophiesPanel",
                       GlobalMapScreenGroup},
             GroupCase{ResHud.gameMenuCaption, "Local/russian/Images/Interface/GameMenu/Caption", HudGroup},
             GroupCase{ResHud.goalIconChest, "Images/Hud/GoalIcon_Chest", HudGroup},
             GroupCase{ResHiddenObjectScreen.beamShowHO, "Images/Particles/BeamShowHO", HiddenObjectScreenGroup},
             GroupCase{ResLevelEndScreen.wellDoneSmall, "Local/russian/Images/Interface/LevelEnd/WellDoneSmall",
                       LevelEndScreenGroup},
         }) {
        EXPECT_EQ(NameOf(c.resource), c.name);
        EXPECT_EQ(GroupOf(c.resource), c.group) << c.name;
    }
    // Slots no image fills, and optional images without files.
    EXPECT_EQ(ResMainMenuScreen.buttonPlay.disabled, nullptr);
    EXPECT_EQ(ResInGame.smallIcons[3], nullptr);
    EXPECT_EQ(ResInGame.bigIcons[5], nullptr);
    EXPECT_EQ(ResInGame.clouds[0], nullptr);
    EXPECT_EQ(ResInGame.lunaparkGlowSmall, nullptr);
    EXPECT_EQ(ResGlobalMapScreen.fogWar[0], nullptr);
    EXPECT_EQ(ResHumans.npcs[NpcAnimationCount - 1], nullptr);
}

TEST_F(CatalogTest, AGroupLoadedTwiceCreatesNothingTheSecondTime)
{
    // These files give the optional images, the seasonal frames and the built map something to
    // create, so that the second load could really create duplicates.
    WriteImage("Images/Constructions/Hut/01");
    WriteImage("Images/Constructions/House/Winter/01");
    WriteImage("Images/Interface/GlobalMap/WorldMap1", 4, 2);
    WriteImage("Images/Interface/GlobalMap/WorldMapWaterMask1", 4, 2);
    WriteImage("Images/Interface/GlobalMap/FogWar_01");
    LoadStartUp();
    LoadTheRest();
    const int created = Created();
    Bitmap* map = ResGlobalMapScreen.worldMap[0];
    // Without this check the later pointer comparison would also pass with null on both sides.
    ASSERT_NE(map, nullptr);

    LoadStartUp();
    LoadTheRest();
    // The types are requested directly as well, so the guard for a loaded type is tested apart
    // from the one in LoadBuildings.
    LoadEveryBuildingType();
    EXPECT_EQ(Created(), created);
    // The built map part is looked up, not built again beside the first.
    EXPECT_EQ(ResGlobalMapScreen.worldMap[0], map);
    // A repeated load that appended to the list would give 2 here without creating any resource,
    // which the counter could not show.
    EXPECT_EQ(BuildingTypeInfos[1].frames.GetCount(), 1);
}

TEST_F(CatalogTest, UnloadersReleaseTheirGroupAndClearTheirRecord)
{
    LoadStartUp();
    LoadTheRest();
    // The names are copied as text now because the unload clears the HUD record, and the lookups
    // afterwards still need them.
    const std::string logo = NameOf(ResLoadingScreen.loadingLogo);
    const std::string hud = NameOf(ResHud.hud);
    UnloadEverything();

    EXPECT_TRUE(IsBlank(ResMainMenuScreen) && IsBlank(ResHumans) && IsBlank(ResInGame) &&
                IsBlank(ResGlobalMapScreen) && IsBlank(ResHud) && IsBlank(ResHiddenObjectScreen) &&
                IsBlank(ResLevelEndScreen));
    EXPECT_EQ(Resources().Find(nullptr, hud.c_str(), HudGroup, false), nullptr);
    // Groups without an unloader stay, and so do the common resources.
    EXPECT_NE(ResLoadingScreen.loadingLogo, nullptr);
    EXPECT_NE(Resources().Find(nullptr, logo.c_str(), LoadingScreenGroup, false), nullptr);
    EXPECT_EQ(Resources().Find(nullptr, "Images/Interface/QuestionDialog", "", false), ImgQuestionDialog);

    // A reload fetches again.
    const int created = Created();
    LoadHud();
    EXPECT_NE(ResHud.hud, nullptr);
    // The HUD group alone makes 29 resources; anything fetched for another group would push the
    // difference higher.
    EXPECT_EQ(Created(), created + 29);
}

// The parameter is the memory-efficient mode, and each test runs once with it off and once with it
// on.
class CatalogJobSlots : public CatalogTest, public testing::WithParamInterface<bool> {};

TEST_P(CatalogJobSlots, FemaleSlotsHoldTheMaleAnimationsInMemoryEfficientMode)
{
    const bool memoryEfficient = GetParam();
    // The mode must be chosen before LoadHumans, which decides from it what goes into the female
    // and NPC slots.
    SetCatalogMemoryEfficient(memoryEfficient);
    LoadCommonResources(&Resources());
    // Both halves of the group are loaded, the menu's first, so that every job slot should be
    // filled afterwards.
    LoadHumans(true);
    LoadHumans(false);

    for (int job = 0; job < HumanJobCount; ++job) {
        SCOPED_TRACE(HumanJobNames[job]);
        ASSERT_NE(ResHumans.male[job], nullptr);
        EXPECT_EQ(NameOf(ResHumans.male[job]), std::string("Animation/Peoples/") + HumanJobNames[job] + "/Male");
        // In memory-efficient mode the two slots share one pointer, so the women's animation is
        // not fetched at all. Otherwise each job has a separate "Female" animation.
        if (memoryEfficient)
            EXPECT_EQ(ResHumans.female[job], ResHumans.male[job]);
        else
            EXPECT_EQ(NameOf(ResHumans.female[job]),
                      std::string("Animation/Peoples/") + HumanJobNames[job] + "/Female");
    }
    // The NPCs' animations come with the rest of the group, or one by one as each NPC asks.
    for (int index = 0; index < NpcAnimationCount - 1; ++index)
        EXPECT_EQ(ResHumans.npcs[index] != nullptr, !memoryEfficient) << index;
    // This animation is present in both modes, so the saving does not extend to it.
    EXPECT_NE(ResHumans.savageMale, nullptr);

    // In memory-efficient mode this call fills a slot that was null; in the other mode the slot is
    // already filled and must keep the same name and group.
    LoadNpcAnimation(3);
    EXPECT_EQ(NameOf(ResHumans.npcs[3]), "Animation/Peoples/NPC1-2");
    EXPECT_EQ(GroupOf(ResHumans.npcs[3]), HumansGroup);
    const int created = Created();
    // One index below the range, the last slot, which has no animation, one just past the end and
    // one far past it. All must be ignored, without a fetch or a write to the last slot.
    for (int index : {-1, NpcAnimationCount - 1, NpcAnimationCount, 1000})
        LoadNpcAnimation(index);
    EXPECT_EQ(Created(), created);
    EXPECT_EQ(ResHumans.npcs[NpcAnimationCount - 1], nullptr);
}

INSTANTIATE_TEST_SUITE_P(MemoryEfficient, CatalogJobSlots, testing::Bool());

// Pixel (x, y) of a bitmap's format-1 pixels as B, G, R, A.
std::string PixelOf(Bitmap& bitmap, int x, int y)
{
    // CopyImage fills a separate image, so the bitmap is only read. Pixels take four bytes and
    // rows follow each other: in a 4 wide picture, (3, 1) starts at byte (1 * 4 + 3) * 4 = 28. The
    // coordinates must lie inside the picture, as nothing here checks them.
    Image image;
    bitmap.CopyImage(image);
    const uint8_t* p = image.pixels.GetData() + (y * image.width + x) * 4;
    char text[16];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", p[0], p[1], p[2], p[3]);
    return text;
}

TEST_F(CatalogTest, WorldMapPartsTakeTheAlphaOfTheirMasks)
{
    const std::string map = "Images/Interface/GlobalMap/";
    // Picture and mask get different fill values so that the result shows which file each channel
    // came from: colour 40 from the picture, alpha C0 from the mask.
    WriteImage(map + "WorldMap1", 4, 2, 0x40);
    WriteImage(map + "WorldMapWaterMask1", 4, 2, 0xC0);
    WriteImage(map + "WorldMap2", 4, 2);  // no mask
    WriteImage(map + "WorldMap3", 4, 2);
    // The mask is 2 by 2 against a picture of 4 by 2, so its pixels cannot be matched one to one
    // and no part is built.
    WriteImage(map + "WorldMapWaterMask3", 2, 2);  // another size
    WriteImage(map + "WorldMapOverlay1", 4, 2, 0x10, true);
    WriteImage(map + "WorldMapRegions1", 4, 2, 0x33, true);
    WriteImage(map + "WorldMapOverlay2", 4, 2);  // no mask
    LoadCommonResources(&Resources());
    LoadGlobalMapScreen();

    Bitmap* part = ResGlobalMapScreen.worldMap[0];
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(NameOf(part), map + "WorldMap1");
    EXPECT_EQ(GroupOf(part), GlobalMapScreenGroup);
    EXPECT_EQ(part->GetWidth(), 4);
    EXPECT_EQ(part->GetPixelFormat(), PixelFormatA8R8G8B8);
    // The part is assembled from two images and has no single file that could restore it.
    EXPECT_FALSE(part->IsReloadable());
    // (3, 1) is the last pixel of the 4 by 2 picture, so the mask must have been applied to the
    // very end.
    EXPECT_EQ(PixelOf(*part, 3, 1), "404040C0");
    ASSERT_NE(ResGlobalMapScreen.worldMapOverlay[0], nullptr);
    EXPECT_EQ(PixelOf(*ResGlobalMapScreen.worldMapOverlay[0], 0, 0), "10101033");
    // A missing mask and a mask of the wrong size both leave the slot null; the picture is not
    // used without its alpha.
    EXPECT_EQ(ResGlobalMapScreen.worldMap[1], nullptr);
    EXPECT_EQ(ResGlobalMapScreen.worldMap[2], nullptr);
    EXPECT_EQ(ResGlobalMapScreen.worldMapOverlay[1], nullptr);
    // Each failure is logged exactly once, with a different message for a mask that is not there
    // and for one that does not fit.
    EXPECT_EQ(LogLinesWith(map + "WorldMapWaterMask2': Image file not found."), 1);
    EXPECT_EQ(LogLinesWith(map + "WorldMap3': Cannot take its alpha"), 1);

    // The sources stay ungrouped, without pixels of their own.
    auto* source = static_cast<Bitmap*>(Resources().Find(&Bitmap::ClassRecord, (map + "WorldMap1").c_str(), "", true));
    // The source and the built part share the name "WorldMap1" and differ by group, so the lookup
    // must ask for the empty group to get the source.
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(source->HoldsPixels());

    UnloadGlobalMapScreen();
    // Only the built part in the screen's group is gone; the ungrouped source of the same name is
    // untouched by this unload.
    EXPECT_EQ(Resources().Find(nullptr, (map + "WorldMap1").c_str(), GlobalMapScreenGroup, false), nullptr);
    const int created = Created();
    LoadGlobalMapScreen();
    ASSERT_NE(ResGlobalMapScreen.worldMap[0], nullptr);
    // The kept sources hold no pixels, so this shows that a rebuild from them still gives the
    // right colour and alpha.
    EXPECT_EQ(PixelOf(*ResGlobalMapScreen.worldMap[0], 0, 0), "404040C0");
    // The sources were kept: only the group's own 19 resources are fetched again (the missing
    // optional fog gives none).
    EXPECT_EQ(Created(), created + 19);
}

// While the application quits the manager answers every fetch with null.
class CatalogWhileQuitting : public CatalogTest, public testing::WithParamInterface<bool> {};

TEST_P(CatalogWhileQuitting, LoadersTakeANullAnswerAnywhere)
{
    // True means that the common resources and the loading screen are loaded before the quit, so
    // the loaders meet filled handles; false means that everything is first requested while
    // quitting.
    const bool commonFirst = GetParam();
    // The files exist for the types that borrow frames and for the masked map, so the nulls below
    // come from the quit and not from missing images.
    WriteFrames("Images/Constructions/Garbage/Construction/", {"01", "02"});
    WriteFrames("Images/Constructions/Garbage/", {"01"});
    WriteFrames("Images/Constructions/WheatField/Animation/", {"01"});
    WriteImage("Images/Interface/GlobalMap/WorldMap1", 4, 2);
    WriteImage("Images/Interface/GlobalMap/WorldMapWaterMask1", 4, 2);
    if (commonFirst) {
        LoadCommonResources(&Resources());
        LoadLoadingScreen();
    }
    // From here on fetches give null. The counter is read after this, so it includes what the
    // early load made.
    app_.QuitWithCode(0);
    const int created = Created();
    LoadStartUp();
    LoadTheRest();
    LoadEveryBuildingType();
    // The loop includes the last index, which has no animation, so all slots are asked for.
    for (int index = 0; index < NpcAnimationCount; ++index)
        LoadNpcAnimation(index);

    EXPECT_EQ(Created(), created);
    EXPECT_EQ(ResInGame.cauldron, nullptr);
    EXPECT_EQ(ResHumans.male[0], nullptr);
    EXPECT_EQ(ResGlobalMapScreen.worldMap[0], nullptr);
    EXPECT_EQ(ResMainMenuScreen.buttonExit.normal, nullptr);
    // This holds even when the common resources were loaded earlier: loading them again stores the
    // null answer over the old pointer.
    EXPECT_EQ(ImgQuestionDialog, nullptr);
    EXPECT_EQ(SndClick, nullptr);
    // Types 30 and 20 take frames from other types. Those frames were refused, and the lists must
    // stay empty instead of holding null entries.
    EXPECT_TRUE(BuildingTypeInfos[30].constructionFrames.IsEmpty());
    EXPECT_TRUE(BuildingTypeInfos[20].animationFrames.IsEmpty());
    // The unloaders must also cope with records that were never filled.
    UnloadEverything();
}

INSTANTIATE_TEST_SUITE_P(CommonLoadedFirst, CatalogWhileQuitting, testing::Bool());

}  // namespace
