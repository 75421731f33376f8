#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A zip archive written with minizip, with a fixed date on every entry so that
// the archive is the same bytes on every run.
class ZipWriter
{
public:
    // Throws std::runtime_error when the archive cannot be created.
    explicit ZipWriter(const std::filesystem::path& path);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // compress: deflate; otherwise stored (for entries that are compressed already).
    void Add(const std::string& entryName, const std::vector<uint8_t>& bytes, bool compress);
    void Add(const std::string& entryName, const std::string& text);
    // Closes the archive; throws when the central directory cannot be written.
    void Close();

private:
    void* zip_ = nullptr;
};
