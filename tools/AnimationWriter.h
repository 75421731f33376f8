#pragma once

#include <string>
#include <vector>

class OutputTree;
class TaskPool;

struct SequencePlan
{
    std::string name;
    int frames = 1;
    int fps = 10;
    bool handTag = false; // a per-frame point list named "Hand"
};

// One frame-animation archive: every sequence gets its own texture, a strip of
// its frames, drawn with the pack's feet (or centre) at the origin.
struct AnimationPlan
{
    std::string name; // resource name, e.g. "Animation/Peoples/Idler/Male"
    int frameW = 48, frameH = 72;
    bool centred = false; // anchor at the frame's centre instead of its feet
    bool tiled = false;   // frames tile seamlessly (water), with a one-pixel border
    bool burst = false;   // a white flash, growing and fading frame by frame, without labels
    std::vector<SequencePlan> sequences;
};

// The archive of every animation the catalogue names.
AnimationPlan AnimationPackFor(const std::string& name);

void WriteAnimations(OutputTree& out, const std::vector<std::string>& names, TaskPool& pool);

// "Samples/Animations/FrameFormats.apk": one frame in each PNG variant the
// animation loader takes (RGBA, RGB, palette, grey, grey with alpha, 16-bit grey).
void WriteSampleAnimation(OutputTree& out, TaskPool& pool);
