#pragma once

#include <string>
#include <utility>
#include <vector>

class OutputTree;

// The global map's file "GlobalMap.xml" (the hidden-object sites, the ambient objects, the fog
// points and the paths between consecutive pins of both shipped lists) and the long level list
// "Campaign25.xml" with its 22 small maps, each met at start.

// The pins of the long list, level by level; the first three are the default list's.
const std::vector<std::pair<int, int>>& Campaign25Pins();
// The names of the long list's levels after the first three.
std::vector<std::string> Campaign25ExtraLevels();

std::string GlobalMapXml();
std::string Campaign25Xml();

// Broken or hostile map files for tests and fuzzing (not game data), each with the log line
// it must give.
struct GlobalMapFixture
{
    std::string name;
    std::string text;
    std::string logLine;
};
const std::vector<GlobalMapFixture>& GlobalMapFixtures();

// A "profiles.xml" for tests (not game data): the current player "Tester" has won the long
// list's first levels (five unless told; the second at expert pace), holds seven items (Boots,
// Extinguisher, GoldStatuette, RecipesBook, Egg, Saw, KitchenSpoon) and trophy counts that
// reach no level, silver and gold in turn.
std::string CampaignProfilesXml(int won = 5);

// GlobalMap.xml, Campaign25.xml and the long list's maps.
void WriteGlobalMapFiles(OutputTree& out);
