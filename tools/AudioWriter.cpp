/*
 * Synthesises sound effects and music loops from nothing but their names and stores them as Ogg
 * Vorbis files. A name seeds the random generator, so pitch, noise and melody follow from it, and
 * words in an effect's name also choose the kind of sound. One pool task per distinct name runs
 * the synthesiser, passes its interleaved samples to the encoder and writes the result. Stream
 * serial numbers are given out while the tasks are being queued, not while they run.
 */
#include "tools/AudioWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

#include "tools/OggPage.h"
#include "tools/OutputTree.h"
#include "tools/Random.h"
#include "tools/TaskPool.h"

namespace {

constexpr int kSoundRate = 22050; // sounds and music alike

// The match is case-sensitive, which is why "Bonfire" needs its own entry beside "Fire" further
// down.
bool Has(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

// Rises from 0 to 1 over the attack, holds, then falls to 0 over the release, so sounds don't
// click at their ends. With a length of 0.3 and a release of 0.02, t = 0.29 gives about 0.5; past
// the end it stays at 0.
double Envelope(double t, double length, double attack, double release)
{
    if (t < attack)
        return t / attack;
    if (t > length - release)
        return std::max(0.0, (length - t) / release);
    return 1.0;
}

} // namespace

std::vector<uint8_t> EncodeVorbis(const std::vector<float>& samples, int channels, int rate, float quality, int serial)
{
    vorbis_info vi;
    vorbis_info_init(&vi);
    // Nothing but the info struct exists at this point, so it is all that needs clearing before
    // the throw.
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        throw std::runtime_error("Vorbis encoder setup failed");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);

    std::vector<uint8_t> out;
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    // Vorbis requires these three header packets first and in this order.
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0)
        AppendOggPage(out, page); // audio starts on a fresh page

    // Moves everything the encoder has ready through to finished pages: blocks are analysed,
    // handed to the bitrate manager, taken back as packets and packed into pages. Only full pages
    // come out here; the remainder waits for later packets or the final flush.
    auto drain = [&] {
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0)
                    AppendOggPage(out, page);
            }
        }
    };
    const size_t frames = samples.size() / channels;
    const size_t chunk = 1024;
    for (size_t at = 0; at < frames; at += chunk) {
        // The last chunk may be shorter but is never empty, which matters because reporting 0
        // samples means end of stream.
        const size_t n = std::min(chunk, frames - at);
        float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
        // Splits the interleaved input into one buffer per channel: in stereo, frame 1024 of
        // channel 1 is read from sample 2049.
        for (size_t i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
                buffer[c][i] = samples[(at + i) * channels + c];
        vorbis_analysis_wrote(&vd, static_cast<int>(n));
        drain();
    }
    vorbis_analysis_wrote(&vd, 0); // end of stream: the last block is flushed
    drain();
    while (ogg_stream_flush(&os, &page) != 0)
        AppendOggPage(out, page);

    // Torn down from the dependents to what they rest on: the block before the analysis state, and
    // the info struct last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

std::vector<float> SynthesizeEffect(const std::string& name, int rate)
{
    Random rng(HashName(name));
    // Whole semitones above 220 Hz; a draw of 12 would give 440 Hz.
    const double base = 220.0 * std::pow(2.0, rng.Range(0, 24) / 12.0);
    double length = 0.3;
    enum { Chime, Blip, Sweep, Knock, Ambience, Crackle } kind = Chime;
    // The first group with a matching word wins, so a name with both "Background" and "Fire" is
    // ambience, not crackle. A name that matches none stays a chime of 0.3 seconds.
    if (Has(name, "Click") || Has(name, "Mouse") || Has(name, "Cheked") || Has(name, "goal") || Has(name, "invalid"))
        kind = Blip, length = 0.08 + rng.Unit() * 0.07;
    else if (Has(name, "Scream") || Has(name, "Dino") || Has(name, "Wooo") || Has(name, "Drag"))
        kind = Sweep, length = 0.45;
    else if (Has(name, "Hammer") || Has(name, "Hache") || Has(name, "Strike") || Has(name, "Break") || Has(name, "Hit") ||
             Has(name, "Step") || Has(name, "Launch") || Has(name, "Demolish"))
        kind = Knock, length = 0.18;
    else if (Has(name, "Background"))
        kind = Ambience, length = 2.0;
    else if (Has(name, "Fire") || Has(name, "explode") || Has(name, "Bonfire"))
        kind = Crackle, length = 0.8;

    const size_t n = static_cast<size_t>(length * rate);
    std::vector<float> out(n);
    double smooth = 0, phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double noise = rng.Unit() * 2 - 1;
        double v = 0;
        switch (kind) {
        case Blip: v = std::sin(2 * M_PI * base * 2 * t) * std::exp(-t * 30); break;
        case Sweep:
            // The pitch changes over time, so the phase is summed sample by sample. It slides from
            // 1.6 to 1.15 times the base over 0.45 seconds, with a 12 Hz wobble seven times a
            // second.
            phase += 2 * M_PI * (base * (1.6 - t) + 12 * std::sin(2 * M_PI * 7 * t)) / rate;
            v = std::sin(phase) * 0.7 + std::sin(phase * 2) * 0.2;
            break;
        case Knock:
            // A simple low-pass filter: each step goes 30% of the way to the new noise value,
            // which dulls the hiss into a thud.
            smooth += (noise - smooth) * 0.3;
            v = (smooth * 0.8 + std::sin(2 * M_PI * base * 0.5 * t) * 0.5) * std::exp(-t * 25);
            break;
        case Ambience:
            smooth += (noise - smooth) * (Has(name, "Bird") || Has(name, "Seagull") ? 0.5 : 0.05);
            v = smooth * (0.6 + 0.4 * std::sin(2 * M_PI * 0.5 * t));
            // Birds replace the noise with chirps of 0.15 seconds every half second, four in a
            // two-second sound.
            if (Has(name, "Bird") || Has(name, "Seagull"))
                v = std::sin(2 * M_PI * (1800 + 600 * std::sin(2 * M_PI * 9 * t)) * t) * (std::fmod(t, 0.5) < 0.15 ? 0.5 : 0.0);
            break;
        case Crackle:
            // About 4 samples in 1000 become crackles, 20 times as strong as the hiss between
            // them.
            v = (rng.Unit() < 0.004 ? noise * 3 : noise * 0.15) * std::exp(-t * 2);
            break;
        case Chime:
            // Two notes, the second a fifth higher and starting at half length, where fmod also
            // restarts the decay.
            v = (std::sin(2 * M_PI * base * t) * (t < length / 2 ? 1 : 0) +
                 std::sin(2 * M_PI * base * 1.5 * t) * (t >= length / 2 ? 1 : 0)) * std::exp(-std::fmod(t, length / 2) * 8);
            break;
        }
        // Crackles can reach 1.8 even after the 0.6 scaling, so the clamp is needed to stay within
        // -1..1.
        out[i] = static_cast<float>(std::clamp(v * 0.6 * Envelope(t, length, 0.004, 0.02), -1.0, 1.0));
    }
    return out;
}

std::vector<float> SynthesizeMusic(const std::string& name, int rate)
{
    Random rng(HashName(name));
    static const int kPentatonic[] = {0, 2, 4, 7, 9, 12, 14, 16};
    const double bpm = 100 + rng.Range(0, 30);
    const double beat = 60.0 / bpm;
    // Four bars of four beats; at 120 beats a minute the loop lasts 8 seconds.
    const int beats = 16; // whole bars, so the loop joins on the beat
    const double root = 196.0 * std::pow(2.0, rng.Range(0, 7) / 12.0);
    std::vector<int> melody(beats), bass(beats / 4);
    // Melody and bass draw from the same generator, so changing the order or number of draws
    // changes every tune.
    for (int& note : melody)
        note = kPentatonic[rng.Range(0, 7)];
    for (int& note : bass)
        note = kPentatonic[rng.Range(0, 3)] - 12;

    const size_t n = static_cast<size_t>(beats * beat * rate);
    std::vector<float> out(n * 2);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        // Rounding near the end could give beat 16, one past the melody, hence the limit.
        const int b = std::min(beats - 1, static_cast<int>(t / beat));
        const double inBeat = t - b * beat, inBar = t - (b / 4) * 4 * beat;
        // The envelope is back at zero when the beat ends, so the jump to the next pitch is not
        // heard.
        const double lead = std::sin(2 * M_PI * root * std::pow(2.0, melody[b] / 12.0) * t) *
                            std::exp(-inBeat * 5) * Envelope(inBeat, beat, 0.01, 0.02);
        const double low = std::sin(2 * M_PI * root * std::pow(2.0, bass[b / 4] / 12.0) * t) *
                           std::exp(-inBar * 1.2) * Envelope(inBar, 4 * beat, 0.01, 0.03);
        // The lead leans left and the bass right. The weights add up to at most 0.6, so no clamp
        // is needed.
        out[2 * i] = static_cast<float>(0.32 * lead + 0.28 * low);
        out[2 * i + 1] = static_cast<float>(0.22 * lead + 0.32 * low);
    }
    return out;
}

namespace {

// One task per distinct name; serial numbers follow the names' order, so the
// files do not depend on which thread encodes which.
template <class Synthesize>
void WriteAudio(OutputTree& out, const std::vector<std::string>& names, TaskPool& pool, int firstSerial,
                int channels, float quality, Synthesize synthesize)
{
    std::set<std::string> done;
    int serial = firstSerial;
    // The serial is taken here on the calling thread, and only for a name's first appearance, so
    // repeats leave no gaps.
    for (const std::string& name : names)
        if (done.insert(name).second)
            pool.Add([&out, name, s = serial++, channels, quality, synthesize](LabelPainter&) {
                out.Write(name + ".ogg", EncodeVorbis(synthesize(name), channels, kSoundRate, quality, s));
            });
}

} // namespace

void WriteSounds(OutputTree& out, const std::vector<std::string>& sounds, TaskPool& pool)
{
    // Mono, with serials from 1. The synthesiser's rate has to equal the one WriteAudio passes to
    // the encoder, or pitch and length would shift.
    WriteAudio(out, sounds, pool, 1, 1, 0.2f, [](const std::string& n) { return SynthesizeEffect(n, kSoundRate); });
}

void WriteMusic(OutputTree& out, const std::vector<std::string>& tracks, TaskPool& pool)
{
    // Stereo, with serials from 1000, clear of the sounds' as long as there are fewer than 1000 of
    // them.
    WriteAudio(out, tracks, pool, 1000, 2, 0.1f, [](const std::string& n) { return SynthesizeMusic(n, kSoundRate); });
}
