#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// The folder the data set is written into. Every writer goes through it, so
// that folders are made on demand and the list of written files is known.
// Safe to use from several threads.
class OutputTree
{
public:
    explicit OutputTree(std::filesystem::path root);

    // Writes (or overwrites) one file below the root; `relative` uses '/'.
    // Throws std::runtime_error when the file cannot be written.
    void Write(std::string_view relative, const std::vector<uint8_t>& bytes);
    void Write(std::string_view relative, std::string_view text);

    // For writers that need a file name (the zip library): makes the folder,
    // records the file and returns its full path; the caller writes it and
    // reports its size with Account.
    std::filesystem::path Prepare(std::string_view relative);
    void Account(uint64_t bytes);

    const std::filesystem::path& Root() const { return root_; }
    // The written files in name order (tasks finish in any order).
    std::vector<std::string> Written() const;
    uint64_t BytesWritten() const;

private:
    std::filesystem::path Checked(std::string_view relative) const;
    void WriteBytes(std::string_view relative, const void* data, size_t size);

    std::filesystem::path root_;
    mutable std::mutex lock_;
    std::vector<std::string> written_;
    uint64_t bytes_ = 0;
};
