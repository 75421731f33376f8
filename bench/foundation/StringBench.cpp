// String against std::string, side by side: copy, compare, hash and append.

#include "Engine/foundation/String.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace {

// Times matching operations on String and std::string over a short or a long text chosen by the
// benchmark argument. Source texts are made before the loop, so their construction is not
// measured, while the append pair grows a new string in every pass. DoNotOptimize takes each
// result, which keeps the compiler from dropping the work. Hashing has two String versions, one
// through the object and one over raw characters, against a single std::string version.
const char* const ShortText = "Fonts/Resource";
const char* const LongText =
    "Images/Constructions/MainBuilding/Upgrade/Level3/Shadow/Frames/MainBuildingUpgradeShadow_0042";

const char* TextOf(const benchmark::State& state)
{
    // Any argument other than 0 picks the long text. A benchmark that calls this must be
    // registered with an argument.
    return state.range(0) == 0 ? ShortText : LongText;
}

void StringCopy(benchmark::State& state)
{
    String source(TextOf(state));
    for (auto _ : state) {
        // The copy dies at the end of the pass, so its destruction is timed too.
        String copy(source);
        benchmark::DoNotOptimize(copy);
    }
}

void StdStringCopy(benchmark::State& state)
{
    std::string source(TextOf(state));
    for (auto _ : state) {
        std::string copy(source);
        benchmark::DoNotOptimize(copy);
    }
}

// Equal texts in separate blocks: the worst case, every byte is looked at.
void StringCompare(benchmark::State& state)
{
    String a(TextOf(state));
    String b(TextOf(state));
    for (auto _ : state)
        benchmark::DoNotOptimize(a.Compare(b));
}

void StdStringCompare(benchmark::State& state)
{
    std::string a(TextOf(state));
    std::string b(TextOf(state));
    for (auto _ : state)
        benchmark::DoNotOptimize(a.compare(b));
}

// Equality of different texts of the same length: String answers from the cached hashes.
void StringEqualsDifferent(benchmark::State& state)
{
    std::string text(TextOf(state));
    String a(text.c_str());
    // Only the last byte changes, "Fonts/Resource" becoming "Fonts/Resourc#", so neither the
    // length nor an early byte tells the texts apart.
    text.back() = '#';
    String b(text.c_str());
    for (auto _ : state)
        benchmark::DoNotOptimize(a == b);
}

void StdStringEqualsDifferent(benchmark::State& state)
{
    std::string a(TextOf(state));
    std::string b = a;
    b.back() = '#';
    for (auto _ : state)
        benchmark::DoNotOptimize(a == b);
}

void StringHashCached(benchmark::State& state)
{
    // One unchanged object serves all passes, unlike StringHashCompute, which hashes the
    // characters anew.
    String s(TextOf(state));
    for (auto _ : state)
        benchmark::DoNotOptimize(s.GetHash());
}

void StringHashCompute(benchmark::State& state)
{
    const char* text = TextOf(state);
    // Measured before the loop to keep the search for the terminator out of the timing.
    int length = static_cast<int>(std::char_traits<char>::length(text));
    for (auto _ : state) {
        // Hides the pointer's value from the compiler, which could otherwise work out the hash
        // once and reuse it.
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(String::ComputeHash(text, length));
    }
}

void StdStringHash(benchmark::State& state)
{
    std::string s(TextOf(state));
    // std::string stores no hash, so this compares with StringHashCompute rather than with the
    // cached case.
    std::hash<std::string> hash;
    for (auto _ : state)
        benchmark::DoNotOptimize(hash(s));
}

// Builds a text from 64 pieces, as path and log building does.
void StringAppend(benchmark::State& state)
{
    for (auto _ : state) {
        // Starting empty makes growth part of the cost: 64 pieces of 6 bytes end at 384 bytes.
        String s;
        for (int i = 0; i < 64; ++i)
            s += "piece/";
        benchmark::DoNotOptimize(s);
    }
}

void StdStringAppend(benchmark::State& state)
{
    for (auto _ : state) {
        std::string s;
        for (int i = 0; i < 64; ++i)
            s += "piece/";
        benchmark::DoNotOptimize(s);
    }
}

}  // namespace

// Argument 0: a 14-byte text (inside std::string's small buffer); 1: a 94-byte text.
BENCHMARK(StringCopy)->Arg(0)->Arg(1);
BENCHMARK(StdStringCopy)->Arg(0)->Arg(1);
BENCHMARK(StringCompare)->Arg(0)->Arg(1);
BENCHMARK(StdStringCompare)->Arg(0)->Arg(1);
BENCHMARK(StringEqualsDifferent)->Arg(0)->Arg(1);
BENCHMARK(StdStringEqualsDifferent)->Arg(0)->Arg(1);
BENCHMARK(StringHashCached)->Arg(0)->Arg(1);
BENCHMARK(StringHashCompute)->Arg(0)->Arg(1);
BENCHMARK(StdStringHash)->Arg(0)->Arg(1);
// No argument here, as the append pair does not call TextOf.
BENCHMARK(StringAppend);
BENCHMARK(StdStringAppend);

BENCHMARK_MAIN();
