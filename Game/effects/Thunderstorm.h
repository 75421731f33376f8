#pragma once
// The weather of a level: a full-screen layer of falling raindrops or snowflakes that comes and
// goes in showers, with the rain loop and claps of thunder while it rains, and small splashes on
// the ground and on roofs in heavy rain. It draws over the map and under the HUD and takes no
// mouse input. The level makes it from the map's rain setting or a script's "Precipitations".
//
// Weather cycle: dry (dryTime runs down) -> shower (showerTime runs down) -> dry. Each dry
// spell's length is drawn when the shower before it starts, each shower's length when the one
// before it ends. While the level is paused the drops and splashes go on; the timers wait.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Color.h"
#include "Engine/foundation/Vector2.h"
#include "Engine/runtime/gui/Widget.h"

#include <cstddef>
#include <cstdint>

class LevelScreen;

struct StormDrop {
    float x = 0;
    float y = 0;  // downward
    // 0..0.5: the drop moves and is drawn at 1 - depth, so far drops are smaller and slower.
    float depth = 0;
    // The drop ends when it falls below this height.
    float landY = 0;
    // Drives the sway of snow.
    float phase = 0;
    bool active = false;
};

struct SplashDroplet {
    Vector2 position;  // relative to the splash point
    Vector2 velocity;  // pixels per second
};

struct RainSplash {
    bool active = false;
    int x = 0;
    int y = 0;
    float duration = 0.5f;
    float time = 0;
    // Until this record splashes again.
    float delay = 0;
    Array<SplashDroplet> droplets;
};

// Where splashes may land: one byte in four of a picture's pixels, row by row; a byte of at
// least 50 allows a splash. An empty mask allows every point.
struct SplashMask {
    const uint8_t* pixels = nullptr;
    size_t size = 0;  // bytes
    int width = 0;    // pixels per row

    bool IsEmpty() const { return pixels == nullptr; }
    bool Allows(int x, int y) const;
};

// What differs between the level's weather and a scene's snowfall.
struct StormSettings {
    // The shower and dry timers and the thunder wait while the level is paused.
    bool pausesWithLevel = true;
    // Drops take the level's ambient colour; otherwise snow is white.
    bool ambientTint = true;
};

// The drops, splashes, showers and thunder of a storm, whatever widget shows them: the level's
// overlay and the snowfall of a hidden-object scene run the same weather.
class StormWeather {
public:
    static constexpr int DropCount = 200;
    static constexpr int SplashCount = 1000;
    // The looped sound of rain at the level.
    static constexpr int RainLoopSlot = 12;
    // Splashes only while more drops than this fall.
    static constexpr int SplashDropThreshold = 150;

    // rain false: snow; percent is the map's rain setting, the weather's intensity.
    StormWeather(LevelScreen* level, bool rain, int percent, StormSettings settings);

    int CountActiveDrops() const;

    // A scripted shower is on: it lasts until the flag is cleared, without thunder.
    bool forced = false;
    LevelScreen* level;
    StormDrop drops[DropCount];
    bool showering = true;
    float dryTime = 0;
    float showerTime = 0;
    // -2..2, the sideways drift of snow.
    float wind = 0;
    bool rain;
    float intensity;
    // The sideways drift of rain for each slant.
    float slantDrift[5] = {-6, -3, 0, 3, 6};
    int slantIndex = 0;
    float thunderTimer;
    Array<RainSplash> splashes;
    // This storm holds one request of the rain loop: it lowers the loop only then.
    bool rainLoopRaised = false;
    StormSettings settings;

protected:
    // The starting state, when the widget is attached.
    void StartWeather();
    void UpdateWeatherFrame(float dt);
    void DrawWeather(Canvas& canvas) const;

    void StartShower();
    void EndShower();
    // The dry spell that follows the shower now starting.
    float DrawDrySpell() const;
    void UpdateSplashes(float dt, int activeDrops);
    void TrySplash(RainSplash& splash);
    void UpdateWeather(float dt);
    void UpdateDrops(float dt);
    void DrawDrops(Canvas& canvas) const;
    void DrawSplashes(Canvas& canvas) const;
    // The level's mask of its ground's "_splay" picture; empty while it keeps none.
    SplashMask GetSplashMask() const;
    Color32 Tint() const;
};

class Thunderstorm : public Widget, public StormWeather {
    ZV_DECLARE_CLASS(Thunderstorm)

public:
    Thunderstorm(LevelScreen* level, bool rain, int percent);

    void OnAttached() override;
    void OnUpdate(float dt) override;
    void OnDraw(Canvas& canvas) override;
};
