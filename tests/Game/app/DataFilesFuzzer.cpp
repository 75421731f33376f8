// Reads fuzzed files as the balance file, the level list and the product settings. Truncated
// and broken documents must end every loader's walk; -timeout catches one that does not.

#include "Game/app/Balance.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/ProductSettings.h"
#include "tests/Engine/foundation/FuzzSeeds.h"

namespace {

// Set once at start-up and reused for each input, which overwrites the file of the one before.
std::string inputPath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The seeds give the mutations a valid start for each loader: balance values, nested
    // constructions, items and enemies, a level inside a level, and product settings. The last two
    // end with their elements still open.
    PlantSeeds(*argc, *argv,
               {
                   "<?xml version=\"1.0\"?><B><PayDayTime>5</PayDayTime><Debug bonusDropWay=\"bonusOnGrass\"/>"
                   "<HumanWaitDelay>1 2</HumanWaitDelay><RoadCost>Wood:1</RoadCost><TrophyBathNeed>1,2"
                   "</TrophyBathNeed><HudEnabledRoads>1</HudEnabledRoads></B>",
                   "<B><Constructions><Hut cost=\"Gold:5\"><Upgrade maxTenants=\"2\"/></Hut><Cave/>"
                   "</Constructions><Items><ItemAxe Value=\"1\"/></Items><Enemies><Ogre Health=\"2\"/>"
                   "</Enemies></B>",
                   "<L><Level name=\"a\" unlock=\"b,c\" mapPos=\"1 2\"><Level name=\"x\"/></Level></L>",
                   "<V><product productName=\"P\" cheatsEnabled=\"true\"/><splash image=\"S\"/>"
                   "<purchaseButton show=\"true\" location=\"1 2\"/></V>",
                   "<B><Constructions><Hut>",
                   "<B><Unknown>",
               });
    inputPath = FuzzInputPath("fuzz_game_data_files");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The loaders take a path and not a buffer, so the bytes go through a file that all three read
    // in turn.
    WriteFuzzInput(inputPath, data, size);
    String path(inputPath.c_str());
    Balance::Load(path);
    // Holds for whatever the input contained: each building type has at least one upgrade entry
    // after a load. The trap turns a breach into a crash that the fuzzer reports.
    for (int type = 0; type < BuildingTypeCount; ++type) {
        if (Balance::GetBuildingSettings(type).upgrades.IsEmpty())
            __builtin_trap();
    }
    // The table must hold two thresholds per trophy even when the document gives a shorter or
    // longer list.
    if (Balance::TrophyThresholds.GetCount() != 2 * Balance::TrophyCount)
        __builtin_trap();

    LevelsDescription::Load(path);
    // The list is global, so it is emptied here to keep one input's levels out of the next run.
    CareerLevels.Clear();

    VersionSettings settings;
    ShellProductSettings shell;
    ReadVersionSettings(path, settings, shell);
    return 0;
}
