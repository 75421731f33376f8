#pragma once
// Sound for the audio tests and benchmarks: tones, and short Ogg Vorbis files.

#include <cstdint>
#include <string>
#include <vector>

namespace plat::test {

// Interleaved sine frames, the same in every channel.
std::vector<int16_t> Tone(int frames, int channels, int rate, double hertz, double amplitude);

// Encodes interleaved frames as an Ogg Vorbis file; false when the encoder
// refuses the format or the file cannot be written.
bool WriteOgg(const std::string& path, const std::vector<int16_t>& samples, int channels, int rate);

} // namespace plat::test
