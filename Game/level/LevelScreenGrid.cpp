// The level's cell grid: geometry, conversions, roads and their tiles, regions and the road plan
// of a building being placed.

#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/buildings/Building.h"
#include "Game/level/LevelScreen.h"

#include <cmath>

namespace {

// A grid coordinate as a whole cell index: points far off the grid (a damaged save can hold any
// position) and NaN stay off it instead of overflowing the conversion.
int CellIndex(float g)
{
    constexpr float Far = 1 << 20;
    // Written as a negated comparison because every comparison with NaN is false: NaN takes this
    // branch and becomes a far negative index.
    if (!(g > -Far))
        return -(1 << 20);
    // The cast drops the fraction toward zero, so -0.4 becomes 0 and not -1. Callers that need the
    // cell below must floor first.
    return static_cast<int>(g < Far ? g : Far);
}

constexpr float ViewWidth = 1024;
constexpr float ViewHeight = 768;

// Tile of the link bits (road bits >> 1) in the 4-column part of the sheet.
constexpr int LinkTiles[16] = {1, 13, 14, 7, 12, 2, 4, 8, 15, 6, 3, 10, 5, 9, 11, 0};
// Tile of a straight-run variant in the full 6-column sheet.
constexpr int VariantTiles[8] = {4, 5, 16, 17, 10, 11, 22, 23};

// Both links along the run must be present and none across it, so dead ends, corners and junctions
// do not count.
bool IsStraightRun(const GridCell& cell, int along, int across)
{
    return cell.IsRoad() && (cell.roadBits & along) == along && (cell.roadBits & across) == 0;
}

}  // namespace

// Derives the cell steps from two angles, sizes the grid to cover the view, then fills the cells
// and the path nodes that point to them. The nodes hold addresses into cells, so that array must
// keep its size once this has run.
void LevelScreen::BuildGrid()
{
    // Both angles are in radians: about -25 degrees of turn and 55 degrees of tilt.
    rotation = -0.4363323450088501;
    tilt = 0.9599311351776123;
    const float r = static_cast<float>(rotation), t = static_cast<float>(tilt), size = CellSize;
    // A is the screen step for one cell in x, B the step for one cell in y. For a cell size of
    // 100, A is about (91, 24) and B about (-42, 52): x runs right and down, y runs left and down.
    basisAx = Round(std::cos(r) * size);
    basisAy = Round(std::cos(t) * std::sin(-r) * size);
    basisBx = Round(std::sin(r) * size);
    basisBy = Round(std::cos(t) * std::cos(r) * size);
    // The box around one slanted cell. Absolute values are needed because B runs left: with the
    // steps above it is 91 + 42 = 133 wide and 24 + 52 = 76 high.
    cellBoxWidth = std::fabs(basisAx) + std::fabs(basisBx);
    cellBoxHeight = std::fabs(basisAy) + std::fabs(basisBy);

    // The smallest grid whose rotated rectangle covers the view.
    const float lengthA = std::sqrt(basisAx * basisAx + basisAy * basisAy);
    const float lengthB = std::sqrt(basisBx * basisBx + basisBy * basisBy);
    const float diagonal = std::sqrt(ViewWidth * ViewWidth + ViewHeight * ViewHeight);
    // Here a is how far the B axis leans from the vertical, b how far the A axis drops from the
    // horizontal, g the angle of the view's diagonal and h a right angle. The sizes below follow
    // from the law of sines, rounded up so that no strip of the view is left bare.
    const float a = -std::asin(basisBx / lengthB), b = std::asin(basisAy / lengthA);
    const float g = std::asin(ViewHeight / diagonal), h = 90 / 57.2957763671875f;
    gridWidth = static_cast<int>(std::ceil(diagonal / std::sin(h - a + b) * std::sin(h - g + a) / lengthA));
    const int rowsBelow = static_cast<int>(std::ceil(ViewHeight / std::sin(h - a + b) * std::sin(h - b) / lengthB));
    // The A axis slopes down to the right, so the view's upper right corner is reached only by
    // rows that start above the screen. The origin moves back by that many rows, which puts the
    // corner of cell (0, rowsAbove) at the screen's top left.
    const int rowsAbove = static_cast<int>(std::ceil(ViewWidth / std::sin(h - b + a) * std::sin(b) / lengthB));
    gridHeight = rowsBelow + rowsAbove;
    gridOriginX = static_cast<int>(-rowsAbove * basisBx);
    gridOriginY = static_cast<int>(-rowsAbove * basisBy);
    cellCount = gridWidth * gridHeight;

    cells.Clear();
    cells.SetCount(cellCount);
    for (int y = 0; y < gridHeight; ++y) {
        for (int x = 0; x < gridWidth; ++x) {
            GridCell& cell = cells[y * gridWidth + x];
            cell = GridCell();
            cell.x = x;
            cell.y = y;
            // The leftmost corner of a cell is the one at the end of B, whose x step is negative,
            // hence the extra basisBx. The topmost corner is the cell's own, so boxY needs no such
            // shift.
            cell.boxX = gridOriginX + x * basisAx + y * basisBx + basisBx;
            cell.boxY = gridOriginY + x * basisAy + y * basisBy;
            const float bx = cell.boxX, by = cell.boxY, bw = cellBoxWidth, bh = cellBoxHeight;
            // Cells out of view are also forbidden, while the border cells of the next branch only
            // refuse buildings. The view test has to come first, because an out-of-view cell would
            // pass the border test as well.
            if (by + bh < 2 || bx + bw < 2 || by > ViewHeight - 2 || bx > ViewWidth - 2) {
                cell.inView = 0;
                cell.buildable = 0;
                cell.notForConstruction = 1;
                cell.forbidden = 1;
            } else if (by < 60 || bx < 40 || by + bh > ViewHeight - 14 || bx + bw > 1019 ||
                       (bx + bw > 614 && by + bh > 640)) {
                // Under the screen edges, the HUD strip and the HUD corner.
                cell.border = 1;
                cell.buildable = 0;
                cell.notForConstruction = 1;
            }
        }
    }
    // GetCell returns this cell for coordinates off the grid, so forbidding it makes such lookups
    // come out as blocked.
    cells[0].forbidden = 1;

    pathCells.Clear();
    pathCells.SetCount(cellCount);
    for (int i = 0; i < cellCount; ++i) {
        PathCell& node = pathCells[i];
        node = PathCell();
        node.cell = &cells[i];
        node.x = cells[i].x;
        node.y = cells[i].y;
        const Vector2 s = GridToScreen(static_cast<float>(node.x), static_cast<float>(node.y));
        node.screenX = s.x;
        node.screenY = s.y;
        // The margin of 30 pixels keeps nodes just outside the screen edge counted as in view.
        node.inView = s.x > -30 && s.y > -30 && s.x < ViewWidth + 30 && s.y < ViewHeight + 30;
        node.terrainFactor = 1.0f;
    }
    pathPassable.SetCount(cellCount, 0);
    openList.Clear();
    openList.SetCount(cellCount);
}

GridCell* LevelScreen::GetCell(int x, int y)
{
    // The result is never null, so callers need no check, but a write made through an off-grid
    // lookup lands on cell 0.
    if (x < 0 || y < 0 || x >= gridWidth || y >= gridHeight)
        return &cells[0];
    return &cells[y * gridWidth + x];
}

Vector2 LevelScreen::GridToScreen(float gx, float gy) const
{
    return Vector2(gridOriginX + gx * basisAx + gy * basisBx, gridOriginY + gx * basisAy + gy * basisBy);
}

void LevelScreen::ScreenToGrid(float sx, float sy, float& gx, float& gy) const
{
    const float ox = static_cast<float>(gridOriginX), oy = static_cast<float>(gridOriginY);
    // Solves the two equations of GridToScreen, with gy eliminated first. With A = (91, 24), B =
    // (-42, 52) and the origin at zero, the point (49, 76) gives gx = 110.4 / 110.4 = 1, and then
    // gy = (76 - 24) / 52 = 1.
    gx = ((sx - ox) + (oy - sy) * basisBx / basisBy) / (basisAx - basisBx * basisAy / basisBy);
    gy = (sy - oy - basisAy * gx) / basisBy;
}

Vector2 LevelScreen::ScreenToGridPoint(const Vector2& screen) const
{
    Vector2 grid;
    ScreenToGrid(screen.x, screen.y, grid.x, grid.y);
    return grid;
}

IntPoint LevelScreen::ScreenToCellCoords(float sx, float sy) const
{
    float gx = 0, gy = 0;
    ScreenToGrid(sx, sy, gx, gy);
    // Truncates, so a point up to one cell before the grid's first column or row still counts as
    // index 0. ScreenToCellFloor gives -1 for the same point.
    return IntPoint(CellIndex(gx), CellIndex(gy));
}

IntPoint LevelScreen::ScreenToCellFloor(float sx, float sy) const
{
    float gx = 0, gy = 0;
    ScreenToGrid(sx, sy, gx, gy);
    return IntPoint(CellIndex(std::floor(gx)), CellIndex(std::floor(gy)));
}

GridCell* LevelScreen::GetCellAtScreen(float sx, float sy)
{
    const IntPoint c = ScreenToCellCoords(sx, sy);
    return GetCell(c.x, c.y);
}

// A cell's link bits tell which of its neighbours are roads, whether or not the cell is one
// itself. After a road is set at (4, 2), cell (5, 2) carries RoadLinkLeft, so it is already linked
// if it becomes a road later. PlanRoadToBuilding finds connections by these bits.
void LevelScreen::SetRoad(GridCell* cell, bool on)
{
    const int x = cell->x, y = cell->y;
    // Each neighbour inside the grid gets (or loses) the link that points back at this cell.
    struct Link {
        // Tested before the index is formed: x + 1 in the last column would otherwise reach the
        // first cell of the next row.
        bool inside;
        int dx, dy, bit;
    };
    const Link links[] = {{x + 1 < gridWidth, 1, 0, RoadLinkLeft},
                          {x > 0, -1, 0, RoadLinkRight},
                          {y + 1 < gridHeight, 0, 1, RoadLinkUp},
                          {y > 0, 0, -1, RoadLinkDown}};
    if (on)
        cell->roadBits |= RoadBit;
    else
        cell->roadBits &= ~RoadBit;
    for (const Link& link : links) {
        if (!link.inside)
            continue;
        GridCell& neighbour = cells[(y + link.dy) * gridWidth + x + link.dx];
        if (on)
            neighbour.roadBits |= link.bit;
        else
            neighbour.roadBits &= ~link.bit;
    }
    // Trees and like objects give way to roads.
    if (on && cell->building && cell->buildable)
        cell->building->RemoveFromMap(true);
}

void LevelScreen::PickRoadTileVariants()
{
    // Each straight run (one that stops before the grid's edge) gets random variant pairs; an odd
    // run leaves its first or last cell as it is.
    auto giveVariants = [](GridCell** run, int n, int firstPair, int secondPair) {
        // Variants come in pairs of neighbouring cells. A run of 5 drops its first or last cell at
        // random and forms two pairs; a run of 1 drops to 0 and gets none.
        if (n % 2 == 1) {
            if (RandomInt(2) == 0)
                ++run;
            --n;
        }
        for (int k = 0; k + 1 < n; k += 2) {
            // Rows pass the pairs 0 and 2, columns 4 and 6. With the + 1 for the second cell, the
            // variants stay within 0 to 7, the range DrawRoadTile accepts.
            const int variant = RandomInt(2) == 0 ? firstPair : secondPair;
            run[k]->roadTileVariant = variant;
            run[k + 1]->roadTileVariant = variant + 1;
        }
    };
    Array<GridCell*> run;
    for (int y = 0; y < gridHeight; ++y) {
        run.Clear();
        for (int x = 0; x < gridWidth; ++x) {
            GridCell* cell = &cells[y * gridWidth + x];
            if (IsStraightRun(*cell, RoadLinkLeft | RoadLinkRight, RoadLinkUp | RoadLinkDown)) {
                run.Add(cell);
            } else if (!run.IsEmpty()) {
                giveVariants(run.GetData(), run.GetCount(), 0, 2);
                run.Clear();
            }
        }
    }
    for (int x = 0; x < gridWidth; ++x) {
        run.Clear();
        for (int y = 0; y < gridHeight; ++y) {
            GridCell* cell = &cells[y * gridWidth + x];
            if (IsStraightRun(*cell, RoadLinkUp | RoadLinkDown, RoadLinkLeft | RoadLinkRight)) {
                run.Add(cell);
            } else if (!run.IsEmpty()) {
                giveVariants(run.GetData(), run.GetCount(), 4, 6);
                run.Clear();
            }
        }
    }
}

void LevelScreen::DrawRoadTile(Canvas& canvas, float x, float y, int roadBits, Color32 colour, int variant)
{
    if ((roadBits & RoadBit) == 0 || !roadsBitmap)
        return;
    const float tileWidth = static_cast<float>(roadsBitmap->GetWidth() / 6);
    const float tileHeight = static_cast<float>(roadsBitmap->GetHeight() / 4);
    int column = 0, row = 0;
    // A variant overrides the link bits and is read from the 6-column layout: variant 2 is tile
    // 16, so column 4, row 2. Any other value falls back to the tile for the links.
    if (variant >= 0 && variant < 8) {
        column = VariantTiles[variant] % 6;
        row = VariantTiles[variant] / 6;
    } else {
        const int tile = LinkTiles[(roadBits >> 1) & 15];
        column = tile % 4;
        row = tile / 4;
    }
    const Rect source(column * tileWidth, row * tileHeight, tileWidth, tileHeight);
    canvas.DrawImageRectColored(roadsBitmap, source, Rect(x, y, tileWidth, tileHeight), colour);
}

// Numbers the connected free areas of the grid, then notes for each building which areas touch its
// sides. It must run again after a change to forbidden cells or solid buildings for the numbers to
// hold.
void LevelScreen::UpdateReachableArea()
{
    // A restore places its buildings one by one while its list is filled; the start that
    // follows it computes the regions once.
    if (!restoreList.IsEmpty() || !mainBuilding || !mainBuilding->originCell)
        return;
    for (GridCell& cell : cells) {
        const bool solid = cell.building && !cell.building->isWalkable;
        // Marks -1 for blocked and -2 for free but not yet numbered. Both are negative, so a
        // region of 0 or more means a numbered area.
        cell.region = cell.forbidden || solid ? -1 : -2;
    }
    // Region 0 grows from the row in front of the main building; a footprint on the last row has
    // no such row.
    const int seedRow = mainBuilding->originCell->y + mainBuilding->footprintHeight;
    if (seedRow < gridHeight) {
        const int x0 = mainBuilding->originCell->x;
        for (int x = Max(x0, 0); x < Min(x0 + mainBuilding->footprintWidth, gridWidth); ++x) {
            // Each free cell of the row seeds region 0, so areas split by an obstacle in front of
            // the main building still share that number.
            if (cells[seedRow * gridWidth + x].region == -2)
                FloodFillRegion(x, seedRow, 0);
        }
    }
    // Starts at 1 even if nothing was seeded above, so region 0 stays reserved for the main
    // building.
    int next = 1;
    for (GridCell& cell : cells) {
        if (cell.region == -2)
            FloodFillRegion(cell.x, cell.y, next++);
    }

    // Takes the region of one cell beside a footprint, skipping blocked cells and numbers already
    // noted. A footprint of 2 by 1 at (5, 5) asks about (5, 4), (6, 4), (5, 6), (6, 6), (4, 5) and
    // (7, 5); the diagonal corners are left out.
    auto addRegion = [this](Building* building, int x, int y) {
        if (x < 0 || y < 0 || x >= gridWidth || y >= gridHeight)
            return;
        const int region = cells[y * gridWidth + x].region;
        if (region >= 0 && !building->regions.Contains(region))
            building->regions.Add(region);
    };
    for (Building* building : buildingArray) {
        building->regions.Clear();
        if (!building->originCell)
            continue;
        const int x0 = building->originCell->x, y0 = building->originCell->y;
        const int w = building->footprintWidth, h = building->footprintHeight;
        for (int i = 0; i < w; ++i) {
            addRegion(building, x0 + i, y0 - 1);
            addRegion(building, x0 + i, y0 + h);
        }
        for (int i = 0; i < h; ++i) {
            addRegion(building, x0 - 1, y0 + i);
            addRegion(building, x0 + w, y0 + i);
        }
    }
    ComputeServiceQueueSquares(buildingArray);
}

void LevelScreen::FloodFillRegion(int x, int y, int region)
{
    // The number is written before the recursion, so a cell is not entered twice. Only the four
    // side neighbours are followed, so areas that touch at a corner stay separate.
    cells[y * gridWidth + x].region = region;
    const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
    for (const auto& n : next) {
        if (n[0] >= 0 && n[1] >= 0 && n[0] < gridWidth && n[1] < gridHeight &&
            cells[n[1] * gridWidth + n[0]].region == -2)
            FloodFillRegion(n[0], n[1], region);
    }
}

// Looks straight out from each cell around the footprint for the nearest link to a road, at most
// limit cells long, and stores that strip in roadPlan. The grid itself stays unchanged until
// ApplyRoadPlan.
void LevelScreen::PlanRoadToBuilding(Building* building, int limit)
{
    roadPlan.Clear();
    if (!building || !building->originCell)
        return;
    const int x0 = building->originCell->x, y0 = building->originCell->y;
    const int w = building->footprintWidth, h = building->footprintHeight;
    struct Side {
        int dx, dy, back, on;
        bool bottom;
    };
    const Side left{-1, 0, RoadLinkRight, RoadLinkLeft, false};
    const Side right{1, 0, RoadLinkLeft, RoadLinkRight, false};
    const Side bottom{0, 1, RoadLinkUp, RoadLinkDown, true};
    const Side top{0, -1, RoadLinkDown, RoadLinkUp, false};

    // One more than the limit stands for nothing found yet.
    int best = limit + 1;
    const Side* bestSide = nullptr;
    int bestX = 0, bestY = 0;
    // False when the building turns out to be connected already.
    auto examine = [&](const Side& side, int ax, int ay) {
        if (ax < 0 || ay < 0 || ax >= gridWidth || ay >= gridHeight)
            return true;
        if (cells[ay * gridWidth + ax].IsRoad())
            return false;
        // A bottom walk also takes a connection as near as the best, the others only nearer ones.
        const int bound = side.bottom ? Min(best, limit) : best - 1;
        // With a best of 3, a bottom walk tries 3 cells and can replace it with an equal one,
        // while the other sides try 2 and must be shorter.
        for (int j = 0; j < bound; ++j) {
            const int x = ax + j * side.dx, y = ay + j * side.dy;
            if (x < 0 || y < 0 || x >= gridWidth || y >= gridHeight)
                break;
            const GridCell& cell = cells[y * gridWidth + x];
            if (!cell.buildable)
                break;
            // A value above 1 means a link bit is set, so a road lies next to this cell and the
            // strip can end here, before the road itself.
            if (cell.roadBits > 1) {
                best = j + 1;
                bestSide = &side;
                bestX = ax;
                bestY = ay;
                break;
            }
        }
        return true;
    };
    // All sides are examined even after a short strip is found, because a road cell touching the
    // building anywhere cancels the plan.
    for (int i = 0; i < h; ++i) {
        if (!examine(left, x0 - 1, y0 + i) || !examine(right, x0 + w, y0 + i))
            return;
    }
    for (int i = 0; i < w; ++i) {
        if (!examine(bottom, x0 + i, y0 + h) || !examine(top, x0 + i, y0 - 1))
            return;
    }
    if (!bestSide || best > limit)
        return;
    for (int j = 0; j < best; ++j) {
        GridCell* cell = &cells[(bestY + j * bestSide->dy) * gridWidth + bestX + j * bestSide->dx];
        // The stored bits show the strip as if it were built. In a strip of 3, the first cell
        // links outward, the middle one both ways and the last one back, on top of the links each
        // cell already has, such as the one to the existing road.
        int bits = cell->roadBits | RoadBit;
        if (j > 0)
            bits |= bestSide->back;
        if (j + 1 < best)
            bits |= bestSide->on;
        roadPlan.Add(CellRef{cell, bits});
    }
}

void LevelScreen::ApplyRoadPlan()
{
    // Only the cells are used here: SetRoad builds the links again through the neighbours, so the
    // stored bits need not be copied.
    for (const CellRef& ref : roadPlan)
        SetRoad(ref.cell, true);
    roadPlan.Clear();
}

bool LevelScreen::IsOverlappedByBuilding(float gx, float gy, float offsetX, float offsetY, float width,
                                         float height, float fraction)
{
    const Vector2 at = GridToScreen(gx, gy);
    const Rect sprite(at.x - offsetX, at.y - offsetY, width, height);
    const int cx = static_cast<int>(gx), cy = static_cast<int>(gy);
    // Searches 3 columns and 4 rows from the point's own cell onward. Both grid axes run down the
    // screen, so these are the cells lower in the picture.
    for (int x = cx; x <= cx + 2; ++x) {
        for (int y = cy; y <= cy + 3; ++y) {
            const Building* building = GetCell(x, y)->building;
            if (!building)
                continue;
            const Rect image(building->rect.x + building->hitRect.x, building->rect.y + building->hitRect.y,
                             building->hitRect.width, building->hitRect.height);
            const Rect overlap = image.Intersect(sprite);
            // Each building is measured alone against the sprite's area. A 40 by 50 sprite with a
            // fraction of 0.5 needs 1000 covered pixels from one building; two that cover 700 each
            // do not add up.
            if (width * height * fraction <= overlap.width * overlap.height)
                return true;
        }
    }
    return false;
}
