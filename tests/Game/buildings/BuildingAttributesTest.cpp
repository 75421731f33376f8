// A building's map attributes, its script variables and its saved record: the attribute table,
// an upgrade past the balance rows, a further square off the grid, and the record written and
// read back with its links to other entities.

#include "Engine/foundation/GameStateDump.h"
#include "Engine/foundation/XmlReader.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/Balance.h"
#include "Game/buildings/Building.h"
#include "Game/creatures/Human.h"
#include "Game/level/GridCell.h"
#include "Game/level/LevelScreen.h"
#include "tests/Engine/foundation/LogCapture.h"
#include "tests/Game/support/GameTestApp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

// Counts the fires the attributes and variables start (the fire itself is not built here).
class FireCountingBuilding : public Building {
public:
    using Building::Building;
    void StartFire(bool cause) override
    {
        ++fires;
        lastCause = cause;
    }
    int fires = 0;
    // Starts true, so a later false can have come only from a StartFire(false) call and not from
    // the initial value.
    bool lastCause = true;
};

// Swaps the hut's balance rows for three known ones and gives each test a level. Read() turns an
// element's text into a building that the level holds, and Warnings() counts what the reading
// complained about.
class BuildingAttributes : public testing::Test {
protected:
    static constexpr int Hut = 1;

    BuildingAttributes()
    {
        // Taken before the rows are overwritten. The balance table outlives the test, so the
        // destructor has to write these rows back.
        saved = Balance::GetBuildingSettings(Hut).upgrades;
        auto& rows = Balance::GetBuildingSettings(Hut).upgrades;
        rows.SetCount(3);
        // Every row gets its own values, so an expectation shows which row was used: range is 10,
        // 11, 12, damage 0, 0.5, 1 and givenBonus 7, 8, 9.
        for (int i = 0; i < 3; ++i) {
            rows[i] = BuildingUpgradeSettings();
            rows[i].squaresOccupied = IntSize{2, 2};
            rows[i].range = 10 + i;
            rows[i].damage = 0.5f * i;
            rows[i].givenBonus = 7.0f + i;
        }
        level = std::make_unique<LevelScreen>();
        // Warnings() looks for this path at the start of a line, so the two strings must change
        // together.
        level->mapPath = "Data/Levels/attributes.xml";
    }
    ~BuildingAttributes() override
    {
        // The level goes first, then the deletes it deferred are flushed, and only then do the
        // original rows return, so no building from the test outlives the rows it was made with.
        level.reset();
        app.GetWidgetManager()->FlushDeferredDeletes();
        Balance::GetBuildingSettings(Hut).upgrades = saved;
    }

    // A hut that read the attributes of the element as the map gives them.
    FireCountingBuilding* Read(const std::string& element)
    {
        const std::string text = "<?xml version=\"1.0\"?>\n" + element;
        Array<uint8_t> bytes;
        for (char c : text)
            bytes.Add(static_cast<uint8_t>(c));
        // Steps past the XML declaration to the first element, whose attributes are then read. The
        // loop body is empty because Read() itself advances, and it also ends when the input runs
        // out.
        XmlReader reader(bytes);
        while (reader.Read() && reader.GetNodeType() != XmlNodeType::Element) {
        }
        // The level is handed the building, so the returned pointer is good only until the level
        // is replaced or reset.
        auto* building = new FireCountingBuilding(Hut);
        level->AddEntity(building);
        building->ReadXmlAttributes(reader.GetAttributes());
        return building;
    }
    int Warnings() const
    {
        int n = 0;
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a starts-with test. The bool adds 1 for a match and 0 otherwise.
        for (const std::string& line : LogCapture::Taken())
            n += line.rfind("warning: 'Data/Levels/attributes.xml': building", 0) == 0;
        return n;
    }

    // Declared first, so it is constructed before the level and destroyed after it.
    gametest::GameTestApp app;
    LogCapture log;
    Array<BuildingUpgradeSettings> saved;
    std::unique_ptr<LevelScreen> level;
};

TEST_F(BuildingAttributes, TheAttributeTable)
{
    struct Case {
        const char* element;
        // A std::function rather than a plain function pointer, because some checks capture the
        // fixture to call Warnings().
        std::function<void(FireCountingBuilding&)> check;
    };
    const Case cases[] = {
        {"<Building type=\"Hut\" square=\"6 7\" id=\"home\" title=\"x\"/>",
         [](FireCountingBuilding& b) {
             EXPECT_STREQ(b.name.CStr(), "home");
             ASSERT_NE(b.originCell, nullptr);
             EXPECT_EQ(b.originCell->x, 6);
             EXPECT_EQ(b.originCell->y, 7);
             EXPECT_FALSE(b.isUnplaced);
             EXPECT_EQ(b.originCell->building, &b);
         }},
        {"<Building isConstructionRequired=\"false\" isBurning=\"false\" square=\"6 6\"/>",
         [](FireCountingBuilding& b) {
             // Both attributes say "false" and still take effect: construction is required and one
             // fire starts. Their presence counts here, unlike the flags in the next case, which
             // need the value "true".
             EXPECT_TRUE(b.isConstructionRequired);
             EXPECT_EQ(b.fires, 1);
             EXPECT_FALSE(b.lastCause);
         }},
        {"<Building ISUNDEMOLISHABLE=\"True\" isBurnOut=\"TRUE\" isFireproof=\"yes\" productId=\"p.1\" square=\"6 6\"/>",
         [](FireCountingBuilding& b) {
             // Attribute names and the word "true" match in any letter case, while "yes" leaves
             // isFireproof false.
             EXPECT_TRUE(b.isUndemolishable);
             EXPECT_TRUE(b.isBurnOut);
             EXPECT_FALSE(b.isFireproof) << "only \"true\" is true";
             EXPECT_STREQ(b.productId.CStr(), "p.1");
             EXPECT_EQ(b.fires, 0);
         }},
        {"<Building upgrade=\"1\" square=\"6 6\"/>",
         [this](FireCountingBuilding& b) {
             EXPECT_EQ(b.upgradeLevel, 1);
             // Row 1 gives range 10 + 1 and damage 0.5 * 1, but givenBonus stays at row 0's 7
             // instead of row 1's 8.
             EXPECT_EQ(b.range, 11);
             EXPECT_FLOAT_EQ(b.damage, 0.5f);
             EXPECT_FLOAT_EQ(b.givenBonus, 7.0f) << "from row 0";
             EXPECT_EQ(Warnings(), 0);
         }},
        {"<Building id=\"deep\" upgrade=\"99\" square=\"6 6\"/>",
         [this](FireCountingBuilding& b) {
             // With three rows the highest level is 2, so 99 is cut to 2, the range becomes 10 +
             // 2, and one warning is logged.
             EXPECT_EQ(b.upgradeLevel, 2) << "the last row";
             EXPECT_EQ(b.range, 12);
             EXPECT_EQ(Warnings(), 1);
         }},
        {"<Building upgrade=\"-3\" square=\"6 6\"/>",
         [this](FireCountingBuilding& b) {
             // A negative level is raised to 0 and warned about once.
             EXPECT_EQ(b.upgradeLevel, 0);
             EXPECT_EQ(Warnings(), 1);
         }},
        {"<Building square=\"6 6\" SQUARE=\"8 9\"/>",
         [this](FireCountingBuilding& b) {
             // XML names are case-sensitive, so these are two separate attributes and not a
             // duplicate. Both are applied, and the second moves the building from 6 to 8.
             EXPECT_EQ(b.originCell->x, 8) << "squares apply in order";
             EXPECT_EQ(Warnings(), 0);
         }},
        {"<Building square=\"6 6\" Square=\"2147483647 -2147483648\"/>",
         [this](FireCountingBuilding& b) {
             // The two ends of the 32-bit range parse as numbers but name no cell. The building
             // keeps column 6 and one warning is logged.
             EXPECT_EQ(b.originCell->x, 6) << "one off the grid leaves the square before it";
             EXPECT_EQ(Warnings(), 1);
         }},
        {"<Building/>",
         [](FireCountingBuilding& b) {
             ASSERT_NE(b.originCell, nullptr);
             EXPECT_EQ(b.originCell->x, 0) << "no square is (0, 0)";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        // A capture for each case, so that Warnings() does not count lines left by the case
        // before.
        LogCapture capture;
        c.check(*Read(c.element));
        // A new level for each case, since most of them put a building on the same square (6, 6).
        // The path must be set again or Warnings() would match nothing.
        level = std::make_unique<LevelScreen>();
        level->mapPath = "Data/Levels/attributes.xml";
        app.GetWidgetManager()->FlushDeferredDeletes();
    }
}

TEST_F(BuildingAttributes, TheVariablesScriptsSet)
{
    FireCountingBuilding* b = Read("<Building square=\"6 6\"/>");
    b->SetVar("ishidden", "TRUE");
    // A script's hiding is noted in a flag of its own besides isHidden.
    EXPECT_TRUE(b->hiddenByScript);
    EXPECT_TRUE(b->isHidden);
    b->SetVar("IsActive", "false");
    EXPECT_FALSE(b->isActive);
    b->SetVar("ISBURNING", "no");
    // As with the map attribute, setting the variable starts the fire whatever the value says.
    EXPECT_EQ(b->fires, 1);
    b->SetVar("ShowEffectHO", "true");
    // Starting the effect brings back the building that "ishidden" hid above.
    EXPECT_FALSE(b->isHidden);
    EXPECT_TRUE(b->hoEffect.runningA && b->hoEffect.runningB);
    EXPECT_FALSE(b->hoEffect.vanishing);
    EXPECT_FLOAT_EQ(b->hoEffect.time, 0);
    EXPECT_EQ(b->hoEffect.points.GetCount(), 50);
    EXPECT_FALSE(b->GetInteractiveFlag());
    b->SetVar("ShowEffectHO", "false");
    EXPECT_TRUE(b->hoEffect.vanishing);
    // Turning the effect off does not end it at once: it switches to vanishing and its time jumps
    // from 0 to 6.5.
    EXPECT_FLOAT_EQ(b->hoEffect.time, 6.5f);
    // There is nothing to expect after this call; an exception for the unknown name would fail the
    // test.
    b->SetVar("Unknown", "true");
}

TEST_F(BuildingAttributes, TheRecordRoundTripsWithItsLinks)
{
    FireCountingBuilding* source = Read("<Building id=\"a\" upgrade=\"2\" productId=\"prod\" square=\"7 8\"/>");
    auto* worker = new Human(WString(u"W"), 0, nullptr);
    auto* guest = new Human(WString(u"G"), 1, nullptr);
    level->AddEntity(worker);
    level->AddEntity(guest);
    // The fields are set directly, so the record can be tested without playing the building into
    // this state.
    source->state = StateUpgrading;
    source->previousState = StateConstructing;
    source->progress = 0.25f;
    source->isBurning = true;
    source->stage = 3;
    source->smilePhase = 0.75f;
    source->loopSoundRequests[4] = true;
    source->paidCost.Add(1, 30);
    source->serviceVisitsLeft = 2;
    source->humans.push_back(worker);
    source->visitors.Add(guest);
    source->herder = worker;
    GameStateDump dump;
    source->Save(dump, false);
    // Writing left the position at the end, so Load needs it moved back to the start.
    dump.Rewind();
    // Links resolve among the entities the restore made.
    level->restoreList.Add(worker);
    level->restoreList.Add(guest);

    // Placed elsewhere, with no upgrade or product, so level 2, "prod" and square (7, 8) can only
    // have come from the record.
    FireCountingBuilding* copy = Read("<Building square=\"3 3\"/>");
    copy->Load(dump, false);
    EXPECT_EQ(copy->upgradeLevel, 2);
    EXPECT_EQ(copy->state, StateUpgrading) << "placing keeps the restored state";
    EXPECT_EQ(copy->previousState, StateConstructing);
    EXPECT_FLOAT_EQ(copy->progress, 0.25f);
    EXPECT_TRUE(copy->isBurning);
    EXPECT_EQ(copy->stage, 3);
    EXPECT_FLOAT_EQ(copy->smilePhase, 0.75f);
    EXPECT_TRUE(copy->loopSoundRequests[4]);
    EXPECT_EQ(copy->paidCost.GetAmount(1), 30);
    EXPECT_STREQ(copy->productId.CStr(), "prod");
    EXPECT_EQ(copy->serviceVisitsLeft, 2);
    EXPECT_EQ(copy->originCell->x, 7);
    EXPECT_EQ(copy->originCell->y, 8);
    ASSERT_EQ(copy->humans.size(), 1u);
    // The links are compared as pointers: the copy must refer to the very humans in the restore
    // list, not to new ones.
    EXPECT_EQ(copy->humans.front(), worker);
    ASSERT_EQ(copy->visitors.GetCount(), 1);
    EXPECT_EQ(copy->visitors[0], guest);
    EXPECT_TRUE(copy->reservedHumans.empty());
    EXPECT_EQ(copy->herder, worker);
    EXPECT_EQ(copy->bonusItem, nullptr) << "-1 reads as no link";
    EXPECT_FALSE(copy->isUnplaced);
}

TEST_F(BuildingAttributes, AShortOrOffTheGridRecordThrows)
{
    FireCountingBuilding* source = Read("<Building square=\"7 8\"/>");
    GameStateDump dump;
    source->Save(dump, false);
    // A real record serves as the base for both damaged ones, so each differs from a valid record
    // in one respect.
    const Array<uint8_t> whole = dump.GetBytes();
    FireCountingBuilding* copy = Read("<Building square=\"3 3\"/>");

    GameStateDump shortDump;
    // One byte less cuts off the attached flag at the very end, so everything before it still
    // reads normally.
    shortDump.Write(whole.GetData(), whole.GetCount() - 1);
    shortDump.Rewind();
    EXPECT_THROW(copy->Load(shortDump, false), Exception);

    // Without links the origin's column is followed by its row, four empty lists, two ids and
    // the attached flag.
    GameStateDump offGrid;
    // Counts back from the end: 4 for the column, 4 for the row, 16 for four list counts, 8 for
    // two ids and 1 for the flag, 33 bytes in all. A change to the tail of the record must be
    // matched here.
    const int columnAt = whole.GetCount() - (4 + 4 + 4 * 4 + 2 * 4 + 1);
    const int32_t far = 99999;
    Array<uint8_t> bytes = whole;
    // Copied bytewise because the column need not lie at an aligned address. Only the column
    // changes, so the length stays right and the value alone must cause the throw.
    std::memcpy(bytes.GetData() + columnAt, &far, 4);
    offGrid.Clear();
    offGrid.Write(bytes.GetData(), bytes.GetCount());
    offGrid.Rewind();
    EXPECT_THROW(copy->Load(offGrid, false), Exception);
}

} // namespace
