/*
 * Writes a zip archive through one minizip handle, opening, filling and closing one entry per Add.
 * Close must come last and throws on failure. The destructor closes the archive only if Close
 * never ran, and drops the result.
 */
#include "tools/ZipWriter.h"

#include <zip.h>

#include <stdexcept>

ZipWriter::ZipWriter(const std::filesystem::path& path)
{
    zip_ = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip_)
        throw std::runtime_error("cannot create zip archive '" + path.string() + "'");
}

ZipWriter::~ZipWriter()
{
    if (zip_)
        zipClose(zip_, nullptr);
}

void ZipWriter::Add(const std::string& entryName, const std::vector<uint8_t>& bytes, bool compress)
{
    zip_fileinfo info{};
    // tm_mon stays 0, which is January, so entries are dated 1 January 1980.
    info.tmz_date.tm_mday = 1;
    info.tmz_date.tm_year = 1980;
    if (zipOpenNewFileInZip(zip_, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, compress ? Z_DEFLATED : 0,
                            compress ? Z_DEFAULT_COMPRESSION : 0) != ZIP_OK ||
        zipWriteInFileInZip(zip_, bytes.data(), static_cast<unsigned>(bytes.size())) != ZIP_OK ||
        zipCloseFileInZip(zip_) != ZIP_OK)
        throw std::runtime_error("cannot write zip entry '" + entryName + "'");
}

void ZipWriter::Add(const std::string& entryName, const std::string& text)
{
    Add(entryName, std::vector<uint8_t>(text.begin(), text.end()), true);
}

void ZipWriter::Close()
{
    void* zip = zip_;
    // Cleared before zipClose, so the destructor does not close the handle again if this throws.
    zip_ = nullptr;
    if (zipClose(zip, nullptr) != ZIP_OK)
        throw std::runtime_error("cannot finish zip archive");
}
