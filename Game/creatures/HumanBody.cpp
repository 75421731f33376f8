// How a human looks and moves in its step: the clip, the speeds, the ghost trail, the frame
// events (tool sounds, footprints, tree shakes, splashes), the way out of a building and the
// scaled body with its drag pose.

#include "Game/creatures/Human.h"

#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Animation.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/Balance.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/buildings/Building.h"
#include "Game/buildings/TreeBuilding.h"
#include "Game/level/LevelScreen.h"

#include <cmath>

namespace {

constexpr int PigFarmType = 16;
constexpr int WheatFieldType = 18;
constexpr int TreeType = 54;
constexpr int Woodcutter = 3;
constexpr int Builder = 2;
constexpr int Fireman = 1;
constexpr int Farmer = 7;
constexpr int SnowDecor = 2;
// Equals 0.6 s. It is taken off a new splash's time, so the splash starts 0.6 s into the water
// clip instead of at its beginning.
constexpr float SplashFrameTime = 9.0f / 15.0f;

// Stays silent when there is no application or the sound is null, so callers need not check
// either.
void Play(Sound* sound)
{
    if (MyGameApp::Instance && sound)
        MyGameApp::Instance->PlaySound(sound);
}

bool IsRun(int32_t code)
{
    return code == Human::StepRun || code == Human::StepCarryRun;
}

// The running work rate: a slow worker is slowed only half as much.
float WorkRate(float workSpeed)
{
    // At 0.5 the rate becomes 0.75; at 1.0 and above workSpeed is used as it is.
    return workSpeed < 1.0f ? workSpeed + (1.0f - workSpeed) / 2.0f : workSpeed;
}

} // namespace

// More than a lookup: it resets idle04Pose, which PoseClip may set again and OnAnimationFrame
// reads later, and it sets animTime for standing up. A null answer means the step has no clip for
// the current pose.
AnimationSequence* Human::GetBodyAnimation()
{
    idle04Pose = false;
    const int d = GetDirection();
    const int p = std::clamp(profession, 0, HumanClips::Professions - 1);
    const CreatureAction& step = GetCurrentAction();
    // Being carried or dropped wins over whatever the step would show; a newcomer still on its
    // carry run keeps its own drag clip.
    if (IsDragging() || IsDropping())
        return step.stepCode == StepCarryRun ? clips.newTovanDrag : clips.dragClip[p];
    switch (step.stepCode) {
    case StepWalk:
        return clips.walk[p][d];
    case StepRun:
        return clips.run[p][d];
    case StepStrike:
        return home ? clips.strike : clips.strikeNoHome;
    case StepCheer:
        return cheerYahoo ? clips.yahoo : clips.cheer;
    case StepCarryRun:
        return clips.newTovanRun[d];
    case StepEat:
        // For eating and the theatre poseVariant holds the place or seat, not a pose, so values
        // outside 0 to 2 must not reach the three-entry arrays.
        return poseVariant >= 0 && poseVariant < 3 ? clips.eat[poseVariant] : nullptr;
    case StepSitDown:
        return clips.sitDown[d];
    case StepSit:
        return clips.sit[d];
    // A negative duration counts as 0, which is the start of the sit-down clip.
    case StepStandUp:
        // The sit-down clip backwards over the step's time.
        animTime = std::max(step.duration, 0.0f);
        return clips.sitDown[d];
    case StepFieldWait:
        return clips.foodCollectIdle;
    case StepPenWork:
        return clips.workA[p][d];
    case StepPullCrop:
        return clips.workB[p][d];
    case StepBath:
        return clips.bath;
    case StepCocktail:
        return clips.cocktail;
    case StepTheatreSeat:
        return poseVariant >= 0 && poseVariant < 3 ? clips.theatre[poseVariant] : nullptr;
    // Steps without a clip of their own, such as standing at work, are told apart by poseVariant
    // alone.
    default:
        return PoseClip();
    }
}

AnimationSequence* Human::PoseClip()
{
    const int d = GetDirection();
    const int p = std::clamp(profession, 0, HumanClips::Professions - 1);
    switch (poseVariant) {
    case 0:
        return clips.workA[p][d];
    case 1:
        return clips.workB[p][d];
    case 3:
        return clips.idle01;
    case 4:
        idle04Pose = true;
        return clips.idle04;
    // The hungry pose switches between two idle clips with hungryPoseAlt; only the idle04 one
    // raises the flag that lets the hunger sound play.
    case 6:
        if (hungryPoseAlt)
            return clips.idle01;
        idle04Pose = true;
        return clips.idle04;
    default:
        return nullptr;
    }
}

float Human::GetMoveSpeed()
{
    const float base = Balance::HumanMovementSpeed;
    // Caps the human's own speed at a multiple of the base: with a base of 40 and a factor of 2, a
    // moveSpeed of 100 counts as 80.
    const float m = std::min(moveSpeed, Balance::HumanMovementMaxSpeed * base);
    float q = 1.0f;
    if (Balance::mouseOverSpeedDownHuman && MyGameApp::Instance && MyGameApp::Instance->GetWidgetManager()) {
        const IntPoint pointer = MyGameApp::Instance->GetWidgetManager()->GetMousePosition();
        const Vector2 mouse(static_cast<float>(pointer.x), static_cast<float>(pointer.y));
        const Vector2 centre(rect.x + rect.width / 2, rect.y + rect.height / 2);
        // The pointer counts as over the human within 20 pixels of the centre of its rectangle,
        // not anywhere inside it.
        if (Distance(mouse, centre) < 20.0f)
            q = 0.5f;
    }
    const CreatureAction& step = GetCurrentAction();
    // A stroll is based on the common base speed, so the human's own moveSpeed has no effect on
    // it.
    if (step.stepCode == StepWalk)
        return base * Balance::HumanMovementSpeedIdleMultiplier * q;
    // Must come before the general run case: a human in panic or flight is neither slowed by the
    // pointer nor sped up by a road.
    if (step.stepCode == StepRun && (step.taskKind == TaskPanic || step.taskKind == TaskFleeEnemy))
        return m * Balance::HumanPanicRunSpeedMultiplayer;
    if (IsRun(step.stepCode)) {
        // Under the pointer the road bonus is dropped as well, so the speed is exactly half of the
        // capped value.
        if (q < 1.0f)
            return m * 0.5f;
        if (cell && cell->IsRoad())
            return m * Balance::HumanRunOnRoadSpeedMultiplayer * (level ? level->itemBonuses.walkSpeed : 1.0f);
    }
    return m;
}

float Human::GetAnimationSpeed()
{
    const CreatureAction& step = GetCurrentAction();
    // Only working and running follow workSpeed; idling, strolling and sitting play at normal
    // rate.
    if (!step.workAtTarget && !IsRun(step.stepCode))
        return 1.0f;
    const float f = WorkRate(workSpeed);
    const Building* target = AsBuilding(step.target);
    // Harvesting returns before the road case, so the two bonuses never multiply.
    if (target && target->state == StateHarvesting && (step.stepCode == StepStand || step.stepCode == StepPullCrop))
        return f * 1.3f;
    if (cell && cell->IsRoad()) {
        const float road = Balance::HumanRunOnRoadSpeedMultiplayer * (level ? level->itemBonuses.walkSpeed : 1.0f);
        // The clip gains half of what the road adds to the speed: a road factor of 1.5 gives 1.25.
        return f * ((road - 1.0f) * 0.5f + 1.0f);
    }
    return f;
}

bool Human::LeavesFootprints()
{
    const CreatureAction& step = GetCurrentAction();
    return (IsRun(step.stepCode) || step.workAtTarget) && (HasStatus(20) || HasStatus(21) || HasStatus(22));
}

void Human::OnAnimationFrame(int frame)
{
    const CreatureAction& step = GetCurrentAction();
    // Relies on idle04Pose as left by the last GetBodyAnimation call.
    if (frame == 10 && idle04Pose && HasStatus(StatusHungry))
        Play(gender == 0 ? SndHumanStrikeMale : SndHumanStrikeFemale);
    PlayFrameSounds(frame, step);
    if (step.isMove && level) {
        const bool walk = step.stepCode == StepWalk;
        // The two frames in which a foot comes down: 3 and 10 for walking, 2 and 7 for running.
        // The flag passed on with the footprint tells the first from the second.
        const int first = walk ? 3 : 2, second = walk ? 10 : 7;
        if ((walk || IsRun(step.stepCode)) && (frame == first || frame == second)) {
            level->AddFootprint(mapPosition.x, mapPosition.y, facing, frame == first, 0);
            if (walk && level->decorSetting == SnowDecor)
                Play(SndHumanStepSnow);
        }
    }
}

void Human::PlayFrameSounds(int frame, const CreatureAction& step)
{
    if (!step.workAtTarget)
        return;
    Building* target = AsBuilding(step.target);
    if (step.stepCode == StepStand) {
        if (profession == Woodcutter && frame == 4) {
            // The tree may be either target of the step; the cast then skips null and buildings of
            // another class.
            Building* tree = target && target->type == TreeType ? target : AsBuilding(step.otherTarget);
            if (auto* shaken = dynamic_cast<TreeBuilding*>(tree))
                shaken->StartShake();
        }
        if (profession == Woodcutter && frame == 1)
            Play(SndHache);
        if (profession == Builder && frame == (gender == 0 ? 10 : 2))
            Play(RandomInt(2) == 0 ? SndHammer1 : SndHammer2);
        if (profession == Fireman && frame == 9) {
            WaterSplash splash;
            const AnimationSequence* water = clips.water[0];
            // With a clip of 1.0 s, timeLeft is 0.4 and DrawBody starts at 1.0 - 0.4 = 0.6 s. The
            // length comes from direction 0 while DrawBody uses the splash's own direction, so the
            // four clips need equal lengths.
            splash.timeLeft = (water ? water->GetDuration() : 0.0f) - SplashFrameTime;
            splash.animSpeed = GetAnimationSpeed();
            splash.direction = GetDirection();
            splash.position = mapPosition;
            waterSplashes.Add(splash);
        }
    }
    if (profession == Farmer && frame == 15 && target && target->type == WheatFieldType && target->IsWaitingSite())
        Play(SndSeeding);
    if (step.stepCode == StepPullCrop && frame == 20)
        Play(SndPullOutPumpkin);
}

bool Human::FindPathTo(Array<Vector2>& path, float x, float y, Building* building)
{
    // The detour through an exit is needed only inside a building that cannot be crossed and is
    // not itself the destination; otherwise the common search does.
    Building* q = cell ? cell->building : nullptr;
    if (!level || !q || q == building || q->isWalkable || !q->originCell)
        return Creature::FindPathTo(path, x, y, building);
    const int ox = q->originCell->x, oy = q->originCell->y;
    const int w = q->footprintWidth, h = q->footprintHeight;
    // The row just below the footprint: an origin y of 5 and a height of 3 give row 8.
    const int row = oy + h;
    auto qualifies = [&](int cx) {
        if (cx < 0 || row < 0 || cx >= level->GetGridWidth() || row >= level->GetGridHeight())
            return false;
        const GridCell* c = level->GetCell(cx, row);
        return !c->forbidden && c->region <= 0 && !c->building;
    };
    Vector2 exit;
    bool throughPen = false;
    // The pen's exit lies close to the border between its second and third columns, at ox + 1.9
    // or, if that cell is taken, ox + 2.1.
    if (q->type == PigFarmType && qualifies(ox + 1)) {
        exit = Vector2(ox + 1 + 0.9f, row + 0.3f);
        throughPen = true;
    } else if (q->type == PigFarmType && qualifies(ox + 2)) {
        exit = Vector2(ox + 2 + 0.1f, row + 0.3f);
        throughPen = true;
    }
    if (!throughPen) {
        // Straight down from where the human stands is preferred, as it keeps its own x; other
        // columns are tried only when that cell is blocked.
        const Vector2 own = level->ScreenToGridPoint(mapPosition);
        const int column = static_cast<int>(std::floor(own.x));
        if (qualifies(column)) {
            exit = Vector2(own.x, row + 0.3f);
        } else {
            Array<int> all, middle;
            for (int cx = ox; cx <= ox + w - 2; ++cx) {
                if (!qualifies(cx))
                    continue;
                all.Add(cx);
                if ((w == 3 && cx == ox + 1) || (w == 4 && (cx == ox + 1 || cx == ox + 2)))
                    middle.Add(cx);
            }
            // Middle columns win over outer ones: at width 4 with all cells open, the candidates
            // are ox to ox + 2 and the pick is ox + 1 or ox + 2.
            const Array<int>& pick = middle.IsEmpty() ? all : middle;
            if (!pick.IsEmpty())
                exit = Vector2(pick[RandomInt(pick.GetCount())] + RandomFloat(0.1f, 0.9f), row + 0.3f);
        }
    }
    // An exit still at zero means no cell qualified, and the common search takes over.
    if (exit.x == 0 || exit.y == 0)
        return Creature::FindPathTo(path, x, y, building);
    const Vector2 door = level->GridToScreen(exit.x, exit.y);
    // The path is stored from the destination back to the start, so the door, and after it the
    // point inside the pen, are appended last but walked first. Both are added even when the
    // search fails; the result still reports the failure.
    const bool found = FindPathFromCell(path, door.x, door.y, x, y, building);
    path.Add(door);
    if (throughPen)
        path.Add(level->GridToScreen(ox + 1.9f, oy + 2.7f));
    return found;
}

void Human::OnPlaced()
{
    // While pulling a crop the human is placed by a point 32 pixels right of and 5 below its map
    // position, unless it holds the capture.
    if (level && GetCurrentAction().stepCode == StepPullCrop && !HoldsCapture()) {
        const Vector2 grid = level->ScreenToGridPoint(Vector2(mapPosition.x + 32, mapPosition.y + 5));
        SetPlacement(grid.x, grid.y, 0, 0, 0);
        return;
    }
    Creature::OnPlaced();
}

void Human::DrawBody(Canvas& canvas)
{
    canvas.PushState();
    const float scale = Balance::HumanScale;
    const Vector2 feet(mapPosition.x - rect.x, mapPosition.y - rect.y);
    if (IsDragging() || IsDropping()) {
        const float s = scale * liftScale;
        canvas.ScaleAbout(s, s, grabOffset.x + anchorOffset.x, grabOffset.y + anchorOffset.y);
        if (Bitmap* shadow = ResHumans.dragShadow) {
            const float x = feet.x - static_cast<float>(shadow->GetWidth()) / 2 + 10;
            const float y = feet.y + (gender == 0 ? 50.0f : 45.0f);
            canvas.DrawImageColored(shadow, std::trunc(x), std::trunc(y), Color32(255, 255, 255, 255));
        }
        // The swing is applied after the shadow is drawn, so the shadow grows with the lifted body
        // but does not rotate with it.
        const Vector2 pivot = gender == 0 ? Vector2(2, -53) : Vector2(7, -43);
        canvas.RotateAbout(swingAngle, anchorOffset.x + pivot.x, anchorOffset.y + pivot.y);
    } else {
        canvas.ScaleAbout(scale, scale, feet.x, feet.y);
    }
    Creature::DrawBody(canvas);
    const Color32 ambient = level ? level->ambientColor : Color32(255, 255, 255, 255);
    for (const WaterSplash& splash : waterSplashes) {
        const AnimationSequence* water = clips.water[std::clamp(splash.direction, 0, 3)];
        const AnimationFrame* frame = water ? water->GetFrameAt(water->GetDuration() - splash.timeLeft, true) : nullptr;
        if (!frame)
            continue;
        // Subtracting the current map position keeps the splash where it was thrown: if the human
        // has since moved 10 pixels right, it is drawn 10 to the left, before scaling.
        DrawFrame(canvas, *frame, anchorOffset.x + frame->offset.x + splash.position.x - mapPosition.x,
                  anchorOffset.y + frame->offset.y + splash.position.y - mapPosition.y, ambient, false);
    }
    canvas.PopState();
}
