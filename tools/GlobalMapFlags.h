#pragma once

#include <string>

class OutputTree;
struct AnimationPlan;

// "Animation/Interface/GlobalMap/Flags": the global map's pins. The flags "Complete",
// "Uncomplete" and "Expert" wave on a pole whose foot is the frame's offset point, so a frame
// drawn at the pin plus its offset stands on the pin; the bases "PinExpert" and "PinOther" are
// discs centred on the same point.
inline const std::string GlobalMapFlagsName = "Animation/Interface/GlobalMap/Flags";

// The pin's foot inside a flag frame, and the disc's centre inside a base frame.
constexpr int FlagFootX = 22;
constexpr int FlagFootY = 82;
constexpr int BaseCentreX = 24;
constexpr int BaseCentreY = 78;

// Writes the archive with the plan's frame size, sequences and rates.
void WriteGlobalMapFlags(OutputTree& out, const AnimationPlan& plan);
