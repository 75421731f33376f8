/*
 * Turns a Raster into the bytes of a PNG, JPEG, TGA or DDS file held in memory; nothing is written
 * to disk here. EncodeImage picks the encoder from the first letter of the format's extension, and
 * each encoder returns a complete file. The PNG paths lay out their samples first and share
 * WritePngRows, while TGA and DDS headers are filled in by byte offset before the pixels are
 * appended. PNG and TGA palettes both come from BuildPalette, which ignores alpha. Greyscale
 * output of a Raster takes the red channel alone, so a grey picture needs its values there.
 */
#include "tools/ImageEncoders.h"

#include <png.h>

#include <cstdio>
#include <jpeglib.h>

#include <map>
#include <stdexcept>

// PNG variants land in the default, and so would a new enum value that is not listed here. As
// EncodeImage dispatches on the first letter of the result, an entry here also chooses the
// encoder.
std::string_view ExtensionOf(ImageFormat format)
{
    switch (format) {
    case ImageFormat::Jpeg:
    case ImageFormat::JpegGray: return "jpg";
    case ImageFormat::JpegLong: return "jpeg";
    case ImageFormat::TgaBgr24:
    case ImageFormat::TgaBgra32:
    case ImageFormat::TgaColorMapped: return "tga";
    case ImageFormat::DdsRgb24:
    case ImageFormat::DdsArgb32:
    case ImageFormat::DdsXrgb32:
    case ImageFormat::DdsDxt1:
    case ImageFormat::DdsDxt3:
    case ImageFormat::DdsDxt5: return "dds";
    default: return "png";
    }
}

// DdsXrgb32 stores a fourth byte but still counts as opaque, because EncodeDds fills that byte
// with 255. DdsDxt1 and both palette formats are reported as having no alpha too.
bool FormatHasAlpha(ImageFormat format)
{
    switch (format) {
    case ImageFormat::PngRgba:
    case ImageFormat::PngGrayAlpha:
    case ImageFormat::PngRgba16:
    case ImageFormat::TgaBgra32:
    case ImageFormat::DdsArgb32:
    case ImageFormat::DdsDxt3:
    case ImageFormat::DdsDxt5: return true;
    default: return false;
    }
}

// EncodeDds uses this to choose between FourCC blocks and plain pixels, and BuildingPlan uses it
// to round sizes up to whole blocks.
bool FormatIsBlockCompressed(ImageFormat format)
{
    return format == ImageFormat::DdsDxt1 || format == ImageFormat::DdsDxt3 || format == ImageFormat::DdsDxt5;
}

std::vector<uint8_t> EncodeImage(const Raster& image, ImageFormat format)
{
    switch (ExtensionOf(format)[0]) {
    case 'j': return EncodeJpeg(image, format == ImageFormat::JpegGray, 88);
    case 't': return EncodeTga(image, format);
    case 'd': return EncodeDds(image, format);
    default: return EncodePng(image, format);
    }
}

// ---------------------------------------------------------------- PNG

namespace {

struct PngSink
{
    std::vector<uint8_t>* out;
};

// libpng hands over its output piece by piece in file order, so appending is enough to build the
// file.
void PngWrite(png_structp png, png_bytep data, png_size_t size)
{
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    sink->out->insert(sink->out->end(), data, data + size);
}

// PngWrite stores its bytes at once, so there is nothing to flush. The function is still passed,
// since libpng replaces a null flush callback with its own, which expects a FILE.
void PngFlush(png_structp) {}

// libpng reports errors through longjmp; the rows are prepared beforehand so
// that nothing with a destructor lives between setjmp and the library calls.
bool WritePngRows(std::vector<uint8_t>& out, int width, int height, int bitDepth, int colourType,
                  const std::vector<png_color>& palette, std::vector<png_bytep>& rows)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A null info stands for a failure of either creation call; the destroy call copes with a null
    // png as well.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    PngSink sink{&out};
    // The jump buffer lives inside the png struct, so this comes after its creation and before the
    // calls that write. A later libpng error resumes here with a non-zero value. Both structs are
    // then freed, and out may keep part of a file, which the callers discard by throwing.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, PngWrite, PngFlush);
    // Flat placeholder art packs well without the dear adaptive filtering;
    // a fast deflate keeps generation quick.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(png, 3);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), bitDepth, colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The palette has to be set after IHDR and before png_write_info, which writes both.
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Appends one index byte per pixel to indices, in pixel order, so callers pass it empty. Up to 256
// distinct RGB values are kept exactly; a richer picture is mapped to a fixed cube without
// dithering. Pixels that differ only in alpha share an entry.
std::vector<png_color> BuildPalette(const Raster& image, std::vector<uint8_t>& indices)
{
    std::map<uint32_t, uint8_t> lookup;
    auto key = [](const Rgba& p) { return (uint32_t(p.r) << 16) | (uint32_t(p.g) << 8) | p.b; };
    for (const Rgba& p : image.Pixels()) {
        // This pass only collects the distinct colours; the real indices are given out below.
        // Reaching 257 ends it early and also marks the exact palette as impossible.
        lookup.emplace(key(p), 0);
        if (lookup.size() > 256)
            break;
    }
    std::vector<png_color> palette;
    if (lookup.size() <= 256) {
        // The map is sorted by key, so entries run by red, then green, then blue, whatever the
        // order of the pixels. With at most 256 entries the highest index is 255, which just fits
        // the byte.
        for (auto& [k, index] : lookup) {
            index = static_cast<uint8_t>(palette.size());
            palette.push_back({uint8_t(k >> 16), uint8_t(k >> 8), uint8_t(k)});
        }
        for (const Rgba& p : image.Pixels())
            indices.push_back(lookup[key(p)]);
        return palette;
    }
    // Too many colours: a fixed 6 x 7 x 6 cube.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 7; ++g)
            for (int b = 0; b < 6; ++b)
                palette.push_back({uint8_t(r * 51), uint8_t(g * 255 / 6), uint8_t(b * 51)});
    for (const Rgba& p : image.Pixels()) {
        // Rounds each channel to its nearest cube step. For (255, 128, 0) the steps are 5, 3 and
        // 0, the index is (5 * 7 + 3) * 6 + 0 = 228, and entry 228 is (255, 127, 0). The index
        // formula must follow the nesting of the loops above.
        const int r = (p.r * 5 + 127) / 255, g = (p.g * 6 + 127) / 255, b = (p.b * 5 + 127) / 255;
        indices.push_back(static_cast<uint8_t>((r * 7 + g) * 6 + b));
    }
    return palette;
}

} // namespace

std::vector<uint8_t> EncodePng(const Raster& image, ImageFormat format)
{
    const int w = image.Width(), h = image.Height();
    int colourType = PNG_COLOR_TYPE_RGBA, channels = 4, bitDepth = 8;
    switch (format) {
    case ImageFormat::PngRgb: colourType = PNG_COLOR_TYPE_RGB; channels = 3; break;
    case ImageFormat::PngGray: colourType = PNG_COLOR_TYPE_GRAY; channels = 1; break;
    case ImageFormat::PngGrayAlpha: colourType = PNG_COLOR_TYPE_GRAY_ALPHA; channels = 2; break;
    case ImageFormat::PngPalette: colourType = PNG_COLOR_TYPE_PALETTE; channels = 1; break;
    case ImageFormat::PngRgba16: bitDepth = 16; break;
    default: break;
    }
    const size_t bytesPerSample = bitDepth / 8;
    std::vector<uint8_t> data(static_cast<size_t>(w) * h * channels * bytesPerSample);
    std::vector<png_color> palette;
    if (format == ImageFormat::PngPalette) {
        std::vector<uint8_t> indices;
        palette = BuildPalette(image, indices);
        // Palette pictures have one channel of one byte, so the indices have the same layout as
        // data and the pitch below fits them too.
        data = std::move(indices);
    } else {
        size_t o = 0;
        for (const Rgba& p : image.Pixels()) {
            const uint8_t all[4] = {p.r, p.g, p.b, p.a};
            const uint8_t gray[2] = {p.r, p.a};
            const uint8_t* src = channels <= 2 ? gray : all;
            for (int c = 0; c < channels; ++c) {
                const uint8_t v = src[c];
                data[o++] = v;
                if (bytesPerSample == 2)
                    data[o++] = v; // 16-bit sample v * 257, most significant byte first
            }
        }
    }
    std::vector<png_bytep> rows(static_cast<size_t>(h));
    const size_t pitch = static_cast<size_t>(w) * channels * bytesPerSample;
    // These pointers refer into data, which must not be resized from here on.
    for (int y = 0; y < h; ++y)
        rows[y] = data.data() + y * pitch;
    std::vector<uint8_t> out;
    if (!WritePngRows(out, w, h, bitDepth, colourType, palette, rows))
        throw std::runtime_error("PNG encoding failed");
    return out;
}

// PNG wants the high byte first, so 0x1234 is stored as 0x12, 0x34. The row pointers follow from
// width and height, not from the vector's length, so samples must hold at least width * height
// values.
std::vector<uint8_t> EncodeGray16Png(int width, int height, const std::vector<uint16_t>& samples)
{
    std::vector<uint8_t> data;
    data.reserve(samples.size() * 2);
    for (uint16_t s : samples) {
        data.push_back(static_cast<uint8_t>(s >> 8));
        data.push_back(static_cast<uint8_t>(s & 0xFF));
    }
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[y] = data.data() + static_cast<size_t>(y) * width * 2;
    std::vector<uint8_t> out;
    if (!WritePngRows(out, width, height, 16, PNG_COLOR_TYPE_GRAY, {}, rows))
        throw std::runtime_error("PNG encoding failed");
    return out;
}

// ---------------------------------------------------------------- JPEG

std::vector<uint8_t> EncodeJpeg(const Raster& image, bool gray, int quality)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    // The error manager has to be in place before jpeg_create_compress, which already reports
    // through it.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and grows this buffer itself. Pointer and size are final only after
    // jpeg_finish_compress, hence the copy at the end, followed by the free that falls to the
    // caller.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(image.Width());
    cinfo.image_height = static_cast<JDIMENSION>(image.Height());
    cinfo.input_components = gray ? 1 : 3;
    cinfo.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space, so the input is described first; the quality comes
    // afterwards because the defaults would reset it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(image.Width()) * cinfo.input_components);
    // jpeg_write_scanlines advances next_scanline, so the library's own counter drives the loop
    // and one row buffer serves the whole picture.
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < image.Width(); ++x) {
            const Rgba& p = image.At(x, y);
            if (gray) {
                row[x] = p.r;
            } else {
                row[3 * x] = p.r;
                row[3 * x + 1] = p.g;
                row[3 * x + 2] = p.b;
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// ---------------------------------------------------------------- TGA and DDS

namespace {

// Stores the low byte first and overwrites bytes that must already exist. Bits above the 16th are
// dropped, so TGA sides have to stay below 65536.
void Put16(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
}

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = uint8_t(v >> (8 * i));
}

} // namespace

std::vector<uint8_t> EncodeTga(const Raster& image, ImageFormat format)
{
    const int w = image.Width(), h = image.Height();
    std::vector<uint8_t> out(18, 0);
    Put16(out, 12, static_cast<uint32_t>(w));
    Put16(out, 14, static_cast<uint32_t>(h));
    if (format == ImageFormat::TgaColorMapped) {
        std::vector<uint8_t> indices;
        const std::vector<png_color> palette = BuildPalette(image, indices);
        out[1] = 1; // colour map present
        out[2] = 1; // colour-mapped
        // A full palette of 256 entries needs both bytes here: 0, then 1.
        Put16(out, 5, static_cast<uint32_t>(palette.size()));
        out[7] = 24;
        out[16] = 8;
        for (const png_color& c : palette) {
            out.push_back(c.blue);
            out.push_back(c.green);
            out.push_back(c.red);
        }
        // Byte 17 stays 0 in this branch, which declares a bottom-left origin, so the row order
        // has to agree with it.
        for (int y = h - 1; y >= 0; --y) // stored bottom row first
            out.insert(out.end(), indices.begin() + static_cast<ptrdiff_t>(y) * w,
                       indices.begin() + static_cast<ptrdiff_t>(y + 1) * w);
        return out;
    }
    const bool alpha = format == ImageFormat::TgaBgra32;
    out[2] = 2;
    out[16] = alpha ? 32 : 24;
    out[17] = alpha ? 8 : 0; // alpha bits, bottom-left origin
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            const Rgba& p = image.At(x, y);
            out.push_back(p.b);
            out.push_back(p.g);
            out.push_back(p.r);
            if (alpha)
                out.push_back(p.a);
        }
    return out;
}

std::vector<uint8_t> EncodeDds(const Raster& image, ImageFormat format)
{
    const int w = image.Width(), h = image.Height();
    // Four bytes of magic and a 124-byte header; the offsets below count from the start of the
    // file.
    std::vector<uint8_t> out(128, 0);
    Put32(out, 0, 0x20534444u); // "DDS "
    Put32(out, 4, 124);
    Put32(out, 12, static_cast<uint32_t>(h));
    Put32(out, 16, static_cast<uint32_t>(w));
    Put32(out, 76, 32);
    Put32(out, 108, 0x1000); // texture
    if (FormatIsBlockCompressed(format)) {
        // The number selects the block encoder and also becomes the last character of the FourCC,
        // so 3 gives DXT3.
        const int kind = format == ImageFormat::DdsDxt1 ? 1 : format == ImageFormat::DdsDxt3 ? 3 : 5;
        const std::vector<uint8_t> blocks = EncodeDxtBlocks(image, kind);
        Put32(out, 8, 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000); // caps, height, width, pixel format, linear size
        Put32(out, 20, static_cast<uint32_t>(blocks.size()));
        Put32(out, 80, 0x4); // FourCC
        const char code[4] = {'D', 'X', 'T', static_cast<char>('0' + kind)};
        for (int i = 0; i < 4; ++i)
            out[84 + i] = static_cast<uint8_t>(code[i]);
        out.insert(out.end(), blocks.begin(), blocks.end());
        return out;
    }
    const bool bits32 = format != ImageFormat::DdsRgb24;
    const bool alpha = format == ImageFormat::DdsArgb32;
    Put32(out, 8, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000); // with pitch
    // Rows are packed without padding: a width of 192 gives 576 bytes at 24 bits and 768 at 32.
    // The block branch puts its total data size in this same field, and the flags at offset 8 tell
    // the two apart.
    Put32(out, 20, static_cast<uint32_t>(w * (bits32 ? 4 : 3)));
    Put32(out, 80, 0x40 | (alpha ? 0x1 : 0));
    Put32(out, 88, bits32 ? 32 : 24);
    // The masks apply to a pixel read as a little-endian number, so pushing blue first below puts
    // it in the lowest byte.
    Put32(out, 92, 0xFF0000);
    Put32(out, 96, 0xFF00);
    Put32(out, 100, 0xFF);
    Put32(out, 104, alpha ? 0xFF000000u : 0);
    for (const Rgba& p : image.Pixels()) {
        out.push_back(p.b);
        out.push_back(p.g);
        out.push_back(p.r);
        if (bits32)
            out.push_back(alpha ? p.a : 255);
    }
    return out;
}
