// Path finding over the cell grid: a uniform-cost search with a first-in, first-out open list,
// thinning, jitter and string pulling.

#include "Engine/foundation/Log.h"
#include "Engine/foundation/MathUtils.h"
#include "Game/app/Balance.h"
#include "Game/buildings/Building.h"
#include "Game/level/LevelScreen.h"

#include <cmath>

namespace {

struct Direction {
    int dx, dy;
};
// The four straight steps come first and the four diagonals last; SearchPath tells them apart by k
// < 4, so this order must be kept.
constexpr Direction Directions[8] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
constexpr float Diagonal = 1.41421356f;

// The buildings at the two ends of a route don't block, so a walker can leave one and enter the
// other. An empty cell never blocks.
bool Blocks(const GridCell& cell, const Building* start, const Building* end)
{
    const Building* building = cell.building;
    return building && building != start && building != end && !building->isWalkable;
}

}  // namespace

float LevelScreen::RoadCostFactor()
{
    // A factor of 0 or below would make every road step a gain and the search would never end.
    const float priority = Balance::MoveToRoadPriority;
    // The inverse is checked as well as the priority, since it is the number that gets used. A
    // priority of 2 gives 0.5, so a road step costs half a plain one; a value that fails either
    // check leaves roads costing the same as open ground.
    if (CheckDivisor("MoveToRoadPriority", priority) && CheckDivisor("MoveToRoadPriority", 1.0f / priority))
        return 1.0f / priority;
    return 1.0f;
}

bool LevelScreen::IsPassable(const GridCell& cell, const Building* start, const Building* end) const
{
    return !cell.forbidden && cell.region <= 0 && !Blocks(cell, start, end);
}

bool LevelScreen::IsCornerBlocked(const GridCell& cell, const Building* start, const Building* end) const
{
    // This is the exact opposite of IsPassable, so a new kind of obstacle has to be added to both.
    return cell.forbidden || cell.region > 0 || Blocks(cell, start, end);
}

// Each coordinate is clamped on its own before the row-by-row index is formed, so a point outside
// the grid lands on the nearest border cell instead of wrapping into another row.
PathCell* LevelScreen::GetPathNodeClamped(int x, int y)
{
    return &pathCells[Clamp(y, 0, gridHeight - 1) * gridWidth + Clamp(x, 0, gridWidth - 1)];
}

// Appends the route goal first and start last, in whole cell coordinates. On failure it returns
// false and leaves the list as it was. A start that is also the goal counts as a failure, because
// its cost of 0 can't be undercut; FindPath answers that case before calling.
bool LevelScreen::SearchPath(Array<Vector2>& points, int startX, int startY, int goalX, int goalY,
                             Building* start, Building* end)
{
    const float roadFactor = RoadCostFactor();
    for (int i = 0; i < cellCount; ++i) {
        PathCell& node = pathCells[i];
        node.visited = 0;
        node.cost = 0;
        node.nodeIndex = -1;
        // Passability depends on the two end buildings, so it is worked out anew for each search
        // and then only looked up, also for the side cells of diagonal steps.
        pathPassable[i] = IsPassable(*node.cell, start, end) ? 1 : 0;
    }
    // A walker past the grid's edge searches from the nearest cell, and a goal there is sought there.
    PathCell* startCell = GetPathNodeClamped(startX, startY);
    const PathCell* goalCell = GetPathNodeClamped(goalX, goalY);

    const int width = gridWidth, height = gridHeight;
    // This raw pointer is good only until openList grows, and the list must already hold at least
    // one entry for the start.
    PathNode* nodes = openList.GetData();
    int capacity = openList.GetCount();
    nodes[0] = PathNode{-1, startCell, 0};
    startCell->visited = 1;
    startCell->nodeIndex = 0;
    int goalNode = -1, goalDepth = -1;
    int count = 1;
    for (int current = 0; current < count; ++current) {
        // The entry is copied because openList may grow while its neighbours are being added,
        // which would leave a reference dangling.
        const PathNode node = nodes[current];
        // Entries leave the queue in order of depth, so the search can stop once it is more than
        // four steps past the goal. With the goal reached at depth 10, entries up to depth 14 are
        // still expanded, which lets a cheaper route with a few more steps replace the first one.
        if (goalNode >= 0 && goalDepth + 4 < node.depth)
            break;
        if (node.cell->nodeIndex != current)
            continue;  // a cheaper arrival at its cell came later
        const int x = node.cell->x, y = node.cell->y;
        const float cost = node.cell->cost;
        for (int k = 0; k < 8; ++k) {
            const int nx = x + Directions[k].dx, ny = y + Directions[k].dy;
            if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                continue;
            const int index = ny * width + nx;
            PathCell& next = pathCells[index];
            // The cell being entered sets the price. A diagonal step onto a road with a factor of
            // 0.5 costs about 0.71 before the terrain factor.
            const float step = (k < 4 ? 1.0f : Diagonal) * (next.cell->IsRoad() ? roadFactor : 1.0f);
            const float c = cost + step * next.terrainFactor;
            // Only a strictly cheaper arrival passes. Accepting equal costs would let cells queue
            // each other again without end.
            if (next.visited && !(c < next.cost))
                continue;
            bool accepted = pathPassable[index] && next.inView;
            // A diagonal needs both cells beside it free: going from (3,3) to (4,4) tests (4,3)
            // and (3,4), so no route squeezes past a corner.
            if (accepted && k >= 4)
                accepted = pathPassable[y * width + nx] && pathPassable[ny * width + x];
            // The goal may be entered straight even when nobody may stand on it.
            if (!accepted && !(&next == goalCell && k < 4))
                continue;
            if (count == capacity) {
                openList.SetCount(capacity + 1);
                nodes = openList.GetData();
                capacity = openList.GetCount();
            }
            // A cell may be queued several times. Older entries stay in place because later ones
            // refer to their parents by index; nodeIndex marks the one that still counts.
            nodes[count] = PathNode{current, &next, node.depth + 1};
            next.visited = 1;
            next.cost = c;
            next.nodeIndex = count;
            if (&next == goalCell) {
                goalNode = count;
                goalDepth = node.depth + 1;
            }
            ++count;
        }
    }
    if (goalNode < 0)
        return false;
    for (int n = goalNode; nodes[n].parent != -1; n = nodes[n].parent)
        points.Add(Vector2(static_cast<float>(nodes[n].cell->x), static_cast<float>(nodes[n].cell->y)));
    points.Add(Vector2(static_cast<float>(startCell->x), static_cast<float>(startCell->y)));
    return true;
}

void LevelScreen::RemoveCollinearPathPoints(Array<Vector2>& points, int index, Building* start, Building* end)
{
    // After a removal i stays put, so the new triple is tested too and a long run shrinks to its
    // two ends. The exact comparisons rely on whole cell coordinates.
    for (int i = index; i + 2 < points.GetCount();) {
        const Vector2 p = points[i], q = points[i + 1], r = points[i + 2];
        if ((p.x == q.x && q.x == r.x) || (p.y == q.y && q.y == r.y)) {
            points.RemoveAt(i + 1);
            continue;
        }
        const float dx = Round(p.x - r.x), dy = Round(p.y - r.y);
        if (std::fabs(dx) != std::fabs(dy)) {
            ++i;
            continue;
        }
        // Cutting the corner passes the two cells beside the far point.
        const int rx = static_cast<int>(r.x), ry = static_cast<int>(r.y);
        // The signs point from r back towards p. For (0,0), (1,0), (1,1) the cells tested are
        // (1,0) and (0,1); if both are free, the bend becomes one diagonal.
        const int signX = p.x > r.x ? 1 : -1, signY = p.y > r.y ? 1 : -1;
        if (IsCornerBlocked(*GetCell(rx, ry + signY), start, end) ||
            IsCornerBlocked(*GetCell(rx + signX, ry), start, end))
            ++i;
        else
            points.RemoveAt(i + 1);
    }
}

// Walks the segment from grid line to grid line and adds up length times road and terrain factor.
// A result of -1 means that it is blocked.
float LevelScreen::TraceSegment(const Vector2& from, const Vector2& to, Building* start, Building* end)
{
    const float roadFactor = RoadCostFactor();
    Vector2 c = from;
    float total = 0;
    // A segment crosses at most one grid line per piece; the bound only guards against a
    // rounding loop.
    const int maxPieces = 4 * (gridWidth + gridHeight) + 16;
    for (int piece = 0; piece < maxPieces; ++piece) {
        // Signed distance to the next grid line: from 2.3 it is 0.7 going right and -0.3 going
        // left.
        float sx = (to.x > from.x ? 1.0f : 0.0f) - (c.x - std::trunc(c.x));
        float sy = (to.y > from.y ? 1.0f : 0.0f) - (c.y - std::trunc(c.y));
        if (piece > 0) {
            // A piece that ended on a line leaves no distance when heading left or up, so a whole
            // cell is taken instead.
            if (sx == 0)
                sx = -1;
            if (sy == 0)
                sy = -1;
        }
        const float x1 = c.x + sx;
        // -1000 marks a line that the segment runs parallel to, and the tests against -900 below
        // rule it out.
        const float y1 = to.x != from.x ? c.y + sx * (to.y - from.y) / (to.x - from.x) : -1000.0f;
        const float y2 = c.y + sy;
        const float x2 = to.y != from.y ? c.x + sy * (to.x - from.x) / (to.y - from.y) : -1000.0f;
        // The nearer crossing wins, provided it isn't beyond the target. From (0.5,0.5) to
        // (2.5,1.5) the candidates are (1,0.75) and (1.5,1), so the piece ends at (1,0.75). With
        // no crossing left, the piece runs to the target.
        const bool vertical = std::fabs(c.x - x1) <= std::fabs(c.x - x2) && std::fabs(c.y - y1) <= std::fabs(c.y - y2) &&
                              std::fabs(c.x - to.x) >= std::fabs(c.x - x1) &&
                              std::fabs(c.y - to.y) >= std::fabs(c.y - y1) && y1 > -900;
        const bool horizontal = !vertical && std::fabs(c.x - x2) <= std::fabs(c.x - x1) &&
                                std::fabs(c.y - y2) <= std::fabs(c.y - y1) &&
                                std::fabs(c.x - to.x) >= std::fabs(c.x - x2) &&
                                std::fabs(c.y - to.y) >= std::fabs(c.y - y2) && x2 > -900;
        const bool last = !vertical && !horizontal;
        const Vector2 next = vertical ? Vector2(x1, y1) : horizontal ? Vector2(x2, y2) : to;
        const PathCell* cell = GetPathNodeClamped(static_cast<int>(MinFloat(c.x, next.x)),
                                                  static_cast<int>(MinFloat(c.y, next.y)));
        // The first and last pieces are charged but not tested, so a segment may begin or end in a
        // blocked cell.
        if (piece > 0 && !last && IsCornerBlocked(*cell->cell, start, end))
            return -1;
        total += Distance(c, next) * (cell->cell->IsRoad() ? roadFactor : 1.0f) * cell->terrainFactor;
        c = next;
        if (last)
            return total;
    }
    return -1;
}

void LevelScreen::SmoothPath(Array<Vector2>& points, int index, Building* start, Building* end)
{
    for (int i = index; i + 2 < points.GetCount();) {
        const float c1 = TraceSegment(points[i], points[i + 1], start, end);
        const float c2 = TraceSegment(points[i + 1], points[i + 2], start, end);
        const float c3 = TraceSegment(points[i], points[i + 2], start, end);
        // The middle point goes only if the direct line is open and no dearer: legs of 2 and 1.5
        // give way to a direct 3 but not to 3.6. This keeps detours along roads that pay off.
        if (c1 > 0 && c2 > 0 && c3 > 0 && c3 <= c1 + c2)
            points.RemoveAt(i + 1);
        else
            ++i;
    }
}

// Expects an empty list and fills it with screen points, end first; the start itself is left out.
// On failure the list holds just the end point.
bool LevelScreen::FindPath(Array<Vector2>& points, float startX, float startY, float endX, float endY,
                           Building* start, Building* end)
{
    const Vector2 endPoint(endX, endY);
    // Cells past the edge count as the nearest cell inside, as the search takes them.
    IntPoint a = ScreenToCellFloor(startX, startY), b = ScreenToCellFloor(endX, endY);
    a = IntPoint(Clamp(a.x, 0, gridWidth - 1), Clamp(a.y, 0, gridHeight - 1));
    b = IntPoint(Clamp(b.x, 0, gridWidth - 1), Clamp(b.y, 0, gridHeight - 1));
    if (a == b) {
        points.Add(endPoint);
        return true;
    }
    const GridCell* target = GetCellAtScreenPoint(endPoint);
    // SearchPath lets a straight step enter the goal whatever stands there, so a blocked target
    // has to be refused here.
    if (target->region > 0 || target->forbidden || Blocks(*target, start, end)) {
        points.Add(endPoint);
        return false;
    }
    if (!SearchPath(points, a.x, a.y, b.x, b.y, start, end)) {
        points.Clear();
        points.Add(endPoint);
        return false;
    }
    // Thinning must come before the shifts below, which turn whole coordinates into fractions.
    RemoveCollinearPathPoints(points, 0, start, end);
    points[0] = ScreenToGridPoint(endPoint);
    points[points.GetCount() - 1] = ScreenToGridPoint(Vector2(startX, startY));
    // Walkers do not all follow one line.
    for (int i = 1; i + 1 < points.GetCount(); ++i) {
        // Cell 5 becomes 5.25 to 5.75, so the point stays inside its cell.
        points[i].x += 0.5f + RandomFloat(-0.25f, 0.25f);
        points[i].y += 0.5f + RandomFloat(-0.25f, 0.25f);
    }
    SmoothPath(points, 0, start, end);
    // The start had to remain until now so that smoothing could judge the first leg.
    points.RemoveAt(points.GetCount() - 1);
    for (Vector2& point : points)
        point = PathPointToScreen(point);
    // Set again exactly, so the trip through grid coordinates can't shift it.
    points[0] = endPoint;
    return true;
}

float LevelScreen::GetPathLength(const Array<Vector2>& points)
{
    float length = 0;
    for (int i = 1; i < points.GetCount(); ++i)
        length += Distance(points[i - 1], points[i]);
    return length;
}

float LevelScreen::GetPathLengthFrom(const Array<Vector2>& points, const Vector2& position)
{
    if (points.IsEmpty())
        return 0;
    // Paths run end first, so the last point is the one a walker at position heads for next.
    return GetPathLength(points) + Distance(points[points.GetCount() - 1], position);
}
