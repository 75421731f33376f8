/*
 * Turns plain descriptions of pictures into complete files held in byte vectors, and saves such
 * bytes to disk. The PNG and JPEG writers hand rows to their library and collect its output. The
 * TGA and DDS writers lay out a fixed header, lowest byte first, and append the caller's data
 * unchanged. Those two don't compare the header fields with the data, so a caller can describe a
 * file that contradicts itself.
 */
#include "tests/Engine/runtime/resources/ImageWriters.h"

#include <algorithm>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <jpeglib.h>
#include <png.h>

namespace testimg {

namespace {

// libpng calls this many times with pieces of the file. The io pointer is the vector given to
// png_set_write_fn, which must outlive the writing.
void AppendToVector(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A vector has nothing to flush, but with a null callback libpng would use its default, which
// treats the io pointer as a FILE.
void FlushNothing(png_structp) {}

void Put16(std::vector<uint8_t>& out, int value)
{
    // The low byte goes first and higher bits are dropped: 300 is stored as 0x2C, 0x01.
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// Overwrites four bytes that must already exist, unlike Put16, which appends.
void Put32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

std::vector<uint8_t> EncodePng(const PngSpec& spec)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here with a nonzero value. The structures are freed
    // before the failure goes on as an exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("PNG encoding failed");
    }
    png_set_write_fn(png, &out, &AppendToVector, &FlushNothing);
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!spec.palette.empty()) {
        // Three bytes make one entry; a remainder of one or two bytes is ignored.
        std::vector<png_color> colors(spec.palette.size() / 3);
        for (size_t i = 0; i < colors.size(); ++i)
            colors[i] = {spec.palette[i * 3], spec.palette[i * 3 + 1], spec.palette[i * 3 + 2]};
        png_set_PLTE(png, info, colors.data(), static_cast<int>(colors.size()));
    }
    if (!spec.paletteAlpha.empty())
        png_set_tRNS(png, info, spec.paletteAlpha.data(), static_cast<int>(spec.paletteAlpha.size()), nullptr);
    if (!spec.transparentColor.empty()) {
        png_color_16 color{};
        // One sample means grey. Otherwise three are read, so the list must hold at least three.
        if (spec.transparentColor.size() == 1) {
            color.gray = spec.transparentColor[0];
        } else {
            color.red = spec.transparentColor[0];
            color.green = spec.transparentColor[1];
            color.blue = spec.transparentColor[2];
        }
        png_set_tRNS(png, info, nullptr, 0, &color);
    }
    png_write_info(png, info);
    // The pitch is the packed row size, known once the header is set: three 1-bit pixels take one
    // byte. spec.rows must hold height times this many bytes.
    size_t pitch = png_get_rowbytes(png, info);
    std::vector<png_bytep> rows(static_cast<size_t>(spec.height));
    for (int y = 0; y < spec.height; ++y)
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(spec.rows.data() + pitch * static_cast<size_t>(y));
    // Takes all rows at once so that libpng can make the interlacing passes itself from rows in
    // plain order.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> EncodeJpeg(int width, int height, int components, const std::vector<uint8_t>& pixels,
                                int quality, bool progressive)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error manager must be in place before the compressor is created, since creation can
    // already report errors. The standard one ends the process on a fatal error.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from null and 0, the library allocates the buffer and enlarges it as needed. It
    // belongs to the caller afterwards, hence the free at the end.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    // Must be set before jpeg_set_defaults, which chooses the colour space of the file from it.
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    // No chroma subsampling, so flat colour areas survive exactly.
    for (int i = 0; i < info.num_components; ++i) {
        info.comp_info[i].h_samp_factor = 1;
        info.comp_info[i].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    // The library advances next_scanline as it accepts rows, so the loop needs no counter of its
    // own.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + static_cast<size_t>(info.next_scanline) *
                                                                 static_cast<size_t>(width * components));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // The copy waits for jpeg_finish_compress, which writes out the last bytes and settles buffer
    // and size.
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

std::vector<uint8_t> EncodeTga(const TgaSpec& spec)
{
    std::vector<uint8_t> out;
    // The fields up to the descriptor make the 18-byte header. The id length has one byte, so an
    // id longer than 255 would be recorded wrongly.
    out.push_back(static_cast<uint8_t>(spec.id.size()));
    out.push_back(static_cast<uint8_t>(spec.colorMapType));
    out.push_back(static_cast<uint8_t>(spec.imageType));
    Put16(out, spec.colorMapOrigin);
    Put16(out, spec.colorMapLength);
    out.push_back(static_cast<uint8_t>(spec.colorMapEntryBits));
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, spec.width);
    Put16(out, spec.height);
    out.push_back(static_cast<uint8_t>(spec.depth));
    out.push_back(static_cast<uint8_t>(spec.descriptor));
    out.insert(out.end(), spec.id.begin(), spec.id.end());
    out.insert(out.end(), spec.colorMap.begin(), spec.colorMap.end());
    out.insert(out.end(), spec.data.begin(), spec.data.end());
    return out;
}

// Reads exactly four characters and puts the first in the lowest byte, so Put32 writes them back
// in reading order. "DDS " becomes 0x20534444.
uint32_t FourCc(const char* code)
{
    return uint32_t(uint8_t(code[0])) | (uint32_t(uint8_t(code[1])) << 8) | (uint32_t(uint8_t(code[2])) << 16) |
           (uint32_t(uint8_t(code[3])) << 24);
}

std::vector<uint8_t> EncodeDds(const DdsSpec& spec)
{
    // Four signature bytes and a 124-byte header come before the data. Zero filling leaves every
    // field not set below at 0.
    std::vector<uint8_t> out(128 + spec.data.size(), 0);
    std::copy(spec.data.begin(), spec.data.end(), out.begin() + 128);
    Put32(&out[0], FourCc("DDS "));
    Put32(&out[4], 124);
    Put32(&out[12], static_cast<uint32_t>(spec.height));
    Put32(&out[16], static_cast<uint32_t>(spec.width));
    Put32(&out[76], 32);
    Put32(&out[80], spec.formatFlags);
    Put32(&out[84], spec.fourCc);
    Put32(&out[88], spec.bitCount);
    // The masks for red, green and blue go to offsets 92, 96 and 100. The alpha mask after them
    // stays 0.
    for (int i = 0; i < 3; ++i)
        Put32(&out[92 + 4 * i], spec.masks[i]);
    Put32(&out[112], spec.caps2);
    return out;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // Opening a stream doesn't create folders, so names such as "Images/a.b/c.png" need this
    // first.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace testimg
