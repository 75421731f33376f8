// Drawing a building: the body by state (finished, construction stages over their pit, a site
// waiting with its sign, burnt out, upgrading, the field-area ghost), the stars and the
// happiness sign on top, and on the ground the selection circle and the range tiles.

#include "Game/buildings/Building.h"

#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/graphics/GraphicsInterface.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/Balance.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/buildings/BuildingTypes.h"
#include "Game/level/GridCell.h"
#include "Game/level/LevelScreen.h"
#include "Platform/system/WinTimer.h"

#include <algorithm>
#include <cmath>

namespace {

// The mode passed to every DrawImageMasked call here. The colour's alpha is then the second
// image's share: 0 shows the first image, 255 the second.
constexpr int CrossFade = 0;
constexpr int GreyToward = 0x8001;

int Clamp255(int v) { return std::clamp(v, 0, 255); }

// A missing bitmap measures 0, so the centring sums need no null check of their own.
int Width(const Bitmap* b) { return b ? b->GetWidth() : 0; }
int Height(const Bitmap* b) { return b ? b->GetHeight() : 0; }

// The clamp matters because the alpha is stored in 8 bits: 300 would otherwise wrap to 44 instead
// of staying opaque.
Color32 WithAlpha(Color32 c, int alpha)
{
    c.a = static_cast<uint8_t>(Clamp255(alpha));
    return c;
}

}  // namespace

// An unplaced building is drawn at a fixed 150, whatever its appearAlpha.
int Building::BuildingAlpha() const
{
    if (isUnplaced)
        return 150;
    return static_cast<int>(std::lround(appearAlpha * 255.0f));
}

// Type 49, like any building without a level, is not tinted by the level's ambient colour.
Color32 Building::BaseColour() const
{
    const int a = BuildingAlpha();
    if (type == 49 || !level)
        return Color32::White(a);
    return Color32(level->ambientColor, a);
}

// The centre is taken in grid units first and then converted: a 3 by 2 footprint at cell (4, 5)
// has its centre at (5.5, 6). Subtracting the rect's corner gives the local coordinates that the
// drawing methods use.
Vector2 Building::LocalFootprintCentre() const
{
    if (!level || !originCell)
        return Vector2(rect.width / 2, rect.height / 2);
    const Vector2 f = level->GridToScreen(originCell->x + footprintWidth / 2.0f, originCell->y + footprintHeight / 2.0f);
    return Vector2(f.x - rect.x, f.y - rect.y);
}

Vector2 Building::LocalMapPosition() const
{
    return Vector2(mapPosition.x - rect.x, mapPosition.y - rect.y);
}

// Positions are cut to whole pixels. A null bitmap draws nothing, so callers may pass an optional
// image unchecked.
void Building::DrawCentredOn(Canvas& canvas, Bitmap* bitmap, const Vector2& at, Color32 c)
{
    if (!bitmap)
        return;
    canvas.DrawImageColored(bitmap, static_cast<float>(static_cast<int>(at.x - Width(bitmap) / 2)),
                            static_cast<float>(static_cast<int>(at.y - Height(bitmap) / 2)), c);
}

void Building::DrawDebugBounds(Canvas& canvas)
{
    if (!image)
        return;
    const float ox = static_cast<float>(static_cast<int>((rect.width - Width(image)) / 2));
    const float oy = static_cast<float>(static_cast<int>((rect.height - Height(image)) / 2));
    canvas.DrawRect(Rect(ox, oy, Width(image), Height(image)), Color32(0, 255, 0, 255));
}

// Exactly one branch draws the body, and their order is the precedence: a waiting site comes
// before the construction stages, and burnt out comes before upgrading. The stars and signs go on
// top at the end.
void Building::DrawBody(Canvas& canvas)
{
    if (isHidden || appearAlpha < 1.0f / 255.0f)
        return;
    const float W = rect.width, H = rect.height;
    const bool pulse = clickShakeTime > 0;
    if (pulse) {
        // The curve is a parabola that is 0 at both ends and 1 in the middle. With clickShakeTime
        // at 0.2, f is 0.5, so the scale is 1.05 and the added brightness about 100.
        const float f = 1 - clickShakeTime / 0.4f;
        const float s = 1 + 0.05f * (4 * f - 4 * f * f);
        const int e = static_cast<int>((s - 1) / 0.05f * 100);
        canvas.PushState();
        canvas.SetEffectColor(Color32(e, e, e, 255));
        canvas.SetColorEffect(COLOR_EFFECT_ADD);
        // Scaling about the middle of the lower edge keeps the building's foot in place while it
        // swells.
        canvas.ScaleAbout(s, s, W / 2, H);
    }
    const Color32 c = BaseColour();
    const int A = BuildingAlpha();
    if (!image) {
        // A type without art shows where it stands.
        canvas.DrawRect(Rect(0, 0, W, H), Color32(0, 0, 96, 128));
    } else {
        const float ox = static_cast<float>(static_cast<int>((W - Width(image)) / 2));
        const float oy = static_cast<float>(static_cast<int>((H - Height(image)) / 2));
        const BuildingTypeInfo* info = IsInvalidBuildingType(visualType) ? nullptr : &BuildingTypeInfos[visualType];
        // This type is drawn whole while under construction and skips the stages.
        if (state == StateConstructing && type == 18) {
            canvas.DrawImageColored(image, ox, oy, c);
        } else if (state == StateRegrowing) {
            // The last second of the regrowth fades to the grown image.
            const float b = progress * actionDuration - (actionDuration - 1);
            // For a 10 second regrowth at progress 0.95, b is 9.5 - 9 = 0.5, so the grown image
            // has alpha 127. If the set has no first image, the current one simply stays.
            Bitmap* grown = ImageAt(imageSet, 0);
            if (b <= 0 || !grown)
                canvas.DrawImageColored(image, ox, oy, c);
            else
                canvas.DrawImageMasked(image, grown, CrossFade, 0, 0, WithAlpha(c, static_cast<int>(b * 255)));
        } else if (state == StateRemoving && pitImage && type != 37 && type != 47 && type != 35 && type != 48) {
            // The pit fades out as removalTime goes from 0 to 1. The types excluded in the
            // condition, and buildings without a pit image, fall through to the later branches.
            const Color32 faded = WithAlpha(c, static_cast<int>(A * (1 - removalTime)));
            if (type == 39 && info && !info->constructionFrames.IsEmpty())
                canvas.DrawImageColored(info->constructionFrames[0], ox, oy, faded);
            else if (type == 28)
                canvas.DrawImageColored(pitImage, ox, oy, faded);
            else
                DrawCentredOn(canvas, pitImage, LocalFootprintCentre(), faded);
        } else if (IsWaitingSite()) {
            DrawWaitingSite(canvas, c);
        } else if (state == StateConstructing || state == StateDemolishing ||
                   (state == StateUndoing && previousState == StateConstructing)) {
            DrawConstructionStages(canvas, c);
        } else if (showsArea && originCell && level) {
            // The far corner may lie on either side of the origin cell, so both loops run from the
            // smaller to the larger offset and include both ends. With dx -2 and dy 1 that gives 3
            // by 2, six copies.
            const int dx = areaCorner.x - originCell->x, dy = areaCorner.y - originCell->y;
            // The screen step of one cell along each axis, so that each copy is placed by adding
            // steps to the body's own offset.
            const Vector2 origin = level->GridToScreen(0, 0);
            const Vector2 along = level->GridToScreen(1, 0) - origin;
            const Vector2 across = level->GridToScreen(0, 1) - origin;
            for (int i = std::min(dx, 0); i <= std::max(dx, 0); ++i)
                for (int j = std::min(dy, 0); j <= std::max(dy, 0); ++j)
                    canvas.DrawImageColored(image, ox + along.x * i + across.x * j, oy + along.y * i + across.y * j, c);
        } else if (isBurnOut && !burnOutImage) {
            // Without burnt-out art the normal image is darkened instead. Selection overrides
            // hovering: the sine moves the factor between 0.75 and 1, so the value swings between
            // 150 and 200.
            int v = hovered ? 150 : 200;
            if (level && level->selectedEntity == this)
                v = static_cast<int>((std::sin(level->levelClock * 8) * 0.125f + 0.875f) * 200);
            canvas.PushState();
            canvas.SetColorEffect(GreyToward);
            canvas.SetEffectColor(Color32::Black(v));
            canvas.DrawImageColored(image, ox, oy, c);
            if (overlayImage)
                canvas.DrawImageColored(overlayImage, ox, oy, c);
            canvas.PopState();
        } else if (isBurnOut) {
            // The burnt image lies over the restored one and thins out with progress: at 0.25 it
            // still has alpha 192.
            if (state == StateRestoring)
                canvas.DrawImageMasked(image, burnOutImage, CrossFade, ox, oy,
                                       WithAlpha(c, 255 - Clamp255(static_cast<int>(progress * 255))));
            else
                canvas.DrawImageColored(burnOutImage, ox, oy, c);
        } else if (state == StatePurchasing || state == StateTimed) {
            // The target comes from the type's plain frames, not from the season set. If there is
            // none, the image fades to itself and nothing seems to change.
            Bitmap* base = info ? ImageAt(&info->frames, upgradeLevel) : nullptr;
            canvas.DrawImageMasked(image, base ? base : image, CrossFade, ox, oy,
                                   WithAlpha(c, static_cast<int>(progress * 255)));
        } else if (state == StateUpgrading || state == StateUpgradingAlone ||
                   (state == StateUndoing && previousState == StateUpgrading)) {
            DrawUpgradeCrossFade(canvas, c);
        } else if (type == 48) {
            // The raft bobs by up to 2 pixels on its water.
            if (ResInGame.raft)
                canvas.DrawImage(ResInGame.raft, 162, 50);
            // The clock is in milliseconds, so 0.0007 radians for each gives a wave of about 9
            // seconds; the inner cosine shifts it by a negligible 0.0001.
            const double t = static_cast<double>(timeGetTime());
            canvas.DrawImageColored(image, ox, static_cast<float>(2 * std::cos(std::cos(t) * 0.0001 + t * 0.0007)), c);
        } else {
            DrawNormalBody(canvas, c, ox, oy);
        }
    }
    // The test uses the value stored at the top, which keeps this pop matched with its push.
    if (pulse) {
        canvas.PopState();
        canvas.SetColorEffect(COLOR_EFFECT_NONE);
    }
    // A building being removed loses its stars and signs at once, while the pit is still fading.
    if (state != StateRemoving)
        DrawDecorations(canvas);
}

// Draws from the bottom up: the body, the preview of the next level, the bridge sign and the
// overlay. The overlay comes after the flash's state is popped, so the flash neither brightens nor
// swells it.
void Building::DrawNormalBody(Canvas& canvas, Color32 c, float ox, float oy)
{
    const float W = rect.width, H = rect.height;
    // The building flashes bright and swells a little as its smoke cloud starts.
    const bool flash = !IsBridgeType(type) && smoke.active && smoke.duration > 0;
    if (flash) {
        // The share of the smoke's time that has passed; the duration test in flash keeps this
        // division from being by zero.
        const float q = smoke.clock / smoke.duration;
        canvas.PushState();
        if (q < 0.3f) {
            // The swelling shrinks from 2 percent to nothing over the first 30 percent of the
            // smoke: at q 0.15 the scale is 1.01. The brightness fades over the whole of it.
            const float s = (1 - q / 0.3f) * 0.02f + 1;
            canvas.ScaleAbout(s, s, W / 2, H);
        }
        const int e = static_cast<int>((1 - q) * 70);
        canvas.SetEffectColor(Color32(e, e, e, 255));
        canvas.SetColorEffect(COLOR_EFFECT_ADD);
    }
    Color32 body = c;
    const bool appearing = hoEffect.runningA;
    if (appearing) {
        // The body starts bright and transparent and turns normal and opaque together: at phaseB
        // 0.4 about 153 is added and the alpha is about 102. This alpha replaces the one from
        // BuildingAlpha.
        const int e = Clamp255(static_cast<int>((1 - hoEffect.phaseB) * 255));
        canvas.PushState();
        canvas.SetEffectColor(Color32(e, e, e, 255));
        canvas.SetColorEffect(COLOR_EFFECT_ADD);
        body = WithAlpha(c, 255 - e);
    }
    canvas.DrawImageColored(image, ox, oy, body);
    if (appearing)
        canvas.PopState();
    // The action is asked for only while the pulse runs and a next image exists, so in other
    // frames command stays 0 and no preview is drawn.
    int command = 0;
    if (Balance::ShowPossibleUpgrading && upgradePulse > 0 && nextImage)
        GetActionFor(command, nullptr);
    if (command == 15) {
        // The wave is 0 at pulse 0, 1 at 0.5 and 0 again at 1. The factor of 150 keeps the preview
        // translucent even at its peak.
        const float wave = 1 - (std::cos(upgradePulse * 2 * 3.14159265f) + 1) / 2;
        canvas.DrawImageMasked(image, nextImage, CrossFade, ox, oy, WithAlpha(c, static_cast<int>(wave * 150)));
    }
    if (type == 40 && keepsSiteOnCancel && ResInGame.pitSignBridge)
        canvas.DrawImageColored(ResInGame.pitSignBridge, ox + 84, oy + 42, c);
    if (flash)
        canvas.PopState();
    if (overlayImage)
        canvas.DrawImageColored(overlayImage, ox, oy, c);
}

// The sign is centred on the map position with its lower edge 12 pixels below it: a sign 40 high
// at y 100 is drawn from 72 to 112. Menu levels show no signs.
void Building::DrawSign(Canvas& canvas, Color32 c, bool gray)
{
    Bitmap* sign = gray ? pitSignGrayImage : pitSignImage;
    if (!sign || (level && level->IsMenuLevel()))
        return;
    const Vector2 m = LocalMapPosition();
    canvas.DrawImageColored(sign, static_cast<float>(static_cast<int>(m.x) - Width(sign) / 2),
                            static_cast<float>(static_cast<int>(m.y - Height(sign) + 12)), c);
}

// There are two layouts. A site with neither site art nor a fence shows its pit and sign under a
// blinking ghost of the building; any other shows its site art or fence, with the ghost only while
// blinkAmount is above zero in hover mode.
void Building::DrawWaitingSite(Canvas& canvas, Color32 c)
{
    const int A = BuildingAlpha();
    int action = 0;
    // The sign turns gray only when the setting allows it and GetActionFor reports no possible
    // action.
    const bool gray = Balance::ShowPitSignGray && !GetActionFor(action, nullptr);
    const float rangeMin = Balance::NotConstructedBuildingAlphaRange.min;
    const float rangeMax = Balance::NotConstructedBuildingAlphaRange.max;
    // In hover mode the blink follows this building's own blinkTime; otherwise it follows the
    // level clock, so all waiting sites blink in step.
    const float phase = Balance::notConstructedBuildingBlinkThenMouseIsOver
                            ? blinkTime * Balance::NotConstructedBuildingAppearSpeed
                            : (level ? level->levelClock : 0.0f) * Balance::NotConstructedBuildingBlinkSpeed;
    float sine = 0, cosine = 1;
    // The angle is in degrees, so one full blink takes a phase of 1.8. The cosine is then mapped
    // from -1..1 onto the alpha range, with the maximum at phase 0.
    SinCosDeg(static_cast<int>(phase * 200), sine, cosine);
    const float blink = Lerp(rangeMin, rangeMax, (cosine + 1) / 2);
    const bool hoverOnly = Balance::notConstructedBuildingBlinkThenMouseIsOver;
    const Vector2 m = LocalMapPosition();
    if (!toBuildImage && !fenceImage) {
        if (type != 17) {
            if (pitImage) {
                if (type == 37)
                    canvas.DrawImageColored(pitImage, 0, 0, c);
                else
                    DrawCentredOn(canvas, pitImage, m, c);
            }
            if (type != 37)
                DrawSign(canvas, c, gray);
        }
        if (!hoverOnly || blinkAmount > 0) {
            // Three factors multiply: with a building alpha of 255, a blinkAmount of 0.5 and a
            // blink of 0.6, the ghost gets alpha 76.
            const Color32 ghost = WithAlpha(c, static_cast<int>(A * blinkAmount * blink));
            canvas.DrawImageColored(image, 0, 0, ghost);
            // This type's first animation frame is drawn over the ghost with the same alpha, so
            // the two blink as one picture.
            if (type == 6 && !BuildingTypeInfos[6].animationFrames.IsEmpty())
                canvas.DrawImageColored(BuildingTypeInfos[6].animationFrames[0], 0, 0, ghost);
        }
        return;
    }
    if (type != 17) {
        const float dx = type == 18 && footprintWidth == 2 && footprintHeight == 2 ? -25.0f : 0.0f;
        const float dy = type == 18 && footprintWidth == 2 && footprintHeight == 2 ? 1.0f : 0.0f;
        Color32 c2 = c;
        // For these two types the site art gives way to the ghost: its alpha is 255 minus the
        // ghost's, so one grows as the other fades.
        if ((type == 47 || type == 48) && (!hoverOnly || blinkAmount > 0))
            c2 = WithAlpha(c, static_cast<int>(255 - A * blinkAmount * blink));
        if (gray && toBuildGrayImage)
            canvas.DrawImageColored(toBuildGrayImage, dx, dy, c2);
        else if (toBuildImage)
            canvas.DrawImageColored(toBuildImage, dx, dy, c2);
        else
            DrawCentredOn(canvas, fenceImage, LocalFootprintCentre(), c);
        if (type != 47)
            DrawSign(canvas, c, gray);
    }
    if (IsInteractive() && isActive && hoverOnly && blinkAmount > 0) {
        Bitmap* ghostImage = image;
        // An invalid type falls back to entry 0 only so that the reference has something to bind
        // to.
        const BuildingTypeInfo& info = BuildingTypeInfos[IsInvalidBuildingType(visualType) ? 0 : visualType];
        // The counts are tested before the fixed indices are used; a shorter list keeps the normal
        // body image as the ghost.
        if (visualType == 20 && info.animationFrames.GetCount() > 3)
            ghostImage = info.animationFrames[3];
        else if (type == 6 && info.frames.GetCount() > 1)
            ghostImage = info.frames[1];
        canvas.DrawImageColored(ghostImage, 0, 0, WithAlpha(c, static_cast<int>(A * blinkAmount * blink)));
    }
}

// Progress is cut into steps. Each step holds one picture and, near its end, cross-fades to its
// neighbour; x and y are the two pictures and crossAlpha is the share of y. With 3 stages over 30
// seconds, progress 0.65 is step 2 with half a second left, so stages[1] and stages[2] are mixed
// about evenly.
void Building::DrawConstructionStages(Canvas& canvas, Color32 c)
{
    const BuildingTypeInfo* info = IsInvalidBuildingType(visualType) ? nullptr : &BuildingTypeInfos[visualType];
    const Array<Bitmap*> none;
    const Array<Bitmap*>& stages = info ? info->constructionFrames : none;
    const int cn = stages.GetCount();
    const bool demolishing = state == StateDemolishing;
    const bool undoing = state == StateUndoing;
    const bool constructing = state == StateConstructing;
    // The number of the top step. Demolishing also goes back through the upgrade levels, so 3
    // stages and upgrade level 1 give 4. A burnt-out building keeps 0 and goes in one fade from
    // its burnt image to the first stage.
    int n = 0;
    if ((constructing || undoing) && cn >= 1)
        n = cn;
    else if (demolishing && cn >= 1 && !isBurnOut)
        n = cn + upgradeLevel;
    // Demolishing counts down from the top, while undoing reads progress directly, so a lower
    // progress means an earlier stage.
    int k = 0;
    if (demolishing)
        k = static_cast<int>((1 - progress) * (n + 1));
    else if (constructing)
        k = static_cast<int>(progress * n) + 1;
    else
        k = static_cast<int>(progress * (n + 1));
    // At the ends of the range the formulas reach n + 1: demolishing at progress 0, the other two
    // at progress 1.
    k = std::min(k, n);
    // Every index is checked: one out of range takes the body image.
    auto upgradeImage = [&](int index) {
        Bitmap* b = ImageAt(imageSet, index);
        return b ? b : image;
    };
    Bitmap* x = nullptr;
    // Step 0 has no earlier picture, so it takes the first stage, or nothing if the type has no
    // stages. The null is handled at the drawing below.
    if (k == 0)
        x = cn > 0 ? stages[0] : nullptr;
    else if ((demolishing || undoing) && k > cn)
        x = upgradeImage(upgradeLevel - (n - (k - 1)));
    else
        x = k - 1 < cn ? stages[k - 1] : image;
    Bitmap* y = nullptr;
    // The top step ends in what the building will be or was: the first level's image if the site
    // is kept, the burnt image if it is burnt out, otherwise the current body.
    if (k == n && keepsSiteOnCancel)
        y = upgradeImage(0);
    else if (k == n && isBurnOut && burnOutImage)
        y = burnOutImage;
    else if (k == n)
        y = image;
    else if ((demolishing || undoing) && k >= cn)
        y = upgradeImage(upgradeLevel - (n - k));
    else
        y = k < cn ? stages[k] : image;
    // Up to here x is the earlier picture and y the later. Going backwards needs them the other
    // way round.
    if (demolishing || undoing)
        std::swap(x, y);

    const float duration = actionDuration;
    // The length of the fade in seconds. It may not exceed one step, or a short action would be
    // fading before its step began.
    float fade = IsGarbageType(visualType) && visualType != 39 ? 5.0f : 1.0f;
    // Constructing divides progress into n steps, the other two into n + 1, matching how k was
    // computed.
    const int steps = n + 1 - (constructing ? 1 : 0);
    if (steps > 0)
        fade = std::min(fade, duration / steps);
    // Only the fraction within the current step is kept: 3 steps at progress 0.5 give 1.5, which
    // becomes 0.5.
    float f = steps * progress;
    if (f > 1)
        f -= std::floor(f);
    const float left = steps > 0 ? (1 - f) * duration / steps : 0.0f;
    // Actions of 200 seconds or more get a fade ten times as long.
    const float span = duration < 200 ? fade : fade * 10;
    // Stays 0 until the time left in the step falls below the span, then rises to 1. A span of
    // zero counts as already faded.
    const float t = span > 0 ? 1 - std::clamp(left / span, 0.0f, 1.0f) : 1.0f;
    const int A = BuildingAlpha();
    // Undoing turns the share round as well as the pictures, so the later stage shows at the end
    // of a step and the earlier one at its start.
    const int crossAlpha = undoing ? static_cast<int>((1 - t) * 255) : static_cast<int>(t * 255);
    Color32 pit = c;
    // The pit fades away as the finished image takes over, and comes back in the same way when
    // undoing leaves it.
    if (y == image)
        pit = WithAlpha(c, static_cast<int>((1 - t) * A));
    if (undoing && k == 0)
        pit = WithAlpha(c, static_cast<int>(A * t));
    // The fence's alpha is 255 minus the pit's, so near the start of the site the one replaces the
    // other.
    if (undoing && progress < 0.2f && fenceImage)
        DrawCentredOn(canvas, fenceImage, LocalFootprintCentre(), WithAlpha(pit, 255 - pit.a));
    // Demolishing does not test pitImage, because DrawCentredOn ignores a null bitmap.
    const bool pitShown = (constructing || undoing)
                              ? !keepsSiteOnCancel && pitImage && type != 47 && type != 35 && type != 48 &&
                                    type != 37 && type != 17
                              : demolishing && !(type >= 28 && type <= 31);
    if (pitShown)
        DrawCentredOn(canvas, pitImage, LocalFootprintCentre(), pit);
    // When one side is missing, the other fades alone with its own share of the mix.
    if (!x)
        canvas.DrawImageColored(y, 0, 0, WithAlpha(c, crossAlpha));
    else if (!y)
        canvas.DrawImageColored(x, 0, 0, WithAlpha(c, 255 - crossAlpha));
    else
        canvas.DrawImageMasked(x, y, CrossFade, 0, 0, WithAlpha(c, crossAlpha));
}

void Building::DrawUpgradeCrossFade(Canvas& canvas, Color32 c)
{
    int a = 0;
    // With the setting off, the next image appears only in the last two seconds: with half a
    // second left its alpha is 191.
    if (!Balance::ShowUpgradeInConstruction) {
        const float left = actionDuration - progress * actionDuration;
        a = left < 2 ? static_cast<int>((2 - left) / 2 * 255) : 0;
    } else if (progress >= 0.5f) {
        // Three windows of a sixth each in the second half: the next image fades in, out, and in
        // again. At progress 0.5833 the first window is half done and the alpha about 127. The
        // value set beforehand covers the moment after the last window.
        const float starts[3] = {0.5f, 0.6666f, 0.8332f};
        a = BuildingAlpha();
        for (int i = 0; i < 3; ++i)
            if (progress >= starts[i] && progress < starts[i] + 0.1666f) {
                const int v = Clamp255(static_cast<int>((progress - starts[i]) / 0.1666f * 255));
                a = i == 1 ? 255 - v : v;
            }
    }
    const float ox = static_cast<float>(static_cast<int>((rect.width - Width(image)) / 2));
    const float oy = static_cast<float>(static_cast<int>((rect.height - Height(image)) / 2));
    // Without a next image the body fades to itself, so the method still draws a whole building.
    Bitmap* next = nextImage ? nextImage : image;
    // Both calls give the next image the share a; undoing merely passes the pictures in reverse
    // order with the opposite alpha.
    if (state == StateUndoing)
        canvas.DrawImageMasked(next, image, CrossFade, ox, oy, WithAlpha(c, 255 - a));
    else
        canvas.DrawImageMasked(image, next, CrossFade, ox, oy, WithAlpha(c, a));
}

void Building::DrawDecorations(Canvas& canvas)
{
    if (!level || !originCell)
        return;
    const int ox = originCell->x, oy = originCell->y;
    if (type != 16 && type != 15 && type != 0 && type != 5 && ResInGame.star) {
        Bitmap* star = ResInGame.star;
        // The row of stars starts at the last cell of the footprint's first column, and
        // FinishUpgrade places its emitter from the same cell.
        const GridCell* corner = level->GetCell(ox, oy + footprintHeight - 1);
        const Vector2 p(corner->boxX, corner->boxY);
        const int bx = static_cast<int>(p.x - rect.x + 10), by = static_cast<int>(p.y - rect.y + 10);
        // While the newest star pops it is left out of the row, because it is drawn separately
        // below, scaled and faded.
        const bool popping = upgradeEffectTime > 0 && upgradeEffectTime < 1;
        const int shown = upgradeLevel - (popping ? 1 : 0);
        for (int i = 0; i < shown; ++i)
            canvas.DrawImage(star, static_cast<float>(bx + 18 * i), static_cast<float>(by + 7 * i));
        if (upgradeEffectTime > 0 && upgradeEffectTime <= 1 && upgradeLevel > 0) {
            // The star grows beyond its size and comes back: phase 1.7 is the peak, and phase 2.2
            // gives 1.2. It is fully opaque from phase 1 on.
            const float s = upgradeEffectPhase > 1.7f ? 3.4f - upgradeEffectPhase : upgradeEffectPhase;
            const float x = static_cast<float>(bx + (upgradeLevel - 1) * 18);
            const float y = static_cast<float>(by + (upgradeLevel - 1) * 7);
            canvas.PushState();
            canvas.ScaleAbout(s, s, x + Width(star) / 2.0f, y + Height(star) / 2.0f);
            canvas.DrawImageColored(star, x, y,
                                    Color32::White(Clamp255(static_cast<int>((upgradeEffectPhase - 0.2f) * 1.25f * 255))));
            canvas.PopState();
        }
    }
    if (happinessLevel > 0) {
        // The second sign needs both a happiness above 1 and smileShown; until then the first one
        // stands in.
        Bitmap* sign = happinessLevel == 1 || !smileShown ? ResInGame.happinessSign1 : ResInGame.happinessSign2;
        if (sign) {
            // Half a cell back from the footprint's far edge is the centre of its last cell: a
            // width of 3 gives ox + 2.5.
            const Vector2 q = level->GridToScreen(ox + footprintWidth - 0.5f, oy + footprintHeight - 0.5f);
            const float x = static_cast<float>(static_cast<int>(q.x - Width(sign) / 2 - rect.x));
            const float y = static_cast<float>(static_cast<int>(q.y - Height(sign) / 2 - rect.y));
            // The sign pops like the star but peaks at 1.1.
            const float s = smilePhase > 1.1f ? 2.2f - smilePhase : smilePhase;
            canvas.PushState();
            canvas.ScaleAbout(s, s, x + Width(sign) / 2.0f, y + Height(sign) / 2.0f);
            canvas.DrawImageColored(sign, x, y, Color32::White(Clamp255(static_cast<int>((smilePhase - 0.2f) * 1.25f * 255))));
            canvas.PopState();
        }
    }
    if (type == 53 && stage != 4 && ResInGame.lightCompleted2) {
        Bitmap* glint = ResInGame.lightCompleted2;
        for (const BuildingSparkle& sparkle : sparkles) {
            // Phases up to 4 are the pause between glints. From 4 to 5 the brightness rises from 0
            // to 100 at 4.5 and falls back.
            if (sparkle.phase <= 4)
                continue;
            const int v = static_cast<int>((1 - (std::cos((sparkle.phase - 4) * 6.2831853f) + 1) * 0.5f) * 100);
            canvas.PushState();
            canvas.SetBlendMode(BLEND_ADDITIVE);
            // Clears an add effect still active from the click pulse, so the glint's colour is not
            // also taken as added brightness. The push and pop confine the change to this sparkle.
            if (canvas.GetColorEffect() == COLOR_EFFECT_ADD)
                canvas.SetColorEffect(COLOR_EFFECT_NONE);
            canvas.ScaleAbout(0.65f, 0.65f, sparkle.x, sparkle.y);
            DrawCentredOn(canvas, glint, Vector2(sparkle.x, sparkle.y), Color32(v, v, v, 255));
            canvas.PopState();
        }
    }
}

// Draws what lies under the building, the selection circle and the range tiles, in the same local
// coordinates as the body.
void Building::DrawOnGround(Canvas& canvas)
{
    if (!level || !originCell)
        return;
    if (selectionAlpha > 0 && removalTime <= 0) {
        // Picks the circle by footprint. Sizes not listed keep the first one, and type 36 and the
        // bridges take the third whatever their size.
        int index = 0;
        const int w = footprintWidth, h = footprintHeight;
        if (w == 2 && h == 2)
            index = 1;
        else if (w == 3 && (h == 2 || h == 3))
            index = 2;
        else if (w == 4 && h == 4)
            index = 3;
        if (type == 36 || IsBridgeType(type))
            index = 2;
        Bitmap* circle = iconIsAction || iconActionAllowed ? ResInGame.selectionGreen[index] : ResInGame.selectionRed[index];
        float s = 1;
        if (activityIconTime > 0) {
            // The half turn makes the pulse start at scale 1; its largest value is 2 / 30 + 1,
            // about 1.07.
            float sine = 0, cosine = 1;
            SinCosDeg(static_cast<int>(activityIconTime * 300 + 180), sine, cosine);
            s = (cosine + 1) / 30 + 1;
        } else if (Balance::DoScaleCircleSelectionForBuilding) {
            s = activityIconPhase > 1.1f ? 2.2f - activityIconPhase : activityIconPhase;
        }
        if (circle) {
            canvas.PushState();
            canvas.ScaleAbout(s, s, anchorOffset.x, anchorOffset.y);
            canvas.DrawImageColored(circle, static_cast<float>(static_cast<int>(anchorOffset.x) - Width(circle) / 2),
                                    static_cast<float>(static_cast<int>(anchorOffset.y) - Height(circle) / 2),
                                    Color32::White(static_cast<int>(selectionAlpha * 255)));
            canvas.PopState();
        }
    }
    if ((rangeHighlightRequested || rangeHighlightAlpha > 0) && range > 0) {
        const Color32 colour = Color32::White(Clamp255(static_cast<int>(rangeHighlightAlpha * 255)));
        const int x0 = originCell->x - range, y0 = originCell->y - range;
        // The range is counted from the footprint's edges, not its centre: a building 2 wide at
        // column 5 with range 3 covers columns 2 to 9.
        const int x1 = originCell->x + footprintWidth - 1 + range, y1 = originCell->y + footprintHeight - 1 + range;
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y) {
                const bool lowX = x == x0, highX = x == x1, lowY = y == y0, highY = y == y1;
                // Tile numbers start at 1, and 9 is the inside. Corners are tested before edges,
                // because a corner cell also meets the edge conditions.
                int tile = 9;
                if (lowX && lowY)
                    tile = 2;
                else if (highX && highY)
                    tile = 6;
                else if (highX && lowY)
                    tile = 4;
                else if (lowX && highY)
                    tile = 8;
                else if (lowY)
                    tile = 3;
                else if (highY)
                    tile = 7;
                else if (lowX)
                    tile = 1;
                else if (highX)
                    tile = 5;
                Bitmap* bitmap = ResInGame.decorRadius[tile - 1];
                // Cells past the grid's edge are left out.
                if (!bitmap || x < 0 || y < 0 || x >= level->GetGridWidth() || y >= level->GetGridHeight())
                    continue;
                const GridCell* cell = level->GetCell(x, y);
                canvas.DrawImageColored(bitmap, cell->boxX - rect.x - 1, cell->boxY - rect.y - 1, colour);
            }
    }
}
