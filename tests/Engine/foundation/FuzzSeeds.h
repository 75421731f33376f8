#pragma once
// Seeds for a fuzzer's corpus, written by the fuzzer itself (from LLVMFuzzerInitialize) so that
// no binary input is kept in the repository. The corpus folder is the first argument that is
// not an option; seeds go into it only while it is empty.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

inline void PlantSeeds(int argc, char** argv, const std::vector<std::string>& seeds)
{
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-')
            continue;
        std::filesystem::path corpus(argv[i]);
        std::error_code error;
        std::filesystem::create_directories(corpus, error);
        if (!std::filesystem::is_empty(corpus, error) || error)
            return;
        for (size_t n = 0; n < seeds.size(); ++n) {
            std::ofstream out(corpus / ("seed-" + std::to_string(n)), std::ios::binary);
            out.write(seeds[n].data(), static_cast<std::streamsize>(seeds[n].size()));
        }
        return;
    }
}

// A scratch file for inputs that must be read from disk, one per fuzzer process, removed at
// exit.
inline std::string FuzzInputPath(const char* fuzzer)
{
    static std::filesystem::path folder;
    folder = std::filesystem::temp_directory_path() / (std::string(fuzzer) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    return (folder / "input").string();
}

inline void WriteFuzzInput(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    if (size > 0)
        std::fwrite(data, 1, size, file);
    std::fclose(file);
}
