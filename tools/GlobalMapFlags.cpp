/*
 * Draws the map's flags and the discs under them, and packs them as one animation archive. For
 * each sequence in the plan the frames are painted side by side into a strip, which becomes a
 * numbered PNG, and a descriptor then tells where each frame lies and how it is offset. Sequence
 * order links the two: a sequence's index is both its picture's number and the texture number in
 * the descriptor. The foot and centre constants are shared by drawing and offsets, so moving one
 * moves both.
 */
#include "tools/GlobalMapFlags.h"

#include <cmath>
#include <filesystem>

#include "tools/AnimationWriter.h"
#include "tools/ImageEncoders.h"
#include "tools/OutputTree.h"
#include "tools/Raster.h"
#include "tools/XmlText.h"
#include "tools/ZipWriter.h"

namespace {

// Both the painting and the offsets branch on this test, so a new disc sequence must be added here
// to get the right shape and anchor together.
bool IsBase(const std::string& sequence)
{
    return sequence == "PinExpert" || sequence == "PinOther";
}

Rgba ClothColour(const std::string& sequence)
{
    if (sequence == "Expert")
        return MakeRgba(240, 196, 40);
    if (sequence == "Uncomplete")
        return MakeRgba(214, 62, 48);
    // Any other sequence name ends up green, without an error.
    return MakeRgba(64, 168, 72);
}

// A flag on its pole, the cloth rippling with the frame.
void DrawFlag(Raster& r, int ox, const std::string& sequence, int frame, int frames)
{
    // One full turn is divided among the frames, so the step from the last frame back to the first
    // is as even as the others. With 4 frames the phases are 0, 90, 180 and 270 degrees.
    const double phase = 2 * M_PI * frame / frames;
    // The pole is 3 pixels wide, so starting one to the left centres it on the foot.
    const int poleX = ox + FlagFootX - 1;
    r.FillEllipse(ox + FlagFootX, FlagFootY, 7, 2.5, MakeRgba(0, 0, 0, 90));
    r.FillRect(poleX, 6, 3, FlagFootY - 5, MakeRgba(110, 74, 40));
    r.FillEllipse(ox + FlagFootX, 6, 3, 3, MakeRgba(230, 220, 180));
    // The cloth: from the pole to the right, its edges waving.
    std::vector<double> cloth;
    const int left = ox + FlagFootX + 2, width = 22, top = 9, height = 22;
    // The ripple grows with i / 8, from nothing at the pole to 2.5 pixels at the free edge, so the
    // cloth stays attached.
    for (int i = 0; i <= 8; ++i) {
        const double x = left + width * i / 8.0;
        cloth.push_back(x), cloth.push_back(top + 2.5 * std::sin(phase + i * 0.7) * i / 8.0);
    }
    // Runs back from right to left so that the points form one closed outline; going left to right
    // again would make the polygon cross itself.
    for (int i = 8; i >= 0; --i) {
        const double x = left + width * i / 8.0;
        cloth.push_back(x), cloth.push_back(top + height + 2.5 * std::sin(phase + i * 0.7) * i / 8.0);
    }
    r.FillPolygon(cloth, ClothColour(sequence));
    if (sequence == "Expert")
        r.FillEllipse(left + width / 2.0, top + height / 2.0 + std::sin(phase + 2.8), 5, 5, MakeRgba(255, 255, 235));
}

// The disc the flag stands on.
void DrawBase(Raster& r, int ox, const std::string& sequence)
{
    const bool expert = sequence == "PinExpert";
    const Rgba rim = expert ? MakeRgba(150, 110, 20) : MakeRgba(80, 76, 70);
    const Rgba face = expert ? MakeRgba(246, 206, 70) : MakeRgba(150, 144, 132);
    // The rim is slightly larger and 2 pixels lower than the face drawn over it, which gives the
    // disc its thickness.
    r.FillEllipse(ox + BaseCentreX, BaseCentreY + 2, 17, 7, rim);
    r.FillEllipse(ox + BaseCentreX, BaseCentreY, 16, 6, face);
}

Raster Strip(const AnimationPlan& plan, const SequencePlan& seq)
{
    // Painters receive just a left offset and no right limit, so the plan's frame width must hold
    // the whole flag, whose cloth ends 24 pixels right of the foot.
    Raster strip(plan.frameW * seq.frames, plan.frameH);
    for (int f = 0; f < seq.frames; ++f) {
        if (IsBase(seq.name))
            DrawBase(strip, f * plan.frameW, seq.name);
        else
            DrawFlag(strip, f * plan.frameW, seq.name, f, seq.frames);
    }
    return strip;
}

std::string Descriptor(const AnimationPlan& plan)
{
    XmlText xml;
    xml.Open("Animation");
    const int w = plan.frameW, h = plan.frameH;
    for (size_t s = 0; s < plan.sequences.size(); ++s) {
        const SequencePlan& seq = plan.sequences[s];
        const bool base = IsBase(seq.name);
        // The offset is minus the point the picture was drawn around, so applying it brings the
        // flag's foot or the disc's centre to the origin.
        const std::string offset = base ? std::to_string(-BaseCentreX) + " " + std::to_string(-BaseCentreY)
                                        : std::to_string(-FlagFootX) + " " + std::to_string(-FlagFootY);
        xml.Open("Sequence", {{"name", seq.name}, {"fps", std::to_string(seq.fps)}});
        for (int f = 0; f < seq.frames; ++f) {
            const std::string rectangle =
                std::to_string(f * w) + " 0 " + std::to_string(w) + " " + std::to_string(h);
            xml.Empty("Frame", {{"texture", std::to_string(s)}, {"rectangle", rectangle}, {"offset", offset}});
        }
        xml.Close();
    }
    xml.Close();
    return xml.Text();
}

} // namespace

void WriteGlobalMapFlags(OutputTree& out, const AnimationPlan& plan)
{
    const std::string file = plan.name + ".apk";
    ZipWriter zip(out.Prepare(file));
    for (size_t s = 0; s < plan.sequences.size(); ++s) {
        std::string entry = std::to_string(s);
        // Pads to two digits: sequence 3 is stored as "03.png", while the descriptor refers to it
        // as plain 3.
        if (entry.size() < 2)
            entry.insert(0, 1, '0');
        entry += ".png";
        zip.Add(entry, EncodePng(Strip(plan, plan.sequences[s]), ImageFormat::PngRgba), false);
    }
    zip.Add("Descriptor.xml", Descriptor(plan));
    // A zip's directory is written at its end, so the archive must be closed before its size is
    // taken.
    zip.Close();
    out.Account(std::filesystem::file_size(out.Root() / file));
}
