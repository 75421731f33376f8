/*
 * Holds the table of building types and derives from it the image names and the pixel geometry of
 * each type. A type's number is its position in the table, and BuildingImageNames and
 * BuildingTypeOfImage translate between that number and image names in opposite directions, the
 * second by searching the lists the first produces. BuildingImageGeometry works from a table row
 * alone. The table is built on first use and never changed afterwards, so references to it stay
 * valid.
 */
#include "tools/BuildingArt.h"


// The row order is part of the contract: the catalogue refers to types by bare position, such as
// 16 for PigFarm or 32 for Ship. Inserting or moving a row shifts those numbers without any
// compile error, so a new type belongs at the end unless they are updated too.
const std::vector<BuildingTypeArt>& BuildingTypes()
{
    // name, footprint, levels, animation, construction, seasons, burnOut, toBuild, pitSign, mask, tall
    static const std::vector<BuildingTypeArt> types = {
        {"MainBuilding", 3, 3, 3, 0, 2, true, true, false, true, true, false},
        {"Hut", 2, 2, 3, 0, 2, true, true, false, true, false, false},
        {"ModernHut", 2, 2, 2, 0, 2, false, true, false, false, false, false},
        {"House", 2, 2, 3, 0, 2, true, true, false, true, false, false},
        {"BigHouse", 3, 3, 2, 0, 2, false, true, false, false, false, false},
        {"SavageHut", 2, 2, 1, 0, 1, false, false, true, false, false, false},
        {"Windmill", 2, 2, 2, 4, 2, false, true, false, false, false, false},
        {"Well", 1, 1, 2, 4, 2, false, false, false, false, false, false},
        {"Totem", 1, 1, 2, 0, 1, false, false, false, false, false, false},
        {"Idol", 1, 1, 2, 0, 1, false, false, false, false, false, false},
        {"Flowerbed", 1, 1, 3, 0, 1, true, false, false, false, false, false},
        {"Statue", 1, 1, 2, 0, 1, false, false, false, false, false, false},
        {"Brand", 1, 1, 1, 0, 0, false, false, false, false, false, false},
        {"BrandDecor", 1, 1, 1, 0, 0, false, false, false, false, false, false},
        {"Bush", 1, 1, 1, 0, 0, true, false, false, false, false, false},
        {"ForesterHut", 2, 2, 2, 0, 2, true, true, false, false, false, false},
        {"PigFarm", 3, 3, 3, 0, 2, false, true, false, false, false, false},
        {"WheatFieldNoDraw", 1, 1, 1, 0, 0, false, false, false, false, false, false},
        {"WheatFieldBase", 1, 1, 1, 0, 0, false, false, false, false, false, false},
        {"WheatField", 1, 1, 1, 4, 1, false, false, false, false, false, false},
        {"BigWheatField", 2, 2, 1, 0, 1, false, false, false, false, false, false},
        {"Wheat", 1, 1, 0, 4, 0, false, false, false, false, false, false},
        {"Cauldron", 2, 2, 1, 0, 1, false, false, false, false, false, false},
        {"Theatre", 3, 3, 2, 0, 2, false, true, false, false, false, false},
        {"BathHouse", 3, 2, 2, 0, 2, false, true, false, false, false, false},
        {"CocktailLounge", 2, 2, 2, 0, 2, false, true, false, false, false, false},
        {"DragonNest", 3, 3, 1, 0, 1, false, false, false, false, false, false},
        {"DefensiveTower", 1, 1, 2, 0, 2, false, true, false, false, false, false},
        {"GarbageBase", 1, 1, 1, 0, 0, false, false, false, false, false, false},
        {"Garbage", 1, 1, 1, 0, 2, false, false, false, false, false, false},
        {"GarbageBig", 2, 2, 1, 0, 1, false, false, false, false, false, false},
        {"GarbageVeryBig", 3, 3, 1, 0, 1, false, false, false, false, false, false},
        {"Ship", 3, 2, 1, 0, 1, false, false, true, false, false, false},
        {"Lunapark", 3, 3, 1, 0, 1, false, false, true, false, false, false},
        {"Airship", 3, 3, 1, 0, 1, false, false, true, false, false, false},
        {"UFO", 3, 3, 1, 0, 1, false, false, true, false, false, false},
        {"Cave", 3, 3, 1, 0, 1, false, false, false, false, false, false},
        {"Stonehenge", 3, 3, 1, 0, 1, false, false, true, false, false, false},
        {"Sphinx", 3, 3, 1, 0, 1, false, false, true, false, false, false},
        {"RiverJam", 2, 2, 1, 0, 1, false, false, false, false, false, false},
        {"Bridge", 3, 2, 1, 0, 1, false, false, true, false, false, false},
        {"BridgePendant", 3, 2, 1, 0, 1, false, false, true, false, false, false},
        {"BridgePendantWithoutShadow", 3, 2, 1, 0, 1, false, false, true, false, false, false},
        {"CauldronDummy", 1, 1, 0, 0, 0, false, false, false, false, false, false},
        {"LeaderHouse", 3, 3, 2, 0, 2, false, true, false, false, false, false},
        {"MengirHouse", 3, 3, 1, 0, 1, false, false, false, false, false, false},
        {"SavageHutEnemy", 2, 2, 1, 0, 0, false, true, false, false, false, false},
        {"BrokenIdol", 1, 1, 1, 0, 1, false, false, true, false, false, false},
        {"Raft", 2, 2, 1, 0, 1, false, false, true, false, false, false},
        {"Mine", 2, 2, 2, 0, 2, false, true, false, false, false, false},
        {"AppleTree", 1, 1, 1, 3, 0, true, false, false, false, false, true},
        {"BerryBush", 1, 1, 1, 3, 0, false, false, false, false, false, false},
        {"GoldField", 2, 2, 1, 0, 0, false, false, false, false, false, false},
        {"GemVein", 1, 1, 1, 0, 0, false, false, false, false, false, false},
        {"TreeBase", 1, 1, 1, 0, 0, false, false, false, false, false, true},
        {"TreeForest1", 1, 1, 1, 0, 0, true, false, false, false, false, true},
        {"TreeForest2", 1, 1, 1, 0, 0, true, false, false, false, false, true},
        {"TreePalm1", 1, 1, 1, 0, 0, false, false, false, false, false, true},
        {"TreePalm2", 1, 1, 1, 0, 0, false, false, false, false, false, true},
        {"TreePalm3", 1, 1, 1, 0, 0, false, false, false, false, false, true},
        {"TreePalm4", 1, 1, 1, 0, 0, false, false, false, false, false, true},
        {"TreePalm5", 1, 1, 1, 0, 0, false, false, false, false, false, true},
        {"TreePalm6", 1, 1, 1, 0, 0, false, false, false, false, false, true},
        {"TreePalm7", 1, 1, 1, 0, 0, false, false, false, false, false, true},
        {"TreeSpruce1", 1, 1, 1, 0, 0, true, false, false, false, false, true},
        {"TreeSpruce2", 1, 1, 1, 0, 0, true, false, false, false, false, true},
        {"TreeJungle1", 1, 1, 1, 0, 0, false, false, false, false, false, true},
        {"TreeJungle2", 1, 1, 1, 0, 0, false, false, false, false, false, true},
    };
    return types;
}

// Appends prefix01, prefix02 and so on up to count; a count of 0 appends nothing. The cast back to
// char is needed because '0' + n is an int, which cannot be joined to a string. For n = 12 the
// digits are '1' and '2'.
static void Numbered(std::vector<std::string>& out, const std::string& prefix, int count)
{
    // Two digits: the tens digit, then the units digit.
    for (int n = 1; n <= count && n <= 99; ++n)
        out.push_back(prefix + static_cast<char>('0' + n / 10) + static_cast<char>('0' + n % 10));
}

std::vector<std::string> BuildingImageNames(int type)
{
    // at() throws for a number outside the table. A -1 from BuildingTypeOfImage turns into a huge
    // index and throws as well, so callers must test for it first.
    const BuildingTypeArt& t = BuildingTypes().at(static_cast<size_t>(type));
    const std::string base = std::string("Images/Constructions/") + t.name + "/";
    std::vector<std::string> names;
    // Season variants repeat the base numbering, one image per level in each folder. Hut, with 3
    // levels and 2 construction frames, yields 3 + 3 + 3 + 2 numbered names, then BurnOut and the
    // two pit signs, 14 in all.
    if (t.seasons) {
        Numbered(names, base + "Winter/", t.levels);
        Numbered(names, base + "Fall/", t.levels);
    }
    Numbered(names, base, t.levels);
    Numbered(names, base + "Animation/", t.animationFrames);
    Numbered(names, base + "Construction/", t.constructionFrames);
    if (t.burnOut)
        names.push_back(base + "BurnOut");
    if (t.toBuild) {
        names.push_back(base + "tobuild");
        names.push_back(base + "tobuildgray");
    }
    if (t.pitSign) {
        names.push_back(base + "PitSign");
        names.push_back(base + "PitSignGray");
    }
    if (t.mask)
        names.push_back(base + "01_Mask");
    return names;
}

int BuildingTypeOfImage(const std::string& name)
{
    static const std::string prefix = "Images/Constructions/";
    // A name shorter than the prefix simply compares unequal, so it needs no length check.
    if (name.compare(0, prefix.size(), prefix) != 0)
        return -1;
    // Images lying directly in the folder, such as "Images/Constructions/Star", have no second
    // slash and belong to no type.
    const size_t slash = name.find('/', prefix.size());
    if (slash == std::string::npos)
        return -1;
    // The whole folder name is compared, not its beginning, otherwise "WheatField" could be taken
    // for "Wheat".
    const std::string folder = name.substr(prefix.size(), slash - prefix.size());
    const auto& types = BuildingTypes();
    for (size_t i = 0; i < types.size(); ++i)
        if (folder == types[i].name) {
            // Only the type's own numbered and single images, not the extras
            // that other groups keep in the same folder (sails, balloons...).
            for (const std::string& own : BuildingImageNames(static_cast<int>(i)))
                if (own == name)
                    return static_cast<int>(i);
            // Type names are unique in the table, so once the folder matched no later row can.
            // "Images/Constructions/WheatField/WheatFieldBorder" ends here, while
            // "Images/Constructions/Hut/Winter/02" was found above and gives 1.
            return -1;
        }
    return -1;
}

BuildingGeometry BuildingImageGeometry(const BuildingTypeArt& t)
{
    const int w = t.footprintW, h = t.footprintH, margin = 4;
    // The bounding box of the footprint. GridBx is negative, so subtracting it adds the leftward
    // reach of the second axis: 2 x 2 cells give 108 + 50 = 158 wide and 30 + 62 = 92 high.
    const int groundW = GridAx * w - GridBx * h, groundH = GridAy * w + GridBy * h;
    // Room above the ground for the building itself. It grows with the footprint, 60 pixels for 1
    // x 1 and 140 for 3 x 3, while tall types get a fixed 130.
    const int body = t.tall ? 130 : 20 * (w + h) + 20;
    BuildingGeometry g{};
    g.width = groundW + 2 * margin;
    // The margin is added once here because the body already leaves space above the ground, but
    // twice in the width.
    g.height = body + groundH + margin;
    // Moves the top corner right by the reach of the second axis, so that the leftmost corner
    // falls exactly on the margin: for h = 2, x = 4 + 50 = 54.
    g.groundX = margin - GridBx * h;
    g.groundY = body;
    // Half of both axes summed, from the top corner, is the parallelogram's centre. For 2 x 2 that
    // is 54 + 58 / 2 = 83 and 100 + 92 / 2 = 146. Odd sums round down: 1 x 1 adds 14, not 14.5.
    g.originX = g.groundX + (GridAx * w + GridBx * h) / 2;
    g.originY = g.groundY + (GridAy * w + GridBy * h) / 2;
    return g;
}
