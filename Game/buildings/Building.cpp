#include "Game/buildings/Building.h"

#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/resources/Animation.h"
#include "Engine/runtime/resources/Image.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/app/Balance.h"
#include "Engine/runtime/audio/AudioInterface.h"
#include "Game/buildings/BuildingButtons.h"
#include "Game/buildings/BuildingTypes.h"
#include "Game/creatures/Human.h"
#include "Game/effects/AttachedEmitter.h"
#include "Game/effects/ParticleEmitter.h"
#include "Game/effects/decor/ButterflySwarm.h"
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

void Detach(Widget* widget)
{
    if (widget && widget->GetParent())
        widget->GetParent()->RemoveChild(widget);
}

// An entity the building owns is in a level while the level holds it as a child.
bool IsInLevel(const LevelEntity* entity)
{
    return entity && entity->GetParent() && entity->level &&
           entity->GetParent() == static_cast<const WidgetContainer*>(entity->level);
}

// An entity the building owns leaves its level, which would otherwise delete it too.
void TakeOutOfLevel(LevelEntity* entity)
{
    if (IsInLevel(entity))
        entity->level->RemoveEntity(entity, false);
}

template <class Entity>
void TakeOutAndDelete(Entity*& entity)
{
    TakeOutOfLevel(entity);
    delete entity;
    entity = nullptr;
}

}  // namespace

Building::~Building()
{
    delete typeSound;
    for (ParticleEmitter*& emitter : fireworkEmitters)
        DetachAndDelete(emitter);
    TakeOutAndDelete(fireEmitter);
    TakeOutAndDelete(effectEmitter);
    TakeOutAndDelete(butterflyEffect);
    delete hitMask;
    for (WorkerIconButton* icon : workerIcons) {
        Detach(icon);
        delete icon;
    }
    Detach(actionButton);
    delete actionButton;
    DetachAndDelete(smileEmitter);
    DetachAndDelete(upgradeEmitter);
    DetachAndDelete(cauldronEmitter);
    DetachAndDelete(dragonNestEffect);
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
    // Effects placed before the building joined the level are moved behind it in the entity
    // list, so that when the level lets its entities go the building takes them out first.
    for (LevelEntity* effect : {static_cast<LevelEntity*>(fireEmitter), static_cast<LevelEntity*>(effectEmitter),
                                static_cast<LevelEntity*>(butterflyEffect)})
        if (IsInLevel(effect) && effect->level == level) {
            level->RemoveEntity(effect, false);
            level->AddEntity(effect);
        }
}

void Building::Unregister()
{
    for (ParticleEmitter* emitter : fireworkEmitters)
        Detach(emitter);
    TakeOutOfLevel(fireEmitter);
    TakeOutOfLevel(butterflyEffect);
    // The torches are the building's too: the level must not delete them after it.
    TakeOutOfLevel(effectEmitter);
    if (range > 0)
        HideRangeHighlight();
    for (WorkerIconButton* icon : workerIcons)
        Detach(icon);
    Detach(actionButton);
    Detach(smileEmitter);
    Detach(upgradeEmitter);
    Detach(cauldronEmitter);
    Detach(dragonNestEffect);
    if (IsInLevel(extraEffect))
        extraEffect->level->RemoveEntity(extraEffect, true);
    extraEffect = nullptr;
    LowerAllLoopSounds();
    // However it leaves, a placed building leaves no cell that points at it.
    ReleaseCells();
    if (level) {
        // No human keeps a step, a home or a booking of a building that is gone.
        Human::ForgetEverywhere(level, this);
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

void ComputeServiceQueueSquares(Array<Building*>& /*buildings*/) {}
