/*
 * Shows hint arrows, highlight rings and click ripples above the level, driven by text specs that
 * also serve as their identity. Showing parses a spec into an arrow or a ring, and hiding looks
 * the same text up again. OnUpdate advances the ripples and arrows, and DrawArrowsAndRipples turns
 * their timers into bobbing, blinking and fading. The layer owns the arrows' emitters and the
 * rings, although the rings hang under the level's top layer, so both are taken out of their
 * parents before deletion. Entities are only pointed at, so arrows and rings must be cut loose
 * before their entity goes.
 */
#include "Game/level/HintArrowLayer.h"

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/GameStateDump.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/foundation/StringUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/Balance.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/buildings/Building.h"
#include "Game/effects/HighlightRing.h"
#include "Game/effects/ParticleEmitter.h"
#include "Game/level/LevelEntity.h"
#include "Game/level/LevelScreen.h"
#include "Game/level/LevelTopLayer.h"
#include "Game/ui/hud/Hud.h"

#include <cmath>
#include <cstring>

ZV_IMPLEMENT_CLASS(HintArrowLayer, Widget)

namespace {

constexpr float Pi = 3.14159265f;
// Sparkles of an arrow shown this soon after a start or a restore never show.
constexpr float SparkleDelay = 0.5f;
constexpr float SparkleDistance = 44.0f;

// A script's number; what is not a number (or not finite) counts as 0.
float Number(const String& text)
{
    const float v = text.ToFloat();
    return std::isfinite(v) ? v : 0.0f;
}

// A whole angle for the sine table, from any finite angle.
int WholeDegrees(float degrees)
{
    // The remainder is taken before the cast because a huge float does not fit an int. The sign
    // survives and the fraction is dropped: -450 gives -90, 90.7 gives 90.
    return static_cast<int>(std::fmod(degrees, 360.0f));
}

float SinDeg(float degrees)
{
    float s, c;
    SinCosDeg(WholeDegrees(degrees), s, c);
    return s;
}

float CosDeg(float degrees)
{
    float s, c;
    SinCosDeg(WholeDegrees(degrees), s, c);
    return c;
}

bool StartsWithNoCase(const String& text, const char* prefix)
{
    const int n = static_cast<int>(std::strlen(prefix));
    return text.GetLength() >= n && text.CompareNoCase(prefix, n) == 0;
}

bool IsUpright(float angle)
{
    // An exact comparison without wrapping: 360 is not upright here, though it points the same way
    // as 0.
    return angle == 0 || angle == 180;
}

bool IsSideways(float angle)
{
    return angle == 90 || angle == 270;
}

WidgetManager* Root()
{
    return MyGameApp::Instance ? MyGameApp::Instance->GetWidgetManager() : nullptr;
}

} // namespace

void LevelHintArrow::Save(GameStateDump& dump, const LevelHintArrow& arrow)
{
    dump.WriteString(arrow.spec);
    dump.WriteVector2(arrow.targetPoint);
    dump.WriteInt32(arrow.angle);
    dump.WriteUInt8(arrow.shown);
    dump.WriteInt32(arrow.alpha);
    dump.WriteInt32(arrow.time);
    // The entity goes out as its id, since a pointer means nothing after a restart.
    dump.WriteInt32(static_cast<int32_t>(LevelScreen::GetEntityId(arrow.targetEntity)));
}

void LevelHintArrow::Load(GameStateDump& dump, LevelHintArrow& arrow)
{
    // The position before the read lets the check below compare bytes consumed with text received:
    // a five-character spec must advance it by 7.
    const int specStart = dump.GetPosition();
    const String spec = dump.ReadString();
    // A save never holds a NUL in a spec: the text read would be cut short there.
    const bool specWhole = dump.GetPosition() - specStart == 2 + spec.GetLength();
    const Vector2 target = dump.ReadVector2();
    const float angle = dump.ReadFloat();
    const uint8_t shown = dump.ReadUInt8();
    const float alpha = dump.ReadFloat();
    const float time = dump.ReadFloat();
    const int32_t id = dump.ReadInt32();
    // Everything is read and checked before the first assignment, so a bad dump throws and leaves
    // the arrow as it was.
    if (!specWhole || !std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(angle) || shown > 1 ||
        !std::isfinite(alpha) || alpha < 0 || alpha > 1 || !std::isfinite(time))
        throw Exception("Error reading game state dump.");
    arrow.spec = spec;
    // The id is only stored in targetId. While the pointer is null, the arrow behaves as one at a
    // fixed point, the saved one.
    arrow.targetEntity = nullptr;
    // Both points start equal, so a restored arrow does not glide in from elsewhere.
    arrow.targetPoint = arrow.currentPoint = target;
    arrow.angle = angle;
    arrow.shown = shown == 1;
    arrow.alpha = alpha;
    arrow.time = time;
    arrow.emitter = nullptr;
    arrow.targetId = id;
}

HintArrowLayer::HintArrowLayer(LevelScreen* level) : level(level)
{
    const GameAppBase* app = MyGameApp::Instance;
    // Without an application object the layer falls back to 1024 by 768.
    SetSize(app ? static_cast<float>(app->GetVirtualWidth()) : 1024.0f,
            app ? static_cast<float>(app->GetVirtualHeight()) : 768.0f);
}

HintArrowLayer::~HintArrowLayer()
{
    for (LevelHintArrow& arrow : arrows) {
        // An emitter made too early was never added to a parent, hence the test.
        if (arrow.emitter && arrow.emitter->GetParent())
            arrow.emitter->GetParent()->RemoveChild(arrow.emitter);
        delete arrow.emitter;
    }
    for (HighlightRing* ring : rings) {
        if (ring->GetParent())
            ring->GetParent()->RemoveChild(ring);
        delete ring;
    }
}

LevelHintArrow* HintArrowLayer::FindArrow(const String& spec)
{
    for (LevelHintArrow& arrow : arrows) {
        // The whole spec is compared, ignoring case but not spacing: "10,20" and "10, 20" are two
        // arrows.
        if (arrow.spec.CompareNoCase(spec) == 0)
            return &arrow;
    }
    return nullptr;
}

void HintArrowLayer::ShowArrow(const String& spec)
{
    if (LevelHintArrow* known = FindArrow(spec)) {
        // Hiding keeps the arrow in the array, so showing it again only flips the flag, and it
        // fades in from its present alpha with its emitter kept.
        known->shown = true;
        return;
    }
    Array<String> parts;
    SplitString(spec, ",", parts);
    if (parts.IsEmpty())
        return;
    LevelHintArrow arrow;
    // Where the optional angle sits: index 1 in "Entity.Gate,90", index 2 in "100,200,90". A
    // missing angle is 0.
    int anglePart;
    if (StartsWithNoCase(parts[0], "Entity.") || StartsWithNoCase(parts[0], "Building.")) {
        const int dot = parts[0].Find(".");
        // Both prefixes use the same lookup, with the name after the first dot. If nothing is
        // found, no arrow is added.
        arrow.targetEntity = level ? level->FindEntityByNameForHint(parts[0].Mid(dot + 1)) : nullptr;
        if (!arrow.targetEntity)
            return;
        anglePart = 1;
    } else {
        if (parts.GetCount() < 2)
            return;
        arrow.targetPoint = Vector2(Number(parts[0]), Number(parts[1]));
        anglePart = 2;
    }
    arrow.spec = spec;
    arrow.currentPoint = arrow.targetPoint;
    arrow.angle = anglePart < parts.GetCount() ? Number(parts[anglePart]) : 0.0f;
    arrow.shown = true;
    // Only a fixed point other than 0,0 gets its emitter here; an arrow at an entity gets one in
    // UpdateArrows.
    if (!arrow.targetEntity && (arrow.targetPoint.x != 0 || arrow.targetPoint.y != 0))
        MakeEmitter(arrow);
    if (arrow.targetEntity)
        arrow.targetPoint = arrow.currentPoint = arrow.targetEntity->GetAnchorPoint(arrow.angle);
    arrows.Add(arrow);
}

// Needs targetPoint and angle set. The sparkles sit 44 units back from the tip along the arrow: at
// angle 0 straight above it, at 90 to its left. The place is set once and does not follow a moving
// entity.
void HintArrowLayer::MakeEmitter(LevelHintArrow& arrow)
{
    arrow.emitter = new ParticleEmitter(0, nullptr);
    // The hidden emitter is still stored, because UpdateArrows would otherwise try again each
    // frame and make one after the delay.
    if (shownTime <= SparkleDelay) {
        // Too early: the emitter never shows, so the opening frames stay calm.
        arrow.emitter->SetVisible(false);
        return;
    }
    const Vector2& tip = arrow.targetPoint;
    arrow.emitter->SetPosition(tip.x + CosDeg(arrow.angle + 90) * SparkleDistance,
                               tip.y - SinDeg(arrow.angle + 90) * SparkleDistance);
    AddChild(arrow.emitter);
    arrow.emitter->Start();
}

void HintArrowLayer::HideArrow(const String& spec)
{
    if (LevelHintArrow* arrow = FindArrow(spec))
        arrow->shown = false;
}

void HintArrowLayer::DetachArrowsFromEntity(LevelEntity* entity)
{
    // Every arrow at it, not only the first: another would keep a deleted entity.
    for (LevelHintArrow& arrow : arrows) {
        // A null entity must not match, or every arrow at a fixed point would be hidden.
        // targetPoint stays, so the arrow fades out where the entity last was.
        if (entity && arrow.targetEntity == entity) {
            arrow.targetEntity = nullptr;
            arrow.shown = false;
        }
    }
}

void HintArrowLayer::ShowHighlightRing(const String& spec)
{
    Array<String> parts;
    SplitString(spec, ",", parts);
    if (parts.IsEmpty())
        return;
    HighlightRing* ring;
    if (StartsWithNoCase(parts[0], "Entity.")) {
        // 7 is the length of "Entity.", the only prefix taken here.
        LevelEntity* entity = level ? level->FindEntityByNameForHint(parts[0].Mid(7)) : nullptr;
        if (!entity)
            return;
        ring = new HighlightRing(entity);
    } else {
        // A ring at a fixed place needs exactly four parts: its position, then the two numbers for
        // the constructor.
        if (parts.GetCount() != 4)
            return;
        ring = new HighlightRing(Number(parts[2]), Number(parts[3]));
        ring->SetPosition(Number(parts[0]), Number(parts[1]));
    }
    ring->spec = spec;
    // The ring is recorded here even when there is no top layer to show it, so that it is still
    // found and deleted later.
    rings.Add(ring);
    if (level && level->topLayer)
        level->topLayer->AddChild(ring);
}

void HintArrowLayer::HideHighlightRing(const String& spec)
{
    for (HighlightRing* ring : rings) {
        if (ring->spec.CompareNoCase(spec) == 0) {
            ring->Hide();
            return;
        }
    }
}

// The pointer is cleared before hiding, since the ring can stay in the list after its entity is
// gone. As with arrows, null must not match the rings at a fixed place.
void HintArrowLayer::RemoveHighlightsOfEntity(LevelEntity* entity)
{
    for (HighlightRing* ring : rings) {
        if (entity && ring->entity == entity) {
            ring->entity = nullptr;
            ring->Hide();
        }
    }
}

void HintArrowLayer::RemoveHighlight(HighlightRing* ring)
{
    int index = -1;
    for (int i = 0; i < rings.GetCount(); ++i) {
        if (rings[i] == ring)
            index = i;
    }
    // A ring not in the list is ignored, so a second call for the same ring cannot delete it
    // twice.
    if (index < 0)
        return;
    rings.RemoveAt(index);
    if (ring->GetParent())
        ring->GetParent()->RemoveChild(ring);
    // Deletion is handed to the widget manager so that code still using the ring can finish;
    // without a manager it happens at once.
    if (WidgetManager* root = Root())
        root->DeleteLater(ring);
    else
        delete ring;
}

void HintArrowLayer::AddClickRipple(float x, float y)
{
    ClickRipple ripple;
    ripple.x = x;
    ripple.y = y;
    ripples.Add(ripple);
    WidgetManager* root = Root();
    // The ripple is added in any case; only while the input filter is on does a click also clear
    // the building highlights and the shown tips.
    if (!root || !root->IsInputFilterEnabled() || !level)
        return;
    for (Building* building : level->buildingArray)
        building->filterHighlight = false;
    if (level->hud) {
        for (bool& flag : level->hud->tipShown)
            flag = false;
    }
}

void HintArrowLayer::OnAttached()
{
    shownTime = 0;
}

void HintArrowLayer::OnUpdate(float dt)
{
    shownTime += dt;
    for (int i = 0; i < ripples.GetCount();) {
        // At double speed a ripple lives for half a second.
        ripples[i].time += 2 * dt;
        if (ripples[i].time >= 1) {
            // The last ripple fills the gap and i stays put, so the moved one is still advanced in
            // this pass.
            ripples[i] = ripples[ripples.GetCount() - 1];
            ripples.RemoveAt(ripples.GetCount() - 1);
        } else {
            ++i;
        }
    }
    // The mouse catching of the start ends once the level clock passes 1, unless a script holds
    // the level paused then. The flag is cleared either way, so this decision is made once and
    // later catching is left alone.
    if (receivesMouse && catchingAtStart && level && level->levelClock > 1) {
        catchingAtStart = false;
        if (!level->IsScriptPaused())
            receivesMouse = false;
    }
    UpdateArrows(dt);
}

void HintArrowLayer::UpdateArrows(float dt)
{
    for (LevelHintArrow& arrow : arrows) {
        // Covers a share of the remaining distance: at 60 frames a second about 13 of the first
        // 100 units, then less each frame. The target is refreshed afterwards, so the arrow trails
        // a moving entity by a frame.
        arrow.currentPoint.x += 8 * dt * (arrow.targetPoint.x - arrow.currentPoint.x);
        arrow.currentPoint.y += 8 * dt * (arrow.targetPoint.y - arrow.currentPoint.y);
        if (arrow.targetEntity) {
            arrow.targetPoint = arrow.targetEntity->GetAnchorPoint(arrow.angle);
            if (!arrow.emitter)
                MakeEmitter(arrow);
        }
        arrow.time += dt;
        // Fades in over half a second and out over a third, clamped to 0 and 1, which keeps the
        // alpha within what Load accepts.
        if (arrow.shown)
            arrow.alpha = MinFloat(arrow.alpha + 2 * dt, 1.0f);
        else
            arrow.alpha = MaxFloat(arrow.alpha - 3 * dt, 0.0f);
        arrow.blinkTimer += dt;
        if (arrow.blinkTimer > 5)
            arrow.blinkTimer = 0;
    }
}

void HintArrowLayer::OnDraw(Canvas& canvas)
{
    if (!level)
        return;
    Matrix3 transform;
    canvas.GetTransform(transform);
    if (!level->levelComplete) {
        for (LevelEntity* entity : level->entities) {
            if (!entity->visible)
                continue;
            canvas.Translate(entity->rect.x, entity->rect.y);
            if (level->zoomFactor > 0) {
                const float s = level->zoomFactor * (Balance::HiddenObjectMaxZoom - 1) + 1;
                // The canvas is already moved to the entity, so the zoom centre is made relative
                // to it: centre 500 with the entity at 300 gives 200. The scale runs from 1 at
                // factor 0 to the maximum zoom at factor 1.
                canvas.ScaleAbout(s, s, level->zoomCentre.x - entity->rect.x, level->zoomCentre.y - entity->rect.y);
            }
            entity->DrawOverlay(canvas);
            // Undoes the move and the zoom, which would otherwise add up from one entity to the
            // next.
            canvas.SetTransform(transform);
        }
    }
    if (level->zoomFactor > 0) {
        const float s = level->zoomFactor * (Balance::HiddenObjectMaxZoom - 1) + 1;
        canvas.ScaleAbout(s, s, level->zoomCentre.x, level->zoomCentre.y);
    }
    // Drawn even when the level is complete, unlike the entities' overlays.
    level->DrawTopLayer(canvas);
    canvas.SetTransform(transform);
}

void HintArrowLayer::DrawArrowsAndRipples(Canvas& canvas)
{
    Bitmap* image = ImgTutorialArrow;
    const float w = image ? static_cast<float>(image->GetWidth()) : 0.0f;
    const float h = image ? static_cast<float>(image->GetHeight()) : 0.0f;
    for (const LevelHintArrow& arrow : arrows) {
        const int a = static_cast<int>(arrow.alpha * 255);
        if (a <= 0)
            continue;
        // Swings between 0 and 20 units back from the tip, touching it about once a second; at
        // angle 0 the arrow hops upwards, at 90 to the left.
        const float bob = std::fabs(std::cos(3 * arrow.time)) * 20;
        float x = arrow.currentPoint.x - SinDeg(arrow.angle) * bob;
        float y = arrow.currentPoint.y - CosDeg(arrow.angle) * bob;
        if (IsUpright(arrow.angle))
            y += 8;
        else
            x -= 1;
        // The width stretches from 1 to 1.14 while the length shrinks to about 0.82, and back. The
        // scale works along the screen axes, so a sideways arrow swaps the two.
        const float g = std::cos(6 * (arrow.time + 0.5f)) * 0.07f + 1.07f;
        const float squash = 1 - (g - 1) * 1.3f;
        const bool sideways = IsSideways(arrow.angle);
        canvas.PushState();
        canvas.ScaleAbout(sideways ? squash : g, sideways ? g : squash, x, y - h / 2);
        if (arrow.blinkTimer > 3) {
            // A brightening pulse in the last two seconds of every five.
            const float c = std::cos((arrow.blinkTimer - 3) / 2 * 2 * Pi);
            // The timer at 3 gives 0, at 4 the peak of 75, and at 5 it is back to 0, so the pulse
            // starts and ends without a jump. PopState below removes the effect.
            const int v = static_cast<int>((1 - (c + 1) / 2) * 75);
            canvas.SetEffectColor(Color32(static_cast<uint8_t>(v), static_cast<uint8_t>(v), static_cast<uint8_t>(v), 255));
            canvas.SetColorEffect(COLOR_EFFECT_ADD);
        }
        const bool mirrored = arrow.angle == 90 || arrow.angle == 180;
        // The bottom centre of the image lies on x, y, the point it turns about. A negative width
        // flips the image left to right.
        const Rect local = mirrored ? Rect(w / 2, -h, -w, h) : Rect(-w / 2, -h, w, h);
        canvas.DrawImageRotatedColored(image, local, x, y, arrow.angle,
                                       Color32(255, 255, 255, static_cast<uint8_t>(a)));
        canvas.PopState();
        if (MyGameApp::Instance && MyGameApp::Instance->debugFlags.debugOverlay)
            canvas.DrawCircle(arrow.targetPoint, 5, Color32(255, 0, 0, 255));
    }
    Bitmap* ripple = ResHiddenObjectScreen.mouseDownEmpty;
    const float rw = ripple ? static_cast<float>(ripple->GetWidth()) : 0.0f;
    const float rh = ripple ? static_cast<float>(ripple->GetHeight()) : 0.0f;
    for (const ClickRipple& r : ripples) {
        canvas.PushState();
        // Grows from nothing to full size while fading out: at time 0.5 it has half its size and
        // an alpha of 127. OnUpdate removes ripples at 1, so the alpha does not drop below 0.
        canvas.ScaleAbout(r.time, r.time, r.x, r.y);
        canvas.DrawImageColored(ripple, r.x - rw / 2, r.y - rh / 2,
                                Color32(255, 255, 255, static_cast<uint8_t>((1 - r.time) * 255)));
        canvas.PopState();
    }
}

void HintArrowLayer::OnDetached()
{
    for (LevelHintArrow& arrow : arrows) {
        if (!arrow.emitter)
            continue;
        if (arrow.emitter->GetParent())
            arrow.emitter->GetParent()->RemoveChild(arrow.emitter);
        delete arrow.emitter;
        // The arrows outlive the detaching, so the pointer is cleared to keep the destructor from
        // deleting the emitter again. It also lets UpdateArrows make a new one for an arrow at an
        // entity.
        arrow.emitter = nullptr;
    }
    // Ends because RemoveHighlight takes the ring out of the list each time.
    while (!rings.IsEmpty())
        RemoveHighlight(rings[rings.GetCount() - 1]);
    RemoveAllChildren(false, true);
}
