// The game's data: a full balance file and a full level list read from disk, and the parsers and
// formatters that the HUD and the loaders call most.

#include "Game/app/Balance.h"
#include "Game/app/Formatting.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/ValueParsing.h"
#include "Game/buildings/BuildingTypes.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A text of the right form for each kind of setting.
const char* SampleText(const char* kind)
{
    // A std::string makes the comparisons below look at the characters and not at the pointers.
    std::string k = kind;
    if (k == "Int" || k == "IntAsFloat")
        return "12";
    if (k == "Bool")
        return "true";
    if (k == "Flag")
        return "True";
    if (k == "IntRange" || k == "PixelPair")
        return "4 8";
    if (k == "IntList")
        return "10,20,30,40";
    if (k == "FloatList")
        return "0.5,1.5,2.5";
    if (k == "Resources")
        return "Gold:10,Wood:5";
    // Every kind not named above gets two numbers.
    return "1.5 2.5";
}

// Every setting once, every building type with two upgrades, every item and enemy.
std::string FullBalanceFile()
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<BalanceSettings>\n";
// Turns one entry of the settings list into an element: kind Int with key K adds <K>12</K>.
// Further arguments of the entry are ignored. A new kind needs a line in SampleText unless two
// numbers suit it.
#define ZV_SAMPLE(kind, key, ...) xml += std::string("  <" #key ">") + SampleText(#kind) + "</" #key ">\n";
    ZV_BALANCE_SETTINGS(ZV_SAMPLE)
#undef ZV_SAMPLE
    xml += "  <Debug scaleResources=\"false\" bonusDropWay=\"bonusOnGrass\" jumpResources=\"true\"/>\n";
    xml += "  <Constructions>\n";
    // Count and names come from the game's own table, so a new building type enters the file
    // without a change here.
    for (int type = 0; type < BuildingTypeCount; ++type) {
        std::string name = GetBuildingTypeName(type);
        xml += "    <" + name + " cost=\"Gold:20,Wood:10\" costTime=\"12\" maxWorkers=\"2\" maxTenants=\"3\"";
        xml += " interfaceRect=\"0 0 64 48\" origin=\"32 40\" squaresOccupied=\"2 2\">\n";
        xml += "      <Upgrade cost=\"Gold:40\" maxTenants=\"5\"/>\n      <Upgrade cost=\"Gold:80\" income=\"3\"/>\n";
        xml += "    </" + name + ">\n";
    }
    xml += "  </Constructions>\n  <Items>\n";
    // The last item type is included, unlike the building count above, which is one past the end.
    for (int item = FirstItemType; item <= LastItemType; ++item)
        xml += "    <Item" + std::string(GetResourceTypeKey(item).CStr()) + " Value=\"1.5\"/>\n";
    xml += "  </Items>\n  <Enemies>\n    <Savage Health=\"3\" StolenResourcesCount=\"5 10\"/>\n";
    xml += "    <Ogre Health=\"5\"/>\n  </Enemies>\n</BalanceSettings>\n";
    return xml;
}

std::string LevelListFile(int levels)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Levels>\n";
    for (int i = 0; i < levels; ++i) {
        std::string name = "Level" + std::to_string(i);
        // Level 2 is written with unlock "Level3" and mapPos "80 300".
        xml += "  <Level name=\"" + name + "\" unlock=\"Level" + std::to_string(i + 1) + "\" mapPos=\"" +
               std::to_string(i * 40) + " 300\" fireAvailable=\"true\" nameMusic=\"Music1\"/>\n";
    }
    return xml + "</Levels>\n";
}

String WriteTemporary(const char* name, const std::string& text)
{
    std::filesystem::path path = std::filesystem::temp_directory_path() / name;
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // loader opens it. Binary mode keeps the line ends as they are.
    std::ofstream(path, std::ios::binary) << text;
    return String(path.string().c_str());
}

void BalanceLoad(benchmark::State& state)
{
    // Kept for its size, which turns passes into bytes per second below. Every pass opens and
    // reads the file again, so file access is part of the result.
    std::string xml = FullBalanceFile();
    String path = WriteTemporary("bench_game_app_balance.xml", xml);
    for (auto _ : state)
        Balance::Load(path);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
    std::filesystem::remove(path.CStr());
}

void LevelListLoad(benchmark::State& state)
{
    String path = WriteTemporary("bench_game_app_levels.xml", LevelListFile(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        // Each pass starts with an empty list, not with the levels of the pass before.
        CareerLevels.Clear();
        LevelsDescription::Load(path);
    }
    std::filesystem::remove(path.CStr());
}

void GroupedNumber(benchmark::State& state)
{
    // These texts are shared state of the formatter, so they are set before the first call.
    SetNumberFormatTexts(u",", u"$%s", u"-$%s");
    // A negative number of seven digits needs a sign and two separators.
    int value = -1234567;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatGroupedInt(value, false));
        // A new value each time keeps the input from being constant. After 176367 passes it has
        // risen to 2, and from there on the numbers are positive.
        value += 7;
    }
}

void ResourceSetText(benchmark::State& state)
{
    // Only the first comma is followed by a space, so the parser meets both spellings.
    WString text(u"Gold:20, Wood:10,Food:5,ItemAxe:1");
    for (auto _ : state)
        benchmark::DoNotOptimize(ValueToResourceSet(text));
}

void BuildingTypeName(benchmark::State& state)
{
    // Built once, so that making the WString is not timed with the parsing.
    WString name(u"TreeJungle2");
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseBuildingType(name));
}

}  // namespace

BENCHMARK(BalanceLoad)->Unit(benchmark::kMicrosecond);
// The argument is the number of levels in the generated list.
BENCHMARK(LevelListLoad)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(GroupedNumber);
BENCHMARK(ResourceSetText);
BENCHMARK(BuildingTypeName);

BENCHMARK_MAIN();
