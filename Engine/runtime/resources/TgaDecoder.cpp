// TGA: uncompressed true colour (type 2) and colour-mapped (type 1) images. Rows are stored
// bottom-up unless the descriptor's top-left bit says otherwise; an image ID field and a colour
// map in front of true-colour pixels are skipped.

#include "Engine/foundation/Log.h"
#include "Engine/runtime/resources/DecoderSupport.h"
#include "Engine/runtime/resources/ImageDecoders.h"

#include <cstring>

namespace {

// Every field is widened to int from one or two unsigned bytes, so none is negative: byte fields
// reach 255 and word fields 65535. ParseHeader fills them by position, so their order here must
// match its list.
struct TgaHeader {
    int idLength;
    int colorMapType;
    int imageType;
    int colorMapOrigin;
    int colorMapLength;
    int colorMapEntryBits;
    int width;
    int height;
    int depth;
    int descriptor;

    bool TopLeftOrigin() const { return (descriptor & 0x20) != 0; }
    int AttributeBits() const { return descriptor & 0x0F; }
    // Entry bits round up to whole bytes, so a 15-bit entry takes (15 + 7) / 8 = 2. The length
    // field counts for nothing when the type says there is no map.
    int64_t ColorMapBytes() const
    {
        return colorMapType == 0 ? 0 : int64_t(colorMapLength) * ((colorMapEntryBits + 7) / 8);
    }
};

// Little-endian, whatever the host: the bytes 0x40 0x01 give 64 + 256 = 320.
int Word(const uint8_t* p)
{
    return p[0] | (p[1] << 8);
}

TgaHeader ParseHeader(const uint8_t* h)
{
    // Bytes 8 to 11, the image's screen position, are not used.
    return {h[0], h[1], h[2], Word(h + 3), Word(h + 5), h[7], Word(h + 12), Word(h + 14), h[16], h[17]};
}

// The image row that stored row i fills.
int TargetRow(const TgaHeader& header, int i)
{
    // In a bottom-up image of height 4, stored row 0 fills image row 3 and stored row 3 fills row
    // 0.
    return header.TopLeftOrigin() ? i : header.height - 1 - i;
}

// Reads every stored row straight into its image row.
bool ReadRows(DecoderFile& file, const TgaHeader& header, Image& out, const char* path)
{
    int pitch = GetRowPitch(out.pixelFormat, out.width);
    for (int i = 0; i < out.height; ++i) {
        // The row number is widened before the multiplication, so the offset of a late row in a
        // large image cannot overflow an int. Nothing is converted here, so the chosen pixel
        // format must have the file's own byte layout.
        if (!file.Read(out.pixels.GetData() + int64_t(TargetRow(header, i)) * pitch, pitch)) {
            LogTruncated(path);
            return false;
        }
    }
    return true;
}

// Expects the file to stand just behind the ID field, where a colour map may still precede the
// pixels.
bool LoadTrueColor(DecoderFile& file, const TgaHeader& header, Image& out, const char* path)
{
    int format;
    switch (header.depth) {
    case 16:
        // Five bits per colour under one attribute bit, which is alpha when the descriptor
        // declares it.
        format = header.AttributeBits() == 1 ? PixelFormatA1R5G5B5 : PixelFormatX1R5G5B5;
        break;
    case 24:
        format = PixelFormatR8G8B8;
        break;
    // The fourth byte is kept as alpha whatever the attribute count says, unlike the 16-bit case.
    case 32:
        format = PixelFormatA8R8G8B8;
        break;
    default:
        Log("error: %s: Invalid pixel depth.\n", path);
        return false;
    }
    if (!file.Skip(header.ColorMapBytes())) {
        LogTruncated(path);
        return false;
    }
    int64_t bytes = GetImageBytes(format, header.width, header.height);
    // The order matters: the file's size is checked against the header's claim before memory is
    // allocated for it.
    return HasBytes(file, bytes, path) && AllocateImage(out, path, header.width, header.height, format) &&
           ReadRows(file, header, out, path);
}

// One colour-map entry as B, G, R, A.
void ExpandEntry(const uint8_t* entry, int entryBits, uint8_t* bgra)
{
    if (entryBits == 15 || entryBits == 16) {
        int v = entry[0] | (entry[1] << 8);
        // Repeats the top three bits at the bottom so that the full range is reached: 31 gives 248
        // | 7 = 255, 16 gives 128 | 4 = 132 and 0 stays 0.
        auto five = [](int bits) { return static_cast<uint8_t>((bits << 3) | (bits >> 2)); };
        bgra[0] = five(v & 0x1F);
        bgra[1] = five((v >> 5) & 0x1F);
        bgra[2] = five((v >> 10) & 0x1F);
        bgra[3] = 0xFF;
        return;
    }
    bgra[0] = entry[0];
    bgra[1] = entry[1];
    bgra[2] = entry[2];
    bgra[3] = entryBits == 32 ? entry[3] : 0xFF;
}

// The colour map as 256 B, G, R, A entries indexed by the stored index byte; false when the map
// cannot be read.
bool ReadColorMap(DecoderFile& file, const TgaHeader& header, uint8_t (*palette)[4], bool* present,
                  const char* path)
{
    // LoadColorMapped has already limited the entry bits to 15, 16, 24 or 32, so this is 2, 3 or 4
    // and matches what ExpandEntry reads.
    int entryBytes = (header.colorMapEntryBits + 7) / 8;
    Array<uint8_t> map;
    map.SetCount(static_cast<int>(header.ColorMapBytes()));
    if (!file.Read(map.GetData(), static_cast<size_t>(map.GetCount()))) {
        LogTruncated(path);
        return false;
    }
    for (int i = 0; i < header.colorMapLength; ++i) {
        // A map may cover only part of the index range: origin 16 and length 16 fill entries 16 to
        // 31. Entries past 255 are out of reach of a one-byte index, but they were read with the
        // rest because the pixels start behind them.
        int index = header.colorMapOrigin + i;
        if (index > 255)
            break;
        ExpandEntry(map.GetData() + i * entryBytes, header.colorMapEntryBits, palette[index]);
        present[index] = true;
    }
    return true;
}

bool LoadColorMapped(DecoderFile& file, const TgaHeader& header, Image& out, const char* path)
{
    if (header.colorMapType == 0) {
        Log("error: %s: Paletted image without color map.\n", path);
        return false;
    }
    int bits = header.colorMapEntryBits;
    if (header.depth != 8 || (bits != 15 && bits != 16 && bits != 24 && bits != 32)) {
        Log("error: %s: Invalid pixel depth.\n", path);
        return false;
    }
    uint8_t palette[256][4] = {};
    // Kept apart from the colours, because an all-zero palette entry can also be a real black one.
    bool present[256] = {};
    if (!ReadColorMap(file, header, palette, present, path))
        return false;
    int format = bits == 32 ? PixelFormatA8R8G8B8 : PixelFormatR8G8B8;
    // One index byte per pixel is needed, counted after the map has been read.
    if (!HasBytes(file, int64_t(header.width) * header.height, path))
        return false;
    if (!AllocateImage(out, path, header.width, header.height, format))
        return false;
    int bytes = BytesPerPixel(format);
    Array<uint8_t> indices;
    indices.SetCount(header.width);
    for (int i = 0; i < header.height; ++i) {
        if (!file.Read(indices.GetData(), static_cast<size_t>(header.width))) {
            LogTruncated(path);
            return false;
        }
        uint8_t* row = out.pixels.GetData() + int64_t(TargetRow(header, i)) * header.width * bytes;
        for (int x = 0; x < header.width; ++x) {
            int index = indices[x];
            // One pixel without a map entry fails the whole image; the rows written before it stay
            // in out.
            if (!present[index]) {
                Log("error: %s: Color map index out of range.\n", path);
                return false;
            }
            // Copies three bytes for maps without alpha, which drops the filled-in 0xFF, and all
            // four for 32-bit maps.
            std::memcpy(row + x * bytes, palette[index], static_cast<size_t>(bytes));
        }
    }
    return true;
}

}  // namespace

// Only the image type in the header tells what follows; run-length coded types are refused.
bool LoadTgaImage(const char* path, Image& out)
{
    DecoderFile file(path);
    if (!file.IsOpen())
        return false;
    uint8_t raw[18];
    if (!file.Read(raw, sizeof raw)) {
        LogTruncated(path);
        return false;
    }
    TgaHeader header = ParseHeader(raw);
    if (header.imageType != 1 && header.imageType != 2) {
        Log("error: %s: Unknown TGA image image format.\n", path);
        return false;
    }
    // The ID field lies between the header and the colour map, so it has to be passed before
    // either loader runs.
    if (!file.Skip(header.idLength)) {
        LogTruncated(path);
        return false;
    }
    if (header.imageType == 2)
        return LoadTrueColor(file, header, out, path);
    return LoadColorMapped(file, header, out, path);
}
