/*
 * Keeps a list of bursts, each with its own sparks, clock and colour. Update counts down to the
 * next burst, opens it and then moves every burst, so a new one has its sparks placed before Draw
 * sees it. A spark's position is worked out afresh from the burst's progress, not added up step by
 * step, and Draw derives the fade from the same progress.
 */
#include "Game/effects/Fireworks.h"

#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/ResourceCatalog.h"

namespace {

// Three channels of 50 to 255 whose sum is about 355 to 765, in one of three rotations: always
// a bright colour.
Color32 BrightColor()
{
    int total = static_cast<int>(RandomFloat(355, 765));
    // The lower bound leaves at most 510 for the other two channels, and the bounds of c2 then
    // leave 50 to 255 for the last. A total of 700 makes c1 at least 190; with c1 at 200, c2 is at
    // least 245 and c3 at most 255.
    const int c1 = static_cast<int>(RandomFloat(static_cast<float>(Max(50, total - 510)), 255));
    total -= c1;
    const int c2 = static_cast<int>(
        RandomFloat(static_cast<float>(Max(50, total - 255)), static_cast<float>(Min(255, total - 50))));
    total -= c2;
    const int c3 = Clamp(total, 50, 255);
    switch (RandomInt(3)) {
    case 1: return Color32(c2, c3, c1, 255);
    case 2: return Color32(c3, c1, c2, 255);
    default: return Color32(c1, c2, c3, 255);
    }
}

Bitmap* SparkBody()
{
    return ResInGame.lightFireWork;
}

Bitmap* SparkGlow()
{
    return ResInGame.lightCompleted2;
}

} // namespace

void Fireworks::Reset()
{
    spawnTimer = 0;
    bursts.Clear();
}

void Fireworks::OpenBurst()
{
    FireworkBurst burst;
    burst.x = RandomFloat(30, 994);
    burst.y = RandomFloat(30, 738);
    burst.progress = 0;
    burst.color = BrightColor();
    burst.sparks.SetCount(SparkCount);
    for (int i = 0; i < SparkCount; ++i) {
        FireworkSpark& spark = burst.sparks[i];
        spark = FireworkSpark();
        SinCosDeg(static_cast<int>(RandomFloat(0, 360)), spark.sine, spark.cosine);
        // Spark 0 reaches 20 pixels, spark 40 reaches 110 and spark 79 almost 198, so the burst is
        // filled and not just a ring.
        spark.maxDistance = Lerp(20, 200, static_cast<float>(i) / SparkCount);
    }
    bursts.Add(burst);
}

void Fireworks::Update(float dt)
{
    spawnTimer -= dt;
    if (spawnTimer <= 0) {
        spawnTimer = RandomFloat(0.2f, 1);
        OpenBurst();
    }
    // Going backwards lets a finished burst be removed without skipping one that has yet to move.
    for (int b = bursts.GetCount() - 1; b >= 0; --b) {
        FireworkBurst& burst = bursts[b];
        burst.progress += dt;
        if (burst.progress >= 1) {
            bursts.RemoveAt(b);
            continue;
        }
        float ease = 0, unused = 0;
        // A quarter turn of sine: after half a second the sparks have already covered 71 percent
        // of their way.
        SinCosDeg(static_cast<int>(burst.progress * 90), ease, unused);
        for (FireworkSpark& spark : burst.sparks) {
            spark.distance = spark.maxDistance * ease;
            spark.x = burst.x + spark.distance * spark.cosine;
            spark.y = burst.y + spark.distance * spark.sine;
        }
    }
}

void Fireworks::Draw(Canvas& canvas)
{
    for (const FireworkBurst& burst : bursts) {
        Color32 glow = burst.color;
        Color32 body = burst.color;
        if (burst.progress > 0.5f) {
            // Falls from 1 at half a second to 0 at one second; at 0.75 s it is 0.5. The glow is
            // added to the picture, so it fades by darkening its colour, while the body fades by
            // its alpha.
            const float k = 1 - (burst.progress - 0.5f) * 2;
            glow = Color32(static_cast<int>(glow.r * k), static_cast<int>(glow.g * k), static_cast<int>(glow.b * k),
                           glow.a);
            body = Color32(body, static_cast<int>(body.a * k));
        }
        for (const FireworkSpark& spark : burst.sparks)
            canvas.DrawImageColored(SparkBody(), spark.x, spark.y, body);
        canvas.PushState();
        canvas.SetBlendMode(BLEND_ADDITIVE);
        for (const FireworkSpark& spark : burst.sparks)
            canvas.DrawImageColored(SparkGlow(), spark.x, spark.y, glow);
        canvas.PopState();
    }
}
