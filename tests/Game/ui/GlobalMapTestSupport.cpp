/*
 * Builds the small world the global map tests run in and offers the steps to drive it. The
 * constructor fills the shared picture, sound and text tables, writes an empty map file and sets
 * up three levels; the destructor puts the career list back, because it is global and outlives the
 * test. A test usually sets the player, makes or shows the map and then runs frames, in that
 * order, since a showing builds the pins from the profile and reads the map file. The query
 * helpers look at the map made last or filter the captured log from a mark.
 */
#include "tests/Game/ui/GlobalMapTestSupport.h"

#include "Engine/foundation/LocalizedText.h"
#include "Engine/runtime/resources/Animation.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/PlayerProfile.h"
#include "Game/app/ResourceCatalog.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace maptest {

GlobalMapTest::GlobalMapTest()
{
    // Settings are global too: a test that switched memory-efficient loading on must not pass it
    // to the next.
    app.productSettings = VersionSettings();
    app.initialized = true;
    // With both groups marked as loaded, a showing uses the pictures set here and a level start
    // does not wait.
    app.globalMapLoaded = true;
    app.inGameLoaded = true;
    ResourceManager& resources = *app.GetResourceManager();
    // Must come before the animations and sounds below, which are looked up under this path.
    resources.SetBasePath((std::string(ZV_SAMPLE_DATA_DIR) + "/").c_str());
    GlobalMapScreenResources& r = ResGlobalMapScreen;
    // The names count from 1 and the arrays from 0. Three parts of 1024 pixels give a map 3072
    // wide, which scrolls up to 3072 - 1024 = 2048.
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        r.worldMap[i] = MakeImage(("Images/Interface/GlobalMap/WorldMap" + n).c_str(), 1024, 768);
        r.worldMapOverlay[i] = MakeImage(("Images/Interface/GlobalMap/WorldMapOverlay" + n).c_str(), 1024, 768);
        r.fogWar[i] = MakeImage(("Images/Interface/GlobalMap/FogWar_0" + n).c_str(), 200, 150);
    }
    r.flags = resources.GetAnimation("Animation/Interface/GlobalMap/Flags", GlobalMapScreenGroup);
    r.trophies = resources.GetAnimation("Animation/Interface/Trophies", GlobalMapScreenGroup);
    r.scrollArrow = MakeImage("Images/Interface/GlobalMap/ScrollArrow", 64, 96);
    r.inventoryPanel = MakeImage("Images/Interface/GlobalMap/InventoryPanel", 1024, 110);
    r.inventorySlot = MakeImage("Images/Interface/GlobalMap/InventorySlot", 95, 95);
    r.inventoryButtons = MakeImage("Images/Interface/GlobalMap/InventoryButtons", 120, 280);
    r.buttonSmall = MakeImage("Images/Interface/GlobalMap/ButtonSmall", 104, 236);
    r.buttonBig = MakeImage("Images/Interface/GlobalMap/ButtonBig", 135, 308);
    r.wayPoint = MakeImage("Images/Interface/GlobalMap/WayPoint", 20, 24);
    r.dialogInfo = MakeImage("Images/Interface/NewItemDialog/DialogInfo", 317, 165);
    r.hoAirship = MakeImage("Images/Interface/GlobalMap/HO_Airship", 96, 96);
    r.hoShip = MakeImage("Images/Interface/GlobalMap/HO_Ship", 96, 96);
    r.hoLunapark = MakeImage("Images/Interface/GlobalMap/HO_Lunapark", 96, 96);
    r.rankBarEmpty = MakeImage("Images/Interface/GlobalMap/RankBarEmpty", 262, 91);
    r.rankBarFull = MakeImage("Images/Interface/GlobalMap/RankBarFull", 170, 20);
    r.trophiesDialog = MakeImage("Images/Interface/Trophies/Dialog", 760, 560);
    r.trophiesPanel = MakeImage("Images/Interface/GlobalMap/TrophiesPanel", 300, 80);
    ResHud.goalTip = MakeImage("Images/Hud/GoalTip", 256, 96);
    ImgConstructionTipSmall = MakeImage("Images/Hud/ConstructionTipSmall", 160, 80);
    ImgConstructionTipMedium = MakeImage("Images/Hud/ConstructionTipMedium", 220, 110);
    ImgTutorialArrow = MakeImage("Images/Interface/TutorialArrow", 64, 96);
    ImgTrophyReceiveDialog = MakeImage("Images/Interface/Trophies/ReceiveDialog", 400, 230);
    ImgNewItemDialog = MakeImage("Images/Interface/NewItemDialog/Dialog", 400, 300);
    for (auto& [handle, name] : {std::pair<Sound**, const char*>{&SndGoalChecked, "Sounds/goalChecked"},
                                 {&SndBackgroundSeagull, "Sounds/BackgroundSeagull"},
                                 {&SndBackgroundSea, "Sounds/BackgroundSea"},
                                 {&SndHOZoomIn, "Sounds/HOZoomIn"}})
        *handle = resources.GetSound(name, 5, 1.0f);
    // A file of this process's own: ctest runs test programs in parallel.
    mapFile = std::string(ZV_TEST_SCRATCH) + "/globalmap-" + std::to_string(getpid()) + ".xml";
    // A well-formed file without entries, so a test that never touches the map file gets no
    // complaint about it.
    MapFile(MapFileOf(""));
    for (const auto& [key, text] : {std::pair<const char*, const char16_t*>{"GlobalMap.Play", u"Play"},
                                    {"GlobalMap.Back", u"Back"},
                                    {"GlobalMap.Trophy", u"Trophies"}})
        LocalizedText::Add(key, text);
    // Saved before Career replaces the list, or the destructor would restore the test's own
    // levels.
    savedLevels = CareerLevels;
    Career(3);
    // Taken last, so that whatever the setup itself logged does not count among the test's
    // problems.
    startMark = LogMark();
}

// Runs before the base fixture's destructor, so the application has already forgotten the map when
// that one cleans up.
GlobalMapTest::~GlobalMapTest()
{
    app.globalMapScreen = nullptr;
    CareerLevels = savedLevels;
    std::filesystem::remove(mapFile);
}

// Replaces the global career list. Level 2, for example, is named l2 and has its pin at (900,
// 400); the name also makes up the path of the level's map, as in Data/Levels/l0.xml. A map
// already up keeps its old pins until it is shown again.
void GlobalMapTest::Career(int count)
{
    CareerLevels.Clear();
    CareerLevels.SetCount(count);
    for (int i = 0; i < count; ++i) {
        CareerLevels[i].name = String("l") + String(std::to_string(i).c_str());
        CareerLevels[i].mapPos = IntPoint(300 + 300 * i, 400);
    }
}

// Returns the same profile on later calls, so flags and trophies set by a test stay. Results of
// levels beyond a lower count stay as well; it is the count that decides what is won. The current
// level is held within the list: 3 won of 3 gives 2, while -2, or an empty list, gives 0.
PlayerProfile& GlobalMapTest::Player(int completed)
{
    if (!app.currentProfile)
        app.SetCurrentProfile(app.FindOrAddProfile(u"Ann", nullptr));
    PlayerProfile& player = *app.currentProfile;
    player.numCareerLevelsCompleted = completed;
    player.currentCareerLevel = std::max(0, std::min(completed, CareerLevels.GetCount() - 1));
    // The third value marks the result as expert, for level 1 alone.
    for (int i = 0; i < completed && i < CareerLevels.GetCount(); ++i)
        player.SetCareerResult(i, LevelResult{3, 100, i == 1});
    return player;
}

// Each call makes another map and turns both the application's pointer and the fixture's to it.
// The file path is set here because the map reads the file when it is attached.
GlobalMapScreen& GlobalMapTest::MakeMap()
{
    GlobalMapScreen& made = Make<GlobalMapScreen>();
    made.mapFilePath = mapFile.c_str();
    app.globalMapScreen = &made;
    map = &made;
    return made;
}

// Uses the map made before, if there is one. One second outlasts the opening fade; the player has
// to be set beforehand.
GlobalMapScreen& GlobalMapTest::ShowIdleMap()
{
    GlobalMapScreen& shown = map ? *map : MakeMap();
    ShowGlobalMap(false, false);
    Run(1);
    return shown;
}

// The old file is removed first, so empty text really leaves none. The stream is a temporary and
// closes at the end of its statement, so the file is complete on return.
void GlobalMapTest::MapFile(const std::string& text)
{
    std::filesystem::remove(mapFile);
    if (!text.empty())
        std::ofstream(mapFile, std::ios::binary) << text;
}

std::string GlobalMapTest::MapFileOf(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<GlobalMap>" + body + "</GlobalMap>\n";
}

// In the order of the map's list, which is level order; a map must have been made.
std::vector<int> GlobalMapTest::PinKinds() const
{
    std::vector<int> kinds;
    for (const GlobalMapPin& pin : map->pins)
        kinds.push_back(pin.kind);
    return kinds;
}

// The sprites still belong to the map, so the pointers are good only as long as it keeps them.
std::vector<AmbientSprite*> GlobalMapTest::Sprites(int kind) const
{
    std::vector<AmbientSprite*> found;
    for (AmbientSprite* sprite : map->ownedSprites)
        if (sprite->kind == kind)
            found.push_back(sprite);
    return found;
}

// Counts the fog patches whose timer is running above zero; idle patches stand at 0.
int GlobalMapTest::DissolvingFog() const
{
    int count = 0;
    for (AmbientSprite* sprite : Sprites(SpriteFogWar))
        count += sprite->fogTimer > 0 ? 1 : 0;
    return count;
}

// Matches the full path, whose process number tells this file from those of tests running beside
// it.
std::vector<std::string> GlobalMapTest::MapFileLines(size_t mark) const
{
    std::vector<std::string> found;
    const std::vector<std::string> lines = LogCapture::Taken();
    for (size_t i = mark; i < lines.size(); ++i)
        if (lines[i].find(mapFile) != std::string::npos)
            found.push_back(lines[i]);
    return found;
}

// Takes lines that begin with the prefix, not those that merely contain it. A mark at or past the
// log's end gives an empty list.
std::vector<std::string> GlobalMapTest::ProblemsSince(size_t mark)
{
    std::vector<std::string> found;
    const std::vector<std::string> lines = LogCapture::Taken();
    for (size_t i = mark; i < lines.size(); ++i)
        if (lines[i].rfind("error: ", 0) == 0 || lines[i].rfind("warning: ", 0) == 0)
            found.push_back(lines[i]);
    return found;
}

} // namespace maptest
