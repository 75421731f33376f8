/*
 * Animates a fixed set of flames, each driven by a phase that grows from 0 to 1 over one rise, and
 * draws them with smoke and a light. The constructor picks the settings and the number of flames
 * by kind, Register staggers the phases and gives the start points, and OnUpdate then advances,
 * renews and moves each flame. Drawing only reads the results: phase gives the fade and zoom,
 * while clock and brightness give the light's pulse. The helpers in the flames namespace keep no
 * state of their own.
 */
#include "Game/effects/AttachedEmitter.h"

#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/Balance.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/level/GridCell.h"
#include "Game/level/LevelScreen.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float RadiansToDegrees = 57.2957f;
constexpr float FlameSize = 16;
constexpr float SmokeSize = 32;

// The rise, sway and look of each kind.
struct KindSettings {
    int flames;
    // Scales the climb rather than giving it exactly: by the formula in MoveFlame a flame ends
    // about 0.91 times this above its start.
    float rise;
    // Phase gained per second, so 0.8 means a rise of 1.25 seconds.
    float riseSpeed;
    float swayAmplitude;
    float swaySpeed;
    // DrawFlames applies these against the phase: endZoom holds at phase 0 and startZoom at phase
    // 1.
    float startZoom, endZoom;
    float lightScale, lightBlinkSpeed;
    float drawOffset;
};

KindSettings SettingsOf(int kind)
{
    switch (kind) {
    case 0:
        // The 0 flames are a placeholder, as the constructor computes the number for this kind
        // from the area.
        return {0, Balance::FireHeight, Balance::FireSpeed, Balance::FireMaxXOffset, Balance::FireXOffsetSpeed,
                Balance::FireStartZoom, Balance::FireEndZoom, Balance::FireLightScale, Balance::FireLightBlinkSpeed,
                0};
    case 1:
        return {20, 42.5f, 0.5f, 2, 5, 1, 1, Balance::FireLightScale, Balance::FireLightBlinkSpeed, 0};
    case 2:
        return {7, 32, 0.8f, 1.5f, 5, 1, 1, 1, 3, 0};
    case 4:
        // With a sway speed of 0 a flame keeps its random swayPhase for the whole rise, so here
        // that value picks a direction instead of swinging the flame.
        return {15, 30, 0.8f, 25, 0, 0.3f, 1, 1, 3, 0};
    case 6:
        return {20, 100, 0.8f, 15, 0, 1, 1, 1, 3, -20};
    default:
        // 3 and 5, the torches.
        return {7, 32, 0.8f, 1.5f, 5, 1, 1, 1, 3, -41};
    }
}

bool Zooms(int kind)
{
    return kind == 0 || kind == 4;
}

// Strong smoke over burning buildings and trees, faint over camp fires and torches, none under
// the cauldron.
bool FaintSmoke(int kind)
{
    return kind == 1 || kind == 2 || kind == 3 || kind == 5;
}

bool HasLight(int kind)
{
    return kind != 2 && kind != 5;
}

}  // namespace

namespace flames {

float Sin(float radians)
{
    float sine = 0, cosine = 0;
    SinCosDeg(WholeDegrees(radians * RadiansToDegrees), sine, cosine);
    return sine;
}

float Cos(float radians)
{
    float sine = 0, cosine = 0;
    SinCosDeg(WholeDegrees(radians * RadiansToDegrees), sine, cosine);
    return cosine;
}

float Envelope(float phase)
{
    // Halfway through each fade the result is 0.5: at 0.05 on the way in and 0.85 on the way out.
    // Outside 0..1 it turns negative, so the drawing code skips such phases first.
    if (phase >= 0.7f)
        return 1 - (phase - 0.7f) * 3.3333333f;
    if (phase <= 0.1f)
        return phase * 10;
    return 1;
}

Color32 Color(float a)
{
    // The fade darkens the colour and leaves alpha at 255, because black adds nothing in additive
    // blending. At 0.5 this gives (126, 66, 23).
    return Color32(static_cast<int>(252 * a), static_cast<int>(133 * a), static_cast<int>(46 * a), 255);
}

int LightGrey(float brightness, float clock, float blinkSpeed)
{
    // The sine moves the factor between 4/6 and 6/6, so a brightness of 0.8 swings from 136 to
    // 204.
    return Clamp(static_cast<int>(255 * brightness * (Sin(clock * blinkSpeed) + 5) / 6), 0, 255);
}

void Flicker(float& clock, float& flareTimer, float dt)
{
    clock += dt;
    flareTimer -= dt;
    if (flareTimer <= 0) {
        flareTimer = Balance::FireLightBlinkInterval.Random();
        // The clock is the argument of the light's sine, so moving it forward makes the pulse skip
        // to another point.
        clock += Random();
    }
}

Step Advance(EntityEmitterParticle& flame, float sway, float rise, float dt, bool emitting)
{
    flame.swayPhase += sway;
    flame.phase += rise;
    flame.rotation += 50 * dt;
    // The phase has already grown above, so a waiting flame does reach 0 in time, even after a
    // stop. It then rises once from the start point it already has.
    if (flame.phase < 0)
        return Step::Waiting;
    if (flame.phase < 1)
        return Step::Rising;
    if (!emitting) {
        // Any value above 1 hides the flame and counts as finished. Setting it again on each
        // update keeps the phase from growing without end.
        flame.phase = 2;
        return Step::Rising;
    }
    flame.swayPhase = RandomFloat(0, 6.28f);
    // Subtracting 1 instead of resetting to 0 keeps the overshoot: 1.03 becomes 0.03, and the
    // flames stay evenly spaced.
    flame.phase -= 1;
    return Step::Renewed;
}

void FadeLight(float& brightness, bool emitting, float dt)
{
    if (emitting) {
        if (brightness < 0.8f)
            brightness = std::min(0.8f, brightness + dt);
    } else {
        brightness = std::max(0.0f, brightness - dt);
    }
}

void DrawCell(Canvas& canvas, Bitmap* sheet, const EntityEmitterParticle& flame, const Vector2& at, float size,
              Color32 color)
{
    if (!sheet)
        return;
    const float cw = static_cast<float>(sheet->GetWidth() / 4), ch = static_cast<float>(sheet->GetHeight() / 2);
    // The target rectangle is centred on zero, so the cell turns about its own middle, which lands
    // on the given point.
    canvas.DrawImageRectRotatedColored(sheet, Rect(flame.column * cw, flame.row * ch, cw, ch),
                                       Rect(-size / 2, -size / 2, size, size), at.x, at.y, flame.rotation, color);
}

}  // namespace flames

int AttachedEmitter::BuildingFlameCount(float width, float height, float factor1, float factor2)
{
    const double area = static_cast<double>(width) * static_cast<double>(height);
    // Written as a negation so that a NaN area is refused as well.
    if (!(area > 0))
        return 0;
    // Wide, so that a huge balance value neither overflows nor allocates without bound.
    const double count = area * factor1 + factor2 / area;
    // Both checks come before the cast, since converting NaN or an out-of-range double to int is
    // undefined. For area 4 with factors 2 and 8 the count is 8 + 2 = 10.
    if (std::isnan(count) || count < 0)
        return 0;
    return count > MaxFlames ? MaxFlames : static_cast<int>(count);
}

AttachedEmitter::AttachedEmitter(float width, float height, int kind, LevelScreen* owner)
    : LevelEntity(EntityPlain), width(width), height(height), effectKind(kind)
{
    level = owner;
    SetInteractive(false);
    receivesMouse = false;
    const KindSettings settings = SettingsOf(kind);
    maxParticles1 = Balance::FireMaxParticles1;
    maxParticles2 = Balance::FireMaxParticles2;
    riseHeight = settings.rise;
    riseSpeed = settings.riseSpeed;
    swayAmplitude = settings.swayAmplitude;
    swaySpeed = settings.swaySpeed;
    startZoom = settings.startZoom;
    endZoom = settings.endZoom;
    lightScale = settings.lightScale;
    lightBlinkSpeed = settings.lightBlinkSpeed;
    // The number of flames is fixed here; later steps reuse the same particles and never add any.
    particles.SetCount(kind == 0 ? BuildingFlameCount(width, height, maxParticles1, maxParticles2) : settings.flames);
    if (level) {
        const GridCell* cell = level->GetCellAtScreen(1, 1);
        cellX = static_cast<float>(cell->x);
        cellY = static_cast<float>(cell->y);
        // Flames and light are laid out around the centre of an area at this reference cell. The
        // anchor offset then brings that centre onto the entity's map position.
        glowPoint = level->GridToScreen(cellX + width / 2, cellY + height / 2);
        SetAnchorOffset(glowPoint.x, glowPoint.y);
    }
}

void AttachedEmitter::PlaceFlame(EntityEmitterParticle& flame)
{
    flame.gridX = RandomFloat(0, width);
    flame.gridY = RandomFloat(0, height);
    if (sourcePoint.x > 0) {
        // The drawing space has the glow point on the map position: the source point is moved
        // there with it, so that the flames rise from the source on screen.
        flame.baseX = sourcePoint.x - GetMapPosition().x + glowPoint.x;
        flame.baseY = sourcePoint.y - GetMapPosition().y + glowPoint.y;
    } else if (level) {
        const Vector2 start = level->GridToScreen(cellX + flame.gridX, cellY + flame.gridY);
        flame.baseX = start.x;
        flame.baseY = start.y;
    }
    flame.rotation = RandomFloat(0, 360);
    flame.column = RandomInt(4);
    flame.row = RandomInt(2);
}

void AttachedEmitter::PlaceParticles()
{
    for (EntityEmitterParticle& flame : particles) {
        flame.swayPhase = RandomFloat(0, 6.28f);
        PlaceFlame(flame);
        // The drawn position stays zero until MoveFlame next runs, which is why Register ends with
        // an update.
        flame.x = flame.y = 0;
    }
}

void AttachedEmitter::Register()
{
    const int n = particles.GetCount();
    // Twenty flames start at 0, 0.05, 0.10 and so on up to 0.95, so the fire is in full swing from
    // its first frame. With no flames the loop, and its division by n, is skipped.
    for (int i = 0; i < n; ++i)
        particles[i].phase = static_cast<float>(i) / static_cast<float>(n);
    // Reads the source point and the map position, so both have to be set before registration.
    PlaceParticles();
    brightness = 1;
    emitting = true;
    clock = Random() * 10;
    OnPlaced();
    // A zero step leaves the phases as they are but runs MoveFlame, so the first drawing finds
    // real positions.
    OnUpdate(0);
}

void AttachedEmitter::OnPlaced()
{
    // Held by its creator outside the level, it is in no draw list.
    if (!level || !GetParent())
        return;
    float gx = 0, gy = 0;
    level->ScreenToGrid(GetMapPosition().x, GetMapPosition().y, gx, gy);
    SetPlacement(gx, gy, 0, 0, 0);
}

void AttachedEmitter::ExpireParticles()
{
    for (EntityEmitterParticle& flame : particles)
        flame.phase -= 1;
    brightness = 0;
}

void AttachedEmitter::MoveFlame(EntityEmitterParticle& flame) const
{
    // 3.14 is half a turn, so the cosine starts near -1 and the rise near 0. The flame sets off
    // slowly and gains speed.
    const float rise = 2 * riseHeight * (1 + flames::Cos(flame.phase + 3.14f));
    if (effectKind == 4) {
        // Flames fan out from the start point: the first sine grows from 0 to almost 1 over the
        // rise, and the cosine of half the swayPhase sets side and width.
        flame.x = flame.baseX +
                  swayAmplitude * flames::Sin(1.5f * flame.phase) * flames::Cos(flame.swayPhase / 2);
        // The factor runs from 2/3 to 1. Flames going straight up climb least, those leaning
        // furthest out climb most.
        flame.y = flame.baseY - rise * (3 - flames::Sin(flame.swayPhase / 2)) / 3;
    } else {
        flame.x = flame.baseX + swayAmplitude * flames::Sin(flame.swayPhase);
        flame.y = flame.baseY - rise;
    }
}

bool AttachedEmitter::AllFlamesFinished() const
{
    // An effect without flames counts as finished, so once stopped it leaves at its next update.
    for (const EntityEmitterParticle& flame : particles)
        if (flame.phase < 1)
            return false;
    return true;
}

void AttachedEmitter::OnUpdate(float dt)
{
    flames::Flicker(clock, flareTimer, dt);
    for (EntityEmitterParticle& flame : particles) {
        const flames::Step step = flames::Advance(flame, swaySpeed * dt, riseSpeed * dt, dt, emitting);
        if (step == flames::Step::Waiting)
            continue;
        // Has to come before MoveFlame, which works from the base point; otherwise the renewed
        // flame would show for one update at its old start.
        if (step == flames::Step::Renewed)
            PlaceFlame(flame);
        MoveFlame(flame);
    }
    flames::FadeLight(brightness, emitting, dt);
    // Its creator keeps it and deletes it; the level only lets it go.
    if (!emitting && AllFlamesFinished() && GetParent() && level)
        level->RemoveEntity(this, false);
}

float AttachedEmitter::DrawOffset() const
{
    // Looked up by kind on each call, unlike the settings the constructor copies into fields.
    return SettingsOf(effectKind).drawOffset;
}

void AttachedEmitter::DrawHighlight(Canvas& canvas) const
{
    Bitmap* highlight = ImgMenuBackgroundHighlight;
    if (!highlight || !level)
        return;
    // A fixed screen point turned into local coordinates, so the highlight keeps its place on
    // screen wherever the entity stands.
    const Vector2 at = ScreenToLocal(409, 18);
    const int alpha = Clamp(
        static_cast<int>(255 * brightness * (flames::Sin(clock * lightBlinkSpeed) + 5) / 6), 0, 255);
    canvas.DrawImageColored(highlight, at.x, at.y, Color32(level->ambientColor, alpha));
}

void AttachedEmitter::DrawSmoke(Canvas& canvas, float oy) const
{
    Bitmap* smoke = ResInGame.smoke;
    if (!smoke || effectKind == 4)
        return;
    const Color32 ambient = level ? level->ambientColor : Color32(255, 255, 255, 255);
    const bool faint = FaintSmoke(effectKind);
    for (const EntityEmitterParticle& flame : particles) {
        if (flame.phase < 0 || flame.phase > 1)
            continue;
        const float a = flames::Envelope(flame.phase);
        // The peak alpha is 25 for faint smoke and 85 for strong.
        const int alpha = static_cast<int>(a * 255 / (faint ? 10 : 3));
        // Smoke climbs faster than its flame. With the flame 30 above its base, strong smoke is 70
        // above it and faint smoke 49, before the offset. Strong smoke leaves the kind's offset
        // out.
        const float smokeY = (flame.baseY - 10) + (flame.y - flame.baseY) * (faint ? 1.3f : 2.0f) + (faint ? oy : 0);
        flames::DrawCell(canvas, smoke, flame, Vector2(flame.x, smokeY), SmokeSize,
                         Color32(ambient, Clamp(alpha, 0, 255)));
    }
}

void AttachedEmitter::DrawFlames(Canvas& canvas, float oy) const
{
    Bitmap* fire = ResInGame.fire;
    if (!fire)
        return;
    const bool zooms = Zooms(effectKind);
    for (const EntityEmitterParticle& flame : particles) {
        if (flame.phase < 0 || flame.phase > 1)
            continue;
        const Color32 color = flames::Color(flames::Envelope(flame.phase));
        Vector2 at(flame.x, flame.y + oy);
        float size = FlameSize;
        if (zooms) {
            // Largest when it starts, shrinking as it rises; scaled about a point below the
            // flame, folded into the quad so that flames share one batch.
            const float z = startZoom + (endZoom - startZoom) * (1 - flame.phase);
            const Vector2 pivot(flame.x, flame.y + 8 + oy / 2);
            at = pivot + (at - pivot) * z;
            size *= z;
        }
        flames::DrawCell(canvas, fire, flame, at, size, color);
    }
}

void AttachedEmitter::DrawLight(Canvas& canvas, float oy) const
{
    Bitmap* light = ResInGame.fireLight;
    if (!light || !HasLight(effectKind))
        return;
    // The longer side decides: one cell at a light scale of 1 gives 1.6 * 4 = 6.4.
    float s = lightScale * std::max(width + 0.6f, height + 0.6f) * 4;
    float offset = oy;
    if (effectKind == 3) {
        s /= 1.4f;
        offset += 22;
    }
    const int g = flames::LightGrey(brightness, clock, lightBlinkSpeed);
    const float w = static_cast<float>(light->GetWidth()), h = static_cast<float>(light->GetHeight());
    // The offset and the extra 4 are part of the distance from the glow point, so the scaling
    // below multiplies them too. A change of one unit here moves the light by s units.
    const Vector2 topLeft = glowPoint - Vector2(static_cast<float>(light->GetWidth() / 2),
                                                static_cast<float>(light->GetHeight() / 2 + 4)) +
                            Vector2(0, offset);
    // Scaled about the glow point, folded into the rectangle.
    const Vector2 at = glowPoint + (topLeft - glowPoint) * s;
    canvas.DrawImageStretched(light, at.x, at.y, w * s, h * s, Color32(g, g, g, 255));
}

void AttachedEmitter::DrawBody(Canvas& canvas)
{
    const float oy = DrawOffset();
    if (effectKind == 2)
        DrawHighlight(canvas);
    // Smoke goes first, in the normal blend mode, so that the flames add their colour on top of
    // it.
    DrawSmoke(canvas, oy);
    // The saved state confines additive blending to the flames and the light; without the matching
    // PopState it would carry over to whatever is drawn next.
    canvas.PushState();
    canvas.SetBlendMode(BLEND_ADDITIVE);
    DrawFlames(canvas, oy);
    DrawLight(canvas, oy);
    canvas.PopState();
}
