// The level maps of the data set: well formed, naming only what the set defines, and covering
// together every element and root attribute of the format and every building attribute.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "tests/tools/SampleData.h"
#include "tests/tools/XmlDocument.h"
#include "tools/BuildingArt.h"
#include "tools/LevelMaps.h"

namespace {

void Walk(const XmlNode& node, const std::function<void(const XmlNode&)>& visit)
{
    visit(node);
    for (const auto& c : node.children)
        Walk(*c, visit);
}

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

TEST(LevelMaps, EachMapIsWrittenWellFormedAndNamesWhatTheSetHolds)
{
    std::set<std::string> types;
    for (const BuildingTypeArt& t : BuildingTypes())
        types.insert(t.name);
    const std::set<std::string> decors = DecorNames();
    ASSERT_FALSE(decors.empty());
    for (const LevelMapFile& map : LevelMaps()) {
        SCOPED_TRACE(map.name);
        const XmlDocument doc = ParseXmlFile((SampleDataDir() / "Levels" / (map.name + ".xml")).string());
        ASSERT_TRUE(doc.error.empty()) << doc.error;
        EXPECT_EQ(doc.root->name, "Map");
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

TEST(LevelMaps, TheCareerMapsUseEveryElementAndAttributeOfTheFormat)
{
    std::set<std::string> elements, rootAttributes, buildingAttributes;
    for (const LevelMapFile& map : LevelMaps()) {
        if (map.name.rfind("test", 0) != 0)
            continue;
        const XmlDocument doc = ParseXml(map.text);
        ASSERT_TRUE(doc.error.empty()) << doc.error;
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
            const auto [w, h] = sizes[building->Attr("type")];
            for (int cx = x; cx < x + w; ++cx)
                for (int cy = y; cy < y + h; ++cy) {
                    const auto [at, fresh] = taken.insert({{cx, cy}, building->Attr("type")});
                    EXPECT_TRUE(fresh) << building->Attr("type") << " on " << at->second << " at " << cx << "," << cy;
                }
        }
        if (const XmlNode* roads = doc.root->Child("Roads")) {
            std::istringstream cells(roads->text);
            int x = 0, y = 0;
            while (cells >> x >> y)
                EXPECT_EQ(taken.count({x, y}), 0u) << "a road under " << taken[{x, y}] << " at " << x << "," << y;
        }
    }
}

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
