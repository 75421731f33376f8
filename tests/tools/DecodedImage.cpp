/*
 * Decodes PNG, JPEG, TGA and DDS pictures into RGBA pixels with the top row first, so that tests
 * can compare them whatever the file format. DecodeImageBytes picks a decoder by the extension;
 * the decoder fills the size and the alpha flag of the image and a flat byte buffer, which is
 * packed into pixels once it has succeeded. PNG and JPEG errors come back from their libraries by
 * longjmp, while the TGA and DDS readers return false on input they do not handle. Callers check
 * ok before they touch a pixel, because a failed decode may leave a size with no pixels behind it.
 */
#include "tests/tools/DecodedImage.h"

#include "tests/tools/SampleData.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <jpeglib.h>

#include <csetjmp>
#include <fstream>
#include <iterator>

std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    // A file that cannot be opened yields an empty vector and no error of its own; the decoders
    // then fail on the lack of data.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

namespace {

// The read position libpng's callback keeps between calls. It borrows the bytes, which must
// outlive the decoding.
struct PngSource
{
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
};

void PngRead(png_structp png, png_bytep out, png_size_t size)
{
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    // png_error does not return: it jumps to the setjmp in DecodePng, so the copy below runs only
    // when enough bytes are left.
    if (src->at + size > src->bytes->size())
        png_error(png, "Unexpected EOF");
    std::memcpy(out, src->bytes->data() + src->at, size);
    src->at += size;
}

bool DecodePng(const std::vector<uint8_t>& bytes, DecodedImage& img, std::vector<uint8_t>& rgba)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    PngSource src{&bytes};
    // libpng reports errors by jumping back here, so this must stand before the first call that
    // reads data.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &src, PngRead);
    png_read_info(png, info);
    const int type = png_get_color_type(png, info);
    // Taken from the file's own colour type, before the transforms below give opaque pictures a
    // fourth channel too.
    img.hasAlpha = (type & PNG_COLOR_MASK_ALPHA) != 0;
    // Together these four transforms turn palette, grey, 16-bit and opaque pictures into 8-bit
    // RGBA, which the row stride of width * 4 relies on.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // Brings the info up to date with the transforms; it has to follow them and come before the
    // first row is read.
    png_read_update_info(png, info);
    img.width = static_cast<int>(png_get_image_width(png, info));
    img.height = static_cast<int>(png_get_image_height(png, info));
    rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
    for (int y = 0; y < img.height; ++y)
        png_read_row(png, rgba.data() + static_cast<size_t>(y) * img.width * 4, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// mgr must stay the first member: libjpeg hands back a pointer to it, and JpegExit casts that
// pointer to the whole struct to find jump.
struct JpegError
{
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

// Replaces libjpeg's default handler, which would end the whole test program on a broken picture.
void JpegExit(j_common_ptr cinfo) { longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }

bool DecodeJpeg(const std::vector<uint8_t>& bytes, DecodedImage& img, std::vector<uint8_t>& rgba)
{
    jpeg_decompress_struct cinfo{};
    JpegError err{};
    // The error manager is set before the decompressor is created, since creating it can already
    // report an error.
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegExit;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Reading the header picks a default output colour space, so the override belongs after it and
    // before the start of decompression. It makes grey pictures come out with three bytes a pixel
    // as well.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    img.width = static_cast<int>(cinfo.output_width);
    img.height = static_cast<int>(cinfo.output_height);
    rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
    std::vector<uint8_t> row(static_cast<size_t>(img.width) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Read before jpeg_read_scanlines, which advances output_scanline.
        const size_t y = cinfo.output_scanline;
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
        for (int x = 0; x < img.width; ++x) {
            std::memcpy(&rgba[(y * img.width + x) * 4], &row[x * 3], 3);
            // JPEG has no alpha, so the pixels are opaque and hasAlpha keeps its default of false.
            rgba[(y * img.width + x) * 4 + 3] = 255;
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// Reads a little-endian number of up to four bytes, starting from its last byte: 00 04 gives 4,
// then 4 * 256 + 0 = 1024. There is no range check, so callers test the buffer's length first.
uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | b[at + i];
    return v;
}

// Types 1 and 2, stored bottom row first, as the engine reads them.
bool DecodeTga(const std::vector<uint8_t>& b, DecodedImage& img, std::vector<uint8_t>& rgba)
{
    if (b.size() < 18)
        return false;
    const int type = b[2], depth = b[16];
    img.width = static_cast<int>(Le(b, 12, 2));
    img.height = static_cast<int>(Le(b, 14, 2));
    const size_t n = static_cast<size_t>(img.width) * img.height;
    rgba.resize(n * 4);
    size_t at = 18;
    if (type == 1) {
        const size_t mapLength = Le(b, 5, 2);
        // The length must cover the three-byte palette entries and one index byte for each pixel.
        if (b[1] != 1 || b[7] != 24 || b.size() < at + mapLength * 3 + n)
            return false;
        const size_t map = at;
        at += mapLength * 3;
        // The file starts with the bottom row, so y runs downwards to zero while at moves forward.
        for (int y = img.height - 1; y >= 0; --y)
            for (int x = 0; x < img.width; ++x) {
                const size_t index = b[at++];
                // An index beyond the palette would read pixel data as a colour, so the picture is
                // rejected.
                if (index >= mapLength)
                    return false;
                uint8_t* p = &rgba[(static_cast<size_t>(y) * img.width + x) * 4];
                p[0] = b[map + index * 3 + 2], p[1] = b[map + index * 3 + 1], p[2] = b[map + index * 3], p[3] = 255;
            }
        return true;
    }
    if (type != 2 || (depth != 24 && depth != 32) || b.size() < at + n * depth / 8)
        return false;
    img.hasAlpha = depth == 32;
    for (int y = img.height - 1; y >= 0; --y)
        for (int x = 0; x < img.width; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * img.width + x) * 4];
            // Stored as blue, green, red and, at 32 bits, alpha; 24-bit pixels become opaque.
            p[2] = b[at], p[1] = b[at + 1], p[0] = b[at + 2], p[3] = depth == 32 ? b[at + 3] : 255;
            at += depth / 8;
        }
    return true;
}

// Widens 5 and 6 bit channels to 8 by repeating their top bits below, so that full scale stays
// full: 31 becomes 248 | 7 = 255, and 16 becomes 128 | 4 = 132.
void Rgb565(uint16_t c, int out[3])
{
    const int r = (c >> 11) & 31, g = (c >> 5) & 63, bl = c & 31;
    out[0] = (r << 3) | (r >> 2), out[1] = (g << 2) | (g >> 4), out[2] = (bl << 3) | (bl >> 2);
}

// Builds a palette of four colours from the two stored in the block, then looks up 16 pixels in
// it, row by row. The alpha written here is final for DXT1; DecodeDds overwrites it for kinds 3
// and 5.
void DecodeColourBlock(const uint8_t* blk, bool dxt1, uint8_t out[16][4])
{
    const uint16_t c0 = static_cast<uint16_t>(blk[0] | blk[1] << 8), c1 = static_cast<uint16_t>(blk[2] | blk[3] << 8);
    int pal[4][4];
    Rgb565(c0, pal[0]);
    Rgb565(c1, pal[1]);
    pal[0][3] = pal[1][3] = pal[2][3] = pal[3][3] = 255;
    for (int c = 0; c < 3; ++c) {
        // The order of the two raw 16-bit values selects the mode in DXT1. With channels 255 and
        // 0, the first mode gives 170 and 85 between them; the other gives the midpoint 127 and a
        // transparent black. The other kinds use the first mode whatever the order.
        if (!dxt1 || c0 > c1) {
            pal[2][c] = (2 * pal[0][c] + pal[1][c]) / 3;
            pal[3][c] = (pal[0][c] + 2 * pal[1][c]) / 3;
        } else {
            pal[2][c] = (pal[0][c] + pal[1][c]) / 2;
            pal[3][c] = 0;
        }
    }
    if (dxt1 && c0 <= c1)
        pal[3][3] = 0;
    // Two bits a pixel, with the first pixel in the lowest bits.
    const uint32_t idx = blk[4] | blk[5] << 8 | blk[6] << 16 | static_cast<uint32_t>(blk[7]) << 24;
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 4; ++c)
            out[i][c] = static_cast<uint8_t>(pal[(idx >> (2 * i)) & 3][c]);
}

bool DecodeDds(const std::vector<uint8_t>& b, DecodedImage& img, std::vector<uint8_t>& rgba)
{
    if (b.size() < 128 || Le(b, 0, 4) != 0x20534444u)
        return false;
    img.height = static_cast<int>(Le(b, 12, 4));
    img.width = static_cast<int>(Le(b, 16, 4));
    const uint32_t flags = Le(b, 80, 4);
    const size_t n = static_cast<size_t>(img.width) * img.height;
    rgba.resize(n * 4);
    if (flags & 0x40) {
        const int bits = static_cast<int>(Le(b, 88, 4));
        // Only this channel layout is accepted, because the copy below has blue, green, red order
        // built in.
        if (Le(b, 92, 4) != 0xFF0000 || Le(b, 96, 4) != 0xFF00 || Le(b, 100, 4) != 0xFF || (bits != 24 && bits != 32))
            return false;
        img.hasAlpha = bits == 32 && (flags & 0x1);
        if (b.size() < 128 + n * bits / 8)
            return false;
        for (size_t i = 0, at = 128; i < n; ++i, at += bits / 8) {
            rgba[i * 4] = b[at + 2], rgba[i * 4 + 1] = b[at + 1], rgba[i * 4 + 2] = b[at];
            rgba[i * 4 + 3] = img.hasAlpha ? b[at + 3] : 255;
        }
        return true;
    }
    if (!(flags & 0x4) || std::memcmp(&b[84], "DXT", 3) != 0)
        return false;
    const int kind = b[87] - '0';
    // DXT1 blocks hold colour alone; the others put 8 bytes of alpha before it, which is why the
    // colour is read at blockBytes - 8.
    const size_t blockBytes = kind == 1 ? 8 : 16;
    if (b.size() < 128 + n / 16 * blockBytes)
        return false;
    img.hasAlpha = kind != 1;
    size_t at = 128;
    for (int by = 0; by < img.height; by += 4)
        for (int bx = 0; bx < img.width; bx += 4, at += blockBytes) {
            uint8_t px[16][4];
            DecodeColourBlock(&b[at + blockBytes - 8], kind == 1, px);
            if (kind == 3) {
                // Four bits of alpha a pixel, low half of the byte first; times 17 maps 0..15 onto
                // 0..255.
                for (int i = 0; i < 16; ++i)
                    px[i][3] = static_cast<uint8_t>(((b[at + i / 2] >> (4 * (i % 2))) & 15) * 17);
            } else if (kind == 5) {
                const int a0 = b[at], a1 = b[at + 1];
                uint64_t bits = 0;
                // Gathers the 48 bits of indices, three a pixel, into one number so that an index
                // may cross a byte border.
                for (int i = 0; i < 6; ++i)
                    bits |= static_cast<uint64_t>(b[at + 2 + i]) << (8 * i);
                for (int i = 0; i < 16; ++i) {
                    const int k = (bits >> (3 * i)) & 7;
                    // Indices 0 and 1 are the stored ends. If a0 > a1, the other six are steps
                    // between them: 255 and 0 give 6 * 255 / 7 = 218 for k = 2. Otherwise four are
                    // steps, 6 is clear and 7 is opaque.
                    int a = k == 0 ? a0 : k == 1 ? a1 : a0 > a1 ? ((8 - k) * a0 + (k - 1) * a1) / 7
                                                                : k == 6 ? 0 : k == 7 ? 255 : ((6 - k) * a0 + (k - 1) * a1) / 5;
                    px[i][3] = static_cast<uint8_t>(a);
                }
            }
            for (int i = 0; i < 16; ++i)
                std::memcpy(&rgba[((static_cast<size_t>(by) + i / 4) * img.width + bx + i % 4) * 4], px[i], 4);
        }
    return true;
}

} // namespace

DecodedImage DecodeImageBytes(const std::vector<uint8_t>& bytes, const std::string& ext)
{
    DecodedImage img;
    std::vector<uint8_t> rgba;
    if (ext == "png")
        img.ok = DecodePng(bytes, img, rgba);
    else if (ext == "jpg" || ext == "jpeg")
        img.ok = DecodeJpeg(bytes, img, rgba);
    else if (ext == "tga")
        img.ok = DecodeTga(bytes, img, rgba);
    else if (ext == "dds")
        img.ok = DecodeDds(bytes, img, rgba);
    if (img.ok) {
        img.pixels.resize(rgba.size() / 4);
        for (size_t i = 0; i < img.pixels.size(); ++i)
            img.pixels[i] = {rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]};
    }
    return img;
}

DecodedImage DecodeImageFile(const std::string& path)
{
    // The extension is matched as written, in lower case. A path without a dot is passed whole and
    // matches no format.
    return DecodeImageBytes(ReadFileBytes(path), path.substr(path.rfind('.') + 1));
}

Raster ToRaster(const DecodedImage& img, int x0, int y0, int w, int h)
{
    // A negative size means the full width or height, not what remains after x0 or y0, so a part
    // with an offset needs its size given. Nothing is clipped: the part must lie inside the
    // picture.
    w = w < 0 ? img.width : w, h = h < 0 ? img.height : h;
    Raster r(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            r.At(x, y) = img.At(x0 + x, y0 + y);
    return r;
}

DecodedImage LoadSampleImage(const std::string& name)
{
    const std::string file = FindImageFile(SampleDataDir(), name);
    return file.empty() ? DecodedImage{} : DecodeImageFile((SampleDataDir() / file).string());
}
