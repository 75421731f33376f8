// The end of a building action: back to the normal state, the action's result, and what every
// completion refreshes afterwards.

#include "Game/buildings/Building.h"

#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/Balance.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/buildings/BuildingTypes.h"
#include "Game/effects/ParticleEmitter.h"
#include "Game/level/GridCell.h"
#include "Game/level/LevelEvents.h"
#include "Game/level/LevelScreen.h"

namespace {

void Play(Sound* sound)
{
    if (MyGameApp::Instance)
        MyGameApp::Instance->PlaySound(sound);
}

bool InTouchMode()
{
    const WidgetManager* root = MyGameApp::Instance ? MyGameApp::Instance->GetWidgetManager() : nullptr;
    return root && root->IsTouchMode();
}

}  // namespace

// SetNormalState runs before the steps of the finished kind, so everything after it branches on
// the kind argument and not on the building's state.
void Building::OnActionFinished(int kind)
{
    progress = 0;
    hoverIconSuppressed = false;
    if (InTouchMode())
        pressedHighlight = false;
    ResetCostFlash();
    // Serving and undoing leave the last end time and both fire flags alone, so undoing an action
    // on a burnt-out building leaves it burnt out.
    if (kind != StateServing && kind != StateUndoing) {
        lastActionEndTime = level ? level->levelClock : 0.0f;
        isBurnOut = false;
        isBurning = false;
    }
    progressesAlone = false;
    SetNormalState();
    switch (kind) {
    case StateConstructing:
        FinishConstruction();
        break;
    case StateUpgrading:
        FinishUpgrade();
        break;
    default:
        // The other kinds' own steps come with the workers, fire, production and services.
        break;
    }
    // Demolishing and serving end here: no workers are released, no bonuses recalculated and no
    // level event fired from this path.
    if (kind != StateDemolishing && kind != StateServing)
        RefreshAfterAction(kind);
}

void Building::ResetCostFlash()
{
    costFlashShown = false;
    costFlashPhase = 0.2f;
    costFlashTime = 0;
}

void Building::FinishConstruction()
{
    Play(SndConstructionFinish);
    // The bath and the lounge start their sound a moment later.
    if (type == 24 || type == 25)
        typeSoundDelay = 0.001f;
    else
        PlayTypeSound();
    // This must be cleared before RefreshAfterAction calls UpdateImages, which shows the first
    // construction frame as the body for as long as the flag is set.
    keepsSiteOnCancel = false;
    wasConstructed = true;
    lastDropTime = level ? level->levelClock : 0.0f;
    // The entity flag by which a waiting site ignores the player comes with the map's sites.
    isConstructionRequired = false;
    // A finished bridge stops blocking its cells.
    if (IsBridgeType(type))
        SetBlocking(false);
    ReleaseTypeImages();
}

void Building::FinishUpgrade()
{
    // The level goes up first because the star position below, and later the settings row and the
    // images, are all looked up by the new level. It counts even when the return below skips the
    // effect.
    ++upgradeLevel;
    if (!level || level->presentationClock <= 1.0f)
        return;
    // Any value above zero starts the star's pop in DrawDecorations, and the phase of 0.2 makes
    // the star begin at a fifth of its size and fully transparent.
    upgradeEffectTime = 0.001f;
    upgradeEffectPhase = 0.2f;
    if (upgradeEmitter && originCell) {
        // Over the new star of the row drawn along the footprint's lower edge.
        const GridCell* corner = level->GetCell(originCell->x, originCell->y + footprintHeight - 1);
        const Vector2 cell(corner->boxX, corner->boxY);
        const float halfW = ResInGame.star ? ResInGame.star->GetWidth() / 2.0f : 0.0f;
        const float halfH = ResInGame.star ? ResInGame.star->GetHeight() / 2.0f : 0.0f;
        // The new star's index in the row, counted from zero. At level 2 the step is 1, so the
        // emitter sits 28 pixels right and 17 down from the cell's box corner, plus half a star;
        // DrawDecorations uses the same 10, 18 and 7.
        const float step = static_cast<float>(upgradeLevel - 1);
        upgradeEmitter->SetPosition(static_cast<float>(static_cast<int>(cell.x + 10 + step * 18 + halfW)),
                                    static_cast<float>(static_cast<int>(cell.y + 10 + step * 7 + halfH)));
        upgradeEmitter->Start();
    }
    SetSmokeEffect(0);
}

// Stats, workers, bonuses and images are brought up to date before the event is fired, so whoever
// receives it finds the building in its final form.
void Building::RefreshAfterAction(int kind)
{
    // Without a row for this level the old range and damage stay.
    if (const BuildingUpgradeSettings* current = Row(upgradeLevel)) {
        range = current->range;
        damage = current->damage;
    }
    // The given bonus is read from the first row at every upgrade level.
    if (const BuildingUpgradeSettings* first = Row(0))
        givenBonus = first->givenBonus;
    ReleaseConstructors(true);
    // After these kinds the workers stay whatever the limit; after the others they are released
    // only if the building now takes none.
    const bool keepsWorkers = kind == 0 || kind == 4 || kind == StateExtinguishing || kind == 16 || kind == StateUndoing;
    if (!keepsWorkers && GetMaxWorkers() == 0)
        ReleaseWorkers(true, false);
    RecalculateBonuses();
    UpdateImages();
    if (!level)
        return;
    switch (kind) {
    case StateConstructing:
        level->FireConstructionEvent(LevelEvent::Constructed, this);
        break;
    case StateRestoring:
        level->FireConstructionEvent(LevelEvent::Restored, this);
        break;
    case StateUpgrading:
    case StateUpgradingAlone:
        level->FireConstructionEvent(LevelEvent::Upgraded, this);
        break;
    case StateExtinguishing:
        level->FireConstructionEvent(LevelEvent::Extinguished, this);
        break;
    default:
        break;
    }
}

// The bitmaps belong to the visual type and are shared by its buildings, so they are unloaded only
// when no other building in either level list still waits as a site or keeps its site. Without a
// level there is nobody to ask and they are unloaded at once.
void Building::ReleaseTypeImages()
{
    if (IsInvalidBuildingType(visualType))
        return;
    if (level) {
        const auto stillNeeded = [this](const Building* other) {
            return other != this && other->visualType == visualType &&
                   (other->isConstructionRequired || other->keepsSiteOnCancel);
        };
        for (const Building* other : level->buildingArray)
            if (stillNeeded(other))
                return;
        for (const Building* other : level->buildingList)
            if (stillNeeded(other))
                return;
    }
    BuildingTypeInfo& info = BuildingTypeInfos[visualType];
    // Only the pixels are unloaded; the pointers stay in the type table.
    for (Bitmap* frame : info.constructionFrames)
        if (frame)
            frame->Unload();
    for (Bitmap* single : {info.toBuild, info.toBuildGray, info.pitSign, info.pitSignGray})
        if (single)
            single->Unload();
}
