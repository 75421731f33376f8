#pragma once
// Everything that stands on the level map: a widget that is a child of its level and one of the
// level's tick listeners. It adds a name and an id, a kind, a map position with the sprite's
// anchor, a placement rectangle in grid units that decides its draw layer and depth, selection
// and press handling, the highlight colours and the periodic shine, and the two-pass dump hooks.
// Subclasses tell themselves apart by kind; every one answers this class record.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Color.h"
#include "Engine/foundation/String.h"
#include "Engine/foundation/Vector2.h"
#include "Engine/runtime/gui/Widget.h"
#include "Game/level/TickListener.h"

#include <cstdint>

class Canvas;
class DrawLayer;
class GameStateDump;
class LevelScreen;
class XmlAttributeList;

// Object kinds.
enum LevelEntityKind {
    EntityPlain = 0,
    EntityHuman = 1,
    EntityTheatreActor = 2,
    EntityDragon = 3,
    EntityFarmAnimal = 4,
    EntityDecor = 5,
    EntityNpc = 6,
    EntityEnemy = 7,
    EntityEnemyEmitter = 8,
    EntityBuilding = 9,
    EntityCollectable = 10,
    EntityCollectableEmitter = 11,
    EntityAmbientParticles = 12,
    EntityWave = 13,
    EntityButterflySwarm = 14,
    EntityParticleSwarm = 15,
};

class LevelEntity : public Widget, public TickListener {
    ZV_DECLARE_CLASS(LevelEntity)

public:
    // Takes the next entity id and the application's current level.
    explicit LevelEntity(int kind = EntityPlain);
    ~LevelEntity() override;

    // The process-wide id counter; every new level starts it at 0 again.
    static int nextEntityId;
    // What the counter becomes once an id has been read back: above it, without overflow.
    static void RaiseEntityCounter(int id);

    void Tick(float /*dt*/) override {}

    void OnDraw(Canvas& canvas) override;
    void SetPosition(float x, float y) override;
    // Hiding also takes the hint arrows and highlight rings off the entity.
    void SetVisible(bool visible) override;
    void OnMouseDown(float x, float y, int button) override;
    void OnMouseUp(float x, float y, int button) override;
    void OnMouseWheel(int /*notches*/) override {}

    // A point on the ellipse inscribed in the widget (angle in degrees, y upwards), for hint
    // arrows; the map position for a widget without size.
    virtual Vector2 GetAnchorPoint(float angle);
    virtual void ReadXmlAttributes(const XmlAttributeList& attributes);
    // The base pass writes the base record; the other pass is the subclass's own state.
    virtual void Save(GameStateDump& dump, bool basePass);
    virtual void Load(GameStateDump& dump, bool basePass);
    virtual bool IsInteractive() { return interactive; }
    virtual void SetVar(const String& /*variable*/, const String& /*value*/) {}
    // After each change of the map position.
    virtual void OnPlaced() {}
    // Joins the level's tick list and draw list; Unregister leaves both.
    virtual void Register();
    virtual void Unregister();
    virtual void OnSelected() {}
    virtual void OnDeselected() {}
    virtual void DrawBody(Canvas& /*canvas*/) {}
    // Above all entities, in the hint-arrow layer's pass.
    virtual void DrawOverlay(Canvas& /*canvas*/) {}
    // With the ground, under every entity but those of the lowest layer.
    virtual void DrawOnGround(Canvas& /*canvas*/) {}
    // By the HUD, for the selected entity.
    virtual void DrawHudInfo(Canvas& /*canvas*/) {}
    // While the developer's entity bounds are on, after the red outline of the rectangle that
    // every entity gets: what a kind adds of its own.
    virtual void DrawDebugBounds(Canvas& /*canvas*/) {}
    virtual void OnPress(float x, float y, int button);
    virtual void OnRelease(float x, float y, int button);
    virtual void SetMapPosition(float x, float y);
    virtual void SetMapPosition(const Vector2& point) { SetMapPosition(point.x, point.y); }

    void SetPlacement(float x, float y, int newLayer, float width, float height);
    void UnlinkFromLayer();
    bool IsLinked() const { return previous != nullptr; }
    // The position in its draw list, 0 when in none.
    int GetIndexInLayer() const;
    void SetAnchorOffset(float x, float y);
    // The offset that puts the widget's current position under the map position.
    void SetAnchorOffsetFromPoint();
    void Select();
    void Deselect();
    bool IsSelected() const;
    void SetBlinking(bool on, bool continuousPulse);
    void SetInteractive(bool on) { interactive = on; }
    bool GetInteractiveFlag() const { return interactive; }
    Vector2 LocalToParent(float x, float y) const { return Vector2(rect.x + x, rect.y + y); }
    void SetPositionFromPoint(const Vector2& point) { SetPosition(point.x, point.y); }
    const Vector2& GetMapPosition() const { return mapPosition; }

    // The draw list of a layer: clamp(layer + 2, 0, 4).
    static int LayerList(int layer);

    String name;
    int id = 0;
    int kind = EntityPlain;
    LevelScreen* level = nullptr;
    bool selectable = false;
    bool pulseHighlight = false;
    bool dimTint = false;
    bool hoverLook = false;
    bool hoverHighlight = false;
    bool noHighlight = false;
    float shineDuration = 0;
    float shineGap = 0;
    int shineRed = 0;
    int shineGreen = 0;
    int shineBlue = 0;
    Vector2 anchorOffset;
    Vector2 mapPosition;
    int layer = 0;
    bool leftPressed = false;
    bool rightPressed = false;
    float placementX = 0;
    float placementY = 0;
    float placementWidth = 0;
    float placementHeight = 0;
    float depthY = 0;
    LevelEntity* previous = nullptr;
    LevelEntity* next = nullptr;
    bool blinking = false;
    bool continuous = false;
    float shineStart = 0;
    float shineEnd = 0;
    float shinePhase = 0;
    bool interactive = true;

protected:
    friend class DrawLayer;

    // The list's bookkeeping: the index is brought up to date when it is read.
    DrawLayer* drawLayer = nullptr;
    int layerIndex = 0;
    bool sortMoved = false;
    bool sortConflict = false;
    float sortDepth = 0;

    // For kinds that the level keeps in a list of their own instead of its tick list: joining
    // places the entity, which links it into its draw list.
    void JoinOwnList(Array<LevelEntity*>& list);
    // The one colour effect of this frame; false for none.
    bool PickHighlight(Color32& color);
    bool PickShine(Color32& color);
    float GetLevelClock() const;
};
