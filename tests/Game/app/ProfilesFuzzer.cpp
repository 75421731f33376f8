// Reads fuzzed documents as profiles.xml, saves what was read, reads that and saves again:
// nothing may crash, and the two saved documents must be the same bytes. Everything stays in
// memory: the file layer's sync would make each run take milliseconds.

#include "Engine/foundation/XmlReader.h"
#include "Engine/foundation/XmlWriter.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/PlayerProfile.h"
#include "Game/app/ProfilesFile.h"
#include "tests/Engine/foundation/FuzzSeeds.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Reads the document, and saves it with the current profile the application would pick;
// false when the writer failed.
bool LoadAndSave(const uint8_t* data, size_t size, Array<uint8_t>& saved)
{
    Array<uint8_t> bytes;
    bytes.SetCount(static_cast<int>(size));
    if (size > 0)
        std::memcpy(bytes.GetData(), data, size);
    XmlReader reader(bytes);
    Array<PlayerProfile*> profiles;
    const ProfilesFileReading reading = ReadProfiles(reader, String("profiles.xml"), profiles);
    const PlayerProfile* current = reading.current;
    if (!current && !profiles.IsEmpty())
        current = profiles[0];

    char* buffer = nullptr;
    size_t length = 0;
    FILE* file = open_memstream(&buffer, &length);
    if (!file)
        __builtin_trap();
    bool ok = false;
    {
        XmlWriter writer(file, XmlWriterSettings());
        WriteProfiles(writer, profiles, current);
        ok = writer.Close();
    }
    saved.SetCount(static_cast<int>(length));
    if (length > 0)
        std::memcpy(saved.GetData(), buffer, length);
    std::free(buffer);
    for (PlayerProfile* profile : profiles)
        delete profile;
    return ok;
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
    Array<uint8_t> first;
    if (!LoadAndSave(data, size, first))
        return 0;
    Array<uint8_t> second;
    if (!LoadAndSave(first.GetData(), static_cast<size_t>(first.GetCount()), second))
        __builtin_trap();
    if (first.GetCount() != second.GetCount() ||
        std::memcmp(first.GetData(), second.GetData(), static_cast<size_t>(first.GetCount())) != 0)
        __builtin_trap();
    return 0;
}
