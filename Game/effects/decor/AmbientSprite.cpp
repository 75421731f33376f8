/*
 * Moves and draws the map's ambient sprites, one class serving all kinds through switches on kind.
 * The constructor turns the object name into a kind and picks position, speed and still picture;
 * animations and the wave child wait until OnAttached. OnUpdate advances the clocks and the map
 * position and then wraps it, and OnDraw subtracts the scroll to get the screen position. The
 * drawing of animated kinds also feeds back into movement, since it records the frame width that
 * Wrap uses as its margin.
 */
#include "Game/effects/decor/AmbientSprite.h"

#include "Engine/foundation/MathUtils.h"
#include "Engine/foundation/TextEncoding.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/graphics/GraphicsInterface.h"
#include "Engine/runtime/resources/Animation.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/Balance.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/buildings/BuildingTypes.h"

#include <cmath>

namespace {

constexpr float WaveCycle = 4.0f;
constexpr float FogDissolveEnd = 2.5f;
constexpr float FogFadeStart = 1.0f;
constexpr float FogFadeLength = 1.5f;
constexpr float FogDriftLength = 50.0f;
constexpr float SeagullShadowDrop = 150.0f;
constexpr const char* DecorGroup = "DECOR";

// The index in this table is the kind, so the order must match AmbientSpriteKind.
const char* const KindNames[] = {"Seagull", "FlyingFish", "Cloud", "Tree", "Waterfall", "FogWar", "SunBeam",
                                 "CoastWave"};

// Between 100 and 900 pixels left of the map, so that clouds arrive spread out.
float CloudStartX()
{
    return -100 - RandomFloat(0, 800);
}

// Falls back to the animation's first sequence when the name is not found; null only without an
// animation or without any sequence.
AnimationSequence* SequenceOrFirst(Animation* animation, const char* name)
{
    if (!animation)
        return nullptr;
    if (AnimationSequence* found = animation->FindSequence(name, true))
        return found;
    const Array<AnimationSequence*>& all = animation->GetSequences();
    return all.IsEmpty() ? nullptr : all[0];
}

Animation* DecorAnimation(const char* name)
{
    ResourceManager* resources = GetCatalogResourceManager();
    return resources ? resources->GetAnimation(name, DecorGroup) : nullptr;
}

Rect FrameSource(const AnimationFrame& frame)
{
    const IntRect& r = frame.rectangle;
    return Rect(static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
                static_cast<float>(r.height));
}

// A frame at (x, y) plus its offset, or mirrored about x when flipped.
void DrawFrame(Canvas& canvas, const AnimationFrame& frame, float x, float y, bool flipped, float scale)
{
    Rect source = FrameSource(frame);
    const float w = source.width;
    const float h = source.height;
    Rect dest(x + frame.offset.x, y + frame.offset.y, w, h);
    // Mirrors about x, offset included. With x 100, offset 10 and width 40, the plain frame covers
    // 110 to 150 and the flipped one 50 to 90. The negative source width reads the columns from
    // right to left.
    if (flipped) {
        dest.x = x - frame.offset.x - w;
        source = Rect(source.x + w, source.y, -w, h);
    }
    canvas.PushState();
    if (scale != 1)
        canvas.ScaleAbout(scale, scale, dest.x + w / 2, dest.y + h / 2);
    canvas.DrawImageRect(frame.texture, source, dest);
    canvas.PopState();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// WaveSprite

WaveSprite::WaveSprite(float rotation, int coast, float scale)
    : rotation(rotation), scale(scale), coast(coast), time(RandomFloat(0, WaveCycle))
{
    receivesMouse = false;
}

void WaveSprite::OnUpdate(float dt)
{
    time += dt;
}

void WaveSprite::OnDraw(Canvas& /*canvas*/) {}

// ---------------------------------------------------------------------------------------------
// AmbientSprite

int AmbientSprite::KindOfName(const String& name)
{
    for (int kind = 0; kind < static_cast<int>(std::size(KindNames)); ++kind) {
        if (name == KindNames[kind])
            return kind;
    }
    return SpriteUnknown;
}

AmbientSprite::AmbientSprite(const String& name, const IntPoint& mapPos, float speed, const Rect& spawnRect,
                             float rotation, float scale)
    : drift(RandomInt(2) == 0 ? -1 : 1),
      kind(KindOfName(name)),
      reversed(RandomInt(2) == 0),
      name(name),
      animationProgress(Random()),
      speed(speed),
      spawnRect(spawnRect),
      time(RandomFloat(0, 100)),
      rotation(rotation),
      scale(scale)
{
    receivesMouse = false;
    x = static_cast<float>(mapPos.x) + RandomFloat(0, spawnRect.width);
    y = static_cast<float>(mapPos.y) + RandomFloat(0, spawnRect.height);
    switch (kind) {
    case SpriteFlyingFish:
        // Turns round what reversed means for fish: with a positive speed given, an unreversed
        // fish swims left, whereas an unreversed gull flies right.
        this->speed = -speed;
        break;
    case SpriteCloud:
        image = ResInGame.clouds[RandomInt(3)];
        // Clouds enter from the left whatever the map position says, so with a positive speed they
        // must not be reversed.
        reversed = false;
        x = CloudStartX();
        break;
    case SpriteFogWar:
        image = ResGlobalMapScreen.fogWar[RandomInt(3)];
        break;
    case SpriteSunBeam:
        this->speed = 0;
        if (ResourceManager* resources = GetCatalogResourceManager())
            image = resources->GetBitmapInGroup("Images/Props/Common/SunRay_01", DecorGroup, true);
        break;
    case SpriteCoastWave:
        this->speed = 0;
        break;
    case SpriteTree:
        treeType = ParseBuildingType(WidenString(name));
        break;
    case SpriteUnknown:
        // Its owner deletes it; it only leaves the tree when attached.
        discard = true;
        break;
    default:
        break;
    }
    // Taken after the switch, from the randomised position. A flying fish uses it as the stretch
    // of water it patrols.
    bounds = Rect(x, y, spawnRect.width, spawnRect.height);
}

// Detaches this sprite and its wave from their parents first, so that no parent keeps a pointer to
// a deleted child.
AmbientSprite::~AmbientSprite()
{
    if (parent)
        parent->RemoveChild(this);
    if (wave && wave->GetParent())
        wave->GetParent()->RemoveChild(wave);
    delete wave;
}

void AmbientSprite::OnAttached()
{
    if (discard) {
        if (parent)
            parent->RemoveChild(this);
        return;
    }
    if (kind == SpriteSeagull) {
        Animation* gull = DecorAnimation("Animation/Decor/Sea-Gull");
        moveSequence = SequenceOrFirst(gull, "Move");
        shadowSequence = SequenceOrFirst(gull, "Shadow");
    } else if (kind == SpriteFlyingFish) {
        moveSequence = SequenceOrFirst(DecorAnimation("Animation/Decor/Flying_Fish"), "Move");
    } else if (kind == SpriteCoastWave) {
        // Made once and kept: OnDetached only unhooks the wave, and the next attachment adds the
        // same one again.
        if (!wave)
            wave = new WaveSprite(rotation, 1, scale);
        wave->SetPosition(std::trunc(x), std::trunc(y));
        if (!wave->GetParent())
            AddChild(wave);
    }
    minBrightness = static_cast<float>(Balance::SunBeamMinAlpha.Random());
}

void AmbientSprite::OnDetached()
{
    if (wave && wave->GetParent())
        wave->GetParent()->RemoveChild(wave);
}

float AmbientSprite::ScrollX() const
{
    return host ? host->GetScrollX() : 0.0f;
}

float AmbientSprite::MapWidth() const
{
    return host ? host->GetMapWidth() : 1024.0f;
}

// Guards both the division by the duration in OnUpdate and the frame lookup in DrawAnimated.
bool AmbientSprite::Animates() const
{
    return moveSequence && !moveSequence->frames.IsEmpty() && moveSequence->GetDuration() > 0;
}

void AmbientSprite::StartDissolving()
{
    // Any value above 0 starts the clock in OnUpdate. The test for exactly 0 keeps a second call
    // from restarting a patch.
    if (kind == SpriteFogWar && fogTimer == 0)
        fogTimer = 0.001f;
}

void AmbientSprite::OnUpdate(float dt)
{
    time += dt;
    if (wave)
        wave->SetPosition(x - ScrollX(), y);
    if (fogTimer > 0) {
        fogTimer += dt;
        if (fogTimer > FogDissolveEnd)
            fogTimer = -1;
    }
    if (Animates()) {
        // Progress is a fraction of the loop: a step of 0.5 seconds in a 2-second sequence adds
        // 0.25.
        animationProgress += dt / moveSequence->GetDuration();
        if (animationProgress > 1) {
            animationProgress = 0;
            if (kind == SpriteFlyingFish) {
                delay = RandomFloat(2, 4);
                // Checked only when a jump ends, so a fish may overshoot its bounds before it
                // turns. At the left end an unreversed fish becomes reversed and heads right.
                if ((!reversed && x < bounds.x) || (reversed && x > bounds.x + bounds.width))
                    reversed = !reversed;
            }
        }
    }
    // While the pause lasts, progress is held at 0 so that the next jump starts on its first
    // frame. The fish is not drawn but still moves along x.
    delay -= dt;
    if (delay > 0)
        animationProgress = 0;
    x += dt * speed * (reversed ? -1.0f : 1.0f);
    Wrap();
}

void AmbientSprite::Wrap()
{
    const float w = MapWidth();
    if (kind == SpriteFogWar)
        return;
    // Clouds need their own rule because they start far to the left; the general one below would
    // throw them at once to the right end.
    if (kind == SpriteCloud) {
        if (x > w + wrapMargin)
            x = CloudStartX();
        return;
    }
    // With a margin of 40 on a map 2048 wide, a sprite past 2088 returns at -40. Both comparisons
    // are strict, so it stays there and does not wrap back.
    if (x > w + wrapMargin)
        x = -wrapMargin;
    else if (x < -wrapMargin)
        x = w + wrapMargin;
}

void AmbientSprite::OnDraw(Canvas& canvas)
{
    const float sx = x - ScrollX();
    switch (kind) {
    case SpriteSeagull:
    case SpriteFlyingFish:
        DrawAnimated(canvas, sx);
        break;
    case SpriteCloud:
        if (image) {
            canvas.PushState();
            canvas.ScaleAbout(scale, scale, sx + static_cast<float>(image->GetWidth()) / 2,
                              y + static_cast<float>(image->GetHeight()) / 2);
            canvas.DrawImage(image, sx, y);
            canvas.PopState();
        }
        break;
    case SpriteFogWar:
        DrawFog(canvas, sx);
        break;
    case SpriteSunBeam:
        DrawSunBeam(canvas, sx);
        break;
    default:
        break;
    }
}

void AmbientSprite::DrawAnimated(Canvas& canvas, float sx) const
{
    if (delay > 0 || !Animates())
        return;
    const int count = moveSequence->frames.GetCount();
    int index = static_cast<int>(static_cast<float>(count) * animationProgress);
    // Progress may be exactly 1, since OnUpdate resets it only above 1; 8 frames would then give
    // index 8, past the end.
    if (index < 0 || index >= count)
        index = 0;
    const AnimationFrame& frame = moveSequence->frames[index];
    // Wrap reads this on the next update; until the first draw the margin is 0.
    const_cast<AmbientSprite*>(this)->wrapMargin = static_cast<float>(frame.rectangle.width);
    // Drawn before the bird so that the bird lies on top. A shadow sequence with fewer frames
    // simply leaves the later ones without a shadow.
    if (kind == SpriteSeagull && shadowSequence && index < shadowSequence->frames.GetCount())
        DrawFrame(canvas, shadowSequence->frames[index], sx, y + SeagullShadowDrop, !reversed, 1);
    DrawFrame(canvas, frame, sx, y, !reversed, scale);
}

void AmbientSprite::DrawFog(Canvas& canvas, float sx) const
{
    if (fogTimer < 0 || !image)
        return;
    const float t = time;
    const float ox = std::sin(std::sin(t) * 0.1f + t * 0.2f) * 13.5f;
    const float oy = std::cos(std::cos(t) * 0.1f + t * 0.2f) * 13.5f;
    // Falls from about 1.67 for an idle patch to 1 when fading starts and 0 at 2.5 seconds. It
    // scales the sideways offset, from about 83 pixels to none, and the alpha: at 1.75 seconds d
    // is 0.5 and alpha 127.
    const float d = 1 - (fogTimer - FogFadeStart) / FogFadeLength;
    const int alpha = fogTimer > FogFadeStart ? Clamp(static_cast<int>(d * 255), 0, 255) : 255;
    canvas.DrawImageColored(image, sx + static_cast<float>(drift) * d * FogDriftLength + ox, y + oy,
                            Color32::White(alpha));
}

void AmbientSprite::DrawSunBeam(Canvas& canvas, float sx) const
{
    if (!image)
        return;
    const float shine = Balance::SunBeamShineSpeed;
    // The whole-degree sine repeats every turn: the remainder keeps the angle in range.
    const float degrees = std::isfinite(shine) ? std::fmod(time * shine, 360.0f) : 0.0f;
    float a = 0;
    float unused = 0;
    SinCosDeg(static_cast<int>(degrees), a, unused);
    const float low = minBrightness;
    // Maps the sine from -1..1 to low..255: with low at 55, a sine of 0 gives 155. Under additive
    // blending this grey is the beam's brightness.
    const int v = Clamp(static_cast<int>(low + (255 - low) * (a + 1) / 2), 0, 255);
    const float w = static_cast<float>(image->GetWidth());
    const float h = static_cast<float>(image->GetHeight());
    const float px = sx + w / 2;
    canvas.PushState();
    canvas.SetBlendMode(BLEND_ADDITIVE);
    canvas.ScaleAbout(scale, scale, px, y);
    const uint8_t grey = static_cast<uint8_t>(v);
    // The beam hangs from the middle of its top edge at (px, y) and swings 15 degrees to either
    // side, one full swing taking about 84 seconds.
    canvas.DrawImageRotatedColored(image, Rect(-w / 2, 0, w, h), px, y,
                                   std::sin(time * 0.075f) * 15 + rotation + 90, Color32(grey, grey, grey, 255));
    canvas.PopState();
}
