#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct DataSetReport
{
    std::vector<std::string> files; // relative paths, in writing order
    uint64_t bytes = 0;
    int commonResources = 0; // the counts written to Version.xml
    int totalResources = 0;
};

// Writes the whole sample data set into `root` (the game's "Data" folder).
// Throws std::runtime_error on any failure to write.
DataSetReport GenerateDataSet(const std::filesystem::path& root);
