// Reads fuzzed files as CSV rows and as the localized-text table.

#include "Engine/foundation/CsvReader.h"
#include "Engine/foundation/LocalizedText.h"
#include "tests/Engine/foundation/FuzzSeeds.h"


namespace {

// Set once at start-up; each run overwrites the same file, because the reader takes a path and not
// a buffer.
std::string inputPath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    using namespace std::string_literals;
    // The s suffix keeps the NUL bytes of the UTF-16 seeds; a plain literal would end at the first
    // one.
    PlantSeeds(*argc, *argv,
               {
                   "key,english,german\r\nMenu.Play,Play,Spielen\r\nMenu.Quit,\"Quit, now\",Beenden\r\n",
                   "\xEF\xBB\xBFkey,jp\n\"a\"\"b\",\"line\nfeed\\n\"\n,empty\n",
                   "\xFF\xFEk\0,\0e\0n\0\n\0x\0,\0\x3D\xD8\x00\xDE\n\0"s,
                   "\xFE\xFF\0k\0,\0\"\0\"\0,\xD8\x3D\xDE\x00"s,
                   "key,english\nq,\\q\\\\\\",
               });
    inputPath = FuzzInputPath("fuzz_csv");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzInput(inputPath, data, size);
    {
        // The block destroys the reader before the same path is loaded again below.
        CsvReader reader(inputPath.c_str());
        Array<WString> cells;
        size_t characters = 0;
        while (reader.ReadRow(cells)) {
            for (const WString& cell : cells)
                characters += static_cast<size_t>(cell.GetLength());
        }
        // Every character comes from at least one byte of the file.
        if (characters > size)
            __builtin_trap();
    }
    // The language follows from the input size, so a given input repeats exactly.
    LocalizedText::Load(inputPath.c_str(), size % 2 ? "english" : "jp");
    LocalizedText::Get("Menu.Play");
    // The loaded texts are shared state and must not carry over into the next input.
    LocalizedText::Clear();
    return 0;
}
