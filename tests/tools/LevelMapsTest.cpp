// The level maps of the data set: well formed, naming only what the set defines, and covering
// together every element and root attribute of the format and every building attribute.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "tests/tools/SampleData.h"
#include "tests/tools/XmlDocument.h"
#include "tools/BuildingArt.h"
#include "tools/GroundArt.h"
#include "tools/LevelMaps.h"

namespace {

// Visits the node itself and then its children in document order, so the root is passed to the
// visitor too.
void Walk(const XmlNode& node, const std::function<void(const XmlNode&)>& visit)
{
    visit(node);
    for (const auto& c : node.children)
        Walk(*c, visit);
}

// Returns an empty set when the file gives no root, so callers must check for that. The names are
// copied out, because the parsed document ends with this function.
std::set<std::string> DecorNames()
{
    std::set<std::string> names;
    const XmlDocument props = ParseXmlFile((SampleDataDir() / "Props.xml").string());
    if (props.root)
        Walk(*props.root, [&](const XmlNode& n) {
            if (n.name == "Decor")
                names.insert(n.Attr("name"));
        });
    return names;
}

// Reads the maps from disk, while the tests below that parse map.text look at the text in memory.
// Each building type and decor named in a map must be among the names gathered first.
TEST(LevelMaps, EachMapIsWrittenWellFormedAndNamesWhatTheSetHolds)
{
    std::set<std::string> types;
    for (const BuildingTypeArt& t : BuildingTypes())
        types.insert(t.name);
    const std::set<std::string> decors = DecorNames();
    // Stops here when no decor was read; otherwise every decor in every map would be reported as
    // unknown and hide the real cause.
    ASSERT_FALSE(decors.empty());
    for (const LevelMapFile& map : LevelMaps()) {
        SCOPED_TRACE(map.name);
        const XmlDocument doc = ParseXmlFile((SampleDataDir() / "Levels" / (map.name + ".xml")).string());
        ASSERT_TRUE(doc.error.empty()) << doc.error;
        EXPECT_EQ(doc.root->name, "Map");
        // The visitor uses EXPECT because a failed ASSERT would leave just the lambda, and the
        // walk would go on anyway.
        Walk(*doc.root, [&](const XmlNode& n) {
            if (n.name == "Building") {
                EXPECT_EQ(types.count(n.Attr("type")), 1u) << n.Attr("type");
            }
            if (n.name == "Decor") {
                EXPECT_EQ(decors.count(n.Attr("name")), 1u) << n.Attr("name");
            }
        });
    }
    for (const std::string& name : LevelMapDecorNames())
        EXPECT_EQ(decors.count(name), 1u) << name;
}

// Pools the names from all career maps before checking, so a feature needs to occur in one of them
// and not in each. Names beyond the lists below are not reported.
TEST(LevelMaps, TheCareerMapsUseEveryElementAndAttributeOfTheFormat)
{
    std::set<std::string> elements, rootAttributes, buildingAttributes;
    for (const LevelMapFile& map : LevelMaps()) {
        // A prefix test: with start 0, rfind can match at the beginning alone. "test3" gives 0 and
        // is kept, "village" gives npos and is skipped.
        if (map.name.rfind("test", 0) != 0)
            continue;
        const XmlDocument doc = ParseXml(map.text);
        ASSERT_TRUE(doc.error.empty()) << doc.error;
        // Attribute names are what counts here; the values are ignored.
        for (const auto& [name, value] : doc.root->attributes)
            rootAttributes.insert(name);
        Walk(*doc.root, [&](const XmlNode& n) {
            elements.insert(n.name);
            if (n.name == "Building")
                for (const auto& [name, value] : n.attributes)
                    buildingAttributes.insert(name);
        });
    }
    for (const char* e : {"Building", "CollectableResources", "ItemsChest", "TovansEmitter",
                          "CollectableResourcesEmitter", "SeaWave", "CoastWave", "Decor", "Npc", "script", "Human",
                          "EnemyEmitter", "WayPoint", "Roads", "ForbiddenSquares", "NotForConstructionSquares",
                          "BonusCornSquares", "Goals"})
        EXPECT_EQ(elements.count(e), 1u) << e;
    for (const char* a : {"backgroundSize", "backgroundImage", "decorSetting", "roadsSetting", "soundSea",
                          "soundRiver", "soundWaterfall", "soundSeagull", "soundForest", "soundBird", "ambientColor",
                          "waterAlpha", "nightMode", "expertTime", "doChangeDayTime", "rainProbability",
                          "initialResources"})
        EXPECT_EQ(rootAttributes.count(a), 1u) << a;
    for (const char* a : {"type", "square", "id", "title", "isUndemolishable", "isConstructionRequired", "isBurnOut",
                          "isBurning", "isFireproof", "upgrade", "productId"})
        EXPECT_EQ(buildingAttributes.count(a), 1u) << a;
}

// Marks each building's cells in a map from cell to building type, then requires that no road cell
// is in it. Buildings go first, as the roads are checked against the finished map.
TEST(LevelMaps, FootprintsAndRoadsNeverShareACell)
{
    std::map<std::string, std::pair<int, int>> sizes;
    for (const BuildingTypeArt& t : BuildingTypes())
        sizes[t.name] = {t.footprintW, t.footprintH};
    for (const LevelMapFile& map : LevelMaps()) {
        SCOPED_TRACE(map.name);
        const XmlDocument doc = ParseXml(map.text);
        ASSERT_TRUE(doc.error.empty()) << doc.error;
        std::map<std::pair<int, int>, std::string> taken;
        for (const XmlNode* building : doc.root->All("Building")) {
            std::istringstream square(building->Attr("square"));
            int x = 0, y = 0;
            square >> x >> y;
            // operator[] gives an unlisted type the size 0 by 0, so it takes no cells here; the
            // first test is the one that reports unknown types.
            const auto [w, h] = sizes[building->Attr("type")];
            // The square is the footprint's lowest corner: a 2 x 3 building at "4 5" takes x 4 to
            // 5 and y 5 to 7.
            for (int cx = x; cx < x + w; ++cx)
                for (int cy = y; cy < y + h; ++cy) {
                    // insert leaves an existing entry alone, so on a clash fresh is false and at
                    // still names the building that took the cell first.
                    const auto [at, fresh] = taken.insert({{cx, cy}, building->Attr("type")});
                    EXPECT_TRUE(fresh) << building->Attr("type") << " on " << at->second << " at " << cx << "," << cy;
                }
        }
        if (const XmlNode* roads = doc.root->Child("Roads")) {
            std::istringstream cells(roads->text);
            int x = 0, y = 0;
            // Reads two numbers at a time and stops at the end of the text. The message is built
            // just when the check fails, so its taken[] lookup adds no cells during a passing run.
            while (cells >> x >> y)
                EXPECT_EQ(taken.count({x, y}), 0u) << "a road under " << taken[{x, y}] << " at " << x << "," << y;
        }
    }
}

// A null list gives an empty set, so a map may leave the element out. Repeated cells collapse into
// one, which keeps count at 0 or 1 for the callers.
std::set<std::pair<int, int>> CellsOf(const XmlNode* list)
{
    std::set<std::pair<int, int>> cells;
    std::istringstream text(list ? list->text : "");
    int x = 0, y = 0;
    while (text >> x >> y)
        cells.insert({x, y});
    return cells;
}

// The cell under a map point, in the grid's basis.
std::pair<int, int> CellAt(const std::string& position)
{
    std::istringstream point(position);
    double px = 0, py = 0;
    point >> px >> py;
    // One step in x moves (54, 15) on the map and one in y moves (-25, 31), from the origin (200,
    // -248). Solving for both steps by Cramer's rule gives det = 54 * 31 + 25 * 15 = 2049. For
    // "268.5 -210", dx is 68.5 and dy 38, so the results are 1.5 and 0.5, which is cell (1, 0).
    // Taking the floor puts points just outside the grid in cell -1, where a plain cast would give
    // 0.
    const double ax = 54, ay = 15, bx = -25, by = 31, dx = px - 200, dy = py + 248, det = ax * by - bx * ay;
    return {static_cast<int>(std::floor((by * dx - bx * dy) / det)),
            static_cast<int>(std::floor((ax * dy - ay * dx) / det))};
}

// The village's lake and river are forbidden but where its roads ford them; the people, the piles
// and the entry point stand on dry cells, and every home's front row is dry. The list comes before
// the buildings, so a footprint over the water frees its cells on a fresh start as on a restore.
TEST(LevelMaps, OnTheVillageNobodyStandsOrWaitsInTheWater)
{
    const LevelMapFile* village = nullptr;
    for (const LevelMapFile& map : LevelMaps())
        if (map.name == "village")
            village = &map;
    ASSERT_NE(village, nullptr);
    const XmlDocument doc = ParseXml(village->text);
    ASSERT_TRUE(doc.error.empty()) << doc.error;
    const auto forbidden = CellsOf(doc.root->Child("ForbiddenSquares"));
    const auto roads = CellsOf(doc.root->Child("Roads"));
    int water = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // The reverse of CellAt, for the cell's centre, hence the added halves. Cell (0, 0)
            // gives 214.5 and -225, and lround makes the first 215. The centre alone decides
            // whether the cell counts as water.
            const int px = static_cast<int>(std::lround(200 + (x + 0.5) * 54 - (y + 0.5) * 25));
            const int py = static_cast<int>(std::lround(-248 + (x + 0.5) * 15 + (y + 0.5) * 31));
            if (!IsTest1Water(px, py))
                continue;
            ++water;
            // Both counts are 0 or 1, so being unequal means that exactly one list holds the cell.
            // Water that is in neither list fails, and so does a ford that is also forbidden.
            EXPECT_NE(forbidden.count({x, y}), roads.count({x, y})) << "water at " << x << "," << y;
        }
    // Keeps the loop above from passing for want of any water to check.
    EXPECT_GT(water, 20) << "the lake and the river lie on the map";
    for (const char* element : {"Human", "CollectableResources", "TovansEmitter"})
        for (const XmlNode* node : doc.root->All(element)) {
            // Positions are map points, not cells, so they go through CellAt before the lookup.
            const auto [x, y] = CellAt(node->Attr("position"));
            EXPECT_EQ(forbidden.count({x, y}), 0u) << element << " at " << x << "," << y;
        }
    std::map<std::string, std::pair<int, int>> sizes;
    for (const BuildingTypeArt& t : BuildingTypes())
        sizes[t.name] = {t.footprintW, t.footprintH};
    for (const XmlNode* building : doc.root->All("Building")) {
        std::istringstream square(building->Attr("square"));
        int x = 0, y = 0;
        square >> x >> y;
        const auto [w, h] = sizes[building->Attr("type")];
        // y + h is the first row past the footprint: a building at y 5 with height 3 has its front
        // on row 8, checked over its full width.
        for (int cx = x; cx < x + w; ++cx)
            EXPECT_EQ(forbidden.count({cx, y + h}), 0u) << building->Attr("type") << "'s front at " << cx << "," << y + h;
    }
    // Positions among the root's children, which keep the file's order. The second is set once, at
    // the first building; with no building it stays -1 and the check fails.
    int listAt = -1, firstBuildingAt = -1;
    for (int i = 0; i < static_cast<int>(doc.root->children.size()); ++i) {
        const std::string& name = doc.root->children[i]->name;
        if (name == "ForbiddenSquares")
            listAt = i;
        else if (name == "Building" && firstBuildingAt < 0)
            firstBuildingAt = i;
    }
    EXPECT_LT(listAt, firstBuildingAt);
}

// Fixture names must clash neither with the maps in memory nor with a file in the Levels folder;
// the second check also catches a file that LevelMaps does not list.
TEST(LevelMaps, FixturesAreNamedApartFromTheGameMaps)
{
    std::set<std::string> names;
    for (const LevelMapFile& map : LevelMaps())
        names.insert(map.name);
    for (const LevelMapFixture& fixture : LevelMapFixtures()) {
        EXPECT_EQ(names.count(fixture.name), 0u) << fixture.name;
        EXPECT_FALSE(std::filesystem::exists(SampleDataDir() / "Levels" / (fixture.name + ".xml"))) << fixture.name;
    }
}

} // namespace
