/*
 * Writes a zip archive into one byte vector. Each entry adds a local header, its name and its
 * bytes, while its central directory record collects in a second vector that is appended after the
 * last entry. Both records get their common fields from PutCommon, and numbers are written low
 * byte first. Sizes and offsets are cut to 32 bits and entry counts to 16, so archives must stay
 * small.
 */
#include "tests/Engine/runtime/resources/ZipWriter.h"

#include <zlib.h>

#include <stdexcept>

namespace testzip {

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data)
{
    z_stream z{};
    // Negative window bits produce a raw deflate stream without the zlib header and trailer, which
    // is the form zip entries use.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // With room for the worst case, a single deflate call can finish the stream; a result other
    // than Z_STREAM_END is therefore an error.
    std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(data.size())));
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    int result = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (result != Z_STREAM_END)
        throw std::runtime_error("deflate failed");
    return out;
}

// The part shared by the local header and the central directory record.
void PutCommon(std::vector<uint8_t>& out, const Entry& entry, uint32_t crc, size_t stored)
{
    Put16(out, 20);  // version needed
    Put16(out, 0);   // flags
    Put16(out, entry.deflate ? 8 : 0);
    Put16(out, 0);       // time
    Put16(out, 0x0021);  // 1980-01-01
    Put32(out, crc ^ entry.crcDamage);
    Put32(out, static_cast<uint32_t>(stored));
    Put32(out, static_cast<uint32_t>(entry.data.size()));
    Put16(out, static_cast<uint32_t>(entry.name.size()));
    Put16(out, 0);  // extra field
}

}  // namespace

std::vector<uint8_t> Build(const std::vector<Entry>& entries)
{
    std::vector<uint8_t> out, directory;
    for (const Entry& entry : entries) {
        uint32_t crc = static_cast<uint32_t>(crc32(0, entry.data.data(), static_cast<uInt>(entry.data.size())));
        std::vector<uint8_t> stored = entry.deflate ? Deflate(entry.data) : entry.data;
        // Taken before the local header is appended, so the directory record points at the
        // header's signature.
        uint32_t offset = static_cast<uint32_t>(out.size());
        Put32(out, 0x04034B50);
        PutCommon(out, entry, crc, stored.size());
        out.insert(out.end(), entry.name.begin(), entry.name.end());
        out.insert(out.end(), stored.begin(), stored.end());

        Put32(directory, 0x02014B50);
        Put16(directory, 20);  // made by
        // The same arguments as for the local header, so both records agree even when the checksum
        // is damaged.
        PutCommon(directory, entry, crc, stored.size());
        Put16(directory, 0);  // comment
        Put16(directory, 0);  // disk
        Put16(directory, 0);  // internal attributes
        Put32(directory, 0);  // external attributes
        Put32(directory, offset);
        directory.insert(directory.end(), entry.name.begin(), entry.name.end());
    }
    uint32_t directoryOffset = static_cast<uint32_t>(out.size());
    out.insert(out.end(), directory.begin(), directory.end());
    Put32(out, 0x06054B50);
    Put16(out, 0);
    Put16(out, 0);
    // The entry count appears twice, for this disk and for the whole archive.
    Put16(out, static_cast<uint32_t>(entries.size()));
    Put16(out, static_cast<uint32_t>(entries.size()));
    Put32(out, static_cast<uint32_t>(directory.size()));
    Put32(out, directoryOffset);
    Put16(out, 0);
    return out;
}

}  // namespace testzip
