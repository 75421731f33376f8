/*
 * Animates a wave image from a single running time. OnUpdate only adds to the time, and DrawBody
 * has ComputeWaveGeometry turn it into a rectangle and an opacity, then draws the image in the
 * level's ambient colour. The geometry depends on nothing but its arguments, so it can be computed
 * without an entity.
 */
#include "Game/effects/decor/WaveEntity.h"

#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/level/LevelScreen.h"

#include <cmath>

namespace {

constexpr float Pi = 3.14159265f;

}  // namespace

WaveGeometry ComputeWaveGeometry(float w, float h, float time, int coast)
{
    const float cycles = time / WaveEntity::Cycle;
    // The fraction of the cycle, also for negative times: -1 second gives 0.75. A time that is not
    // finite counts as 0.
    float c = std::isfinite(cycles) ? cycles - std::floor(cycles) : 0.0f;
    // A tiny negative time can round up to exactly 1, which belongs to the start of the cycle.
    if (c >= 1)
        c = 0;
    const Rect r(-w / 2, -h / 2, w, 0.75f * w);
    float bottom = 0, top = 0;
    // For a 200 x 100 image the bottom goes from 130 to 50 and the top from 75 to -50, before the
    // factor 0.75.
    if (coast == 0) {
        bottom = Lerp(r.y + r.height + 30, r.y + h, c);
        top = Lerp(r.y + r.height - h / 4, r.y, c);
    } else {
        // The sine takes the bottom edge out and back within one cycle; the top edge stays out
        // after the middle.
        const float swell = std::sin(c * Pi);
        bottom = Lerp(r.y + r.height, r.y + h, swell);
        top = Lerp(r.y + r.height - h / 4, r.y, c < 0.5f ? swell : 1.0f);
    }
    WaveGeometry geometry;
    geometry.destination = Rect(r.x, top * 0.75f, r.width, (bottom - top) * 0.75f);
    // Fades in over the first quarter, holds until the half, then fades out: 0.1 gives 0.4 and
    // 0.75 gives 0.5.
    if (c < 0.25f)
        geometry.alpha = 4 * c;
    else if (c > 0.5f)
        geometry.alpha = 2 * (1 - c);
    else
        geometry.alpha = 1;
    return geometry;
}

// The random start time puts waves at different moments of the cycle.
WaveEntity::WaveEntity(float rotation, int coast)
    : LevelEntity(EntityWave), rotation(rotation), coast(coast), time(Random() * Cycle)
{
    receivesMouse = false;
    SetInteractive(false);
}

void WaveEntity::Register()
{
    if (level)
        JoinOwnList(level->waves);
}

void WaveEntity::Unregister()
{
    if (level)
        level->waves.Remove(this);
    UnlinkFromLayer();
}

void WaveEntity::OnPlaced()
{
    if (!level)
        return;
    float gx = 0, gy = 0;
    level->ScreenToGrid(GetMapPosition().x, GetMapPosition().y, gx, gy);
    SetPlacement(gx, gy, -1, 0, 0);
}

void WaveEntity::OnUpdate(float dt)
{
    time += dt;
}

void WaveEntity::DrawBody(Canvas& canvas)
{
    Bitmap* image = ResInGame.seaWave;
    if (!image)
        return;
    const float w = static_cast<float>(image->GetWidth()), h = static_cast<float>(image->GetHeight());
    const WaveGeometry geometry = ComputeWaveGeometry(w, h, time, coast);
    const Color32 ambient = level ? level->ambientColor : Color32(255, 255, 255, 255);
    const int alpha = Clamp(static_cast<int>(geometry.alpha * 255), 0, 255);
    // This draw turns counter-clockwise for a positive angle: the wave turns by -rotation on
    // the screen's clockwise scale.
    canvas.DrawImageRectRotatedColored(image, Rect(0, 0, w, h), geometry.destination, 0, 0, rotation,
                                       Color32(ambient, alpha));
}
