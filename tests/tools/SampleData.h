#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The data set the build generated beside the test programs.
inline std::filesystem::path SampleDataDir() { return ZV_SAMPLE_DATA_DIR; }

// Every regular file below a folder, as sorted relative paths with '/'.
std::vector<std::string> FilesBelow(const std::filesystem::path& root);

// Files of the sample set with one of the extensions (without the dot).
std::vector<std::string> SampleFilesWithExtension(const std::vector<std::string>& extensions);

// The image file of a resource name: the first of the engine's extensions
// (png, jpg, tga, dds, jpeg) that exists; empty when none does.
std::string FindImageFile(const std::filesystem::path& root, const std::string& name);

// The whitespace-separated integers of an attribute ("0 0 48 72").
std::vector<int> ParseInts(const std::string& text);
