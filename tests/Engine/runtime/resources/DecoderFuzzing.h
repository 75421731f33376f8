#pragma once
// What the decoder fuzz targets share: a file for the decoder to open, and the reading of
// generator parameters and patches from the fuzz input.

#include "Engine/runtime/resources/Image.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// Headers that claim the largest accepted image make the decoders allocate it; a smaller
// quarantine of freed blocks keeps such runs well inside the fuzzer's memory limit.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=32";
}

namespace fuzzing {

using Decoder = bool (*)(const char* path, Image& out);

// A scratch file of this process, in memory where the system offers a memory file system.
inline std::string ScratchPath()
{
    std::error_code error;
    std::filesystem::path folder = "/dev/shm";
    if (!std::filesystem::is_directory(folder, error))
        folder = std::filesystem::temp_directory_path();
    return (folder / ("zv_fuzz_decoder_" + std::to_string(getpid()))).string();
}

// Removed when the fuzzer exits.
struct ScratchFile {
    std::string path = ScratchPath();
    ~ScratchFile() { std::remove(path.c_str()); }
};

// Writes the bytes to the scratch file and decodes it; a decoded image must hold exactly the
// bytes its size and format call for.
inline void DecodeAsFile(const std::vector<uint8_t>& bytes, Decoder decode)
{
    static const ScratchFile scratch;
    const std::string& path = scratch.path;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    Image image;
    if (decode(path.c_str(), image) &&
        image.pixels.GetCount() != GetImageBytes(image.pixelFormat, image.width, image.height))
        __builtin_trap();
}

// Reads the fuzz input front to back; past its end every value is 0.
class InputReader {
public:
    InputReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint8_t Byte() { return position_ < size_ ? data_[position_++] : 0; }
    int Below(int limit) { return Byte() % limit; }
    bool AtEnd() const { return position_ >= size_; }
    // Everything not read yet.
    std::vector<uint8_t> Rest() const
    {
        return position_ < size_ ? std::vector<uint8_t>(data_ + position_, data_ + size_) : std::vector<uint8_t>();
    }

    // Each remaining pair of bytes (offset, value) XORs one byte of the file.
    void Patch(std::vector<uint8_t>& file)
    {
        while (!AtEnd() && !file.empty()) {
            size_t offset = (size_t(Byte()) << 8 | Byte()) % file.size();
            file[offset] ^= Byte();
        }
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

}  // namespace fuzzing
