/*
 * Checks three XML definition files of the sample set against the resources they name and the
 * values the tests accept. Each test parses its file, stops if that fails, then walks the elements
 * and collects their names or kinds in sets, which expose duplicates or are compared whole at the
 * end. Pictures are looked up through FindImageFile, so their names carry no extension, while
 * animations are looked for as .apk files.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "tests/tools/SampleData.h"
#include "tests/tools/XmlDocument.h"

namespace {

XmlDocument Parse(const char* file)
{
    return ParseXmlFile((SampleDataDir() / file).string());
}

// Every element of a name at any depth, as the decor loader finds them.
void CollectAll(const XmlNode& node, const std::string& name, std::vector<const XmlNode*>& out)
{
    // The starting node itself is not tested, only what lies below it. The search also goes on
    // inside a match, so an element nested in another of the same name is found too.
    for (const auto& c : node.children) {
        if (c->name == name)
            out.push_back(c.get());
        CollectAll(*c, name, out);
    }
}

// An attribute with an empty value counts as present.
bool HasAttr(const XmlNode& n, const char* a) { return n.attributes.count(a) != 0; }

bool ImageExists(const std::string& name) { return !FindImageFile(SampleDataDir(), name).empty(); }

bool AnimationExists(const std::string& name)
{
    return std::filesystem::is_regular_file(SampleDataDir() / (name + ".apk"));
}

} // namespace

TEST(DecorDefinitions, OneOfEachKindAndTheButterfliesWithTheResourcesTheyName)
{
    const XmlDocument doc = Parse("Props.xml");
    ASSERT_TRUE(doc.error.empty()) << doc.error;
    std::vector<const XmlNode*> decors;
    CollectAll(*doc.root, "Decor", decors);
    // Names must be unique; kinds gathers which sorts of decor occur, for the comparison with the
    // full expected set at the end.
    std::set<std::string> names, kinds;
    bool nested = false;
    for (const XmlNode* d : decors) {
        const std::string name = d->Attr("name"), type = d->Attr("type");
        SCOPED_TRACE(name);
        EXPECT_TRUE(names.insert(name).second) << "twice";
        for (const char* image : {"image", "lightImage"})
            if (HasAttr(*d, image)) {
                EXPECT_TRUE(ImageExists(d->Attr(image))) << d->Attr(image);
            }
        if (HasAttr(*d, "animation")) {
            EXPECT_TRUE(AnimationExists(d->Attr("animation"))) << d->Attr("animation");
        }
        if (type == "moving" || type == "flying") {
            EXPECT_EQ(ParseInts(d->Attr("speed")).size(), 2u);
            // Clouds show the level's three cloud pictures instead of an animation.
            const bool cloud = type == "flying" && name.find("Cloud") != std::string::npos;
            // Holds both ways: a cloud must not name an animation, and any other moving or flying
            // decor must.
            EXPECT_EQ(HasAttr(*d, "animation"), !cloud);
            for (int i = 1; cloud && i <= 3; ++i) {
                // Names with CloudSplay also contain Cloud, so the longer word decides the table.
                // The number completes the name, as in CloudSplay_02.
                const std::string table = name.find("CloudSplay") != std::string::npos ? "CloudSplay_0" : "Cloud_0";
                EXPECT_TRUE(ImageExists("Images/Props/Common/" + table + std::to_string(i)));
            }
        }
        // A decor without a type counts as plain only if it has both pictures and a zorder.
        // Without one of them it falls to the last branch and is recorded as "", which the
        // expected set also demands.
        if (type.empty() && HasAttr(*d, "image") && HasAttr(*d, "lightImage") && HasAttr(*d, "zorder")) {
            const std::vector<int> origin = ParseInts(d->Attr("origin"));
            EXPECT_EQ(origin.size(), 2u);
            const int zorder = std::stoi(d->Attr("zorder"));
            EXPECT_TRUE(zorder >= -2 && zorder <= 2);
            // "plain" and "fireflies" are labels of this test, not values of the type attribute;
            // they split one type into two kinds so that the set can require both.
            kinds.insert("plain");
        } else if (type == "lightfly" && name.find(".Butterfly") == std::string::npos) {
            EXPECT_TRUE(HasAttr(*d, "lightspeed") && HasAttr(*d, "alfa"));
            kinds.insert("fireflies");
        } else {
            kinds.insert(type);
        }
    }
    for (const auto& c : doc.root->children)
        nested = nested || c->name != "Decor";
    EXPECT_TRUE(nested) << "no Decor below a group";
    // "" is a prop without a night light; the other types light fires or shine in the morning.
    EXPECT_EQ(kinds, (std::set<std::string>{"plain", "", "fireflies", "moving", "flying", "lightfly", "shining",
                                            "campfire", "campfiresmall"}));
    EXPECT_TRUE(names.count("Common.Effect.Butterfly"));
}

TEST(DistortionPresets, TheFivePresetsTheGameNamesEachRipple)
{
    const XmlDocument doc = Parse("DistortionPresets.xml");
    ASSERT_TRUE(doc.error.empty()) << doc.error;
    std::set<std::string> names;
    for (const auto& p : doc.root->children) {
        SCOPED_TRACE(p->name);
        // The element's tag is the preset's name here, not an attribute.
        names.insert(p->name);
        const std::vector<int> grid = ParseInts(p->Attr("gridSize"));
        // Fatal, because the next line indexes both numbers.
        ASSERT_EQ(grid.size(), 2u);
        EXPECT_TRUE(grid[0] >= 1 && grid[1] >= 1);
        // A missing amplitude counts as 0, so a preset may ripple along one axis but not along
        // none.
        const double ax = HasAttr(*p, "amplitudeX") ? std::stod(p->Attr("amplitudeX")) : 0;
        const double ay = HasAttr(*p, "amplitudeY") ? std::stod(p->Attr("amplitudeY")) : 0;
        EXPECT_TRUE(ax > 0 || ay > 0);
    }
    // Comparing whole sets fails on a missing preset as well as on an unknown one.
    EXPECT_EQ(names, (std::set<std::string>{"TapesTails", "ParachuteTails", "RopeTails", "ShipTails",
                                            "LunaparkFlagTails"}));
}

TEST(HiddenObjectCatalog, EntriesNameExistingImagesAndValuesTheGameKnows)
{
    const XmlDocument doc = Parse("HiddenObjects/Objects.xml");
    ASSERT_TRUE(doc.error.empty()) << doc.error;
    const std::vector<const XmlNode*> objects = doc.root->All("Object");
    ASSERT_GE(objects.size(), 3u);
    static const std::set<std::string> kTypes = {"Food", "Gold", "Wood", "Egg", "People", "ItemBoots", "ItemAxe"};
    std::set<std::string> names;
    // Becomes true once a single entry has both optional attributes, so that the sample set shows
    // the complete form at least once.
    bool full = false;
    for (const XmlNode* o : objects) {
        SCOPED_TRACE(o->Attr("name"));
        EXPECT_TRUE(names.insert(o->Attr("name")).second);
        for (const char* image : {"image", "interfaceImg"})
            if (HasAttr(*o, image)) {
                EXPECT_EQ(o->Attr(image).front(), '/'); // appended to "Images/HiddenObjects"
                EXPECT_TRUE(ImageExists("Images/HiddenObjects" + o->Attr(image))) << o->Attr(image);
            }
        if (HasAttr(*o, "defaultValues")) {
            // A list of type:amount pairs: "Food:5,Wood:3" splits at the comma, then at the colon
            // into Food and 5. Spaces are not trimmed, so one before a type would make it unknown.
            std::stringstream in(o->Attr("defaultValues"));
            for (std::string pair; std::getline(in, pair, ',');) {
                const size_t colon = pair.find(':');
                // Fatal, since without a colon there is no amount to convert below.
                ASSERT_NE(colon, std::string::npos) << pair;
                EXPECT_TRUE(kTypes.count(pair.substr(0, colon))) << pair;
                // std::stoi throws if no number follows the colon, which fails the test too.
                EXPECT_GT(std::stoi(pair.substr(colon + 1)), 0) << pair;
            }
        }
        full = full || (HasAttr(*o, "interfaceImg") && HasAttr(*o, "defaultValues"));
    }
    EXPECT_TRUE(full) << "no entry with its own list picture and values";
}
