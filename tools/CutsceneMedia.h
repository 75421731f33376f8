#pragma once

#include <vector>

#include "tools/VideoWriter.h"

// The story's video scenes and the trailer, each long enough for the
// subtitles and sounds its scene lays over it, at a low frame rate so that
// they encode quickly. Scene1.5 has an odd picture size.
const std::vector<VideoPlan>& CutsceneVideoPlans();
