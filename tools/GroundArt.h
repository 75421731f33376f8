#pragma once

#include <string>
#include <vector>

#include "tools/DesignedArt.h"

// The sample levels' grounds, 1024 x 768 with faint cell lines in the grid's basis, and their
// companions: "Levels/test1/Background" with a "_" alpha (a lake and a river), "test2" with a
// "_splay" alpha and a "_" one for the menu level, "test3" with a "_waterfall" piece.
const std::vector<DesignedArt>& GroundArt();

// The ground pictures the level fetches itself (group LVL_BACKGROUND), outside the counted
// catalogue: the names the sample maps give as their backgroundImage, and their companions.
std::vector<std::string> GroundImageNames();

// Whether the map point lies in test1's lake or river, as its "_" alpha paints them.
bool IsTest1Water(int x, int y);
