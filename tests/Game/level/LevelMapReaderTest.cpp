// The level map file read into a fresh level: the root's attributes, the objects and points,
// the cell lists, the decor, the characters, and a damaged map that is not played.

#include "Engine/foundation/XmlReader.h"
#include "Game/creatures/Critter.h"
#include "Game/creatures/EnemyEmitter.h"
#include "Game/creatures/FlyingDecor.h"
#include "Game/creatures/Human.h"
#include "Game/creatures/Npc.h"
#include "Game/effects/decor/AmbientParticleEntity.h"
#include "Game/effects/decor/DecorDefinition.h"
#include "Game/effects/decor/DecorEntity.h"
#include "Game/effects/decor/ParticleSwarm.h"
#include "Game/effects/decor/WaveEntity.h"
#include "Game/goals/CollectableResources.h"
#include "Game/goals/CollectableResourcesEmitter.h"
#include "Game/level/LevelMapReader.h"
#include "Game/app/Balance.h"
#include "Game/buildings/Building.h"
#include "Game/effects/decor/ButterflySwarm.h"
#include "Game/goals/GroupOfGoals.h"
#include "tests/Game/level/LevelTestSupport.h"
#include "tools/BalanceFile.h"
#include "tools/DefinitionFiles.h"
#include "tools/LevelMaps.h"

#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace {

using leveltest::LevelTest;

// One definition for each way a map's decor is made. Without a type it becomes a plain picture,
// "moving" a critter and "flying" a flying decor. The two "lightfly" entries share a type, yet the
// tests expect a particle swarm from Test.Fireflies and an ambient particle entity from
// Test.Mist.Waterfall. The cases below look for these names and numbers, so a change here must be
// carried into them.
const char* const TestProps = R"(<Props>
  <Decor name="Test.Stone" image="Images/Props/Stone" />
  <Decor name="Test.Fireflies" type="lightfly" lightspeed="2" alfa="0.5" />
  <Decor name="Test.Mist.Waterfall" type="lightfly" lightspeed="1" alfa="0.25" />
  <Decor name="Test.Rabbit" type="moving" />
  <Decor name="Test.Cloud" type="flying" />
</Props>)";

// A folder of its own holding Data/Levels and the decor table, the working folder while a
// test runs.
class MapFolder {
public:
    MapFolder()
    {
        // The process id keeps test programs running side by side out of each other's folder.
        // Tests within one process reuse the same path, which works because the destructor removes
        // the folder after each.
        root = fs::temp_directory_path() / ("zv-map-" + std::to_string(::getpid()));
        fs::create_directories(root / "Data" / "Levels");
        // The old working folder has to be read before the move, or there would be nothing to go
        // back to. The folders have to exist by now as well, since an output stream creates a file
        // but not its directories.
        previous = fs::current_path();
        fs::current_path(root);
        // The path is relative, so this write must follow the change of working folder.
        Write("Data/Props.xml", TestProps);
        LoadDecorDefinitions("Data/Props.xml");
    }
    ~MapFolder()
    {
        ClearDecorDefinitions();
        // The working folder is left before it is removed, because some systems refuse to delete a
        // directory in use.
        fs::current_path(previous);
        std::error_code ignored;
        // The overload with an error code reports a failed removal instead of throwing, and an
        // exception leaving a destructor would end the whole test program.
        fs::remove_all(root, ignored);
    }
    static void Write(const std::string& path, const std::string& text)
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and can be read at once. Binary mode keeps line ends and the odd bytes of the
        // damaged maps exactly as given.
        std::ofstream(path, std::ios::binary) << text;
    }
    // The map as Data/Levels/<name>.xml; its path.
    static std::string WriteMap(const std::string& name, const std::string& text)
    {
        const std::string path = "Data/Levels/" + name + ".xml";
        Write(path, text);
        return path;
    }

    fs::path root;
    fs::path previous;
};

// The using declarations make Errors and level public here. The checks in the case table are free
// lambdas, not members of the fixture, and could not reach them if they were protected.
class MapReaderTest : public LevelTest {
public:
    using LevelTest::Errors;
    using LevelTest::level;

    // The map read into a new level; whether it was whole.
    bool Read(const std::string& text)
    {
        // Each read starts from a new level, so nothing of an earlier map remains. The file name
        // is fixed, which is why the expected log lines all speak of Data/Levels/case.xml. False
        // means the map was refused.
        MakeLevel();
        return Map::LoadFromXml(*level, MapFolder::WriteMap("case", text).c_str());
    }
    // Counts by the entity's own kind field, not by its C++ class; each comparison adds 0 or 1.
    int Count(int kind) const
    {
        int n = 0;
        for (LevelEntity* entity : level->entities)
            n += entity->kind == kind;
        return n;
    }
    // Gives the first entity, in the level's order, that is a T or derives from it, and null when
    // there is none. Callers assert on the result before using it.
    template <class T>
    T* First() const
    {
        for (LevelEntity* entity : level->entities)
            if (auto* found = dynamic_cast<T*>(entity))
                return found;
        return nullptr;
    }
    // Counts the log lines that begin with the given text: rfind with position 0 can match only at
    // the very start. The tests can thus name the stable front of a message and leave its tail
    // open. Warnings and errors are both among these lines, so the text includes the level word.
    int Lines(const std::string& start) const
    {
        int n = 0;
        for (const std::string& line : Errors())
            n += line.rfind(start, 0) == 0;
        return n;
    }

    // As a member it is built after the LevelTest base but before the constructor body of a
    // derived fixture, so DataSetMaps can already write files into it and replace its decor table.
    MapFolder folder;
};

// One row of the table: a label for the failure trace, the map text, and the check run after
// reading it. The text may leave out the XML declaration, which the loop then adds.
struct MapCase {
    const char* name;
    const char* map;
    // Gets the fixture for log lines and entity searches, and the level for its fields.
    std::function<void(MapReaderTest&, LevelScreen&)> check;
};

// The first argument is the attribute text of the Map element, not its name; an empty one still
// gives well-formed XML. The second is put between the tags unchanged, so a test can pass broken
// markup through it.
std::string Wrap(const char* root, const char* children)
{
    return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Map ") + root + ">\n" + children + "\n</Map>\n";
}

TEST_F(MapReaderTest, EdgeCasesOfTheFormat)
{
    // Every row is a map that must still be accepted, however odd its content: the loop expects
    // Read to return true for each. Maps that must be refused belong in the damage tests further
    // down.
    const MapCase cases[] = {
        {"lower-case root still makes its buildings",
         "<map decorSetting=\"Snow\"><Building type=\"Hut\" square=\"3 3\"/></map>",
         [](MapReaderTest& t, LevelScreen& l) {
             // The misspelled root is reported once and its attributes are lost, so decorSetting
             // stays at 1 where Snow would have made it 2. The children are still read.
             EXPECT_EQ(t.Lines("error: 'Data/Levels/case.xml': Missing root element 'Map'."), 1);
             EXPECT_EQ(t.Count(EntityBuilding), 1);
             EXPECT_EQ(l.decorSetting, 1) << "the root's attributes are not applied";
         }},
        {"unknown roads word after Snow copies it",
         "<Map decorSetting=\"Snow\" roadsSetting=\"Gravel\"/>",
         [](MapReaderTest&, LevelScreen& l) { EXPECT_EQ(l.roadsSetting, 2); }},
        {"unknown roads word before the decor gives Forest",
         "<Map roadsSetting=\"Gravel\" decorSetting=\"Snow\"/>",
         [](MapReaderTest&, LevelScreen& l) {
             // Attributes act in the order they are written. The unknown roads word copies the
             // decor setting of that moment, still 1, and the Snow after it changes only
             // decorSetting to 2. In the row above, Snow comes first and the same word gives 2.
             EXPECT_EQ(l.roadsSetting, 1);
             EXPECT_EQ(l.decorSetting, 2);
         }},
        {"water alpha above 100", "<Map waterAlpha=\"150\"/>",
         [](MapReaderTest&, LevelScreen& l) { EXPECT_FLOAT_EQ(l.waterAlpha, 1.0f); }},
        {"water alpha below 0", "<Map waterAlpha=\"-5\"/>",
         [](MapReaderTest&, LevelScreen& l) { EXPECT_FLOAT_EQ(l.waterAlpha, 0.0f); }},
        {"water alpha no number", "<Map waterAlpha=\"deep\"/>",
         [](MapReaderTest&, LevelScreen& l) { EXPECT_FLOAT_EQ(l.waterAlpha, 0.0f); }},
        {"rain above 100", "<Map rainProbability=\"250\"/>",
         [](MapReaderTest&, LevelScreen& l) { EXPECT_EQ(l.rainSetting, 100); }},
        {"initial resources: a count of 0 and a sum past the int range",
         "<Map initialResources=\"Wood:0,Gold:2147483647,Gold:1,Food:7,Egg:3\"/>",
         [](MapReaderTest&, LevelScreen& l) {
             // The numbers are resource indices: food 0, gold 1, wood 2, egg 3. Repeated names add
             // up, and the sum stops at the top of the int range: 2147483647 + 1 remains
             // 2147483647 and does not wrap to a negative stock.
             EXPECT_EQ(l.GetResource(2), 0);
             EXPECT_EQ(l.GetResource(1), 2147483647);
             EXPECT_EQ(l.GetResource(0), 7);
             EXPECT_EQ(l.GetResource(3), 3);
         }},
        {"root attributes and size",
         "<Map ambientColor=\"10 20 30 40\" nightMode=\"TRUE\" expertTime=\"120.5\" doChangeDayTime=\"false\" "
         "soundSeagull=\"yes\" soundForest=\"No\" soundSea=\"Yes\" soundRiver=\"yes\" soundWaterfall=\"maybe\"/>",
         [](MapReaderTest&, LevelScreen& l) {
             // The fourth number of the map's colour, 40, is not taken over; the alpha is 255.
             EXPECT_EQ(l.ambientColor, Color32(10, 20, 30, 255));
             EXPECT_TRUE(l.mapAmbientGiven);
             EXPECT_TRUE(l.nightMode);
             EXPECT_FLOAT_EQ(l.expertTime, 120.5f);
             EXPECT_FALSE(l.dayCycleOn);
             EXPECT_TRUE(l.seagullsOn);
             EXPECT_FALSE(l.forestOn);
             // Yes and no are read without regard to case, so "Yes" and "yes" both request their
             // loop. A word that is neither, such as "maybe", requests nothing.
             EXPECT_EQ(l.loopRequests[13], 1);
             EXPECT_EQ(l.loopRequests[14], 1);
             EXPECT_EQ(l.loopRequests[11], 0);
             EXPECT_FLOAT_EQ(l.rect.width, 1024);
             EXPECT_FLOAT_EQ(l.rect.height, 768);
         }},
        {"building of type Any, off the grid, without square",
         "<Map><Building type=\"Any\" square=\"2 2\"/><Building type=\"Hut\" square=\"-1 2\"/>"
         "<Building type=\"Hut\" square=\"2 99999\"/><Building type=\"Hut\"/><Building type=\"Well\" square=\"4 4\"/></Map>",
         [](MapReaderTest& t, LevelScreen&) { EXPECT_EQ(t.Count(EntityBuilding), 1); }},
        {"cell list with a wrong number of integers",
         "<Map><Roads count=\"2\">1 2 3</Roads><ForbiddenSquares count=\"2000000000\">5 5</ForbiddenSquares></Map>",
         [](MapReaderTest&, LevelScreen& l) {
             // A list is taken whole or not at all. A count of 2 needs four integers and there are
             // three, so even the complete pair 1 2 lays no road. The count of 2000000000 with a
             // single pair is dropped in the same way.
             EXPECT_FALSE(l.GetCell(1, 2)->IsRoad());
             EXPECT_FALSE(l.GetCell(5, 5)->forbidden);
         }},
        {"cell list with a pair off the grid",
         "<Map><Roads count=\"2\">1 2\n99999\t3</Roads><NotForConstructionSquares count=\"1\">2 2"
         "</NotForConstructionSquares><BonusCornSquares count=\"1\"><!-- c -->3 3</BonusCornSquares></Map>",
         [](MapReaderTest&, LevelScreen& l) {
             // Here the number of integers is right, so only the pair that lies off the grid is
             // passed over and the one before it counts. A newline and a tab separate numbers as
             // well as a space does.
             EXPECT_TRUE(l.GetCell(1, 2)->IsRoad());
             EXPECT_TRUE(l.GetCell(2, 2)->notForConstruction);
             EXPECT_FALSE(l.GetCell(2, 2)->buildable);
             // The comment inside the element does not disturb the list; the pair after it is
             // still read.
             EXPECT_EQ(l.GetCell(3, 3)->bonusCorn, 1);
         }},
        {"cell list with a word that is no integer",
         "<Map><Roads count=\"2\">1 2 x 3</Roads><Roads count=\"-1\"></Roads><Roads/></Map>",
         [](MapReaderTest&, LevelScreen& l) { EXPECT_FALSE(l.GetCell(1, 2)->IsRoad()); }},
        {"decor without definition",
         "<Map><Decor name=\"Test.Nothing\" position=\"1 1\"/></Map>",
         [](MapReaderTest& t, LevelScreen&) {
             // An unknown name is only a warning: the element adds no entity and the map is still
             // accepted.
             EXPECT_EQ(t.Lines("warning: 'Data/Levels/case.xml': Referenced decor 'Test.Nothing' not found."), 1);
             EXPECT_TRUE(t.level->entities.empty());
         }},
        {"decor counts of none and too many",
         "<Map><Decor name=\"Test.Rabbit\" count=\"1001\"/><Decor name=\"Test.Cloud\" count=\"0\"/>"
         "<Decor name=\"Test.Fireflies\" count=\"-4\"/><Decor name=\"Test.Cloud\" count=\"1000\"/></Map>",
         [](MapReaderTest& t, LevelScreen& l) {
             // The limit is inclusive: 1000 clouds are made, while 1001 rabbits are refused as a
             // whole with a warning, not cut down to 1000. Counts of 0 and below simply make
             // nothing.
             EXPECT_EQ(t.Lines("warning: 'Data/Levels/case.xml': Decor 'Test.Rabbit'"), 1);
             EXPECT_EQ(l.critters.GetCount(), 0);
             EXPECT_EQ(l.flyingDecor.GetCount(), 1000);
             EXPECT_EQ(l.fireflySwarms.GetCount(), 0);
         }},
        {"many counted elements stop at the map's bound",
         "<Map><Decor name=\"Test.Rabbit\" count=\"600\"/><Decor name=\"Test.Cloud\" count=\"400\"/>"
         "<Decor name=\"Test.Rabbit\" count=\"1\"/><Decor name=\"Test.Fireflies\" count=\"900\"/></Map>",
         [](MapReaderTest& t, LevelScreen& l) {
             // 600 rabbits and 400 clouds fill the map's bound of 1000 exactly, so the single
             // rabbit after them is refused with a warning. The swarm of 900 particles still gets
             // in after that.
             EXPECT_EQ(l.critters.GetCount(), 600);
             EXPECT_EQ(l.flyingDecor.GetCount(), 400);
             EXPECT_EQ(t.Lines("warning: 'Data/Levels/case.xml': Decor 'Test.Rabbit' would take the map past 1000"), 1);
             EXPECT_EQ(l.fireflySwarms.GetCount(), 1) << "a swarm is one object";
         }},
        {"npc without id, class in capitals",
         "<Map><Npc class=\"NINJA\" position=\"100 200\"><script>say hello\nwait 2</script></Npc></Map>",
         [](MapReaderTest& t, LevelScreen&) {
             Npc* npc = t.First<Npc>();
             ASSERT_NE(npc, nullptr);
             EXPECT_STREQ(npc->LevelEntity::name.CStr(), "Unknown");
             // The class is found without regard to case, while classWord keeps the spelling of
             // the map.
             EXPECT_EQ(npc->npcClass, 13);
             EXPECT_STREQ(npc->classWord.CStr(), "NINJA");
             // The script is compiled: "say" is no command.
             ASSERT_EQ(npc->actions.GetCount(), 1);
             // The unknown line is skipped with a warning, so "wait 2" is the only action and
             // already the current one, lasting 2 seconds.
             EXPECT_EQ(npc->GetCurrentAction().duration, 2.0f);
             EXPECT_EQ(t.Lines("warning: Unknown script command."), 1);
             EXPECT_EQ(npc->GetMapPosition(), Vector2(100, 200));
         }},
        {"empty npc tag and empty script, then what follows",
         "<Map><Npc id=\"a\" class=\"farmer\" position=\"1 1\"/><Npc id=\"b\" class=\"woman\" position=\"2 2\">"
         "<script/></Npc><Npc class=\"dragon\" position=\"3 3\"/><Building type=\"Well\" square=\"4 4\"/></Map>",
         [](MapReaderTest& t, LevelScreen& l) {
             // Elements closed in their own tag must not swallow what follows them: both villagers
             // and the building after them have to appear. The class "dragon" is unknown, and that
             // Npc is dropped without a log line.
             EXPECT_EQ(l.npcs.GetCount(), 2);
             EXPECT_EQ(t.Count(EntityBuilding), 1);
             EXPECT_TRUE(t.Errors().empty());
         }},
        {"two way points without attributes",
         "<Map><WayPoint/><WayPoint></WayPoint><WayPoint id=\"w\" position=\"5 6\"/></Map>",
         [](MapReaderTest&, LevelScreen& l) {
             // A way point needs neither name nor position. The bare ones are kept, unnamed and at
             // (0, 0), and the order of the file is preserved.
             ASSERT_EQ(l.wayPoints.GetCount(), 3);
             EXPECT_TRUE(l.wayPoints[0].name.IsEmpty());
             EXPECT_EQ(l.wayPoints[1].point, IntPoint(0, 0));
             EXPECT_STREQ(l.wayPoints[2].name.CStr(), "w");
             EXPECT_EQ(l.wayPoints[2].point, IntPoint(5, 6));
         }},
        {"empty goals, human points and newcomers' entries",
         "<Map><Goals/><Human id=\"Bob\" position=\"10 20\"/><Human position=\"1 2\"/><Human id=\"x\"/>"
         "<TovansEmitter border=\"Left\" position=\"0 300\"/><TovansEmitter border=\"middle\" position=\"1 1\"/></Map>",
         [](MapReaderTest&, LevelScreen& l) {
             EXPECT_EQ(l.goals.GetCount(), 0);
             // A start point needs a position but no name: the nameless one is kept, and "x",
             // which has no position, is dropped.
             ASSERT_EQ(l.humanStartPoints.GetCount(), 2);
             EXPECT_STREQ(l.humanStartPoints[0].name.CStr(), "Bob");
             // The entry whose border word is "middle" is dropped; only the one on the left border
             // remains.
             ASSERT_EQ(l.peopleSpawnPoints.GetCount(), 1);
             EXPECT_EQ(l.peopleSpawnPoints[0], IntPoint(0, 300));
         }},
        {"piles, chests and an unknown quest item",
         "<Map><CollectableResources resourceType=\"GOLD\" count=\"30\" position=\"300 300\" id=\"p\" "
         "needActivate=\"true\"/><CollectableResources resourceType=\"stone\" count=\"3\" position=\"1 1\"/>"
         "<CollectableResources resourceType=\"wood\" count=\"-3\" position=\"1 1\"/>"
         "<ItemsChest questItem=\"ItemNothing\" position=\"1 1\"/>"
         "<ItemsChest questItem=\"ItemNothing\" resourcesCount=\"Food:5\" position=\"400 400\"/>"
         "<ItemsChest questItem=\"ItemBoots\" position=\"420 400\"/></Map>",
         [](MapReaderTest& t, LevelScreen& l) {
             // Six elements leave three objects. The stone pile, the pile with a negative count
             // and the chest whose unknown item would leave it empty are not made; the gold pile
             // and the two chests with contents are.
             ASSERT_EQ(l.collectables.size(), 3u);
             auto* pile = static_cast<CollectableResources*>(l.collectables.front());
             EXPECT_STREQ(pile->name.CStr(), "p");
             EXPECT_EQ(pile->resources.GetAmount(1), 30);
             EXPECT_TRUE(pile->needActivate);
             // A pile waiting for activation stays hidden until its name is activated.
             EXPECT_FALSE(pile->visible);
             EXPECT_FALSE(pile->isChest);
             auto* food = static_cast<CollectableResources*>(*std::next(l.collectables.begin()));
             EXPECT_TRUE(food->isChest);
             EXPECT_EQ(food->resources.GetCount(), 1) << "the unknown item adds nothing";
             auto* boots = static_cast<CollectableResources*>(l.collectables.back());
             // The known quest item is held like a resource, one piece under index 8.
             EXPECT_EQ(boots->resources.GetAmount(8), 1);
             EXPECT_EQ(t.Count(EntityCollectable), 3);
         }},
        {"resource emitter, enemy emitter and waves",
         "<Map><CollectableResourcesEmitter resourceType=\"food\" count=\"3 7\" period=\"10 20\" delay=\"4\" "
         "id=\"e\" needActivate=\"true\" position=\"200 200\"/><EnemyEmitter id=\"en\" class=\"Robber\" "
         "position=\"50 60\" NEEDACTIVATE=\"true\" wayPoints=\"a,b\"/><SeaWave rotation=\"45\" position=\"5 5\"/>"
         "<CoastWave Rotation=\"30\"/></Map>",
         [](MapReaderTest& t, LevelScreen& l) {
             auto* emitter = t.First<CollectableResourcesEmitter>();
             ASSERT_NE(emitter, nullptr);
             // Two numbers in one attribute are the lower and upper end of a range.
             EXPECT_EQ(emitter->count.min, 3);
             EXPECT_EQ(emitter->count.max, 7);
             EXPECT_EQ(emitter->period.max, 20);
             EXPECT_EQ(emitter->delay, 4);
             EXPECT_TRUE(emitter->needActivate);
             auto* enemies = t.First<EnemyEmitter>();
             ASSERT_NE(enemies, nullptr);
             EXPECT_STREQ(enemies->name.CStr(), "en");
             EXPECT_EQ(enemies->GetMapPosition(), Vector2(50, 60));
             // The attribute is written in capitals and still counts: the enemy emitter matches
             // attribute names without regard to case, unlike the waves below.
             EXPECT_TRUE(enemies->needActivate);
             // All five attributes as written are kept: id, class, position, NEEDACTIVATE and
             // wayPoints.
             EXPECT_EQ(enemies->mapAttributes.GetCount(), 5);
             ASSERT_EQ(l.waves.GetCount(), 2);
             auto* sea = static_cast<WaveEntity*>(l.waves[0]);
             EXPECT_FLOAT_EQ(sea->rotation, 45);
             EXPECT_EQ(sea->coast, 0);
             auto* coast = static_cast<WaveEntity*>(l.waves[1]);
             EXPECT_FLOAT_EQ(coast->rotation, 0) << "the wave's attributes are exact-case";
             EXPECT_EQ(coast->coast, 1);
         }},
        {"decor of every kind",
         "<Map><Decor name=\"Test.Stone\" id=\"s\" rotation=\"12\" scale=\"2\" position=\"7 8\"/>"
         "<Decor name=\"Test.Fireflies\" count=\"9\" radiusX=\"11\" position=\"30 40\"/>"
         "<Decor name=\"Test.Mist.Waterfall\" speedmax=\"70\"/>"
         "<Decor name=\"Test.Rabbit\" count=\"2\" position=\"300 300\" radiusX=\"2\" radiusY=\"1\"/>"
         "<Decor name=\"Test.Cloud\" scale=\"0.5\" position=\"1 2\"/></Map>",
         [](MapReaderTest& t, LevelScreen& l) {
             auto* stone = t.First<DecorEntity>();
             ASSERT_NE(stone, nullptr);
             EXPECT_STREQ(stone->name.CStr(), "s");
             EXPECT_FLOAT_EQ(stone->rotation, 12);
             EXPECT_FLOAT_EQ(stone->scale, 2);
             EXPECT_EQ(stone->GetMapPosition(), Vector2(7, 8));
             auto* swarm = t.First<ParticleSwarm>();
             ASSERT_NE(swarm, nullptr);
             EXPECT_EQ(swarm->count, 9);
             // A swarm takes radiusX directly as its width, 11. The rabbits below turn a radius
             // into a full span instead.
             EXPECT_EQ(swarm->areaWidth, 11);
             EXPECT_EQ(swarm->areaHeight, 40);
             // This value comes from the decor definition; the map element does not give it.
             EXPECT_FLOAT_EQ(swarm->lightspeed, 2);
             auto* mist = t.First<AmbientParticleEntity>();
             ASSERT_NE(mist, nullptr);
             ASSERT_EQ(mist->cloud.particles.GetCount(), 5) << "the default count";
             for (const PlainParticle& p : mist->cloud.particles) {
                 EXPECT_GE(p.speed, 1) << "speedmax changes nothing";
                 EXPECT_LT(p.speed, 5);
             }
             EXPECT_EQ(mist->kind, EntityAmbientParticles);
             ASSERT_EQ(l.critters.GetCount(), 2);
             auto* rabbit = static_cast<Critter*>(l.critters[0]);
             EXPECT_EQ(rabbit->species, 1);
             // The span is twice the radius plus the middle cell: radius 2 gives 2 * 2 + 1 = 5,
             // and radius 1 below gives 3.
             EXPECT_EQ(rabbit->roamArea.width, 5);
             EXPECT_EQ(rabbit->roamArea.height, 3);
             EXPECT_EQ(rabbit->actions[0].stepCode, 9) << "wandering";
             ASSERT_EQ(l.flyingDecor.GetCount(), 1);
             auto* cloud = static_cast<FlyingDecor*>(l.flyingDecor[0]);
             EXPECT_EQ(cloud->variant, 2);
             EXPECT_FLOAT_EQ(cloud->scale, 0.5f);
             EXPECT_EQ(cloud->homePoint, Vector2(1, 2));
             // A fatal assertion, because the next line indexes the second action.
             ASSERT_GE(cloud->actions.GetCount(), 2);
             EXPECT_EQ(cloud->actions[1].stepCode, FlyingDecor::NextLeg) << "started";
         }},
        {"huge values: positions, radii and counts",
         "<Map><Decor name=\"Test.Rabbit\" position=\"2147483647 -2147483648\" radiusX=\"2147483647\" "
         "radiusY=\"-2147483648\"/><Decor name=\"Test.Rabbit\" position=\"100 100\" radiusX=\"2000000000\" "
         "radiusY=\"2000000000\"/><CollectableResources resourceType=\"food\" count=\"2147483647\" "
         "position=\"2147483647 2147483647\"/><Human position=\"99999999 1\"/></Map>",
         [](MapReaderTest&, LevelScreen& l) {
             // The first one's area lies wholly off the grid, so it leaves at its start; the
             // second one's covers the grid and it stays.
             ASSERT_EQ(l.critters.GetCount(), 1);
             // The span 2 * 2000000000 + 1 = 4000000001 does not fit an int, so it is held at the
             // largest one. Wrapped round, it would be negative and the area would no longer cover
             // the grid.
             EXPECT_EQ(static_cast<Critter*>(l.critters[0])->roamArea.width, 2147483647);
             EXPECT_EQ(l.collectables.size(), 1u);
         }},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A capture for each row keeps the counts apart: some rows expect exactly one line or none
        // at all, though earlier rows have logged their own.
        LogCapture capture;
        // A second character of '?' means the text brings its own XML declaration; any other map
        // gets one put in front.
        const std::string text = c.map[1] == '?' ? c.map : std::string("<?xml version=\"1.0\"?>\n") + c.map;
        EXPECT_TRUE(Read(text));
        // A fatal assertion inside the check leaves only that lambda, so the clean-up below still
        // runs and the next row starts fresh.
        c.check(*this, *level);
        level.reset();
        // This follows the reset, so that whatever the level's end left in the queue is gone
        // before the next level is made.
        Root().FlushDeferredDeletes();
    }
}

TEST_F(MapReaderTest, NamedResidentsTakeTheMainBuildingsOccupantsAtTheStart)
{
    // Three start points for two residents: one named, one nameless, and a last one that nobody is
    // left to take.
    ASSERT_TRUE(Read("<Map><Building type=\"MainBuilding\" square=\"10 10\"/><Human id=\"Ugg\" position=\"400 300\"/>"
                     "<Human position=\"410 320\"/><Human id=\"Nobody\" position=\"1 1\"/></Map>"));
    ASSERT_NE(level->mainBuilding, nullptr);
    Human* first = new Human(WString(u"A"), 0, level->mainBuilding);
    Human* second = new Human(WString(u"B"), 1, level->mainBuilding);
    for (Human* human : {first, second}) {
        level->AddEntity(human);
        // The tenants are listed by hand, and their order decides the outcome: the first gets
        // Ugg's name and place, the second the place of the nameless point.
        level->mainBuilding->tenants.push_back(human);
    }
    level->StartLevel();
    EXPECT_STREQ(first->LevelEntity::name.CStr(), "Ugg");
    EXPECT_EQ(first->GetMapPosition(), Vector2(400, 300));
    EXPECT_EQ(second->GetMapPosition(), Vector2(410, 320));
    for (Human* human : {first, second}) {
        const CreatureAction& step = human->GetCurrentAction();
        EXPECT_EQ(step.stepCode, 0);
        // The length of this first step is not fixed, so only its range of 0.5 to 3 seconds is
        // checked.
        EXPECT_GE(step.duration, 0.5f);
        EXPECT_LE(step.duration, 3.0f);
    }
}

TEST_F(MapReaderTest, ActivationByNameReachesPilesAndEmitters)
{
    // Three objects of different kinds share one name in three spellings, Cache, cache and CACHE,
    // and a fourth has another name. One call must reach the three and leave the fourth alone.
    ASSERT_TRUE(Read("<Map><CollectableResources resourceType=\"food\" count=\"5\" position=\"300 300\" id=\"Cache\" "
                     "needActivate=\"true\"/><CollectableResourcesEmitter resourceType=\"wood\" count=\"5\" "
                     "position=\"1 1\" id=\"cache\" needActivate=\"true\"/><EnemyEmitter id=\"CACHE\" "
                     "needActivate=\"true\"/><EnemyEmitter id=\"other\" needActivate=\"true\"/></Map>"));
    level->ActivateItems("cache");
    EXPECT_FALSE(static_cast<CollectableResources*>(level->collectables.front())->needActivate);
    EXPECT_TRUE(static_cast<CollectableResources*>(level->collectables.front())->visible);
    EXPECT_FALSE(static_cast<CollectableResourcesEmitter*>(level->collectableEmitters.front())->needActivate);
    EXPECT_FALSE(static_cast<EnemyEmitter*>(level->enemyEmitters[0])->needActivate);
    EXPECT_TRUE(static_cast<EnemyEmitter*>(level->enemyEmitters[1])->needActivate);
    // Deactivation undoes it with yet another spelling, and the pile is hidden again as well as
    // waiting.
    level->DeactivateItems("Cache");
    EXPECT_TRUE(static_cast<CollectableResources*>(level->collectables.front())->needActivate);
    EXPECT_FALSE(static_cast<CollectableResources*>(level->collectables.front())->visible);
    EXPECT_TRUE(static_cast<EnemyEmitter*>(level->enemyEmitters[0])->needActivate);
}

// Damaged maps are not played: one line each, no level left behind.
TEST_F(MapReaderTest, DamagedMapsStartNoLevel)
{
    // The order of the children matters for the cuts below: one cut falls just before the decor,
    // after a whole building and a whole Npc, so there is a half-read level to throw away. The
    // other ends inside the word "square".
    const std::string good = Wrap("decorSetting=\"Snow\"", "<Building type=\"Hut\" square=\"3 3\"/>"
                                                            "<Npc class=\"farmer\" position=\"1 1\"><script>a</script></Npc>"
                                                            "<Decor name=\"Test.Rabbit\" count=\"3\"/>");
    struct Damage {
        const char* name;
        std::string text;  // empty: no file
    };
    const Damage cases[] = {
        {"missing", ""},
        {"garbage", "\x01\x02garbage \xff\xfe not xml at all <<<"},
        {"cut", good.substr(0, good.find("<Decor"))},
        {"cut inside a tag", good.substr(0, good.find("square") + 3)},
        {"not well-formed", Wrap("", "<Building type=\"Hut\" square=\"3 3\"><Roads count=\"1\">1 1</Building>")},
        {"no root", "<?xml version=\"1.0\"?>\n<!-- nothing -->\n"},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture capture;
        // The file of the row before must go first, or a row without text would read that one.
        // Removing a file that does not exist is no error.
        fs::remove("Data/Levels/broken.xml");
        if (!c.text.empty())
            MapFolder::Write("Data/Levels/broken.xml", c.text);
        // The tests above read into a level they already have. This call makes the level itself,
        // so a refusal must also leave no current level and no child under the root.
        LevelScreen* made = LevelScreen::CreateFromLevelName("broken", app);
        EXPECT_EQ(made, nullptr);
        EXPECT_EQ(app.currentLevel, nullptr);
        EXPECT_EQ(Lines("error: 'Data/Levels/broken.xml': damaged level map; the level is not started."), 1);
        EXPECT_EQ(Root().GetChildCount(), 0);
        Root().FlushDeferredDeletes();
    }
}

// Walks through the members of nested groups recurse: a map may nest them only so deep.
TEST_F(MapReaderTest, GoalGroupsNestedDeeperThanAMapMayHoldRefuseTheMap)
{
    // Builds as many groups as asked, each naming the next, with a Population goal at the bottom.
    // Depth 16 thus gives 16 groups and 17 goals, hence the + 1 in the count below.
    const auto nested = [](int depth) {
        std::string goals = "<Goals>";
        for (int i = 0; i < depth; ++i)
            goals += "<GroupOfGoals id=\"g" + std::to_string(i) + "\" goals=\"g" + std::to_string(i + 1) + "\"/>";
        goals += "<Population id=\"g" + std::to_string(depth) + "\" count=\"1\"/></Goals>";
        return Wrap("", goals.c_str());
    };
    EXPECT_TRUE(Read(nested(GroupOfGoals::MaxNesting)));
    EXPECT_EQ(level->goals.GetCount(), GroupOfGoals::MaxNesting + 1);
    EXPECT_EQ(Errors(), std::vector<std::string>());
    // The first depth is one past the limit. The second, 100000, shows that measuring the nesting
    // does not itself recurse until the stack runs out.
    for (const int depth : {GroupOfGoals::MaxNesting + 1, 100000}) {
        SCOPED_TRACE(depth);
        LogCapture capture;
        EXPECT_FALSE(Read(nested(depth)));
        // The whole line is compared, and it names the real depth, 17 or 100000, so the measuring
        // does not stop at the limit of 16.
        EXPECT_EQ(Errors(), std::vector<std::string>{"error: 'Data/Levels/case.xml': its goal groups nest " +
                                                     std::to_string(depth) + " deep, more than the 16 a map may "
                                                     "hold.\n"});
    }
}

TEST_F(MapReaderTest, AWholeMapIsAttachedAndStarted)
{
    MapFolder::WriteMap("whole", Wrap("decorSetting=\"Snow\" rainProbability=\"0\"",
                                      "<Building type=\"MainBuilding\" square=\"6 6\"/><Roads count=\"1\">2 2</Roads>"));
    LevelScreen* made = LevelScreen::CreateFromLevelName("whole", app);
    ASSERT_NE(made, nullptr);
    // The fixture takes over the level here, so it is deleted at the end whatever the checks below
    // find.
    level.reset(made);
    EXPECT_EQ(app.currentLevel, made);
    EXPECT_EQ(made->GetParent(), &Root());
    EXPECT_EQ(made->buildingArray.GetCount(), 1);
    EXPECT_STREQ(made->mapPath.CStr(), "Data/Levels/whole.xml");
    // Images and texts are not in this folder; the map itself reads cleanly.
    for (const std::string& line : Errors())
        EXPECT_EQ(line.find("Data/Levels"), std::string::npos) << line;
}

// The data set's maps on its own props and balance, and every fixture with its log line.
class DataSetMaps : public MapReaderTest {
protected:
    DataSetMaps()
    {
        // The balance is shared by the whole program, so each building type's upgrades are copied
        // before the data set's file is loaded over them. Without this, later tests would run on
        // the wrong numbers.
        for (int type = 0; type < BuildingTypeCount; ++type)
            savedRows[type] = Balance::GetBuildingSettings(type).upgrades;
        MapFolder::Write("Data/BalanceSettings.xml", BalanceXml());
        Balance::Load("Data/BalanceSettings.xml");
        // The base fixture has already loaded the small test table; it is emptied so that the data
        // set's props stand alone.
        ClearDecorDefinitions();
        MapFolder::Write("Data/Props.xml", PropsXml());
        LoadDecorDefinitions("Data/Props.xml");
        for (const LevelMapFile& map : LevelMaps())
            MapFolder::WriteMap(map.name, map.text);
        for (const LevelMapFixture& fixture : LevelMapFixtures())
            MapFolder::WriteMap(fixture.name, fixture.text);
    }
    ~DataSetMaps() override
    {
        // Puts back the upgrades saved by the constructor, for each building type in turn.
        for (int type = 0; type < BuildingTypeCount; ++type)
            Balance::GetBuildingSettings(type).upgrades = savedRows[type];
    }
    // The lines about the map file itself.
    std::vector<std::string> MapLines(const std::string& name) const
    {
        // Looks for the map's path anywhere in the line, so that messages about images and texts,
        // which this folder does not hold, do not count against the map.
        std::vector<std::string> lines;
        for (const std::string& line : Errors())
            if (line.find("Data/Levels/" + name + ".xml") != std::string::npos)
                lines.push_back(line);
        return lines;
    }

    Array<BuildingUpgradeSettings> savedRows[BuildingTypeCount];
};

TEST_F(DataSetMaps, EveryMapStartsCleanly)
{
    for (const LevelMapFile& map : LevelMaps()) {
        SCOPED_TRACE(map.name);
        LogCapture capture;
        LevelScreen* made = LevelScreen::CreateFromLevelName(map.name.c_str(), app);
        ASSERT_NE(made, nullptr);
        level.reset(made);
        // The streamed front() is evaluated only when the check fails, which is when there is at
        // least one line; on an empty list it is not reached.
        EXPECT_TRUE(MapLines(map.name).empty()) << MapLines(map.name).front();
        EXPECT_GT(made->buildingArray.GetCount(), 0);
        if (map.name == "test2") {
            // These numbers are tied to the text of the data set's map; an object added there has
            // to be added here.
            EXPECT_EQ(made->npcs.GetCount(), 1);
            EXPECT_EQ(made->enemyEmitters.GetCount(), 1);
            EXPECT_EQ(made->collectableEmitters.size(), 1u);
            // The hidden pile, the two on forbidden ground and two chests.
            EXPECT_EQ(made->collectables.size(), 5u);
            EXPECT_EQ(made->decorEntities.GetCount(), 1);
            EXPECT_EQ(made->fireflySwarms.GetCount(), 1);
            EXPECT_EQ(made->butterflySwarms.GetCount(), 1);
            EXPECT_EQ(made->critters.GetCount(), 2);
            EXPECT_EQ(made->flyingDecor.GetCount(), 1);
            EXPECT_EQ(made->wayPoints.GetCount(), 2);
            EXPECT_EQ(made->goals.GetCount(), 17);
            EXPECT_EQ(made->rainSetting, 100);
            EXPECT_EQ(made->roadsSetting, 0) << "an unknown roads word after Fall";
        }
        if (map.name == "test1") {
            EXPECT_EQ(made->humanStartPoints.GetCount(), 2);
            EXPECT_EQ(made->peopleSpawnPoints.GetCount(), 1);
            EXPECT_EQ(made->waves.GetCount(), 3);
            // A pile and a chest, a pile of each resource at each size, the saw's chest.
            EXPECT_EQ(made->collectables.size(), 18u);
        }
        // The old level goes before the next one is created; left to the next reset, both would
        // exist at once for a while.
        level.reset();
        Root().FlushDeferredDeletes();
    }
}

TEST_F(DataSetMaps, EveryFixtureGivesItsLineAndLeavesNothing)
{
    for (const LevelMapFixture& fixture : LevelMapFixtures()) {
        SCOPED_TRACE(fixture.name);
        LogCapture capture;
        LevelScreen* made = LevelScreen::CreateFromLevelName(fixture.name.c_str(), app);
        // Works both ways: a damaged fixture must give no level, and any other must give one even
        // if it logs a line.
        EXPECT_EQ(made == nullptr, fixture.damaged);
        level.reset(made);
        const std::vector<std::string> lines = MapLines(fixture.name);
        // An empty expected line means that the map must be read without any message about it.
        if (fixture.logLine.empty()) {
            EXPECT_TRUE(lines.empty()) << lines.front();
        } else {
            // One line with the expected beginning is enough; others about the same map are
            // allowed.
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
                return line.rfind(fixture.logLine, 0) == 0;
            })) << "missing: " << fixture.logLine;
        }
        if (fixture.damaged) {
            EXPECT_EQ(app.currentLevel, nullptr);
            EXPECT_EQ(Root().GetChildCount(), 0);
        }
        // Does nothing for a damaged fixture, where the pointer is already null.
        level.reset();
        Root().FlushDeferredDeletes();
    }
}

} // namespace
