// JPEG through libjpeg. Colour and greyscale images are delivered by the library straight into
// the image rows as B, G, R (format 3).
//
// A library error leaves the library by longjmp to the setjmp in DecodeJpeg and is reported as a
// failed decode; no C++ exception is ever thrown through the library's frames.

#include "Engine/foundation/Log.h"
#include "Engine/runtime/resources/DecoderSupport.h"
#include "Engine/runtime/resources/ImageDecoders.h"

#include <cstdio>  // jpeglib.h needs FILE first

#include <jpeglib.h>

#include <csetjmp>

#ifndef JCS_EXTENSIONS
#error "The JPEG decoder needs libjpeg-turbo's colour-space extensions"
#endif

namespace {

struct JpegErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr info)
{
    auto* errors = reinterpret_cast<JpegErrorManager*>(info->err);
    errors->base.format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void JpegOutputMessage(j_common_ptr)
{
    // Warnings (extraneous bytes, a premature end) still give a picture; nothing to report.
}

enum class JpegResult { Decoded, LibraryError, Unsupported, SizeRefused };

bool HasSupportedComponents(const jpeg_decompress_struct& info)
{
    return info.jpeg_color_space == JCS_GRAYSCALE || info.jpeg_color_space == JCS_YCbCr ||
           info.jpeg_color_space == JCS_RGB;
}

// Only plain data lives here between setjmp and the library calls.
JpegResult DecodeJpeg(jpeg_decompress_struct& info, JpegErrorManager& errors, FILE* file, const char* path,
                      Image& out)
{
    if (setjmp(errors.jump))
        return JpegResult::LibraryError;
    jpeg_create_decompress(&info);
    // The library's working memory stays within what an accepted image may take.
    info.mem->max_memory_to_use = static_cast<long>(MaxImageBytes);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    if (!HasSupportedComponents(info))
        return JpegResult::Unsupported;
    // Checked before the library sizes its own buffers from the header.
    if (!AllocateImage(out, path, static_cast<int>(info.image_width), static_cast<int>(info.image_height),
                       PixelFormatR8G8B8))
        return JpegResult::SizeRefused;
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    if (static_cast<int>(info.output_width) != out.width || static_cast<int>(info.output_height) != out.height ||
        info.output_components != 3)
        return JpegResult::Unsupported;
    const int pitch = GetRowPitch(PixelFormatR8G8B8, out.width);
    constexpr int maxRows = 16;
    JSAMPROW rows[maxRows];
    while (info.output_scanline < info.output_height) {
        int first = static_cast<int>(info.output_scanline);
        int count = static_cast<int>(info.output_height) - first;
        if (count > maxRows)
            count = maxRows;
        for (int i = 0; i < count; ++i)
            rows[i] = out.pixels.GetData() + static_cast<int64_t>(first + i) * pitch;
        jpeg_read_scanlines(&info, rows, static_cast<JDIMENSION>(count));
    }
    jpeg_finish_decompress(&info);
    return JpegResult::Decoded;
}

}  // namespace

bool LoadJpegImage(const char* path, Image& out)
{
    DecoderFile file(path);
    if (!file.IsOpen())
        return false;
    jpeg_decompress_struct info;
    JpegErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = &JpegErrorExit;
    errors.base.output_message = &JpegOutputMessage;
    errors.message[0] = 0;
    // The creation itself may fail; the library marks the object so that destroying it is safe.
    info.mem = nullptr;
    JpegResult result = DecodeJpeg(info, errors, file.Get(), path, out);
    jpeg_destroy_decompress(&info);
    switch (result) {
    case JpegResult::Decoded:
        return true;
    case JpegResult::LibraryError:
        Log("error: '%s': JPEG Library Error: %s\n", path, errors.message);
        return false;
    case JpegResult::Unsupported:
        Log("error: '%s': Unsupported image format.\n", path);
        return false;
    case JpegResult::SizeRefused:
        return false;
    }
    return false;
}
