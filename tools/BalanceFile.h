#pragma once

#include <string>

// "BalanceSettings.xml": the debug switches, a few economy values, every list
// that the game indexes by position (day cycle, trophies, ranks, icons,
// animals, wishes and talk), and the building, item and enemy tables.
std::string BalanceXml();
