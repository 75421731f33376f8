/*
 * Checks the generated text table and the XML settings against what they refer to: images, music,
 * other levels and the building types. ReadCsv and List turn raw text into cells and numbers,
 * SampleText fetches a file's bytes, and the XML tests walk the tree from ParseXmlFile. Each XML
 * test makes sure the parse error is empty before it follows the root.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "tests/tools/DecodedImage.h"
#include "tests/tools/SampleData.h"
#include "tests/tools/XmlDocument.h"
#include "tools/BuildingArt.h"
#include "tools/TextTable.h"

namespace {

// The engine's CSV rules: quoted cells may hold commas, line feeds and doubled
// quotes; CR LF ends a row. Cells come back as UTF-8.
std::vector<std::vector<std::string>> ReadCsv(const std::string& text)
{
    // There is an open row from the start, so endCell can append to rows.back(); the row left open
    // after the last line feed is removed at the end.
    std::vector<std::vector<std::string>> rows(1);
    std::string cell;
    bool quoted = false, quoteSeen = false;
    auto endCell = [&] {
        rows.back().push_back(cell);
        cell.clear();
        quoted = quoteSeen = false;
    };
    for (char c : text) {
        if (c == '"') {
            // A quote inside a quoted cell is held back until the next character tells what it
            // was: a second quote makes it a literal one, a comma or line feed makes it the
            // closing one. Thus "say ""hi""" yields say "hi".
            if (quoteSeen) {
                quoteSeen = false;
                cell += c;
            } else if (cell.empty() && !quoted) {
                quoted = true;
            } else {
                quoteSeen = true;
            }
        } else if (c == ',' && (!quoted || quoteSeen)) {
            endCell();
        } else if (c == '\r') {
        } else if (c == '\n' && (!quoted || quoteSeen)) {
            endCell();
            rows.emplace_back();
        } else {
            cell += c;
        }
    }
    // Ends a last row that has no line feed; an empty final cell there is not added.
    if (!cell.empty())
        endCell();
    if (rows.back().empty())
        rows.pop_back();
    return rows;
}

std::vector<double> List(const std::string& text)
{
    // Empty text gives an empty list, which is also what an absent setting turns into; a piece
    // that is not a number makes stod throw.
    std::vector<double> v;
    std::stringstream in(text);
    for (std::string piece; std::getline(in, piece, ',');)
        v.push_back(std::stod(piece));
    return v;
}

std::string SampleText(const char* file)
{
    const std::vector<uint8_t> b = ReadFileBytes((SampleDataDir() / file).string());
    return std::string(b.begin(), b.end());
}

} // namespace

TEST(LocalizedTexts, CsvHasItsBomHeaderAndOneTextPerLanguageForEveryKey)
{
    const std::string text = SampleText("Local/Text.csv");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    ASSERT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u);
    // The mark's three bytes are cut off, or the first header cell would not equal "key".
    const std::vector<std::vector<std::string>> rows = ReadCsv(text.substr(3));
    ASSERT_GT(rows.size(), 70u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"key", "english", "russian"}));
    std::set<std::string> keys;
    for (size_t i = 1; i < rows.size(); ++i) {
        // Stops here on a short row, as the next lines index three cells.
        ASSERT_EQ(rows[i].size(), 3u) << i;
        EXPECT_TRUE(keys.insert(rows[i][0]).second) << "twice: " << rows[i][0];
        EXPECT_FALSE(rows[i][1].empty() || rows[i][2].empty()) << rows[i][0]; // empty texts are skipped
    }
    for (const char* key : {"Tooltip.Cancel", "LoadingScreen.Loading", "LoadingScreen.LoadingText", "Hud.Tip.Paused",
                            "PlayerRank.TotalScore", "Locale.CurrencyGroupSeparator", "Locale.CurrencyPositivePattern",
                            "Locale.CurrencyNegativePattern", "Error.WindowedFailedResolution", "Dialog.Ok",
                            "Dialog.Yes", "Dialog.No", "LoadMessage.1", "LoadMessage.2", "LoadMessage.3",
                            "LoadMessage.4", "LoadMessage.5", "MainMenu.Welcome", "EnterName.DefaultName",
                            "QuitConfirm.Text"})
        EXPECT_TRUE(keys.count(key)) << key;
    for (const auto& row : rows)
        if (row[0] == "EnterName.DefaultName") {
            EXPECT_EQ(row[1], "Player");
        }
}

TEST(LocalizedTexts, CellsWithCommasQuotesAndLineFeedsSurviveTheReader)
{
    const std::vector<LocalizedRow> rows = {{"A.B", "one, two", "say \"hi\""}, {"C.D", "two\nlines", " lead"}};
    // The header is row 0, so the two rows come back as 1 and 2.
    const std::vector<std::vector<std::string>> read = ReadCsv(LocalizedTextCsv(rows).substr(3));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[1], (std::vector<std::string>{"A.B", "one, two", "say \"hi\""}));
    // Line feeds travel as the loader's backslash escape.
    EXPECT_EQ(read[2], (std::vector<std::string>{"C.D", "two\\nlines", " lead"}));
}

TEST(ProductSettings, SplashImagesAndTrailerExist)
{
    const XmlDocument doc = ParseXmlFile((SampleDataDir() / "Version.xml").string());
    ASSERT_TRUE(doc.error.empty());
    const std::vector<const XmlNode*> splashes = doc.root->All("splash");
    ASSERT_FALSE(splashes.empty());
    for (const XmlNode* s : splashes)
        EXPECT_FALSE(FindImageFile(SampleDataDir(), s->Attr("image")).empty()) << s->Attr("image");
    const XmlNode* product = doc.root->Child("product");
    ASSERT_NE(product, nullptr);
    // The trailer path is relative to the game's folder, which holds Data/.
    EXPECT_TRUE(std::filesystem::is_regular_file(SampleDataDir().parent_path() / product->Attr("demoTrailerPath")));
    EXPECT_EQ(product->Attr("lang"), "english");
}

TEST(LevelList, LevelsUnlockOneAnotherAndSitOnTheWorldMap)
{
    const XmlDocument doc = ParseXmlFile((SampleDataDir() / "Levels.xml").string());
    ASSERT_TRUE(doc.error.empty());
    const std::vector<const XmlNode*> levels = doc.root->All("Level");
    ASSERT_FALSE(levels.empty());
    std::set<std::string> names;
    // The names are gathered before the unlock check, so a level may name one that comes later in
    // the file.
    for (const XmlNode* l : levels)
        EXPECT_TRUE(names.insert(l->Attr("name")).second) << l->Attr("name");
    for (const XmlNode* l : levels) {
        const std::string unlock = l->Attr("unlock");
        if (!unlock.empty()) {
            EXPECT_TRUE(names.count(unlock)) << unlock;
        }
        // Starting at -1 makes a missing coordinate fail: for "12" the second read finds the
        // stream at its end and leaves y untouched.
        int x = -1, y = -1;
        std::istringstream(l->Attr("mapPos")) >> x >> y;
        EXPECT_TRUE(x >= 0 && x < 3 * 1024 && y >= 0 && y < 768) << l->Attr("mapPos");
        EXPECT_TRUE(std::filesystem::is_regular_file(SampleDataDir() / ("Sounds/" + l->Attr("nameMusic") + ".ogg")))
            << l->Attr("nameMusic");
    }
}

TEST(BalanceSettings, ListsTheGameIndexesAreCompleteAndTablesCoverEveryType)
{
    const XmlDocument doc = ParseXmlFile((SampleDataDir() / "BalanceSettings.xml").string());
    ASSERT_TRUE(doc.error.empty()) << doc.error;
    // Looking up an absent name yields an empty string, so the size checks below catch settings
    // that are missing. A repeated name keeps the last text.
    std::map<std::string, std::string> values;
    for (const auto& c : doc.root->children)
        values[c->name] = c->text;

    const std::vector<double> lengths = List(values["DayTimesLength"]);
    // An empty list would make back() below undefined.
    ASSERT_FALSE(lengths.empty());
    EXPECT_EQ(List(values["DayColors"]).size(), 3 * lengths.size());
    EXPECT_EQ(List(values["DayTimesChangeTime"]).size(), lengths.size());
    EXPECT_TRUE(std::is_sorted(lengths.begin(), lengths.end()));
    EXPECT_EQ(lengths.back(), 100);
    for (const char* trophy : {"TrophyCocktailNeed", "TrophyBathNeed", "TrophyTheatreNeed", "TrophyDinoNeed",
                               "TrophAxeNeed", "TrophyTovanNeed", "TrophyEnemyNeed", "TrophyDecorNeed",
                               "TrophyFoodNeed", "TrophyBucketNeed", "TrophyChestNeed", "TrophyExpertNeed"}) {
        const std::vector<double> t = List(values[trophy]);
        ASSERT_EQ(t.size(), 2u) << trophy;
        EXPECT_LT(t[0], t[1]) << trophy; // silver before gold
    }
    EXPECT_FALSE(List(values["GlobalMapScoreUpgradeValues"]).empty());
    for (const char* ratio : {"FoodIconQuantityRatio", "WoodIconQuantityRatio", "GoldIconQuantityRatio"}) {
        const std::vector<double> r = List(values[ratio]);
        // An empty range counts as sorted, hence the separate test.
        EXPECT_TRUE(!r.empty() && std::is_sorted(r.begin(), r.end())) << ratio;
    }

    const XmlNode* constructions = doc.root->Child("Constructions");
    ASSERT_NE(constructions, nullptr);
    // Upgrade rows number one fewer than the levels: 3 levels need two rows, while 0 or 1 need
    // none. A footprint of 3 by 2 is written "3 2".
    for (const BuildingTypeArt& t : BuildingTypes()) {
        const XmlNode* row = constructions->Child(t.name);
        ASSERT_NE(row, nullptr) << t.name;
        EXPECT_EQ(row->Attr("squaresOccupied"), std::to_string(t.footprintW) + " " + std::to_string(t.footprintH));
        // One row per upgrade level that has a picture.
        EXPECT_EQ(row->All("Upgrade").size() + 1, static_cast<size_t>(std::max(t.levels, 1))) << t.name;
    }
    ASSERT_NE(doc.root->Child("Items"), nullptr);
    // The counts are fixed here, so adding or removing an entry means changing them too.
    EXPECT_EQ(doc.root->Child("Items")->children.size(), 22u);
    ASSERT_NE(doc.root->Child("Enemies"), nullptr);
    EXPECT_EQ(doc.root->Child("Enemies")->children.size(), 4u);
}
