// Where a creature stands and walks, how it is carried, and how its body is drawn.

#include "Game/creatures/Creature.h"

#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/graphics/GraphicsInterface.h"
#include "Engine/runtime/resources/Animation.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/Balance.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/buildings/Building.h"
#include "Game/buildings/BuildingTypes.h"
#include "Game/goals/CollectableResources.h"
#include "Game/level/LevelScreen.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int PigFarmType = 16;
constexpr float RadiansToDegrees = 57.29578f;
constexpr float FreeSpotStep = 0.4f;
const Vector2 ViewCentre(512.0f, 384.0f);

Vector2 Rounded(const Vector2& point)
{
    return Vector2(std::round(point.x), std::round(point.y));
}

} // namespace

// Walkable buildings leave a cell free, while a pile blocks it. A region above 0 blocks too, but a
// negative one passes.
bool Creature::IsFreeCell(const GridCell& cell)
{
    return !cell.forbidden && !cell.pile && cell.region <= 0 && (!cell.building || cell.building->isWalkable);
}

// Unlike IsFreeCell this ignores piles, and asks of a building whether it borders region 0, not
// whether it is walkable. OnDragMove and OnDropped share the test, so dropAllowed during a drag
// agrees with the outcome of the drop.
bool Creature::AcceptsDrop(const GridCell& cell)
{
    return !cell.forbidden && cell.region <= 0 && (!cell.building || cell.building->BordersRegion(0));
}

// Keeps `cell` in step with the position, since path searches and drop tests start from it.
// Without a level, `cell` stays as it was.
void Creature::SetMapPosition(float x, float y)
{
    LevelEntity::SetMapPosition(x, y);
    if (level)
        cell = level->GetCellAtScreen(x, y);
}

void Creature::OnPlaced()
{
    if (!level)
        return;
    if (IsDragging() || IsDropping()) {
        // In front of everything while carried.
        SetPlacement(static_cast<float>(level->GetGridWidth()), static_cast<float>(level->GetGridHeight()), 0, 0, 0);
        return;
    }
    const Vector2 grid = level->ScreenToGridPoint(mapPosition);
    SetPlacement(grid.x, grid.y, 0, 0, 0);
}

// Gives degrees from 0 up to 360, with 0 to the right and 90 up; map y grows downward, hence
// mapPosition.y - y. A point 30 left and 40 below has an arcsine of -53.1, so the facing is 180 +
// 53.1 = 233.1. A point at zero distance keeps the old facing.
void Creature::FaceTowards(float x, float y)
{
    const float d = Distance(mapPosition, Vector2(x, y));
    if (d <= 0)
        return;
    // Rounding can push the ratio just past 1, where asin would return NaN.
    float a = std::asin(std::clamp((mapPosition.y - y) / d, -1.0f, 1.0f)) * RadiansToDegrees;
    if (mapPosition.x > x)
        a = 180.0f - a;
    if (a < 0)
        a += 360.0f;
    facing = a;
}

// Index 0 to 3 of the quarter turn, with borders at 30, 120, 210 and 300 degrees. Facing 0 becomes
// 330, which rounds up to 4 quarters and wraps to 0; facing 90 becomes 60 and gives 1. A facing of
// exactly 30 still belongs to 0.
int Creature::GetDirection() const
{
    // Any facing a record brings is taken round to one turn first.
    float a = std::fmod(facing - 30.0f, 360.0f);
    if (a < 0)
        a += 360.0f;
    const int index = static_cast<int>(std::ceil(a / 90.0f)) % 4;
    return index < 0 ? index + 4 : index;
}

// ---- Paths

bool Creature::FindPathTo(Array<Vector2>& path, float x, float y, Building* building)
{
    if (!level)
        return false;
    Building* own = cell ? cell->building : nullptr;
    return level->FindPath(path, mapPosition.x, mapPosition.y, x, y, own, building);
}

bool Creature::FindPathFromCell(Array<Vector2>& path, float fromX, float fromY, float toX, float toY,
                                Building* building)
{
    if (!level)
        return false;
    Building* start = level->GetCellAtScreen(fromX, fromY)->building;
    return level->FindPath(path, fromX, fromY, toX, toY, start, building);
}

// Index 0 of the path is the end of the walk, which is why the last leg into the building is
// inserted at the front. With stayOutside the goal is a free cell in the row below the footprint,
// or a free spot nearby if that row is blocked.
bool Creature::FindPathToBuilding(Array<Vector2>& path, Building* building, bool stayOutside)
{
    if (!level || !building || !building->originCell)
        return false;
    const int x0 = building->originCell->x, y0 = building->originCell->y;
    const int w = building->footprintWidth, h = building->footprintHeight;
    Building* own = cell ? cell->building : nullptr;
    Array<GridCell*> front;
    if (stayOutside) {
        // The row just below the footprint: a building at (4, 5), 3 wide and 2 high, gives the
        // cells (4, 7) to (6, 7).
        for (int x = x0; x < x0 + w; ++x) {
            GridCell* c = level->GetCell(x, y0 + h);
            if (IsFreeCell(*c))
                front.Add(c);
        }
        Vector2 target;
        Building* enter = nullptr;
        if (front.IsEmpty()) {
            if (own == building) {
                target = FindFreeSpotNear(mapPosition);
                enter = building;
            } else {
                target = FindFreeSpotNear(level->GridToScreen(x0 + w * 0.5f, y0 + h * 0.75f));
            }
        } else {
            const GridCell* c = front[RandomInt(front.GetCount())];
            target = level->GridToScreen(c->x + RandomFloat(0.1f, 0.9f), c->y + RandomFloat(0.3f, 0.7f));
            enter = own == building ? building : nullptr;
        }
        return FindPathTo(path, target.x, target.y, enter);
    }

    // The middle entrance last, so that the walk ends at the front's middle.
    auto collect = [&](int count, int middle, auto cellAt) {
        for (int i = 0; i < count; ++i) {
            GridCell* c = cellAt(i);
            if (!IsFreeCell(*c))
                continue;
            if (i == middle)
                front.Add(c);
            else
                front.Insert(0, c);
        }
    };
    collect(w, static_cast<int>(std::ceil(w / 2.0f - 1.0f)), [&](int i) { return level->GetCell(x0 + i, y0 + h); });
    if (front.IsEmpty())
        collect(h, static_cast<int>(std::ceil(h / 2.0f - 1.0f)),
                [&](int i) { return level->GetCell(x0 + w, y0 + h - 1 - i); });
    // The point inside is halfway across and 0.2 cells above the lower edge: (5.5, 6.8) for a 3 by
    // 2 building at (4, 5). If front and right side are both blocked, the search aims straight at
    // it.
    const Vector2 inside = level->GridToScreen(x0 + w * 0.5f, y0 + h - 0.2f);
    if (front.IsEmpty())
        return FindPathTo(path, inside.x, inside.y, building);

    bool found = false;
    // The gate point below lies in this cell, so the cell has to be open before a finished,
    // working pig farm is entered that way. Otherwise the farm is entered like other buildings.
    const GridCell* pen = level->GetCell(x0 + 1, y0 + 3);
    if (building->type == PigFarmType && building->IsOperational() && !building->isConstructionRequired &&
        !pen->forbidden && !pen->building && pen->region <= 0) {
        const Vector2 gate = level->GridToScreen(x0 + 1.9f, y0 + 3.1f);
        found = FindPathTo(path, gate.x, gate.y, nullptr);
        // From the gate the creature takes one more leg, 0.4 cells up, which the path search has
        // not covered.
        if (found)
            path.Insert(0, level->GridToScreen(x0 + 1.9f, y0 + 2.7f));
    } else {
        const GridCell* c = front[0];
        const Vector2 door = level->GridToScreen(c->x + RandomFloat(0.3f, 0.7f), c->y + RandomFloat(0.3f, 0.7f));
        found = FindPathTo(path, door.x, door.y, nullptr);
        if (found)
            path.Insert(0, inside);
    }
    // A failed search leaves its end point alone in the path: walking it would cross obstacles.
    if (!found)
        path.Clear();
    return found;
}

// Appends the free cells of the footprint grown by margin, column by column, each from the bottom
// up. The ranges start at originCell, so it has to be the footprint's top-left cell. A 2 by 2
// building at (5, 5) with margin 1 covers x 4 to 7 and y 7 down to 4.
void Creature::GetFreeCellsAround(Array<GridCell*>& cells, GridCell* originCell, int margin)
{
    if (!level || !originCell)
        return;
    const Building* building = originCell->building;
    const int w = building ? building->footprintWidth : 1;
    const int h = building ? building->footprintHeight : 1;
    const int ox = originCell->x, oy = originCell->y;
    for (int x = ox - margin; x <= ox + w + margin - 1; ++x) {
        for (int y = oy + h + margin - 1; y >= oy - margin; --y) {
            if (x < 0 || y < 0 || x >= level->GetGridWidth() || y >= level->GetGridHeight())
                continue;
            GridCell* c = level->GetCell(x, y);
            if (IsFreeCell(*c))
                cells.Add(c);
        }
    }
}

// Tries points on rings of growing radius and returns the middle of the first free cell found. It
// falls back on ViewCentre, so callers get a point even when the search fails.
Vector2 Creature::FindFreeSpotNear(float x, float y)
{
    if (!level)
        return ViewCentre;
    float gx = 0, gy = 0;
    level->ScreenToGrid(x, y, gx, gy);
    if (!std::isfinite(gx) || !std::isfinite(gy))
        return ViewCentre;
    const float reach = static_cast<float>(std::max(level->GetGridWidth(), level->GetGridHeight()));
    for (int k = 1; FreeSpotStep * k <= reach; ++k) {
        const float r = FreeSpotStep * k;
        // The number of points grows with the radius, which keeps neighbours about 0.4 cells
        // apart: radius 0.4 has 6 points, radius 0.8 has 12.
        const int n = static_cast<int>(16.0f * r);
        for (int i = 0; i < n; ++i) {
            const float a = static_cast<float>(M_PI / 2 - (2 * M_PI / n) * i);
            const int cx = static_cast<int>(gx + r * std::cos(a));
            const int cy = static_cast<int>(gy + r * std::sin(a));
            if (cx < 0 || cy < 0 || cx >= level->GetGridWidth() || cy >= level->GetGridHeight())
                continue;
            const GridCell* c = level->GetCell(cx, cy);
            if (!c->forbidden && !c->pile && c->region == 0 && (!c->building || c->building->isWalkable))
                return Rounded(level->GridToScreen(cx + 0.5f, cy + 0.5f));
        }
    }
    return ViewCentre;
}

// The cell under the point decides first; building images are searched only if that cell has no
// visible building. A building that then fails the allowedDropTarget name test gives null at once,
// with no second choice.
Building* Creature::FindDropTargetBuilding(float x, float y)
{
    if (!level)
        return nullptr;
    Building* found = level->GetCellAtScreen(x, y)->building;
    if (found && found->isHidden)
        found = nullptr;
    if (!found) {
        float best = 0;
        for (Building* building : level->buildingList) {
            if (building->isHidden)
                continue;
            // hitRect is relative to rect. Five extra pixels on each side let a near miss count,
            // and among overlapping images the nearest centre wins.
            const Rect image(building->rect.x + building->hitRect.x - 5, building->rect.y + building->hitRect.y - 5,
                             building->hitRect.width + 10, building->hitRect.height + 10);
            if (!image.Contains(x, y))
                continue;
            const float d = Distance(Vector2(x, y), Vector2(image.x + image.width / 2, image.y + image.height / 2));
            if (!found || d < best) {
                found = building;
                best = d;
            }
        }
    }
    if (found && !level->allowedDropTarget.IsEmpty() &&
        CompareNoCase(level->allowedDropTarget, GetBuildingTypeNameW(found->type)) != 0)
        return nullptr;
    return found;
}

void Creature::DropResourcePiles(const ResourceSet& resources, GridCell* centreCell)
{
    if (!level || !centreCell)
        return;
    bool any = false;
    for (const ResourceAmount& entry : resources)
        any = any || entry.amount != 0;
    if (!any)
        return;
    static const int Offsets[9][2] = {{0, 1}, {-1, 1}, {1, 1}, {1, 0}, {1, -1}, {-1, 0}, {-1, -1}, {0, -1}, {0, 0}};
    Array<GridCell*> candidates;
    for (const auto& offset : Offsets) {
        const int x = centreCell->x + offset[0], y = centreCell->y + offset[1];
        if (x < 0 || y < 0 || x >= level->GetGridWidth() || y >= level->GetGridHeight())
            continue;
        GridCell* c = level->GetCell(x, y);
        if (!c->forbidden && !c->building && c->region <= 0)
            candidates.Add(c);
    }
    if (candidates.IsEmpty())
        return;
    // A pile sits 0.2 radii off the middle of its cell, so the cap of 2 limits the shift to 0.4
    // and the pile stays within that cell.
    const float radiusX = std::min(Balance::ChestRadiusX, 2.0f);
    const float radiusY = std::min(Balance::ChestRadiusY, 2.0f);
    int i = 0;
    for (const ResourceAmount& entry : resources) {
        // Entries beyond the number of usable cells start over: with 3 cells, the fourth entry
        // shares the cell of the first.
        GridCell* at = candidates[i++ % candidates.GetCount()];
        auto* pile = new CollectableResources(at, nullptr);
        pile->AddResources(ResourceSet(entry.type, entry.amount));
        const float dx = (at->x < centreCell->x ? 0.2f : -0.2f) * radiusX;
        const float dy = (at->y < centreCell->y ? 0.2f : -0.2f) * radiusY;
        pile->SetMapPosition(level->GridToScreen(at->x + 0.5f + dx, at->y + 0.5f + dy));
        level->AddEntity(pile);
    }
}

// ---- Being carried

bool Creature::IsHeld() const
{
    return HoldsCapture() || IsReturning() || IsDropping();
}

void Creature::OnPickedUp()
{
    if (const AnimationFrame* f = GetBodyFrame(true)) {
        const float height = static_cast<float>(f->rectangle.height);
        if (height > 0)
            liftScale = rect.height / height * Balance::HumanScale;
        swingPivot = Vector2(rect.width / 2 - f->offset.x - anchorOffset.x, rect.height / 2 - f->offset.y - anchorOffset.y);
    }
    grabOffset = grabOffset - anchorOffset;
}

void Creature::OnDragMove(float x, float y)
{
    DraggableEntity::OnDragMove(x, y);
    dropAllowed = cell && AcceptsDrop(*cell);
}

// True accepts the spot. False means that origin now holds the point to glide to, so a caller has
// to read origin after this call.
bool Creature::OnDropped()
{
    dropAllowed = true;
    OnPlaced();
    if (cell && AcceptsDrop(*cell))
        return true;
    // It glides to the nearest free spot rather than back to where it was picked up.
    origin = FindFreeSpotNear(mapPosition);
    return false;
}

// ---- The body

void Creature::AdvanceAnimation(float dt)
{
    // Without a clip the time, size and anchor all stay, so a clip that comes back goes on from
    // the same animTime.
    AnimationSequence* sequence = GetBodyAnimation();
    if (!sequence)
        return;
    animTime += GetAnimationSpeed() * dt;
    const float length = sequence->GetDuration();
    if (!std::isfinite(animTime))
        animTime = 0;
    // Wraps the time into the clip from both sides: with length 1.2, a time of 1.3 becomes 0.1 and
    // -0.1 becomes 1.1.
    if (length > 0 && (animTime >= length || animTime < 0)) {
        animTime = std::fmod(animTime, length);
        if (animTime < 0)
            animTime += length;
        // Adding length to a tiny negative remainder can round to exactly length, which is outside
        // the range.
        if (animTime >= length)
            animTime = 0;
    }
    const AnimationFrame* f = sequence->GetFrameAt(animTime, true);
    if (!f)
        return;
    const Array<AnimationFrame>& frames = sequence->frames;
    const bool lastMatches = lastEventFrame >= 0 && lastEventFrame < frames.GetCount() && &frames[lastEventFrame] == f;
    if (sequence != frameAnimation || !lastMatches) {
        // The subtraction is valid only because the frame is an element of this clip's own array
        // and not a copy.
        frameIndex = static_cast<int>(f - &frames[0]);
        if (sequence != frameAnimation) {
            // A new clip fires no events for the switch.
            lastEventFrame = frameIndex;
            frameAnimation = sequence;
        }
    }
    const float margin = static_cast<float>(frameMargin);
    // The size follows the current frame, so rect changes while a clip plays. DrawBody adds the
    // frame offset back to the anchor: with margin 4 and offset -20 the anchor is 24, and the
    // unmirrored image starts at 4.
    SetSize(static_cast<float>(f->rectangle.width) + 2 * margin, static_cast<float>(f->rectangle.height) + 2 * margin);
    SetAnchorOffset(margin - f->offset.x, margin - f->offset.y);
}

const AnimationFrame* Creature::GetBodyFrame(bool loop)
{
    const AnimationSequence* sequence = GetBodyAnimation();
    return sequence ? sequence->GetFrameAt(animTime, loop) : nullptr;
}

const AnimationFrame* Creature::GetLightFrame(bool loop)
{
    const AnimationSequence* sequence = GetLightAnimation();
    return sequence ? sequence->GetFrameAt(animTime, loop) : nullptr;
}

Color32 Creature::BodyColor() const
{
    Color32 color = level ? level->lightColor : Color32(255, 255, 255, 255);
    color.a = static_cast<uint8_t>(std::clamp(opacity, 0.0f, 1.0f) * 255.0f);
    return color;
}

void Creature::DrawFrame(Canvas& canvas, const AnimationFrame& frame, float x, float y, Color32 color, bool flip)
{
    if (!frame.texture)
        return;
    const IntRect& r = frame.rectangle;
    const float w = static_cast<float>(r.width), h = static_cast<float>(r.height);
    Rect source(static_cast<float>(r.x), static_cast<float>(r.y), w, h);
    // A negative width that starts at the right edge mirrors the image: x 40 with width 30 becomes
    // x 70 with width -30.
    if (flip)
        source = Rect(source.x + w, source.y, -w, h);
    canvas.DrawImageRectColored(frame.texture, source, Rect(std::trunc(x), std::trunc(y), w, h), color);
}

void Creature::DrawTrail(Canvas& canvas, Color32 color)
{
    for (const CreatureTrailGhost& ghost : trail) {
        if (!ghost.image)
            continue;
        Color32 c = color;
        c.a = static_cast<uint8_t>(std::clamp(color.a * ghost.opacity, 0.0f, 255.0f));
        // Ghosts keep map positions while the canvas is local to the creature; subtracting rect
        // leaves them in place as it moves on.
        DrawFrame(canvas, *ghost.image, ghost.position.x - rect.x + ghost.image->offset.x,
                  ghost.position.y - rect.y + ghost.image->offset.y, c, false);
    }
}

// Draws from back to front: trail, outgoing frame, current frame, light, head icon. It also
// changes state: a clip that differs from the one drawn last time starts a fade from the last
// frame.
void Creature::DrawBody(Canvas& canvas)
{
    const Color32 color = BodyColor();
    DrawTrail(canvas, color);
    AnimationSequence* sequence = GetBodyAnimation();
    const AnimationFrame* f = GetBodyFrame(true);
    const bool carried = IsDragging() || IsDropping();
    if (Balance::CreaturesAnimationSmoothFactor > 0.01f && !carried && lastBodyAnimation &&
        lastBodyAnimation != sequence && lastBodyFrame) {
        fadingFrame = lastBodyFrame;
        fadeProgress = 0;
    }
    lastBodyAnimation = sequence;
    // Dropping the frame while carried keeps a fade from starting out of the carried pose after
    // landing.
    lastBodyFrame = carried ? nullptr : f;
    const Vector2 anchor = anchorOffset;
    auto drawBodyFrame = [&](const AnimationFrame& frame, Color32 c) {
        // The mirror axis is the anchor: offset -10 with width 30 spans -10 to 20 normally and -20
        // to 10 mirrored.
        if (mirrored)
            DrawFrame(canvas, frame, anchor.x - frame.offset.x - static_cast<float>(frame.rectangle.width),
                      anchor.y + frame.offset.y, c, true);
        else
            DrawFrame(canvas, frame, anchor.x + frame.offset.x, anchor.y + frame.offset.y, c, false);
    };
    if (fadingFrame) {
        Color32 c = color;
        c.a = static_cast<uint8_t>(std::clamp(opacity * 255.0f * (1.0f - fadeProgress), 0.0f, 255.0f));
        drawBodyFrame(*fadingFrame, c);
    }
    if (f)
        drawBodyFrame(*f, color);
    if (const AnimationFrame* light = GetLightFrame(true)) {
        canvas.PushState();
        canvas.SetBlendMode(BLEND_ADDITIVE);
        if (canvas.GetColorEffect() == 2)
            canvas.SetColorEffect(0);
        // Full white, so neither the level's light nor the creature's opacity dims the glow. The
        // pushed state confines the additive blending to this one image.
        DrawFrame(canvas, *light, anchor.x + light->offset.x, anchor.y + light->offset.y, Color32(255, 255, 255, 255),
                  false);
        canvas.PopState();
    }
    DrawHeadIcon(canvas);
}

void Creature::DrawHeadIcon(Canvas& canvas)
{
    if (!showHeadIcon)
        return;
    Bitmap* icon = headIconStill ? ResInGame.dropHereGray : ResInGame.dropHere;
    if (!icon)
        return;
    const int width = static_cast<int>(icon->GetWidth()), height = static_cast<int>(icon->GetHeight());
    const float left = std::trunc(rect.width / 2 - static_cast<float>(width / 2));
    float top = static_cast<float>(-height - 10);
    if (!headIconStill) {
        float sine = 0, cosine = 0;
        // The icon bobs 10 pixels either way, once per 360 / 250 = 1.44 units of the level clock;
        // its top moves between -height - 20 and -height.
        SinCosDeg(static_cast<int>(std::fmod(GetLevelClock() * 250.0f, 360.0f)), sine, cosine);
        top = std::trunc(static_cast<float>(-height) + 10.0f * sine - 10.0f);
    }
    canvas.DrawImage(icon, left, top);
}
