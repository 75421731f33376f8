#pragma once
// A temporary working folder for a level benchmark: the generated balance settings and decor
// definitions written and loaded, and Data/Levels ready for maps. Leaving it goes back to the
// previous working folder and removes it.

#include <filesystem>
#include <string>

class BenchFolder {
public:
    // The folder "bench-level-<name>-<pid>" in the system's temporary folder.
    explicit BenchFolder(const std::string& name);
    ~BenchFolder();
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    static void Write(const std::filesystem::path& path, const std::string& text);

private:
    std::filesystem::path folder, previous;
};
