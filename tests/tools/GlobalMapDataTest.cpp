// The global map's data: its file holds what the map's readers and runs need (sites one of
// them nested, every kind of ambient object and an unknown one, speed ranges written "a b",
// points of every kind, a path for every pair of consecutive pins of both lists); the long list
// begins with the default list and names maps the set holds; the region masks give each won
// level's land its number; the test files are well formed.

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "tests/tools/DecodedImage.h"
#include "tests/tools/SampleData.h"
#include "tests/tools/XmlDocument.h"
#include "tools/GlobalMapData.h"
#include "tools/SettingsFiles.h"

namespace {

// Visits a node before its children, in document order, with the root at depth 0. The lists
// gathered by a visitor therefore keep the file's order.
void Walk(const XmlNode& node, int depth, const std::function<void(const XmlNode&, int)>& visit)
{
    visit(node, depth);
    for (const auto& c : node.children)
        Walk(*c, depth + 1, visit);
}

// One walk gathers the counts and lists, and the checks after it compare the totals. The sample
// map is fixed, so exact numbers are expected; adding an object to the map means changing them
// here.
TEST(GlobalMapData, TheMapFileHoldsEveryKindOfWhatTheMapReads)
{
    const XmlDocument doc = ParseXmlFile((SampleDataDir() / "GlobalMap.xml").string());
    ASSERT_TRUE(doc.error.empty()) << doc.error;
    std::map<std::string, int> objects;
    std::vector<int> hides;
    int sites = 0, nestedSites = 0, ways = 0;
    Walk(*doc.root, 0, [&](const XmlNode& n, int depth) {
        if (n.name == "HObject") {
            ++sites;
            // The root is at depth 0 and its direct children at 1, so a site deeper than 1 sits
            // inside another element.
            nestedSites += depth > 1 ? 1 : 0;
        } else if (n.name == "Object") {
            ++objects[n.Attr("name")];
            const std::string speed = n.Attr("speed");
            // A speed without a space is a single number, which the Dragonfly alone may have.
            // Objects with no speed at all pass.
            if (!speed.empty() && speed.find(' ') == std::string::npos) {
                EXPECT_EQ(n.Attr("name"), "Dragonfly") << "ranges are written \"a b\"";
            }
        } else if (n.name == "Point") {
            // XML attribute names are case-sensitive, so both spellings are tried, the mixed-case
            // one first. If neither gives text, std::stoi throws and the test fails there.
            const std::string hide = n.Attr("hideWithLvl").empty() ? n.Attr("HIDEWITHLVL") : n.Attr("hideWithLvl");
            hides.push_back(std::stoi(hide));
        } else if (n.name == "WayNormal") {
            ++ways;
        }
    });
    EXPECT_EQ(sites, 3);
    EXPECT_EQ(nestedSites, 1);
    // Comparing whole maps catches a missing kind, a wrong count and an unexpected extra kind
    // alike.
    EXPECT_EQ(objects, (std::map<std::string, int>{{"Seagull", 3}, {"FlyingFish", 2}, {"Cloud", 3}, {"Tree", 1},
                                                   {"Waterfall", 1}, {"SunBeam", 2}, {"CoastWave", 2}, {"Dragonfly", 1}}));
    EXPECT_EQ(hides, (std::vector<int>{-1, 2, 5}));
    // Pins in a row have one gap fewer than their number, so 25 pins would need 24 paths.
    EXPECT_EQ(ways, static_cast<int>(Campaign25Pins().size()) - 1) << "a path between every two pins of the lists";
}

TEST(GlobalMapData, TheLongListBeginsWithTheDefaultOneAndItsLaterPinsLieInTheFog)
{
    const XmlDocument levels = ParseXmlFile((SampleDataDir() / "Levels.xml").string());
    const XmlDocument campaign = ParseXmlFile((SampleDataDir() / "Campaign25.xml").string());
    ASSERT_TRUE(levels.error.empty() && campaign.error.empty());
    const std::vector<const XmlNode*> first = levels.root->All("Level");
    const std::vector<const XmlNode*> all = campaign.root->All("Level");
    ASSERT_EQ(all.size(), 25u);
    ASSERT_EQ(first.size(), 3u);
    for (size_t i = 0; i < all.size(); ++i) {
        // The short list must be a prefix of the long one: its 3 entries have to match in name and
        // position, and the other 22 are checked just for their file and pin.
        if (i < first.size()) {
            EXPECT_EQ(all[i]->Attr("name"), first[i]->Attr("name"));
            EXPECT_EQ(all[i]->Attr("mapPos"), first[i]->Attr("mapPos"));
        }
        EXPECT_TRUE(std::filesystem::exists(SampleDataDir() / "Levels" / (all[i]->Attr("name") + ".xml")))
            << all[i]->Attr("name");
        // Pins are matched to levels by index, so Campaign25Pins must keep the order of the
        // campaign file. The allowed x runs from 0 to 3071.
        const auto& pin = Campaign25Pins()[i];
        EXPECT_GE(pin.first, 0);
        EXPECT_LT(pin.first, 3 * 1024) << "on the map";
    }
    // The levels the conversations uncover lie far from every level a player has won by then.
    for (const int target : {8, 12, 20, 24}) {
        // Compares with the pin two places earlier in the list: for target 8 that is pin 6. The
        // straight-line distance between them must be over 170.
        const auto& at = Campaign25Pins()[target];
        const auto& reached = Campaign25Pins()[target - 2];
        EXPECT_GT(std::hypot(at.first - reached.first, at.second - reached.second), 170) << target;
    }
}

TEST(GlobalMapData, EachWonLevelsLandCarriesItsNumberInTheRegionMasks)
{
    const DecodedImage first = DecodeImageFile((SampleDataDir() / FindImageFile(SampleDataDir(), "Images/Interface/GlobalMap/WorldMapRegions1")).string());
    ASSERT_EQ(first.width, 1024);
    std::map<int, int> seen;
    // Every fourth pixel in both directions is enough to meet the regions and reads a sixteenth of
    // the picture. The map counts how often each red value occurs.
    for (int y = 0; y < first.height; y += 4)
        for (int x = 0; x < first.width; x += 4)
            ++seen[first.At(x, y).r];
    // Apart from 255, the value must be a multiple of 5 from 5 to 125, which gives 25 possible
    // numbers, as many as the long list has levels. 7 fails the remainder test; 0 passes it but
    // fails the lower bound.
    for (const auto& [value, count] : seen)
        EXPECT_TRUE(value == 255 || (value % 5 == 0 && value >= 5 && value <= 125)) << value;
    EXPECT_GT(seen[255], 0) << "no region: the sea";
    // The sea's 255 is one of the entries, so more than two means at least two different regions
    // on this mask.
    EXPECT_GT(seen.size(), 2u) << "the regions of several levels";
}

TEST(GlobalMapData, TheTestFilesAreWellFormed)
{
    for (const GlobalMapFixture& fixture : GlobalMapFixtures()) {
        if (fixture.name == "broken")
            continue;
        EXPECT_TRUE(ParseXml(fixture.text).error.empty()) << fixture.name;
    }
    // The broken fixture has to stay first in the list, since it is taken by index here while the
    // loop above skips it by name.
    EXPECT_FALSE(ParseXml(GlobalMapFixtures()[0].text).error.empty()) << "the broken one is";
    for (const BalanceFixture& fixture : BalanceFixtures())
        EXPECT_TRUE(ParseXml(fixture.text).error.empty()) << fixture.name;
    // Two campaign lengths are tried, so the profile writer has to follow its argument. The number
    // of records and the counter attribute must both agree with it.
    for (const int won : {5, 6}) {
        const XmlDocument profiles = ParseXml(CampaignProfilesXml(won));
        ASSERT_TRUE(profiles.error.empty());
        const XmlNode* player = profiles.root->Child("Player");
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->All("CareerRecord").size(), static_cast<size_t>(won));
        EXPECT_EQ(player->Attr("numCareerLevelsCompleted"), std::to_string(won));
    }
}

} // namespace
