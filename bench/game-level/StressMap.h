#pragma once
// The stress map the level benchmarks load: a tree on every free buildable cell, 100 decor, 50
// piles and chests, 20 characters and emitters, cell lists over a third of the grid and 50
// goals, laid out on the grid of the level passed in.

#include <string>

class LevelScreen;

std::string StressMap(LevelScreen& grid);
