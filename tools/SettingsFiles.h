#pragma once

#include <string>

class OutputTree;

struct ProductCounts
{
    int commonResources = 0; // created before the main menu can show
    int totalResources = 0;  // created when everything is loaded
};

// "Version.xml": product name, title, language, the counts the loading
// progress needs and the splash images.
std::string VersionXml(const ProductCounts& counts);

// "Levels.xml": the career, twelve levels along the three world-map parts.
std::string LevelsXml();

void WriteSettingsFiles(OutputTree& out, const ProductCounts& counts);
