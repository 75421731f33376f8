/*
 * Checks the resource catalogue that BuildCatalog gives for a language against the sample files,
 * the numbers of resources the game expects and the counts written in Version.xml. The catalogue
 * is a list of fetches in order, repeats included. Tests that want distinct resources therefore
 * collect the entries in sets, while others rely on the repeats or on which entry follows which.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

#include "tests/tools/SampleData.h"
#include "tests/tools/XmlDocument.h"
#include "tools/Catalog.h"

TEST(Catalog, EveryResourceOfBothLanguagesHasAFileTheEngineAccepts)
{
    for (const char* language : {"english", "russian"}) {
        for (const CatalogEntry& e : BuildCatalog(language)) {
            const std::filesystem::path base = SampleDataDir();
            // Catalogue names carry no extension, so the kind decides which file to look for: a
            // sound named Sounds/Click needs Sounds/Click.ogg, and a font is found by its XML
            // file. Images go through FindImageFile instead of one fixed extension.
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
        // Fetches from later stages are left out, so repeats there don't change the numbers below.
        if (e.stage != LoadStage::Common)
            continue;
        EXPECT_TRUE(e.group.empty()) << e.name;
        switch (e.kind) {
        case ResourceKind::Font: fonts.insert(e.name); break;
        case ResourceKind::Image:
            // Images flagged as font layers are kept out, so the 57 below covers the other images
            // alone.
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
    // Without this the test would pass on a catalogue that had no localized entry at all.
    EXPECT_GT(localized, 0);
}

// A resource is identified by kind, name and group together, and the count for a stage includes
// the stages before it. Splash and widescreen entries stay out of the results.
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
    // Common creates just the ungrouped image A. The main menu adds A in INGAME and the sound A,
    // which makes 3, and the in-game load adds B once, which makes 4.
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
    // The counts differ by language, so the catalogue is built for the language the file itself
    // names.
    const std::vector<CatalogEntry> catalog = BuildCatalog(product->Attr("lang"));
    const int common = std::stoi(product->Attr("numCommonResoures"));
    const int total = std::stoi(product->Attr("numTotalResources"));
    // The file's common number reaches to the end of the main menu stage, not just
    // LoadStage::Common, and the total goes on through the in-game load.
    EXPECT_EQ(common, CountCreatedResources(catalog, LoadStage::MainMenu));
    EXPECT_EQ(total, CountCreatedResources(catalog, LoadStage::InGame));
    EXPECT_LT(common, total);
}

TEST(Catalog, GroupsHoldAsManyResourcesAsTheGameLists)
{
    for (const char* language : {"english", "russian"}) {
        // Sets drop repeated fetches, so each size is the number of distinct resources in a group.
        // The kind is in the key because a sound and an image may share a name.
        std::map<std::string, std::set<std::tuple<ResourceKind, std::string>>> groups;
        for (const CatalogEntry& e : BuildCatalog(language))
            groups[e.group].emplace(e.kind, e.name);
        // The map's operator[] makes an empty set for an unknown group, so a missing group is
        // reported as size 0.
        EXPECT_EQ(groups["LOADING_SCREEN"].size(), 1u);
        EXPECT_EQ(groups["WIDESCREEN"].size(), 2u);
        EXPECT_EQ(groups["MAIN_MENU_SCREEN"].size(), 40u);
        EXPECT_EQ(groups["HUD"].size(), 29u);
        EXPECT_EQ(groups["HIDDENOBJECTSCREEN"].size(), 13u);
        EXPECT_EQ(groups["LEVELENDSCREEN"].size(), 11u);
        EXPECT_EQ(groups["SPLASH"].size(), 2u);
        // The main menu's buttons and names are the language's.
        int localized = 0;
        // The comparison adds 1 for a name that starts with the language's folder and 0 for any
        // other.
        for (const auto& [kind, name] : groups["MAIN_MENU_SCREEN"])
            localized += name.rfind(std::string("Local/") + language + "/", 0) == 0;
        EXPECT_EQ(localized, 12 + 3) << language; // buttons, both captions, the game's name
    }
}

// Each world-map part is fetched ungrouped with its alpha part just after it,
// and the game adds the image it composes from them to the group under the
// first name: the catalogue fetches nothing else under those names.
TEST(Catalog, MapPartsAreComposedFromTwoImagesFetchedUngroupedOneAfterTheOther)
{
    const std::vector<CatalogEntry> catalog = BuildCatalog("english");
    const std::vector<ComposedImage> parts = ComposedImages();
    ASSERT_EQ(parts.size(), 6u);
    for (const ComposedImage& part : parts) {
        SCOPED_TRACE(part.colour);
        EXPECT_EQ(part.group, "GLOBALMAPSCREEN");
        int fetches = 0;
        // Ends one entry early so that catalog[i + 1] exists for the alpha part.
        for (size_t i = 0; i + 1 < catalog.size(); ++i) {
            if (catalog[i].name == part.colour || catalog[i].name == part.alpha)
                ++fetches;
            if (catalog[i].name != part.colour)
                continue;
            const CatalogEntry &colour = catalog[i], &alpha = catalog[i + 1];
            EXPECT_EQ(alpha.name, part.alpha);
            EXPECT_TRUE(colour.group.empty() && alpha.group.empty());
            EXPECT_FALSE(colour.optional || alpha.optional);
            EXPECT_EQ(colour.stage, LoadStage::GlobalMap);
        }
        // The two are the colour image and the alpha image after it. A further fetch under either
        // name, in whatever group, would raise the number and fail here.
        EXPECT_EQ(fetches, 2);
    }
}

TEST(Catalog, InGameLoadFetchesTheMenuSubsetsAgainWithoutCreatingThem)
{
    const std::vector<CatalogEntry> catalog = BuildCatalog("english");
    // Kind, name and group form the key, so a triple found in both sets is one resource fetched at
    // both stages and created only at the first.
    std::set<std::tuple<ResourceKind, std::string, std::string>> menu, again;
    for (const CatalogEntry& e : catalog) {
        if (e.group != "HUMANS" && e.group != "INGAME")
            continue;
        if (e.stage == LoadStage::MainMenu)
            menu.emplace(e.kind, e.name, e.group);
        else if (e.stage == LoadStage::InGame)
            again.emplace(e.kind, e.name, e.group);
    }
    // The extras of the menu's building types come with the types, once.
    for (const char* extra : {"Animation/Animals/Pig", "Animation/Animals/Chicken",
                              "Images/Constructions/WheatField/WheatFieldBorder"})
        EXPECT_EQ(again.count({ResourceKind::Animation, extra, "HUMANS"}) +
                      again.count({ResourceKind::Image, extra, "INGAME"}),
                  0u)
            << extra;
    size_t fetchedAgain = 0;
    for (const auto& m : menu)
        fetchedAgain += again.count(m);
    // The 3 allows for the extras checked above, which have no second fetch: if menu held 50
    // resources, 47 of them would have to come up again in the in-game load.
    EXPECT_EQ(fetchedAgain + 3, menu.size());
    // The extras of the amusement park are optional.
    int lunapark = 0;
    for (const CatalogEntry& e : catalog)
        if (e.name.rfind("Images/Constructions/Lunapark/", 0) == 0 && e.group == "INGAME") {
            EXPECT_TRUE(e.optional) << e.name;
            ++lunapark;
        }
    // This counts entries, not distinct names, so fetching one of these images twice would change
    // the number.
    EXPECT_EQ(lunapark, 13);
}
