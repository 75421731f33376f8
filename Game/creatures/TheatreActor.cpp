/*
 * Turns the tasks the actor is given into short lists of timed steps, and shows the running step
 * as an opacity and an animation clip. PlanTask replaces the list and starts it, UpdateAction
 * derives the opacity from the step in progress, and OnActionFinished settles the end state of a
 * fade. They share the opacity, the visible flag and the step code. Without a level PlanTask does
 * nothing.
 */
#include "Game/creatures/TheatreActor.h"

#include "Engine/runtime/resources/Animation.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/buildings/Building.h"
#include "Game/level/LevelScreen.h"

namespace {

constexpr int32_t StandStep = 0;
constexpr int32_t FadeInStep = 2;
constexpr int32_t FadeOutStep = 3;
constexpr int32_t DanceStep = 17;
// UpdateAction takes the time left in a fade as the opacity itself, so this has to stay 1: with 2
// seconds a fade-in would begin at 1 - 2 = -1.
constexpr float FadeTime = 1.0f;

AnimationSequence* Clip(const char* name)
{
    const Animation* pack = ResHumans.idlersCommercial;
    return pack ? pack->FindSequence(name, false) : nullptr;
}

CreatureAction Step(int32_t task, int32_t code, float duration)
{
    return CreatureAction(task, nullptr, false, code, duration, 0, false, 0.0f, 0.0f);
}

}  // namespace

TheatreActor::TheatreActor(Building* theatre)
    : Creature(EntityTheatreActor, WString(), false), theatre(theatre),
      idleClip(Clip("NPC_Theatre/Idle")), danceClip(Clip("NPC_Theatre/Dance"))
{
    selectable = false;
    receivesMouse = false;
}

void TheatreActor::Register()
{
    Creature::Register();
    // The check keeps a second registration from listing the actor twice.
    if (level && !level->theatreActors.Contains(this))
        level->theatreActors.Add(this);
}

void TheatreActor::Unregister()
{
    Creature::Unregister();
    if (level)
        level->theatreActors.Remove(this);
}

void TheatreActor::EnterStage(bool fill, bool constructionRequired)
{
    if (theatre && level) {
        const IntPoint origin = theatre->originCell ? IntPoint(theatre->originCell->x, theatre->originCell->y)
                                                    : IntPoint(0, 0);
        // A theatre at cell (10, 6) puts the actor at grid point (11, 6.9).
        SetMapPosition(level->GridToScreen(static_cast<float>(origin.x) + 1.0f, static_cast<float>(origin.y) + 0.9f));
    }
    if (fill && constructionRequired) {
        // Zero opacity sends Leave into its hiding branch, so no fade-out is shown.
        opacity = 0;
        PlanTask(Leave, nullptr);
    } else if (fill) {
        opacity = 1;
        PlanTask(Stand, nullptr);
    } else {
        opacity = 0;
        PlanTask(ComeBack, nullptr);
    }
}

void TheatreActor::PlanTask(int32_t kind, LevelEntity* /*target*/)
{
    if (!level)
        return;
    switch (kind) {
    case Stand:
    case Dance:
        actions.Clear();
        actions.Add(Step(kind, kind == Dance ? DanceStep : StandStep, -1));
        break;
    case Leave:
        actions.Clear();
        actions.Add(Step(Leave, StandStep, -1));
        // With nothing left to fade, the actor is hidden directly. It must not stay visible at
        // zero opacity, because UpdateAction lifts a visible actor outside a fade to 1.
        if (visible && opacity > 0)
            actions.Add(Step(Leave, FadeOutStep, FadeTime));
        else if (visible)
            SetVisible(false);
        break;
    case ComeBack:
        if (visible && opacity >= 1) {
            // The nested call starts the action itself, hence the return: falling through would
            // call StartNextAction a second time.
            PlanTask(Stand, nullptr);
            return;
        }
        actions.Clear();
        if (!visible)
            opacity = 0;
        SetVisible(true);
        actions.Add(Step(ComeBack, FadeInStep, FadeTime));
        break;
    default:
        return;
    }
    StartNextAction();
}

void TheatreActor::UpdateAction(float dt)
{
    Creature::UpdateAction(dt);
    if (!level)
        return;
    const CreatureAction& step = GetCurrentAction();
    // With 0.25 left, a fade-in stands at 0.75 and a fade-out at 0.25.
    if (step.stepCode == FadeInStep)
        opacity = 1 - step.duration;
    else if (step.stepCode == FadeOutStep)
        opacity = step.duration;
    else if (opacity < 1 && visible)
        opacity = 1;
}

void TheatreActor::OnActionFinished(const CreatureAction& action)
{
    Creature::OnActionFinished(action);
    if (action.stepCode == FadeInStep) {
        // Set outright, since the last update need not have landed exactly on the end value.
        opacity = 1;
        PlanTask(Stand, nullptr);
    } else if (action.stepCode == FadeOutStep) {
        opacity = 0;
        SetVisible(false);
    }
}

AnimationSequence* TheatreActor::GetBodyAnimation()
{
    return GetCurrentAction().stepCode == DanceStep ? danceClip : idleClip;
}
