// Reads fuzzed files as profiles.xml, saves what was read, reads that and saves again: nothing
// may crash, and the two saved files must be the same bytes.

#include "Game/app/LevelsDescription.h"
#include "Game/app/PlayerProfile.h"
#include "Game/app/ProfilesFile.h"
#include "tests/Engine/foundation/FuzzSeeds.h"

#include <fstream>
#include <iterator>

namespace {

std::string inputPath;
std::string firstSave;
std::string secondSave;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Reads the file, and saves it with the current profile the application would pick.
bool LoadAndSave(const std::string& from, const std::string& to)
{
    Array<PlayerProfile*> profiles;
    const ProfilesFileReading reading = ReadProfilesFile(String(from.c_str()), profiles);
    const PlayerProfile* current = reading.current;
    if (!current && !profiles.IsEmpty())
        current = profiles[0];
    const bool saved = WriteProfilesFile(String(to.c_str()), profiles, current);
    for (PlayerProfile* profile : profiles)
        delete profile;
    return saved;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    PlantSeeds(*argc, *argv,
               {
                   "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Profiles currentID=\"0000000B\">"
                   "<Player name=\"Anna\" uid=\"0000000A\" flags=\"4294967290\" trophies=\"3,0,7\" "
                   "isWindowed=\"true\" soundVolume=\"40\" musicVolume=\"90\" profileVersion=\"2\"/>"
                   "<Player name=\"Bo\" uid=\"0000000b\" currentCareerLevel=\"9\" numCareerLevelsCompleted=\"-2\">"
                   "<CareerRecord levelName=\"b\" days=\"3\" scores=\"120\" isExpertResult=\"true\"/>"
                   "<SandboxRecord levelName=\"s\"/><Other/></Player></Profiles>",
                   "<Profiles current=\"Bo\"><Player name=\"Bo\" profileVersion=\"3\"/><Player name=\"Bo\"/>"
                   "<Player name=\"Cy\"/></Profiles>",
                   "<Profiles><Player name=\"A\" uid=\"00000001\"/><Player name=\"B\" uid=\"00000001\"/>",
                   "<Players><Player name=\"A\"/></Players>",
               });
    inputPath = FuzzInputPath("fuzz_profiles");
    firstSave = inputPath + ".first.xml";
    secondSave = inputPath + ".second.xml";
    // A small career list, so that indices are held to it and records find their levels.
    for (const char* name : {"a", "b", "c"}) {
        LevelDescription level;
        level.name = name;
        CareerLevels.Add(level);
    }
    LevelsLoaded = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzInput(inputPath, data, size);
    std::remove(firstSave.c_str());
    std::remove(secondSave.c_str());
    if (!LoadAndSave(inputPath, firstSave))
        return 0;
    if (!LoadAndSave(firstSave, secondSave))
        __builtin_trap();
    if (ReadAll(firstSave) != ReadAll(secondSave))
        __builtin_trap();
    return 0;
}
