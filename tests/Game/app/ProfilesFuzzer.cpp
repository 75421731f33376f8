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
#include <string>
#include <vector>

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

std::string Repeated(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Valid profiles, and the shapes a hostile or damaged file takes: huge and negative indices,
// long lists and names, deep nesting, many players, a cut file, UTF-16 of an odd length, garbage,
// characters beyond 16 bits and characters XML forbids.
std::vector<std::string> Seeds()
{
    const std::string valid =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Profiles currentID=\"0000000B\">"
        "<Player name=\"Anna\" uid=\"0000000A\" flags=\"4294967290\" trophies=\"3,0,7\" "
        "isWindowed=\"true\" soundVolume=\"40\" musicVolume=\"90\" profileVersion=\"2\"/>"
        "<Player name=\"Bo\" uid=\"0000000b\" currentCareerLevel=\"9\" numCareerLevelsCompleted=\"-2\">"
        "<CareerRecord levelName=\"b\" days=\"3\" scores=\"120\" isExpertResult=\"true\"/>"
        "<SandboxRecord levelName=\"s\"/><Other/></Player></Profiles>";
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("<Profiles><Player name=\"W\"/></Profiles>"))
        utf16 += std::string{c, '\0'};
    return {
        valid,
        "<Profiles current=\"Bo\"><Player name=\"Bo\" profileVersion=\"3\"/><Player name=\"Bo\"/>"
        "<Player name=\"Cy\"/></Profiles>",
        "<Profiles><Player name=\"A\" uid=\"00000001\"/><Player name=\"B\" uid=\"00000001\"/>",
        "<Players><Player name=\"A\"/></Players>",
        "<Profiles><Player name=\"Huge\" currentCareerLevel=\"2147483647\" numCareerLevelsCompleted=\"-2147483648\" "
        "currentSandboxLevel=\"99999999999\" soundVolume=\"-5\" musicVolume=\"100000\" "
        "trophies=\"2147483647,-2147483648,-1,36001\"><CareerRecord levelName=\"a\" days=\"-2147483648\" "
        "scores=\"18446744073709551615\"/></Player></Profiles>",
        "<Profiles><Player name=\"Long\" trophies=\"" + Repeated("1,", 20000) + "1\"/></Profiles>",
        "<Profiles><Player name=\"" + Repeated("n", 100000) + "\"/></Profiles>",
        "<Profiles><Player name=\"Deep\">" + Repeated("<a>", 5000) + Repeated("</a>", 5000) + "</Player></Profiles>",
        "<Profiles>" + Repeated("<Player name=\"P\"><CareerRecord levelName=\"a\"/></Player>", 2000) + "</Profiles>",
        valid.substr(0, valid.size() / 2),
        utf16.substr(0, utf16.size() - 1),
        "\x89PNG\r\n\x1A\n\x01\x02garbage\xFF\xFE",
        "<Profiles><Player name=\"\xF0\x9F\x98\x80&#x1F600;&#1;&#0;&#xD800;&#xFFFF;&#9;&#10;&#13;\"/></Profiles>",
    };
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    PlantSeeds(*argc, *argv, Seeds());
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
