// The global map's file: elements at any depth with their names' exact spelling and their
// attributes' spelling rules, speed ranges drawn once per showing, the lists made afresh at
// every showing, the sun beams above the fog, and files missing, damaged, unknown, overfull or
// hostile, each giving a working map and its log line.

#include "tests/Game/ui/GlobalMapTestSupport.h"

#include "tools/GlobalMapData.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// Feeds the map small files, the shipped data and the damaged or extreme fixtures, then compares
// the lists, sprites and log lines that a showing produces. The file is set first and read when
// the map is shown, so each new text needs a showing after it. Expected log lines come from the
// fixtures, with the test's own file name put in. Where a test shows the map several times, a log
// mark separates the complaints of one showing from those before.
class GlobalMapFileTest : public maptest::GlobalMapTest {
protected:
    GlobalMapScreen& ShowWithFile(const std::string& body)
    {
        MapFile(MapFileOf(body));
        Player(0);
        return ShowIdleMap();
    }
    std::string Fixture(const std::string& name) const
    {
        for (const GlobalMapFixture& fixture : GlobalMapFixtures())
            if (fixture.name == name)
                return fixture.text;
        // A mistyped fixture name fails the test here instead of quietly testing an empty file.
        ADD_FAILURE() << name;
        return std::string();
    }
    // The fixture's log line with the test's own file name.
    std::string FixtureLine(const std::string& name) const
    {
        for (const GlobalMapFixture& fixture : GlobalMapFixtures()) {
            if (fixture.name != name)
                continue;
            std::string line = fixture.logLine;
            const std::string shipped = "Data/GlobalMap.xml";
            // The fixture's line must contain the shipped name: replace throws if find comes back
            // without a position.
            line.replace(line.find(shipped), shipped.size(), mapFile);
            return line;
        }
        return std::string();
    }
    bool Logged(const std::string& start) const
    {
        for (const std::string& line : LogCapture::Taken())
            if (line.rfind(start, 0) == 0)
                return true;
        return false;
    }
};

TEST_F(GlobalMapFileTest, ElementsAreFoundAtAnyDepthByTheirExactNameAndAttributesByTheirRules)
{
    GlobalMapScreen& m = ShowWithFile(
        "<Sites><Deeper><HObject MapPos=\"100 200\" visibleAfterLvl=\"4\"/></Deeper></Sites>"
        "<HObject mapPos=\"150 250\"/><hobject mapPos=\"1 1\"/><HOBJECT mapPos=\"2 2\"/>"
        "<Point mapPos=\"10.5 20.25\" RADIUS=\"33\" HideWithLvl=\"4\"/><Point MAPPOS=\"7 7\" radius=\"9\"/>"
        "<WayNormal NORMAL1=\"1 2\" normal2=\"3 4\"/><waynormal normal1=\"5 6\"/>"
        "<Object name=\"Tree\" mapPos=\"40 50\"/><Object NAME=\"Tree\" MAPPOS=\"60 70\"/>");
    std::vector<GlobalMapPin> sites;
    for (const GlobalMapPin& pin : m.pins)
        if (pin.kind == PinHiddenObjectSite)
            sites.push_back(pin);
    ASSERT_EQ(sites.size(), 2u) << "the nested site and its sibling; other spellings of the name are no sites";
    EXPECT_EQ(sites[0].mapPos, IntPoint(100, 200)) << "attribute names of sites in any case";
    // The variant counts the sites in the order they are read, whatever their depth in the file.
    EXPECT_EQ(sites[0].variant, 0);
    EXPECT_EQ(sites[1].variant, 1);
    EXPECT_EQ(m.pins[0].kind, PinCurrent) << "the sites follow the level pins";
    ASSERT_EQ(m.points.GetCount(), 2);
    // A point keeps its fractions, while the positions of sites are whole numbers.
    EXPECT_EQ(m.points[0].mapPos, Vector2(10.5f, 20.25f));
    EXPECT_EQ(m.points[0].radius, 33);
    EXPECT_EQ(m.points[0].hideWithLvl, 4);
    // The misspelt position does not drop the point: it stays in the list at the origin, with its
    // radius read. Having no level, it gets -1.
    EXPECT_EQ(m.points[1].mapPos, Vector2(0, 0)) << "a point's position is spelt exactly";
    EXPECT_EQ(m.points[1].hideWithLvl, -1);
    ASSERT_EQ(m.wayNormals.GetCount(), 1);
    EXPECT_EQ(m.wayNormals[0].normal1, IntPoint(1, 2));
    EXPECT_EQ(m.wayNormals[0].normal2, IntPoint(3, 4));
    const std::vector<AmbientSprite*> trees = Sprites(SpriteTree);
    ASSERT_EQ(trees.size(), 1u) << "an object's attributes are spelt exactly: no name, no sprite";
    EXPECT_EQ(trees[0]->x, 40);
}

TEST_F(GlobalMapFileTest, ASpeedRangeGivesEachShowingOneWholeNumberOfIt)
{
    // Both ends of a range belong to it. A single number is a range of one, "3-7" ends at the
    // first number and gives 3, and text that is no number gives 0. The last case spans every int;
    // its low end is written as a subtraction because 2147483648 does not fit an int and cannot
    // simply be negated.
    const struct {
        const char* text;
        int low, high;
    } cases[] = {{"3 7", 3, 7}, {"5", 5, 5}, {"3-7", 3, 3}, {"", 0, 0}, {"x", 0, 0}, {"-4 -2", -4, -2},
                 {"-2147483648 2147483647", -2147483647 - 1, 2147483647}};
    for (const auto& c : cases) {
        MapFile(MapFileOf("<Object name=\"Seagull\" mapPos=\"0 100\" speed=\"" + std::string(c.text) + "\"/>"));
        Player(0);
        GlobalMapScreen& m = map ? *map : MakeMap();
        std::set<float> seen;
        for (int showing = 0; showing < 40; ++showing) {
            ShowGlobalMap(false, false);
            const std::vector<AmbientSprite*> gulls = Sprites(SpriteSeagull);
            ASSERT_EQ(gulls.size(), 1u);
            const float speed = gulls[0]->speed;
            EXPECT_EQ(speed, std::trunc(speed)) << c.text;
            // The bounds are compared as floats because the speed is one: 2147483647 becomes
            // 2147483648 there, and a speed rounded up in the same way still passes.
            EXPECT_GE(speed, static_cast<float>(c.low)) << c.text;
            EXPECT_LE(speed, static_cast<float>(c.high)) << c.text;
            seen.insert(speed);
            HideGlobalMap();
        }
        // Picks out the 3 to 7 case. The difference is taken in long long, as it would overflow an
        // int for the widest range. Forty draws from five values practically cannot give fewer
        // than three different ones.
        if (static_cast<long long>(c.high) - c.low == 4) {
            EXPECT_GE(seen.size(), 3u) << "each showing draws anew";
        }
        (void)m;
    }
}

TEST_F(GlobalMapFileTest, TwoShowingsGiveTheSameListsAndSunBeamsLieAboveTheFog)
{
    MapFile(GlobalMapXml());
    Player(1);
    GlobalMapScreen& m = ShowIdleMap();
    const auto counts = [&] {
        // The fog is taken off the sprite count, because it comes from the map's grid and the
        // player's progress and not from the file.
        return std::vector<int>{m.pins.GetCount(), m.points.GetCount(), m.wayNormals.GetCount(),
                                m.ownedSprites.GetCount() - static_cast<int>(Sprites(SpriteFogWar).size())};
    };
    const std::vector<int> first = counts();
    // Two level pins and three sites, three points, 24 pairs of control points, and 14 sprites
    // summed kind by kind.
    EXPECT_EQ(first, (std::vector<int>{2 + 3, 3, 24, 3 + 2 + 3 + 1 + 1 + 2 + 2}));
    HideGlobalMap();
    EXPECT_TRUE(m.ownedSprites.IsEmpty()) << "the sprites die with the detach";
    ShowIdleMap();
    EXPECT_EQ(counts(), first);
    // Children draw in order: every sun beam after every fog patch, every other sprite before.
    int lastFog = -1, firstBeam = 1 << 30, lastOther = -1;
    for (AmbientSprite* sprite : m.ownedSprites) {
        // A child's index is its place in the drawing order, so a higher one lies on top.
        const int i = m.FindChild(sprite);
        if (sprite->kind == SpriteFogWar)
            lastFog = i;
        else if (sprite->kind == SpriteSunBeam)
            firstBeam = std::min(firstBeam, i);
        else
            lastOther = std::max(lastOther, i);
    }
    // Shows that there was fog at all; lastFog begins at -1, and the comparisons after it would
    // mean little without any.
    EXPECT_GE(lastFog, 0);
    EXPECT_LT(lastFog, firstBeam);
    EXPECT_LT(lastOther, lastFog);
    EXPECT_EQ(Problems(), std::vector<std::string>());
}

TEST_F(GlobalMapFileTest, AMissingOrDamagedFileIsLoggedOnceAndWhatWasReadIsKept)
{
    MapFile("");
    Player(1);
    GlobalMapScreen& m = ShowIdleMap();
    // The whole list is compared, so a second line for the same missing file would fail.
    EXPECT_EQ(Problems(), std::vector<std::string>{"error: '" + mapFile + "': Failed opening an XML file.\n"});
    EXPECT_EQ(m.pins.GetCount(), 2) << "the level pins";
    EXPECT_FALSE(Sprites(SpriteFogWar).empty()) << "the fog needs no file";
    EXPECT_EQ(m.state, 0);
    HideGlobalMap();
    const size_t mark = LogMark();
    MapFile(Fixture("broken"));
    ShowIdleMap();
    const std::vector<std::string> complaints = ProblemsSince(mark);
    ASSERT_EQ(complaints.size(), 1u) << "both readings of the file, one line";
    // Finding the text at position 0 means the complaint begins with it; what follows may differ.
    EXPECT_EQ(complaints[0].rfind(FixtureLine("broken"), 0), 0u) << complaints[0];
    // Two level pins and three sites: what was read before the damage stays in use.
    EXPECT_EQ(m.pins.GetCount(), 2 + 3) << "the sites before the break";
    EXPECT_EQ(Sprites(SpriteSeagull).size(), 3u);
    EXPECT_EQ(Sprites(SpriteSunBeam).size(), 2u);
    EXPECT_TRUE(m.points.IsEmpty()) << "broken off at the first point";
}

TEST_F(GlobalMapFileTest, UnknownKindsFourthSitesAndOverfullFilesAreBoundedWithTheirLine)
{
    // An unknown object name gives no sprite and a log line that is no warning. A fourth site is
    // kept but warned about. Objects beyond 1000 are dropped with a warning.
    const struct {
        const char* fixture;
        int sprites, sites;
        bool warns;
    } cases[] = {{"unknown_name", 0, 0, false}, {"four_sites", 0, 4, true}, {"many_objects", 1000, 0, true}};
    Player(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const size_t mark = LogMark();
        MapFile(Fixture(c.fixture));
        GlobalMapScreen& m = ShowIdleMap();
        EXPECT_EQ(static_cast<int>(m.ownedSprites.GetCount() - Sprites(SpriteFogWar).size()), c.sprites);
        // With nothing completed there is a single level pin; the rest are sites.
        EXPECT_EQ(m.pins.GetCount() - 1, c.sites);
        const std::vector<std::string> lines = MapFileLines(mark);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.rfind(FixtureLine(c.fixture), 0) == 0; }),
                  1);
        EXPECT_EQ(ProblemsSince(mark).size(), c.warns ? 1u : 0u) << "an unknown kind is no problem";
        // A frame is drawn too, so the fourth site and the thousand sprites also pass through the
        // drawing code.
        DrawFrame();
        HideGlobalMap();
    }
}

TEST_F(GlobalMapFileTest, AHostileFileDoesNoHarm)
{
    MapFile(Fixture("hostile"));
    Player(1);
    GlobalMapScreen& m = ShowIdleMap();
    Run(2);
    DrawFrame();
    // The far end of the map is run and drawn as well, since what lies there may not have been in
    // view at the first scroll position.
    m.scrollX = m.GetScrollLimit();
    Run(1);
    DrawFrame();
    EXPECT_EQ(Sprites(SpriteSeagull).size(), 1u);
    for (AmbientSprite* sprite : m.ownedSprites) {
        // One infinite or undefined number from the file would spread through every corner
        // computed from it.
        EXPECT_TRUE(std::isfinite(sprite->scale) && std::isfinite(sprite->rotation));
        EXPECT_EQ(sprite->speed, std::trunc(sprite->speed));
    }
    HideGlobalMap();
}

} // namespace
