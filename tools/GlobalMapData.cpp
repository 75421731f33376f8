/*
 * Builds the global map, the long level list, its small maps and a test profile as XML text. One
 * list of pins feeds both the map's paths and the level positions, and one list of names feeds the
 * level list, the profile's records and the map file names, which keeps them in step. The writer
 * at the end puts the game files into the output tree. The fixtures and the profile are only
 * returned to their callers, not written here.
 */
#include "tools/GlobalMapData.h"

#include "tools/OutputTree.h"
#include "tools/SettingsFiles.h"
#include "tools/XmlText.h"

#include <cmath>
#include <cstdint>

namespace {

std::string Pair(int a, int b) { return std::to_string(a) + " " + std::to_string(b); }

// The inner control points of the path from one pin to the next: a third and two thirds of
// the way, bent to one side and then the other.
std::pair<std::string, std::string> WayNormal(std::pair<int, int> a, std::pair<int, int> d, int bend)
{
    const double dx = d.first - a.first, dy = d.second - a.second;
    // Two pins on the same spot would divide by zero; with a length of at least 1 both control
    // points simply fall on the pin.
    const double len = std::max(1.0, std::hypot(dx, dy));
    const double nx = -dy / len * bend, ny = dx / len * bend;
    const auto at = [&](double t, double side) {
        return Pair(static_cast<int>(std::lround(a.first + dx * t + nx * side)),
                    static_cast<int>(std::lround(a.second + dy * t + ny * side)));
    };
    return {at(1.0 / 3, 1), at(2.0 / 3, -1)};
}

// A null argument leaves its attribute out altogether instead of writing it blank; name and
// position are always written.
void Object(XmlText& xml, const char* name, int x, int y, const char* speed, const char* spawn,
            const char* rotation = nullptr, const char* scale = nullptr)
{
    XmlAttributes a = {{"name", name}, {"mapPos", Pair(x, y)}};
    if (speed)
        a.push_back({"speed", speed});
    if (spawn)
        a.push_back({"spawnRect", spawn});
    if (rotation)
        a.push_back({"rotation", rotation});
    if (scale)
        a.push_back({"scale", scale});
    xml.Empty("Object", a);
}

// A map met at start: its goal asks for less gold than the village holds.
std::string SmallMap(int n)
{
    XmlText xml;
    // The background and decor both follow n modulo 3, so every third map is a snow map on the
    // third background. The index must not be negative.
    const char* grounds[] = {"Levels/test1/Background", "Levels/test2/Background", "Levels/test3/Background"};
    xml.Open("Map", {{"backgroundImage", grounds[n % 3]}, {"decorSetting", n % 3 == 2 ? "Snow" : "Spring"},
                     {"initialResources", "Gold:300,Wood:200,Food:100"}});
    xml.Empty("Building", {{"type", "MainBuilding"}, {"square", "10 11"}});
    xml.Open("Goals");
    xml.Empty("CollectResources", {{"id", "Camp"}, {"title", "Goals.Title.CollectResources"}, {"count", "Gold:100"}});
    xml.Close();
    xml.Close();
    return xml.Text();
}

const char kHead[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// The file broken off inside a tag, after its sites and objects.
std::string CutInsideATag(const std::string& text)
{
    // Counted from the "<", so the cut falls six characters after the tag name, among the
    // attributes. The text must contain a "<Point"; otherwise the sum wraps around and just the
    // first 11 characters remain.
    return text.substr(0, text.find("<Point") + 12);
}

} // namespace

// A pin's index plus one is its level number, and the region masks are painted from the same
// numbering, so inserting or reordering pins renumbers the regions as well.
const std::vector<std::pair<int, int>>& Campaign25Pins()
{
    static const std::vector<std::pair<int, int>> pins = [] {
        std::vector<std::pair<int, int>> p = {{240, 560}, {520, 430}, {800, 540}};
        // Along the second and third parts, up and down the coast.
        for (int k = 0; k < 22; ++k)
            p.push_back({960 + 94 * k, static_cast<int>(std::lround(430 + 130 * std::sin(k * 0.9)))});
        return p;
    }();
    return pins;
}

// Gives "camp04" to "camp25", padded to two digits. Index 0 is level 4, which is why callers
// subtract 3 from a zero-based level index.
std::vector<std::string> Campaign25ExtraLevels()
{
    std::vector<std::string> names;
    for (int n = 4; n <= 25; ++n)
        names.push_back((n < 10 ? "camp0" : "camp") + std::to_string(n));
    return names;
}

std::string GlobalMapXml()
{
    XmlText xml;
    xml.Open("GlobalMap");
    // The map keeps to three sites, because a fourth draws the warning quoted in the "four_sites"
    // fixture.
    xml.Empty("HObject", {{"mapPos", "330 230"}, {"visibleAfterLvl", "1"}});
    // Attribute names differ in case here and further down (MAPPOS, VisibleAfterLvl, Radius,
    // HIDEWITHLVL), so a reader has to ignore case to pick them all up.
    xml.Empty("HObject", {{"MAPPOS", "1290 600"}, {"visibleAfterLvl", "6"}});
    // The reader finds sites at any depth.
    xml.Open("Sites");
    xml.Empty("HObject", {{"mapPos", "2330 170"}, {"VisibleAfterLvl", "15"}});
    xml.Close();
    xml.Open("Sea");
    Object(xml, "Seagull", 100, 120, "40 70", "900 200");
    Object(xml, "Seagull", 1100, 90, "30 60", "900 250");
    Object(xml, "Seagull", 2100, 150, "50 80", "800 200");
    Object(xml, "FlyingFish", 620, 650, "50 90", "240 60");
    Object(xml, "FlyingFish", 1700, 700, "40 80", "300 40");
    Object(xml, "Cloud", 0, 60, "12 24", "0 200");
    Object(xml, "Cloud", 0, 250, "8 16", "0 200");
    Object(xml, "Cloud", 0, 420, "15 30", "0 100");
    // Waves pass null for speed and spawn area, so those attributes are absent and rotation and
    // scale are given instead.
    Object(xml, "CoastWave", 420, 640, nullptr, nullptr, "15", "1");
    Object(xml, "CoastWave", 1480, 300, nullptr, nullptr, "-20", "1.2");
    xml.Close();
    Object(xml, "Tree", 700, 330, nullptr, nullptr);
    Object(xml, "Waterfall", 1350, 420, nullptr, nullptr);
    // A kind the map does not know: left out.
    Object(xml, "Dragonfly", 900, 300, "5", "10 10");
    Object(xml, "SunBeam", 380, 200, nullptr, nullptr, "20", "1.2");
    Object(xml, "SunBeam", 1650, 220, nullptr, nullptr, "-15", "1");
    xml.Empty("Point", {{"mapPos", "240 560"}, {"radius", "230"}, {"hideWithLvl", "-1"}});
    xml.Empty("Point", {{"mapPos", "660 330"}, {"Radius", "150"}, {"hideWithLvl", "2"}});
    xml.Empty("Point", {{"mapPos", "1150 430"}, {"radius", "170"}, {"HIDEWITHLVL", "5"}});
    const auto& pins = Campaign25Pins();
    // 25 pins give 24 paths. The elements carry no pin numbers, so their order alone ties them to
    // the pins. Alternating the sign of the bend makes neighbouring paths curve opposite ways.
    for (size_t i = 0; i + 1 < pins.size(); ++i) {
        const auto [n1, n2] = WayNormal(pins[i], pins[i + 1], i % 2 == 0 ? 60 : -60);
        xml.Empty("WayNormal", {{"normal1", n1}, {"normal2", n2}});
    }
    xml.Close();
    return xml.Text();
}

std::string Campaign25Xml()
{
    const auto& pins = Campaign25Pins();
    const std::vector<std::string> extra = Campaign25ExtraLevels();
    // Levels 0 to 2 are "test1" to "test3"; from 3 on the name comes from the extra list, so index
    // 3 is "camp04".
    const auto name = [&extra](size_t i) { return i < 3 ? "test" + std::to_string(i + 1) : extra[i - 3]; };
    std::vector<LevelEntry> levels;
    // Each level names the one after it. The size check keeps the last level from asking for a
    // name past the end of the extra list. The final field is false for the first level alone.
    for (size_t i = 0; i < pins.size(); ++i)
        levels.push_back({name(i), Pair(pins[i].first, pins[i].second), "Music" + std::to_string(i % 3 + 1),
                          i + 1 < pins.size() ? name(i + 1) : std::string(), i != 0});
    return LevelListXml(levels);
}

const std::vector<GlobalMapFixture>& GlobalMapFixtures()
{
    const std::string file = "'Data/GlobalMap.xml'";
    // Expected lines are tied to the texts: "broken" stops at the bracket where a position would
    // follow, "four_sites" has one site too many, and "many_objects" has 1005 objects against a
    // limit of 1000. The numbers in "hostile" sit at the ends of the 32-bit range or are not
    // finite, and one speed pair lacks its space.
    static const std::vector<GlobalMapFixture> fixtures = {
        {"broken", CutInsideATag(GlobalMapXml()), "error: " + file + "("},
        {"unknown_name",
         std::string(kHead) + "<GlobalMap><Object name=\"Kraken\" mapPos=\"500 500\" speed=\"3 7\"/>"
                              "<Object name=\"seagull\" mapPos=\"10 10\"/></GlobalMap>\n",
         "  " + file + ": \"Kraken\" is no ambient object; it is left out."},
        {"four_sites",
         std::string(kHead) + "<GlobalMap>" +
             Repeat("<HObject mapPos=\"400 300\"/>", 4) + "</GlobalMap>\n",
         "warning: " + file + ": a fourth hidden-object site has no picture; it is not drawn."},
        {"many_objects",
         std::string(kHead) + "<GlobalMap>" +
             Repeat("<Object name=\"Cloud\" mapPos=\"0 0\" speed=\"-2147483648 2147483647\"/>", 1005) + "</GlobalMap>\n",
         "warning: " + file + ": more than 1000 ambient objects; the rest are left out."},
        {"hostile",
         std::string(kHead) + "<GlobalMap><Object name=\"Seagull\" mapPos=\"2147483647 -2147483648\" "
                              "speed=\"2147483647-2147483648\" spawnRect=\"2147483647 2147483647\" rotation=\"nan\" "
                              "scale=\"inf\"/><Object name=\"CoastWave\" mapPos=\"-2147483648 2147483647\" "
                              "rotation=\"3.4e38\" scale=\"-3.4e38\"/><Object name=\"FlyingFish\" mapPos=\"0 0\" "
                              "speed=\"x\" spawnRect=\"-2147483648 -5\"/><Point mapPos=\"nan inf\" radius=\"2147483647\" "
                              "hideWithLvl=\"-2147483648\"/><Point mapPos=\"1e30 -1e30\" radius=\"-5\" hideWithLvl=\"1\"/>"
                              "<WayNormal normal1=\"2147483647 2147483647\" normal2=\"-2147483648 -2147483648\"/>"
                              "<HObject mapPos=\"-2147483648 2147483647\"/></GlobalMap>\n",
         ""},
    };
    return fixtures;
}

// The count must not exceed 25, since the record loop looks up a name for each level won and the
// extra list ends there.
std::string CampaignProfilesXml(int won)
{
    // Item t is bit t - 8; the file keeps the mask complemented, as it does the flags.
    uint32_t items = 0;
    // These items set bits 0 to 5 and 21, which makes 2097215; the file then holds the complement,
    // 4292870080. The unsigned 32-bit type keeps that number positive, and an item number must lie
    // between 8 and 39 to fit.
    for (const int item : {8, 10, 29, 9, 11, 12, 13})
        items |= 1u << (item - 8);
    // By the data set's thresholds: none, silver, gold, again and again.
    const std::string trophies = "0,10,30,0,50,60,0,20,2000,0,1,12";
    // The currentID has to equal the player's uid below for this player to be the current one.
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Profiles currentID=\"0000C25A\">\r\n";
    xml += "  <Player name=\"Tester\" uid=\"0000C25A\" numCareerLevelsCompleted=\"" + std::to_string(won) +
           "\" currentCareerLevel=\"" + std::to_string(won) + "\" itemsAcquired=\"" + std::to_string(~items) +
           "\" trophies=\"" + trophies +
           "\" isWindowed=\"false\" soundVolume=\"100\" musicVolume=\"100\" profileVersion=\"2\">\r\n";
    const std::vector<std::string> extra = Campaign25ExtraLevels();
    // Scores climb by 300 from 1200, so the five default records end at 2400.
    for (int i = 0; i < won; ++i)
        xml += "    <CareerRecord levelName=\"" + (i < 3 ? "test" + std::to_string(i + 1) : extra[i - 3]) +
               "\" days=\"3\" scores=\"" + std::to_string(1200 + 300 * i) +
               "\" isExpertResult=\"" + (i == 1 ? "true" : "false") + "\" />\r\n";
    xml += "  </Player>\r\n</Profiles>";
    return xml;
}

void WriteGlobalMapFiles(OutputTree& out)
{
    out.Write("GlobalMap.xml", GlobalMapXml());
    out.Write("Campaign25.xml", Campaign25Xml());
    // The file names come from the same list as the names in Campaign25.xml, so each extra level
    // finds its map. The first three levels get no map here.
    const std::vector<std::string> extra = Campaign25ExtraLevels();
    for (size_t i = 0; i < extra.size(); ++i)
        out.Write("Levels/" + extra[i] + ".xml", SmallMap(static_cast<int>(i)));
}
