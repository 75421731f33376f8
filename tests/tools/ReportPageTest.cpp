// The statistics report's page: written beside the data folder, reading the script the game
// writes next to it, and putting every value in as text.

#include <gtest/gtest.h>

#include "tests/tools/SampleData.h"
#include "tools/ReportPage.h"

#include <fstream>
#include <iterator>

namespace {

TEST(ReportPage, StandsBesideTheBuildsDataFolder)
{
    // Binary mode keeps line endings as they are on disk, so the comparison with the generated
    // page is byte for byte.
    std::ifstream in(SampleDataDir().parent_path() / "html" / "index.html", std::ios::binary);
    ASSERT_TRUE(in.good());
    // The extra parentheses keep this from being read as a function declaration.
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(page, ReportPageHtml());
}

TEST(ReportPage, ReadsTheScriptBesideItAndShowsValuesAsText)
{
    const std::string page = ReportPageHtml();
    EXPECT_NE(page.find("<script src=\"stats.js\" charset=\"utf-8\"></script>"), std::string::npos);
    EXPECT_NE(page.find("playerName"), std::string::npos);
    // Text put in through innerHTML would be parsed as markup, so a name with a tag in it would
    // change the page.
    EXPECT_EQ(page.find("innerHTML"), std::string::npos) << "names are the players' own";
    // Names are searched with their quotes, so "player" isn't satisfied by "playerName"; the
    // spellings, such as avarageFps, have to match exactly.
    for (const char* attribute : {"cpuMhz", "memMb", "videoAdapter", "videoMemMb", "loadingTime", "player",
                                  "exitReason", "levelName", "avarageFps", "gameplayTime", "dragUsedPercent",
                                  "numberOfStrikes", "avarageStrikeTime", "hiddenObjects", "usedHints", "playTime",
                                  "searchTime", "hintUsed"})
        EXPECT_NE(page.find(std::string("\"") + attribute + "\""), std::string::npos) << attribute;
}

TEST(ReportPage, TheGameFolderHoldsTheDataFolder)
{
    // The second case is the awkward one: parent_path alone would merely strip the trailing slash
    // and leave /game/bin/Data.
    struct Case {
        const char* data;
        const char* folder;
    } cases[] = {{"/game/bin/Data", "/game/bin"}, {"/game/bin/Data/", "/game/bin"}, {"Data", ""}, {"a/Data", "a"}};
    for (const Case& c : cases)
        EXPECT_EQ(FolderBesideData(c.data), std::filesystem::path(c.folder)) << c.data;
}

} // namespace
