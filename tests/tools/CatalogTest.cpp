#include <gtest/gtest.h>

#include <set>

#include "tests/tools/SampleData.h"
#include "tests/tools/XmlDocument.h"
#include "tools/Catalog.h"

TEST(Catalog, EveryResourceOfBothLanguagesHasAFileTheEngineAccepts)
{
    for (const char* language : {"english", "russian"}) {
        for (const CatalogEntry& e : BuildCatalog(language)) {
            const std::filesystem::path base = SampleDataDir();
            switch (e.kind) {
            case ResourceKind::Image:
                EXPECT_FALSE(FindImageFile(base, e.name).empty()) << e.name;
                break;
            case ResourceKind::Animation:
                EXPECT_TRUE(std::filesystem::is_regular_file(base / (e.name + ".apk"))) << e.name;
                break;
            case ResourceKind::Font:
                EXPECT_TRUE(std::filesystem::is_regular_file(base / (e.name + ".xml"))) << e.name;
                break;
            case ResourceKind::Sound:
            case ResourceKind::Music:
                EXPECT_TRUE(std::filesystem::is_regular_file(base / (e.name + ".ogg"))) << e.name;
                break;
            }
        }
    }
}

TEST(Catalog, CommonResourcesAreTheFourFontsAndTheListedImagesSoundsAndMusic)
{
    std::set<std::string> fonts, images, sounds, music;
    int soundFetches = 0;
    for (const CatalogEntry& e : BuildCatalog("english")) {
        if (e.stage != LoadStage::Common)
            continue;
        EXPECT_TRUE(e.group.empty()) << e.name;
        switch (e.kind) {
        case ResourceKind::Font: fonts.insert(e.name); break;
        case ResourceKind::Image:
            if (!e.fontLayer)
                images.insert(e.name);
            break;
        case ResourceKind::Sound:
            sounds.insert(e.name);
            ++soundFetches;
            break;
        case ResourceKind::Music: music.insert(e.name); break;
        case ResourceKind::Animation: ADD_FAILURE() << "animation in the common group: " << e.name; break;
        }
    }
    EXPECT_EQ(fonts.size(), 4u);
    EXPECT_EQ(images.size(), 57u);
    // 120 fetches of 119 sounds: "Construction" is fetched into two handles.
    EXPECT_EQ(soundFetches, 120);
    EXPECT_EQ(sounds.size(), 119u);
    EXPECT_EQ(music.size(), 8u);
}

TEST(Catalog, LocalizedImagesLieUnderTheLanguage)
{
    int localized = 0;
    for (const CatalogEntry& e : BuildCatalog("russian"))
        if (e.name.rfind("Local/", 0) == 0) {
            EXPECT_EQ(e.name.rfind("Local/russian/Images/", 0), 0u) << e.name;
            ++localized;
        }
    EXPECT_GT(localized, 0);
}

TEST(Catalog, CountsCreationsTheWayTheResourceManagerDoes)
{
    const auto image = [](const char* name, const char* group, LoadStage stage) {
        return CatalogEntry{ResourceKind::Image, name, group, stage};
    };
    const std::vector<CatalogEntry> catalog = {
        image("A", "", LoadStage::Common),
        image("A", "", LoadStage::Common),           // a second fetch finds the first
        image("A", "INGAME", LoadStage::MainMenu),   // another group: another resource
        {ResourceKind::Sound, "A", "", LoadStage::MainMenu}, // another class
        image("B", "HUD", LoadStage::InGame),
        image("B", "HUD", LoadStage::InGame),
        image("S", "SPLASH", LoadStage::Splash),     // fetched before the counter starts
        image("W", "WIDESCREEN", LoadStage::Widescreen),
    };
    EXPECT_EQ(CountCreatedResources(catalog, LoadStage::Common), 1);
    EXPECT_EQ(CountCreatedResources(catalog, LoadStage::MainMenu), 3);
    EXPECT_EQ(CountCreatedResources(catalog, LoadStage::InGame), 4);
}

TEST(Catalog, VersionFileCarriesTheCountsOfItsLanguage)
{
    const XmlDocument doc = ParseXmlFile((SampleDataDir() / "Version.xml").string());
    ASSERT_TRUE(doc.error.empty()) << doc.error;
    const XmlNode* product = doc.root->Child("product");
    ASSERT_NE(product, nullptr);
    const std::vector<CatalogEntry> catalog = BuildCatalog(product->Attr("lang"));
    const int common = std::stoi(product->Attr("numCommonResoures"));
    const int total = std::stoi(product->Attr("numTotalResources"));
    EXPECT_EQ(common, CountCreatedResources(catalog, LoadStage::MainMenu));
    EXPECT_EQ(total, CountCreatedResources(catalog, LoadStage::InGame));
    EXPECT_LT(common, total);
}
