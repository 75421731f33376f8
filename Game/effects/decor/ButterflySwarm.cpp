/*
 * Simulates and draws a flock of butterflies as one level entity. The constructor scatters the
 * records at random; OnUpdate then takes each through a cycle of flying to a target, landing once
 * the flight time has run out, resting and taking off, with Arrive choosing the next target.
 * DrawBody turns the same records into a shadow frame and a body frame. The previous and current
 * targets and the flags landing and takingOff link the two halves: they tell the drawing when to
 * bring shadow and body together.
 */
#include "Game/effects/decor/ButterflySwarm.h"

#include "Engine/foundation/Log.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Animation.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/MyGameApp.h"
#include "Game/effects/decor/DecorDefinition.h"
#include "Game/effects/decor/ParticleSwarm.h"
#include "Game/level/LevelScreen.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr float TwoPi = 6.2831855f;
constexpr float HalfPi = 1.5707964f;
constexpr float ArrivalDistance = 1;
// Within this of a target the flutter and the shadow close in on the body.
constexpr float NearDistance = 8;
constexpr float ShadowDrop = 25;
constexpr float ShadowShift = 6;
constexpr int ShadowAlpha = 100;
const char* const FlockDefinitionName = "Common.Effect.Butterfly";

float DistanceTo(const Butterfly& b, float x, float y)
{
    return Distance(Vector2(b.x, b.y), Vector2(x, y));
}

// Draws nothing for a missing sequence, an index out of range or a frame without a texture, so a
// shadow sequence may be null or shorter than the body's.
void DrawFrame(Canvas& canvas, const AnimationSequence* sequence, int index, float x, float y, Color32 color)
{
    if (!sequence || index < 0 || index >= sequence->frames.GetCount())
        return;
    const AnimationFrame& frame = sequence->frames[index];
    if (!frame.texture)
        return;
    const IntRect& r = frame.rectangle;
    canvas.DrawImageRectColored(frame.texture, Rect(r.x, r.y, r.width, r.height),
                                Rect(x + frame.offset.x, y + frame.offset.y, r.width, r.height), color);
}

}  // namespace

// The patch size is halved as an integer: a radiusX of 101 gives a halfWidth of 50. Without a
// definition no sequences are found, so the butterflies move but are not drawn.
ButterflySwarm::ButterflySwarm(int count, int radiusX, int radiusY, int speedMin, int speedMax,
                               const DecorDefinition* definition, float lightSpeed, float alpha)
    : LevelEntity(EntityButterflySwarm),
      count(count),
      halfWidth(radiusX / 2),
      halfHeight(radiusY / 2),
      speedMin(speedMin),
      speedMax(speedMax),
      offsetFlying(definition ? definition->offsetFlying : 0.0f),
      definition(definition),
      lightSpeed(lightSpeed),
      alpha(alpha)
{
    SetInteractive(false);
    receivesMouse = false;
    FindSequences();
    const float hw = static_cast<float>(halfWidth), hh = static_cast<float>(halfHeight);
    for (int i = 0; i < count; ++i) {
        Butterfly b;
        b.heading = RandomFloat(0, TwoPi);
        b.colour = static_cast<int>(std::floor(RandomFloat(0, 2.99f)));
        b.x = RandomFloat(-hw, hw);
        b.y = RandomFloat(-hh, hh);
        const Vector2 target = RandomTarget();
        b.targetX = target.x;
        b.targetY = target.y;
        b.speed = RandomFloat(static_cast<float>(speedMin), static_cast<float>(speedMax));
        b.state = Flying;
        b.duration = RandomFloat(0, 5);
        b.phase = RandomFloat(0, 1);
        butterflies.Add(b);
    }
}

const DecorDefinition* ButterflySwarm::FindFlockDefinition()
{
    const DecorDefinition* found = FindDecorDefinition(FlockDefinitionName);
    if (!found)
        Log("warning: Decor '%s' not found in \"Data/Props.xml\"; no butterflies are made.\n", FlockDefinitionName);
    return found;
}

// Names run from "01/RGB/0" to "03/Shadow/3": colours count from 1 in the animation but from 0 in
// the arrays.
void ButterflySwarm::FindSequences()
{
    Animation* animation = FindDecorAnimation(definition);
    if (!animation)
        return;
    char name[32];
    for (int n = 0; n < Colours; ++n)
        for (int d = 0; d < Directions; ++d) {
            std::snprintf(name, sizeof name, "0%i/RGB/%i", n + 1, d);
            bodySequences[n][d] = animation->FindSequence(name, true);
            std::snprintf(name, sizeof name, "0%i/Shadow/%i", n + 1, d);
            shadowSequences[n][d] = animation->FindSequence(name, true);
        }
}

Vector2 ButterflySwarm::RandomTarget() const
{
    // Both coordinates across the width, as the flock has always flown.
    const float hw = static_cast<float>(halfWidth);
    return Vector2(RandomFloat(-hw, hw), RandomFloat(-hw, hw));
}

void ButterflySwarm::Register()
{
    if (level)
        JoinOwnList(level->butterflySwarms);
}

void ButterflySwarm::Unregister()
{
    if (level)
        level->butterflySwarms.Remove(this);
    UnlinkFromLayer();
}

void ButterflySwarm::OnPlaced()
{
    if (!level)
        return;
    SetPlacement(static_cast<float>(level->GetGridWidth() - 1), static_cast<float>(level->GetGridHeight() - 1), 0, 0,
                 0);
}

// The next target is chosen at once, even when a rest begins here, so it is ready for the
// take-off.
void ButterflySwarm::Arrive(Butterfly& b) const
{
    b.previousX = b.targetX;
    b.previousY = b.targetY;
    const Vector2 target = RandomTarget();
    b.targetX = target.x;
    b.targetY = target.y;
    b.takingOff = false;
    // The landing spot is reached and the rest starts. Since the state is no longer Flying, the
    // block below cannot replace the new target with another landing spot.
    if (b.landing) {
        b.timer = 0;
        b.duration = RandomFloat(4, 7);
        b.state = Resting;
        b.takeOffDistance = DistanceTo(b, b.targetX, b.targetY);
        b.takingOff = true;
    }
    // Only a flight target reached after the flight time has run out leads to a landing.
    if (b.state == Flying && b.duration < b.timer) {
        b.landing = true;
        const float hw = static_cast<float>(halfWidth), quarter = static_cast<float>(halfHeight) / 2;
        b.targetX = RandomFloat(-hw, hw);
        b.targetY = RandomFloat(-quarter, quarter);
    }
}

// The pointer is compared in the widget's coordinates, humans in the level's, so the widget's
// position is added between the two tests.
bool ButterflySwarm::Disturbed(const Butterfly& b, const Vector2& pointer) const
{
    const Vector2 at(b.x + rect.width / 2, b.y + rect.height / 2);
    if (Distance(at, pointer) < PointerDistance)
        return true;
    if (!level)
        return false;
    const Vector2 onLevel(at.x + rect.x, at.y + rect.y);
    for (const LevelEntity* human : level->humans)
        if (Distance(human->GetMapPosition(), onLevel) < HumanDistance)
            return true;
    return false;
}

void ButterflySwarm::OnUpdate(float dt)
{
    const WidgetManager* root = MyGameApp::Instance ? MyGameApp::Instance->GetWidgetManager() : nullptr;
    const IntPoint mouse = root ? root->GetMousePosition() : IntPoint(-1000, -1000);
    const Vector2 pointer = ScreenToLocal(static_cast<float>(mouse.x), static_cast<float>(mouse.y));
    for (Butterfly& b : butterflies) {
        if (DistanceTo(b, b.targetX, b.targetY) < ArrivalDistance)
            Arrive(b);
        if (b.state == Flying) {
            swarm::Steer(b.x, b.y, b.targetX, b.targetY, b.heading, b.wantedHeading, dt * b.speed * 0.1f,
                         swarm::LevelPi);
            swarm::Fly(b.x, b.y, b.heading, b.speed * dt);
        }
        b.timer += dt;
        // The timer measures the flight or the rest and restarts at either change. Without
        // clearing landing, the next arrival would start another rest. The flag takingOff stays
        // set until that arrival, so the shadow can part from the body gradually.
        if (b.state == Resting && (b.duration < b.timer || Disturbed(b, pointer))) {
            b.timer = 0;
            b.duration = RandomFloat(7, 10);
            b.state = Flying;
            b.landing = false;
        }
        // A wing cycle takes about 0.57 (1 / 1.75) in flight and 3.3 (1 / 0.3) at rest, in units
        // of dt.
        b.phase += dt * (b.state == Resting ? 0.3f : 1.75f);
        if (b.phase > 1)
            b.phase = 0;
    }
}

// Turns the heading back by 30 degrees, wraps it into 0..360 and rounds up to a quarter. Heading 0
// becomes 330, rounds up to 4 and wraps to 0; half pi becomes 60 and gives 1. A heading that is
// not finite gives 0, still a valid array index.
int ButterflySwarm::DirectionOf(float heading)
{
    float a = heading * 57.2958f - 30;
    if (!std::isfinite(a))
        return 0;
    a = std::fmod(a, 360.0f);
    if (a < 0)
        a += 360;
    return static_cast<int>(std::ceil(a / 90)) % Directions;
}

// The body follows a cosine over the frames, scaled by offsetFlying and speed; the colours differ
// in phase or range, so they do not bob alike. Near either end of a flight the height shrinks in
// proportion, half of it at distance 4, to avoid a jump.
float ButterflySwarm::FlutterHeight(const Butterfly& b, int frames, int frame) const
{
    if (b.state != Flying)
        return 0;
    const float base = offsetFlying * b.speed / 30;
    // With one frame or none there is no wing beat to follow.
    const float theta = frames > 1 ? TwoPi * static_cast<float>(frame) / static_cast<float>(frames - 1) : 0.0f;
    float height = 0;
    if (b.colour == 0)
        height = base * (std::cos(theta) + 1) / 2;
    else if (b.colour == 1)
        height = base * (std::cos(theta + HalfPi) + 1) / 2;
    else
        height = -std::sin(theta + HalfPi) * base / 2;
    const float toTarget = DistanceTo(b, b.targetX, b.targetY);
    if (toTarget < NearDistance)
        height *= toTarget / NearDistance;
    const float toPrevious = DistanceTo(b, b.previousX, b.previousY);
    if (toPrevious < NearDistance)
        height *= toPrevious / NearDistance;
    return height;
}

// Unlike the flutter, the shadow closes in only for a landing or a take-off, not at ordinary
// flight points. A landing butterfly 2 from its spot gets 25 * 2 / 8 = 6.25.
float ButterflySwarm::ShadowDistance(const Butterfly& b)
{
    if (b.state != Flying)
        return 0;
    float distance = ShadowDrop;
    const float toTarget = DistanceTo(b, b.targetX, b.targetY);
    if (b.landing && toTarget < NearDistance)
        distance *= toTarget / NearDistance;
    const float toPrevious = DistanceTo(b, b.previousX, b.previousY);
    if (b.takingOff && toPrevious < NearDistance)
        distance *= toPrevious / NearDistance;
    return distance;
}

void ButterflySwarm::DrawBody(Canvas& canvas)
{
    const Color32 ambient = level ? level->ambientColor : Color32(255, 255, 255, 255);
    for (const Butterfly& b : butterflies) {
        const int colour = Clamp(b.colour, 0, Colours - 1);
        const int direction = DirectionOf(b.heading);
        const AnimationSequence* body = bodySequences[colour][direction];
        if (!body)
            continue;
        const int frames = body->frames.GetCount();
        // The phase is at most 1, which keeps the index inside the sequence: 9 frames at phase 0.5
        // give frame 4.
        const int frame = frames > 0 ? static_cast<int>(static_cast<float>(frames - 1) * b.phase) : 0;
        const AnimationSequence* shadow = shadowSequences[colour][direction];
        // Shadow first, so that the body covers it; in open flight it lies at x - 6, y + 19.
        DrawFrame(canvas, shadow, frame, b.x - ShadowShift, b.y + ShadowDistance(b) - ShadowShift,
                  Color32(ambient, ShadowAlpha));
        DrawFrame(canvas, body, frame, b.x, b.y + FlutterHeight(b, frames, frame), ambient);
    }
}
