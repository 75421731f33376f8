#pragma once
// The overlays above the level map: every entity's overlay pass, the tutorial hint arrows, the
// highlight rings that scripts show and hide, and the short-lived click ripples. It covers the
// level and takes the mouse during the first second of play and while a script pauses the level,
// so the map cannot be clicked then. The top layer draws the arrows and ripples above the HUD.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/String.h"
#include "Engine/foundation/Vector2.h"
#include "Engine/runtime/gui/Widget.h"

#include <cstdint>

class GameStateDump;
class HighlightRing;
class LevelEntity;
class LevelScreen;
class ParticleEmitter;

// A hint arrow; its tip is drawn at the current point, which follows the target point.
struct LevelHintArrow {
    String spec;  // the text it was shown with
    LevelEntity* targetEntity = nullptr;  // null: aimed at a point
    Vector2 targetPoint;
    Vector2 currentPoint;
    float angle = 0;  // degrees; 0 points down
    bool shown = false;
    float alpha = 0;  // 0..1
    float time = 0;   // since shown: the bobbing and the squash
    ParticleEmitter* emitter = nullptr;  // owned by the layer's arrow list
    float blinkTimer = 0;  // 0..5, wraps
    // The target's id as a save stored it (-1 none), for the restore to resolve.
    int32_t targetId = -1;

    // Spec, target point, angle, shown, alpha, time and the target's entity id.
    static void Save(GameStateDump& dump, const LevelHintArrow& arrow);
    // Throws the dump's read error, with the arrow unchanged, for a short record, a spec with a
    // NUL in it, a shown byte other than 0 or 1, a value that is not finite or an alpha outside
    // 0..1. The arrow gets no
    // target entity and no emitter; its current point is its target point.
    static void Load(GameStateDump& dump, LevelHintArrow& arrow);
};

// A ripple lives half a second; time runs 0..1.
struct ClickRipple {
    float time = 0;
    float x = 0;
    float y = 0;
};

class HintArrowLayer : public Widget {
    ZV_DECLARE_CLASS(HintArrowLayer)

public:
    explicit HintArrowLayer(LevelScreen* level);
    ~HintArrowLayer() override;

    // Script commands, with the command's argument text.
    void ShowArrow(const String& spec);
    void HideArrow(const String& spec);
    void ShowHighlightRing(const String& spec);
    void HideHighlightRing(const String& spec);

    // The entity is hidden or leaves the level: every arrow aimed at it lets go of it and hides,
    // every ring around it forgets it and fades out.
    void DetachArrowsFromEntity(LevelEntity* entity);
    void RemoveHighlightsOfEntity(LevelEntity* entity);
    // A ring that is in the list leaves its parent and the list and is deleted later.
    void RemoveHighlight(HighlightRing* ring);
    // A ripple at the point, in level coordinates.
    void AddClickRipple(float x, float y);
    void UpdateArrows(float dt);
    void DrawArrowsAndRipples(Canvas& canvas);

    void OnUpdate(float dt) override;
    void OnDraw(Canvas& canvas) override;
    void OnAttached() override;
    void OnDetached() override;
    void OnMouseDown(float /*x*/, float /*y*/, int /*button*/) override {}

    LevelScreen* level;
    Array<LevelHintArrow> arrows{32};
    Array<HighlightRing*> rings{32};
    Array<ClickRipple> ripples{32};
    bool catchingAtStart = true;
    // Seconds since the layer was last shown with its level: sparkles wait for the first half
    // second after a start or a restore.
    float shownTime = 0;

private:
    LevelHintArrow* FindArrow(const String& spec);
    void MakeEmitter(LevelHintArrow& arrow);
};
