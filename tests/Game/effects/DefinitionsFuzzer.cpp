// Reads each fuzzed file as the props, the distortion presets and the hidden-object catalogue.
// Truncated and broken documents must end every reader's walk (-timeout catches one that does
// not), and every preset read must give a grid the distortion can build and draw.

#include "Game/effects/decor/DecorDefinition.h"
#include "Game/effects/decor/DistortionPreset.h"
#include "Game/effects/decor/GridDistortion.h"
#include "Game/hiddenobjects/HiddenObjectCatalog.h"
#include "tests/Engine/foundation/FuzzSeeds.h"

namespace {

std::string inputPath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    PlantSeeds(*argc, *argv,
               {
                   "<?xml version=\"1.0\"?><Props><Decor name=\"A\" image=\"Images/A\" zorder=\"-1\" "
                   "origin=\"3 4\" type=\"moving\" speed=\"1 2\"/><G><Decor name=\"B\" lightspeed=\"0.5\" "
                   "alfa=\"0.2\" offsetFlying=\"3\" additive=\"true\"/></G></Props>",
                   "<Presets><RopeTails gridSize=\"4 8\" amplitudeX=\"0.01\" frequencyX=\"1\" lengthX=\"0\" "
                   "phaseOffsetY=\"0.5\"/><ShipTails gridSize=\"-1 99999\"/></Presets>",
                   "<Objects><Object name=\"Ship.Anchor\" image=\"/Ship/Anchor\" interfaceImg=\"/Ship/AnchorI\" "
                   "defaultValues=\"Gold:5,ItemAxe:1\"/><Object image=\"/x\"/></Objects>",
                   "<Props><Decor name=\"C\" ima",
               });
    inputPath = FuzzInputPath("fuzz_definitions");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzInput(inputPath, data, size);
    const String path(inputPath.c_str());

    LoadDecorDefinitions(path);
    ClearDecorDefinitions();

    LoadDistortionPresets(path);
    for (const auto& [name, preset] : DistortionPresets) {
        GridDistortion grid;
        grid.SetPreset(preset);
        grid.Update(0.5f);
        const DistortionPreset& used = grid.GetPreset();
        if (grid.GetVertices().GetCount() != (used.gridSizeX + 1) * (used.gridSizeY + 1))
            __builtin_trap();
    }
    DistortionPresets.clear();

    LoadHiddenObjectCatalog(path);
    ClearHiddenObjectCatalog();
    return 0;
}
