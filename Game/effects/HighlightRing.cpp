/*
 * Turns an ellipse into a set of sparkles, spaced by its estimated perimeter, that run round it at
 * slightly different speeds. OnAttached makes the set and calls OnUpdate once with no time passed,
 * so that every sparkle has a position before the first draw. OnUpdate then drives the fade,
 * follows the entity and moves the sparkles, and OnDraw turns the fade and each sparkle's twinkle
 * into brightness. Hide only changes the fade's direction; removal is requested by OnUpdate once
 * the ring is dark.
 */
#include "Game/effects/HighlightRing.h"

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/GameStateDump.h"
#include "Engine/foundation/Log.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/graphics/GraphicsInterface.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/level/HintArrowLayer.h"
#include "Game/level/LevelEntity.h"
#include "Game/level/LevelScreen.h"

#include <cmath>

ZV_IMPLEMENT_CLASS(HighlightRing, Widget)

namespace {

// The exponent of the perimeter estimate and its inverse.
constexpr float PerimeterPower = 1.534928f;
// For a circle, four times the estimate is the true perimeter: 2 to this power is 1.5708, which is
// half of pi.
constexpr float PerimeterRoot = 0.65149635f;

bool IsRadius(float r)
{
    return std::isfinite(r) && r >= 0 && r <= HighlightRing::MaxRadius;
}

// Only ever clears valid, so several flags can be read in a row and checked once at the end.
bool ReadFlag(GameStateDump& dump, bool& valid)
{
    const uint8_t b = dump.ReadUInt8();
    valid = valid && b <= 1;
    return b == 1;
}

} // namespace

HighlightRing::HighlightRing(LevelEntity* entity) : entity(entity)
{
    receivesMouse = false;
    FollowEntity();
}

HighlightRing::HighlightRing(float width, float height) : radiusX(width / 2), radiusY(height / 2)
{
    receivesMouse = false;
}

HighlightRing::~HighlightRing() = default;

// Reads the entity in every update, so the entity must stay alive as long as the ring is updated.
// A ring without one keeps the radii and position it was given.
void HighlightRing::FollowEntity()
{
    if (!entity)
        return;
    radiusX = entity->rect.width / 1.5f;
    radiusY = entity->rect.height / 1.5f;
    SetPosition(entity->rect.x + entity->rect.width / 2, entity->rect.y + entity->rect.height / 2);
}

// One sparkle for every five pixels of perimeter: radii of 50 give a perimeter of 314 and 62
// sparkles. The radius check comes first because a value that is not finite cannot be cast to int,
// and it caps the count at 2573.
int HighlightRing::SparkleCount(float rx, float ry)
{
    if (!IsRadius(rx) || !IsRadius(ry))
        return 0;
    const float l = std::pow(std::pow(rx, PerimeterPower) + std::pow(ry, PerimeterPower), PerimeterRoot);
    return static_cast<int>(0.2f * 4 * l);
}

void HighlightRing::MakeSparkles()
{
    sparkles.Clear();
    const int n = SparkleCount(radiusX, radiusY);
    // A ring within the limits that is merely too small for one sparkle gets no warning.
    if (n == 0 && !(IsRadius(radiusX) && IsRadius(radiusY)))
        Log("warning: highlight ring \"%s\" of radii %g x %g gets no sparkles", spec.CStr(),
            static_cast<double>(radiusX), static_cast<double>(radiusY));
    // Must come before the divisions by c, which is 0 for a ring of no size.
    if (n == 0)
        return;
    const float c = 4 * std::pow(std::pow(radiusX, PerimeterPower) + std::pow(radiusY, PerimeterPower), PerimeterRoot);
    // Larger rings turn more slowly in radians, so the pace along the edge stays similar. At a
    // perimeter of 314 the speeds run from 0.92 to 1.40 radians per second.
    const float r0 = 250 / c + 0.0004f * c;
    const float r1 = 400 / c + 0.0004f * c;
    for (int i = 0; i < n; ++i) {
        GlowParticle p;
        p.jitterX = RandomFloat(-0.008f * c, 0.008f * c);
        p.jitterY = RandomFloat(-0.008f * c, 0.008f * c);
        p.angle = static_cast<float>(i) / static_cast<float>(n) * 6.28f;
        p.twinkle = RandomFloat(0, 360);
        p.angularSpeed = RandomFloat(r0, r1);
        // Faster sparkles are larger: the slowest gets 0.5, the fastest 1.5. The divisor is 150 /
        // c, which is never 0 here.
        p.size = (p.angularSpeed - r0) / (r1 - r0) + 0.5f;
        p.twinkleSpeed = RandomFloat(15, 40);
        sparkles.Add(p);
    }
}

void HighlightRing::OnAttached()
{
    // A ring read from a save goes on as it was saved, instead of fading in again.
    if (!restored) {
        shown = true;
        alpha = 0;
    }
    restored = false;
    MakeSparkles();
    OnUpdate(0);
}

// A ring that its owner draws is left out of the normal widget pass; drawn in both, its added
// light would count twice.
void HighlightRing::Draw(Canvas& canvas)
{
    if (!drawnByOwner)
        Widget::Draw(canvas);
}

void HighlightRing::OnUpdate(float dt)
{
    if (shown) {
        // A full fade either way takes a third of a second.
        alpha = MinFloat(alpha + 3 * dt, 1.0f);
    } else {
        alpha = MaxFloat(alpha - 3 * dt, 0.0f);
        LevelScreen* level = MyGameApp::Instance ? MyGameApp::Instance->currentLevel : nullptr;
        if (alpha <= 0 && level && level->hintArrowLayer && !keepWhenFaded) {
            // The layer deletes the ring later; nothing of it is touched after this.
            level->hintArrowLayer->RemoveHighlight(this);
            return;
        }
    }
    FollowEntity();
    for (GlowParticle& p : sparkles) {
        p.angle += dt * p.angularSpeed;
        p.twinkle += dt * p.twinkleSpeed;
        p.x = std::cos(p.angle) * (radiusX + p.jitterX);
        p.y = std::sin(p.angle) * (radiusY + p.jitterY);
    }
}

void HighlightRing::OnDraw(Canvas& canvas)
{
    Bitmap* image = ResInGame.lightCompleted2;
    for (const GlowParticle& p : sparkles) {
        canvas.PushState();
        float sine, cosine;
        // Brightness pulses at eight times the sprite's rotation: a twinkle speed of 15 to 40
        // degrees per second gives one pulse every 3 to 1.1 seconds.
        SinCosDeg(static_cast<int>(8 * p.twinkle), sine, cosine);
        const float a = (sine + 1) / 2 * alpha;
        const Color32 colour(static_cast<uint8_t>(250 * a), static_cast<uint8_t>(236 * a),
                             static_cast<uint8_t>(45 * a), 255);
        canvas.SetBlendMode(BLEND_ADDITIVE);
        canvas.ScaleAbout(p.size / 2, p.size / 2, p.x, p.y);
        canvas.DrawImageRotatedCentered(image, p.x, p.y, p.twinkle, colour);
        canvas.PopState();
    }
}

void HighlightRing::SaveToDump(GameStateDump& dump) const
{
    dump.WriteUInt8(shown);
    dump.WriteUInt8(drawnByOwner);
    dump.WriteUInt8(keepWhenFaded);
    dump.WriteInt32(alpha);
    dump.WriteInt32(radiusX);
    dump.WriteInt32(radiusY);
}

void HighlightRing::LoadFromDump(GameStateDump& dump)
{
    bool valid = true;
    const bool s = ReadFlag(dump, valid);
    const bool d = ReadFlag(dump, valid);
    const bool k = ReadFlag(dump, valid);
    const float a = dump.ReadFloat();
    const float rx = dump.ReadFloat();
    const float ry = dump.ReadFloat();
    if (!valid || !std::isfinite(a) || a < 0 || a > 1 || !IsRadius(rx) || !IsRadius(ry))
        throw Exception("Error reading game state dump.");
    shown = s;
    // The sparkles are not part of the record; the next OnAttached makes new ones from the radii
    // set here and leaves shown and alpha alone.
    restored = true;
    drawnByOwner = d;
    keepWhenFaded = k;
    alpha = a;
    radiusX = rx;
    radiusY = ry;
}
