#pragma once
// A canonical text of a level's state, for comparing a level with its restored copy: the header
// fields, the cells, every list, the entities by id with their records, the overlays and the
// input filter. Floats are written exactly (hexadecimal). What a save does not keep is left
// out; the list stands beside the code.

#include <string>

class LevelScreen;

namespace gametest {

std::string LevelStateText(LevelScreen& level);

// The first line where two texts differ, both versions, for a readable failure.
std::string FirstDifference(const std::string& expected, const std::string& actual);

} // namespace gametest
