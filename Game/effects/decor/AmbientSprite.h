#pragma once
// The small things that liven up the global map: seagulls with their shadows, flying fish,
// drifting clouds, patches of fog of war that dissolve when the player reaches a region,
// pulsing sun beams and breaking coast waves. The map makes one sprite per object of its map
// file (and one per fog patch), adds it as a child and scrolls it; a coast wave draws through
// its child WaveSprite.

#include "Engine/foundation/Rect.h"
#include "Engine/foundation/String.h"
#include "Engine/foundation/Vector2.h"
#include "Engine/runtime/gui/Widget.h"

class AnimationSequence;
class Bitmap;

// What a sprite needs of the map it lives on.
class AmbientSpriteHost {
public:
    virtual ~AmbientSpriteHost() = default;
    virtual float GetScrollX() const = 0;
    // The whole map's width, where the sprites wrap.
    virtual float GetMapWidth() const = 0;
};

enum AmbientSpriteKind {
    SpriteSeagull = 0,
    SpriteFlyingFish = 1,
    SpriteCloud = 2,
    SpriteTree = 3,
    SpriteWaterfall = 4,
    SpriteFogWar = 5,
    SpriteSunBeam = 6,
    SpriteCoastWave = 7,
    SpriteUnknown = -1,
};

// The coast wave of the global map: the level's coast-wave motion with the map's own picture.
class WaveSprite : public Widget {
public:
    WaveSprite(float rotation, int coast, float scale);

    void OnUpdate(float dt) override;
    void OnDraw(Canvas& canvas) override;

    float rotation = 0;  // degrees
    float scale = 1;
    int coast = 1;
    float time = 0;  // within its 4-second cycle
};

class AmbientSprite : public Widget {
public:
    // The kind of an object name, exactly as written; SpriteUnknown for any other.
    static int KindOfName(const String& name);

    // spawnRect's size spreads the start position; an unknown name makes a sprite that leaves its
    // parent when attached and draws nothing.
    AmbientSprite(const String& name, const IntPoint& mapPos, float speed, const Rect& spawnRect, float rotation,
                  float scale);
    ~AmbientSprite() override;

    void OnAttached() override;
    void OnDetached() override;
    void OnUpdate(float dt) override;
    void OnDraw(Canvas& canvas) override;

    // Starts the dissolve of an idle fog patch; one dissolving or gone stays as it is.
    void StartDissolving();
    bool IsFog() const { return kind == SpriteFogWar; }
    // Gone fog is never drawn again.
    bool IsGoneFog() const { return kind == SpriteFogWar && fogTimer < 0; }

    AmbientSpriteHost* host = nullptr;  // not owned; without it the map is unscrolled and 1024 wide

    // Position on the whole map, before scrolling.
    float x = 0;
    float y = 0;
    // A fog patch's dissolve clock: 0 idle, above 0 dissolving, -1 gone.
    float fogTimer = 0;
    // The side a dissolving fog slides to: +1 or -1.
    int drift = 1;
    int kind = SpriteUnknown;
    AnimationSequence* moveSequence = nullptr;
    AnimationSequence* shadowSequence = nullptr;
    WaveSprite* wave = nullptr;  // owned
    // The motion's sign is flipped; the animated kinds are drawn mirrored while it is false.
    bool reversed = false;
    String name;
    // 0..1 within one loop of the move sequence.
    float animationProgress = 0;
    int treeType = -1;
    // The drawn frame's width: how far past the map's ends a sprite goes before it wraps.
    float wrapMargin = 0;
    float speed = 0;  // pixels per second
    // Time left before a flying fish jumps again.
    float delay = 0;
    Rect spawnRect;
    // The start position with the spawn rectangle's size.
    Rect bounds;
    Bitmap* image = nullptr;
    float time = 0;
    float rotation = 0;  // degrees
    float scale = 1;
    float minBrightness = 0;
    bool discard = false;

private:
    float ScrollX() const;
    float MapWidth() const;
    // The move sequence loops at a positive frame rate with frames: otherwise it stays still.
    bool Animates() const;
    void Wrap();
    void DrawAnimated(Canvas& canvas, float sx) const;
    void DrawFog(Canvas& canvas, float sx) const;
    void DrawSunBeam(Canvas& canvas, float sx) const;
};
