// Path finding over the level's grid: the refused and trivial walks, the search's rules and its
// cut-off, road preference, walks that start or end past the grid's rim, and the thinning.

#include "GridTestSupport.h"

#include "Engine/foundation/CRuntime.h"
#include "Engine/foundation/Log.h"
#include "Engine/foundation/String.h"
#include "Game/app/Balance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <random>
#include <string>
#include <vector>

using gridtest::GridLevel;
using gridtest::TestBuilding;

namespace {

// KeepLog goes to SetLogSink as a plain function pointer and can't capture anything, so the lines
// it collects live at namespace scope. They outlast a test case, so a test must clear them before
// it counts.
std::vector<std::string> logged;
void KeepLog(const String& text) { logged.emplace_back(text.CStr()); }

// The balance value for the test's duration.
class RoadPriority {
public:
    // The old value is saved before the body overwrites it, and the destructor puts it back
    // however the scope is left. Without that, one test's priority would carry over into later
    // ones that read the same global.
    explicit RoadPriority(float value) : saved(Balance::MoveToRoadPriority) { Balance::MoveToRoadPriority = value; }
    ~RoadPriority() { Balance::MoveToRoadPriority = saved; }

private:
    float saved;
};

// Cell (x, y) spans x to x + 1 in grid coordinates, so its middle is half a cell further on. A
// point there still floors to the same cell after small rounding on the way to the screen and
// back.
Vector2 CentreOf(GridLevel& level, int x, int y)
{
    return level.GridToScreen(x + 0.5f, y + 0.5f);
}

// Takes cells but calls FindPath, which works in screen coordinates and gives the thinned walk,
// goal first. Search below asks SearchPath directly for the raw chain of cells.
bool Find(GridLevel& level, Array<Vector2>& points, IntPoint from, IntPoint to, Building* s = nullptr,
          Building* e = nullptr)
{
    const Vector2 a = CentreOf(level, from.x, from.y), b = CentreOf(level, to.x, to.y);
    return level.FindPath(points, a.x, a.y, b.x, b.y, s, e);
}

// Returns the cells from goal to start, both included, or nothing when the search fails.
// SearchPath fills its points in grid coordinates, so a cast is enough to get each cell.
std::vector<IntPoint> Search(GridLevel& level, IntPoint from, IntPoint to, Building* s = nullptr,
                             Building* e = nullptr, bool* found = nullptr)
{
    Array<Vector2> points;
    const bool ok = level.SearchPath(points, from.x, from.y, to.x, to.y, s, e);
    if (found)
        *found = ok;
    std::vector<IntPoint> cells;
    for (const Vector2& p : points)
        cells.emplace_back(static_cast<int>(p.x), static_cast<int>(p.y));
    return cells;
}

TEST(LevelPath, StartAndEndInOneCellGiveTheEndPoint)
{
    GridLevel level;
    // Both points floor to cell (10, 10). The single point returned must be b itself, not the
    // centre of the cell.
    const Vector2 a = level.GridToScreen(10.2f, 10.3f), b = level.GridToScreen(10.8f, 10.9f);
    Array<Vector2> points;
    EXPECT_TRUE(level.FindPath(points, a.x, a.y, b.x, b.y, nullptr, nullptr));
    ASSERT_EQ(points.GetCount(), 1);
    EXPECT_EQ(points[0], b);
}

TEST(LevelPath, TheEndCellMustBeUsable)
{
    struct Case {
        const char* name;
        int blocker;  // 0 forbidden, 1 a foreign solid building, 2 the end building, 3 a walkable one
        bool found;
    };
    for (const Case c : {Case{"forbidden", 0, false}, Case{"foreign solid building", 1, false},
                         Case{"the end building", 2, true}, Case{"walkable building", 3, true}}) {
        SCOPED_TRACE(c.name);
        GridLevel level;
        Building* end = nullptr;
        if (c.blocker == 0)
            level.Forbid(14, 14);
        else {
            // The building covers columns and rows 13 to 14, so the goal (14, 14) is one of its
            // cells.
            Building* b = level.Place(13, 13, 2, 2, c.blocker == 3);
            // Only case 2 names the building as the walk's end. Case 3 passes null, so being
            // walkable is all that opens the cell there.
            end = c.blocker == 2 ? b : nullptr;
        }
        Array<Vector2> points;
        EXPECT_EQ(Find(level, points, {8, 10}, {14, 14}, nullptr, end), c.found);
        // A refused walk still leaves the goal point in the list, so the return value, not an
        // empty list, tells failure.
        ASSERT_GE(points.GetCount(), 1);
        EXPECT_EQ(points[0], CentreOf(level, 14, 14));
        if (!c.found) {
            EXPECT_EQ(points.GetCount(), 1);
        }
    }
}

TEST(LevelPath, ASolidGoalCellIsEnteredByAStraightStepOnly)
{
    // This goes through Search because FindPath refuses a foreign solid end cell before a path is
    // given. The start lies on the exact diagonal, so the shortest chain would enter the goal
    // diagonally if that were allowed.
    GridLevel level;
    level.Place(10, 10, 1, 1);
    bool found = false;
    const std::vector<IntPoint> cells = Search(level, {7, 7}, {10, 10}, nullptr, nullptr, &found);
    ASSERT_TRUE(found);
    ASSERT_GE(cells.size(), 2u);
    EXPECT_EQ(cells.front(), IntPoint(10, 10));
    EXPECT_EQ(cells.back(), IntPoint(7, 7));
    const IntPoint before = cells[1];
    // The sum of the two offsets is 1 for a straight neighbour and 2 for a diagonal one.
    EXPECT_EQ(std::abs(before.x - 10) + std::abs(before.y - 10), 1);
}

TEST(LevelPath, NoDiagonalStepSlipsBetweenTwoBlockedSideCells)
{
    // A diagonal wall: every cell with x + y = 24 forbidden seals off the grid's upper corner,
    // though each wall cell's diagonal neighbours are free.
    GridLevel level;
    // The start (8, 10) sums to 18 and the goal (14, 14) to 28, so they lie on opposite sides. A
    // step from (12, 11) to (13, 12) would jump from sum 23 to 25 between (13, 11) and (12, 12),
    // both forbidden.
    for (int x = 0; x <= 24; ++x)
        level.Forbid(x, 24 - x);
    Array<Vector2> points;
    EXPECT_FALSE(Find(level, points, {8, 10}, {14, 14}));
    EXPECT_EQ(points.GetCount(), 1);

    // One gap is not enough for slipping past diagonally, since the other side cell is still wall.
    // The chain therefore has to stand on (12, 12) itself.
    level.Forbid(12, 12, false);
    bool found = false;
    const std::vector<IntPoint> cells = Search(level, {8, 10}, {14, 14}, nullptr, nullptr, &found);
    ASSERT_TRUE(found);
    EXPECT_NE(std::find(cells.begin(), cells.end(), IntPoint(12, 12)), cells.end());
}

TEST(LevelPath, WalkersBesideAStraightRoadFollowIt)
{
    GridLevel level;
    for (int x = 5; x <= 20; ++x)
        level.Road(x, 14);
    const std::vector<IntPoint> cells = Search(level, {6, 13}, {18, 13});
    ASSERT_GE(cells.size(), 3u);
    // The first and last cells are the goal and the start on row 13, so only the cells between
    // them must lie on the road.
    for (size_t i = 1; i + 1 < cells.size(); ++i)
        EXPECT_EQ(cells[i].y, 14) << "step " << i;

    // Without the road the walk keeps its row.
    GridLevel plain;
    const std::vector<IntPoint> straight = Search(plain, {6, 13}, {18, 13});
    EXPECT_EQ(straight.size(), 13u);
    for (const IntPoint& c : straight)
        EXPECT_EQ(c.y, 13);
}

TEST(LevelPath, ACheaperRouteTooDeepBeyondTheFirstArrivalIsNotFound)
{
    RoadPriority priority(10);  // a road step costs 0.1
    // Beside the straight two steps (5, 14) -> (7, 14), a road U that goes k rows down: cheaper,
    // and 2k steps long.
    for (const auto& [k, viaRoad] : {std::pair{3, true}, std::pair{4, false}}) {
        // The walk cuts the two lower corners. For k = 3 it goes (5, 15), (5, 16), (6, 17), (7,
        // 16), (7, 15), (7, 14): 6 steps, 7 cells. The straight walk arrives after 2 steps; a
        // rival of 6 steps is still found, one of 8 is not.
        SCOPED_TRACE(testing::Message() << "U of depth " << k);
        GridLevel level;
        for (int y = 15; y <= 14 + k; ++y) {
            level.Road(5, y);
            level.Road(7, y);
        }
        level.Road(6, 14 + k);
        const std::vector<IntPoint> cells = Search(level, {5, 14}, {7, 14});
        if (viaRoad) {
            EXPECT_EQ(cells.size(), static_cast<size_t>(2 * k + 1));
            EXPECT_NE(std::find(cells.begin(), cells.end(), IntPoint(6, 14 + k)), cells.end());
        } else {
            EXPECT_EQ(cells, (std::vector<IntPoint>{{7, 14}, {6, 14}, {5, 14}}));
        }
    }
}

TEST(LevelPath, StartOrGoalPastTheRimIsTakenToTheNearestCell)
{
    GridLevel level;
    // Grid x between -1 and 0 beside the left screen corner: floored, that is column -1.
    const Vector2 outside = level.GridToScreen(-0.6f, 8.5f);
    // The inside point comes back first in one direction and the outside point in the other. The
    // latter stays exactly as given, although the search itself ends in a cell of the grid.
    const Vector2 inside = CentreOf(level, 12, 14);
    Array<Vector2> in, out;
    EXPECT_TRUE(level.FindPath(in, outside.x, outside.y, inside.x, inside.y, nullptr, nullptr));
    EXPECT_EQ(in[0], inside);
    EXPECT_TRUE(level.FindPath(out, inside.x, inside.y, outside.x, outside.y, nullptr, nullptr));
    EXPECT_EQ(out[0], outside);

    // Far off the grid: the search runs from the clamped corner and reads nothing beyond it.
    for (const auto& [x, y] : {std::pair{-5, -5}, {40, 3}, {3, 60}, {-1, 28}}) {
        // These pairs lie past the upper left, right and lower rims, and one column out on the
        // last row. Whether a path is found is left open; the calls exercise the clamping from
        // both ends.
        bool found = true;
        Search(level, {x, y}, {12, 14}, nullptr, nullptr, &found);
        Search(level, {12, 14}, {x, y}, nullptr, nullptr, &found);
    }
    // Each axis is clamped by itself: (-3, 40) becomes (0, 28) and (30, -2) becomes (24, 0).
    // Comparing addresses shows that the grid's own node is returned.
    EXPECT_EQ(level.GetPathNodeClamped(-3, 40), &level.PathAt(0, 28));
    EXPECT_EQ(level.GetPathNodeClamped(30, -2), &level.PathAt(24, 0));
}

TEST(LevelPath, AnEnclosedGoalIsUnreachable)
{
    GridLevel level;
    // The goal cell itself stays open, so the end cell check passes and it is the search that must
    // run out of cells.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy)
                level.Forbid(12 + dx, 14 + dy);
    Array<Vector2> points;
    EXPECT_FALSE(Find(level, points, {6, 10}, {12, 14}));
    ASSERT_EQ(points.GetCount(), 1);
    EXPECT_EQ(points[0], CentreOf(level, 12, 14));
}

TEST(LevelPath, AStartOnClosedGroundStillLeavesIt)
{
    // The step rules look at the cell entered and at the side cells of a diagonal, not at the cell
    // being left. A forbidden start is therefore no obstacle.
    GridLevel forbidden;
    forbidden.Forbid(12, 14);
    Array<Vector2> points;
    EXPECT_TRUE(Find(forbidden, points, {12, 14}, {16, 14}));

    // From the middle of a foreign solid building nothing is open; from one's own it is.
    GridLevel level;
    // The hut covers columns 11 to 13 and rows 13 to 15, so all eight neighbours of (12, 14) are
    // its cells. Passing it as the start building opens them.
    Building* hut = level.Place(11, 13, 3, 3);
    Array<Vector2> foreign, own;
    EXPECT_FALSE(Find(level, foreign, {12, 14}, {17, 14}));
    EXPECT_TRUE(Find(level, own, {12, 14}, {17, 14}, hut, nullptr));
}

// What the search may do on one step from `from` to `to`, by its acceptance rules.
bool StepAllowed(GridLevel& level, IntPoint from, IntPoint to, IntPoint goal, Building* s, Building* e)
{
    // A cell with a positive region is closed, while zero and negative regions are open. The cell
    // pointer is used unchecked, so callers must stay on the grid.
    auto pass = [&](int x, int y) {
        const GridCell* c = level.GetCell(x, y);
        const Building* b = c->building;
        return !c->forbidden && c->region <= 0 && (!b || b == s || b == e || b->isWalkable);
    };
    const int dx = to.x - from.x, dy = to.y - from.y;
    if ((dx == 0 && dy == 0) || std::abs(dx) > 1 || std::abs(dy) > 1)
        return false;
    const bool diagonal = dx != 0 && dy != 0;
    // A straight step into the goal is accepted before any look at the cell, so a solid goal can
    // be entered. A diagonal one falls through and must meet the full rules.
    if (to == goal && !diagonal)
        return true;
    // Only the entered cell has to be in view; the two side cells of a diagonal just have to be
    // passable.
    return pass(to.x, to.y) && level.PathAt(to.x, to.y).inView &&
           (!diagonal || (pass(from.x, to.y) && pass(to.x, from.y)));
}

// Whether the goal can be reached at all under those rules.
bool Reachable(GridLevel& level, IntPoint start, IntPoint goal, Building* s, Building* e)
{
    // A plain flood fill that ignores costs, used as an independent answer to compare the search
    // with. Cells are indexed as y * 25 + x, so (24, 28) is the last, 724.
    std::vector<char> seen(25 * 29, 0);
    std::deque<IntPoint> queue{start};
    seen[static_cast<size_t>(start.y * 25 + start.x)] = 1;
    while (!queue.empty()) {
        const IntPoint c = queue.front();
        queue.pop_front();
        if (c == goal)
            return true;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const IntPoint n(c.x + dx, c.y + dy);
                // The rim test has to come first, as it guards both the index into seen and the
                // cell lookups in StepAllowed.
                if (n.x < 0 || n.y < 0 || n.x >= 25 || n.y >= 29 || seen[static_cast<size_t>(n.y * 25 + n.x)])
                    continue;
                if (StepAllowed(level, c, n, goal, s, e)) {
                    // Marking a cell when it is queued, not when it is taken out, lets it enter
                    // the queue only once.
                    seen[static_cast<size_t>(n.y * 25 + n.x)] = 1;
                    queue.push_back(n);
                }
            }
    }
    return false;
}

TEST(LevelPath, EverySearchedChainStepsByTheRulesOnRandomFields)
{
    // The fixed seed repeats the same fields on every run with the same standard library, so a
    // reported field and query number can be replayed.
    std::mt19937 random(20261227);
    int found = 0, missed = 0;
    for (int field = 0; field < 60; ++field) {
        GridLevel level;
        std::uniform_int_distribution<int> gx(1, 23), gy(1, 27), percent(0, 99);
        // The share of forbidden cells cycles through 10, 20, 30 and 40 percent; field 6, for
        // example, gets 30.
        const int density = 10 + field % 4 * 10;
        for (int y = 0; y < 29; ++y)
            for (int x = 0; x < 25; ++x)
                if (percent(random) < density)
                    level.Forbid(x, y);
        for (int i = 0; i < 6; ++i) {
            const int x = gx(random), y = gy(random);
            for (int n = 0; n < 6 && x + n < 25; ++n)
                level.Road(x + n, y);
        }
        std::vector<Building*> buildings;
        // Taking 1 off keeps the corner within columns 0 to 22 and rows 0 to 26, so a 2 by 2
        // building fits on the grid. Only the fourth is walkable.
        for (int i = 0; i < 4; ++i)
            buildings.push_back(level.Place(gx(random) - 1, gy(random) - 1, 2, 2, i == 3));
        // Odd fields also get regions: 1 closes a cell, -1 must leave it open.
        if (field % 2)
            for (int i = 0; i < 40; ++i)
                level.GetCell(gx(random), gy(random))->region = percent(random) < 50 ? 1 : -1;
        for (int query = 0; query < 20; ++query) {
            const IntPoint start(gx(random), gy(random)), goal(gx(random), gy(random));
            if (start == goal)
                continue;
            // Queries 0 and 15 pass both buildings, others one or none. Start and goal are drawn
            // freely and need not touch them.
            Building* s = query % 3 == 0 ? buildings[0] : nullptr;
            Building* e = query % 5 == 0 ? buildings[1] : nullptr;
            bool ok = false;
            const std::vector<IntPoint> cells = Search(level, start, goal, s, e, &ok);
            // This catches both a path missed by the search and one found where the rules allow
            // none.
            ASSERT_EQ(ok, Reachable(level, start, goal, s, e)) << "field " << field << " query " << query;
            if (!ok) {
                ASSERT_TRUE(cells.empty());
                ++missed;
                continue;
            }
            ++found;
            ASSERT_EQ(cells.front(), goal);
            ASSERT_EQ(cells.back(), start);
            // The chain runs from goal to start, so it is read backwards to check each step in
            // walking direction. That matters because the goal's exception holds only for entering
            // it.
            for (size_t i = cells.size() - 1; i > 0; --i)
                ASSERT_TRUE(StepAllowed(level, cells[i], cells[i - 1], goal, s, e))
                    << "field " << field << " query " << query << " step " << i;
        }
    }
    // The fields give both kinds of answer.
    EXPECT_GT(found, 100);
    EXPECT_GT(missed, 10);
}

TEST(LevelPath, ABalanceValueThatCannotDivideIsLoggedOnceAndRoadsLoseTheirPull)
{
    // A tiny value such as 1e-40 is positive, yet its reciprocal is too large for a float.
    // Infinity would give a road cost of 0.
    for (const float value : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(), 1e-40f}) {
        SCOPED_TRACE(testing::Message() << "MoveToRoadPriority " << value);
        logged.clear();
        SetLogSink(&KeepLog);
        std::vector<IntPoint> withRoad, plain;
        {
            RoadPriority priority(value);
            GridLevel level;
            for (int x = 5; x <= 20; ++x)
                level.Road(x, 14);
            withRoad = Search(level, {6, 13}, {18, 13});
            // The repeated search on the same level must add no line, while the second level adds
            // its own, which makes two.
            Search(level, {6, 13}, {18, 13});
            GridLevel second;
            Search(second, {6, 13}, {18, 13});
        }
        // The block above has already restored the priority, so the comparison search runs with
        // the normal balance on a level without roads.
        SetLogSink(nullptr);
        GridLevel open;
        plain = Search(open, {6, 13}, {18, 13});
        EXPECT_EQ(withRoad, plain);
        ASSERT_EQ(logged.size(), 2u);  // once for each level
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(logged[0].rfind("warning: ", 0), 0u) << logged[0];
        EXPECT_NE(logged[0].find("MoveToRoadPriority"), std::string::npos);
    }
}

TEST(LevelPath, TraceSegmentCostsTheWalkAndStopsAtBlockedCells)
{
    GridLevel level;
    // A road cell costs its length divided by the priority, open ground its plain length.
    const float road = 1 / Balance::MoveToRoadPriority;
    EXPECT_FLOAT_EQ(level.TraceSegment({10.5f, 10.5f}, {14.5f, 10.5f}, nullptr, nullptr), 4);
    EXPECT_FLOAT_EQ(level.TraceSegment({10.5f, 10.5f}, {13.5f, 14.5f}, nullptr, nullptr), 5);
    for (int x = 11; x <= 13; ++x)
        level.Road(x, 12);
    // Half of cell 10 and half of cell 14 make 1 of open ground, and cells 11 to 13 are 3 of road.
    EXPECT_NEAR(level.TraceSegment({10.5f, 12.5f}, {14.5f, 12.5f}, nullptr, nullptr), 1 + 3 * road, 1e-5);

    // A blocked cell inside the segment blocks it; one under its ends does not.
    level.Forbid(12, 10);
    // Costs are never negative, so -1 is free to mean blocked.
    EXPECT_EQ(level.TraceSegment({10.5f, 10.5f}, {14.5f, 10.5f}, nullptr, nullptr), -1);
    EXPECT_GT(level.TraceSegment({12.5f, 10.5f}, {14.5f, 10.5f}, nullptr, nullptr), 0);
    Building* hut = level.Place(12, 16, 1, 1);
    EXPECT_EQ(level.TraceSegment({10.5f, 16.5f}, {14.5f, 16.5f}, nullptr, nullptr), -1);
    EXPECT_FLOAT_EQ(level.TraceSegment({10.5f, 16.5f}, {14.5f, 16.5f}, hut, nullptr), 4);
}

TEST(LevelPath, ThinningKeepsCornersThatCannotBeCut)
{
    GridLevel level;
    // Each case gets its own grid below, so a forbidden cell does not reach the next one. The
    // second and third cases share their input, and only the blocked cell makes the middle point
    // stay.
    struct Case {
        std::vector<Vector2> in, out;
        std::pair<int, int> blocked;  // a forbidden cell, or -1
    };
    const Case cases[] = {
        {{{10, 10}, {11, 10}, {12, 10}, {13, 10}}, {{10, 10}, {13, 10}}, {-1, -1}},
        {{{10, 10}, {11, 11}, {12, 12}}, {{10, 10}, {12, 12}}, {-1, -1}},
        // The far point (12, 12) seen from (10, 10): its corner cells (12, 11) and (11, 12).
        {{{10, 10}, {11, 11}, {12, 12}}, {{10, 10}, {11, 11}, {12, 12}}, {12, 11}},
        {{{10, 10}, {11, 10}, {12, 11}}, {{10, 10}, {11, 10}, {12, 11}}, {-1, -1}},
        // Corner cells off the grid count as cell 0, closed ground.
        {{{1, 1}, {0, 1}, {-1, 0}}, {{1, 1}, {0, 1}, {-1, 0}}, {-1, -1}},
    };
    for (const Case& c : cases) {
        GridLevel grid;
        if (c.blocked.first >= 0)
            grid.Forbid(c.blocked.first, c.blocked.second);
        Array<Vector2> points;
        for (const Vector2& p : c.in)
            points.Add(p);
        grid.RemoveCollinearPathPoints(points, 0, nullptr, nullptr);
        EXPECT_EQ(std::vector<Vector2>(points.begin(), points.end()), c.out);
    }
    (void)level;
}

TEST(LevelPath, FoundPathsEndExactlyAndVaryInside)
{
    GridLevel level;
    // The wall covers rows 12 to 14 of column 12, across the straight line along row 13.
    level.Forbid(12, 12);
    level.Forbid(12, 13);
    level.Forbid(12, 14);
    // Seeding once makes the run repeatable, while the second walk draws later numbers of the same
    // sequence and so differs from the first.
    crt::srand(3);
    Array<Vector2> first, second;
    ASSERT_TRUE(Find(level, first, {8, 13}, {16, 13}));
    ASSERT_TRUE(Find(level, second, {8, 13}, {16, 13}));
    EXPECT_EQ(first[0], CentreOf(level, 16, 13));
    EXPECT_EQ(second[0], CentreOf(level, 16, 13));
    ASSERT_GE(first.GetCount(), 2);  // the wall needs a turn
    // The list runs from the goal, so its last point is the first turn the walker reaches. Only
    // the goal point is exact; the turns vary.
    EXPECT_NE(first[first.GetCount() - 1], second[second.GetCount() - 1]);
    // The walk back to the start is not in the list.
    for (const Vector2& p : first)
        EXPECT_NE(p, CentreOf(level, 8, 13));
}

TEST(LevelPath, PathLengths)
{
    Array<Vector2> points;
    EXPECT_EQ(LevelScreen::GetPathLength(points), 0);
    EXPECT_EQ(LevelScreen::GetPathLengthFrom(points, {5, 5}), 0);
    points.Add({0, 0});
    EXPECT_EQ(LevelScreen::GetPathLength(points), 0);
    EXPECT_EQ(LevelScreen::GetPathLengthFrom(points, {3, 4}), 5);
    points.Add({3, 4});
    points.Add({3, 10});
    EXPECT_EQ(LevelScreen::GetPathLength(points), 11);
    // The walker joins at the list's last point, the one nearest the start of the walk: 2 from (3,
    // 12) to (3, 10), then 6 and 5 along the path.
    EXPECT_EQ(LevelScreen::GetPathLengthFrom(points, {3, 12}), 13);
}

}  // namespace
