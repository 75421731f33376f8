#include "tools/SettingsFiles.h"

#include "tools/BalanceFile.h"
#include "tools/Catalog.h"
#include "tools/OutputTree.h"
#include "tools/XmlText.h"

std::string VersionXml(const ProductCounts& counts)
{
    XmlText xml;
    xml.Open("version");
    xml.Empty("product", {{"productName", "StoneVillage"},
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
                          {"showNagScreen", "false"}});
    for (const std::string& image : SplashImageNames())
        xml.Empty("splash", {{"image", image}});
    xml.Empty("purchaseButton", {{"show", "false"}});
    xml.Close();
    return xml.Text();
}

std::string LevelsXml()
{
    // Pins lie on the 3072 x 768 world map, four on each of its three parts.
    static const int kPins[12][2] = {{180, 520}, {380, 430}, {600, 560}, {820, 400}, {1150, 500}, {1380, 350},
                                     {1620, 480}, {1880, 380}, {2200, 520}, {2450, 420}, {2700, 560}, {2920, 380}};
    static const char* const kMusic[] = {"Music0", "Music1", "Music2", "Music3", "Music4", "music5", "musicEnemy"};
    XmlText xml;
    xml.Open("Levels");
    for (int i = 0; i < 12; ++i) {
        XmlAttributes a = {{"name", std::to_string(i + 1)},
                           {"mapPos", std::to_string(kPins[i][0]) + " " + std::to_string(kPins[i][1])},
                           {"nameMusic", kMusic[i % 7]}};
        if (i + 1 < 12)
            a.push_back({"unlock", std::to_string(i + 2)});
        // The first levels teach one thing at a time.
        a.push_back({"fireAvailable", i >= 3 ? "true" : "false"});
        a.push_back({"hungerAvailable", i >= 1 ? "true" : "false"});
        a.push_back({"wishesAvailable", i >= 2 ? "true" : "false"});
        a.push_back({"roadAvailable", "true"});
        a.push_back({"foodBoostAvailable", i >= 4 ? "true" : "false"});
        xml.Empty("Level", a);
    }
    xml.Close();
    return xml.Text();
}

void WriteSettingsFiles(OutputTree& out, const ProductCounts& counts)
{
    out.Write("Version.xml", VersionXml(counts));
    out.Write("Levels.xml", LevelsXml());
    out.Write("BalanceSettings.xml", BalanceXml());
}
