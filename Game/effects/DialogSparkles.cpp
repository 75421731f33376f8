/*
 * Runs a fixed set of twinkling stars off one timer each: Update adds the frame time, and a star
 * whose timer passes ShowTime gets a negative timer as its wait, a new angle and a new spot. Init
 * and SetArea start the cycle by leaving the timers above ShowTime, so the next Update places the
 * stars. Draw only reads the timers and changes nothing.
 */
#include "Game/effects/DialogSparkles.h"

#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/ResourceCatalog.h"

#include <cmath>

void DialogSparkles::Init(float x, float y, float width, float height, int count, float minWait, float maxWait)
{
    area = Rect(x, y, width, height);
    minDelay = minWait;
    maxDelay = maxWait;
    sparkles.Clear();
    for (int i = 0; i < count; ++i)
        sparkles.Add(DialogSparkle());
}

void DialogSparkles::SetArea(float x, float y, float width, float height)
{
    area = Rect(x, y, width, height);
    for (DialogSparkle& sparkle : sparkles)
        sparkle.timer = 2;
}

float DialogSparkles::WaitOf(int i, int n) const
{
    // A single star would divide by zero: it waits the shortest time.
    const float step = n > 1 ? (maxDelay - minDelay) / static_cast<float>(n - 1) : 0;
    const float lo = MinFloat(minDelay, maxDelay), hi = MaxFloat(minDelay, maxDelay);
    // Five stars between 1 and 3 seconds get a step of 0.5, so star 2 waits 2 seconds. The bounds
    // are sorted first because minDelay may be the larger one.
    return ClampFloat(minDelay + static_cast<float>(i) * step, lo, hi);
}

// Tries random spots until one is clear of the other stars, waiting ones included. If every try
// fails, as in a rectangle too small for the stars, the last spot tried is kept, so the loop
// always ends.
void DialogSparkles::Place(int i)
{
    DialogSparkle& star = sparkles[i];
    const int n = sparkles.GetCount();
    for (int attempt = 0; attempt < MaxPlacementTries; ++attempt) {
        star.x = area.x + RandomFloat(0, area.width);
        star.y = area.y + RandomFloat(0, area.height);
        bool crowded = false;
        for (int k = 0; k < n && !crowded; ++k)
            crowded = k != i && std::fabs(star.x - sparkles[k].x) < MinDistance &&
                      std::fabs(star.y - sparkles[k].y) < MinDistance;
        if (!crowded)
            return;
    }
}

void DialogSparkles::Update(float dt)
{
    const int n = sparkles.GetCount();
    for (int i = 0; i < n; ++i) {
        DialogSparkle& star = sparkles[i];
        star.timer += dt;
        if (star.timer <= ShowTime)
            continue;
        star.timer = -WaitOf(i, n);
        star.angle = RandomInt(360);
        Place(i);
    }
}

void DialogSparkles::Draw(Canvas* canvas, int brightness) const
{
    Bitmap* image = ImgItemStars;
    if (!canvas || !image)
        return;
    const float w = static_cast<float>(image->GetWidth()), h = static_cast<float>(image->GetHeight());
    const Rect source(0, 0, static_cast<float>(image->GetWidth() / 4), h);
    const Rect local(-w / 8, -h / 2, w / 4, h);
    const int b = Clamp(brightness, 0, 255);
    for (const DialogSparkle& star : sparkles) {
        // A star past its show is due to be placed and is not drawn where it last was.
        if (star.timer <= 0 || star.timer > ShowTime)
            continue;
        float s = 0, c = 0;
        SinCosDeg(static_cast<int>(star.timer / ShowTime * 180), s, c);
        // The squared sine gives a soft start and end: k is 0.5 at 0.375 s, 1 at 0.75 s and 0
        // again at 1.5 s.
        const float k = s * s;
        canvas->PushState();
        canvas->ScaleAbout(k, k, star.x, star.y);
        canvas->SetBlendMode(BLEND_ADDITIVE);
        canvas->DrawImageRectRotatedColored(image, source, local, star.x, star.y,
                                            static_cast<float>(star.angle) + 45 * star.timer, Color32(b, b, b, 255));
        canvas->PopState();
    }
}
