// The map's look: the layered pictures with the sea and the regions won, the pins with their
// hover and arrival effects, the fog of war, the picture the zoom transitions use, and the three
// arrival animations (the new region blinks, the flag walks to the next pin, the pin hops).

#include "Game/ui/globalmap/GlobalMapScreen.h"

#include "Engine/foundation/Log.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/graphics/GraphicsInterface.h"
#include "Engine/runtime/resources/Animation.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/Image.h"
#include "Game/app/Balance.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/effects/HighlightRing.h"
#include "Game/level/LevelBackground.h"

#include <algorithm>
#include <cmath>

namespace {

// The size of the picture in the map's own units; pin places, scroll and fog all count in them,
// and RenderMapTexture cuts a picture of just this size.
constexpr float ScreenWidth = 1024;
constexpr float ScreenHeight = 768;
constexpr float Pi = 3.14159265f;
constexpr float RevealSeconds = 2.0f;
constexpr float WalkSeconds = 1.5f;
// Three marks on the clock pinHopTime. The pin stands still until 0.25, is in the air from 0.25 to
// 1.1, and is squashed by its landing from 1.1 to 1.6. DrawPin and UpdateArrival read the same
// marks, so sound, ring and movement stay in step.
constexpr float HopSoundAt = 0.25f;
constexpr float HopRingAt = 1.1f;
constexpr float HopEnd = 1.6f;
// A footprint starts with a life of 1 second, so with one every 0.1 second about ten of them trail
// the walker at a time.
constexpr float FootprintInterval = 0.1f;

// The values index flagSequences, so their order must match the order in which that array is
// filled. The last two are the pins that stand under the flags.
enum FlagSequence { FlagComplete = 0, FlagUncomplete = 1, FlagExpert = 2, FlagPinExpert = 3, FlagPinOther = 4 };

bool IsLevelPin(const GlobalMapPin& pin)
{
    return pin.kind == PinCompleted || pin.kind == PinExpert || pin.kind == PinCurrent;
}

// The alpha-test byte of a region number; past 51 regions every region is open.
uint8_t RegionReference(int regions)
{
    // The overlay pictures mark region n with the alpha 5 * n, which is why DrawRegions can pick
    // one region by an equal test. Three regions give 15 and 51 give 255, the most a byte can
    // hold.
    return static_cast<uint8_t>(Clamp(5 * regions, 0, 255));
}

// Cuts toward zero, so -2.7 becomes -2. The clamp comes before the cast because casting a double
// beyond long long's range is undefined, and NaN or infinity, which no clamp would mend, ends as
// 0.
int WholePart(double v)
{
    if (!std::isfinite(v))
        return 0;
    return SaturateToInt(static_cast<long long>(std::clamp(v, -9e18, 9e18)));
}

// The variant is the site's place among the sites of the map file, counted from 0; from the fourth
// on there is no picture, and LoadMapData logs that once.
Bitmap* SiteIcon(int variant)
{
    switch (variant) {
    case 0:
        return ResGlobalMapScreen.hoAirship;
    case 1:
        return ResGlobalMapScreen.hoShip;
    case 2:
        return ResGlobalMapScreen.hoLunapark;
    default:
        return nullptr;
    }
}

float Distance(float ax, float ay, float bx, float by)
{
    return std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Drawing

void GlobalMapScreen::OnDraw(Canvas& canvas)
{
    // The inner state holds the scroll and the blend mode of the first pass. It has to be popped
    // before the water, because DrawWater moves the canvas by a scroll of its own and would be
    // shifted twice.
    canvas.PushState();
    canvas.PushState();
    canvas.Translate(-scrollX, 0);
    // Without blending the first pass lays down the panels' full colours, sea included, as the
    // ground on which the half-clear water is then blended.
    canvas.SetBlendMode(BLEND_NONE);
    DrawPanels(canvas, worldMap);
    canvas.PopState();
    DrawWater(canvas);
    canvas.Translate(-scrollX, 0);
    // Again over the water, which shows through the panels' transparent sea.
    DrawPanels(canvas, worldMap);
    DrawRegions(canvas);
    // The ring is drawn by hand here so that it lies over the regions and under the footprints and
    // pins. The canvas moves to the ring's corner first, as OnDraw works from the ring's own
    // origin.
    if (ring->GetParent()) {
        canvas.PushState();
        canvas.Translate(ring->rect.x, ring->rect.y);
        ring->OnDraw(canvas);
        canvas.PopState();
    }
    DrawFootprints(canvas);
    // The pins are drawn in list order, so where two overlap the later one lies on top.
    for (int i = 0; i < pins.GetCount(); ++i)
        DrawPin(canvas, i);
    DrawWalker(canvas);
    canvas.PopState();
}

void GlobalMapScreen::DrawPanels(Canvas& canvas, Bitmap* const (&panels)[3])
{
    // Lays the three pictures side by side. The step to the right comes from the map part and not
    // from the picture drawn, so map and overlay stay aligned: after a first map part 1000 wide
    // the second overlay starts at 1000, even where the first overlay is null.
    float x = 0;
    for (int i = 0; i < 3; ++i) {
        // A missing overlay still takes its map part's place.
        const Bitmap* place = worldMap[i] ? worldMap[i] : panels[i];
        if (panels[i])
            canvas.DrawImage(panels[i], x, 0);
        if (place)
            x += static_cast<float>(place->GetWidth());
    }
}

void GlobalMapScreen::DrawWater(Canvas& canvas)
{
    // Tiles the map with the current water frame. The frame's width and height divide below, so
    // WaterFrame must return true only with a source that has a real size.
    Bitmap* texture = nullptr;
    Rect source;
    if (!WaterFrame(waterTime, texture, source))
        return;
    const float tw = source.width;
    const float th = source.height;
    const int columns = static_cast<int>(std::ceil(GetMapWidth() / tw));
    const int rows = static_cast<int>(std::ceil(ScreenHeight / th));
    // A whole-pixel shift keeps the edges of whole-sized tiles on pixel borders, so no seams
    // shimmer while the map scrolls.
    const float shift = std::trunc(scrollX);
    // Only the columns on screen: the others would be drawn where nothing shows.
    const int first = std::max(0, static_cast<int>(shift / tw));
    // One past the last column that can show. With tiles 256 wide and a shift of 300, first is 1
    // and last is 6, so columns 1 to 5 cover 256 to 1536, more than the visible 300 to 1324.
    const int last = std::min(columns, static_cast<int>((shift + ScreenWidth) / tw) + 1);
    canvas.PushState();
    canvas.Translate(-shift, 0);
    canvas.SetBlendMode(BLEND_ALPHA);
    // An alpha of 178 out of 255 leaves about 30 percent of the panels' own sea colour visible
    // through the water.
    const Color32 tint = Color32::White(178);
    for (int i = first; i < last; ++i) {
        for (int j = 0; j < rows; ++j)
            canvas.DrawImageRectColored(texture, source,
                                        Rect(static_cast<float>(i) * tw, static_cast<float>(j) * th, tw, th), tint);
    }
    canvas.PopState();
}

void GlobalMapScreen::DrawRegions(Canvas& canvas)
{
    // While the reveal runs, the newest region is kept out of the steady layer and drawn apart, so
    // that it can blink. Once the time is over it joins the others.
    const bool revealing = regionRevealRunning && regionRevealTime < RevealSeconds;
    const int open = revealing ? levelsCompleted - 1 : levelsCompleted;
    if (open > 0) {
        canvas.PushState();
        canvas.SetBlendMode(BLEND_NONE);
        // One set of pictures serves for all regions: the test lets through the pixels whose alpha
        // is at most 5 * open. Blending must be off, since this alpha is a region number and would
        // make the low regions almost invisible.
        canvas.SetAlphaTest(ALPHA_TEST_LESS_EQUAL, RegionReference(open));
        DrawPanels(canvas, regionOverlay);
        canvas.PopState();
    }
    // The sine is above 0 from 0 to 0.5 and from 1 to 1.5 seconds, so within the two seconds the
    // region shows twice for half a second each. At 0.25 it is drawn, at 0.75 it is not.
    if (revealing && levelsCompleted > 0 && std::sin(2 * Pi * regionRevealTime) > 0) {
        canvas.PushState();
        canvas.SetBlendMode(BLEND_NONE);
        canvas.SetAlphaTest(ALPHA_TEST_EQUAL, RegionReference(levelsCompleted));
        canvas.SetColorEffect(COLOR_EFFECT_ADD);
        canvas.SetEffectColor(Color32(0, 0, 0, 255));
        DrawPanels(canvas, regionOverlay);
        canvas.PopState();
    }
}

void GlobalMapScreen::DrawFrame(Canvas& canvas, int sequence, float time, const IntPoint& at)
{
    // Draws one frame of a flag sequence with its offset counted from the given point. A null
    // sequence, frame or texture draws nothing, so the callers need no checks.
    const AnimationSequence* frames = flagSequences[sequence];
    const AnimationFrame* frame = frames ? frames->GetFrameAt(time, true) : nullptr;
    if (!frame || !frame->texture)
        return;
    const IntRect& r = frame->rectangle;
    const Rect source(static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
                      static_cast<float>(r.height));
    canvas.DrawImageRect(frame->texture, source,
                         Rect(static_cast<float>(at.x) + frame->offset.x, static_cast<float>(at.y) + frame->offset.y,
                              source.width, source.height));
}

void GlobalMapScreen::DrawFootprints(Canvas& canvas)
{
    Bitmap* image = ResGlobalMapScreen.wayPoint;
    if (!image)
        return;
    const float w = static_cast<float>(image->GetWidth());
    const float h = static_cast<float>(image->GetHeight());
    // Each print is centred on its point and fades with its remaining life: 1 gives an alpha of
    // 255, 0.5 gives 127.
    for (const GlobalMapFootprint& step : footprints)
        canvas.DrawImageColored(image, static_cast<float>(step.x) - w / 2, static_cast<float>(step.y) - h / 2,
                                Color32::White(Clamp(static_cast<int>(step.life * 255), 0, 255)));
}

void GlobalMapScreen::DrawWalker(Canvas& canvas)
{
    if (!walkRunning)
        return;
    // The pin goes first and the flag on top, as in DrawPin. The flag's animation clock runs from
    // 0 to 1 over the whole walk, so at 0.75 seconds it stands at 0.5.
    DrawFrame(canvas, FlagPinOther, 0, walkerPos);
    DrawFrame(canvas, FlagUncomplete, walkTime / WalkSeconds, walkerPos);
}

void GlobalMapScreen::DrawPin(Canvas& canvas, int index)
{
    const GlobalMapPin& pin = pins[index];
    if (pin.kind == PinHiddenObjectSite) {
        // For a site mapPos is the upper left corner of its picture; for a level pin it is the
        // foot, about which the effects below scale.
        canvas.DrawImage(SiteIcon(pin.variant), static_cast<float>(pin.mapPos.x), static_cast<float>(pin.mapPos.y));
        return;
    }
    if (!IsLevelPin(pin))
        return;
    const float footX = static_cast<float>(pin.mapPos.x);
    const float footY = static_cast<float>(pin.mapPos.y);
    const float t = pinHopTime;
    canvas.PushState();
    if (pinHopRunning && pin.kind == PinCurrent) {
        if (t >= HopSoundAt && t < HopRingAt) {
            // One full cosine wave makes the jump. At 0.25 and at 1.1 the cosine is 1 and the
            // offset 0; halfway, at 0.675, it is -1 and the pin stands 60 units higher.
            canvas.Translate(0, -60 * (1 - (1 + std::cos(2 * Pi * (HopRingAt - t) / 0.85f)) / 2));
        } else if (t >= HopRingAt && t < HopEnd) {
            // The landing: s climbs from 0 to 1 by 1.35 and is back at 0 by 1.6. At its height the
            // pin is 15 percent wider and 30 percent lower, and scaling about the foot keeps it on
            // its spot.
            const float s = t < 1.35f ? std::sin((t - HopRingAt) / 0.25f * Pi / 2) : std::sin((HopEnd - t) / 0.25f * Pi / 2);
            canvas.ScaleAbout(1 + 0.15f * s, 1 - 0.3f * s, footX, footY);
        }
    } else if (pinHopRunning && t < HopEnd && index == levelsCompleted - 1) {
        // The level just won flashes twice during the hop. The sine is positive from 0 to 0.4 and
        // from 0.8 to 1.2, with a peak of 50 at 0.2; the negative halves clamp to 0 and add no
        // light.
        const int v = Clamp(static_cast<int>(50 * std::sin(4 * Pi * t / HopEnd)), 0, 255);
        canvas.SetColorEffect(COLOR_EFFECT_ADD);
        canvas.SetEffectColor(Color32(v, v, v, 255));
    } else if (index == hoveredPin || index == pressedPin) {
        // A press wins over hovering. As this is the last branch of the chain, a pin that is
        // hopping or flashing doesn't react to the mouse.
        const float scale = index == pressedPin ? 0.9f : 1.1f;
        canvas.ScaleAbout(scale, scale, footX, footY);
        canvas.SetColorEffect(COLOR_EFFECT_ADD);
        canvas.SetEffectColor(Color32(50, 50, 50, 255));
    }
    // While the flag walks to the new pin, the walking flag stands in for that pin.
    const bool walkerStandsIn = pin.kind == PinCurrent && (regionRevealRunning || walkRunning);
    // The new pin is also held back during the reveal, before any walker is drawn. UpdateArrival
    // ends the reveal and starts the walk in one step, so the pin can't flash up between the two.
    if (!walkerStandsIn) {
        DrawFrame(canvas, pin.kind == PinExpert ? FlagPinExpert : FlagPinOther, 0, pin.mapPos);
        const int flag = pin.kind == PinExpert ? FlagExpert : pin.kind == PinCurrent ? FlagUncomplete : FlagComplete;
        DrawFrame(canvas, flag, pin.animTime, pin.mapPos);
    }
    canvas.PopState();
}

Bitmap* GlobalMapScreen::RenderMapTexture()
{
    // Draws the map in a frame of its own and copies it from the back buffer, so it belongs
    // between frames and not inside another drawing. The caller gets a new Bitmap to own; without
    // a device it is made from an empty image, not null.
    MyGameApp* app = MyGameApp::Instance;
    GraphicsInterface* device = app ? app->GetGraphics() : nullptr;
    Image image;
    if (device) {
        const IntRect& viewport = app->GetViewport();
        const Vector2& scale = app->GetScale();
        // The viewport's corner in back buffer pixels. The canvas is moved there and the copy is
        // cut from there, so both must use the same rounded values or the picture would be off by
        // a pixel.
        const int left = static_cast<int>(Round(static_cast<float>(viewport.x) * scale.x));
        const int top = static_cast<int>(Round(static_cast<float>(viewport.y) * scale.y));
        device->BeginFrame();
        device->Clear(Color32::Black(255));
        Canvas canvas(app);
        canvas.Translate(static_cast<float>(left), static_cast<float>(top));
        Draw(canvas);
        canvas.Finish();
        device->EndFrame();
        device->ReadBackBuffer(image, IntRect(left, top, static_cast<int>(ScreenWidth), static_cast<int>(ScreenHeight)),
                               IntPoint(static_cast<int>(ScreenWidth), static_cast<int>(ScreenHeight)));
    }
    auto* picture = new Bitmap(image, false);
    // The pixels exist nowhere but in this image, so there is no file from which the picture could
    // be loaded again.
    picture->SetReloadable(false);
    return picture;
}

// ---------------------------------------------------------------------------------------------
// Fog of war

Vector2 GlobalMapScreen::AverageFogSize()
{
    Vector2 sum;
    for (const Bitmap* fog : ResGlobalMapScreen.fogWar) {
        if (fog) {
            sum.x += static_cast<float>(fog->GetWidth());
            sum.y += static_cast<float>(fog->GetHeight());
        }
    }
    // A null picture counts as size 0 in the average. With none loaded the result is 0 and
    // CreateFog gives up.
    return Vector2(sum.x / 3, sum.y / 3);
}

void GlobalMapScreen::CreateFog()
{
    const int completed = levelsCompleted;
    // True the first time fog is made for this level count. Then the fog about the new pin is made
    // and dissolves before the player's eyes; on later visits for the same level it is left out at
    // once.
    const bool newShowing = completed + 1 != fogLevel;
    fogLevel = completed + 1;
    const Vector2 fog = AverageFogSize();
    // Half a picture per step, so neighbouring patches overlap and leave no gaps: pictures 200
    // wide stand 100 apart.
    const float stepX = std::trunc(fog.x / 2);
    const float stepY = std::trunc(fog.y / 2);
    if (stepX < MinFogStep || stepY < MinFogStep) {
        // Without usable pictures a fog grid would never end or would be far too fine.
        Log("warning: the fog pictures give a grid step of %g x %g pixels; the map has no fog.\n",
            static_cast<double>(stepX), static_cast<double>(stepY));
        return;
    }
    const float radius = static_cast<float>(Balance::LevelRadiusFogWar);
    const float width = GetMapWidth();
    // The column -1 covers the left edge, as the patches there start half a picture outside the
    // map. The random shift of up to 10 units hides the grid.
    for (int i = -1; static_cast<float>(i) < width / stepX; ++i) {
        for (int j = 0; static_cast<float>(j) < ScreenHeight / stepY; ++j) {
            const float px = static_cast<float>(i) * stepX + RandomFloat(-10, 10);
            const float py = static_cast<float>(j) * stepY + RandomFloat(-10, 10);
            // A step is half an average picture, so one step from the corner is about the patch's
            // centre, from which the distance to the pins is measured.
            const float cx = px + stepX;
            const float cy = py + stepY;
            bool fog = true;
            bool dissolve = false;
            for (int k = 0; k < pins.GetCount(); ++k) {
                const GlobalMapPin& pin = pins[k];
                const bool site = pin.kind == PinHiddenObjectSite;
                // A site clears a circle of one step about a point moved off its corner toward its
                // picture; a level pin clears the balance radius about its foot.
                const float r = site ? stepX : radius;
                const float x = static_cast<float>(pin.mapPos.x) + (site ? stepX / 2 : 0);
                const float y = static_cast<float>(pin.mapPos.y) + (site ? stepY : 0);
                if (!(Distance(x, y, cx, cy) < r))
                    continue;
                fog = false;
                // Level pins stand in the list at their level's index, so k == completed is the
                // pin just reached. The first pin in range decides: a patch that an earlier pin
                // clears too is simply absent and doesn't dissolve.
                if (k == completed && newShowing && !site)
                    fog = dissolve = true;
                break;
            }
            if (fog) {
                // The points can only take away fog that the pins left. All of them are tried, so
                // a later one can overrule an earlier one. With 4 levels completed, a point of
                // level 5 dissolves the patch or removes it, one of level 3 removes it, and one of
                // level 8 changes nothing.
                for (const GlobalMapPoint& point : points) {
                    if (!(Distance(point.mapPos.x, point.mapPos.y, px, py) < static_cast<float>(point.radius)))
                        continue;
                    if (point.hideWithLvl == completed + 1) {
                        fog = dissolve = newShowing;
                    } else if (point.hideWithLvl < completed + 1) {
                        fog = false;
                    }
                }
            }
            if (!fog)
                continue;
            auto* patch = new AmbientSprite("FogWar", IntPoint(static_cast<int>(px), static_cast<int>(py)), 0, Rect(),
                                            0, 1);
            AdoptSprite(patch);
            if (dissolve)
                patch->StartDissolving();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Arrival animations

void GlobalMapScreen::UpdateArrival(float dt)
{
    // The three animations hand over to each other: the reveal starts the walk and the walk starts
    // the hop. Their clocks stand still while the map is busy and go on from there later.
    MyGameApp* app = MyGameApp::Instance;
    const bool idle = state == 0;
    const bool quiet = IsIdleWithoutPopup();
    if (regionRevealRunning) {
        // A running tutorial holds the reveal back, except after the first level.
        if (quiet && (!tutorialActive || levelsCompleted == 1))
            regionRevealTime += dt;
        if (regionRevealTime > RevealSeconds) {
            regionRevealRunning = false;
            // The walk block below runs in this same call, so walkerPos is set before the walker
            // is first drawn.
            walkRunning = true;
            walkTime = 0;
        }
    }
    if (walkRunning) {
        // The walk leads from the last level won to the next one. With no level won both ends are
        // level 0; with all levels won there is no goal, and walkerPos stays as it was.
        const int n = levelsCompleted;
        const int m = std::max(n - 1, 0);
        if (n < LevelCount() && m < LevelCount()) {
            const IntPoint& a = CareerLevels[m].mapPos;
            const IntPoint& d = CareerLevels[n].mapPos;
            // Without its control points the path is a straight line.
            const double ax = a.x, ay = a.y, dx = d.x, dy = d.y;
            double n1x = ax + (dx - ax) / 3, n1y = ay + (dy - ay) / 3;
            double n2x = ax + 2 * (dx - ax) / 3, n2y = ay + 2 * (dy - ay) / 3;
            if (m < wayNormals.GetCount()) {
                n1x = wayNormals[m].normal1.x;
                n1y = wayNormals[m].normal1.y;
                n2x = wayNormals[m].normal2.x;
                n2y = wayNormals[m].normal2.y;
            }
            // A cubic Bezier curve. The clamp makes the walk end exactly on the goal even when the
            // last frame overshoots. Halfway the weights of the four points are 1/8, 3/8, 3/8 and
            // 1/8.
            const double u = std::clamp(static_cast<double>(walkTime) / WalkSeconds, 0.0, 1.0);
            const double v = 1 - u;
            walkerPos.x = WholePart(v * v * v * ax + 3 * v * v * u * n1x + 3 * v * u * u * n2x + u * u * u * dx);
            walkerPos.y = WholePart(v * v * v * ay + 3 * v * v * u * n1y + 3 * v * u * u * n2y + u * u * u * dy);
        }
        footprintTimer -= dt;
        if (footprintTimer <= 0) {
            footprints.Add(GlobalMapFootprint{walkerPos.x, walkerPos.y, 1.0f});
            footprintTimer = FootprintInterval;
        }
        // Just the state counts here, so a popup stops the reveal and the hop but not the walk.
        if (idle)
            walkTime += dt;
        if (walkTime > WalkSeconds) {
            walkRunning = false;
            if (!pinHopRunning && levelsCompleted < LevelCount())
                pinHopRunning = true;
            pinHopTime = 0;
            pinHopRingPlaced = false;
            pinHopSoundPlayed = false;
        }
    }
    for (int i = 0; i < footprints.GetCount();) {
        footprints[i].life -= dt;
        if (footprints[i].life <= 0) {
            // The last print fills the gap, as the order doesn't matter. The index stays, because
            // the print moved here hasn't been aged in this call yet.
            footprints[i] = footprints[footprints.GetCount() - 1];
            footprints.RemoveAt(footprints.GetCount() - 1);
        } else {
            ++i;
        }
    }
    if (pinHopRunning) {
        if (quiet) {
            pinHopTime += dt;
            if (pinHopTime >= HopSoundAt && !pinHopSoundPlayed) {
                pinHopSoundPlayed = true;
                if (app)
                    app->PlaySound(SndGoalChecked);
            }
        }
        // The ring appears at the moment of landing; the flag keeps it to one ring per hop.
        if (pinHopTime >= HopRingAt && !pinHopRingPlaced) {
            pinHopRingPlaced = true;
            PlaceRing();
        }
        if (pinHopTime >= HopEnd)
            pinHopRunning = false;
    }
    seagullTimer -= dt;
    if (seagullTimer < 0) {
        seagullTimer = RandomFloat(10, 20);
        if (app)
            app->PlaySound(SndBackgroundSeagull);
    }
}
