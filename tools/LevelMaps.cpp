/*
 * Builds the game's level files as XML text, with damaged and extreme samples beside them. Each
 * map function opens a Map element, writes its objects in order and returns the text. Helpers turn
 * cells into the two kinds of coordinates the format uses: cell pairs for "square" and the cell
 * lists, map points for "position". At() is handed to the pile and decor helpers too, so that they
 * can place things on the same grid. LevelMaps() keeps the finished texts, which WriteLevelMaps()
 * writes to the output tree; the fixtures are only returned, each with the message expected for
 * it.
 */
#include "tools/LevelMaps.h"

#include "tools/GroundArt.h"
#include "tools/LevelMapsDecor.h"
#include "tools/LevelMapsGoals.h"
#include "tools/LevelMapsPiles.h"
#include "tools/OutputTree.h"
#include "tools/XmlText.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace {

// The level's cell grid, as the game builds it: 60-unit cells turned and tilted.
constexpr int kOriginX = 200, kOriginY = -248;
// One step in x goes 54 right and 15 down, one step in y 25 left and 31 down. These have to match
// the game's grid: squares are given in cells and positions in points, and a difference would
// shift the one against the other.
constexpr int kAx = 54, kAy = 15, kBx = -25, kBy = 31;

// Cell coordinates, unlike At(), which gives the map point; mixing the two up still yields two
// numbers, so nothing here would notice.
std::string Square(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

// The map point at the centre of a cell.
std::pair<int, int> Centre(int x, int y)
{
    // Half a cell is added to get from the corner to the centre. Cell (10, 16): x = 200 + 10.5 *
    // 54 - 16.5 * 25 = 354.5, rounded away from zero to 355, and y = -248 + 10.5 * 15 + 16.5 * 31
    // = 421.
    const double cx = x + 0.5, cy = y + 0.5;
    return {static_cast<int>(std::lround(kOriginX + cx * kAx + cy * kBx)),
            static_cast<int>(std::lround(kOriginY + cx * kAy + cy * kBy))};
}

std::string At(int x, int y)
{
    const auto [px, py] = Centre(x, y);
    return std::to_string(px) + " " + std::to_string(py);
}

struct Cell
{
    int x, y;
};

// Writes the cells as one flat list of numbers; the count is that of cells, not of numbers, and is
// taken from the list so the two agree. Row(22, 10, 13) gives "10 22 11 22 12 22 13 22" with count
// 4.
void CellList(XmlText& xml, const char* element, const std::vector<Cell>& cells)
{
    std::string text;
    for (const Cell& c : cells) {
        if (!text.empty())
            text += ' ';
        text += Square(c.x, c.y);
    }
    xml.Element(element, text, {{"count", std::to_string(cells.size())}});
}

// Both ends belong to the row: 6 to 12 is seven cells. When from is greater than to, it is empty.
std::vector<Cell> Row(int y, int from, int to)
{
    std::vector<Cell> cells;
    for (int x = from; x <= to; ++x)
        cells.push_back({x, y});
    return cells;
}

std::vector<Cell> Column(int x, int from, int to)
{
    std::vector<Cell> cells;
    for (int y = from; y <= to; ++y)
        cells.push_back({x, y});
    return cells;
}

// Keeps the order and drops no duplicates, so a cell shared by both lists is written and counted
// twice. Where a road's column starts one below its row, as in Row(18, 6, 18) with Column(12, 19,
// 23), there is none.
std::vector<Cell> Join(std::vector<Cell> a, const std::vector<Cell>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The cells of test1's ground whose centre lies in its lake or river, less the given ones (roads
// ford the water there).
std::vector<Cell> Test1WaterCells(const std::vector<Cell>& dry)
{
    std::vector<Cell> cells;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // The centre alone decides, so a cell partly under water counts only if its middle is
            // wet.
            const auto [px, py] = Centre(x, y);
            const bool spared = std::any_of(dry.begin(), dry.end(), [&](const Cell& c) { return c.x == x && c.y == y; });
            if (IsTest1Water(px, py) && !spared)
                cells.push_back({x, y});
        }
    return cells;
}

void Building(XmlText& xml, const char* type, int x, int y, XmlAttributes more = {})
{
    // Type and square come first, then the caller's attributes in their order. Nothing checks that
    // the cell is free or that the id is unique.
    XmlAttributes attributes = {{"type", type}, {"square", Square(x, y)}};
    attributes.insert(attributes.end(), more.begin(), more.end());
    xml.Empty("Building", attributes);
}

// The kind is the goal's element name, as in "Goals.Title.Population".
std::string Title(const char* kind) { return std::string("Goals.Title.") + kind; }

std::string MenuMap()
{
    XmlText xml;
    xml.Open("Map", {{"backgroundImage", "Levels/test1/Background"}, {"decorSetting", "Spring"},
                     {"roadsSetting", "Spring"}, {"doChangeDayTime", "false"}});
    // On dry land of the shared ground: the river and the lake keep their water.
    Building(xml, "MainBuilding", 13, 5, {{"id", "main"}});
    Building(xml, "Hut", 3, 9, {{"id", "hut"}});
    Building(xml, "WheatField", 16, 9, {{"id", "pole1"}});
    Building(xml, "WheatField", 17, 9, {{"id", "pole2"}});
    Building(xml, "ForesterHut", 4, 12, {{"id", "foresthut"}});
    Building(xml, "PigFarm", 13, 19, {{"id", "pigfarm"}});
    Building(xml, "TreeForest1", 5, 16, {{"id", "tree"}});
    Building(xml, "Bush", 7, 20, {{"id", "kust"}});
    // Each bed stands right above its bush, with a free square above the bed: the village's
    // first tiers put the beds on the bushes' squares and the bushes above the beds.
    Building(xml, "Flowerbed", 17, 11, {{"id", "klumba1"}});
    Building(xml, "Bush", 17, 12, {{"id", "bush1"}});
    Building(xml, "Flowerbed", 18, 11, {{"id", "klumba2"}});
    Building(xml, "Bush", 18, 12, {{"id", "bush2"}});
    // The menu village's humans eat here.
    Building(xml, "Cauldron", 9, 21, {{"id", "kotelok"}});
    // The column starts right below the row, which gives a T of 13 + 5 = 18 cells.
    CellList(xml, "Roads", Join(Row(18, 6, 18), Column(12, 19, 23)));
    // The small camp fire whose light the menu background's highlight throws.
    xml.Empty("Decor", {{"name", "Common.Props.CampfireSmall"}, {"position", "620 250"}});
    xml.Close();
    return xml.Text();
}

// Forest on water: a main building, a waiting hut site, trees, the shore's waves and two humans;
// every goal is met from the start.
std::string Test1Map()
{
    XmlText xml;
    xml.Open("Map", {{"backgroundSize", "1024 768"}, {"backgroundImage", "Levels/test1/Background"},
                     {"decorSetting", "Forest"}, {"soundSea", "Yes"}, {"soundForest", "Yes"},
                     {"expertTime", "600"}, {"initialResources", "Gold:200,Wood:120,Food:80"}});
    Building(xml, "MainBuilding", 13, 5, {{"id", "main"}, {"title", "Main"}});
    Building(xml, "Hut", 4, 9, {{"id", "site"}, {"isConstructionRequired", "true"}});
    // Alternates kind and row: (4, 14), (5, 15), (6, 14), (7, 15), (8, 14), the odd steps taking
    // TreeForest2.
    for (int i = 0; i < 5; ++i)
        Building(xml, i % 2 ? "TreeForest2" : "TreeForest1", 4 + i, 14 + (i % 2));
    CellList(xml, "Roads", Join(Row(17, 6, 12), Column(9, 12, 16)));
    xml.Empty("SeaWave", {{"rotation", "10"}, {"position", At(14, 14)}});
    xml.Empty("SeaWave", {{"rotation", "-15"}, {"position", At(15, 15)}});
    xml.Empty("CoastWave", {{"rotation", "5"}, {"position", At(11, 13)}});
    xml.Empty("Human", {{"id", "Ugg"}, {"position", At(10, 16)}});
    xml.Empty("Human", {{"position", At(11, 16)}});
    xml.Empty("CollectableResources", {{"resourceType", "wood"}, {"count", "15"}, {"position", At(15, 18)},
                                       {"id", "woodpile"}});
    xml.Empty("ItemsChest", {{"resourcesCount", "Gold:20,Food:10"}, {"questItem", "ItemBoots"},
                             {"position", At(17, 10)}, {"id", "chest"}});
    // Called while Map is still open and before Goals, so what it adds lands directly in Map.
    AddTest1Piles(xml, At);
    xml.Empty("TovansEmitter", {{"border", "bottom"}, {"position", At(12, 23)}});
    xml.Open("Goals");
    // Met by the 200 gold and 120 wood the map starts with.
    xml.Empty("CollectResources", {{"id", "Stock"}, {"title", Title("CollectResources")}, {"count", "Gold:100,Wood:50"}});
    xml.Empty("Population", {{"id", "Tribe"}, {"title", Title("Population")}, {"count", "2"}});
    // Refers to "Stock" and "Tribe" in other letter case, and "quiet" below does the same for
    // "Quiet": the goals are found only by a reader that ignores case.
    xml.Empty("GroupOfGoals", {{"id", "Both"}, {"title", Title("GroupOfGoals")}, {"goals", "stock TRIBE"}});
    xml.Empty("Income", {{"id", "Earn"}, {"title", Title("Income")}, {"count", ""}});
    xml.Empty("Population", {{"id", "Quiet"}, {"count", "1"}, {"invisible", "true"}});
    xml.Empty("CollectResources", {{"id", "Later"}, {"title", Title("CollectResources")},
                                   {"startsAfterGoalId", "quiet"}, {"count", "Food:10"}});
    xml.Empty("Population", {{"id", "Talk"}, {"title", Title("Population")}, {"count", "1"},
                             {"dontAutoStart", "true"}});
    // Has to run before the Close of Goals, since it adds to the open element; the first Close
    // below ends Goals, the second Map.
    WriteTest1BuildingAndEventGoals(xml);
    xml.Close();
    xml.Close();
    return xml.Text();
}

// The lantern man's talk: both sides with and without a height, moods and highlights, a line
// that waits for a click on the main building, a hint, then the whole talk is waited for.
const char* Test2NpcScript()
{
    // One script command per line. "wait.Trigger.Entity.Clicked.main" ends in the id of test2's
    // main building, so renaming that building means changing this line too. hideDialog stays
    // after waitDialog, so the speakers leave only when the talk is over.
    return "popup !\n"
           "waitclick\n"
           "showDialogLeft oldmanLantern\n"
           "showDialogRight Hero\n"
           "addDialogText oldmanLantern Dialog.Lantern.Welcome\n"
           "addDialogText Hero Dialog.Lantern.Answer\n"
           "showDialogRight Rainbow 300\n"
           "addDialogText Rainbow Dialog.Lantern.Rainbow\n"
           "showDialogLeft BullSpear 420\n"
           "addDialogText oldmanLantern Dialog.Lantern.Storehouse wait.Trigger.Entity.Clicked.main waitingDialog\n"
           "addDialogText BullSpear Dialog.Lantern.Farewell\n"
           "showHint Hero Hint.Lantern\n"
           "waitDialog All\n"
           "hideDialog All";
}

// Fall, rain after a dry spell: every object the map format knows and every building attribute;
// its first goals read the level's state.
std::string Test2Map()
{
    XmlText xml;
    xml.Open("Map", {{"backgroundImage", "Levels/test2/Background"}, {"decorSetting", "Fall"},
                     {"roadsSetting", "Autumnal"}, {"rainProbability", "100"}, {"ambientColor", "230 200 170 255"},
                     {"waterAlpha", "80"}, {"doChangeDayTime", "false"}, {"soundRiver", "Yes"},
                     {"soundSeagull", "Yes"}, {"soundBird", "Yes"}, {"expertTime", "900"},
                     {"initialResources", "Gold:150,Wood:100,Food:60"}});
    Building(xml, "MainBuilding", 10, 11, {{"id", "main"}, {"isUndemolishable", "true"}, {"upgrade", "1"}});
    Building(xml, "Hut", 6, 9, {{"id", "hut1"}, {"upgrade", "2"}, {"isFireproof", "true"}});
    Building(xml, "House", 15, 9, {{"id", "house"}, {"upgrade", "1"}, {"isBurnOut", "true"}});
    Building(xml, "Windmill", 7, 14, {{"id", "mill"}, {"productId", "mill.product"}});
    Building(xml, "Well", 15, 14, {{"id", "well"}, {"isBurning", "true"}});
    Building(xml, "TreeForest1", 7, 17);
    Building(xml, "TreeForest2", 8, 18);
    CellList(xml, "Roads", Join(Row(16, 9, 17), Column(11, 17, 20)));
    // Two kinds of restricted cells on neighbouring rows, side by side for x from 10 to 12.
    CellList(xml, "ForbiddenSquares", Row(22, 10, 13));
    CellList(xml, "NotForConstructionSquares", Row(21, 9, 12));
    CellList(xml, "BonusCornSquares", {{17, 17}, {18, 17}, {17, 18}});
    // Nothing speaks until the lantern man is clicked, so runs that only play test2 are not held.
    xml.Open("Npc", {{"id", "oldmanLantern"}, {"class", "oldmanLantern"}, {"position", At(13, 16)}});
    xml.Element("script", Test2NpcScript());
    xml.Close();
    xml.Empty("WayPoint", {{"id", "ford"}, {"position", At(18, 19)}});
    xml.Empty("WayPoint", {{"id", "gate"}, {"position", At(12, 16)}});
    // wayPoints lists the ids of the two WayPoint elements above, ford before gate; an id changed
    // there has to be changed here too.
    xml.Empty("EnemyEmitter", {{"id", "raiders"}, {"class", "Robber"}, {"type", "Bear"}, {"position", At(19, 21)},
                               {"wayPoints", "ford,gate"}, {"period", "60 90"}, {"delay", "120"},
                               {"needActivate", "true"}, {"allowManyEnemies", "false"}});
    xml.Empty("CollectableResourcesEmitter", {{"resourceType", "food"}, {"count", "3 7"}, {"period", "20 40"},
                                              {"delay", "5"}, {"position", At(17, 19)}, {"id", "berries"}});
    xml.Empty("CollectableResources", {{"resourceType", "gold"}, {"count", "25"}, {"position", At(8, 20)},
                                       {"id", "hidden"}, {"needActivate", "true"}});
    AddTest2Piles(xml, At);
    xml.Empty("Decor", {{"name", "Common.Props.Lantern.01"}, {"id", "lantern"}, {"position", At(9, 9)},
                        {"rotation", "5"}, {"scale", "1.2"}});
    xml.Empty("Decor", {{"name", "Common.Effect.LightFly"}, {"position", At(18, 12)}, {"count", "7"},
                        {"radiusX", "60"}, {"radiusY", "30"}, {"speedmin", "20"}, {"speedmax", "40"}});
    xml.Empty("Decor", {{"name", "Common.Effect.Butterfly"}, {"position", At(16, 11)}, {"count", "4"}});
    xml.Empty("Decor", {{"name", "Common.Effect.Mist.Waterfall"}, {"position", At(5, 12)}, {"count", "6"},
                        {"radiusX", "80"}, {"radiusY", "20"}});
    xml.Empty("Decor", {{"name", "Common.Animals.Lizard"}, {"position", At(13, 19)}, {"count", "2"},
                        {"radiusX", "2"}, {"radiusY", "1"}});
    // Given in map points directly, at x = 0, instead of through a cell.
    xml.Empty("Decor", {{"name", "Common.Animals.Seagull"}, {"position", "0 120"}, {"scale", "0.8"}});
    xml.Empty("Human", {{"position", At(11, 15)}});
    xml.Open("Goals");
    // The developer keys "4" (100 wood) and "1" (two residents) each complete one of the first two.
    xml.Empty("CollectResources", {{"id", "Timber"}, {"title", Title("CollectResources")}, {"count", "Wood:150"}});
    // Nine settle in the homes at the start; key "1" brings the other two.
    xml.Empty("Population", {{"id", "Family"}, {"title", Title("Population")}, {"count", "11"}});
    // Again in other letter case than the ids "Timber" and "Family".
    xml.Empty("GroupOfGoals", {{"id", "Homestead"}, {"title", Title("GroupOfGoals")}, {"goals", "timber FAMILY"}});
    xml.Empty("Income", {{"id", "Harvest"}, {"title", Title("Income")}, {"count", "Food:50"},
                         {"startsAfterGoalId", "family"}});
    // Far above the 150 gold at the start, so this one begins unmet.
    xml.Empty("CollectResources", {{"id", "Hoard"}, {"title", Title("CollectResources")}, {"count", "Gold:5000"}});
    xml.Empty("GetWorkers", {{"id", "Crew"}, {"title", Title("GetWorkers")}, {"count", "3"}, {"workerType", "Builder"}});
    WriteTest2BuildingAndEventGoals(xml);
    xml.Close();
    xml.Close();
    return xml.Text();
}

// Snow by the waterfall at night; its goals are met at start.
std::string Test3Map()
{
    XmlText xml;
    xml.Open("Map", {{"backgroundImage", "Levels/test3/Background"}, {"decorSetting", "Snow"},
                     {"rainProbability", "60"}, {"soundWaterfall", "Yes"}, {"nightMode", "true"},
                     {"initialResources", "Gold:300,Wood:200,Food:100,Egg:0"}});
    Building(xml, "MainBuilding", 10, 11, {{"id", "main"}});
    Building(xml, "TreeSpruce1", 6, 16);
    Building(xml, "TreeSpruce2", 7, 17);
    CellList(xml, "Roads", Row(14, 9, 14));
    xml.Empty("Human", {{"position", At(11, 15)}});
    xml.Empty("Decor", {{"name", "Common.Props.Lantern.01"}, {"id", "lantern"}, {"position", At(12, 13)}});
    AddTest3Piles(xml, At);
    xml.Open("Goals");
    // Met at once: 300 gold at the start against 100.
    xml.Empty("CollectResources", {{"id", "Winter"}, {"title", Title("CollectResources")}, {"count", "Gold:100"}});
    WriteTest3BuildingAndEventGoals(xml);
    xml.Close();
    xml.Close();
    return xml.Text();
}

// A spring village that lives by itself: its homes fill, the forester's hut has its trees, the
// pig farm beside the windmill takes its herders, and a pile of each resource waits.
std::string VillageMap()
{
    XmlText xml;
    xml.Open("Map", {{"backgroundImage", "Levels/test1/Background"}, {"decorSetting", "Spring"},
                     {"roadsSetting", "Spring"}, {"doChangeDayTime", "false"},
                     {"initialResources", "Gold:100,Wood:80,Food:60"}});
    // The water, and a fenced strip: nobody may stand there. Listed before the buildings, whose
    // footprints free the cells they take, as a restore does.
    const std::vector<Cell> roads = Join(Row(11, 4, 18), Column(11, 8, 16));
    CellList(xml, "ForbiddenSquares", Join(Test1WaterCells(roads), Row(21, 16, 19)));
    Building(xml, "MainBuilding", 13, 5, {{"id", "main"}});
    Building(xml, "Hut", 4, 8, {{"id", "hut1"}});
    Building(xml, "Hut", 8, 12, {{"id", "hut2"}});
    Building(xml, "Hut", 17, 9, {{"id", "hut3"}});
    Building(xml, "ForesterHut", 3, 13, {{"id", "foresthut"}});
    // Around the forester's hut at (3, 13). The parity of x + y picks the kind: (1, 12) gives 13,
    // so TreeForest2; (6, 12) gives 18, so TreeForest1; three of each in all.
    for (const auto& [x, y] : {std::pair{1, 12}, {6, 12}, {1, 15}, {6, 15}, {2, 16}, {5, 16}})
        Building(xml, (x + y) % 2 ? "TreeForest2" : "TreeForest1", x, y);
    Building(xml, "PigFarm", 12, 17, {{"id", "pigfarm"}});
    Building(xml, "Windmill", 15, 17, {{"id", "windmill"}});
    CellList(xml, "Roads", roads);
    xml.Empty("Human", {{"id", "Ugg"}, {"position", At(10, 14)}});
    xml.Empty("Human", {{"id", "Ula"}, {"position", At(11, 14)}});
    xml.Empty("TovansEmitter", {{"border", "bottom"}, {"position", At(12, 23)}});
    xml.Empty("CollectableResources", {{"resourceType", "food"}, {"count", "10"}, {"position", At(7, 18)},
                                       {"id", "berries"}});
    xml.Empty("CollectableResources", {{"resourceType", "gold"}, {"count", "10"}, {"position", At(9, 19)},
                                       {"id", "nuggets"}});
    xml.Empty("CollectableResources", {{"resourceType", "wood"}, {"count", "10"}, {"position", At(18, 13)},
                                       {"id", "logs"}});
    xml.Open("Goals");
    // Two humans are placed and 50 are asked for, so the goal stays open while the village grows.
    xml.Empty("Population", {{"id", "Tribe"}, {"title", Title("Population")}, {"count", "50"}});
    xml.Close();
    xml.Close();
    return xml.Text();
}

// A snowy village: its humans leave prints and crunch as they walk.
std::string WinterMap()
{
    XmlText xml;
    xml.Open("Map", {{"backgroundImage", "Levels/test3/Background"}, {"decorSetting", "Snow"},
                     {"roadsSetting", "Snow"}, {"doChangeDayTime", "false"},
                     {"initialResources", "Gold:100,Wood:80,Food:60"}});
    Building(xml, "MainBuilding", 10, 11, {{"id", "main"}});
    Building(xml, "Hut", 6, 10, {{"id", "hut1"}});
    Building(xml, "Hut", 14, 10, {{"id", "hut2"}});
    CellList(xml, "Roads", Row(15, 6, 16));
    // Just above and just below the road on row 15, two on each side, so they start off its cells.
    for (const auto& [x, y] : {std::pair{8, 14}, {9, 16}, {14, 14}, {15, 16}})
        xml.Empty("Human", {{"position", At(x, y)}});
    xml.Open("Goals");
    xml.Empty("Population", {{"id", "Tribe"}, {"title", Title("Population")}, {"count", "40"}});
    xml.Close();
    xml.Close();
    return xml.Text();
}

// The barest of the maps: no Goals, roads or humans, hence a single Close.
std::string GameEndMap()
{
    XmlText xml;
    xml.Open("Map", {{"backgroundImage", "Levels/test2/Background"}, {"decorSetting", "Tropic"}});
    Building(xml, "MainBuilding", 10, 11);
    Building(xml, "TreePalm1", 6, 15);
    Building(xml, "TreePalm3", 15, 15);
    xml.Close();
    return xml.Text();
}

// An XML declaration has to be the first thing in a document, so each fixture that uses it puts it
// in front of its root.
const char kHead[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// The text up to the first match, without it. If nothing matches, find() gives npos and the whole
// text comes back, so the "cut" fixture relies on test1's Goals element being written exactly as
// "<Goals>", without attributes.
std::string Cut(const std::string& text, const std::string& before)
{
    return text.substr(0, text.find(before));
}

} // namespace

// The maps are built on the first call and kept, so the reference stays valid. The name is the
// file name without folder and extension: "menu" becomes "Levels/menu.xml".
const std::vector<LevelMapFile>& LevelMaps()
{
    static const std::vector<LevelMapFile> maps = {
        {"menu", MenuMap()}, {"test1", Test1Map()}, {"test2", Test2Map()},
        {"test3", Test3Map()}, {"game_end", GameEndMap()}, {"village", VillageMap()},
        {"winter", WinterMap()}, {"decor1", Decor1Map(At)},
    };
    return maps;
}

// The very text inside test2's Npc element, for callers that want the script without reading a
// map.
std::vector<std::string> SampleNpcScripts()
{
    return {Test2NpcScript()};
}

const std::vector<LevelMapFixture>& LevelMapFixtures()
{
    // Starts with the quote that closes the file path in the message, so the path before it is
    // left without one.
    const std::string damaged = "': damaged level map; the level is not started.";
    // Each entry holds a name, the map's text, the expected message and a flag, true for the two
    // texts broken as XML. "garbage" gives its length because a zero byte in the literal would end
    // it early. 2147483647 and -2147483648 are the ends of a signed 32-bit int, so two such
    // amounts of Gold overflow one when summed. "square" and "SQUARE" differ for XML but not for a
    // reader that ignores case. "many_critters" asks for 100 * 1000 = 100000 lizards, and in
    // "self_group" Loop and Other contain each other.
    static const std::vector<LevelMapFixture> fixtures = {
        {"unknown_decor",
         std::string(kHead) + "<Map><Decor name=\"Nowhere.Stone\" position=\"400 300\"/></Map>\n",
         "warning: 'Data/Levels/unknown_decor.xml': Referenced decor 'Nowhere.Stone' not found.", false},
        {"lower_root",
         std::string(kHead) + "<map decorSetting=\"Snow\"><Building type=\"Hut\" square=\"10 10\"/></map>\n",
         "error: 'Data/Levels/lower_root.xml': Missing root element 'Map'.", false},
        {"cut", Cut(Test1Map(), "<Goals>"), "error: 'Data/Levels/cut.xml" + damaged, true},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\x00\x01 not a map <<<& ", 24),
         "error: 'Data/Levels/garbage.xml" + damaged, true},
        {"repeated_square",
         std::string(kHead) + "<Map><Building type=\"Hut\" square=\"10 10\" SQUARE=\"2147483647 -2147483648\"/>"
                              "<Building type=\"BigHouse\" square=\"23 27\" Square=\"24 28\"/></Map>\n",
         "warning: 'Data/Levels/repeated_square.xml': building 'Hut'", false},
        {"huge",
         std::string(kHead) + "<Map expertTime=\"3.4e38\" waterAlpha=\"2147483647\" rainProbability=\"-2147483648\" "
                              "initialResources=\"Gold:2147483647,Gold:2147483647,Food:-2147483648,Food:-1\">"
                              "<Roads count=\"1073741824\">1 2</Roads><ForbiddenSquares count=\"2147483647\"/>"
                              "<Decor name=\"Common.Animals.Lizard\" count=\"100000000\"/>"
                              "<Decor name=\"Common.Animals.Lizard\" position=\"2147483647 2147483647\" "
                              "radiusX=\"2147483647\" radiusY=\"-2147483648\"/>"
                              "<CollectableResources resourceType=\"gold\" count=\"2147483647\" "
                              "position=\"-2147483648 2147483647\"/><ItemsChest resourcesCount=\"Gold:2147483647,"
                              "Gold:2147483647\" position=\"99999999 -99999999\"/><CollectableResourcesEmitter "
                              "resourceType=\"wood\" count=\"2147483647 -2147483648\" period=\"-1 2147483647\" "
                              "delay=\"2147483647\" position=\"2147483647 0\"/><EnemyEmitter position=\"-2147483648 "
                              "-2147483648\" period=\"2147483647\"/><Npc class=\"ninja\" position=\"2147483647 1\"/>"
                              "</Map>\n",
         "warning: 'Data/Levels/huge.xml': Decor 'Common.Animals.Lizard' asks for 100000000 objects", false},
        {"many_critters",
         std::string(kHead) + "<Map>" + Repeat("<Decor name=\"Common.Animals.Lizard\" count=\"1000\"/>", 100) +
             "</Map>\n",
         "warning: 'Data/Levels/many_critters.xml': Decor 'Common.Animals.Lizard' would take the map past 1000",
         false},
        {"self_group",
         std::string(kHead) + "<Map><Goals><GroupOfGoals id=\"Loop\" goals=\"loop other\"/>"
                              "<GroupOfGoals id=\"Other\" goals=\"LOOP\"/></Goals></Map>\n",
         "", false},
        {"upgrade_over",
         std::string(kHead) + "<Map><Building type=\"Well\" id=\"deep\" square=\"10 10\" upgrade=\"99\"/></Map>\n",
         "warning: 'Data/Levels/upgrade_over.xml': building 'deep'", false},
    };
    return fixtures;
}

std::vector<std::string> LevelMapDecorNames()
{
    // Kept by hand: a decor name newly used in a map has to be added here as well. "Nowhere.Stone"
    // of the "unknown_decor" fixture is absent, as that name must not be found.
    return {"Common.Props.Lantern.01",     "Common.Effect.LightFly",   "Common.Effect.Butterfly",
            "Common.Effect.Mist.Waterfall", "Common.Animals.Lizard",    "Common.Animals.Seagull",
            "Common.Props.CampfireSmall",   "Common.Props.Campfire",    "Common.Effect.SunBeam.01",
            "Common.Effect.SunBeam.02",     "Common.Effect.Rainbow",    "Levels.07_Tree",
            "Common.Props.GlowStone",       "Common.Props.Flag",        "Common.Props.Stone.01"};
}

void WriteLevelMaps(OutputTree& out)
{
    // Only the maps are written; the fixtures stay with LevelMapFixtures().
    for (const LevelMapFile& map : LevelMaps())
        out.Write("Levels/" + map.name + ".xml", map.text);
}
