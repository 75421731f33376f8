/*
 * Simulates rain or snow as a fixed pool of drops and a list of splash records, and draws both.
 * Attaching the widget seeds all of this in StartWeather; after that each update goes through
 * UpdateWeatherFrame, which steps the splashes, then the shower cycle, then the drops. The parts
 * meet in the showering flag: starting a shower switches the whole pool on, while ending one only
 * clears the flag, and each drop retires when it next lands. Drawing changes none of this state.
 */
#include "Game/effects/Thunderstorm.h"

#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/buildings/Building.h"
#include "Game/level/LevelScreen.h"

ZV_IMPLEMENT_CLASS(Thunderstorm, Widget)

namespace {

constexpr float ScreenWidth = 1024;
constexpr float ScreenHeight = 768;
// Drops start this far above the top edge at most.
constexpr float StartAbove = 788;
constexpr float BottomOut = 798;
// Multiplied by a further 20 in UpdateDrops, so the nearest raindrops fall at 400 pixels a second
// and the farthest, at depth 0.5, at 200. Snow falls at 60 down to 30.
constexpr float RainSpeed = 20;
constexpr float SnowSpeed = 3;
constexpr float SplashGravity = 100;
constexpr int MaskThreshold = 50;

} // namespace

bool SplashMask::Allows(int x, int y) const
{
    if (IsEmpty())
        return true;
    // Negative coordinates must go before the casts below, which would turn them into huge
    // unsigned values.
    if (x < 0 || y < 0 || width <= 0)
        return false;
    // Wide enough that a far-off point cannot wrap into the buffer.
    const uint64_t index = (static_cast<uint64_t>(y) * static_cast<uint64_t>(width) + static_cast<uint64_t>(x)) * 4;
    // Tests the first byte of the pixel. With a width of 1024, point (3, 2) reads byte (2 * 1024 +
    // 3) * 4 = 8204; an index past the buffer refuses the splash.
    return index < size && pixels[index] >= MaskThreshold;
}

StormWeather::StormWeather(LevelScreen* level, bool rain, int percent, StormSettings settings)
    : level(level), rain(rain), intensity(static_cast<float>(percent) / 100.0f),
      thunderTimer(RandomFloat(10, 20)), splashes(32), settings(settings)
{
}

Thunderstorm::Thunderstorm(LevelScreen* level, bool rain, int percent)
    : StormWeather(level, rain, percent, StormSettings())
{
    receivesMouse = false;
    SetSize(ScreenWidth, ScreenHeight);
    SetPosition(0, 0);
}

void Thunderstorm::OnAttached()
{
    StartWeather();
}

void Thunderstorm::OnUpdate(float dt)
{
    UpdateWeatherFrame(dt);
}

void Thunderstorm::OnDraw(Canvas& canvas)
{
    DrawWeather(canvas);
}

// Weaker weather waits longer: at 50 percent the 5 to 10 seconds become 10 to 20. An intensity of
// 0 returns the plain spell, which avoids dividing by zero.
float StormWeather::DrawDrySpell() const
{
    const float spell = RandomFloat(5, 10);
    return intensity > 0 ? spell / intensity : spell;
}

void StormWeather::StartWeather()
{
    // Unforced rain begins dry, so its first shower passes through StartShower, which raises the
    // rain loop. Only snow of intensity 0.5 or more may begin in mid-shower, on an even chance.
    if (forced)
        showering = true;
    else if (intensity < 0.5f || rain)
        showering = false;
    else
        showering = RandomInt(2) != 0;
    for (StormDrop& drop : drops) {
        // Every drop starts above the screen, between -788 and -20, so the first shower thickens
        // gradually. landY is drawn only here: a drop that ends at height 300 does so on each
        // later fall too.
        drop.y = RandomFloat(0, ScreenHeight) - StartAbove;
        drop.landY = RandomFloat(0, ScreenHeight);
        drop.x = RandomFloat(0, ScreenWidth);
        drop.depth = RandomFloat(0, 0.5f);
        drop.phase = RandomFloat(0, 6.28f);
        drop.active = showering;
    }
    slantIndex = RandomInt(5);
    wind = RandomFloat(-2, 2);
    dryTime = DrawDrySpell();
    showerTime = forced ? 0 : RandomFloat(40, 70);
    // Attaching again runs this once more; without the clear the records would pile up beyond
    // SplashCount.
    splashes.Clear();
    for (int i = 0; i < SplashCount; ++i) {
        RainSplash splash;
        splash.delay = RandomFloat(1, 5);
        splashes.Add(splash);
    }
}

void StormWeather::StartShower()
{
    dryTime = DrawDrySpell();
    // The flag keeps requests paired: one raise here, one release in EndShower.
    if (rain && level && !rainLoopRaised) {
        level->RequestLoopSound(RainLoopSlot, true);
        rainLoopRaised = true;
    }
    showering = true;
    wind = RandomFloat(-2, 2);
    slantIndex = RandomInt(5);
    for (StormDrop& drop : drops) {
        drop.active = true;
        // Drops that landed after the last shower are parked at -20. Scattering them again keeps
        // them from entering as one straight line, while those still on screen fall on
        // undisturbed.
        if (drop.y < 0)
            drop.y = RandomFloat(0, ScreenHeight) - StartAbove;
    }
}

int StormWeather::CountActiveDrops() const
{
    int count = 0;
    for (const StormDrop& drop : drops)
        count += drop.active ? 1 : 0;
    return count;
}

SplashMask StormWeather::GetSplashMask() const
{
    return level ? level->GetSplashMask() : SplashMask();
}

// Tries one random screen point. If a building stands there, the point moves to a random spot in
// the upper half of that building's rectangle, and the mask is asked about the moved point.
void StormWeather::TrySplash(RainSplash& splash)
{
    float px = RandomFloat(1, ScreenWidth - 1), py = RandomFloat(1, ScreenHeight - 1);
    GridCell* cell = level ? level->GetCellAtScreen(px, py) : nullptr;
    if (cell && cell->building) {
        const Rect& roof = cell->building->rect;
        px = static_cast<float>(RandomInt(static_cast<int>(roof.width))) + roof.x;
        py = static_cast<float>(RandomInt(static_cast<int>(roof.height / 2))) + roof.y;
    }
    splash.x = static_cast<int>(px);
    splash.y = static_cast<int>(py);
    if (!GetSplashMask().Allows(splash.x, splash.y)) {
        // A refused point costs a tenth of a second, after which the record tries a new one.
        splash.delay = 0.1f;
        return;
    }
    splash.active = true;
    splash.time = 0;
    splash.droplets.Clear();
    // The four outcomes 0, 1, 2 and 3 give 1, 2, 3 and 0 droplets, so some splashes are a ring
    // alone.
    const int k = RandomInt(4);
    const int count = k < 3 ? k + 1 : 0;
    for (int i = 0; i < count; ++i) {
        float sine = 0, cosine = 0;
        SinCosDeg(static_cast<int>(RandomFloat(45, 135)), sine, cosine);
        const float speed = Random() * 45 + 10;
        SplashDroplet droplet;
        // Screen y grows downward, so the negated sine throws the droplets up, within 45 degrees
        // of vertical.
        droplet.velocity = Vector2(cosine * speed, -sine * speed);
        splash.droplets.Add(droplet);
    }
}

// A running splash plays to its end whatever the weather does. Waiting records count down only in
// heavy rain, with at least 151 drops active, and otherwise keep their remaining delay.
void StormWeather::UpdateSplashes(float dt, int activeDrops)
{
    const bool heavyRain = rain && activeDrops > SplashDropThreshold;
    for (RainSplash& splash : splashes) {
        if (splash.active) {
            splash.time += dt;
            if (splash.time > splash.duration) {
                splash.active = false;
                splash.delay = RandomFloat(0, 5);
                continue;
            }
            for (SplashDroplet& droplet : splash.droplets) {
                droplet.velocity.y += SplashGravity * dt;
                droplet.position += droplet.velocity * dt;
            }
            continue;
        }
        if (!heavyRain)
            continue;
        splash.delay -= dt;
        if (splash.delay <= 0)
            TrySplash(splash);
    }
}

// Leaves the drops alone: those in the air keep falling, and UpdateDrops switches each off as it
// lands because showering is now false.
void StormWeather::EndShower()
{
    showerTime = RandomFloat(40, 70);
    // Only the request this storm made: a snowfall never raised the rain loop.
    if (rainLoopRaised && level)
        level->RequestLoopSound(RainLoopSlot, false);
    rainLoopRaised = false;
    showering = false;
}

void StormWeather::UpdateWeather(float dt)
{
    if (!showering) {
        dryTime -= dt;
        if (dryTime <= 0)
            StartShower();
        return;
    }
    showerTime -= dt;
    if (showerTime <= 0) {
        EndShower();
        return;
    }
    if (!rain)
        return;
    // Runs only during a rain shower and is not reset between showers, so the time left carries
    // over to the next one.
    thunderTimer -= dt;
    if (thunderTimer <= 0) {
        if (MyGameApp::Instance)
            MyGameApp::Instance->PlaySound(SndBackgroundThunder);
        thunderTimer = RandomFloat(10, 20);
    }
}

void StormWeather::UpdateDrops(float dt)
{
    for (StormDrop& drop : drops) {
        if (!drop.active)
            continue;
        float drift = slantDrift[slantIndex];
        if (!rain) {
            float sine = 0, cosine = 0;
            // phase is in radians and grows by 1 a second, so a flake sways through a full cycle
            // in about 6.3 seconds. Near flakes swing wider than far ones, and the wind shifts
            // them all alike.
            SinCosDeg(WholeDegrees(drop.phase * 57.29578f), sine, cosine);
            drift = 2 * (1 - drop.depth) * sine + wind;
        }
        drop.x += dt * 20 * drift;
        drop.y += dt * 20 * (1 - drop.depth) * (rain ? RainSpeed : SnowSpeed);
        drop.phase += dt;
        if (drop.y >= BottomOut || drop.y > drop.landY) {
            drop.y = -20;
            drop.x = RandomFloat(0, ScreenWidth);
            // During a shower the drop falls again from the top at a new x; after it, the drop
            // stays parked here until StartShower.
            drop.active = showering;
        }
        // Each re-entry point lies 10 pixels inside the opposite limit, so a wrapped drop does not
        // wrap straight back.
        if (drop.x <= -30)
            drop.x = 1044;
        else if (drop.x >= 1054)
            drop.x = -20;
    }
}

void StormWeather::UpdateWeatherFrame(float dt)
{
    const int activeDrops = CountActiveDrops();
    UpdateSplashes(dt, activeDrops);
    if (!settings.pausesWithLevel || !level || !level->IsPaused()) {
        if (forced) {
            // A shower already under way keeps its showerTime, which stands still while forced is
            // set, and runs out normally afterwards.
            if (!showering) {
                // Ends at the first update after the script lifts it.
                showerTime = 0;
                StartShower();
            }
        } else if (intensity <= 0 && activeDrops == 0) {
            return;
        } else {
            UpdateWeather(dt);
        }
    }
    UpdateDrops(dt);
}

Color32 StormWeather::Tint() const
{
    return level && settings.ambientTint ? level->ambientColor : Color32(255, 255, 255, 255);
}

void StormWeather::DrawDrops(Canvas& canvas) const
{
    Bitmap* image = rain ? ResInGame.rainDrop : ResInGame.snow;
    if (!image)
        return;
    const Color32 tint = Tint();
    const int cellWidth = image->GetWidth() / 5;
    const float height = static_cast<float>(image->GetHeight());
    // The rain picture holds five slants side by side, in the reverse order of slantDrift: index
    // 0, drifting at -6, takes the last cell.
    const int cell = 4 - slantIndex;
    for (const StormDrop& drop : drops) {
        if (!drop.active)
            continue;
        canvas.PushState();
        canvas.ScaleAbout(1 - drop.depth, 1 - drop.depth, drop.x, drop.y);
        if (rain) {
            const float w = static_cast<float>(cellWidth);
            canvas.DrawImageRectColored(image, Rect(static_cast<float>(cell * cellWidth), 0, w, height),
                                        Rect(drop.x, drop.y, w, height), tint);
        } else {
            canvas.DrawImageColored(image, drop.x, drop.y, tint);
        }
        canvas.PopState();
    }
}

void StormWeather::DrawSplashes(Canvas& canvas) const
{
    Bitmap* ring = ResInGame.circleRain;
    if (!ring)
        return;
    const Color32 tint = Tint();
    const float w = static_cast<float>(ring->GetWidth()), h = static_cast<float>(ring->GetHeight());
    for (const RainSplash& splash : splashes) {
        if (!splash.active)
            continue;
        const float x = static_cast<float>(splash.x), y = static_cast<float>(splash.y);
        for (const SplashDroplet& droplet : splash.droplets)
            canvas.DrawLineXY(x + droplet.position.x, y + droplet.position.y, x + droplet.position.x,
                              y + droplet.position.y + 1, Color32(tint, 150));
        // Stays within 0 to 1, since UpdateSplashes ends a splash once its time passes its
        // duration. At 0.75 the alpha is (1 - 0.5) * 200 = 100.
        const float f = splash.time / splash.duration;
        // The ring grows at full strength, then fades out in the second half.
        const int alpha = f > 0.5f ? static_cast<int>((1 - (f - 0.5f) / 0.5f) * 200) : 200;
        canvas.PushState();
        canvas.ScaleAbout(f * 0.5f, f * 0.5f, x, y);
        canvas.DrawImageColored(ring, x - w / 2, y - h / 2, Color32(tint, Clamp(alpha, 0, 255)));
        canvas.PopState();
    }
}

void StormWeather::DrawWeather(Canvas& canvas) const
{
    DrawDrops(canvas);
    DrawSplashes(canvas);
}
