#pragma once
// Writes short Ogg Vorbis files for the audio tests and benchmarks.

#include <cstdint>
#include <string>
#include <vector>

namespace plat::test {

// Encodes interleaved frames as an Ogg Vorbis file; false when the encoder
// refuses the format or the file cannot be written.
bool WriteOgg(const std::string& path, const std::vector<int16_t>& samples, int channels, int rate);

} // namespace plat::test
