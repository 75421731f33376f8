// Map objects: ids across a level and a restore, the draw-list links and indices, selection by
// press, the two-pass record, the anchor point and the shine.

#include "tests/Game/level/LevelTestSupport.h"

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/GameStateDump.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Game/app/Balance.h"

#include <climits>
#include <cmath>

namespace leveltest {
namespace {

// Checks a map entity's whole life in a level: its id, its place in the draw lists, presses,
// saving and restoring, the anchor point and the highlight colours. The constructor gives each
// test a fresh level, so the first entity gets id 0 and the draw lists can be read as ids, front
// first. Time-dependent looks are sampled by setting the level's clock by hand rather than by
// running updates.
class LevelEntityTest : public LevelTest {
protected:
    LevelEntityTest() { MakeLevel(); }
};

TEST_F(LevelEntityTest, IdsStartAtZeroForEachLevelAndRiseAboveThoseReadBack)
{
    TestEntity& a = Add(0, 0, 1, 1);
    TestEntity& b = Add(0, 0, 1, 1);
    EXPECT_EQ(a.id, 0);
    EXPECT_EQ(b.id, 1);

    struct Case {
        int counter;  // before the read
        int stored;
        int next;
    };
    // Reading an id raises the counter to one above it but never lowers it: 57 lifts 2 to 58,
    // while 1 leaves 58 alone. INT_MAX has no successor, so there the counter stops at INT_MAX.
    for (const Case& c : {Case{2, 57, 58}, Case{58, 1, 58}, Case{0, INT_MAX - 1, INT_MAX}, Case{5, INT_MAX, INT_MAX}}) {
        GameStateDump dump;
        TestEntity saved(EntityHuman);
        saved.id = c.stored;
        saved.Save(dump, true);
        dump.Rewind();
        TestEntity loaded(EntityHuman);
        // Constructing an entity also draws from the counter, so the starting value is set only
        // after both entities exist.
        LevelEntity::nextEntityId = c.counter;
        loaded.Load(dump, true);
        EXPECT_EQ(loaded.id, c.stored);
        EXPECT_EQ(LevelEntity::nextEntityId, c.next) << "after reading id " << c.stored;
    }
    TestEntity last;
    EXPECT_EQ(last.id, INT_MAX) << "the counter stays at its top rather than wrapping";
    EXPECT_EQ(LevelEntity::nextEntityId, INT_MAX);
}

TEST_F(LevelEntityTest, JoiningAListPutsTheEntityInFrontAndLeavingRenumbersTheRest)
{
    TestEntity& a = Add(1, 1, 1, 1);
    TestEntity& b = Add(2, 2, 1, 1);
    // The last argument is the layer; layer n lands in list n + 2, so this one goes to list 3 and
    // the two before it to list 2.
    TestEntity& c = Add(3, 3, 1, 1, 1);
    EXPECT_EQ(ListNames(2), (std::vector<std::string>{"1", "0"}));
    EXPECT_EQ(ListNames(3), (std::vector<std::string>{"2"}));
    EXPECT_EQ(b.GetIndexInLayer(), 0);
    EXPECT_EQ(a.GetIndexInLayer(), 1);

    c.SetPlacement(3, 3, 0, 1, 1);  // another layer: unlinked, then in front of list 2
    EXPECT_EQ(ListNames(2), (std::vector<std::string>{"2", "1", "0"}));
    EXPECT_TRUE(ListNames(3).empty());
    EXPECT_EQ(a.GetIndexInLayer(), 2);

    b.UnlinkFromLayer();
    EXPECT_EQ(ListNames(2), (std::vector<std::string>{"2", "0"}));
    EXPECT_EQ(a.GetIndexInLayer(), 1);
    EXPECT_EQ(b.GetIndexInLayer(), 0);
    EXPECT_FALSE(b.IsLinked());

    // The new size 5 x 5 is dropped along with the rest of the call, so a linked entity can't be
    // resized this way without also moving it.
    a.SetPlacement(1, 1, 0, 5, 5);  // same corner and layer while linked: nothing changes
    EXPECT_EQ(a.placementWidth, 1);
    a.SetPlacement(1, 1, 9, 1, 1);
    EXPECT_EQ(ListNames(4), (std::vector<std::string>{"0"})) << "layers clamp into the five lists";
}

TEST_F(LevelEntityTest, AnEntityDeletedInItsListLeavesIt)
{
    Add(1, 1, 1, 1);
    // Allocated here so that the test can delete it while it is linked between the other two.
    auto* gone = new TestEntity();
    gone->SetPlacement(2, 2, 0, 1, 1);
    Add(3, 3, 1, 1);
    ASSERT_EQ(ListNames(2).size(), 3u);
    delete gone;
    EXPECT_EQ(ListNames(2), (std::vector<std::string>{"2", "0"}));
    level->SortLayer(2);
    EXPECT_EQ(ListNames(2), (std::vector<std::string>{"0", "2"})) << "the rest sorts as before";
}

TEST_F(LevelEntityTest, PressesSelectDeselectAndReleaseOnlyWhatTheyStarted)
{
    TestEntity& a = Add(0, 0, 1, 1);
    TestEntity& b = Add(1, 1, 1, 1);
    a.selectable = true;
    a.OnMouseDown(0, 0, 1);
    EXPECT_TRUE(a.IsSelected());
    EXPECT_TRUE(a.leftPressed);
    a.OnMouseDown(0, 0, 1);
    EXPECT_EQ(a.selections, 1) << "already selected";
    // A left press on something that can't be selected leaves the current selection as it is.
    b.OnMouseDown(0, 0, 1);
    EXPECT_TRUE(a.IsSelected()) << "b is not selectable";
    b.OnMouseDown(0, 0, 2);
    EXPECT_EQ(level->selectedEntity, nullptr) << "a right press anywhere deselects";
    EXPECT_EQ(a.deselections, 1);
    EXPECT_TRUE(b.rightPressed);
    b.OnMouseUp(0, 0, 2);
    EXPECT_FALSE(b.rightPressed);
    a.OnMouseUp(0, 0, 1);
    EXPECT_FALSE(a.leftPressed);

    a.SetInteractive(false);
    a.OnMouseDown(0, 0, 1);
    EXPECT_FALSE(a.IsSelected()) << "a non-interactive entity takes no presses";
}

TEST_F(LevelEntityTest, TheBaseRecordTravelsInTheBasePassAndTheOtherPassPlacesAgain)
{
    TestEntity& a = Add(0, 0, 1, 1);
    a.name = "hut";
    a.SetAnchorOffset(10, 20);
    a.SetMapPosition(100, 200);
    a.selectable = true;
    a.noHighlight = true;
    a.SetVisible(false);
    GameStateDump dump;
    a.Save(dump, true);
    const int baseBytes = dump.GetBytes().GetCount();
    a.Save(dump, false);
    EXPECT_EQ(dump.GetBytes().GetCount(), baseBytes) << "the base writes nothing in the other pass";
    // Length prefix, the three letters of "hut", the id, the map position as two floats, and five
    // one-byte flags.
    EXPECT_EQ(baseBytes, 2 + 3 + 4 + 8 + 5);

    dump.Rewind();
    TestEntity b;
    // The anchor offset is not part of the record, so it must be set before loading: the second
    // pass then places the corner at 100 - 10 = 90 and 200 - 20 = 180.
    b.SetAnchorOffset(10, 20);
    b.Load(dump, true);
    EXPECT_EQ(b.name, String("hut"));
    EXPECT_FALSE(b.visible) << "a hidden entity stays hidden";
    EXPECT_TRUE(b.selectable);
    EXPECT_TRUE(b.noHighlight);
    EXPECT_FALSE(b.hoverHighlight);
    EXPECT_TRUE(b.interactive);
    b.Load(dump, false);
    EXPECT_EQ(b.rect.x, 90);
    EXPECT_EQ(b.rect.y, 180);

    // The record breaks off after the name, so the next read runs past the end.
    GameStateDump shortDump;
    shortDump.WriteString("x");
    shortDump.Rewind();
    TestEntity c;
    EXPECT_THROW(c.Load(shortDump, true), Exception);
}

TEST_F(LevelEntityTest, TheAnchorPointLiesOnTheInscribedEllipse)
{
    TestEntity& a = Add(0, 0, 1, 1);
    a.SetMapPosition(7, 9);
    a.SetSize(0, 10);
    EXPECT_EQ(a.GetAnchorPoint(0).x, 7) << "no width: the map position";
    // Centre (120, 110), radii 20 and 10. Angles are in degrees from the top, turning towards the
    // left.
    a.SetRect(100, 100, 40, 20);
    const Vector2 top = a.GetAnchorPoint(0);
    EXPECT_NEAR(top.x, 120, 1e-3);
    EXPECT_NEAR(top.y, 100, 1e-3);
    const Vector2 left = a.GetAnchorPoint(90);
    EXPECT_NEAR(left.x, 100, 1e-3);
    EXPECT_NEAR(left.y, 110, 1e-3);
}

// The shine's added colour at a level-clock time, 0 when none.
int ShineAt(LevelScreen& level, TestEntity& e, float clock)
{
    // Only red is returned, so a test must set shineRed to see anything.
    level.levelClock = clock;
    Color32 color;
    return e.Highlight(color) ? color.r : 0;
}

TEST_F(LevelEntityTest, AContinuousBlinkPulsesOncePerDurationAndFinishesItsPulseWhenOff)
{
    TestEntity& e = Add(0, 0, 1, 1);
    e.shineDuration = 2;
    e.shineRed = 200;
    level->levelClock = 3;
    e.SetBlinking(true, true);
    EXPECT_EQ(e.shineGap, 0);
    // Pulses run from 3 to 5 and from 5 to 7, peaking halfway at 4 and 6; 5.02 is barely into the
    // second.
    EXPECT_NEAR(ShineAt(*level, e, 4.0f), 200, 2) << "the middle of the first pulse";
    EXPECT_NEAR(ShineAt(*level, e, 6.0f), 200, 2) << "and of the next, one duration later";
    EXPECT_LT(ShineAt(*level, e, 5.02f), 10) << "between pulses";

    level->levelClock = 6.5f;
    // Switched off inside the pulse that ends at 7, so 6.6 is still lit and 7.5 is dark.
    e.SetBlinking(false, true);
    EXPECT_GT(ShineAt(*level, e, 6.6f), 0) << "the pulse in progress finishes";
    EXPECT_EQ(ShineAt(*level, e, 7.5f), 0) << "no new one starts";
}

TEST_F(LevelEntityTest, AShineWithoutDurationIsSkippedAndLoggedOnce)
{
    TestEntity& e = Add(0, 0, 1, 1);
    e.shineDuration = 0;
    e.shineRed = 200;
    e.SetBlinking(true, true);
    EXPECT_EQ(ShineAt(*level, e, 1), 0);
    EXPECT_EQ(ShineAt(*level, e, 2), 0);
    // NaN fails every ordered comparison, so a plain "not above zero" test and a "zero or less"
    // test would treat it differently.
    e.shineDuration = std::nanf("");
    EXPECT_EQ(ShineAt(*level, e, 3), 0);
    EXPECT_EQ(Errors().size(), 1u) << "once per level";
}

TEST_F(LevelEntityTest, HighlightsComeInTheirOrder)
{
    TestEntity& e = Add(0, 0, 1, 1);
    auto pick = [&] {
        Color32 c;
        return e.Highlight(c) ? std::to_string(c.r) + "," + std::to_string(c.b) : "none";
    };
    EXPECT_EQ(pick(), "none");
    e.dimTint = true;
    EXPECT_EQ(pick(), "40,100");
    // Earlier flags stay set as later ones are added, so each step shows which one wins.
    e.hoverLook = true;
    EXPECT_EQ(pick(), std::to_string(Balance::ColorSelectionR) + "," + std::to_string(Balance::ColorSelectionB));
    e.noHighlight = true;
    EXPECT_EQ(pick(), "none");
    level->dropTargetEntity = &e;
    EXPECT_NE(pick(), "none") << "the drop target shows even without highlight";
    level->dropTargetEntity = nullptr;
    e.noHighlight = false;
    e.pulseHighlight = true;
    level->levelClock = 0;
    // The dim tint's 40 and 100 times 0.75 give 30 and 75; the pulse wins although hover and dim
    // are still on.
    EXPECT_EQ(pick(), "30,75") << "the pulse at sin 0: k = 0.75";
}

TEST_F(LevelEntityTest, WithoutALevelNothingIsDrawn)
{
    TestEntity loose;
    Canvas canvas(&app);
    loose.OnDraw(canvas);
    EXPECT_EQ(loose.draws, 1);
    // The draw count must stay at 1: without a level the body is not drawn.
    loose.level = nullptr;
    loose.OnDraw(canvas);
    EXPECT_EQ(loose.draws, 1);
}

} // namespace
} // namespace leveltest
