#pragma once

#include <string>

#include "tools/LevelMapsPiles.h"

// "decor1", reached with "-level decor1" and not in the level list: a day that moves on toward
// an expert time, a goal not met, every kind of living decor (props lit and unlit, animated and
// anchored at their centre, the sun beams, the rainbow, the swaying tree, camp fires, waves,
// fireflies, butterflies of a map and of the Idol, the mist, the lantern's night light), brand
// posts with their torches, a working theatre, four humans and the small creatures in their
// roam areas.
std::string Decor1Map(CellPoint at);
