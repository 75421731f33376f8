#include "Game/buildings/Building.h"

#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/resources/Animation.h"
#include "Engine/runtime/resources/Image.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/app/Balance.h"
#include "Game/buildings/BuildingTypes.h"
#include "Game/effects/ParticleEmitter.h"
#include "Game/goals/ResourceTypes.h"
#include "Game/level/HintArrowLayer.h"
#include "Game/level/LevelScreen.h"
#include "Game/level/LevelTopLayer.h"

#include <algorithm>
#include <random>

namespace {

// Where a gem vein glints, relative to its image.
constexpr float GemSparkles[9][2] = {{36, 10}, {37, 23}, {56, 20}, {28, 30}, {38, 33},
                                     {54, 35}, {17, 51}, {32, 51}, {53, 53}};

// The named sequence, or the animation's first when it has none of that name.
AnimationSequence* FirstOr(const Animation* animation, const char* name)
{
    if (AnimationSequence* sequence = animation->FindSequence(name, true))
        return sequence;
    return animation->GetSequences().IsEmpty() ? nullptr : animation->GetSequences()[0];
}

float RandomIn(float low, float high)
{
    static std::minstd_rand random(12345);
    return std::uniform_real_distribution<float>(low, high)(random);
}

}  // namespace

Building::Building(int type) : LevelEntity(BuildingEntityKind), type(type), visualType(type)
{
    inputGroup = BuildingInputGroup;
    shineDuration = Balance::BuildingShiningShineTime;
    shineGap = Balance::BuildingShiningPauseTime;
    const Array<int>& bright = Balance::BuildingShiningBright;
    if (bright.GetCount() >= 3) {
        shineRed = bright[0];
        shineGreen = bright[1];
        shineBlue = bright[2];
    }
    selectable = false;
    hoverHighlight = true;
    fireworkCooldown = Balance::FireworkBoostReloadTime;
    // Wheat fields and their crop let walkers through.
    isWalkable = type == 19 || type == 20 || type == 21;
    isSpecialSite = IsSpecialSiteType(type);
    keepsSiteOnCancel = isSpecialSite;
    isForesterHut = type == 15;
    if (!IsInvalidBuildingType(type)) {
        balance = &Balance::GetBuildingSettings(type);
        if (const BuildingUpgradeSettings* row = Row(0)) {
            resourceDeposit = row->resourceDeposit;
            range = row->range;
            damage = row->damage;
            givenBonus = row->givenBonus;
            happiness = row->happiness;
            footprintWidth = FootprintCells(row->squaresOccupied.width);
            footprintHeight = FootprintCells(row->squaresOccupied.height);
        }
    }
    isSource = resourceDeposit > 0 && type != 0;
    if (IsCatalogMemoryEfficient() && !IsInvalidBuildingType(type))
        LoadBuildingType(type, level ? level->decorSetting : 1);
    ChooseImageSet();
    UpdateImages();
    displayName = GetDisplayName();
    switch (type) {
    case 21:
        SetInteractive(false);
        hoverHighlight = false;
        frameTimer = RandomIn(Balance::WheatNextAnimPeriod.min, Balance::WheatNextAnimPeriod.max);
        break;
    case 16:
        farmSoundTimer = RandomIn(15.0f, 20.0f);
        break;
    case 13:
        SetInteractive(false);
        break;
    case 53:
        for (const auto& at : GemSparkles)
            sparkles.Add(BuildingSparkle{at[0], at[1], RandomIn(0.0f, 3.0f)});
        break;
    default:
        break;
    }
    if (Animation* hourglass = ResInGame.iconHourglass) {
        rotateSequence = FirstOr(hourglass, "Rotate");
        staticSequence = FirstOr(hourglass, "Static");
    }
    if (type == 0)
        for (ParticleEmitter*& emitter : fireworkEmitters)
            emitter = new ParticleEmitter(16, nullptr);
}

namespace {

void DetachAndDelete(ParticleEmitter*& emitter)
{
    if (emitter && emitter->GetParent())
        emitter->GetParent()->RemoveChild(emitter);
    delete emitter;
    emitter = nullptr;
}

void Detach(ParticleEmitter* emitter)
{
    if (emitter && emitter->GetParent())
        emitter->GetParent()->RemoveChild(emitter);
}

}  // namespace

Building::~Building()
{
    for (ParticleEmitter*& emitter : fireworkEmitters)
        DetachAndDelete(emitter);
    DetachAndDelete(smileEmitter);
    DetachAndDelete(upgradeEmitter);
    DetachAndDelete(cauldronEmitter);
    DetachAndDelete(dragonNestEffect);
    delete hitMask;
}

const BuildingUpgradeSettings* Building::Row(int index) const
{
    if (!balance || index < 0 || index >= balance->upgrades.GetCount())
        return nullptr;
    return &balance->upgrades[index];
}

void Building::Register()
{
    LevelEntity::Register();
    if (!level)
        return;
    if (!level->buildingArray.Contains(this))
        level->buildingArray.Add(this);
    if (type == 0)
        level->mainBuilding = this;
    // Made while no level was current: the season is known only now.
    if (!seasonKnown) {
        ChooseImageSet();
        UpdateImages();
    }
    if (level->topLayer)
        for (ParticleEmitter* emitter : fireworkEmitters)
            if (emitter && !emitter->GetParent())
                level->topLayer->AddChild(emitter);
    if (!originCell)
        originCell = level->GetCell(0, 0);
}

void Building::Unregister()
{
    for (ParticleEmitter* emitter : fireworkEmitters)
        Detach(emitter);
    if (range > 0)
        HideRangeHighlight();
    Detach(smileEmitter);
    Detach(upgradeEmitter);
    Detach(cauldronEmitter);
    Detach(dragonNestEffect);
    if (level) {
        level->buildingArray.Remove(this);
        level->buildingList.remove(this);
        if (level->mainBuilding == this)
            level->mainBuilding = nullptr;
    }
    LevelEntity::Unregister();
}

WString Building::GetDisplayName()
{
    return GetBuildingDisplayName(type);
}

void Building::SetHidden(bool hidden)
{
    if (hidden == isHidden)
        return;
    if (!hidden) {
        isDormant = false;
        hiddenByScript = false;
    }
    isHidden = hidden;
    // A building shown at the level's start is there at once; later ones fade in.
    appearAlpha = level && level->elapsedPlayTime < 1.0f ? 1.0f : 0.0f;
    SetVisible(!hidden);
    hoverHighlight = !hidden;
    if (!hidden) {
        frameIndex = 0;
        UpdateImages();
        if (type == 26 && isConstructionRequired && !dragonNestEffect && level && level->hintArrowLayer) {
            dragonNestEffect = new ParticleEmitter(2, this);
            dragonNestEffect->SetPosition(Round(rect.x + hitRect.x + hitRect.width / 2),
                                          Round(rect.y + hitRect.y + hitRect.height / 2));
            level->hintArrowLayer->AddChild(dragonNestEffect);
            dragonNestEffect->Start();
        }
    }
}

void Building::SetActive(bool active)
{
    isActive = active;
    dimTint = !active;
    frameTimer = 0;
    frameIndex = 0;
}

ResourceSet& Building::GetActionCost(ResourceSet& out, int kind)
{
    out.Clear();
    const BuildingUpgradeSettings* first = Row(0);
    if (!first)
        return out;
    switch (kind) {
    case 1:
    case 7:
    case 10:
    case 11:
    case 14:
        out = first->cost;
        break;
    case 2:
        out = first->cost.Scaled(0.5f);
        break;
    case 3:
        if (const BuildingUpgradeSettings* next = Row(upgradeLevel + 1))
            out = next->cost;
        break;
    default:
        break;
    }
    return out;
}

bool Building::TryBuy()
{
    ResourceSet cost;
    GetActionCost(cost, 1).Scale(-1.0f);
    if (!level || !level->CanAfford(cost))
        return false;
    PlaceOnMap();
    if (!cost.IsEmpty() && level->ChangeResources(cost, this, false))
        level->constructionSpending -= cost.GetAmount(ResourceGold) + cost.GetAmount(ResourceWood);
    return true;
}

void ComputeServiceQueueSquares(Array<Building*>& /*buildings*/) {}
