// Decoding UTF-8 text in memory, loading the localized-text table from its CSV file, looking
// texts up, and writing, reading and saving a game-state dump.

#include "Engine/foundation/GameStateDump.h"
#include "Engine/foundation/LocalizedText.h"
#include "Engine/foundation/TextEncoding.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Runs the foundation code over generated input, made before the timed loop except in the dump
// round trip, which fills a new dump in each pass. Files go to one scratch folder that ScratchPath
// creates on demand, so the benchmarks can run alone or in any order. The two localized-text
// benchmarks share the static table behind LocalizedText and clear it when they finish. FillDump
// fixes the field order that WriteAndReadDump has to follow when reading.
std::string ScratchPath(const char* name)
{
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "bench_foundation";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

// Mostly ASCII markup with some Cyrillic text, as in the level files.
std::vector<uint8_t> LevelLikeUtf8(size_t size)
{
    // The name holds three two-byte characters, so the decoder also leaves its ASCII path on every
    // line.
    const std::string line = "<Building type=\"hut\" x=\"12\" y=\"40\" name=\"\xD0\x94\xD0\xBE\xD0\xBC\"/>\n";
    std::vector<uint8_t> bytes;
    // Whole lines are added, so the result may pass size by less than one line but never ends
    // inside a character.
    while (bytes.size() < size)
        bytes.insert(bytes.end(), line.begin(), line.end());
    return bytes;
}

void DecodeUtf8(benchmark::State& state)
{
    std::vector<uint8_t> bytes = LevelLikeUtf8(1 << 20);
    // One unit per byte is enough room, because every step stores one unit and the loop goes on
    // only if at least one byte was used.
    std::vector<char16_t> text(bytes.size());
    for (auto _ : state) {
        const uint8_t* p = bytes.data();
        int left = static_cast<int>(bytes.size());
        size_t n = 0;
        // Starts at 1 just to enter the loop. A decoder result of 0 bytes used ends it, which
        // rules out an endless loop.
        int used = 1;
        while (left > 0 && used > 0) {
            text[n++] = DecodeUtf8Char(p, left, used);
            p += used;
            left -= used;
        }
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

std::string WriteTextCsv(int rows)
{
    std::string path = ScratchPath("Text.csv");
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fputs("\xEF\xBB\xBFkey,english,german\r\n", file);
    // The English text is quoted because it contains a comma. The German one ends in a written-out
    // backslash and n, ahead of the real line end.
    for (int i = 0; i < rows; ++i)
        std::fprintf(file, "Level.Goal.%d,\"Build %d huts, then wait\",Baue %d H\xC3\xBCtten\\n\r\n", i, i, i);
    std::fclose(file);
    return path;
}

void LoadLocalizedText(benchmark::State& state)
{
    std::string path = WriteTextCsv(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Each pass loads into an empty table instead of over the rows of the last pass; the
        // clearing is timed as well.
        LocalizedText::Clear();
        LocalizedText::Load(path.c_str(), "german");
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    LocalizedText::Clear();
}

void LookUpLocalizedText(benchmark::State& state)
{
    LocalizedText::Load(WriteTextCsv(2000).c_str(), "english");
    std::vector<String> keys;
    // Takes rows 0, 7, 14 up to 1995, which gives 286 keys that all exist in the file. They are
    // built ahead so that only the lookup is timed.
    for (int i = 0; i < 2000; i += 7)
        keys.push_back(("Level.Goal." + std::to_string(i)).c_str());
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LocalizedText::Get(keys[next]));
        next = (next + 1) % keys.size();
    }
    LocalizedText::Clear();
}

void FillDump(GameStateDump& dump, int records)
{
    for (int i = 0; i < records; ++i) {
        // The order int, vector, byte, string is a contract with the reading loop; change both
        // together.
        dump.WriteInt32(int32_t{i});
        dump.WriteVector2(Vector2(static_cast<float>(i), 2.5f));
        dump.WriteUInt8(1);
        dump.WriteString("Building.Hut");
    }
}

void WriteAndReadDump(benchmark::State& state)
{
    const int records = 10000;
    for (auto _ : state) {
        GameStateDump dump;
        FillDump(dump, records);
        // Writing leaves the position at the end, so reading has to go back to the first record.
        dump.Rewind();
        for (int i = 0; i < records; ++i) {
            benchmark::DoNotOptimize(dump.ReadInt32());
            benchmark::DoNotOptimize(dump.ReadVector2());
            benchmark::DoNotOptimize(dump.ReadUInt8());
            benchmark::DoNotOptimize(dump.ReadString());
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * records);
}

// Dominated by the sync that makes the save durable.
void SaveDump(benchmark::State& state)
{
    GameStateDump dump;
    // Filled once; the passes save the same content to the same path.
    FillDump(dump, 40000);
    std::string path = ScratchPath("level.sav");
    for (auto _ : state)
        benchmark::DoNotOptimize(dump.SaveToFile(path.c_str()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * dump.GetBytes().GetCount());
}

}  // namespace

BENCHMARK(DecodeUtf8);
BENCHMARK(LoadLocalizedText)->Arg(2000);
BENCHMARK(LookUpLocalizedText);
BENCHMARK(WriteAndReadDump);
BENCHMARK(SaveDump)->Unit(benchmark::kMillisecond);
