#pragma once
// The golden ring of twinkling sparkles that circles an object to draw the player's eye. The
// widget's position is the ellipse's centre; a ring around a map object follows it. It fades in
// when attached and out after Hide, and then its level's hint-arrow layer deletes it.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/String.h"
#include "Engine/runtime/gui/Widget.h"

class GameStateDump;
class LevelEntity;

// One sparkle; positions are relative to the ring's centre.
struct GlowParticle {
    float jitterX = 0;  // a widening of the ellipse for this sparkle
    float jitterY = 0;
    float x = 0;
    float y = 0;
    float angle = 0;         // radians on the ellipse
    float angularSpeed = 0;  // radians per second
    float size = 0;          // 0.5 .. 1.5
    float twinkle = 0;       // degrees; also the sprite's rotation
    float twinkleSpeed = 0;  // degrees per second
};

class HighlightRing : public Widget {
    ZV_DECLARE_CLASS(HighlightRing)

public:
    // A saved ring wider than this is a damaged record; a larger script rectangle gets no
    // sparkles, so neither can make a set that never ends.
    static constexpr float MaxRadius = 2048.0f;

    // Radii of the entity's size / 1.5, centred on it.
    explicit HighlightRing(LevelEntity* entity);
    // Radii of half the size, no entity.
    HighlightRing(float width, float height);
    ~HighlightRing() override;

    void Draw(Canvas& canvas) override;
    void OnUpdate(float dt) override;
    void OnDraw(Canvas& canvas) override;
    void OnAttached() override;
    void OnDetached() override {}

    void Hide() { shown = false; }
    // The number of sparkles a ring of these radii gets.
    static int SparkleCount(float radiusX, float radiusY);

    // Three flag bytes (shown first), then alpha and the radii as floats.
    void SaveToDump(GameStateDump& dump) const;
    // Throws the dump's read error, with nothing changed, for a short record, a flag byte other
    // than 0 or 1, a value that is not finite, an alpha outside 0..1 or a radius outside
    // 0..MaxRadius.
    void LoadFromDump(GameStateDump& dump);

    String spec;
    LevelEntity* entity = nullptr;  // not owned
    bool shown = false;
    bool drawnByOwner = false;
    bool keepWhenFaded = false;
    float radiusX = 0;
    float radiusY = 0;
    float alpha = 0;
    // Read from a save and not yet attached since: the attach keeps the saved state.
    bool restored = false;
    Array<GlowParticle> sparkles{32};

private:
    void MakeSparkles();
    void FollowEntity();
};
