#pragma once

#include <string>
#include <vector>

class OutputTree;

struct LocalizedRow
{
    std::string key;
    std::string english;
    std::string russian;
};

// Every text key the game looks up, with its English and Russian text.
const std::vector<LocalizedRow>& LocalizedRows();

// The CSV text: UTF-8 with its byte-order mark, a header row "key,english,
// russian", cells quoted where they hold commas or quotes, and line feeds and
// tabs written as the loader's backslash escapes.
std::string LocalizedTextCsv(const std::vector<LocalizedRow>& rows);

void WriteLocalizedTexts(OutputTree& out);
