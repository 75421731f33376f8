#pragma once

#include <cstdint>
#include <string>
#include <vector>

class OutputTree;
class TaskPool;

// Ogg Vorbis of interleaved samples in -1..1; the stream serial is fixed so the
// file is the same on every run.
std::vector<uint8_t> EncodeVorbis(const std::vector<float>& samples, int channels, int rate, float quality,
                                  int serial);

// A short synthesised effect for a sound name (mono, 22050 Hz); its kind
// (click, scream, knock, ambience...) follows from words in the name.
std::vector<float> SynthesizeEffect(const std::string& name, int rate);

// A loop of whole bars for a music name (stereo, interleaved).
std::vector<float> SynthesizeMusic(const std::string& name, int rate);

// Writes "<name>.ogg" for every sound and every music track.
void WriteSounds(OutputTree& out, const std::vector<std::string>& sounds, TaskPool& pool);
void WriteMusic(OutputTree& out, const std::vector<std::string>& tracks, TaskPool& pool);
