/*
 * Builds the game's settings texts in memory and writes the three that are game data to an
 * OutputTree. The version and level texts are assembled through XmlText from attribute lists,
 * while the balance variants start from BalanceXml() and are edited as plain strings. The normal
 * version file and its test variants share one builder, so they differ only in the attributes
 * passed as changes. The fixtures are returned as name and text pairs and are not written here.
 */
#include "tools/SettingsFiles.h"

#include "tools/BalanceFile.h"
#include "tools/Catalog.h"
#include "tools/OutputTree.h"
#include "tools/XmlText.h"

namespace {

std::string VersionXmlWith(const ProductCounts& counts, const XmlAttributes& changes)
{
    XmlAttributes product = {{"productName", "StoneVillage"},
                             {"title", "Stone Village"},
                             {"lang", "english"},
                             {"numCommonResoures", std::to_string(counts.commonResources)},
                             {"numTotalResources", std::to_string(counts.totalResources)},
                             {"cheatsEnabled", "false"},
                             {"memoryEfficientLoading", "false"},
                             {"touchScreenDevice", "false"},
                             {"writeLogToGameFolder", "false"},
                             {"submitStats", "false"},
                             {"showDemoTrailerOnExit", "false"},
                             {"demoTrailerPath", "Data/Video/Trailer.ogv"},
                             {"noExitButton", "false"},
                             {"showNagScreen", "false"}};
    // A change replaces the value of the attribute with the same name and leaves its place in the
    // list alone. A name that is not in the list above has no effect, so a new switch must be
    // added there first.
    for (const auto& change : changes) {
        for (auto& attribute : product) {
            if (attribute.first == change.first)
                attribute.second = change.second;
        }
    }
    XmlText xml;
    xml.Open("version");
    xml.Empty("product", product);
    for (const std::string& image : SplashImageNames())
        xml.Empty("splash", {{"image", image}});
    xml.Empty("purchaseButton", {{"show", "false"}});
    xml.Close();
    return xml.Text();
}

} // namespace

std::string VersionXml(const ProductCounts& counts)
{
    return VersionXmlWith(counts, {});
}

std::vector<VersionFixture> VersionXmlFixtures(const ProductCounts& counts)
{
    return {
        {"cheats", VersionXmlWith(counts, {{"cheatsEnabled", "true"}})},
        {"memoryEfficient", VersionXmlWith(counts, {{"memoryEfficientLoading", "true"}})},
        {"submitStats", VersionXmlWith(counts, {{"submitStats", "true"}})},
    };
}

std::string LevelListXml(const std::vector<LevelEntry>& levels)
{
    XmlText xml;
    xml.Open("Levels");
    for (const LevelEntry& level : levels) {
        XmlAttributes a = {{"name", level.name}, {"mapPos", level.mapPos}, {"nameMusic", level.music}};
        // The last level of a career opens nothing, so it gets no unlock attribute at all instead
        // of an empty one.
        if (!level.unlock.empty())
            a.push_back({"unlock", level.unlock});
        a.push_back({"fireAvailable", level.fire ? "true" : "false"});
        a.push_back({"hungerAvailable", "true"});
        a.push_back({"wishesAvailable", "true"});
        a.push_back({"roadAvailable", "true"});
        a.push_back({"foodBoostAvailable", "true"});
        xml.Empty("Level", a);
    }
    xml.Close();
    return xml.Text();
}

// The entries are filled by position in the order LevelEntry declares its members: name, mapPos,
// music, unlock, fire. The first four are all strings, so swapping two of them would still
// compile.
std::string LevelsXml()
{
    // The sample career: three levels whose pins stand on the first world-map part, each
    // opening the next, each with its own music. The first teaches without fires.
    return LevelListXml({{"test1", "240 560", "Music1", "test2", false},
                         {"test2", "520 430", "Music2", "test3", true},
                         {"test3", "800 540", "Music3", "", true}});
}

namespace {

// The balance text with one element's value replaced.
std::string WithBalanceValue(std::string xml, const std::string& key, const std::string& value)
{
    // Only an opening tag without attributes matches, and only its first occurrence is changed.
    // With key "k", "<k>5</k>" has its value at index 3 and its closing tag at 4, so one character
    // is replaced. A missing key returns the text unchanged.
    const std::string open = "<" + key + ">", close = "</" + key + ">";
    const size_t start = xml.find(open);
    if (start == std::string::npos)
        return xml;
    const size_t from = start + open.size();
    return xml.replace(from, xml.find(close, from) - from, value);
}

// The balance text without one element (its line and all).
std::string WithoutBalanceElement(std::string xml, const std::string& key)
{
    const size_t start = xml.find("<" + key + ">");
    if (start == std::string::npos)
        return xml;
    // When no line feed comes before the element, rfind gives npos and adding 1 wraps to 0, the
    // start of the text. In "a\n<k>1</k>\nb" the line runs from 2 to its line feed at 10, so 9
    // characters go and "a\nb" remains.
    const size_t lineStart = xml.rfind('\n', start) + 1;
    const size_t lineEnd = xml.find('\n', start);
    return xml.erase(lineStart, lineEnd - lineStart + 1);
}

} // namespace

std::vector<BalanceFixture> BalanceFixtures()
{
    std::string ranks = "1";
    // The loop appends the 30 powers of two from 1 to 536870912 after the leading "1", so the list
    // begins "1,1,2,4" and holds 31 values.
    for (long long step = 1; step <= (1ll << 29); step *= 2)
        ranks.append(",").append(std::to_string(step));
    return {
        {"BalanceGlobalMap",
         WithBalanceValue(WithBalanceValue(BalanceXml(), "GlobalMapScoreUpgradeValues", ranks), "TrophyExpertNeed", "1,2")},
        {"BalanceNoRanks", WithoutBalanceElement(BalanceXml(), "GlobalMapScoreUpgradeValues")},
    };
}

void WriteSettingsFiles(OutputTree& out, const ProductCounts& counts)
{
    out.Write("Version.xml", VersionXml(counts));
    out.Write("Levels.xml", LevelsXml());
    out.Write("BalanceSettings.xml", BalanceXml());
}
