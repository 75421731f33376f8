#pragma once
// What the decoders share: the input file and the checked allocation of the output image.

#include "Engine/runtime/resources/Image.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

class DecoderFile {
public:
    // Opens for binary reading; a null or empty path opens nothing.
    explicit DecoderFile(const char* path);
    ~DecoderFile();
    DecoderFile(const DecoderFile&) = delete;
    DecoderFile& operator=(const DecoderFile&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    FILE* Get() const { return file_; }
    // Bytes from the current position to the end; -1 when the file cannot seek.
    int64_t Remaining() const;
    // Exactly size bytes, or false.
    bool Read(void* buffer, size_t size);
    bool Skip(int64_t count);

private:
    FILE* file_ = nullptr;
};

// Sets the size and format and sizes the pixels for them. A size below 1 x 1 or beyond
// MaxImageBytes logs "error: '<path>': Invalid image size W x H." and gives false.
bool AllocateImage(Image& out, const char* path, int width, int height, int pixelFormat);

// The log line of a file that ends before its pixels do.
void LogTruncated(const char* path);
// Whether count more bytes follow in the file; logs the truncation when not. Checked before the
// image is allocated, so a short file never costs a large allocation.
bool HasBytes(DecoderFile& file, int64_t count, const char* path);
