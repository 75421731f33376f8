/*
 * Shows one piece of decor as a level entity, either as a still image or as an animation.
 * OnAttached loads the pictures from the shared definition, sets the anchor, lights a camp fire if
 * the type asks for one and places the entity in the draw order. OnUpdate then advances the clocks
 * and the fade, and DrawBody uses those values for sway, brightness and opacity. FadeIn and
 * FadeOut only set the direction and speed of a timed fade; OnUpdate carries it out. Load must
 * come before OnAttached for a saved animation time to survive.
 */
#include "Game/effects/decor/DecorEntity.h"

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/GameStateDump.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/resources/Animation.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/Balance.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/buildings/Building.h"
#include "Game/effects/AttachedEmitter.h"
#include "Game/effects/decor/DecorDefinition.h"
#include "Game/level/GridCell.h"
#include "Game/level/LevelScreen.h"

#include <cmath>

namespace {

const char* const DecorGroup = "DECOR";
constexpr float CampFireSize = 0.1f;
// Morning effects fade out over this many seconds once the day has moved on.
constexpr float DayFadeTime = 3;

// Indexed together with ResInGame.leaves: entry i places leaf i, so the order of the two must
// agree.
const IntPoint LeafOffsets[DecorEntity::LeafCount] = {{0, 10},   {50, 9},   {97, 20},   {0, 66},
                                                      {31, 51},  {72, 71},  {126, 66},  {167, 65},
                                                      {45, 128}, {120, 128}, {177, 103}};

bool IsSunBeam(const String& name)
{
    return name.Equals("Common.Effect.SunBeam.01") || name.Equals("Common.Effect.SunBeam.02");
}

ResourceManager* Resources()
{
    return MyGameApp::Instance ? MyGameApp::Instance->GetResourceManager() : nullptr;
}

// "Default", else the first; a sequence without frames is none.
AnimationSequence* PickSequence(const Animation* animation)
{
    if (!animation || animation->GetSequences().IsEmpty())
        return nullptr;
    AnimationSequence* sequence = animation->FindSequence("Default", true);
    if (!sequence)
        sequence = animation->GetSequences()[0];
    return sequence && !sequence->frames.IsEmpty() ? sequence : nullptr;
}

// Notes a bad value in valid instead of throwing, so that Load can read a group of fields and
// check them once.
float ReadFinite(GameStateDump& dump, bool& valid)
{
    const float value = dump.ReadFloat();
    valid = valid && std::isfinite(value);
    return value;
}

}  // namespace

DecorEntity::DecorEntity(const DecorDefinition* definition) : LevelEntity(EntityDecor), definition(definition)
{
    receivesMouse = false;
    SetInteractive(false);
}

// The random start time keeps equal decor from moving in step. LoadPictures has to run before the
// anchor is set, because it may replace an origin of (-1, -1); with a sequence, AdvanceAnimation
// has already set the anchor from the frame.
void DecorEntity::OnAttached()
{
    if (!timeRestored)
        animationTime = Random() * 100;
    sunMinBrightness = Balance::SunBeamMinAlpha.Random();
    rainbowMinBrightness = Balance::RainbowMinAlpha.Random();
    LoadPictures();
    if (!sequence && definition)
        SetAnchorOffset(static_cast<float>(definition->origin.x), static_cast<float>(definition->origin.y));
    LightCampFire();
    OnPlaced();
}

void DecorEntity::LoadPictures()
{
    ResourceManager* resources = Resources();
    if (!definition || !resources)
        return;
    if (!definition->animation.IsEmpty()) {
        sequence = PickSequence(resources->GetAnimation(definition->animation, DecorGroup));
        if (sequence)
            AdvanceAnimation(0);
    }
    // The image is loaded only when there is no usable sequence, so an animation that is missing
    // or has no frames falls back to it.
    if (!sequence && !definition->image.IsEmpty()) {
        image = resources->GetBitmapInGroup(definition->image, DecorGroup, true);
        if (image) {
            SetSize(static_cast<float>(image->GetWidth()), static_cast<float>(image->GetHeight()));
            // Writes to the shared definition: a 120 by 80 image makes the origin (60, 40) for
            // later entities too.
            if (definition->origin == IntPoint(-1, -1))
                definition->origin = IntPoint(image->GetWidth() / 2, image->GetHeight() / 2);
        }
    }
    if (level && level->nightMode && !definition->lightImage.IsEmpty()) {
        lightImage = resources->GetBitmapInGroup(definition->lightImage, DecorGroup, true);
        if (lightImage && !image) {
            SetSize(static_cast<float>(lightImage->GetWidth()), static_cast<float>(lightImage->GetHeight()));
            if (definition->origin == IntPoint(-1, -1))
                definition->origin = IntPoint(lightImage->GetWidth() / 2, lightImage->GetHeight() / 2);
        }
    }
}

// Each call adds another fire to the level, so it belongs in OnAttached and not in OnPlaced, which
// runs repeatedly.
void DecorEntity::LightCampFire()
{
    if (!definition || !level)
        return;
    int kind = -1;
    if (definition->type == u"campfire")
        kind = 1;
    else if (definition->type == u"campfiresmall")
        kind = 2;
    if (kind < 0)
        return;
    // The level's: it deletes the fire with its entities; the decor keeps no pointer.
    auto* fire = new AttachedEmitter(CampFireSize, CampFireSize, kind, level);
    fire->SetMapPosition(GetMapPosition());
    level->AddEntity(fire);
}

void DecorEntity::OnDetached()
{
    RemoveAllChildren(false, false);
}

// The Contains test keeps a repeated call from listing the entity twice.
void DecorEntity::Register()
{
    LevelEntity::Register();
    if (level && !level->decorEntities.Contains(this))
        level->decorEntities.Add(this);
    OnPlaced();
}

void DecorEntity::Unregister()
{
    LevelEntity::Unregister();
    if (level)
        level->decorEntities.Remove(this);
}

// Finds the cell and the grid position again from the map position, so it has to run after a move.
// Only draw layer 0 gives way to a building; a zorder of 1 stays 1.
void DecorEntity::OnPlaced()
{
    if (!level)
        return;
    cell = level->GetCellAtScreen(GetMapPosition().x, GetMapPosition().y);
    float gx = 0, gy = 0;
    level->ScreenToGrid(GetMapPosition().x, GetMapPosition().y, gx, gy);
    int drawLayer = definition ? definition->zorder : 0;
    // Behind the building that stands on its cell, so that props at its foot do not cover it.
    if (drawLayer == 0 && cell && cell->building && cell->building->layer == 0)
        drawLayer = -1;
    SetPlacement(gx, gy, drawLayer, 0, 0);
}

// Needs a sequence; a dt of 0 just applies the current frame. At most one duration is taken off
// per call, so a large start time comes down over several updates. The anchor is the negated frame
// offset: an offset of (-20, -35) puts it at (20, 35), which keeps the decor's foot in place while
// frame sizes change.
void DecorEntity::AdvanceAnimation(float dt)
{
    animationTime += dt * animationSpeed;
    const float duration = sequence->GetDuration();
    if (duration <= animationTime)
        animationTime -= duration;
    const AnimationFrame* frame = sequence->GetFrameAt(animationTime, true);
    if (!frame)
        return;
    SetSize(static_cast<float>(frame->rectangle.width), static_cast<float>(frame->rectangle.height));
    SetAnchorOffset(-frame->offset.x, -frame->offset.y);
}

void DecorEntity::OnUpdate(float dt)
{
    clock += dt;
    if (sequence)
        AdvanceAnimation(dt);
    else if (definition && definition->shining)
        animationTime += dt;
    // FadeOut clears showing, so this starts the fade once. A later FadeIn is turned back at the
    // next update while these conditions still hold.
    if (definition && definition->additive && showing && level && level->dayCycleOn && level->expertTime > 0 &&
        level->stageIndex > 0)
        FadeOut(DayFadeTime);
    // The widget is hidden only when alpha reaches 0, so a fade-out stays visible to its end.
    // After FadeOut(3), a dt of 0.3 lowers alpha by 0.1.
    if (showing) {
        alpha = std::fmin(1.0f, alpha + dt * fadeSpeed);
    } else if (alpha > 0) {
        alpha -= dt * fadeSpeed;
        if (alpha <= 0) {
            alpha = 0;
            SetVisible(false);
        }
    }
}

// Zero or negative seconds hide the decor at once. The speed goes back to 1 because Load rejects a
// speed that is not positive.
void DecorEntity::FadeOut(float seconds)
{
    showing = false;
    if (seconds > 0) {
        fadeSpeed = 1 / seconds;
        return;
    }
    if (visible)
        SetVisible(false);
    alpha = 0;
    fadeSpeed = 1;
}

// A timed fade starts from the current alpha, so calling this halfway through a fade-out reverses
// it without a jump.
void DecorEntity::FadeIn(float seconds)
{
    if (!visible)
        SetVisible(true);
    showing = true;
    if (seconds > 0) {
        fadeSpeed = 1 / seconds;
        return;
    }
    alpha = 1;
    fadeSpeed = 1;
}

// Returns how many canvas states were pushed; the caller must pop exactly that many.
int DecorEntity::PushTransforms(Canvas& canvas) const
{
    int pushed = 0;
    if (rotation != 0) {
        canvas.PushState();
        canvas.RotateAbout(rotation, anchorOffset.x, anchorOffset.y);
        ++pushed;
    }
    if (scale != 1) {
        canvas.PushState();
        canvas.ScaleAbout(scale, scale, anchorOffset.x, anchorOffset.y);
        ++pushed;
    }
    return pushed;
}

// Needs a definition, which DrawBody checks. A shining sun beam or rainbow replaces the ambient
// colour with a grey that swings between its floor and 255: with a floor of 155, a sine of -1
// gives 155, 0 gives 205 and 1 gives 255. A floor of -1 means no pulse.
Color32 DecorEntity::ImageColor() const
{
    Color32 color = definition->noAmbientLight || !level ? Color32(255, 255, 255, 255) : level->ambientColor;
    if (definition->shining && !definition->noAmbientLight) {
        int floor = -1;
        float speed = 0;
        if (IsSunBeam(definition->name)) {
            floor = sunMinBrightness;
            speed = Balance::SunBeamShineSpeed;
        } else if (definition->name.Equals("Common.Effect.Rainbow")) {
            floor = rainbowMinBrightness;
            speed = Balance::RainbowShineSpeed;
        }
        if (floor >= 0) {
            float sine = 0, cosine = 0;
            SinCosDeg(WholeDegrees(animationTime * speed), sine, cosine);
            const int grey = Clamp(static_cast<int>(floor + (255 - floor) * (sine + 1) / 2), 0, 255);
            color = Color32(grey, grey, grey, color.a);
        }
    }
    // Additive decor fades by darkening its colour, since black adds nothing to the picture; other
    // decor fades through the alpha channel.
    if (definition->additive)
        return Color32(static_cast<int>(color.r * alpha), static_cast<int>(color.g * alpha),
                       static_cast<int>(color.b * alpha), color.a);
    return Color32(color, Clamp(static_cast<int>(color.a * alpha), 0, 255));
}

void DecorEntity::DrawLeaves(Canvas& canvas) const
{
    const Color32 color = level ? level->ambientColor : Color32(255, 255, 255, 255);
    for (int i = 0; i < LeafCount; ++i) {
        Bitmap* leaf = ResInGame.leaves[i];
        if (!leaf)
            continue;
        const float w = static_cast<float>(leaf->GetWidth()), h = static_cast<float>(leaf->GetHeight());
        // Neighbouring leaves are 2 radians apart in the sine, so they do not sway together; the
        // swing is at most 1.5 either way.
        const float sway = std::sin(static_cast<float>(i * 2) + clock) * 1.5f;
        canvas.DrawImageRectRotatedColored(leaf, Rect(0, 0, w, h), Rect(0, 0, w, h),
                                           static_cast<float>(LeafOffsets[i].x),
                                           static_cast<float>(LeafOffsets[i].y), sway, color);
    }
}

// Every state pushed here is counted and popped at the end; one left behind would carry the
// rotation or the additive blending into whatever is drawn next.
void DecorEntity::DrawBody(Canvas& canvas)
{
    if ((!image && !sequence) || !definition)
        return;
    int pushed = PushTransforms(canvas);
    if (definition->additive) {
        canvas.PushState();
        canvas.SetBlendMode(BLEND_ADDITIVE);
        ++pushed;
    }
    if (image) {
        if (IsSunBeam(definition->name)) {
            canvas.PushState();
            ++pushed;
            // Swings the beam by up to 15 either way about its anchor, on top of any fixed
            // rotation.
            canvas.RotateAbout(std::sin(animationTime * 0.075f) * 15, anchorOffset.x, anchorOffset.y);
        }
        canvas.DrawImageColored(image, 0, 0, ImageColor());
        if (definition->name.Equals("Levels.07_Tree"))
            DrawLeaves(canvas);
        // Drawn in white instead of the ambient colour, so the lights are not dimmed with the
        // level; only the fade weakens them.
        if (lightImage)
            canvas.DrawImageColored(lightImage, 0, 0,
                                    Color32(255, 255, 255, Clamp(static_cast<int>(alpha * 255), 0, 255)));
    } else if (const AnimationFrame* frame = sequence->GetFrameAt(animationTime, true); frame && frame->texture) {
        const IntRect& r = frame->rectangle;
        canvas.DrawImageRectColored(frame->texture, Rect(r.x, r.y, r.width, r.height),
                                    Rect(anchorOffset.x + frame->offset.x, anchorOffset.y + frame->offset.y,
                                         r.width, r.height),
                                    level ? level->ambientColor : Color32(255, 255, 255, 255));
    }
    while (pushed-- > 0)
        canvas.PopState();
}

// Uses the same rotation and scale as DrawBody, so the box and the anchor cross match the picture,
// apart from a sun beam's swing.
void DecorEntity::DrawDebugBounds(Canvas& canvas)
{
    const Color32 blue(0, 0, 255, 100);
    const int pushed = PushTransforms(canvas);
    canvas.DrawRect(Rect(0, 0, rect.width, rect.height), blue);
    canvas.DrawLineXY(anchorOffset.x - 10, anchorOffset.y, anchorOffset.x + 10, anchorOffset.y, blue);
    canvas.DrawLineXY(anchorOffset.x, anchorOffset.y - 10, anchorOffset.x, anchorOffset.y + 10, blue);
    for (int i = 0; i < pushed; ++i)
        canvas.PopState();
}

void DecorEntity::Save(GameStateDump& dump, bool basePass)
{
    LevelEntity::Save(dump, basePass);
    if (basePass)
        return;
    dump.WriteInt32(rotation);
    dump.WriteInt32(scale);
    dump.WriteInt32(animationTime);
    dump.WriteUInt8(showing);
    dump.WriteInt32(fadeSpeed);
    dump.WriteInt32(alpha);
    dump.WriteInt32(clock);
}

void DecorEntity::Load(GameStateDump& dump, bool basePass)
{
    if (basePass) {
        LevelEntity::Load(dump, true);
        return;
    }
    // The values go into locals first, so a dump that fails the check leaves these fields
    // unchanged. A speed of 0 is refused because a fade would never end.
    bool valid = true;
    const float r = ReadFinite(dump, valid);
    const float s = ReadFinite(dump, valid);
    const float time = ReadFinite(dump, valid);
    const uint8_t shown = dump.ReadUInt8();
    const float speed = ReadFinite(dump, valid);
    const float a = ReadFinite(dump, valid);
    const float since = ReadFinite(dump, valid);
    if (!valid || shown > 1 || a < 0 || a > 1 || speed <= 0)
        throw Exception("Error reading game state dump.");
    rotation = r;
    scale = s;
    animationTime = time;
    // Tells OnAttached to keep this time instead of choosing a random one.
    timeRestored = true;
    showing = shown != 0;
    fadeSpeed = speed;
    alpha = a;
    clock = since;
    LevelEntity::Load(dump, false);
}
