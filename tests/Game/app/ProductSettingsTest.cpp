/*
 * Checks how the text of a version file turns into the settings of the game and of its shell, and
 * what is reported when that fails. Most tests pass a short XML text to Read, which writes it to a
 * test file, runs ReadVersionSettings over it and returns both groups of settings. Values that the
 * text does not give must keep the defaults listed in ExpectDefaults. The report is a separate
 * answer: it tells what went wrong and whether a usable product name was found, and the two do not
 * depend on each other. The last test reads the variants made by the tools, so those and the
 * reader are held to the same format.
 */
#include "Game/app/ProductSettings.h"

#include "tests/Engine/foundation/LogCapture.h"
#include "tests/Engine/foundation/Printers.h"
#include "tests/Game/app/TestFiles.h"
#include "tools/SettingsFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Holds the two groups that one call of ReadVersionSettings fills, so that Read can return them
// together.
struct Settings {
    VersionSettings version;
    ShellProductSettings shell;
};

Settings Read(const std::string& xml, VersionFileReport* report = nullptr)
{
    // New settings for every call, so what a test finds there is either a default or comes from
    // its own text.
    Settings settings;
    VersionFileReport found = ReadVersionSettings(WriteTestFile("Version.xml", xml), settings.version, settings.shell);
    // The report is optional; tests that look at the settings alone leave it out.
    if (report)
        *report = found;
    return settings;
}

// Expects the settings as they are when no file has changed them. A setting with a new default
// needs its line here.
void ExpectDefaults(const Settings& s)
{
    const VersionSettings& v = s.version;
    EXPECT_EQ(v.numCommonResoures, 0);
    EXPECT_EQ(v.numTotalResources, 0);
    EXPECT_FALSE(v.cheatsEnabled);
    EXPECT_FALSE(v.latinLettersOnlyInProfileName);
    EXPECT_FALSE(v.purchaseButton.show);
    EXPECT_TRUE(v.purchaseButton.imagePath.IsEmpty());
    EXPECT_TRUE(v.purchaseButton.shellCommand.IsEmpty());
    EXPECT_EQ(v.purchaseButton.location, Vector2(0, 0));
    EXPECT_FALSE(v.showDemoTrailerOnExit);
    EXPECT_TRUE(v.demoTrailerPath.IsEmpty());
    // The one switch that starts as true: the file can only turn it off, through noExitButton.
    EXPECT_TRUE(v.showExitButton);
    EXPECT_FALSE(v.showNagScreen);
    EXPECT_TRUE(v.shellCommandOnExit.IsEmpty());
    EXPECT_FALSE(v.memoryEfficientLoading);
    EXPECT_FALSE(v.loadOnMainThread);
    EXPECT_TRUE(v.splashImages.IsEmpty());
    EXPECT_EQ(v.splashImages.GetGrowBy(), 32);
    EXPECT_FALSE(v.submitStats[0]);
    EXPECT_FALSE(v.submitStats[1]);
    // This is also the name that remains when the file's own product name is refused.
    EXPECT_EQ(s.shell.productName, String("Product"));
    EXPECT_TRUE(s.shell.windowTitle.IsEmpty());
    EXPECT_EQ(s.shell.language, String("english"));
    EXPECT_FALSE(s.shell.writeLogToGameFolder);
    EXPECT_FALSE(s.shell.touchScreenDevice);
}

TEST(ProductSettingsTest, AMissingFileKeepsDefaultsAndIsReported)
{
    Settings settings;
    // Calls the reader directly, because Read would first create the file.
    const VersionFileReport report = ReadVersionSettings(MissingTestFile(), settings.version, settings.shell);
    ExpectDefaults(settings);
    EXPECT_NE(std::string(report.problem.CStr()).find("' is missing"), std::string::npos) << report.problem.CStr();
    EXPECT_FALSE(report.productNamed);
}

// Each file that cannot give the product's name says so, and says whether a name was read
// before the fault: only then may the game keep its players' folder.
TEST(ProductSettingsTest, AFileThatCannotBeReadIsReported)
{
    // A row gives the text, a piece of the expected problem, and the two answers about the name.
    // Only a piece is compared, so paths and parser messages in the report may differ.
    struct Case {
        const char* what;
        std::string xml;
        const char* problem;  // a piece of the report; null for none
        // Whether the report must say that the file gave a usable name.
        bool named;
        const char* productName;
    };
    // Problem and name are independent. The file without a productName has no problem, yet names
    // no product; the file cut inside its splash has a problem, but its name was complete before
    // the cut and counts. Cut in the middle of the name, nothing of it is taken.
    const Case cases[] = {
        {"whole", "<v><product productName=\"Game\" lang=\"x\"/></v>", nullptr, true, "Game"},
        {"no product name", "<v><product lang=\"x\"/></v>", nullptr, false, "Product"},
        {"empty", "", "cannot be read (error: '", false, "Product"},
        {"cut in the product", "<v><product productName=\"Ga", "cannot be read (error: '", false, "Product"},
        {"cut after the name", "<v><product productName=\"Game\"/><splash image=\"A", "cannot be read", true, "Game"},
        {"garbage bytes", "\x89\xFF\x01\x02garbage", "holds no element", false, "Product"},
        {"garbage text", "this is no product file", "holds no element", false, "Product"},
        {"garbage tag", "<<<>>>", "cannot be read", false, "Product"},
        {"a separator", "<v><product productName=\"Zorvat/Game\"/></v>", "is no folder name", false, "Product"},
        {"a backslash", "<v><product productName=\"..\\Game\"/></v>", "is no folder name", false, "Product"},
        {"the parent", "<v><product productName=\"..\"/></v>", "is no folder name", false, "Product"},
        {"this folder", "<v><product productName=\".\"/></v>", "is no folder name", false, "Product"},
        {"an empty name", "<v><product productName=\"\"/></v>", "is no folder name", false, "Product"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        VersionFileReport report;
        const Settings s = Read(c.xml, &report);
        // A null problem demands an empty report, not just the absence of some text.
        if (c.problem)
            EXPECT_NE(std::string(report.problem.CStr()).find(c.problem), std::string::npos) << report.problem.CStr();
        else
            EXPECT_TRUE(report.problem.IsEmpty()) << report.problem.CStr();
        EXPECT_EQ(report.productNamed, c.named);
        // A refused name must not reach the settings either; the default stays.
        EXPECT_EQ(s.shell.productName, String(c.productName));
    }
}

TEST(ProductSettingsTest, EmptyProductKeepsDefaults)
{
    ExpectDefaults(Read("<Version><product/></Version>"));
}

TEST(ProductSettingsTest, EveryProductAttribute)
{
    // The values are picked to differ from the defaults where they can, so an attribute that is
    // not read shows up. The unknown attribute must not disturb the others.
    Settings s = Read("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                      "<Version>\n"
                      " <product productName=\"Village\" title=\"Stone \xE2\x82\xAC\" lang=\"german\"\n"
                      "  submitStats=\"true\" numCommonResoures=\"120\" numTotalResources=\"0x20\"\n"
                      "  cheatsEnabled=\"TRUE\" memoryEfficientLoading=\"true\" touchScreenDevice=\"true\"\n"
                      "  writeLogToGameFolder=\"true\" latinLettersOnlyInProfileName=\"true\"\n"
                      "  showDemoTrailerOnExit=\"true\" demoTrailerPath=\"Video/Trailer.ogv\"\n"
                      "  noExitButton=\"true\" showNagScreen=\"true\" shellCommandOnExit=\"http://x.invalid/\"\n"
                      "  unknown=\"1\"/>\n"
                      "</Version>\n");
    EXPECT_EQ(s.shell.productName, String("Village"));
    // The three bytes E2 82 AC in the title are UTF-8 for U+20AC, so the title is decoded and not
    // widened byte by byte.
    EXPECT_EQ(s.shell.windowTitle, WString(u"Stone \u20AC"));
    EXPECT_EQ(s.shell.language, String("german"));
    EXPECT_TRUE(s.shell.touchScreenDevice);
    EXPECT_TRUE(s.shell.writeLogToGameFolder);
    // The single attribute submitStats sets both entries.
    EXPECT_TRUE(s.version.submitStats[0]);
    EXPECT_TRUE(s.version.submitStats[1]);
    EXPECT_EQ(s.version.numCommonResoures, 120);
    // Counts may be given in hexadecimal: 0x20 is 32.
    EXPECT_EQ(s.version.numTotalResources, 32);
    EXPECT_TRUE(s.version.cheatsEnabled);
    EXPECT_TRUE(s.version.memoryEfficientLoading);
    // No attribute in the text has this name; it follows memoryEfficientLoading.
    EXPECT_TRUE(s.version.loadOnMainThread);
    EXPECT_TRUE(s.version.latinLettersOnlyInProfileName);
    EXPECT_TRUE(s.version.showDemoTrailerOnExit);
    EXPECT_EQ(s.version.demoTrailerPath, String("Video/Trailer.ogv"));
    // The attribute is the opposite of the setting: noExitButton="true" turns showExitButton off.
    EXPECT_FALSE(s.version.showExitButton);
    EXPECT_TRUE(s.version.showNagScreen);
    EXPECT_EQ(s.version.shellCommandOnExit, String("http://x.invalid/"));
}

TEST(ProductSettingsTest, BooleansAreTrueOnlyForTheWordTrue)
{
    for (const char* value : {"yes", "1", "on", ""}) {
        // One value is put into two attributes with opposite effect. Read as false, it leaves the
        // cheats off and the exit button on, so a value wrongly taken as true would show in both.
        Settings s = Read(std::string("<v><product cheatsEnabled=\"") + value + "\" noExitButton=\"" +
                          value + "\"/></v>");
        EXPECT_FALSE(s.version.cheatsEnabled) << value;
        EXPECT_TRUE(s.version.showExitButton) << value;
    }
}

TEST(ProductSettingsTest, NamesMatchInAnyCaseAndAnywhere)
{
    // Two product elements, one of them nested deeper and in capitals. Both are read in file
    // order, so the name in the second replaces the first.
    Settings s = Read("<v><deep><PRODUCT PRODUCTNAME=\"First\" NumTotalResources=\"abc\"/></deep>"
                      "<Product productname=\"Second\"/></v>");
    EXPECT_EQ(s.shell.productName, String("Second"));
    // A value that is no number gives 0, which here is also the default.
    EXPECT_EQ(s.version.numTotalResources, 0);
}

TEST(ProductSettingsTest, AProductNameThatWouldLeaveTheUserFolderIsRefused)
{
    // Besides the parent folder and both kinds of slash, a colon is refused, as in a name that
    // begins with a drive letter.
    for (const char* name : {"..", "a/b", "..\\x", "C:Games"}) {
        Settings s = Read(std::string("<v><product productName=\"") + name + "\"/></v>");
        EXPECT_EQ(s.shell.productName, String("Product")) << name;
    }
}

TEST(ProductSettingsTest, SplashImagesInFileOrder)
{
    Settings s = Read("<v><splash image=\"Images/Splash/Logo\"/><Splash/>"
                      "<x><SPLASH IMAGE=\"Images/Splash/Maker\"/></x></v>");
    // The splash without an image still takes a place in the list, so there are three entries and
    // the middle one is empty.
    ASSERT_EQ(s.version.splashImages.GetCount(), 3);
    EXPECT_EQ(s.version.splashImages[0].image, String("Images/Splash/Logo"));
    EXPECT_TRUE(s.version.splashImages[1].image.IsEmpty());
    EXPECT_EQ(s.version.splashImages[2].image, String("Images/Splash/Maker"));
    // Reading the file fills in the image name alone; no bitmap is set at this point.
    for (const VersionSplashImage& splash : s.version.splashImages)
        EXPECT_EQ(splash.bitmap, nullptr);
}

TEST(ProductSettingsTest, PurchaseButton)
{
    Settings s = Read("<v><purchaseButton show=\"true\" imagePath=\"Images/Buy\" shellCommand=\"buy.html\""
                      " location=\"100.5\"/></v>");
    EXPECT_TRUE(s.version.purchaseButton.show);
    EXPECT_EQ(s.version.purchaseButton.imagePath, String("Images/Buy"));
    EXPECT_EQ(s.version.purchaseButton.shellCommand, String("buy.html"));
    // A location with one number gives x, and y becomes 0.
    EXPECT_EQ(s.version.purchaseButton.location, Vector2(100.5f, 0));

    Settings later = Read("<v><PurchaseButton show=\"true\" location=\"3 4\"/>"
                          "<purchasebutton show=\"false\"/></v>");
    EXPECT_FALSE(later.version.purchaseButton.show);
    // The second element carries no location, so the first one's stays: an element changes the
    // settings it names and does not reset the rest.
    EXPECT_EQ(later.version.purchaseButton.location, Vector2(3, 4));
}

TEST(ProductSettingsTest, BrokenFileKeepsWhatWasRead)
{
    LogCapture log;
    VersionFileReport report;
    // The last product tag runs into the closing tag without an end of its own, so the fault lies
    // inside that start tag. What came before it counts, but its lang does not, and the language
    // stays at its default.
    Settings s = Read("<v><product productName=\"Kept\"/><splash image=\"A\"/><product lang=\"x\" </v>", &report);
    EXPECT_TRUE(report.productNamed);
    EXPECT_NE(std::string(report.problem.CStr()).find("cannot be read"), std::string::npos);
    EXPECT_EQ(s.shell.productName, String("Kept"));
    EXPECT_EQ(s.shell.language, String("english"));
    EXPECT_EQ(s.version.splashImages.GetCount(), 1);
    // One fault makes one line in the log.
    EXPECT_EQ(log.Taken().size(), 1u);
}

}  // namespace

namespace {

TEST(ProductSettingsFixtures, EachVariantTurnsOnItsOneSetting)
{
    // The settings that a variant may turn on; each row sets one of them and expects the other two
    // off.
    struct Case {
        const char* name;
        bool cheats, memoryEfficient, submitStats;
    } cases[] = {{"cheats", true, false, false},
                 {"memoryEfficient", false, true, false},
                 {"submitStats", false, false, true}};
    const std::vector<VersionFixture> fixtures = VersionXmlFixtures(ProductCounts{10, 20});
    // A variant added to the tools without a row here fails at this line instead of going
    // unchecked.
    ASSERT_EQ(fixtures.size(), std::size(cases));
    for (const Case& c : cases) {
        // Looked up by name, so the order in which the tools list their variants is free.
        const auto fixture = std::find_if(fixtures.begin(), fixtures.end(),
                                          [&](const VersionFixture& f) { return f.name == c.name; });
        // Has to be an ASSERT: the iterator is dereferenced next, which is not allowed at the end
        // of the list.
        ASSERT_NE(fixture, fixtures.end()) << c.name;
        const Settings s = Read(fixture->text);
        EXPECT_EQ(s.version.cheatsEnabled, c.cheats) << c.name;
        EXPECT_EQ(s.version.memoryEfficientLoading, c.memoryEfficient) << c.name;
        EXPECT_EQ(s.version.loadOnMainThread, c.memoryEfficient) << c.name;
        EXPECT_EQ(s.version.submitStats[0], c.submitStats) << c.name;
        EXPECT_EQ(s.version.submitStats[1], c.submitStats) << c.name;
        // These are the counts handed to VersionXmlFixtures above, so a variant keeps the rest of
        // the product intact.
        EXPECT_EQ(s.version.numCommonResoures, 10) << "otherwise the data set's own product";
        EXPECT_EQ(s.version.numTotalResources, 20);
        EXPECT_FALSE(s.version.splashImages.IsEmpty());
    }
}

} // namespace
