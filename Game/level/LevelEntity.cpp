/*
 * Gives an object on the level its id, map position, place in a draw list, selection, click
 * handling, highlight and base dump record. Register adds it to the level's ticks and draw list,
 * and Unregister takes it out of both. The map position and anchor offset together set the
 * widget's position, while the placement decides the layer and depth. Drawing asks PickHighlight
 * for a tint, which falls back on the timed shine set up by SetBlinking. The level holds the
 * single selected entity, so selecting one first deselects another.
 */
#include "Game/level/LevelEntity.h"

#include "Engine/foundation/GameStateDump.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/foundation/TextEncoding.h"
#include "Engine/foundation/XmlReader.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/graphics/GraphicsInterface.h"
#include "Game/app/Balance.h"
#include "Game/app/MyGameApp.h"
#include "Game/level/DrawLayer.h"
#include "Game/level/HintArrowLayer.h"
#include "Game/level/LevelEvents.h"
#include "Game/level/LevelScreen.h"

#include <algorithm>
#include <climits>
#include <cmath>

ZV_IMPLEMENT_CLASS(LevelEntity, Widget)

int LevelEntity::nextEntityId = 0;

namespace {

// The colour-effect mode that adds the effect colour to the picture.
constexpr int AddEffectColor = COLOR_EFFECT_ADD;

// The fraction is cut off before the limits apply: 300.7 becomes 255 and -3.2 becomes 0.
int ClampChannel(float value)
{
    return std::clamp(static_cast<int>(value), 0, 255);
}

}  // namespace

LevelEntity::LevelEntity(int kind)
    : id(nextEntityId), kind(kind), level(MyGameApp::Instance ? MyGameApp::Instance->currentLevel : nullptr)
{
    // The counter stops at INT_MAX, because going past it would overflow a signed int.
    if (nextEntityId < INT_MAX)
        ++nextEntityId;
    shineDuration = Balance::ItemShiningSpeed;
    shineGap = Balance::ItemShiningPeriod + (kind == EntityEnemy ? Balance::ExtraShiningPauseTimeForEnemy : 0.0f);
    shineRed = shineGreen = shineBlue = static_cast<int>(Balance::ItemShiningBright);
}

LevelEntity::~LevelEntity()
{
    // An entity deleted while still in a draw list takes itself out, so that the list never
    // holds a freed member.
    UnlinkFromLayer();
}

// Keeps ids made later clear of one read from a dump. With the counter at 10, a read id of 41
// raises it to 42; with the counter at 50 it stays there.
void LevelEntity::RaiseEntityCounter(int readId)
{
    // An id of INT_MAX leaves the counter at INT_MAX: later entities share it rather than wrap.
    const int above = readId < INT_MAX ? readId + 1 : INT_MAX;
    nextEntityId = std::max(nextEntityId, above);
}

// Layers start at -2, so layer -2 gives list 0 and layer 0 gives list 2. Layers outside the range
// share the first or last list.
int LevelEntity::LayerList(int layer)
{
    return std::clamp(layer + 2, 0, LevelScreen::DrawLayerCount - 1);
}

float LevelEntity::GetLevelClock() const
{
    return level ? level->levelClock : 0.0f;
}

void LevelEntity::SetPosition(float x, float y)
{
    Widget::SetPosition(x, y);
}

void LevelEntity::SetVisible(bool show)
{
    // The comparison must come before the base call, which may change the visible field. The draw
    // layer is told only of real changes, while arrows and highlights are dropped on every call
    // that hides.
    const bool changed = show != visible;
    Widget::SetVisible(show);
    if (changed && drawLayer)
        drawLayer->VisibilityChanged(this, show);
    if (!show && level && level->hintArrowLayer) {
        level->hintArrowLayer->DetachArrowsFromEntity(this);
        level->hintArrowLayer->RemoveHighlightsOfEntity(this);
    }
}

void LevelEntity::OnMouseDown(float x, float y, int button)
{
    if (IsInteractive()) {
        OnPress(x, y, button);
    } else if (level && level->hintArrowLayer) {
        const Vector2 at = LocalToParent(x, y);
        level->hintArrowLayer->AddClickRipple(at.x, at.y);
    }
}

void LevelEntity::OnMouseUp(float x, float y, int button)
{
    if (IsInteractive())
        OnRelease(x, y, button);
}

// The angle runs counterclockwise from the top, on the ellipse that fits the rectangle. For a
// rectangle at 100, 200 sized 60 by 40, angle 0 gives 130, 200 and angle 90 gives 100, 220. A
// rectangle with almost no size gives the map position instead.
Vector2 LevelEntity::GetAnchorPoint(float angle)
{
    if (rect.width < 0.01f || rect.height < 0.01f)
        return mapPosition;
    const float a = DegToRad(angle + 90.0f);
    const float cx = rect.x + rect.width / 2, cy = rect.y + rect.height / 2;
    return Vector2(cx + std::cos(a) * rect.width / 2, cy - std::sin(a) * rect.height / 2);
}

void LevelEntity::ReadXmlAttributes(const XmlAttributeList& attributes)
{
    for (const XmlAttribute& attribute : attributes) {
        // The id attribute fills the text name, not the numeric id, which comes from the counter
        // or a dump.
        if (attribute.name.CompareNoCase(u"id") == 0)
            name = NarrowWString(attribute.value);
    }
}

// The base fields belong to the first pass alone, so the second adds nothing here. Load must take
// them in this same order.
void LevelEntity::Save(GameStateDump& dump, bool basePass)
{
    if (!basePass)
        return;
    dump.WriteString(name);
    dump.WriteInt32(static_cast<int32_t>(id));
    dump.WriteInt32(mapPosition.x);
    dump.WriteInt32(mapPosition.y);
    dump.WriteUInt8(selectable);
    dump.WriteUInt8(hoverHighlight);
    dump.WriteUInt8(noHighlight);
    dump.WriteUInt8(visible);
    dump.WriteUInt8(interactive);
}

void LevelEntity::Load(GameStateDump& dump, bool basePass)
{
    if (!basePass) {
        // The second pass applies the restored map position again, which moves the widget by its
        // anchor offset and calls OnPlaced.
        SetMapPosition(mapPosition);
        return;
    }
    name = dump.ReadString();
    id = dump.ReadInt32();
    mapPosition.x = dump.ReadFloat();
    mapPosition.y = dump.ReadFloat();
    selectable = dump.ReadUInt8() != 0;
    hoverHighlight = dump.ReadUInt8() != 0;
    noHighlight = dump.ReadUInt8() != 0;
    const bool shown = dump.ReadUInt8() != 0;
    interactive = dump.ReadUInt8() != 0;
    // Hiding goes through SetVisible so that the draw layer and hints follow. A stored true
    // changes nothing.
    if (!shown)
        SetVisible(false);
    RaiseEntityCounter(id);
}

void LevelEntity::Register()
{
    if (!level)
        return;
    level->AddTickListener(this);
    // The placement is set again so that the entity joins its draw list.
    SetPlacement(placementX, placementY, layer, placementWidth, placementHeight);
}

void LevelEntity::Unregister()
{
    if (level)
        level->RemoveTickListener(this);
    UnlinkFromLayer();
}

void LevelEntity::JoinOwnList(Array<LevelEntity*>& list)
{
    // An entity already in the list is not added twice, but OnPlaced still runs.
    if (!list.Contains(this))
        list.Add(this);
    OnPlaced();
}

void LevelEntity::SetMapPosition(float x, float y)
{
    mapPosition = Vector2(x, y);
    // With an anchor offset of 20, 50, map position 300, 200 puts the widget at 280, 150.
    SetPosition(x - anchorOffset.x, y - anchorOffset.y);
    OnPlaced();
}

void LevelEntity::SetAnchorOffset(float x, float y)
{
    anchorOffset = Vector2(x, y);
    SetPosition(mapPosition.x - x, mapPosition.y - y);
}

void LevelEntity::SetAnchorOffsetFromPoint()
{
    // Taking the offset from the current rectangle leaves the widget where it stands; later map
    // moves keep that distance.
    SetAnchorOffset(mapPosition.x - rect.x, mapPosition.y - rect.y);
}

void LevelEntity::SetPlacement(float x, float y, int newLayer, float width, float height)
{
    if (x == placementX && y == placementY && newLayer == layer && IsLinked())
        return;
    // The entity must leave its old list before the drawLayer test below, which would otherwise
    // treat a change of layer as a move within the old list.
    if (newLayer != layer)
        UnlinkFromLayer();
    placementX = x;
    placementY = y;
    placementWidth = width;
    placementHeight = height;
    layer = newLayer;
    depthY = level ? level->GetPlacementDepth(x, y) : y;
    if (drawLayer) {
        drawLayer->Moved(this);
        return;
    }
    if (!level || IsLinked())
        return;
    DrawLayer* list = level->GetDrawLayer(LayerList(layer));
    // The head test keeps an entity that already leads the list from being linked a second time.
    if (list && list->GetHead() != this)
        list->Link(this);
}

void LevelEntity::UnlinkFromLayer()
{
    // A draw layer does its own unlinking. Without one, the neighbours are joined to each other
    // directly, and clearing both pointers makes a repeated call harmless.
    if (drawLayer) {
        drawLayer->Unlink(this);
        return;
    }
    if (previous)
        previous->next = next;
    if (next)
        next->previous = previous;
    previous = next = nullptr;
}

int LevelEntity::GetIndexInLayer() const
{
    if (!drawLayer)
        return 0;
    drawLayer->RefreshIndices();
    return layerIndex;
}

void LevelEntity::Select()
{
    if (!level || level->selectedEntity == this)
        return;
    // The old entity is deselected while the level still points at it, since Deselect ignores any
    // entity that is not the selected one.
    if (level->selectedEntity)
        level->selectedEntity->Deselect();
    level->selectedEntity = this;
    OnSelected();
}

void LevelEntity::Deselect()
{
    if (!level || level->selectedEntity != this)
        return;
    // Cleared before the hook runs, so IsSelected is already false inside OnDeselected.
    level->selectedEntity = nullptr;
    OnDeselected();
}

bool LevelEntity::IsSelected() const
{
    return level && level->selectedEntity == this;
}

void LevelEntity::OnPress(float /*x*/, float /*y*/, int button)
{
    if (button == 1) {
        if (selectable && !IsSelected())
            Select();
        // A building tells of its click on release instead.
        if (kind != EntityBuilding && level)
            level->FireEntityEvent(LevelEvent::Clicked, this);
        leftPressed = true;
    } else if (button == 2) {
        // A right press drops the level's selection, whichever entity holds it.
        if (level && level->selectedEntity)
            level->selectedEntity->Deselect();
        rightPressed = true;
    }
}

void LevelEntity::OnRelease(float /*x*/, float /*y*/, int button)
{
    // A release counts only after a press on this same entity, so a button pressed elsewhere and
    // let go here raises no click.
    if (button == 1 && leftPressed) {
        if (kind == EntityBuilding && level)
            level->FireEntityEvent(LevelEvent::Clicked, this);
        leftPressed = false;
    } else if (button == 2 && rightPressed) {
        rightPressed = false;
    }
}

void LevelEntity::SetBlinking(bool on, bool continuousPulse)
{
    if (on == blinking && continuousPulse == continuous)
        return;
    blinking = on;
    const float clock = GetLevelClock();
    if (on && continuousPulse) {
        continuous = true;
        shineGap = 0;
        if (!level || !level->CheckDivisor("ItemShiningSpeed", shineDuration))
            return;
        // The phase makes the pulse begin at its dark point. With clock 7.3 and duration 2, 1.3
        // has passed, so the phase becomes -1.3 + 2 = 0.7, and clock plus phase is 8, a whole
        // number of pulses.
        shinePhase = -(clock / shineDuration - std::floor(clock / shineDuration)) * shineDuration;
        if (shinePhase < 0)
            shinePhase += shineDuration;
        shineStart = clock;
        return;
    }
    const float cycle = shineGap + shineDuration;
    if (on) {
        continuous = false;
        shineGap = Balance::ItemShiningPeriod;
        // The random phase keeps entities from flashing together. With gap 4, duration 1, clock 10
        // and phase 3, the start is 13 rounded up to 15, the beginning of the next cycle.
        shinePhase = RandomFloat(0, shineGap);
        const float length = shineGap + shineDuration;
        if (level && level->CheckDivisor("ItemShiningPeriod", length))
            shineStart = std::ceil((clock + shinePhase) / length) * length;
        return;
    }
    shineEnd = 0;
    if (!level || !level->CheckDivisor("ItemShiningPeriod", cycle))
        return;
    const float t = clock + shinePhase;
    // Switching off lets a flash under way finish. With gap 4 and duration 1, t = 14.5 lies 4.5
    // into its cycle, past the gap, so shineEnd becomes 15. During the gap shineEnd stays 0 and
    // nothing more is shown.
    const float p = (t / cycle - std::trunc(t / cycle)) * cycle;
    if (p - shineGap > 0)
        shineEnd = std::ceil(t / cycle) * cycle;
}

bool LevelEntity::PickShine(Color32& color)
{
    const float t = GetLevelClock() + shinePhase;
    if (!(blinking ? t > shineStart : t < shineEnd))
        return false;
    const float cycle = shineGap + shineDuration;
    if (!level->CheckDivisor("ItemShiningSpeed", shineDuration) || !level->CheckDivisor("ItemShiningPeriod", cycle))
        return false;
    const float p = (t / cycle - std::trunc(t / cycle)) * cycle;
    const float h = p - shineGap;
    if (h <= 0)
        return false;
    float sine = 0, cosine = 0;
    SinCosDeg(static_cast<int>(h * 360.0f / shineDuration), sine, cosine);
    // The strength rises from 0 to 1 at half of shineDuration and falls back to 0, so a flash has
    // no hard edge.
    const float m = 1.0f - (cosine + 1.0f) / 2.0f;
    color = Color32(ClampChannel(shineRed * m), ClampChannel(shineGreen * m), ClampChannel(shineBlue * m), 255);
    return true;
}

// The first match wins: selection or pulse, then hover or drop target, the dim tint, the developer
// mark and last the shine. The level is used without a test, so callers must have one, as OnDraw
// ensures.
bool LevelEntity::PickHighlight(Color32& color)
{
    if ((IsSelected() || pulseHighlight) && !noHighlight) {
        float sine = 0, cosine = 0;
        SinCosDeg(static_cast<int>(GetLevelClock() * 460.0f), sine, cosine);
        // The factor swings between 0.5 and 1, so blue runs from 50 to 100 and the tint never
        // fades out.
        const float k = sine * 0.25f + 0.75f;
        color = Color32(static_cast<int>(k * 40), static_cast<int>(k * 40), static_cast<int>(k * 100), 255);
        return true;
    }
    const bool hoverShown = hovered && IsInteractive() && (selectable || hoverHighlight) && !noHighlight;
    if (hoverShown || (hoverLook && !noHighlight) || level->dropTargetEntity == this) {
        if (level->IsDemolishWarning(this))
            color = Color32(190, 20, 20, 255);
        else
            color = Color32(Balance::ColorSelectionR, Balance::ColorSelectionG, Balance::ColorSelectionB, 255);
        return true;
    }
    if (dimTint && !noHighlight) {
        color = Color32(40, 40, 100, 255);
        return true;
    }
    if (level->IsUntaggedInDeveloperView(this)) {
        color = Color32(250, 30, 30, 255);
        return true;
    }
    return PickShine(color);
}

void LevelEntity::OnDraw(Canvas& canvas)
{
    if (!level)
        return;
    Color32 effect;
    const bool tinted = PickHighlight(effect);
    if (tinted) {
        canvas.PushState();
        canvas.SetEffectColor(effect);
        canvas.SetColorEffect(AddEffectColor);
    }
    DrawBody(canvas);
    // The state is restored before the debug frame, which keeps its plain red.
    if (tinted)
        canvas.PopState();
    if (MyGameApp::Instance && MyGameApp::Instance->debugFlags.entityBounds) {
        canvas.DrawRect(Rect(0, 0, rect.width, rect.height), Color32(255, 0, 0, 255));
        DrawDebugBounds(canvas);
    }
}
