// The small timers and phases a building's drawing reads: popups that open and close, the
// busy icon, hover time, the upgrade pulse and star, the site's blinking and the range
// highlight's strength.

#include "Game/buildings/Building.h"

#include "Game/app/Balance.h"
#include "Game/app/Formatting.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/effects/ParticleEmitter.h"
#include "Game/buildings/BuildingButtons.h"
#include "Game/buildings/BuildingTypes.h"
#include "Game/level/LevelScreen.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// Opens toward 1.2 while the condition holds, closes toward 0.2 otherwise, never below 0.2.
void Popup(float& phase, bool open, float rate)
{
    // An open popup stops once it reaches 1.2 and a closed one at 0.2. The last branch serves a
    // closed phase that starts lower, such as 0, and lifts it to 0.2 in one step.
    if (open && phase < 1.2f)
        AdvancePopupPhase(phase, 1.1f, true, rate);
    else if (!open && phase > 0.2f)
        AdvancePopupPhase(phase, 1.1f, false, rate);
    else if (phase < 0.2f)
        phase = 0.2f;
}

// A sequence separate from the one behind the frame animations, also with a constant seed. A range
// without width, such as that of a building with a hitRect width of 0, returns low.
float RandomIn(float low, float high)
{
    static std::minstd_rand random(2718);
    return low < high ? std::uniform_real_distribution<float>(low, high)(random) : low;
}

}  // namespace

// Zero means that the state has no icon; ShowBusyIcon then leaves the activity icon as it was.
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
        // The icon follows the resource that the type yields. Resources 0, 1 and 2 map to the same
        // icons as in ShowSourceIcon, while 4 is known here alone.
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

// Runs at the start of OnUpdate, before the pause test, so these timers move during a script pause
// too. Several of them use 0 as off and count upwards from a small positive start value.
void Building::UpdateVisualTimers(float dt)
{
    if (pressedTime > 0) {
        pressedTime -= dt;
        if (pressedTime < 0)
            pressedHighlight = false;
    }
    if (clickShakeTime > 0)
        clickShakeTime = std::max(0.0f, clickShakeTime - dt);
    UpdateSparkleEffect(dt);
    for (BuildingSparkle& sparkle : sparkles) {
        sparkle.phase += dt * 0.5f;
        if (sparkle.phase > 5)
            sparkle.phase = 0;
    }
    // The last step takes the cooldown below zero, where it stays. UpdateBeacon waits for that
    // negative value.
    if (fireworkCooldown > 0)
        fireworkCooldown -= dt;
    if (upgradeEffectTime > 0) {
        upgradeEffectTime += dt;
        // The star grows during the first unit of time at most, though upgradeEffectTime itself
        // goes on counting.
        if (upgradeEffectTime < 1 && upgradeEffectPhase < 2.4f)
            AdvancePopupPhase(upgradeEffectPhase, 1.7f, true, dt);
    }
    // A positive value starts the wait; after 0.75 the sound plays once and the 0 switches the
    // timer off.
    if (typeSoundDelay > 0) {
        typeSoundDelay += dt;
        if (typeSoundDelay > 0.75f) {
            typeSoundDelay = 0;
            PlayTypeSound();
        }
    }
    workAnimPhase += dt;
    if (workAnimPhase > 2)
        workAnimPhase = 0;
    Popup(noWorkersPhase, lacksWorkers, 1.6f * dt);
    Popup(smilePhase, smileShown, 1.6f * dt);
    // Set after the popups have moved, so noWorkersPhase reacts one frame later. True needs a
    // building that is not operational, does not progress alone, has nobody listed, not even on
    // the way, and is not being removed.
    lacksWorkers = !(IsOperational() || progressesAlone || CountWorkers(false) > 0 || CountConstructors(false) > 0 ||
                     state == StateRemoving);
    if (type == 16 && !isConstructionRequired && state == StateNormal) {
        farmSoundTimer -= dt;
        if (farmSoundTimer <= 0) {
            if (MyGameApp::Instance)
                MyGameApp::Instance->PlaySound(SndBackgroundFarm);
            // A new random pause each time keeps the farm sound from falling into a steady beat.
            farmSoundTimer = RandomIn(15.0f, 20.0f);
        }
    }
    if (!isHidden)
        appearAlpha = std::min(1.0f, appearAlpha + dt);
    if (costFlashShown && costFlashTime < 0.5f) {
        if (costFlashPhase < 1.2f)
            AdvancePopupPhase(costFlashPhase, 1.1f, true, dt);
        else if (costFlashPhase > 0.2f)
            AdvancePopupPhase(costFlashPhase, 1.1f, false, dt);
        else if (costFlashPhase < 0.2f)
            costFlashPhase = 0.2f;
        costFlashTime += dt;
    }
    // Under the pointer the pulse loops. Once the pointer leaves, it ends by the nearer way: from
    // 0.3 it sinks to 0, from 0.7 it runs on past 1 and then drops to 0, where it rests.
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
    // The value -1 marks a building without the pointer, and it is assigned exactly, so comparing
    // floats for equality works. Entering starts at -0.5, which gives half a unit of delay before
    // the loop from 0.001 to 1.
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
    UpdateRiseEffect(dt);
    // The smoke cloud's own motion comes with the overlay that draws it.
}

// Plays a hidden object's appearing, with time running up, or its vanishing, with time running
// down. The two phases share the clock but have their own durations, which must not be 0 since
// both divide it.
void Building::UpdateSparkleEffect(float dt)
{
    HiddenObjectEffect& effect = hoEffect;
    if (!effect.runningA && !effect.runningB)
        return;
    effect.time += effect.vanishing ? -dt : dt;
    effect.phaseA = effect.time / effect.durationA;
    effect.phaseB = effect.time / effect.durationB;
    // The end lies above 1 when appearing and below 0 when vanishing, because the clock runs the
    // other way.
    const auto passed = [&effect](float phase) { return effect.vanishing ? phase < 0 : phase > 1; };
    if (effect.runningA && passed(effect.phaseA))
        effect.runningA = false;
    // The end of the second phase settles the building: hidden after vanishing, interactive after
    // appearing. Clearing runningB first makes this happen once per effect.
    if (effect.runningB && passed(effect.phaseB)) {
        effect.runningB = false;
        if (effect.vanishing)
            SetHidden(true);
        else
            SetInteractive(true);
    }
    // A smooth bump over phaseA: 0 gives 0, 0.25 gives 0.5, 0.5 gives the full 1, and 1 is back at
    // 0.
    effect.flash = 1 - (std::cos(2 * 3.14159265f * effect.phaseA) + 1) / 2;
    // Each point is (x, depth): it turns about the vertical axis.
    const float turn = dt * 0.5f * (effect.vanishing ? -1.0f : 1.0f);
    const float c = std::cos(turn), sn = std::sin(turn);
    for (Vector2& point : effect.points) {
        // The copy is needed because x is overwritten before y is worked out from the old x.
        const Vector2 old = point;
        point.x = old.x * c - old.y * sn;
        point.y = old.x * sn + old.y * c;
    }
}

// Zero means off. A positive riseTime runs to 2.5, shows the smile after 0.5 and lets the
// particles climb meanwhile.
void Building::UpdateRiseEffect(float dt)
{
    if (riseTime <= 0)
        return;
    riseTime += dt;
    // The smileShown flag makes this a single event. CountDownFire clears the flag, so a fire
    // during the rise can let the smile come up again.
    if (riseTime > 0.5f && !smileShown) {
        smileShown = true;
        // Starts from the closed size, so Popup opens the smile from there on the next frames.
        smilePhase = 0.2f;
        if (smileEmitter && !smileEmitter->IsActive()) {
            smileEmitter->Start();
            if (MyGameApp::Instance)
                MyGameApp::Instance->PlaySound(SndSmileAppeared);
        }
    }
    if (riseTime > 2.5f) {
        riseTime = 0;
        return;
    }
    const float w = hitRect.width;
    for (RiseParticle& particle : riseParticles) {
        particle.y -= dt * particle.speed;
        // Up is negative y. A particle past its limit starts again below, in the middle 80 percent
        // of the width: for a width of 100, x falls between 10 and 90.
        if (-particle.y > particle.limit) {
            particle.x = RandomIn(0.0f, 0.8f * w) + 0.1f * w;
            particle.y = RandomIn(0.0f, 30.0f);
        }
    }
}

// In touch mode the press highlight takes the place of hovering. Without an app or a widget
// manager the plain hovered flag decides.
bool Building::IsHoveredNow() const
{
    const WidgetManager* root = MyGameApp::Instance ? MyGameApp::Instance->GetWidgetManager() : nullptr;
    return root && root->IsTouchMode() ? pressedHighlight : hovered;
}

void Building::UpdateHover()
{
    const bool over = IsHoveredNow();
    if (over && !isHoverIconShown && hoverHighlight) {
        const WidgetManager* root = MyGameApp::Instance ? MyGameApp::Instance->GetWidgetManager() : nullptr;
        const IntPoint mouse = root ? root->GetMousePosition() : IntPoint();
        // Optionally the icon waits for the pointer to rest.
        const bool resting = mouse.x == lastMousePos.x && mouse.y == lastMousePos.y;
        // Stored after the comparison, so the next frame compares against this one's position.
        lastMousePos = mouse;
        if (!Balance::showButtonThenMouseIsStop || resting)
            isHoverIconShown = true;
    } else if (!over && isHoverIconShown) {
        isHoverIconShown = false;
        // A position off the screen, so that the first frame of the next visit does not pass as a
        // resting pointer.
        lastMousePos = IntPoint(-100, -100);
    }
    // Suppression lasts for one stay of the pointer; leaving the building or a bonus item
    // appearing lifts it.
    if (!over || bonusItem)
        hoverIconSuppressed = false;
}

// Returns true when the building offers an action for the pointer or the dragged entity, even one
// that is refused. UpdateIcons uses this answer for the action timer and the hint.
bool Building::ShowClickActionIcon()
{
    if (!((isHoverIconShown && !hoverIconSuppressed) || isDropTarget) || !IsInteractive())
        return false;
    int action = 0;
    const bool allowed = GetActionFor(action, isDropTarget ? dropCandidate : nullptr);
    if (action == 0)
        return false;
    iconIsAction = true;
    iconActionAllowed = allowed;
    SetCursorKind(allowed ? 2 : 3);
    // A refused action shows its information at once: the timer is raised to the point where the
    // waiting time is already over.
    if (IsHoveredNow() && !allowed)
        infoShowTime = std::max(infoShowTime, Balance::InfoAppearTime);
    activityIcon = action;
    activityIconShown = true;
    return true;
}

void Building::ShowBusyIcon()
{
    const bool operational = IsOperational();
    const bool workerPresent = CountWorkers(true) > 0;
    const bool constructorPresent = CountConstructors(true) > 0;
    // An icon chosen by ShowClickActionIcon wins, which is why that method has to run first.
    if (activityIconShown || state == StateUpgradingAlone || type == 22)
        return;
    if (!(!operational || progress > 0 || (state == StateServing && serviceVisitsLeft > 0) ||
          (state != StateNormal && workerPresent)))
        return;
    // Set even when the state has no icon. UpdateInfoTimers reads it and drops infoShowTime to 0
    // at once instead of letting it run down.
    busyIconChosen = true;
    const int icon = GetStateIcon();
    // Separates work that is going on from work that waits for somebody: humans have to be at the
    // building, or it progresses alone, or visits are left to serve.
    iconIsAction = (!operational && constructorPresent) || (!operational && progressesAlone) ||
                   (state == StateServing && serviceVisitsLeft > 0) || (operational && workerPresent);
    if (icon != 0) {
        activityIcon = icon;
        activityIconShown = true;
    }
}

void Building::ShowSourceIcon()
{
    // Applies while humans are listed but none of them is at work yet, and gives way to an icon
    // chosen earlier.
    if (activityIconShown || !isSource || humans.empty() || CountWorkers(true) > 0)
        return;
    switch (GetProducedResource()) {
    case 0:
        activityIcon = 24;
        break;
    case 1:
        activityIcon = 23;
        break;
    case 2:
        activityIcon = 25;
        break;
    default:
        activityIcon = 0;
        break;
    }
    iconIsAction = true;
    // For a resource without an icon the choice stays empty, and the popup closes.
    activityIconShown = activityIcon != 0;
    SetCursorKind(IsInteractive() ? 2 : 3);
}

void Building::SetCursorKind(int kind)
{
    if (MyGameApp::Instance)
        MyGameApp::Instance->SetCursor(kind);
}

// Both timers stop 0.25 above InfoAppearTime. With an InfoAppearTime of 0.5 they stop at 0.75, so
// once the pointer leaves they need 0.25 to sink to 0.5 and then go straight to 0, which bridges
// short gaps.
void Building::UpdateInfoTimers(float dt)
{
    const float appear = Balance::InfoAppearTime;
    if (((isHoverIconShown && !hoverIconSuppressed) || isDropTarget) && IsInteractive()) {
        // Dragging an entity holds this timer, so the range highlight does not come up by itself
        // during a drag.
        if (!(level && level->draggedEntity))
            infoHoverTime = std::min(infoHoverTime + dt, appear + 0.25f);
        infoShowTime = std::min(infoShowTime + dt, appear + 0.25f);
        // The request flag keeps the list of targets from being gathered again in each frame of
        // the same stay.
        if (infoHoverTime >= appear && !rangeHighlightRequested) {
            Array<Building*> targets;
            if (IsWaitingSite())
                GetBonusSources(targets, true);
            else
                targets = sources;
            ShowRangeHighlight(targets);
        }
        return;
    }
    if (infoShowTime > appear && !busyIconChosen) {
        infoShowTime -= dt;
    } else {
        infoShowTime = 0;
        infoFlags[0] = false;
    }
    if (hoverIconSuppressed || infoHoverTime <= appear) {
        infoHoverTime = 0;
        infoFlags[0] = infoFlags[1] = false;
    } else {
        infoHoverTime -= dt;
    }
}

void Building::UpdateBeacon(float dt)
{
    beaconKind = 0;
    if (bonusItem && Balance::bonusDropWay != BonusOnGrass)
        beaconKind = 2;
    else if ((serviceDemand && !IsSelected()) ||
             (type == 0 && level && level->itemBonuses.fireworks && fireworkCooldown < 0))
        beaconKind = 1;
    // The last kind is remembered because beaconKind drops to 0 at once while the button still
    // needs time to close.
    if (beaconKind != 0)
        lastBeaconKind = beaconKind;
    if (!actionButton)
        return;
    float& phase = actionButton->popupPhase;
    if (beaconKind != 0 && phase <= 1.2f)
        AdvancePopupPhase(phase, 1.1f, true, 1.6f * dt);
    else if ((beaconKind == 0 || beaconKind == 1) && phase > 0)
        AdvancePopupPhase(phase, 1.1f, false, 1.6f * dt);
    // The button takes clicks once it is larger than the closed size, not while it has all but
    // vanished.
    actionButton->SetClickable(phase > 0.2f);
}

// The order sets the priority. The flags are cleared first, then the click icon, the busy icon and
// the source icon get their turn, and the later two step back when an icon is already shown.
void Building::UpdateIcons(float dt)
{
    UpdateHover();
    activityIconShown = false;
    busyIconChosen = false;
    const bool clickIcon = ShowClickActionIcon();
    // While suppressed under the pointer, the icon of the earlier frames stays instead of closing.
    if (isHoverIconShown && hoverIconSuppressed && activityIcon != 0)
        activityIconShown = true;
    ShowBusyIcon();
    ShowSourceIcon();
    Popup(activityIconPhase, activityIconShown, 1.6f * dt * Balance::SpeedShowIconForBuilding);
    // The icon number outlives activityIconShown so that it can still be drawn while shrinking; it
    // is cleared once the popup is closed.
    if (!activityIconShown && activityIconPhase <= 0.2f && activityIcon != 0) {
        activityIconPhase = 0.2f;
        activityIcon = 0;
    }
    // Counts from the moment the popup is fully open and starts over when the action goes away.
    if (clickIcon && activityIconPhase >= 1.2f && iconIsAction)
        activityIconTime += dt;
    else
        activityIconTime = 0;
    UpdateInfoTimers(dt);
    const bool hintShown = isHoverIconShown && clickIcon && IsInteractive();
    const WidgetManager* root = MyGameApp::Instance ? MyGameApp::Instance->GetWidgetManager() : nullptr;
    // Touch fades the hint in four times faster: a dt of 0.05 reaches 1 in one frame, against four
    // frames with a mouse. Fading out runs at 5 in both modes.
    const float hintRate = root && root->IsTouchMode() ? 20.0f : 5.0f;
    actionHintAlpha = hintShown ? std::min(1.0f, actionHintAlpha + dt * hintRate)
                                : std::max(0.0f, actionHintAlpha - dt * 5.0f);
    StartWorkDust();
    if (Balance::notConstructedBuildingBlinkThenMouseIsOver && isConstructionRequired) {
        const float step = dt * Balance::NotConstructedBuildingBlinkSpeed;
        blinkAmount = hovered ? std::min(1.0f, blinkAmount + step) : std::max(0.0f, blinkAmount - step);
        // The blinking clock starts when the fade is complete and resets when it is gone. In
        // between it holds its value, so the blink does not jump as the pointer leaves.
        if (blinkAmount >= 1)
            blinkTime += dt;
        else if (blinkAmount <= 0)
            blinkTime = 0;
    }
    UpdateBeacon(dt);
}

void Building::StartWorkDust()
{
    // Smoke already running is left alone, and a constructor must have arrived, since those still
    // walking raise no dust.
    if (smoke.active || CountConstructors(true) <= 0)
        return;
    const bool clearing = type == 28 && state == StateDemolishing && visualType != 39;
    const bool building = (state == StateConstructing || state == StateUpgrading ||
                           (state == StateDemolishing && type != 28)) && type != 18;
    if (clearing || building)
        SetSmokeEffect(1);
}

void Building::SetSmokeEffect(int mode)
{
    smokeMode = mode;
    // Particles of the earlier mode are dropped, so the new one starts empty.
    smoke.particles.Clear();
}

void Building::UpdateRangeHighlight(float dt)
{
    if (rangeHighlightRequested && !hovered)
        HideRangeHighlight();
    const float target = rangeHighlightRequested ? 1.0f : 0.0f;
    // At a rate of 4 the full fade takes 0.25. The clamp to the target keeps a long frame from
    // overshooting and flickering.
    if (rangeHighlightAlpha < target)
        rangeHighlightAlpha = std::min(target, rangeHighlightAlpha + 4 * dt);
    else
        rangeHighlightAlpha = std::max(target, rangeHighlightAlpha - 4 * dt);
}

void Building::UpdateFloatingTexts(float dt)
{
    // Runs backwards because RemoveAt shifts the later entries, which have been handled by then. A
    // notice waits out its delay before it ages, and then lives for 1 / 1.5, about 0.67.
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
