#pragma once
// Reads a sample source in blocks and adds it into a stereo float mix at the
// output rate, with linear interpolation when the rates differ.

#include <cstdint>
#include <vector>

namespace plat {

class SampleSource;

class SourceResampler {
public:
    SourceResampler(int channelCount, int sourceRate, int outputRate);

    // Adds up to frameCount output frames, scaled by volume, into `mix` (stereo,
    // interleaved). Answers the frames written: fewer than asked means the source
    // ended (a repeating source is rewound and read on instead).
    int MixInto(SampleSource& source, bool repeat, float volume, float* mix, int frameCount);

    // Forgets what was read; the next frame comes from wherever the source stands.
    void Clear();

private:
    // How many output frames the block read so far can give.
    int RunLength(int wanted) const;
    // Keeps the frames still needed and reads on; at the source's end adds one
    // silent frame for the last interpolation and marks the end.
    void Refill(SampleSource& source, bool repeat);

    int channels_;
    uint64_t step_;                // source frames per output frame, 32.32 fixed point
    std::vector<int16_t> block_;   // frames read from the source
    int blockFrames_ = 0;
    uint64_t position_ = 0;        // in block_, 32.32 fixed point
    bool ended_ = false;
};

} // namespace plat
