/*
 * Wraps a C file handle for the image decoders and checks sizes before pixels are allocated. The
 * handle is opened by the constructor and closed by the destructor; the reading methods use it
 * unchecked, so callers test IsOpen first.
 */
#include "Engine/runtime/resources/DecoderSupport.h"

#include "Engine/foundation/Log.h"
#include "Engine/runtime/resources/ImageDecoders.h"
#include "Platform/system/WinFiles.h"

DecoderFile::DecoderFile(const char* path)
{
    if (path && *path)
        file_ = plat::FOpen(path, "rb");
}

DecoderFile::~DecoderFile()
{
    if (file_)
        std::fclose(file_);
}

// Measures by seeking to the end and back, so the read position is kept. The -1 for failure is
// below any real count, which makes HasBytes report a truncated file.
int64_t DecoderFile::Remaining() const
{
    long here = std::ftell(file_);
    if (here < 0 || std::fseek(file_, 0, SEEK_END) != 0)
        return -1;
    long end = std::ftell(file_);
    std::fseek(file_, here, SEEK_SET);
    return end < here ? -1 : static_cast<int64_t>(end) - here;
}

bool DecoderFile::Read(void* buffer, size_t size)
{
    return std::fread(buffer, 1, size, file_) == size;
}

bool DecoderFile::Skip(int64_t count)
{
    return count >= 0 && std::fseek(file_, static_cast<long>(count), SEEK_CUR) == 0;
}

bool AllocateImage(Image& out, const char* path, int width, int height, int pixelFormat)
{
    int64_t bytes = GetImageBytes(pixelFormat, width, height);
    if (bytes <= 0 || bytes > MaxImageBytes) {
        Log("error: '%s': Invalid image size %i x %i.\n", path, width, height);
        return false;
    }
    out.width = width;
    out.height = height;
    out.pixelFormat = pixelFormat;
    // The narrowing loses nothing: the check above caps bytes at 2^28.
    out.pixels.SetCount(static_cast<int>(bytes));
    return true;
}

void LogTruncated(const char* path)
{
    Log("error: '%s': Unexpected end of file.\n", path);
}

bool HasBytes(DecoderFile& file, int64_t count, const char* path)
{
    if (file.Remaining() >= count)
        return true;
    LogTruncated(path);
    return false;
}
