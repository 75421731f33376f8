// The small timers and phases a building's drawing reads: popups that open and close, the
// busy icon, hover time, the upgrade pulse and star, the site's blinking and the range
// highlight's strength.

#include "Game/buildings/Building.h"

#include "Game/app/Balance.h"
#include "Game/app/Formatting.h"
#include "Game/buildings/BuildingTypes.h"
#include "Game/level/LevelScreen.h"

#include <algorithm>

namespace {

// Opens toward 1.2 while the condition holds, closes toward 0.2 otherwise, never below 0.2.
void Popup(float& phase, bool open, float rate)
{
    if (open && phase < 1.2f)
        AdvancePopupPhase(phase, 1.1f, true, rate);
    else if (!open && phase > 0.2f)
        AdvancePopupPhase(phase, 1.1f, false, rate);
    else if (phase < 0.2f)
        phase = 0.2f;
}

}  // namespace

int Building::GetStateIcon()
{
    switch (state) {
    case StateConstructing:
        return 17;
    case StateRestoring:
        return 13;
    case StateUpgrading:
        return 15;
    case StateDemolishing:
        return 18;
    case StateExploring:
        return 20;
    case StateCaveWork:
        return 21;
    case StateExtinguishing:
        return 14;
    case StateServing:
        switch (type) {
        case 22:
            return 3;
        case 23:
            return 4;
        case 24:
            return 6;
        case 25:
            return 5;
        case 26:
            return 7;
        default:
            return 0;
        }
    case StatePurchasing:
        return 19;
    case StateHarvesting:
        switch (GetBuildingTypeResource(type)) {
        case 0:
            return 24;
        case 1:
            return 23;
        case 2:
            return 25;
        case 4:
            return 26;
        default:
            return 0;
        }
    case StateTimed:
        return 27;
    case StateCelebrating:
        return 28;
    case StateUndoing:
        return 2;
    default:
        return 0;
    }
}

void Building::UpdateVisualTimers(float dt)
{
    if (pressedTime > 0) {
        pressedTime -= dt;
        if (pressedTime < 0)
            pressedHighlight = false;
    }
    if (clickShakeTime > 0)
        clickShakeTime = std::max(0.0f, clickShakeTime - dt);
    for (BuildingSparkle& sparkle : sparkles) {
        sparkle.phase += dt * 0.5f;
        if (sparkle.phase > 5)
            sparkle.phase = 0;
    }
    if (fireworkCooldown > 0)
        fireworkCooldown -= dt;
    if (upgradeEffectTime > 0) {
        upgradeEffectTime += dt;
        if (upgradeEffectTime < 1 && upgradeEffectPhase < 2.4f)
            AdvancePopupPhase(upgradeEffectPhase, 1.7f, true, dt);
    }
    workAnimPhase += dt;
    if (workAnimPhase > 2)
        workAnimPhase = 0;
    Popup(noWorkersPhase, lacksWorkers, 1.6f * dt);
    Popup(smilePhase, smileShown, 1.6f * dt);
    lacksWorkers = !(IsOperational() || progressesAlone || CountWorkers(false) > 0 || CountConstructors(false) > 0 ||
                     state == StateRemoving);
    if (!isHidden)
        appearAlpha = std::min(1.0f, appearAlpha + dt);
    if (Balance::ShowPossibleUpgrading) {
        if (hovered) {
            upgradePulse += dt / 2;
            if (upgradePulse > 1)
                upgradePulse = 0.01f;
        } else if (upgradePulse < 0.5f) {
            upgradePulse = std::max(0.0f, upgradePulse - dt / 2);
        } else {
            upgradePulse += dt / 2;
            if (upgradePulse > 1)
                upgradePulse = 0;
        }
    }
    if (!hovered)
        hoverTime = -1;
    else if (hoverTime == -1)
        hoverTime = -0.5f;
    else {
        hoverTime += dt;
        if (hoverTime > 1)
            hoverTime = 0.001f;
    }
    if (isBurning) {
        fireAnimPhase += dt;
        if (fireAnimPhase > 1.5f)
            fireAnimPhase = 0;
    }
}

void Building::UpdateIcons(float dt)
{
    activityIconShown = false;
    // The icon of a click's action waits for the action rules; a busy building shows its state.
    const bool operational = IsOperational();
    const bool workerPresent = CountWorkers(true) > 0;
    const bool constructorPresent = CountConstructors(true) > 0;
    if (state != StateUpgradingAlone &&
        (!operational || progress > 0 || (state == StateServing && serviceVisitsLeft > 0) ||
         (state != StateNormal && workerPresent)) &&
        type != 22) {
        const int icon = GetStateIcon();
        iconIsAction = (!operational && constructorPresent) || (!operational && progressesAlone) ||
                       (state == StateServing && serviceVisitsLeft > 0) || (operational && workerPresent);
        if (icon != 0) {
            activityIcon = icon;
            activityIconShown = true;
        }
    }
    Popup(activityIconPhase, activityIconShown, 1.6f * dt * Balance::SpeedShowIconForBuilding);
    if (!activityIconShown && activityIconPhase <= 0.2f && activityIcon != 0) {
        activityIconPhase = 0.2f;
        activityIcon = 0;
    }
    // Only the click action's icon counts its time.
    activityIconTime = 0;
    if (Balance::notConstructedBuildingBlinkThenMouseIsOver && isConstructionRequired) {
        const float step = dt * Balance::NotConstructedBuildingBlinkSpeed;
        blinkAmount = hovered ? std::min(1.0f, blinkAmount + step) : std::max(0.0f, blinkAmount - step);
        if (blinkAmount >= 1)
            blinkTime += dt;
        else if (blinkAmount <= 0)
            blinkTime = 0;
    }
}

void Building::UpdateRangeHighlight(float dt)
{
    if (rangeHighlightRequested && !hovered)
        HideRangeHighlight();
    const float target = rangeHighlightRequested ? 1.0f : 0.0f;
    if (rangeHighlightAlpha < target)
        rangeHighlightAlpha = std::min(target, rangeHighlightAlpha + 4 * dt);
    else
        rangeHighlightAlpha = std::max(target, rangeHighlightAlpha - 4 * dt);
}

void Building::UpdateFloatingTexts(float dt)
{
    for (int i = floatingTexts.GetCount() - 1; i >= 0; --i) {
        ResourceNotice& text = floatingTexts[i];
        if (text.delay > 0) {
            text.delay -= dt;
            continue;
        }
        text.age += dt * 1.5f;
        if (text.age >= 1)
            floatingTexts.RemoveAt(i);
    }
}
