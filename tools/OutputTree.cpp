/*
 * Turns relative names into files below one root folder and keeps a list of them and a byte total.
 * Both Write forms end in WriteBytes, while Prepare and Account split the same bookkeeping for a
 * caller that writes the file itself. One mutex guards the list, the total and the making of
 * folders; the file contents are written outside it, so threads don't wait for each other's disk
 * work.
 */
#include "tools/OutputTree.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

OutputTree::OutputTree(std::filesystem::path root) : root_(std::move(root)) {}

void OutputTree::Write(std::string_view relative, const std::vector<uint8_t>& bytes)
{
    WriteBytes(relative, bytes.data(), bytes.size());
}

void OutputTree::Write(std::string_view relative, std::string_view text)
{
    WriteBytes(relative, text.data(), text.size());
}

std::filesystem::path OutputTree::Checked(std::string_view relative) const
{
    // Names come from the generator's own tables; refuse anything that would
    // leave the root all the same, so a typo cannot write elsewhere.
    const std::filesystem::path rel(relative);
    // The search for ".." looks at the raw text, so a name like "a..b" is refused too.
    if (relative.empty() || rel.is_absolute() || relative.find("..") != std::string_view::npos)
        throw std::runtime_error("refusing output path '" + std::string(relative) + "'");
    const std::filesystem::path path = root_ / rel;
    std::lock_guard<std::mutex> hold(lock_);
    std::filesystem::create_directories(path.parent_path());
    return path;
}

std::filesystem::path OutputTree::Prepare(std::string_view relative)
{
    std::filesystem::path path = Checked(relative);
    // Checked has released the lock by now; std::mutex is not recursive, so calling it with the
    // lock held would hang.
    std::lock_guard<std::mutex> hold(lock_);
    written_.emplace_back(relative);
    return path;
}

void OutputTree::Account(uint64_t bytes)
{
    std::lock_guard<std::mutex> hold(lock_);
    bytes_ += bytes;
}

std::vector<std::string> OutputTree::Written() const
{
    std::lock_guard<std::mutex> hold(lock_);
    std::vector<std::string> sorted = written_;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

uint64_t OutputTree::BytesWritten() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return bytes_;
}

void OutputTree::WriteBytes(std::string_view relative, const void* data, size_t size)
{
    const std::filesystem::path path = Checked(relative);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot create '" + path.string() + "'");
    const bool ok = std::fwrite(data, 1, size, file) == size;
    // fclose comes first in the test so that the file is closed even after a short write. It also
    // flushes the buffer, so a full disk may show up only here.
    if (std::fclose(file) != 0 || !ok)
        throw std::runtime_error("cannot write '" + path.string() + "'");
    // A failed write has thrown before this point and is never recorded.
    std::lock_guard<std::mutex> hold(lock_);
    written_.emplace_back(relative);
    bytes_ += size;
}
