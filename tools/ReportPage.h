#pragma once

#include <filesystem>
#include <string>

class OutputTree;

// "html/index.html", beside the game's "Data": the statistics report the game opens at exit
// (with submitStats). It reads "stats.js", which the game writes next to it, and lists every
// session with its levels and hidden-object scenes.
std::string ReportPageHtml();

// The folder that holds the data folder `data` (the game's folder).
std::filesystem::path FolderBesideData(const std::filesystem::path& data);

void WriteReportPage(OutputTree& gameFolder);
