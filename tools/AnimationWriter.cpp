/*
 * Turns animation names into archives of drawn frames. A name is first resolved to a plan holding
 * frame size, anchor style and a list of sequences. Each sequence is then painted as one
 * horizontal strip of frames, and an XML descriptor tells how to cut and place them. Strips and
 * descriptor both walk the plan's sequence list in order, so a sequence's position is its texture
 * number, and both must use the same cell width. The work runs as one pool task per distinct name,
 * and the tasks share only the output tree, which has to outlive them.
 */
#include "tools/AnimationWriter.h"

#include <cmath>
#include <set>

#include "tools/DecorArt.h"
#include "tools/GlobalMapArt.h"
#include "tools/GlobalMapFlags.h"
#include "tools/GlyphRasterizer.h"
#include "tools/ImageEncoders.h"
#include "tools/OutputTree.h"
#include "tools/PileArt.h"
#include "tools/PlaceholderArt.h"
#include "tools/Random.h"
#include "tools/TaskPool.h"
#include "tools/XmlText.h"
#include "tools/ZipWriter.h"

namespace {

// Appends one sequence per direction, with last included: base "Walk" from 0 to 3 gives "Walk/0"
// to "Walk/3". The slash and digit at the end are what DirectionOf later reads to place the
// pointer, so the format has to stay.
void Directions(std::vector<SequencePlan>& out, const std::string& base, int first, int last, int frames, int fps,
                bool hand = false)
{
    for (int d = first; d <= last; ++d)
        out.push_back({base + "/" + std::to_string(d), frames, fps, hand});
}

// The name is used as given, so a clip with one fixed direction carries it in the name, as
// "Drag/4" does.
void Single(std::vector<SequencePlan>& out, const std::string& name, int frames, int fps)
{
    out.push_back({name, frames, fps, false});
}

// The tribe's clips all run at 15 frames a second. A frame's event fires as the clip moves on
// from it, so a clip whose frame n makes a sound or a footprint draws at least n + 2 frames.
constexpr int PeopleFps = 15;

// Clips every tribe pack has: walking (a footprint on frames 3 and 10), running (2 and 7), being
// dragged, idling.
std::vector<SequencePlan> BodyClips()
{
    std::vector<SequencePlan> s;
    // The last footprint is on frame 10, and 10 + 2 gives the 12 frames.
    Directions(s, "Walk", 0, 3, 12, PeopleFps);
    // The second footprint is on frame 7, so 9 frames are the fewest that let it fire.
    Directions(s, "Run", 0, 3, 9, PeopleFps);
    Single(s, "Drag/4", 4, PeopleFps);
    Directions(s, "Idle_01", 0, 4, 8, PeopleFps);
    Directions(s, "Idle_02", 0, 4, 8, PeopleFps);
    return s;
}

// Frames of a job's work clip: the builder's hammer falls on frame 10, the woodcutter's axe
// shakes the tree on frame 4, the fireman's water leaves on frame 9.
int WorkFrames(const std::string& job)
{
    // Each count is the event frame plus two: 10 + 2 for the builder, 4 + 2 for the woodcutter and
    // 9 + 2 for the fireman. Moving an event later means raising its count here.
    if (job == "Builder")
        return 12;
    if (job == "Woodcutter")
        return 6;
    if (job == "Fireman")
        return 11;
    // Any other job gets 8 frames, which leaves room for an event up to frame 6.
    return 8;
}

// Starts from the shared body clips and adds what the job needs. The job string is the folder part
// of the resource name and is compared exactly; a job without a branch of its own still gets the
// body clips and a work clip.
std::vector<SequencePlan> PeopleClips(const std::string& job)
{
    std::vector<SequencePlan> s = BodyClips();
    // The idler has no work clip. For the others the true argument asks for the "Hand" point list
    // that Descriptor writes.
    if (job != "Idler")
        Directions(s, "Work", 0, 3, WorkFrames(job), PeopleFps, true);
    if (job == "Idler") {
        // Same length as the plain run, 9 frames.
        Directions(s, "NewTovanRun", 0, 3, 9, PeopleFps);
        for (const char* n : {"NewTovanDrag/4", "Strike/4", "Strike_NoHome/4", "Yahoo/4", "Cheer/4", "Idle_Eat/4",
                              "Idle_Eat/3", "Idle_Eat/0"})
            Single(s, n, 8, PeopleFps);
        // The hungry pose sighs on frame 10.
        Single(s, "Idle_04/4", 12, PeopleFps);
        // Sitting down plays once; sitting loops.
        for (const char* n : {"Idle_03/Start/0", "Idle_03/Start/3"})
            Single(s, n, 6, PeopleFps);
        for (const char* n : {"Idle_03/Cycle/0", "Idle_03/Cycle/3"})
            Single(s, n, 4, PeopleFps);
    } else if (job == "Builder") {
        // Cleaning also carries the hand points, as the work clips do.
        Directions(s, "Clean", 0, 3, 8, PeopleFps, true);
    } else if (job == "Farmer") {
        // Seeding sounds on frame 15, a pumpkin comes out on frame 20.
        Single(s, "Work_02/0", 17, PeopleFps);
        Single(s, "Work_02/3", 17, PeopleFps);
        // The pumpkin's frame 20 plus two gives 22, just as seeding on frame 15 gives the 17
        // above.
        Single(s, "FoodCollect/Start", 22, PeopleFps);
        Single(s, "FoodCollect/Idle", 4, PeopleFps);
    } else if (job == "Fireman") {
        // Eleven frames, the same as the fireman's work clip.
        Directions(s, "Water", 0, 3, 11, PeopleFps, true);
    }
    return s;
}

// With a lantern the pack keeps the plain clips and adds a "Light/" twin for each, with equal
// frame counts and speeds, except "Idle_02/4", which has no twin. Change a plain clip and its twin
// together to keep them in step.
std::vector<SequencePlan> NpcClips(bool lantern)
{
    std::vector<SequencePlan> s;
    Directions(s, "Run", 0, 3, 4, 14);
    Directions(s, "Walk", 0, 3, 4, 10);
    Directions(s, "Idle_01", 0, 3, 3, 6);
    Single(s, "Cheer/0", 4, 8);
    Single(s, "Idle_02/4", 3, 6);
    if (lantern) {
        Directions(s, "Light/Run", 0, 3, 4, 14);
        Directions(s, "Light/Walk", 0, 3, 4, 10);
        Directions(s, "Light/Idle_01", 0, 3, 3, 6);
        Single(s, "Light/Cheer/0", 4, 8);
    }
    return s;
}

// The clips up to "Walk" are common to the animals; a dino then gets "Run" and "ScareEnemy" where
// the others get "Work".
std::vector<SequencePlan> AnimalClips(bool dino)
{
    std::vector<SequencePlan> s;
    Single(s, "Drag/4", 2, 6);
    Directions(s, "Idle_01", 0, 3, 3, 6);
    Directions(s, "Idle_02", 0, 3, 3, 6);
    Directions(s, "Walk", 0, 3, 4, 10);
    if (dino) {
        Directions(s, "Run", 0, 3, 4, 14);
        Directions(s, "ScareEnemy", 0, 3, 4, 10);
    } else {
        Directions(s, "Work", 0, 3, 4, 8);
    }
    return s;
}

// Keeps the order of the list, which later decides the texture numbers. Every sequence gets the
// same length and speed, so mixed packs are spelled out by the caller.
std::vector<SequencePlan> Named(std::initializer_list<const char*> names, int frames, int fps)
{
    std::vector<SequencePlan> s;
    for (const char* n : names)
        Single(s, n, frames, fps);
    return s;
}

// Searching backwards from position 0 can match only at the very start, so the rest of the string
// is not scanned.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

} // namespace

// The first matching branch wins, so the order of the tests matters. "IdlersCommercial" shares the
// people prefix and has to be tested before the general people branches, and the male and female
// packs before the NPC fallback. A name that matches nothing still gets a plan: the default 48 by
// 72 frame and one "Default" sequence of 4 frames.
AnimationPlan AnimationPackFor(const std::string& name)
{
    AnimationPlan p;
    p.name = name;
    const std::string people = "Animation/Peoples/";
    if (name == people + "Idler/IdlersCommercial") {
        p.sequences = Named({"Male/Bath", "Male/Coctail", "Male/Theatre1", "Male/Theatre2", "Male/Theatre3",
                             "Female/Bath", "Female/Coctail", "Female/Theatre1", "Female/Theatre2", "Female/Theatre3",
                             "NPC_Theatre/Idle", "NPC_Theatre/Dance"},
                            4, PeopleFps);
    } else if (StartsWith(name, (people).c_str()) && (name.find("/Male") != std::string::npos || name.find("/Female") != std::string::npos)) {
        // The job is what lies between the prefix and the last slash. In
        // "Animation/Peoples/Idler/Male" the prefix is 18 characters long and the last slash is at
        // 23, so 5 characters are taken: "Idler".
        const std::string job = name.substr(people.size(), name.rfind('/') - people.size());
        p.sequences = PeopleClips(job);
    } else if (StartsWith(name, people.c_str())) {
        p.sequences = NpcClips(name.find("Lantern") != std::string::npos);
    } else if (name == "Animation/Enemies/Savage/Male") {
        p.frameW = 56, p.frameH = 80;
        for (const char* base : {"Run_with_Bag", "Walk_with_Fakel", "Run_from_Enemy", "EnemyScare", "Walk", "Run"})
            Directions(p.sequences, base, 0, 3, 4, 12);
    } else if (name == "Animation/Animals/Pig" || name == "Animation/Animals/Chicken") {
        // Only two names reach this branch, so the last letter tells them apart: the pig gets 48
        // by 40 and the chicken 32 by 32.
        p.frameW = name.back() == 'g' ? 48 : 32;
        p.frameH = name.back() == 'g' ? 40 : 32;
        p.sequences = AnimalClips(false);
    } else if (name == "Animation/Animals/Dino") {
        p.frameW = 128, p.frameH = 112;
        p.sequences = AnimalClips(true);
    } else if (name == "Animation/Animals/DinoWithTovan") {
        p.frameW = 128, p.frameH = 112;
        Directions(p.sequences, "FemaleRun", 0, 3, 4, 14);
        Directions(p.sequences, "MaleRun", 0, 3, 4, 14);
    } else if (name == GlobalMapFlagsName) {
        // Drawn by WriteGlobalMapFlags: waving flags over the pin and the still discs below them.
        p.frameW = 48, p.frameH = 84;
        p.sequences = {{"Complete", 4, 8}, {"Uncomplete", 4, 8}, {"Expert", 4, 8}, {"PinExpert", 1, 1}, {"PinOther", 1, 1}};
    } else if (name == "Animation/Interface/Trophies") {
        // Frame i of each sequence is trophy i.
        p.frameW = p.frameH = 96, p.centred = true;
        p.sequences = Named({"Outline", "Gold/Normal", "Gold/Over", "Silver/Normal", "Silver/Over"}, 12, 1);
    } else if (name == "Animation/Items/Cauldron") {
        p.frameW = 96, p.frameH = 80;
        p.sequences = Named({"Full", "Empty"}, 4, 8);
    } else if (name == "Animation/Interface/IconHourglass") {
        p.frameW = p.frameH = 32, p.centred = true;
        p.sequences = {{"Rotate", 8, 12}, {"Static", 1, 1}};
    } else if (name == "Animation/Effects/FX_Water") {
        p.frameW = p.frameH = 128, p.tiled = true;
        p.sequences = {{"Water", 8, 8}};
    } else if (name == "Animation/Items/Chest_New") {
        p.frameW = 64, p.frameH = 56;
        p.sequences = {{"Open", 5, 10}, {"Idle_Open", 4, 6}, {"Empty", 1, 1}};
    } else if (name == "Animation/Interface/CursorHammer") {
        p.frameW = p.frameH = 48, p.centred = true;
        p.sequences = {{"Default", 4, 10}};
    } else if (name == "Animation/Effects/FX_LevelComplete_Flash") {
        p.frameW = p.frameH = 128, p.centred = true, p.burst = true;
        p.sequences = {{"Default", 6, 15}};
    } else if (name == "Animation/Props/Common/Butterfly") {
        // Three colours, each flying in four directions, with its shadow.
        p.frameW = p.frameH = 24, p.centred = true;
        // Gives 24 sequences, from "01/RGB/0" to "03/Shadow/3", with the three colours first and
        // their shadows after them.
        for (const char* part : {"RGB", "Shadow"})
            for (int colour = 1; colour <= 3; ++colour)
                Directions(p.sequences, "0" + std::to_string(colour) + "/" + part, 0, 3, 6, 12);
    } else if (name == "Animation/Props/Common/Lizard" || name == "Animation/Props/Common/Crab") {
        p.frameW = 40, p.frameH = 24;
        Directions(p.sequences, "Walk", 0, 3, 4, 10);
        Directions(p.sequences, "Idle", 0, 3, 2, 4);
    } else if (name == "Animation/Props/Common/Rabbit" || name == "Animation/Props/Common/Frog") {
        // Hoppers: one hop a cycle of the run.
        p.frameW = 36, p.frameH = 40;
        Directions(p.sequences, "Run", 0, 3, 6, 10);
        Directions(p.sequences, "Idle_01", 0, 3, 2, 3);
    } else if (name == "Animation/Props/Common/Fish") {
        p.frameW = 36, p.frameH = 20, p.centred = true;
        p.sequences = {{"Default", 4, 6}};
    } else if (name == "Animation/Props/Common/FlyingFish") {
        // The jump out of the water and back; the fish hides after frame 24.
        p.frameW = 48, p.frameH = 64, p.centred = true;
        // 28 frames at 14 a second make a two-second cycle, with a few frames left after the fish
        // has gone.
        p.sequences = {{"Default", 28, 14}};
    } else if (name == "Animation/Props/Common/Flag") {
        // A prop whose one sequence is its default.
        p.frameW = 40, p.frameH = 64;
        p.sequences = {{"Default", 6, 8}};
    } else if (name == "Animation/Decor/Sea-Gull") {
        p.frameW = 64, p.frameH = 40, p.centred = true;
        p.sequences = {{"Move", 6, 10}, {"Shadow", 6, 10}};
    } else if (name == "Animation/Decor/Flying_Fish") {
        p.frameW = 96, p.frameH = 64, p.centred = true;
        p.sequences = {{"Move", 10, 12}};
    } else if (name == "Animation/Props/Common/Seagull") {
        p.frameW = 64, p.frameH = 40, p.centred = true;
        p.sequences = {{"Move", 6, 10}, {"Shadow", 6, 10}};
    } else {
        p.sequences = {{"Default", 4, 10}};
    }
    return p;
}

namespace {

// A character: body, head and a pointer towards the clip's direction
// (0..3 around, 4 facing the viewer), leaning with the frame.
void DrawFigure(Raster& r, int ox, int w, int h, double hue, int direction, int frame, int frames)
{
    // Dividing by the frame count rather than by the last index keeps the final frame one step
    // short of the first, so the loop has no doubled pose. With 4 frames the sway is 0, 6% of the
    // width to the right, 0, then 6% to the left.
    const double phase = frames > 1 ? static_cast<double>(frame) / frames : 0.0;
    const double sway = std::sin(phase * 2 * M_PI) * w * 0.06;
    const double cx = ox + w / 2.0 + sway;
    // The shadow ignores the sway, so the feet stay put while the body leans. Its centre is 4
    // pixels above the bottom edge, the row that Descriptor places on the origin.
    r.FillEllipse(ox + w / 2.0, h - 4, w * 0.3, 3, MakeRgba(0, 0, 0, 80));
    r.FillEllipse(cx, h * 0.62, w * 0.28, h * 0.28, FromHsv(hue, 0.6, 0.75));
    r.FillEllipse(cx, h * 0.26, w * 0.2, w * 0.2, MakeRgba(240, 200, 160));
    if (direction >= 0 && direction <= 3) {
        // Directions are quarter turns starting at 45 degrees, and y grows downwards: 0 points to
        // the lower right, 1 lower left, 2 upper left and 3 upper right. Direction 4 and the -1 of
        // an undirected clip draw no pointer.
        const double angle = direction * M_PI / 2 + M_PI / 4;
        const double px = cx + std::cos(angle) * w * 0.25, py = h * 0.62 + std::sin(angle) * h * 0.2;
        r.FillEllipse(px, py, w * 0.08, w * 0.08, MakeRgba(255, 255, 255));
    }
}

// Reads a final "/0" to "/4" and returns -1 for anything else: "Walk/2" gives 2, while "Idle_01"
// gives -1 because no slash comes before its last digit. The name must not be empty, since its
// last character is read first.
int DirectionOf(const std::string& sequence)
{
    const char last = sequence.back();
    return last >= '0' && last <= '4' && sequence.size() > 1 && sequence[sequence.size() - 2] == '/' ? last - '0' : -1;
}

// The water tile: waves whose periods divide the tile, so copies line up.
Raster WaterFrame(int size, int frame, int frames)
{
    // One extra pixel on every side repeats the opposite edge of the tile, so a sample taken just
    // outside the tile still finds matching water.
    Raster r(size + 2, size + 2);
    for (int y = 0; y < size + 2; ++y)
        for (int x = 0; x < size + 2; ++x) {
            // For a size of 128, x = 0 maps to column 127, x = 1 to column 0 and x = 129 to column
            // 0 again.
            const int tx = (x + size - 1) % size, ty = (y + size - 1) % size; // border pixels wrap
            const double t = 2 * M_PI * frame / frames;
            // The waves fit 2, 3 and 1 whole times into the tile, and the time terms advance by
            // whole turns over the cycle, so both the edges and the loop close. Fractional factors
            // would show a seam. The sum stays within -3 to 3, which keeps blue between 110 and
            // 230 and the other channels in range too.
            const double v = std::sin(2 * M_PI * tx / size * 2 + t) + std::sin(2 * M_PI * ty / size * 3 - t) +
                             std::sin(2 * M_PI * (tx + ty) / size + 2 * t);
            r.At(x, y) = MakeRgba(30 + static_cast<int>(10 * v), 90 + static_cast<int>(15 * v), 170 + static_cast<int>(20 * v), 255);
        }
    return r;
}

// A flash frame: a white light with rays, wider and fainter at every frame,
// for the game to tint and add to the screen.
Raster BurstFrame(int size, int frame, int frames)
{
    Raster r(size, size);
    // Here the last frame has to reach t = 1, hence the division by frames - 1; a single frame
    // takes t = 1 directly and avoids dividing by zero. For a 128 pixel frame the radius grows
    // from 19.2 to 64 while the opacity falls to about a fifth.
    const double t = frames > 1 ? static_cast<double>(frame) / (frames - 1) : 1.0;
    const double c = size / 2.0, radius = c * (0.3 + 0.7 * t);
    const int alpha = static_cast<int>(255 * (1 - 0.8 * t));
    r.RadialGlow(c, c, radius, MakeRgba(255, 255, 255, alpha));
    std::vector<double> rays;
    for (int i = 0; i < 24; ++i) {
        const double a = M_PI * i / 12 + t * 0.3;
        // The 24 points lie 15 degrees apart. Odd ones are the notches close to the centre; even
        // ones are tips, alternating between full and three-quarter length, which makes six long
        // and six short rays.
        const double reach = i % 2 ? radius * 0.15 : radius * (i % 4 ? 0.75 : 1.0);
        rays.push_back(c + std::cos(a) * reach), rays.push_back(c + std::sin(a) * reach);
    }
    r.FillPolygon(rays, MakeRgba(255, 255, 255, alpha * 3 / 4));
    r.RadialGlow(c, c, radius * 0.35, MakeRgba(255, 255, 255, alpha));
    // When light is added to the screen the fade has to be in the colour itself, so this comes
    // after the last drawing step.
    r.PremultiplyAlpha();
    return r;
}

// Lays the frames side by side from the left. Burst and tiled packs take their own early routes
// and carry no labels; the rest go frame by frame through the art painters, with a labelled
// placeholder as the fallback.
Raster SequenceStrip(const AnimationPlan& pack, const SequencePlan& seq, LabelPainter& labels)
{
    if (pack.burst) {
        Raster strip(pack.frameW * seq.frames, pack.frameH);
        for (int f = 0; f < seq.frames; ++f)
            strip.Paste(BurstFrame(pack.frameW, f, seq.frames), f * pack.frameW, 0);
        return strip;
    }
    if (pack.tiled) {
        // The cell includes the tile's border, 130 pixels for a 128 pixel tile, and has to agree
        // with the width Descriptor uses for its rectangles.
        const int cell = pack.frameW + 2;
        Raster strip(cell * seq.frames, cell);
        for (int f = 0; f < seq.frames; ++f)
            strip.Paste(WaterFrame(pack.frameW, f, seq.frames), f * cell, 0);
        return strip;
    }
    const int w = pack.frameW, h = pack.frameH;
    Raster strip(w * seq.frames, h);
    // Taken from the pack's name and not the sequence's, so all strips of a pack share one base
    // colour.
    const double hue = static_cast<double>(HashName(pack.name) % 360);
    for (int f = 0; f < seq.frames; ++f) {
        const int ox = f * w;
        // The painters are asked in turn, and the first to return true has drawn the frame. The
        // others are then not called, and neither figure nor labels are put over its art.
        if (PaintChestFrame(strip, pack.name, seq.name, ox, w, h, f, seq.frames) ||
            PaintDecorFrame(strip, pack.name, seq.name, ox, w, h, f, seq.frames) ||
            PaintMapCreatureFrame(strip, pack.name, seq.name, ox, w, h, f, seq.frames))
            continue;
        if (pack.centred) {
            // The ellipse widens and its hue moves by 30 degrees at each frame, so that playback
            // is visible even without real art.
            strip.FillEllipse(ox + w / 2.0, h / 2.0, w * (0.3 + 0.15 * f / seq.frames), h * 0.4, FromHsv(hue + 30 * f, 0.6, 0.85));
        } else {
            DrawFigure(strip, ox, w, h, hue, DirectionOf(seq.name), f, seq.frames);
        }
        // The pack and sequence names fill the top third, and the frame number fills the bottom
        // third, counted from 1 although f starts at 0.
        labels.Draw(strip, ShortName(pack.name) + " " + seq.name, ox, 0, w, h / 3, MakeRgba(255, 255, 255),
                    MakeRgba(0, 0, 0, 220));
        labels.Draw(strip, std::to_string(f + 1), ox, h * 2 / 3, w, h / 3, MakeRgba(255, 255, 120), MakeRgba(0, 0, 0, 220));
    }
    return strip;
}

// Describes the strips SequenceStrip paints, without looking at them: any change to the cell size
// or frame order there has to be made here as well.
std::string Descriptor(const AnimationPlan& pack)
{
    XmlText xml;
    xml.Open("Animation");
    const bool tiled = pack.tiled;
    // For a 48 by 72 figure the offset comes out as -24 -68, which puts the shadow's centre row on
    // the origin. A 128 pixel tile counts as 130 with its border and gets -65 -65.
    const int w = tiled ? pack.frameW + 2 : pack.frameW, h = tiled ? pack.frameH + 2 : pack.frameH;
    // Figures stand on the origin; everything else is centred on it.
    const int ox = -w / 2, oy = pack.centred || tiled ? -h / 2 : -(h - 4);
    for (size_t s = 0; s < pack.sequences.size(); ++s) {
        const SequencePlan& seq = pack.sequences[s];
        xml.Open("Sequence", {{"name", seq.name}, {"fps", std::to_string(seq.fps)}});
        for (int f = 0; f < seq.frames; ++f) {
            // The texture is the sequence's index, the number WriteAnimations gives its PNG entry.
            // Frame 2 of a 48 by 72 pack has the rectangle "96 0 48 72".
            XmlAttributes frame = {{"texture", std::to_string(s)},
                                   {"rectangle", std::to_string(f * w) + " 0 " + std::to_string(w) + " " + std::to_string(h)},
                                   {"offset", std::to_string(ox) + " " + std::to_string(oy)}};
            // The bounds default to the offset and the rectangle's size; the
            // moving figures give a tighter box of their own.
            if (!pack.centred && !tiled)
                frame.push_back({"bounds", std::to_string(-w * 3 / 10) + " " + std::to_string(oy + 2) + " " +
                                               std::to_string(w * 6 / 10) + " " + std::to_string(h - 8)});
            // For a 48 by 72 figure the bounds are "-14 -66 28 64": integer division cuts -14.4
            // and 28.8 towards zero.
            xml.Empty("Frame", frame);
        }
        // The hand moves one pixel right and two up per frame. With 48 by 72 frames the list
        // begins "12 -32 13 -34", with a space between points but none in front.
        if (seq.handTag) { // one point per frame, relative to the origin
            std::string points;
            for (int f = 0; f < seq.frames; ++f)
                points.append(f ? " " : "").append(std::to_string(w / 4 + f)).append(" ").append(std::to_string(oy + h / 2 - 2 * f));
            xml.Element("Tag", points, {{"name", "Hand"}});
        }
        xml.Close();
    }
    xml.Close();
    return xml.Text();
}

// Turns 3 into "03.png" and 12 into "12.png"; from 100 on the name simply grows. The descriptor
// writes the same index without padding.
std::string FrameEntry(size_t index)
{
    // "%02i.png": at least two digits.
    std::string name = index < 10 ? "0" : "";
    return name.append(std::to_string(index)).append(".png");
}

} // namespace

// Only queues the work. Each task copies its name, because it may run after the loop has moved on,
// but holds the output tree by reference.
void WriteAnimations(OutputTree& out, const std::vector<std::string>& names, TaskPool& pool)
{
    std::set<std::string> done;
    for (const std::string& name : names) {
        // A repeated name would have two tasks writing the same archive, so only its first
        // appearance is queued.
        if (!done.insert(name).second)
            continue;
        // The flags pack has its own writer and needs no labels; only its plan comes from the
        // table here.
        if (name == GlobalMapFlagsName) {
            pool.Add([&out, name](LabelPainter&) { WriteGlobalMapFlags(out, AnimationPackFor(name)); });
            continue;
        }
        pool.Add([&out, name](LabelPainter& labels) {
            const AnimationPlan pack = AnimationPackFor(name);
            const std::string file = name + ".apk";
            ZipWriter zip(out.Prepare(file));
            // The loop index names the PNG and also equals the texture number in the descriptor,
            // so entries can't be skipped or reordered here alone.
            for (size_t s = 0; s < pack.sequences.size(); ++s)
                zip.Add(FrameEntry(s), EncodePng(SequenceStrip(pack, pack.sequences[s], labels), ImageFormat::PngRgba),
                        false);
            zip.Add("Descriptor.xml", Descriptor(pack));
            // A zip's directory is written at the end, so the archive has to be closed before its
            // size is read.
            zip.Close();
            out.Account(std::filesystem::file_size(out.Root() / file));
        });
    }
}

// Unlike the packs above, which store a whole sequence as one strip, this archive gives every
// frame of its single sequence its own texture, so that each one can use another PNG format.
static void SampleAnimation(OutputTree& out, LabelPainter& labels)
{
    static const std::pair<const char*, ImageFormat> kFrames[] = {
        {"RGBA", ImageFormat::PngRgba},          {"RGB", ImageFormat::PngRgb},
        {"Palette", ImageFormat::PngPalette},    {"Gray", ImageFormat::PngGray},
        {"GrayAlpha", ImageFormat::PngGrayAlpha},
    };
    const int w = 64, h = 64;
    const std::string file = "Samples/Animations/FrameFormats.apk";
    ZipWriter zip(out.Prepare(file));
    XmlText xml;
    xml.Open("Animation");
    xml.Open("Sequence", {{"name", "Formats"}, {"fps", "2"}});
    size_t index = 0;
    for (const auto& [label, format] : kFrames) {
        Raster frame(w, h);
        // The panel is partly transparent, with an alpha of 200, and its hue steps by 60 degrees
        // to tell the formats apart.
        frame.FillRoundRect(2, 2, w - 4, h - 4, 10, FromHsv(index * 60.0, 0.6, 0.8, 200));
        labels.Draw(frame, label, 0, 0, w, h, MakeRgba(255, 255, 255), MakeRgba(0, 0, 0, 220));
        // A format without alpha would lose the transparency of the panel and its corners, so the
        // frame is first laid over a dark opaque ground.
        if (!FormatHasAlpha(format)) {
            Raster ground(w, h, MakeRgba(40, 40, 48));
            ground.Over(frame, 0, 0);
            frame = ground;
        }
        zip.Add(FrameEntry(index), EncodePng(frame, format), false);
        // The rectangle and offset are written out for a 64 by 64 frame centred on the origin and
        // have to follow w and h if those change.
        xml.Empty("Frame", {{"texture", std::to_string(index)}, {"rectangle", "0 0 64 64"}, {"offset", "-32 -32"}});
        ++index;
    }
    // 16 bits of grey per pixel: the loader keeps the samples as 4-bit ARGB,
    // green in bits 12-15, blue 8-11, alpha 4-7 and red 0-3.
    std::vector<uint16_t> samples(static_cast<size_t>(w) * h);
    // Dividing by 4 brings 0..63 down to 0..15, exactly one 4-bit channel. Green rises to the
    // right, blue rises downwards, alpha is full and red stays at 8: the pixel at x = 20, y = 8
    // becomes 0x52F8.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            samples[static_cast<size_t>(y) * w + x] = static_cast<uint16_t>(((x / 4) << 12) | ((y / 4) << 8) | 0xF0 | 0x8);
    // After the five frames of the table index is 5, so this one is stored as "05.png".
    zip.Add(FrameEntry(index), EncodeGray16Png(w, h, samples), false);
    xml.Empty("Frame", {{"texture", std::to_string(index)}, {"rectangle", "0 0 64 64"}, {"offset", "-32 -32"}});
    // Closes the sequence first, then the animation; the text is complete only after both.
    xml.Close();
    xml.Close();
    zip.Add("Descriptor.xml", xml.Text());
    zip.Close();
    out.Account(std::filesystem::file_size(out.Root() / file));
}

void WriteSampleAnimation(OutputTree& out, TaskPool& pool)
{
    pool.Add([&out](LabelPainter& labels) { SampleAnimation(out, labels); });
}
