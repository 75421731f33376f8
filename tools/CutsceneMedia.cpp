#include "tools/CutsceneMedia.h"

namespace {

constexpr int kRate = 5;

VideoPlan Scene(const char* file, double seconds, int width = 320, int height = 240)
{
    VideoPlan plan;
    plan.file = file;
    plan.width = width;
    plan.height = height;
    plan.framesPerSecond = kRate;
    plan.frames = static_cast<int>(seconds * kRate);
    return plan;
}

} // namespace

const std::vector<VideoPlan>& CutsceneVideoPlans()
{
    // Lengths: past the last subtitle or sound of each scene (scene 0 is cut at 12.8 s).
    static const std::vector<VideoPlan> plans = {
        Scene("Video/Scene6.ogv", 43),   Scene("Video/Scene1.ogv", 14),  Scene("Video/Scene2.ogv", 11),
        Scene("Video/Scene1.5.ogv", 9.6, 321, 241), Scene("Video/Scene3.ogv", 9), Scene("Video/Scene5.ogv", 8),
        Scene("Video/Trailer.ogv", 6),   Scene("Video/Scene4.ogv", 5),
    };
    return plans;
}
