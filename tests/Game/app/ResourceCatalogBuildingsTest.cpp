// The building images: numbered frames, seasons, the menu subset across an unload, and the
// extras that some types take from others.

#include "tests/Game/app/CatalogFixture.h"

#include "Engine/runtime/resources/Animation.h"
#include "Engine/runtime/resources/Bitmap.h"

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// These numbers index BuildingTypeInfos and go to LoadBuildingType and Folder. The tests below
// follow one path: write image files into a type's folder, call LoadCommonResources so that the
// catalogue has its manager, load the type, then read its record.
constexpr int Hut = 1;
constexpr int House = 3;
constexpr int PigFarm = 16;
constexpr int WheatFieldBase = 18;
constexpr int WheatField = 19;
constexpr int BigWheatField = 20;
constexpr int Garbage = 29;
constexpr int GarbageBig = 30;
constexpr int GarbageVeryBig = 31;
constexpr int Lunapark = 33;

// The path ends in a slash, so a caller appends either a subfolder such as "Animation/" or a bare
// frame number such as "01".
std::string Folder(int type)
{
    return std::string("Images/Constructions/") + GetBuildingTypeName(type) + "/";
}

// A null frame turns into "(null)", so a bad list shows up as a readable mismatch instead of a
// crash while the names are gathered.
std::vector<std::string> NamesOf(const Array<Bitmap*>& frames)
{
    std::vector<std::string> names;
    for (Bitmap* frame : frames)
        names.push_back(frame ? frame->GetName().CStr() : "(null)");
    return names;
}

TEST_F(CatalogTest, NumberedFramesStopAtTheFirstGap)
{
    // The files are written under the type's folder plus the subfolder; frames is the count
    // expected in the one array that the subfolder feeds.
    struct Case {
        int type;
        const char* folder;
        std::initializer_list<const char*> files;
        int frames;
    };
    // Counting starts at 01 and ends at the first missing number. Type 1 has 01, 02 and 04, so 03
    // ends it at 2; type 2 lacks 01 and gets 0 although two files exist. Type 4 runs to 11 to
    // cover two-digit numbers that need no leading zero.
    const Case cases[] = {
        {1, "", {"01", "02", "04"}, 2},
        {2, "", {"02", "03"}, 0},
        {3, "", {}, 0},
        {4, "Animation/", {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11"}, 11},
        {5, "Construction/", {"01", "03"}, 1},
    };
    for (const Case& c : cases)
        WriteFrames(Folder(c.type) + c.folder, c.files);
    LoadCommonResources(&Resources());
    for (const Case& c : cases) {
        SCOPED_TRACE(GetBuildingTypeName(c.type));
        LoadBuildingType(c.type, CatalogAllSeasons);
        const BuildingTypeInfo& info = BuildingTypeInfos[c.type];
        EXPECT_TRUE(info.loaded);
        // The subfolder decides which array is examined. The std::string conversion makes this a
        // comparison of text; two const char pointers would be compared by address.
        const Array<Bitmap*>& frames = std::string(c.folder) == "Animation/"      ? info.animationFrames
                                       : std::string(c.folder) == "Construction/" ? info.constructionFrames
                                                                                  : info.frames;
        EXPECT_EQ(frames.GetCount(), c.frames);
        for (Bitmap* frame : frames)
            EXPECT_EQ(frame->GetGroup(), BuildingsGroup);
    }
    // The count alone would not show which files were taken, so the names prove that 04 was not
    // pulled in to fill the gap.
    EXPECT_EQ(NamesOf(BuildingTypeInfos[1].frames),
              (std::vector<std::string>{Folder(1) + "01", Folder(1) + "02"}));
    // Every fetch of a building image is optional: a missing one is no error.
    for (const Case& c : cases)
        EXPECT_EQ(LogLinesWith(Folder(c.type)), 0);
}

TEST_F(CatalogTest, ASeasonWithoutItsImagesGetsTheNormalOnes)
{
    struct Case {
        int season;
        bool winter;  // the type has "Winter/" images
        bool fall;    // the type has "Fall/" images
        int frames, winterFrames, fallFrames;
    };
    // With 3 normal, 1 winter and 2 fall files on disk, all seasons gives 3, 1, 2. One season with
    // images of its own gives only those, as in 0, 1, 0; without them it falls back to the 3
    // normal frames. The season values 1 and 7 read the normal frames alone.
    const Case cases[] = {
        {CatalogAllSeasons, true, true, 3, 1, 2},  {CatalogAllSeasons, false, false, 3, 0, 0},
        {CatalogWinterSeason, true, true, 0, 1, 0}, {CatalogWinterSeason, false, true, 3, 0, 0},
        {CatalogFallSeason, true, true, 0, 0, 2},   {CatalogFallSeason, true, false, 3, 0, 0},
        {1, true, true, 3, 0, 0},                   {7, true, true, 3, 0, 0},
    };
    // One plain type per case.
    int type = 1;
    // Entry i is the type written for case i. Each case needs a fresh type because a loaded type
    // ignores later loads.
    std::vector<int> types;
    for (const Case& c : cases) {
        types.push_back(type);
        WriteFrames(Folder(type), {"01", "02", "03"});
        if (c.winter)
            WriteFrames(Folder(type) + "Winter/", {"01"});
        if (c.fall)
            WriteFrames(Folder(type) + "Fall/", {"01", "02"});
        // Only "tobuild" gets a file, so toBuild must be filled in every season while burnOut
        // stays null.
        WriteImage(Folder(type) + "tobuild");
        ++type;
    }
    LoadCommonResources(&Resources());
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // The reference is bound before the load and still sees its result, since the record is
        // filled in place.
        const BuildingTypeInfo& info = BuildingTypeInfos[types[i]];
        SCOPED_TRACE(testing::Message() << "season " << c.season << " winter " << c.winter << " fall " << c.fall);
        LoadBuildingType(types[i], c.season);
        EXPECT_EQ(info.frames.GetCount(), c.frames);
        EXPECT_EQ(info.winterFrames.GetCount(), c.winterFrames);
        EXPECT_EQ(info.fallFrames.GetCount(), c.fallFrames);
        // The single images do not depend on the season.
        EXPECT_NE(info.toBuild, nullptr);
        EXPECT_EQ(info.burnOut, nullptr);
        // A loaded type is not loaded again, in another season either.
        LoadBuildingType(types[i], CatalogAllSeasons);
        // The winter case with winter images shows this best: it holds 0 normal frames, and a
        // second load that took effect would raise that to 3.
        EXPECT_EQ(info.frames.GetCount(), c.frames);
    }
}

TEST_F(CatalogTest, UnloadingBuildingsKeepsTheMenuFlagsAndReloadingRefetches)
{
    WriteFrames(Folder(Hut), {"01"});
    WriteFrames(Folder(House), {"01", "02"});
    LoadCommonResources(&Resources());
    // The argument picks the half of the types to load: true takes those flagged for the menu,
    // which include Hut, and false takes the others, which include House.
    LoadBuildings(true);
    EXPECT_TRUE(BuildingTypeInfos[Hut].loaded);
    EXPECT_FALSE(BuildingTypeInfos[House].loaded);
    LoadBuildings(false);
    EXPECT_TRUE(BuildingTypeInfos[House].loaded);
    // The full list of menu types. The loop compares the flag with membership for every type, so
    // both a missing flag and an extra one fail.
    const std::vector<int> menuTypes = {0, 1, 10, 14, 15, 16, 19, 20, 21, 22, 50, 55,
                                        56, 57, 58, 59, 60, 61, 62, 63, 64, 65};
    for (int type = 0; type < BuildingTypeCount; ++type)
        EXPECT_EQ(BuildingTypeInfos[type].inMenuSubset,
                  std::find(menuTypes.begin(), menuTypes.end(), type) != menuTypes.end())
            << GetBuildingTypeName(type);

    // Unloading does not lower this counter, so later differences count only what was created
    // again.
    const int created = Created();
    UnloadBuildings();
    for (int type = 0; type < BuildingTypeCount; ++type) {
        const BuildingTypeInfo& info = BuildingTypeInfos[type];
        EXPECT_FALSE(info.loaded);
        EXPECT_TRUE(info.frames.IsEmpty() && info.animationFrames.IsEmpty() && info.constructionFrames.IsEmpty() &&
                    info.winterFrames.IsEmpty() && info.fallFrames.IsEmpty());
        EXPECT_EQ(info.toBuild, nullptr);
    }
    // Clearing the record is not enough: the bitmap must also have left the manager, or the reload
    // would find the old one.
    EXPECT_EQ(Resources().Find(nullptr, (Folder(Hut) + "01").c_str(), BuildingsGroup, false), nullptr);

    // The flags stay, so the other types come back alone, fetched anew.
    LoadBuildings(false);
    EXPECT_TRUE(BuildingTypeInfos[House].loaded);
    EXPECT_EQ(BuildingTypeInfos[House].frames.GetCount(), 2);
    EXPECT_FALSE(BuildingTypeInfos[Hut].loaded);
    // House's two frames are the only new resources here; Hut's single frame then makes it three.
    EXPECT_EQ(Created(), created + 2);
    LoadBuildings(true);
    EXPECT_EQ(BuildingTypeInfos[Hut].frames.GetCount(), 1);
    EXPECT_EQ(Created(), created + 3);
}

TEST_F(CatalogTest, WheatFieldsShareTheFieldsGrowthFrames)
{
    WriteFrames(Folder(WheatField) + "Animation/", {"01", "02"});
    // The big field gets a frame of its own so that the test can tell sharing from loading: its
    // list must still be the two frames of the plain field.
    WriteFrames(Folder(BigWheatField) + "Animation/", {"01"});
    LoadCommonResources(&Resources());
    // The plain field is never loaded directly, yet it must end up loaded because the big field
    // takes its frames. The winter season does not alter the growth frames.
    LoadBuildingType(BigWheatField, CatalogWinterSeason);
    LoadBuildingType(WheatFieldBase, CatalogAllSeasons);

    const std::vector<std::string> growth = {Folder(WheatField) + "Animation/01", Folder(WheatField) + "Animation/02"};
    EXPECT_TRUE(BuildingTypeInfos[WheatField].loaded);
    EXPECT_EQ(NamesOf(BuildingTypeInfos[WheatField].animationFrames), growth);
    EXPECT_EQ(NamesOf(BuildingTypeInfos[BigWheatField].animationFrames), growth);
    EXPECT_EQ(NamesOf(BuildingTypeInfos[WheatFieldBase].animationFrames), growth);
    ASSERT_NE(ResInGame.wheatFieldBorder, nullptr);
    EXPECT_EQ(ResInGame.wheatFieldBorder->GetGroup(), InGameGroup);
}

TEST_F(CatalogTest, GarbageHeapsBorrowOnlyTheFramesThatExist)
{
    // The first four numbers say which files to write, and the last two are the expected lengths
    // of the construction lists.
    struct Case {
        int garbageConstruction, garbageFrames;  // files of the small heap
        int bigFrames;                           // normal files of the big heap
        int bigConstruction, veryBigConstruction;
    };
    // The big heap takes at most two of the small heap's construction frames plus its first normal
    // frame: 2 + 1 = 3 in the first case. The very big heap has one more when the big heap has a
    // normal frame, hence 4. In the last case the third construction frame and the second normal
    // one are left out, giving 3.
    const Case cases[] = {
        {2, 1, 1, 3, 4},  // everything borrowed is there
        {1, 0, 0, 1, 1},  // one construction frame and no normal frame: only that one
        {0, 1, 1, 0, 0},  // no construction frames: nothing is borrowed
        {3, 2, 0, 3, 3},
    };
    const char* numbers[] = {"01", "02", "03"};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.garbageConstruction << " " << c.garbageFrames << " " << c.bigFrames);
        // All cases reuse the same three types, so records, manager and files must start over. A
        // leftover Construction/02 from the first case would turn the second case's expected 1
        // into 2.
        ResetResourceCatalog();
        Resources().Clear();
        std::filesystem::remove_all(scratch_ / "Images");
        for (int i = 0; i < c.garbageConstruction; ++i)
            WriteImage(Folder(Garbage) + "Construction/" + numbers[i]);
        for (int i = 0; i < c.garbageFrames; ++i)
            WriteImage(Folder(Garbage) + numbers[i]);
        for (int i = 0; i < c.bigFrames; ++i)
            WriteImage(Folder(GarbageBig) + numbers[i]);
        LoadCommonResources(&Resources());
        // Only the largest heap is requested; it must bring in the two smaller ones it borrows
        // from.
        LoadBuildingType(GarbageVeryBig, CatalogAllSeasons);
        EXPECT_TRUE(BuildingTypeInfos[Garbage].loaded && BuildingTypeInfos[GarbageBig].loaded);
        EXPECT_EQ(BuildingTypeInfos[GarbageBig].constructionFrames.GetCount(), c.bigConstruction);
        EXPECT_EQ(BuildingTypeInfos[GarbageVeryBig].constructionFrames.GetCount(), c.veryBigConstruction);
    }
    // The last case in full: the small heap's construction frames 0 and 1, then its frame 0.
    EXPECT_EQ(NamesOf(BuildingTypeInfos[GarbageBig].constructionFrames),
              (std::vector<std::string>{Folder(Garbage) + "Construction/01", Folder(Garbage) + "Construction/02",
                                        Folder(Garbage) + "01"}));
}

TEST_F(CatalogTest, TypeExtrasGoToTheirGroups)
{
    // Only balloon 03 exists. Unlike the building frames, the balloons do not stop at a gap: slot
    // 3 is filled while slot 0 stays null.
    WriteImage("Images/Constructions/Lunapark/Balloons/03");
    LoadCommonResources(&Resources());
    // LoadHumans is not called in this test, so the animals in ResHumans come from loading the
    // building types.
    LoadBuildingType(PigFarm, CatalogAllSeasons);
    LoadBuildingType(Lunapark, CatalogAllSeasons);
    ASSERT_NE(ResHumans.pig, nullptr);
    EXPECT_EQ(ResHumans.pig->GetGroup(), HumansGroup);
    EXPECT_NE(ResHumans.chicken, nullptr);
    EXPECT_EQ(ResInGame.lunaparkBalloons[0], nullptr);
    ASSERT_NE(ResInGame.lunaparkBalloons[3], nullptr);
    EXPECT_EQ(ResInGame.lunaparkBalloons[3]->GetGroup(), InGameGroup);
    EXPECT_EQ(LogLinesWith("Lunapark"), 0);

    // Releasing the group the extra lives in clears its slot.
    UnloadHumans();
    EXPECT_EQ(ResHumans.pig, nullptr);
}

}  // namespace
