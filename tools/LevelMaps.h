#pragma once

#include <string>
#include <vector>

class OutputTree;

// The level maps of the data set ("Levels/<name>.xml"): the main menu's live village, the
// three career levels and the closing level. Together they use every element and root
// attribute the map reader knows and every attribute a building reads.
struct LevelMapFile
{
    std::string name; // without folder and extension
    std::string text;
};
const std::vector<LevelMapFile>& LevelMaps();

// The NPC scripts of the sample maps, for the script fuzzer's corpus.
std::vector<std::string> SampleNpcScripts();

// Broken or hostile maps for tests and fuzzing (not game data): each with the log line it
// must give, or an empty line for one it must read without complaint.
struct LevelMapFixture
{
    std::string name;
    std::string text;
    std::string logLine;
    bool damaged; // the level is not started
};
const std::vector<LevelMapFixture>& LevelMapFixtures();

// The names the career maps' decor elements look up in the props.
std::vector<std::string> LevelMapDecorNames();

void WriteLevelMaps(OutputTree& out);
