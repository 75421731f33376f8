/*
 * Flies a swarm of sprites from one point to another, each on its own quadratic Bezier curve, and
 * then disposes of itself. SetFlight comes before Start, because Start copies the start point into
 * the sparks and derives their control points from the flight. Once attached, the widget gets
 * Tick, which ages the sparks and has MoveSpark work out position, size and opacity; OnDraw only
 * reads those results.
 */
#include "Game/effects/SparkTrail.h"

#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/graphics/GraphicsInterface.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/hud/Hud.h"

#include <algorithm>
#include <cmath>

ZV_IMPLEMENT_CLASS(SparkTrail, Widget)

namespace {

constexpr float Pi = 3.14159265f;

LevelScreen* CurrentLevel()
{
    return MyGameApp::Instance ? MyGameApp::Instance->currentLevel : nullptr;
}

uint8_t Channel(float value)
{
    // Clamped first, because converting a float outside the range of uint8_t is undefined.
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f));
}

} // namespace

SparkTrail::SparkTrail()
{
    receivesMouse = false;
}

SparkTrail::~SparkTrail() = default;

void SparkTrail::SetFlight(int x0, int y0, int x1, int y1)
{
    state.startX = static_cast<float>(x0);
    state.startY = static_cast<float>(y0);
    state.endX = static_cast<float>(x1);
    state.endY = static_cast<float>(y1);
}

void SparkTrail::Start()
{
    SparkTrailState& s = state;
    s.duration = 2.5f;
    s.particleLife = 2.5f;
    s.count = 17;
    s.endScale = 0.5f;
    s.rotationSpeed = 200;
    s.startScale = 0.5f;
    s.startScaleRandom = 0;
    s.startAlpha = 255;
    s.endAlpha = 255;
    s.color = Color32(181, 144, 51, 255);
    s.image = ResInGame.lightCompleted2;
    s.additive = true;
    s.elapsed = 0;
    s.started = true;
    s.particles.Clear();
    for (int i = 0; i < s.count; ++i) {
        SparkTrailParticle p;
        p.wobblePhase = RandomFloat(0, 5);
        p.rotation = static_cast<float>(RandomInt(360));
        // Lives run from 2.125 to 2.5 s, so the sparks arrive spread out and none outlasts the
        // flight.
        p.life = s.duration + RandomFloat(-0.15f * s.duration, 0);
        p.startX = s.startX + RandomFloat(-20, 20);
        p.startY = s.startY + RandomFloat(-20, 20);
        p.controlX = std::max(0.0f, (s.startX + s.endX) / 2 + RandomFloat(-20, 20));
        // Never above the screen's top edge: a flight from near the top arcs less.
        p.controlY = std::max(0.0f, s.startY - 200 + RandomFloat(-30, 30));
        p.rotationSpeed = s.rotationSpeed;
        p.startScale = s.startScale + RandomFloat(-1, 1) * s.startScaleRandom;
        p.scale = p.startScale;
        p.spin = RandomInt(2) == 1 ? 1 : -1;
        // With equal positions the first step has no direction, so MoveSpark gives it no wobble.
        p.x = p.prevX = p.startX;
        p.y = p.prevY = p.startY;
        p.alpha = s.startAlpha;
        s.particles.Add(p);
    }
}

void SparkTrail::OnAttached()
{
    if (LevelScreen* level = CurrentLevel())
        level->AddTickListener(this);
}

void SparkTrail::OnDetached()
{
    if (LevelScreen* level = CurrentLevel())
        level->RemoveTickListener(this);
}

void SparkTrail::Tick(float dt)
{
    if (!state.started)
        return;
    state.elapsed += dt;
    const float t = state.elapsed / state.duration;
    if (t > 1) {
        // Finish takes the widget out of the tree and queues it for deletion, so the step ends
        // here.
        Finish();
        return;
    }
    if (state.elapsed <= 0)
        return;
    for (SparkTrailParticle& spark : state.particles) {
        spark.age += dt;
        const float f = spark.age / spark.life;
        // A spark past its life keeps its last position, and OnDraw skips it.
        if (f > 0 && f < 1)
            MoveSpark(spark, f, t, dt);
    }
}

void SparkTrail::MoveSpark(SparkTrailParticle& p, float f, float t, float dt) const
{
    const float g = 1 - f;
    // At f = 0.5 the weights are 0.25, 0.5 and 0.25: start 100, control 200 and end 300 give 200.
    // The end comes from the shared state, so the scattered starts converge on one point.
    const float nx = g * g * p.startX + 2 * f * g * p.controlX + f * f * state.endX;
    const float ny = g * g * p.startY + 2 * f * g * p.controlY + f * f * state.endY;
    // The sideways direction is perpendicular to the previous step, so it is taken before prevX
    // and prevY are overwritten. A step without motion has no direction and would divide by zero
    // below.
    float dx = p.prevX - p.x;
    float dy = p.prevY - p.y;
    float normalX = dy;
    float normalY = -dx;
    const float length = std::sqrt(normalX * normalX + normalY * normalY);
    if (length > 0) {
        normalX /= length;
        normalY /= length;
    } else {
        normalX = normalY = 0;
    }
    p.prevX = p.x;
    p.prevY = p.y;
    p.x = nx;
    p.y = ny;
    // Two full waves over the life, up to 15 pixels to either side. The offset stays out of x and
    // y, so the next direction follows the curve alone.
    const float w = 15 * std::sin(p.wobblePhase + 4 * Pi * f);
    p.wobbleX = normalX * w;
    p.wobbleY = normalY * w;
    p.scale = p.startScale + (state.endScale - p.startScale) * f;
    // The factor swings between 0.7 and 1.2 five times per life, so a base scale of 0.5 varies
    // from 0.35 to 0.6.
    p.scale *= 0.7f + 0.5f * (1 - (std::cos(p.wobblePhase + 10 * Pi * f) + 1) / 2);
    p.rotation += static_cast<float>(p.spin) * p.rotationSpeed * dt;
    p.alpha = state.startAlpha + (state.endAlpha - state.startAlpha) * f;
    // This fade runs on flight time, so in the last 0.125 s the remaining sparks dim together; t =
    // 0.975 halves the alpha.
    if (t > 0.95f)
        p.alpha *= 1 - (t - 0.95f) / 0.05f;
}

void SparkTrail::Finish()
{
    if (WidgetContainer* owner = GetParent()) {
        // The manager is read while the widget is still attached. Deletion is deferred because
        // Tick is still running on this object.
        WidgetManager* manager = GetManager();
        owner->RemoveChild(this);
        if (manager)
            manager->DeleteLater(this);
        else if (MyGameApp::Instance && MyGameApp::Instance->GetWidgetManager())
            MyGameApp::Instance->GetWidgetManager()->DeleteLater(this);
    }
    LevelScreen* level = CurrentLevel();
    if (level && level->hud)
        level->hud->ForgetFlight(this);
}

void SparkTrail::OnDraw(Canvas& canvas)
{
    LevelScreen* level = CurrentLevel();
    if (level && (level->IsScriptPaused() || level->IsPaused()))
        return;
    if (!state.started)
        return;
    for (const SparkTrailParticle& p : state.particles) {
        if (!(p.age > 0 && p.age < p.life))
            continue;
        canvas.PushState();
        Color32 tint;
        if (state.additive) {
            // Additive sparks fade by darkening their colour: alpha 127.5 turns (181, 144, 51)
            // into (90, 72, 25), and black would add nothing.
            const float a = p.alpha / 255;
            tint = Color32(Channel(state.color.r * a), Channel(state.color.g * a), Channel(state.color.b * a), 255);
            canvas.SetBlendMode(BLEND_ADDITIVE);
        } else {
            tint = Color32(state.color.r, state.color.g, state.color.b, Channel(p.alpha));
        }
        const float cx = p.x + p.wobbleX;
        const float cy = p.y + p.wobbleY;
        // Scaling about the spark's own centre keeps it in place, and the push and pop keep its
        // scale from carrying over to the next spark.
        canvas.ScaleAbout(p.scale, p.scale, cx, cy);
        canvas.DrawImageRotatedCentered(state.image, cx, cy, p.rotation, tint);
        canvas.PopState();
    }
}
