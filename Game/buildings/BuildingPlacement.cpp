// A building on its cells: the ghost that follows the pointer, placing it for good, its draw
// placement, its passability, and taking it off the map again.

#include "Game/buildings/Building.h"

#include "Engine/foundation/MathUtils.h"
#include "Game/app/Balance.h"
#include "Game/app/MyGameApp.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/buildings/BuildingButtons.h"
#include "Game/buildings/BuildingTypes.h"
#include "Game/effects/AttachedEmitter.h"
#include "Game/effects/ParticleEmitter.h"
#include "Game/effects/decor/ButterflySwarm.h"
#include "Game/effects/decor/DecorDefinition.h"
#include "Game/creatures/Creature.h"
#include "Game/goals/CollectableResources.h"
#include "Game/ui/hud/Hud.h"
#include "Game/level/GridCell.h"
#include "Game/level/LevelScreen.h"

#include <algorithm>

namespace {

// The types a bonus-corn square pays extra.
bool TakesCornBonus(int type)
{
    switch (type) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 16:
    case 18:
    case 23:
    case 24:
    case 25:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Walks the footprint column by column, so an origin of (3, 4) with a 2 x 2 footprint visits (3,
// 4), (3, 5), (4, 4) and (4, 5). Without an origin cell or a level nothing is visited, which lets
// callers skip that check.
template <class Visit>
void Building::ForEachFootprintCell(Visit visit)
{
    if (!originCell || !level)
        return;
    for (int x = originCell->x; x < originCell->x + footprintWidth; ++x)
        for (int y = originCell->y; y < originCell->y + footprintHeight; ++y) {
            // Past the grid's edge stands the fallback cell, which is never written.
            if (x < 0 || y < 0 || x >= level->GetGridWidth() || y >= level->GetGridHeight())
                continue;
            visit(level->GetCell(x, y));
        }
}

// Frees just the cells that still name this building, so a cell taken over by another one keeps
// its owner. A freed cell becomes buildable only if neither forbidden nor notForConstruction is
// set on it.
void Building::ReleaseCells()
{
    ForEachFootprintCell([this](GridCell* cell) {
        if (cell->building != this)
            return;
        cell->buildable = !cell->forbidden && !cell->notForConstruction ? 1 : 0;
        cell->building = nullptr;
    });
}

// Works on the footprint at the current originCell, so a ghost's old mark has to be cleared before
// its origin changes.
void Building::MarkFootprintPreview(bool on)
{
    ForEachFootprintCell([on](GridCell* cell) { cell->previewFootprint = on ? 1 : 0; });
}

// The result is in grid units, not pixels: origin (4, 6) with a 3 x 2 footprint gives (5.5, 7).
// Without an origin cell the centre is counted from (0, 0).
Vector2 Building::GetFootprintCentre() const
{
    const float x = originCell ? static_cast<float>(originCell->x) : 0.0f;
    const float y = originCell ? static_cast<float>(originCell->y) : 0.0f;
    return Vector2(x + footprintWidth * 0.5f, y + footprintHeight * 0.5f);
}

Vector2 Building::GetFootprintCentreOnScreen() const
{
    if (!level)
        return Vector2();
    const Vector2 centre = GetFootprintCentre();
    return level->GridToScreen(centre.x, centre.y);
}

// Moves the ghost to a square and works out from scratch whether it may stand there and what corn
// bonus it would get. It claims no cell; PlaceOnMap does that.
void Building::SetSquare(int x, int y)
{
    if (!level)
        return;
    const bool hadCell = originCell != nullptr;
    // Must run while originCell still names the old square. After the assignment below, the old
    // cells could no longer be found and would stay marked.
    MarkFootprintPreview(false);
    if (range > 0 && hadCell)
        HideRangeHighlight();
    originCell = level->GetCell(x, y);
    if (range > 0) {
        Array<Building*> targets;
        GetBonusSources(targets, false);
        ShowRangeHighlight(targets);
    }
    // Both results belong to one square only, so they are reset before the scan; otherwise a
    // blocked or corn square passed earlier would still count.
    isPlacementBlocked = false;
    incomeBonus = 0;
    // The restriction applies only when its width is above zero; with a zero width the whole grid
    // is open to the ghost.
    const IntRect& area = level->constructionRestriction;
    bool cornCounted = false;
    for (int cx = x; cx < x + footprintWidth; ++cx)
        for (int cy = y; cy < y + footprintHeight; ++cy) {
            GridCell* cell = level->GetCell(cx, cy);
            // The fallback cell does not carry the coordinates that were asked for, so comparing
            // them tells a real cell from one past the edge.
            const bool inGrid = cell->x == cx && cell->y == cy;
            if (inGrid)
                cell->previewFootprint = 1;
            // A cell past the edge reads as the closed fallback cell and blocks the ghost.
            if (!isPlacementBlocked &&
                (!inGrid || !cell->buildable || (area.width > 0 && !area.Contains(cell->x, cell->y))))
                isPlacementBlocked = true;
            // Corn counts once per building: a 2 x 2 house with corn under all four cells gets the
            // same bonus as with corn under one. GetIncome later multiplies by 1 + incomeBonus.
            if (inGrid && cell->bonusCorn == 1 && !cornCounted && TakesCornBonus(type)) {
                incomeBonus += static_cast<float>(Balance::BonusCorn);
                cornCounted = true;
            }
        }
    SetMapPosition(GetFootprintCentreOnScreen().Rounded());
    if (fireEmitter) {
        const Vector2 centre = GetFootprintCentreOnScreen();
        fireEmitter->SetMapPosition(centre.x, centre.y + 1.0f);
    }
}

// Turns the ghost into a standing building: it claims the cells, then sets up drawing, effects and
// button. The list and the attached parts are checked before being added, so a second call does
// not double them.
void Building::PlaceOnMap()
{
    if (!level || !originCell)
        return;
    // Cleared first because OnPlaced below still picks the ghost's placement while this is set,
    // and RemoveFromMap releases cells only once it is false.
    isUnplaced = false;
    ForEachFootprintCell([this](GridCell* cell) {
        // A different building under the footprint is removed whole and deleted. Its ReleaseCells
        // also writes to this cell, so the claim further down has to come afterwards.
        if (cell->building && cell->building != this)
            cell->building->RemoveFromMap(true);
        // Piles under the footprint go; each one's leaving hands the cell the next.
        while (CollectableResources* pile = cell->pile) {
            level->RemoveEntity(pile, true);
            // If the removal did not take the pile off the cell, the loop would never end; this
            // stops it.
            if (cell->pile == pile)
                break;
        }
        // A field base leaves its cells buildable.
        cell->buildable = type == 18 ? 1 : 0;
        cell->building = this;
        cell->previewFootprint = 0;
        // With forbidden cleared, ReleaseCells can later hand the cell back as buildable even if
        // it was closed before, unless notForConstruction is set.
        cell->forbidden = 0;
        level->SetRoad(cell, false);
    });
    OnPlaced();
    if (!isConstructionRequired)
        SetNormalState();
    HideRangeHighlight();
    if (std::find(level->buildingList.begin(), level->buildingList.end(), this) == level->buildingList.end())
        level->buildingList.push_back(this);
    // Runs after the cells are claimed, so that the area is worked out with this building standing
    // on them.
    level->UpdateReachableArea();
    AddTorches();
    UpdateImages();
    // Reads image and rect, so it follows UpdateImages; AddActionButton below reads infoAnchor, so
    // it comes later still.
    ComputeInfoAnchor();
    if (type == 9 && !isConstructionRequired)
        AddButterflies(70);
    AddHudEmitters();
    AddActionButton();
}

// Gives types 12, 13 and 22 a single fire emitter. The first two join the level at once, while the
// cauldron's has no parent yet, and RemoveFromMap must tell the two cases apart.
void Building::AddTorches()
{
    if (effectEmitter)
        return;
    if (type == 12 || type == 13) {
        effectEmitter = new AttachedEmitter(0.07f, 0.07f, 3, level);
        effectEmitter->SetMapPosition(GetFootprintCentreOnScreen());
        level->AddEntity(effectEmitter);
        if (isConstructionRequired)
            effectEmitter->SetVisible(false);
    } else if (type == 22) {
        // The cauldron's fire is held until it cooks; it joins the level then.
        effectEmitter = new AttachedEmitter(0.07f, 0.07f, 4, level);
        effectEmitter->SetMapPosition(level->GridToScreen(originCell->x + 0.5f * footprintWidth,
                                                          originCell->y + 0.4f * footprintHeight));
    }
}

void Building::AddButterflies(int height)
{
    // A building keeps one flock, however often it is placed or finished.
    if (butterflyEffect)
        return;
    const DecorDefinition* definition = FindDecorDefinition("Common.Effect.Butterfly");
    butterflyEffect = new ButterflySwarm(3, 15, height, 20, 30, definition, 1.0f, 1.0f);
    butterflyEffect->madeByBuilding = true;
    butterflyEffect->savedWithLevel = false;
    butterflyEffect->SetMapPosition(rect.x + rect.width / 2, rect.y + rect.height / 2);
    level->AddEntity(butterflyEffect);
}

// Adds the button once, for type 0 and types 22 to 26. ComputeInfoAnchor must have run, since the
// position uses its result.
void Building::AddActionButton()
{
    const bool hasButton = type == 0 || (type >= 22 && type <= 26);
    if (!hasButton || actionButton)
        return;
    actionButton = new BuildingActionButton(this);
    AddChild(actionButton);
    const int imageWidth = image ? image->GetWidth() : 0;
    const int imageHeight = image ? image->GetHeight() : 0;
    const float offsetX = image ? (rect.width - imageWidth) / 2 : 0.0f;
    const float offsetY = image ? (rect.height - imageHeight) / 2 : 0.0f;
    const Vector2& percent = Balance::ConstrAloneIconPercentOffset;
    const IntPoint& pixel = Balance::ConstrAloneIconPixelOffset;
    // The button is a child of the building, so rect.x and rect.y are left out. infoAnchor is only
    // the shift made to keep the bar clear of the screen's edges, and adding it moves the button
    // along with the bar.
    actionButton->SetPosition(imageWidth * percent.x + offsetX + pixel.x + infoAnchor.x - 27,
                              imageHeight * percent.y + offsetY + pixel.y + infoAnchor.y - 26);
}

// These emitters hang on the HUD instead of the building. Each is made once, and none without a
// HUD, so code using them has to allow for null.
void Building::AddHudEmitters()
{
    Widget* hud = level->hud;
    if (!hud)
        return;
    if (!smileEmitter) {
        smileEmitter = new ParticleEmitter(9, this);
        // This is the middle of the footprint's last cell: origin (4, 6) with a 3 x 2 footprint
        // gives (6.5, 7.5).
        const Vector2 corner = level->GridToScreen(originCell->x + footprintWidth - 0.5f, originCell->y + footprintHeight - 0.5f);
        smileEmitter->SetPosition(static_cast<float>(static_cast<int>(corner.x)), static_cast<float>(static_cast<int>(corner.y)));
        hud->AddChild(smileEmitter);
    }
    if (!upgradeEmitter) {
        upgradeEmitter = new ParticleEmitter(13, this);
        hud->AddChild(upgradeEmitter);
    }
    if (type == 22 && !cauldronEmitter) {
        cauldronEmitter = new ParticleEmitter(11, this);
        cauldronEmitter->SetPosition(rect.x + rect.width / 2, rect.y + 50);
        hud->AddChild(cauldronEmitter);
    }
}

// Finds where the info bar would stand, pushes it clear of the screen's edges and the HUD, and
// stores only the difference, not the position.
void Building::ComputeInfoAnchor()
{
    const int imageWidth = image ? image->GetWidth() : 0;
    const int imageHeight = image ? image->GetHeight() : 0;
    const float offsetX = image ? (rect.width - imageWidth) / 2 : 0.0f;
    const float offsetY = image ? (rect.height - imageHeight) / 2 : 0.0f;
    const IntPoint& pixel = Balance::ConstrProgressBarPixelOffset;
    const Vector2& percent = Balance::ConstrProgressBarPercentOffset;
    int ax = static_cast<int>(rect.x + offsetX + pixel.x + imageWidth * percent.x);
    int ay = static_cast<int>(rect.y + offsetY + pixel.y + imageHeight * percent.y);
    if (type == 18)
        ay -= 30;
    // The baseline for the stored shift. The raise for type 18 comes before it and is not part of
    // infoAnchor, while the move for type 36 comes after it and is.
    const int unshiftedX = ax, unshiftedY = ay;
    if (type == 36) {
        ax -= 12;
        ay += 242;
    }
    // Keep a 50 x 90 bar clear of the screen's edges and the HUD's corners.
    if (ax - 25 < 71 && ay - 45 < 128)
        ax = 96;
    // The rules run in order and each sees what the earlier ones changed. From (80, 100), the rule
    // above sets ax to 96, this one then sets ay to 112, no later rule applies on a 1024-wide
    // screen, and infoAnchor becomes (16, 12).
    if (ax - 25 < 95 && ay - 45 < 67)
        ay = 112;
    if (ax - 25 < 123 && ay - 45 < 25)
        ay = 70;
    if (ay - 45 < 9)
        ay = 54;
    if (ax - 25 < 33 && ay - 45 < 377)
        ax = 58;
    if (ax + 25 > 400 && ay - 45 < 42)
        ay = 87;
    if (ax + 25 > 664 && ay - 45 < 42)
        ay = 87;
    const int screenWidth = MyGameApp::Instance ? MyGameApp::Instance->GetVirtualWidth() : 1024;
    // Leaves a 3 pixel margin: at width 1024 ax becomes 996, and the bar's right edge 1021.
    if (ax + 25 > screenWidth)
        ax = screenWidth - 28;
    infoAnchor = Vector2(static_cast<float>(ax - unshiftedX), static_cast<float>(ay - unshiftedY));
}

// Chooses the placement used for drawing order. Type 43 keeps whatever placement it already has.
void Building::OnPlaced()
{
    if (type == 43)
        return;
    if (isUnplaced) {
        // A ghost sorts in front of everything on the map.
        const float w = level ? static_cast<float>(level->GetGridWidth() + 2) : 0.0f;
        const float h = level ? static_cast<float>(level->GetGridHeight() + 2) : 0.0f;
        SetPlacement(w, h, 0, 0, 0);
        return;
    }
    const float x = originCell ? static_cast<float>(originCell->x) : 0.0f;
    const float y = originCell ? static_cast<float>(originCell->y) : 0.0f;
    const float w = static_cast<float>(footprintWidth), h = static_cast<float>(footprintHeight);
    // The start moves back and the size grows by the same amount, so the far edge stays put: x 5
    // and width 2 become 4.7 and 2.3, still ending at 7.
    if (type == 41 || type == 42)
        SetPlacement(x - 0.3f, y - 0.2f, 0, w + 0.3f, h + 0.2f);
    else if (type == 28)
        SetPlacement(x, y, -1, w, h);
    else
        SetPlacement(x, y, 0, w, h);
}

// Undoes PlaceOnMap and cuts the ties to people, bonuses, piles and effects. With deleteIt false
// the object survives, but off the building list.
void Building::RemoveFromMap(bool deleteIt)
{
    if (!level)
        return;
    LevelScreen* owner = level;
    owner->buildingList.remove(this);
    // A ghost has not claimed its cells, so it has none to give back.
    if (!isUnplaced)
        ReleaseCells();
    SetInteractive(false);
    if (GetMaxTenants() > 0)
        owner->EvictBuildingOccupants(this);
    ReleaseWorkers(true, false);
    ReleaseConstructors(true);
    LowerAllLoopSounds();
    // For a building that gives a bonus, sources holds the buildings that received it. Its share
    // is taken back from each: an incomeBonus of 0.5 with a givenBonus of 0.25 drops to 0.25.
    if ((givenBonus > 0 || happiness > 0) && !sources.IsEmpty()) {
        for (Building* target : sources) {
            target->incomeBonus -= givenBonus;
            target->happinessPoints -= happiness;
            target->UpdateHappinessLevel(false);
        }
        for (Building* other : owner->buildingList)
            other->sources.Remove(this);
        // This building left the list at the top of the method, so the front one is a building
        // that stays.
        if (!owner->buildingList.empty())
            owner->buildingList.front()->RecalculateBonuses();
    }
    // The pile may outlive the building, so its owner pointer is cleared before the building can
    // be deleted.
    if (bonusItem) {
        if (bonusItem->kind == EntityCollectable)
            static_cast<CollectableResources*>(bonusItem)->owner = nullptr;
        bonusItem = nullptr;
    }
    // The farm animals and the dragon leave with no building to go to.
    if (type == 16 || type == 26)
        for (Creature* creature : creatures)
            creature->PlanTask(2, nullptr);
    Deselect();
    owner->UpdateReachableArea();
    // An emitter with a parent belongs to the level. A cauldron's that never joined has no parent,
    // is still the building's own, and is deleted here.
    if (effectEmitter && effectEmitter->level) {
        // Handed to the level, which deletes it.
        if (effectEmitter->GetParent())
            effectEmitter->level->RemoveEntity(effectEmitter, true);
        else
            delete effectEmitter;
        effectEmitter = nullptr;
    }
    // Has to be last: once the level has deleted the building, no member may be touched.
    if (deleteIt)
        owner->RemoveEntity(this, true);
}

// Besides the reachable area, isWalkable decides whether DropResources may consider this
// building's cells for a pile.
void Building::SetBlocking(bool blocking)
{
    isWalkable = !blocking;
    if (level)
        level->UpdateReachableArea();
}

void Building::SetAreaCorner(int x, int y)
{
    areaCorner = IntPoint(x, y);
    showsArea = true;
}
