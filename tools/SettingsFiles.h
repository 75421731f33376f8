#pragma once

#include <string>
#include <vector>

class OutputTree;

struct ProductCounts
{
    int commonResources = 0; // created before the main menu can show
    int totalResources = 0;  // created when everything is loaded
};

// "Version.xml": product name, title, language, the counts the loading
// progress needs and the splash images.
std::string VersionXml(const ProductCounts& counts);

// Versions of "Version.xml" for tests (not game data): "cheats" with the developer keys on,
// "memoryEfficient" loading its groups only when needed, "submitStats" recording the play
// statistics and opening their report at exit.
struct VersionFixture
{
    std::string name;
    std::string text;
};
std::vector<VersionFixture> VersionXmlFixtures(const ProductCounts& counts);

// "Levels.xml": the sample career test1, test2, test3 on the first world-map part.
std::string LevelsXml();

// One entry of a level list: the level's map, pin, music, the level it opens (empty for none)
// and whether it has fires; hunger, wishes, roads and food boosts are on.
struct LevelEntry
{
    std::string name, mapPos, music, unlock;
    bool fire = true;
};
std::string LevelListXml(const std::vector<LevelEntry>& levels);

// Balance files for the global map's tests (not game data), which a test writes into its game
// folder as "Data/<name>.xml" and picks with "-balance <name>":
// "BalanceGlobalMap" doubles every rank from 1 on, so that any growing score soon reaches a new
// rank, and earns the expert trophy at one level won in time; "BalanceNoRanks" has no rank
// thresholds.
struct BalanceFixture
{
    std::string name;
    std::string text;
};
std::vector<BalanceFixture> BalanceFixtures();

void WriteSettingsFiles(OutputTree& out, const ProductCounts& counts);
