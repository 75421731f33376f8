// PNG through libpng. Every image comes out as 8-bit B, G, R (format 3) or B, G, R, A (format 1):
// palettes, low bit depths and transparency chunks are expanded and interlaced images are
// assembled, so the rows libpng delivers always match the rows allotted. Animation frames may ask
// for 16-bit greyscale to stay as it is stored (format 7).
//
// libpng reports errors by longjmp to the setjmp in DecodePng; between the two only plain data
// lives on the stack, and no C++ exception ever crosses libpng's frames.

#include "Engine/foundation/Log.h"
#include "Engine/runtime/resources/DecoderSupport.h"
#include "Engine/runtime/resources/ImageDecoders.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace {

struct MemorySource {
    const uint8_t* data;
    size_t size;
    size_t position;
};

struct PngContext {
    const char* name;
    FILE* file;            // one of file and memory is set
    MemorySource* memory;
    bool gray16AsA4R4G4B4;
    char message[200];
};

void OnPngError(png_structp png, png_const_charp message)
{
    auto* context = static_cast<PngContext*>(png_get_error_ptr(png));
    std::snprintf(context->message, sizeof context->message, "%s", message ? message : "");
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp)
{
    // Warnings concern ancillary data the engine does not use.
}

void ReadFromMemory(png_structp png, png_bytep target, png_size_t count)
{
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    if (count > source->size - source->position)
        png_error(png, "Unexpected EOF");
    std::memcpy(target, source->data + source->position, count);
    source->position += count;
}

// Sets the transformations and answers the engine format they lead to, and the number of passes
// over the rows (7 for an interlaced image).
int SetTransforms(png_structp png, png_infop info, bool gray16AsA4R4G4B4, int& passes)
{
    int colorType = png_get_color_type(png, info);
    if (gray16AsA4R4G4B4 && colorType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) == 16) {
        passes = png_set_interlace_handling(png);
        png_read_update_info(png, info);
        return PixelFormatA4R4G4B4;
    }
    png_set_expand(png);  // palettes to RGB, grey below 8 bits to 8 bits, tRNS to alpha
    png_set_strip_16(png);
    png_set_bgr(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    int channels = png_get_channels(png, info);
    return channels == 4 ? PixelFormatA8R8G8B8 : channels == 3 ? PixelFormatR8G8B8 : PixelFormatNone;
}

// Runs inside the error jump: false after any libpng error, with the message in the context.
bool DecodePng(png_structp png, png_infop info, PngContext& context, Image& out, bool& sizeRefused)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    if (context.file)
        png_init_io(png, context.file);
    else
        png_set_read_fn(png, context.memory, &ReadFromMemory);
    png_read_info(png, info);
    int passes = 1;
    int format = SetTransforms(png, info, context.gray16AsA4R4G4B4, passes);
    int width = static_cast<int>(png_get_image_width(png, info));
    int height = static_cast<int>(png_get_image_height(png, info));
    if (format == PixelFormatNone)
        png_error(png, "Unsupported channel layout");
    if (!AllocateImage(out, context.name, width, height, format)) {
        sizeRefused = true;
        return false;
    }
    size_t pitch = static_cast<size_t>(GetRowPitch(format, width));
    if (png_get_rowbytes(png, info) != pitch)
        png_error(png, "Unexpected row size");
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y)
            png_read_row(png, out.pixels.GetData() + pitch * y, nullptr);
    }
    png_read_end(png, nullptr);
    return true;
}

bool LoadPng(PngContext& context, Image& out)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &context, &OnPngError, &OnPngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    context.message[0] = 0;
    bool sizeRefused = false;
    bool decoded = DecodePng(png, info, context, out, sizeRefused);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!decoded && !sizeRefused)
        Log("error: '%s': PNG Library Error: %s\n", context.name, context.message);
    return decoded;
}

}  // namespace

bool LoadPngImage(const char* path, Image& out)
{
    DecoderFile file(path);
    if (!file.IsOpen())
        return false;
    PngContext context{path, file.Get(), nullptr, false, {}};
    return LoadPng(context, out);
}

bool LoadPngImageFromMemory(const uint8_t* data, size_t size, const char* name, Image& out, bool gray16AsA4R4G4B4)
{
    MemorySource source{data, size, 0};
    PngContext context{name ? name : "", nullptr, &source, gray16AsA4R4G4B4, {}};
    return LoadPng(context, out);
}
