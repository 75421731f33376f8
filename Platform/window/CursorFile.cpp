/*
 * Turns the bytes of a cursor file into one ARGB image with its hot spot. ParseCursorFile checks
 * the directory, keeps the entries whose data lies inside the file, sorts them by closeness to 32
 * x 32 and tries them until one decodes. DecodeEntry chooses the PNG or the DIB path by signature.
 * On the DIB path ReadDibLayout must succeed first, because the pixel readers index rows without
 * checking bounds themselves. Entry and Dib only point into the caller's buffer, which must stay
 * alive during the call.
 */
#include "Platform/window/CursorFile.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace plat {
namespace {

constexpr int kMaxSide = 256;
constexpr size_t kDirectoryHeader = 6;
constexpr size_t kDirectoryEntry = 16;
constexpr size_t kInfoHeader = 40;

// Built byte by byte, so neither the alignment of p nor the host's byte order matters; the caller
// guarantees that the bytes exist.
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

struct Entry {
    // Width and height are the directory's claim and serve only to rank entries; the decoded image
    // takes its size from its own header.
    int width;
    int height;
    int hotX;
    int hotY;
    const uint8_t* data;
    size_t size;
};

bool DecodePng(const Entry& entry, CursorImage& out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, entry.data, entry.size)) return false;
    // Checked before the pixel buffer is allocated, so a header claiming a huge image costs no
    // memory. Leaving before png_image_finish_read means freeing libpng's read state by hand.
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
        png_image_free(&image);
        return false;
    }
    // BGRA in memory is 0xAARRGGBB as a little-endian 32-bit word.
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * image.height);
    // Row stride 0 means tightly packed rows, which matches the buffer's width * height layout.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels = std::move(pixels);
    return true;
}

struct Dib {
    int width;
    int height;
    int bitsPerPixel;
    const uint8_t* palette;
    int paletteSize;
    const uint8_t* colour;  // bottom row first
    size_t colourStride;
    const uint8_t* mask;    // bottom row first; null when a 32-bit image leaves it out
    size_t maskStride;
};

bool ReadDibLayout(const Entry& entry, Dib& dib) {
    if (entry.size < kInfoHeader) return false;
    const uint8_t* h = entry.data;
    const uint32_t headerSize = Read32(h);
    const int32_t width = static_cast<int32_t>(Read32(h + 4));
    const int32_t doubleHeight = static_cast<int32_t>(Read32(h + 8));
    const uint16_t planes = Read16(h + 12);
    const uint16_t bits = Read16(h + 14);
    const uint32_t compression = Read32(h + 16);
    const uint32_t coloursUsed = Read32(h + 32);
    if (headerSize < kInfoHeader || headerSize > entry.size) return false;
    // The stored height counts the colour rows and the mask rows together, so 64 means a 32-row
    // image and the limit is twice kMaxSide.
    if (width < 1 || width > kMaxSide || doubleHeight < 2 || doubleHeight > 2 * kMaxSide) return false;
    if (planes != 1 || compression != 0) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;

    dib.width = width;
    dib.height = doubleHeight / 2;
    dib.bitsPerPixel = bits;
    dib.paletteSize = 0;
    if (bits <= 8) {
        const int full = 1 << bits;
        // A count of 0 means a full table, and a larger count is cut to what the index can reach:
        // at 4 bits, 0 and 300 both give 16.
        dib.paletteSize = coloursUsed == 0 || coloursUsed > static_cast<uint32_t>(full)
                              ? full
                              : static_cast<int>(coloursUsed);
    } else if (coloursUsed > 256) {
        return false;
    } else {
        dib.paletteSize = static_cast<int>(coloursUsed);  // an unused colour table: skipped
    }
    // Rows are padded to whole 32-bit words. A width of 33 at 1 bit gives (33 + 31) / 32 * 4 = 8
    // bytes; 32 at 24 bits gives 96.
    dib.colourStride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
    dib.maskStride = (static_cast<size_t>(width) + 31) / 32 * 4;

    size_t offset = headerSize;
    dib.palette = entry.data + offset;
    offset += static_cast<size_t>(dib.paletteSize) * 4;
    const size_t colourBytes = dib.colourStride * dib.height;
    const size_t maskBytes = dib.maskStride * dib.height;
    // The colour rows follow the palette, so this one test also proves that the palette lies
    // within the entry.
    if (offset + colourBytes > entry.size) return false;
    dib.colour = entry.data + offset;
    offset += colourBytes;
    dib.mask = offset + maskBytes <= entry.size ? entry.data + offset : nullptr;
    return dib.mask != nullptr || bits == 32;
}

uint32_t DibColour(const Dib& dib, const uint8_t* row, int x) {
    auto fromPalette = [&](int index) -> uint32_t {
        // A short palette can leave pixel indices without an entry; they read as black.
        if (index >= dib.paletteSize) return 0;
        const uint8_t* q = dib.palette + index * 4;
        return (static_cast<uint32_t>(q[2]) << 16) | (q[1] << 8) | q[0];
    };
    switch (dib.bitsPerPixel) {
    // The leftmost pixel is the highest bit: x = 10 reads bit 5 of byte 1.
    case 1: return fromPalette((row[x / 8] >> (7 - x % 8)) & 1);
    // The even pixel is in the high half of the byte, the odd one in the low half.
    case 4: return fromPalette((row[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F);
    case 8: return fromPalette(row[x]);
    case 24: {
        const uint8_t* q = row + x * 3;
        return (static_cast<uint32_t>(q[2]) << 16) | (q[1] << 8) | q[0];
    }
    // Only this depth fills the top byte; the others leave it 0, and DecodeDib supplies the alpha.
    default: return Read32(row + x * 4);  // 32: BGRA
    }
}

// Needs a non-null mask. DecodeDib calls it only without own alpha, and has by then refused a
// 32-bit image that lacks both.
bool MaskBit(const Dib& dib, int fileRow, int x) {
    const uint8_t* row = dib.mask + dib.maskStride * fileRow;
    return (row[x / 8] >> (7 - x % 8)) & 1;
}

bool DecodeDib(const Entry& entry, CursorImage& out) {
    Dib dib;
    if (!ReadDibLayout(entry, dib)) return false;
    std::vector<uint32_t> pixels(static_cast<size_t>(dib.width) * dib.height);

    // A 32-bit image with any alpha carries its own transparency; otherwise the mask does.
    bool ownAlpha = false;
    if (dib.bitsPerPixel == 32) {
        // One pixel with non-zero alpha settles it, so both loops stop there.
        for (int r = 0; r < dib.height && !ownAlpha; ++r)
            for (int x = 0; x < dib.width && !ownAlpha; ++x)
                ownAlpha = (DibColour(dib, dib.colour + dib.colourStride * r, x) >> 24) != 0;
        if (!ownAlpha && !dib.mask) return false;
    }

    for (int r = 0; r < dib.height; ++r) {
        const uint8_t* row = dib.colour + dib.colourStride * r;
        // Flips the image: in a 32-row bitmap, file row 0 lands in output row 31. The mask is
        // stored in the same bottom-up order, so MaskBit takes r unflipped.
        uint32_t* target = pixels.data() + static_cast<size_t>(dib.height - 1 - r) * dib.width;
        for (int x = 0; x < dib.width; ++x) {
            const uint32_t colour = DibColour(dib, row, x);
            if (ownAlpha) {
                target[x] = colour;
            } else if (!MaskBit(dib, r, x)) {
                target[x] = 0xFF000000u | (colour & 0xFFFFFFu);
            } else {
                // Mask set: black keeps the screen (transparent), anything else inverts it.
                target[x] = (colour & 0xFFFFFFu) == 0 ? 0u : 0xFF000000u;
            }
        }
    }
    out.width = dib.width;
    out.height = dib.height;
    out.pixels = std::move(pixels);
    return true;
}

bool DecodeEntry(const Entry& entry, CursorImage& out) {
    static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // Decoding goes into a local image, so a failed entry leaves the caller's out as it was for
    // the next try.
    CursorImage image;
    const bool ok = entry.size >= 8 && std::memcmp(entry.data, kPngSignature, 8) == 0
                        ? DecodePng(entry, image)
                        : DecodeDib(entry, image);
    if (!ok) return false;
    // Keeps the hot spot inside the image: 40 in a 32-pixel-wide image becomes 31. Both decoders
    // yield sides of at least 1, so the result is never negative.
    image.hotX = std::min(entry.hotX, image.width - 1);
    image.hotY = std::min(entry.hotY, image.height - 1);
    out = std::move(image);
    return true;
}

} // namespace

bool ParseCursorFile(const uint8_t* data, size_t size, CursorImage& out) {
    if (!data || size < kDirectoryHeader) return false;
    if (Read16(data) != 0 || Read16(data + 2) != 2) return false;
    const size_t count = Read16(data + 4);
    if (count == 0 || kDirectoryHeader + count * kDirectoryEntry > size) return false;

    std::vector<Entry> entries;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = data + kDirectoryHeader + i * kDirectoryEntry;
        const size_t bytes = Read32(e + 8);
        const size_t offset = Read32(e + 12);
        // The offset is tested first so that size - offset cannot wrap. A bad entry is skipped,
        // not fatal, as another may still decode.
        if (offset > size || bytes > size - offset || bytes == 0) continue;
        // A side is stored in one byte, where 0 stands for 256.
        entries.push_back({e[0] ? e[0] : 256, e[1] ? e[1] : 256, Read16(e + 4), Read16(e + 6),
                           data + offset, bytes});
    }
    auto distance = [](const Entry& e) { return std::abs(e.width - 32) + std::abs(e.height - 32); };
    // Stable, so ties keep file order: 16 x 16 and 48 x 48 are both at distance 32, and the one
    // listed first is tried first.
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const Entry& a, const Entry& b) { return distance(a) < distance(b); });
    for (const Entry& entry : entries)
        if (DecodeEntry(entry, out)) return true;
    return false;
}

} // namespace plat
