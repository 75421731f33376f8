// The player's tools on the level itself: placing a building or a rectangle of fields, drawing
// roads, and the mouse that drives them. Clicks that a map object took never come here.

#include "Game/level/LevelScreen.h"

#include "Engine/runtime/app/GameAppBase.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/Balance.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/buildings/Building.h"
#include "Game/buildings/BuildingFactory.h"
#include "Game/buildings/BuildingTypes.h"
#include "Game/level/HintArrowLayer.h"
#include "Game/level/LevelEvents.h"

#include <algorithm>

namespace {

constexpr int LeftButton = 1;
constexpr int RightButton = 2;
constexpr int WheatFieldType = 19;
// The top of the HUD strip along the bottom of the screen.
constexpr float HudStripTop = 768 - 14;
constexpr int RoadPlanLimit = 1000;
const Color32 PreviewGreen(0, 255, 0, 127);
const Color32 PreviewRed(255, 0, 0, 127);

void Play(Sound* sound)
{
    if (MyGameApp::Instance)
        MyGameApp::Instance->PlaySound(sound);
}

// The building price of a type as a change of the counters (negative amounts).
ResourceSet NegatedBuildingPrice(int type)
{
    // The price is read at upgrade level 0, so a type without upgrades gets an empty set instead
    // of a lookup.
    if (IsInvalidBuildingType(type) || Balance::GetBuildingSettings(type).upgrades.IsEmpty())
        return ResourceSet();
    return GetBuildingCost(type, 0).Scaled(-1.0f);
}

// The price scaled to n purchases.
ResourceSet Times(const ResourceSet& price, int n)
{
    ResourceSet total;
    for (int i = 0; i < n; ++i)
        total.AddSet(price);
    return total;
}

IntPoint SquareOf(const Building* building)
{
    // A building that isn't on a cell yet has no origin, so callers get a default point.
    return building->originCell ? IntPoint(building->originCell->x, building->originCell->y) : IntPoint();
}

bool IsSquare(const Building* building, int x, int y)
{
    return building->originCell && building->originCell->x == x && building->originCell->y == y;
}

bool HoldsSameType(const GridCell* cell, int type)
{
    return cell->building && cell->building->type == type;
}

void ClearFootprintPreview(LevelScreen& level, const Building& building)
{
    const IntPoint square = SquareOf(&building);
    for (int x = square.x; x < square.x + building.footprintWidth; ++x)
        for (int y = square.y; y < square.y + building.footprintHeight; ++y)
            level.GetCell(x, y)->previewFootprint = 0;
}

// The link bit on a cell that points to the neighbour at (dx, dy).
int LinkTowards(int dx, int dy)
{
    // Callers pass steps between adjacent route cells, so only one of dx and dy is set. Positive
    // dy is down.
    if (dx > 0)
        return RoadLinkRight;
    if (dx < 0)
        return RoadLinkLeft;
    if (dy > 0)
        return RoadLinkDown;
    return dy < 0 ? RoadLinkUp : 0;
}

}  // namespace

// Visits the rectangle between any two opposite corners, both included, from the bottom right to
// the top left. Corners (5,2) and (3,3) give (5,3), (4,3), (3,3), (5,2), (4,2), (3,2). The field
// preview and the purchase share this order, so when funds run short the same cells miss out in
// both.
template <class Visit>
void LevelScreen::ForEachCellBackwards(const IntPoint& a, const IntPoint& b, Visit visit)
{
    const int x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const int y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    for (int y = y1; y >= y0; --y)
        for (int x = x1; x >= x0; --x)
            visit(x, y, GetCell(x, y));
}

Vector2 LevelScreen::GetCursorInLevel() const
{
    const WidgetManager* root = GameAppBase::Instance ? GameAppBase::Instance->GetWidgetManager() : nullptr;
    const IntPoint at = root ? root->GetMousePosition() : IntPoint();
    return ScreenToLocal(static_cast<float>(at.x), static_cast<float>(at.y));
}

// Switches tools and cleans up after the old one. A ghost still held in placementGhost is removed
// from the level, so code that wants to keep the building must clear that pointer first.
void LevelScreen::SetTool(int mode)
{
    if (toolMode == ToolPlaceBuilding || toolMode == ToolPlaceField) {
        if (Building* ghost = placementGhost) {
            // Cleared before the removal, so nothing that runs during it can reach the ghost
            // through this member.
            placementGhost = nullptr;
            ClearFootprintPreview(*this, *ghost);
            if (ghost->level == this)
                RemoveEntity(ghost, true);
        }
        fieldDragging = false;
        roadPlan.Clear();
    }
    // Set only after the cleanup, which depends on the old mode.
    toolMode = mode;
    toolHidesSelection = mode == ToolPlaceBuilding || mode == ToolPlaceField || mode == ToolRoads;
    if (mode != ToolNone && selectedEntity)
        selectedEntity->Deselect();
    // While a tool is active, map objects stop taking the mouse so that clicks on them reach the
    // ground. Buildings are the exception in ToolFour.
    SetEntitiesAcceptMouse(EntityEnemy, mode == ToolNone);
    SetEntitiesAcceptMouse(EntityHuman, mode == ToolNone);
    SetEntitiesAcceptMouse(EntityCollectable, mode == ToolNone);
    SetEntitiesAcceptMouse(EntityBuilding, mode == ToolNone || mode == ToolFour);
}

void LevelScreen::BeginPlacingBuilding(Building* building, int hudSlot)
{
    if (!building)
        return;
    // SetTool has to run before the new ghost is stored; if a placement was already under way, it
    // would otherwise remove the new building along with the old tool.
    SetTool(building->type == WheatFieldType ? ToolPlaceField : ToolPlaceBuilding);
    placementGhost = building;
    AddEntity(building);
    // The ghost sits under the cursor and would otherwise take the very click meant to place it.
    building->receivesMouse = false;
    const Vector2 cursor = GetCursorInLevel();
    if (cursor.y < HudStripTop) {
        const IntPoint cell = ScreenToCellCoords(cursor.x, cursor.y);
        building->SetSquare(cell.x, cell.y);
    } else if (hudSlot < 0) {
        // With the cursor on the HUD strip and no slot given, the ghost waits at a fixed square.
        building->SetSquare(12, 14);
    } else {
        // The ghost appears above its slot: slot 2 gives x = 202. The row is moved up by the
        // height less one, so a building three cells high has its bottom row on the cell found.
        const IntPoint cell = ScreenToCellCoords(81.0f * hudSlot + 40, 615);
        building->SetSquare(cell.x, cell.y - building->footprintHeight + 1);
    }
    FireConstructionEvent(LevelEvent::Placing, building);
}

void LevelScreen::OnMouseMove(float x, float y)
{
    if (toolMode == ToolPlaceBuilding || toolMode == ToolPlaceField)
        MovePlacementTool(x, y);
    else if (toolMode == ToolRoads)
        MoveRoadTool(x, y);
    else if (toolMode == ToolFour)
        MoveToolFourHook(x, y);
}

void LevelScreen::MovePlacementTool(float x, float y)
{
    Building* ghost = placementGhost;
    // Over the HUD strip the ghost stays where it last was.
    if (!ghost || y > HudStripTop)
        return;
    const IntPoint cell = ScreenToCellCoords(x, y);
    if (!fieldDragging) {
        // The mouse moves many times within one square; the road is planned again only when the
        // square changes, and only for buildings larger than one cell.
        if (!IsSquare(ghost, cell.x, cell.y)) {
            ghost->SetSquare(cell.x, cell.y);
            if (ghost->footprintWidth * ghost->footprintHeight > 1)
                PlanRoadToBuilding(ghost, RoadPlanLimit);
        }
        return;
    }
    if (cell.x == fieldDragCell.x && cell.y == fieldDragCell.y)
        return;
    const IntPoint square = SquareOf(ghost);
    // The old rectangle is wiped while fieldDragCell still holds its corner. Once that changes,
    // cells dropped from the rectangle could no longer be found and would stay marked.
    ForEachCellBackwards(square, fieldDragCell, [](int, int, GridCell* c) {
        c->previewFootprint = 0;
        c->previewUnaffordable = 0;
    });
    fieldDragCell = cell;
    ghost->SetAreaCorner(cell.x, cell.y);
    const ResourceSet price = NegatedBuildingPrice(ghost->type);
    int fields = 0;
    // The count grows only on cells that would get a new field, and each cell is judged by the
    // price of all fields so far. With funds for three and five free cells, the fourth and fifth
    // are flagged.
    ForEachCellBackwards(square, fieldDragCell, [&](int, int, GridCell* c) {
        if (c->buildable && !HoldsSameType(c, ghost->type))
            ++fields;
        c->previewFootprint = 1;
        if (!CanAfford(Times(price, fields)))
            c->previewUnaffordable = 1;
    });
}

void LevelScreen::OnMouseDown(float x, float y, int button)
{
    if (button == LeftButton) {
        if (hintArrowLayer)
            hintArrowLayer->AddClickRipple(x, y);
        Play(SndInvalidAction);
        // With something selected, the first click only drops the selection; the tool acts on the
        // next one.
        if (selectedEntity) {
            selectedEntity->Deselect();
            return;
        }
        if (toolMode == ToolPlaceBuilding || toolMode == ToolPlaceField)
            PressPlacementTool();
        else if (toolMode == ToolRoads)
            PressRoadTool(x, y);
        else if (toolMode == ToolFour)
            PressToolFourHook(x, y);
    } else if (button == RightButton) {
        if (selectedEntity) {
            selectedEntity->Deselect();
            return;
        }
        const bool placing = toolMode == ToolPlaceBuilding || toolMode == ToolPlaceField;
        // canCancelConstruction guards the two placement tools only; a right click can put away
        // any other tool.
        if (toolMode != ToolNone && !(placing && !canCancelConstruction))
            SetTool(ToolNone);
    }
}

void LevelScreen::OnMouseUp(float x, float y, int button)
{
    if (button != LeftButton)
        return;
    if (toolMode == ToolPlaceBuilding || toolMode == ToolPlaceField)
        ReleasePlacementTool();
    else if (toolMode == ToolRoads)
        ReleaseRoadTool();
    else if (toolMode == ToolFour)
        ReleaseToolFourHook(x, y);
}

// Fields only start a drag here and are bought on release; other buildings are bought at once. A
// refused square leaves the ghost in hand, so the player can try elsewhere.
void LevelScreen::PressPlacementTool()
{
    Building* ghost = placementGhost;
    if (!ghost)
        return;
    if (ghost->type == WheatFieldType) {
        // Both corners start on the ghost's square, so a click without movement yields a single
        // field.
        fieldDragCell = SquareOf(ghost);
        ghost->SetAreaCorner(fieldDragCell.x, fieldDragCell.y);
        fieldDragging = true;
        return;
    }
    const IntPoint square = SquareOf(ghost);
    // A width of 0 or less means that building is allowed anywhere.
    const bool restricted = constructionRestriction.width > 0;
    for (int x = square.x; x < square.x + ghost->footprintWidth; ++x)
        for (int y = square.y; y < square.y + ghost->footprintHeight; ++y) {
            const GridCell* cell = GetCell(x, y);
            if (!cell->buildable || (restricted && !constructionRestriction.Contains(cell->x, cell->y)))
                return;
        }
    // The ghost is still in placementGhost here, so SetTool takes it off the map when the purchase
    // fails.
    if (!ghost->TryBuy()) {
        SetTool(ToolNone);
        return;
    }
    ghost->RecalculateBonuses();
    Play(SndBuildingPlaced);
    // Has to happen before the tool changes below, because SetTool clears roadPlan.
    if (Balance::connectBuildingsToRoad)
        ApplyRoadPlan();
    FireConstructionEvent(LevelEvent::Placed, ghost);
    const int type = ghost->type;
    // The ghost now belongs to the map.
    placementGhost = nullptr;
    ResourceSet cost;
    // Both branches reach SetTool, so placementGhost must be null by now or the building just
    // bought would be removed. Types 7 to 14 stay in hand for another placement while the action
    // cost can be met.
    const bool repeats = type == WheatFieldType || (type >= 7 && type <= 14);
    if (repeats && CanAfford(ghost->GetActionCost(cost, 1).Scaled(-1.0f)))
        BeginPlacingBuilding(CreateBuilding(type), -1);
    else
        SetTool(ToolNone);
}

void LevelScreen::ReleasePlacementTool()
{
    Building* ghost = placementGhost;
    if (!fieldDragging || !ghost)
        return;
    // Everything needed from the ghost is copied out before RemoveEntity, after which it must not
    // be used.
    const IntPoint square = SquareOf(ghost);
    const IntPoint corner = fieldDragCell;
    const int type = ghost->type;
    const ResourceSet price = NegatedBuildingPrice(type);
    placementGhost = nullptr;
    RemoveEntity(ghost, true);
    int created = 0;
    ForEachCellBackwards(square, corner, [&](int x, int y, GridCell* cell) {
        // The marks are wiped ahead of the early return, so cells that get no field are cleaned up
        // too.
        cell->previewFootprint = 0;
        cell->previewUnaffordable = 0;
        // Funds are checked again at each cell, because every field bought before it may have used
        // some up.
        if (!CanAfford(price) || !cell->buildable || HoldsSameType(cell, type))
            return;
        Building* field = CreateBuilding(type);
        AddEntity(field);
        field->SetSquare(x, y);
        field->TryBuy();
        ++created;
    });
    if (created > 0) {
        Play(SndBuildingPlaced);
        // Done once for the whole batch, through the first building in the list.
        if (!buildingArray.IsEmpty())
            buildingArray[0]->RecalculateBonuses();
    }
    fieldDragging = false;
    // A click on one cell hands the player the next field if it can be paid for; dragging out a
    // larger area ends the tool.
    if (square.x == corner.x && square.y == corner.y && CanAfford(price))
        BeginPlacingBuilding(CreateBuilding(type), -1);
    else
        SetTool(ToolNone);
}

void LevelScreen::PressRoadTool(float x, float y)
{
    GridCell* cell = GetCellAtScreen(x, y);
    roadToolStart = IntPoint(cell->x, cell->y);
    roadToolActive = true;
    roadToolCells.Clear();
    // The route starts as this one cell, so pressing and releasing without moving still works on
    // it.
    roadToolCells.Add(CellRef{cell, cell->roadBits | RoadBit});
}

void LevelScreen::MoveRoadTool(float x, float y)
{
    if (!roadToolActive)
        return;
    const IntPoint s = roadToolStart;
    const GridCell* under = GetCellAtScreen(x, y);
    const IntPoint c(under->x, under->y);
    // The route's coordinates in order: a straight run from the smaller to the larger end, else
    // along the start's row to the cursor's column, then along that column.
    Array<IntPoint> route;
    if (s.y == c.y) {
        // The order of the route matters beyond drawing: ReleaseRoadTool pays in it, so when funds
        // run out a straight run is cut off at its larger end.
        for (int i = std::min(s.x, c.x); i <= std::max(s.x, c.x); ++i)
            route.Add(IntPoint(i, s.y));
    } else if (s.x == c.x) {
        for (int i = std::min(s.y, c.y); i <= std::max(s.y, c.y); ++i)
            route.Add(IntPoint(s.x, i));
    } else {
        // From (2,2) to (4,5) the row gives (2,2), (3,2), (4,2) and the column (4,3), (4,4),
        // (4,5). The column starts one step further on, so the corner isn't added twice.
        const int dx = c.x > s.x ? 1 : -1, dy = c.y > s.y ? 1 : -1;
        for (int i = s.x; i != c.x + dx; i += dx)
            route.Add(IntPoint(i, s.y));
        for (int i = s.y + dy; i != c.y + dy; i += dy)
            route.Add(IntPoint(c.x, i));
    }
    roadToolCells.Clear();
    for (int i = 0; i < route.GetCount(); ++i) {
        GridCell* cell = GetCell(route[i].x, route[i].y);
        // Existing links are kept, and links to the route's neighbours are added. At the corner
        // (4,2) above, these are left and down.
        int bits = cell->roadBits | RoadBit;
        if (i > 0)
            bits |= LinkTowards(route[i - 1].x - route[i].x, route[i - 1].y - route[i].y);
        if (i + 1 < route.GetCount())
            bits |= LinkTowards(route[i + 1].x - route[i].x, route[i + 1].y - route[i].y);
        roadToolCells.Add(CellRef{cell, bits});
    }
}

void LevelScreen::ReleaseRoadTool()
{
    if (!roadToolActive)
        return;
    roadToolActive = false;
    const ResourceSet price = Balance::RoadCost.Scaled(-1.0f);
    // A stroke over nothing but road removes it; a single gap makes the whole stroke build
    // instead.
    const bool complete =
        std::all_of(roadToolCells.begin(), roadToolCells.end(), [](const CellRef& ref) { return ref.cell->IsRoad(); });
    for (const CellRef& ref : roadToolCells) {
        // Unbuildable cells are passed over without payment, and the stroke goes on behind them.
        if (!ref.cell->buildable)
            continue;
        if (complete) {
            SetRoad(ref.cell, false);
            continue;
        }
        // A cell that is road already is paid again.
        if (!ChangeResources(price, nullptr, false))
            break;
        // Reached only after payment. When that fails the loop ends, and the cells laid so far
        // remain.
        SetRoad(ref.cell, true);
    }
    roadToolCells.Clear();
}

void LevelScreen::DrawToolPreview(Canvas& canvas)
{
    if (toolMode == ToolPlaceBuilding || toolMode == ToolPlaceField)
        DrawRoadPlanPreview(canvas);
    else if (toolMode == ToolRoads)
        DrawRoadToolPreview(canvas);
    else if (toolMode == ToolFour)
        DrawDebugInfo(canvas);
}

void LevelScreen::DrawRoadToolPreview(Canvas& canvas)
{
    const ResourceSet price = Balance::RoadCost.Scaled(-1.0f);
    // Before the button is pressed, the one cell under the cursor shows what a click would do.
    if (!roadToolActive) {
        const Vector2 cursor = GetCursorInLevel();
        const GridCell* cell = GetCellAtScreen(cursor.x, cursor.y);
        const bool green = cell->buildable && CanAfford(price);
        DrawRoadTile(canvas, cell->boxX, cell->boxY, cell->roadBits | RoadBit, green ? PreviewGreen : PreviewRed, -1);
        return;
    }
    ResourceSet total;
    for (const CellRef& ref : roadToolCells) {
        // The total grows along the route, so with funds for four cells the fifth and those after
        // it turn red.
        total.AddSet(price);
        const bool green = ref.cell->buildable && CanAfford(total);
        DrawRoadTile(canvas, ref.cell->boxX, ref.cell->boxY, ref.bits, green ? PreviewGreen : PreviewRed, -1);
    }
}

void LevelScreen::DrawRoadPlanPreview(Canvas& canvas)
{
    // The plan is drawn only when placing a building would also lay it, as PressPlacementTool
    // checks the same setting.
    if (!placementGhost || !Balance::connectBuildingsToRoad)
        return;
    for (const CellRef& ref : roadPlan)
        DrawRoadTile(canvas, ref.cell->boxX, ref.cell->boxY, ref.bits, PreviewGreen, -1);
}
