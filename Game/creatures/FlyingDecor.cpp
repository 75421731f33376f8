/*
 * Flies birds and clouds across the map on a stack of steps whose last entry runs first. Start
 * puts a waiting stay on top of a permanent step; whenever that step is on top again,
 * StartNextAction calls ChooseLeg, which places the decor outside one edge and pushes a stay and,
 * above it, the crossing. Register places the decor and finds its clips once it has a level. Birds
 * draw an animation with a shadow and call on a timer, while clouds draw one of three still
 * pictures.
 */
#include "Game/creatures/FlyingDecor.h"

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/GameStateDump.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/resources/Animation.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/Balance.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/effects/decor/DecorDefinition.h"
#include "Game/level/LevelScreen.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int FlyingDecorKind = EntityDecor;
constexpr int32_t HiddenStay = 1;
constexpr int32_t Walk = 4;
// Beyond the decor's own width, how far outside the map a leg starts and ends.
constexpr float OffMapMargin = 20.0f;

float RandomSign() { return RandomFloat(0, 1) > 0.5f ? 1.0f : -1.0f; }

float NextCallTime() { return RandomFloat(7, 12); }

CreatureAction Step(int32_t code, float duration, bool isMove, float x, float y)
{
    return CreatureAction(0, nullptr, false, code, duration, 0, isMove, x, y);
}

bool IsCloud(int variant) { return variant == FlyingDecor::Cloud || variant == FlyingDecor::SplayCloud; }

Bitmap* const* CloudTable(int variant)
{
    if (variant == FlyingDecor::SplayCloud)
        return ResInGame.cloudSplays;
    return variant == FlyingDecor::Cloud ? ResInGame.clouds : nullptr;
}

// NaN and infinity would spread through later position sums, so they end the load here.
float ReadFinite(GameStateDump& dump)
{
    const float value = dump.ReadFloat();
    if (!std::isfinite(value))
        throw Exception("Error reading game state dump.");
    return value;
}

}  // namespace

FlyingDecor::FlyingDecor(const DecorDefinition* definition)
    : Creature(FlyingDecorKind, WString(), false), definition(definition)
{
    selectable = false;
    receivesMouse = false;
    // The longer name goes first: "CloudSplay" also contains "Cloud", so the other order would
    // make a splay cloud a plain one.
    if (definition && definition->name.Find("CloudSplay") >= 0)
        variant = SplayCloud;
    else if (definition && definition->name.Find("Cloud") >= 0)
        variant = Cloud;
    if (Bitmap* const* table = CloudTable(variant)) {
        float width = 0, height = 0;
        // The size takes the largest width and the largest height, which may come from different
        // pictures: 200x80, 150x120 and a missing one give 200x120. OffMapX relies on it, since
        // the picture changes from leg to leg.
        for (int i = 0; i < 3; ++i) {
            if (!table[i])
                continue;
            width = std::max(width, static_cast<float>(table[i]->GetWidth()));
            height = std::max(height, static_cast<float>(table[i]->GetHeight()));
        }
        SetSize(width, height);
        SetAnchorOffset(0, 0);
    }
}

void FlyingDecor::Register()
{
    Creature::Register();
    if (!level)
        return;
    level->flyingDecor.Add(this);
    // A restore reads the position before the level is there to place it on.
    OnPlaced();
    FindClips();
    shadowDistance = RandomFloat(70, 100) + 50;
    soundTimer = NextCallTime();
}

void FlyingDecor::Unregister()
{
    Creature::Unregister();
    if (level)
        level->flyingDecor.Remove(this);
}

void FlyingDecor::FindClips()
{
    Animation* animation = FindDecorAnimation(definition);
    if (!animation)
        return;
    moveAnimation = animation->FindSequence("Move", true);
    shadowAnimation = animation->FindSequence("Shadow", true);
    // A pack without a Move sequence flies on its first one; a missing Shadow has no substitute,
    // and DrawShadow then draws nothing.
    if (!moveAnimation && !animation->IsEmpty())
        moveAnimation = animation->GetSequences()[0];
    if (moveAnimation)
        AdvanceAnimation(0);
}

void FlyingDecor::Start()
{
    const float delay = variant == Bird ? Balance::NextBirdTime.Random() : Balance::NextCloudTime.Random();
    // Steps run from the end of the list, so the stay added last comes first and NextLeg waits
    // beneath it. One random delay thus passes before ChooseLeg first runs.
    actions.Add(Step(NextLeg, -1, false, 0, 0));
    actions.Add(Step(HiddenStay, delay, false, 0, 0));
    StartNextAction();
}

float FlyingDecor::OffMapX(bool right) const
{
    // With a width of 100 at scale 1 the reach is 120, so on a map 2000 wide the two ends are x =
    // -120 and x = 2120. Clouds are drawn centred and so lie fully outside there.
    const float reach = GetWidth() * scale + OffMapMargin;
    return right ? (level ? level->GetWidth() : 0) + reach : -reach;
}

void FlyingDecor::StartNextAction()
{
    // The base class goes first, so the test sees the step it has settled on. ChooseLeg calls back
    // in here, but with a crossing on top, so it is not entered a second time.
    Creature::StartNextAction();
    if (GetCurrentAction().stepCode == NextLeg)
        ChooseLeg();
}

void FlyingDecor::ChooseLeg()
{
    fromRight = RandomFloat(0, 1) > 0.5f;
    // A bird from the left is mirrored, so flights to the left use the clips as drawn. Clouds are
    // not mirrored.
    mirrored = variant == Bird && !fromRight;
    const FloatRange speed = definition ? definition->speed : FloatRange();
    float delay = 0, startY = 0, endY = 0;
    if (variant == Bird) {
        moveSpeed = speed.Random();
        delay = Balance::NextBirdTime.Random();
        startY = RandomFloat(100, 570);
        endY = startY + RandomSign() * Balance::BirdYOffset.Random();
    } else {
        // Clouds drift with the wind, always from the left.
        fromRight = false;
        moveSpeed = speed.Random();
        delay = Balance::NextCloudTime.Random();
        startY = homePoint.y + RandomSign() * Balance::CloudSpawnYOffset.Random();
        endY = homePoint.y + RandomSign() * Balance::CloudYOffset.Random();
        cloudIndex = RandomInt(3);
    }
    SetMapPosition(OffMapX(fromRight), startY);
    // The splay cloud ends at a y 450 smaller than chosen: with homePoint.y at 600 and an offset
    // of +20 it heads for 170 instead of 620.
    if (variant == SplayCloud)
        endY -= 450;
    // Pushed in reverse: the crossing on top runs first, then the stay, and then NextLeg shows
    // again and chooses another leg. The delay thus follows the flight.
    actions.Add(Step(HiddenStay, delay, false, 0, 0));
    actions.Add(Step(Walk, -1, true, OffMapX(!fromRight), endY));
    StartNextAction();
}

void FlyingDecor::OnActionFinished(const CreatureAction& action)
{
    Creature::OnActionFinished(action);
    if (action.stepCode != HiddenStay)
        return;
    // The end of a stay restarts the call timer, so a bird is out for at least 7 seconds before it
    // calls.
    soundTimer = NextCallTime();
    if (!visible)
        SetVisible(true);
}

void FlyingDecor::UpdateAction(float dt)
{
    Creature::UpdateAction(dt);
    if (variant != Bird || GetCurrentAction().stepCode == HiddenStay)
        return;
    soundTimer -= dt;
    if (soundTimer > 0)
        return;
    soundTimer = NextCallTime();
    if (MyGameApp::Instance)
        MyGameApp::Instance->PlaySound(SndBackgroundSeagull);
}

void FlyingDecor::OnPlaced()
{
    if (!level)
        return;
    if (variant == Cloud) {
        // In front of everything else of its layer.
        SetPlacement(static_cast<float>(level->GetGridWidth()), static_cast<float>(level->GetGridHeight()), 1, 0, 0);
        return;
    }
    const Vector2 grid = level->ScreenToGridPoint(mapPosition);
    SetPlacement(grid.x, grid.y, variant == SplayCloud ? -2 : 1, 0, 0);
}

Bitmap* FlyingDecor::GetCloudImage() const
{
    Bitmap* const* table = CloudTable(variant);
    return table && cloudIndex >= 0 && cloudIndex < 3 ? table[cloudIndex] : nullptr;
}

void FlyingDecor::DrawBody(Canvas& canvas)
{
    if (!IsCloud(variant)) {
        Creature::DrawBody(canvas);
        DrawShadow(canvas);
        return;
    }
    Bitmap* image = GetCloudImage();
    if (!image)
        return;
    canvas.PushState();
    canvas.Scale(scale, scale);
    canvas.DrawImageColored(image, -std::trunc(static_cast<float>(image->GetWidth()) / 2),
                            -std::trunc(static_cast<float>(image->GetHeight()) / 2), Color32(255, 255, 255, 255));
    canvas.PopState();
}

void FlyingDecor::DrawShadow(Canvas& canvas)
{
    const AnimationFrame* f = shadowAnimation ? shadowAnimation->GetFrameAt(animTime, true) : nullptr;
    if (!f)
        return;
    const Color32 color = level ? level->ambientColor : Color32(255, 255, 255, 255);
    const float y = anchorOffset.y + f->offset.y + shadowDistance;
    // Mirroring flips the frame about the anchor: with anchor x 50, frame offset 10 and width 30
    // it spans 60 to 90 normally and 10 to 40 mirrored.
    if (mirrored)
        DrawFrame(canvas, *f, anchorOffset.x - f->offset.x - static_cast<float>(f->rectangle.width), y, color, true);
    else
        DrawFrame(canvas, *f, anchorOffset.x + f->offset.x, y, color, false);
}

void FlyingDecor::Save(GameStateDump& dump, bool basePass)
{
    Creature::Save(dump, basePass);
    if (basePass)
        return;
    dump.WriteInt32(scale);
    dump.WriteVector2(homePoint);
    dump.WriteUInt8(fromRight);
    dump.WriteInt32(static_cast<int32_t>(cloudIndex));
}

void FlyingDecor::Load(GameStateDump& dump, bool basePass)
{
    Creature::Load(dump, basePass);
    if (basePass)
        return;
    const float newScale = ReadFinite(dump);
    const float homeX = ReadFinite(dump);
    const float homeY = ReadFinite(dump);
    const bool newFromRight = dump.ReadUInt8() != 0;
    const int32_t newCloudIndex = dump.ReadInt32();
    // GetCloudImage picks from three pictures, so a saved index of -1 or 3 is refused before the
    // fields below change.
    if (newCloudIndex < 0 || newCloudIndex > 2)
        throw Exception("Error reading game state dump.");
    scale = newScale;
    homePoint = Vector2(homeX, homeY);
    fromRight = newFromRight;
    cloudIndex = newCloudIndex;
}
