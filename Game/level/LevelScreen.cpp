// The level's per-frame work: the scaled update, the tick list, the depth order of the draw
// lists and the drawing layer by layer.

#include "Game/level/LevelScreen.h"

#include "Engine/foundation/Log.h"
#include "Engine/foundation/Vector3.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/graphics/GraphicsInterface.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/Balance.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/buildings/Building.h"
#include "Game/creatures/Human.h"
#include "Game/level/HintArrowLayer.h"
#include "Game/level/LevelBackground.h"
#include "Game/level/LevelEntity.h"
#include "Game/level/TickListener.h"

#include <algorithm>
#include <cstddef>
#include <cmath>

namespace {

// Depth order of a child as one number: layer 2, index 15 gives 4015. This separates the layers
// only while a list has at most 2000 members, as index 2000 of layer 1 would equal index 0 of
// layer 2. A child that is no LevelEntity gets 0.
int DepthKey(Widget* widget)
{
    if (!widget->IsKindOf(&LevelEntity::ClassRecord))
        return 0;
    const auto* entity = static_cast<LevelEntity*>(widget);
    return entity->layer * 2000 + entity->indexInLayer;
}

}  // namespace

// Null is refused because a null slot marks a removed listener. Duplicates are not filtered: a
// listener added twice ticks twice, and each removal blanks one of its entries.
void LevelScreen::AddTickListener(TickListener* listener)
{
    if (listener)
        tickListeners.push_back(listener);
}

void LevelScreen::RemoveTickListener(TickListener* listener)
{
    const auto at = std::find(tickListeners.begin(), tickListeners.end(), listener);
    if (at != tickListeners.end())
        *at = nullptr;  // the walk in progress skips it; the slot goes after the walk
}

// The null test matters: blanked slots stay in the list until the next walk ends, so a search for
// null could succeed.
bool LevelScreen::HasTickListener(const TickListener* listener) const
{
    return listener && std::find(tickListeners.begin(), tickListeners.end(), listener) != tickListeners.end();
}

void LevelScreen::Resume()
{
    if (pauseCounter > 0)
        --pauseCounter;
}

// The tick listeners run last, so they see the children and timers already advanced for this
// frame. With gameSpeed 2, a frame of 0.016 s reaches all three steps as 0.032 s.
void LevelScreen::Update(float dt)
{
    const float d = dt * gameSpeed;
    if (pauseCounter == 0)
        WidgetContainer::Update(d);
    UpdateTimersAndLoopSounds(d);
    TickListeners(d);
}

void LevelScreen::TickListeners(float dt)
{
    // Removal only blanks a slot and std::list keeps its iterators valid on push_back, so
    // listeners may join or leave during a tick. One that joins during the walk is still reached
    // by it.
    for (auto at = tickListeners.begin(); at != tickListeners.end(); ++at) {
        if (*at)
            (*at)->Tick(dt);
    }
    // The blanked slots are erased only here; erasing one inside the loop could destroy the node
    // that the iterator stands on.
    tickListeners.remove(nullptr);
}

void LevelScreen::OnUpdate(float dt)
{
    levelClock += dt;
    secondClock += dt;
    // One sample every 5 s of level time; a frame that jumps over a multiple takes none.
    const int clock = static_cast<int>(levelClock);
    // The count test keeps one sample per multiple: at clock 10 with one sample 1 < 2 adds one,
    // and the next frame finds 2 < 2 false. A skipped multiple is made up at a later one by
    // samples from consecutive frames. Clock 0 takes none.
    if (clock % 5 == 0 && fpsSamples.GetCount() < clock / 5 && MyGameApp::Instance)
        fpsSamples.Add(MyGameApp::Instance->GetFps());
    UpdateAmbientSounds(dt);
    // An expertTime of 0 means no limit. The flag is set before the application is checked, so the
    // notice is spent even when no sound can be played.
    if (expertTime > 0 && elapsedPlayTime > expertTime && !expertNoticePlayed) {
        expertNoticePlayed = true;
        if (MyGameApp::Instance && MyGameApp::Instance->GetResourceManager())
            MyGameApp::Instance->PlaySound(
                MyGameApp::Instance->GetResourceManager()->GetSound("Sounds/EndedExpertTime", 1, 1.0f));
    }
    // The key uses the indexInLayer values that SortLayer writes while drawing, so the children
    // follow the order of the last draw.
    SortChildrenByDepth();
    productionTotals = GetTotalProduction();
    UpdateDaylight(dt);
    UpdateGoals(dt);
    UpdateLevelCompletion();
    // A script pause also stops the countdowns and the task flags, while the wait for the first
    // click stops only the inner block.
    if (!scriptPaused) {
        if (!waitingForFirstClick && !menuLevel) {
            UpdateRandomFires(dt);
            if (CheckDivisor("PayDayTime", static_cast<float>(Balance::PayDayTime))) {
                dayFraction += dt / static_cast<float>(Balance::PayDayTime);
                // OnNewDay runs before the reset, so it still sees the finished day's dayCount.
                // Whatever the fraction has above 1 is dropped, not carried into the next day.
                if (dayFraction >= 1.0f) {
                    OnNewDay();
                    dayFraction = 0;
                    ++dayCount;
                }
            }
            elapsedPlayTime += dt;
        }
        for (float& countdown : countdowns) {
            // A countdown may end a little below 0, for example 0.010 - 0.016 = -0.006, and then
            // stays there. Test for expiry with <= 0, not == 0.
            if (countdown > 0)
                countdown -= dt;
        }
        UpdateTaskFlags();
    }
    UpdateFootprints(dt);
}

// Rebuilds both flags from nothing each time. Flag 0 means some human is idle or talking; flag 1
// means some human is constructing at a site that counts more than one constructor and is in one
// of the listed working states.
void LevelScreen::UpdateTaskFlags()
{
    taskFlags[0] = taskFlags[1] = false;
    for (const LevelEntity* entity : humans) {
        const auto* human = dynamic_cast<const Human*>(entity);
        if (!human)
            continue;
        const CreatureAction& step = human->GetCurrentAction();
        if (step.taskKind == Human::TaskIdle || step.taskKind == Human::TaskTalk)
            taskFlags[0] = true;
        Building* site = AsBuilding(step.target);
        if (step.taskKind == Human::TaskConstruct && site && site->CountConstructors(false) > 1) {
            const int s = site->state;
            taskFlags[1] = taskFlags[1] || s == StateCaveWork || s == StateDemolishing || s == StateUpgrading ||
                           s == StateRestoring || s == StateConstructing || s == StateExtinguishing;
        }
    }
}

void LevelScreen::SortChildrenByDepth()
{
    // The smaller key goes first. Equal keys compare false both ways, so a stable sort leaves them
    // in their present order.
    SortChildren([](Widget* a, Widget* b) { return DepthKey(b) - DepthKey(a) > 0; });
}

// The head is a sentinel and not a drawn member: the list proper starts at its next pointer.
LevelEntity* LevelScreen::GetLayerHead(int list) const
{
    return list >= 0 && list < DrawLayerCount ? layerHeads[list] : nullptr;
}

bool LevelScreen::IsSettledBefore(const LevelEntity* first, const LevelEntity* second) const
{
    return sortSettled.count(SortPairKey(first, second)) != 0;
}

uint64_t LevelScreen::SortPairKey(const LevelEntity* first, const LevelEntity* second)
{
    // Unique enough for one sort: both objects live through it.
    const auto a = reinterpret_cast<uintptr_t>(first), b = reinterpret_cast<uintptr_t>(second);
    // Only the first pointer is multiplied, so (a, b) and (b, a) get different keys; a plain XOR
    // would make them equal. Keys are used only to refuse moves, so a collision can at worst leave
    // a pair in its present order.
    return (static_cast<uint64_t>(a) * 0x9E3779B97F4A7C15ull) ^ static_cast<uint64_t>(b);
}

// Passes compare each visible member with those after it and move one of the two when a rule says
// so, until a pass moves nothing or the cap is reached. Throughout, indexInLayer equals the slot
// position, which the guard tests rely on. A missing head gives 0 passes, an empty list 1.
int LevelScreen::SortLayer(int list)
{
    LevelEntity* head = GetLayerHead(list);
    if (!head)
        return 0;
    // The pass runs over a compact copy of the list, kept in the list's order and written back
    // at the end: the comparisons of every member with those after it then stay in the cache.
    std::vector<SortSlot>& slots = sortSlots;
    slots.clear();
    for (LevelEntity* m = head->next; m; m = m->next) {
        // Guards hold plain pointers from the previous sort, whose entities may be gone by now, so
        // they are cleared before anything reads them.
        m->sortGuards[0] = m->sortGuards[1] = m->sortGuards[2] = nullptr;
        m->indexInLayer = static_cast<int>(slots.size());
        slots.push_back(
            {m, m->placementX, m->placementY, m->placementWidth, m->placementHeight, m->depthY, m->visible});
    }
    // Settled pairs count for one sort only; objects move between frames and may then need the
    // opposite order.
    sortSettled.clear();
    const size_t count = slots.size();
    auto renumber = [&](size_t from, size_t to) {
        for (size_t i = from; i <= to; ++i)
            slots[i].entity->indexInLayer = static_cast<int>(i);
    };
    // p jumping behind r passes every member up to r: none may be settled after p already.
    auto mayMoveAfter = [&](size_t p, size_t r) {
        if (sortSettled.empty())
            return true;
        // With slots A, B, C and A settled before B, moving A behind C would also put it behind B,
        // so the move is refused.
        for (size_t m = p + 1; m <= r; ++m) {
            if (IsSettledBefore(slots[p].entity, slots[m].entity))
                return false;
        }
        return true;
    };
    // r jumping in front of p passes p and every member before r: none may be settled before r.
    auto mayMoveBefore = [&](size_t r, size_t p) {
        if (sortSettled.empty())
            return true;
        for (size_t m = p; m < r; ++m) {
            if (IsSettledBefore(slots[m].entity, slots[r].entity))
                return false;
        }
        return true;
    };
    int passes = 0;
    bool moved = true;
    while (moved && passes < MaxSortPasses) {
        moved = false;
        ++passes;
        for (size_t p = 0; p < count; ++p) {
            // Invisible members neither move by themselves nor get compared, but they shift along
            // when a visible one jumps past them.
            if (!slots[p].visible)
                continue;
            size_t r = p + 1;
            while (r < count) {
                const SortSlot& sp = slots[p];
                const SortSlot& sr = slots[r];
                if (!sr.visible) {
                    ++r;
                    continue;
                }
                // The entity pointers are copied out because sp and sr refer to slots, whose
                // contents change once the rotation below runs.
                LevelEntity* pe = sp.entity;
                LevelEntity* re = sr.entity;
                int move = 0;  // 1: p after r, 2: r before p
                // Two rectangles that each reach above-left of the other have no right order:
                // they keep the one they have.
                if (sp.Overlapped(sr) && !sr.Overlapped(sp) && mayMoveAfter(p, r)) {
                    // Example: p at (5,5) and r at (4,4), both 2 by 2. r starts above-left of p
                    // and within its extent, while p does not start above-left of r, so r must be
                    // drawn first and p goes behind it.
                    move = 1;
                    // Guard 0 names the member last put before this one by the rectangle rule,
                    // guard 2 the one last put after it, and guard 1 the one it last followed by
                    // depth. Each keeps only the latest; the settled set keeps every pair.
                    pe->sortGuards[0] = re;
                    re->sortGuards[2] = pe;
                } else if (sp.IsFlat() && sr.IsFlat() && sr.depth < sp.depth) {
                    // Guard 2 of p must stay behind p. With p at 3, its guard at 5 and r at 7,
                    // jumping behind r would pass the guard, so the other direction is tried
                    // instead.
                    if ((!pe->sortGuards[2] || pe->sortGuards[2]->indexInLayer > re->indexInLayer) &&
                        mayMoveAfter(p, r)) {
                        move = 1;
                        pe->sortGuards[1] = re;
                    } else {
                        // r may not jump ahead of a member that must precede it, which is the case
                        // when one of its guards stands at p or later. If this way is barred too,
                        // the pair keeps its order.
                        const bool guarded =
                            (re->sortGuards[0] && re->sortGuards[0]->indexInLayer >= pe->indexInLayer) ||
                            (re->sortGuards[1] && re->sortGuards[1]->indexInLayer >= pe->indexInLayer);
                        if (!guarded && mayMoveBefore(r, p))
                            move = 2;
                    }
                }
                if (!move) {
                    ++r;
                    continue;
                }
                // What a move settled is never undone in this sort, so no pair trades places
                // and a cycle of rules cannot go round for ever.
                sortSettled.insert(SortPairKey(re, pe));
                const auto first = slots.begin() + static_cast<ptrdiff_t>(p);
                const auto last = slots.begin() + static_cast<ptrdiff_t>(r);
                if (move == 1) {
                    // p takes r's index; the members between and r move one down.
                    std::rotate(first, first + 1, last + 1);
                    // A, B, C with p = 0 and r = 2 has become B, C, A. Only positions p to r
                    // changed, so only those are renumbered.
                    renumber(p, r);
                    // p follows its member to the new place and goes on with what lies behind it.
                    // The members it passed are compared again in the next pass, which the moved
                    // flag forces.
                    p = r;
                } else {
                    // r takes p's index; p and the members between move one up.
                    std::rotate(first, last, last + 1);
                    renumber(p, r);
                    // A, B, C with p = 0 and r = 2 has become C, A, B, so p + 1 is still the same
                    // member, and the scan restarts right behind it.
                    ++p;
                }
                moved = true;
                r = p + 1;
            }
        }
    }
    // Relinks both directions from the sorted slots, invisible members included. Until here the
    // linked list still had its old order, so nothing may add or remove members during the sort.
    LevelEntity* previous = head;
    for (const SortSlot& slot : slots) {
        previous->next = slot.entity;
        slot.entity->previous = previous;
        previous = slot.entity;
    }
    previous->next = nullptr;
    return passes;
}

float LevelScreen::GetAverageFps() const
{
    if (fpsSamples.IsEmpty())
        return 0;
    float sum = 0;
    for (float sample : fpsSamples)
        sum += sample;
    return sum / static_cast<float>(fpsSamples.GetCount());
}

int LevelScreen::GetEntityId(const LevelEntity* entity)
{
    // Null becomes -1, which FindBuildingById turns back into null, so a missing reference
    // survives a save and restore.
    return entity ? entity->id : -1;
}

void LevelScreen::ApplyZoom(Canvas& canvas, const Vector2& about) const
{
    if (zoomFactor <= 0)
        return;
    // Factor 0 gives scale 1 and factor 1 the full zoom; with a maximum of 3, factor 0.5 gives 2.
    const float s = 1.0f + zoomFactor * (Balance::HiddenObjectMaxZoom - 1.0f);
    canvas.ScaleAbout(s, s, about.x, about.y);
}

// Draws in list order, so later members cover earlier ones. The list number must be valid and its
// head in place.
void LevelScreen::DrawLayerMembers(Canvas& canvas, int list)
{
    IntRect clip;
    Matrix3 transform;
    canvas.GetClipRect(clip);
    canvas.GetTransform(transform);
    for (LevelEntity* m = layerHeads[list]->next; m; m = m->next) {
        if (!m->visible)
            continue;
        canvas.Translate(m->rect.x, m->rect.y);
        // After the translation the canvas counts from the member's corner, so the zoom centre is
        // converted too: centre 500 and corner 450 give 50.
        ApplyZoom(canvas, Vector2(zoomCentre.x - m->rect.x, zoomCentre.y - m->rect.y));
        m->Draw(canvas);
        // Without restoring the transform, each member's offset would add to the next one's; the
        // clip is restored in case the member changed it.
        canvas.SetTransform(transform);
        canvas.SetClipRect(clip);
    }
}

void LevelScreen::Draw(Canvas& canvas)
{
    lastSortPasses = 0;
    for (int list = 0; list < DrawLayerCount; ++list) {
        // Sorting directly before drawing makes the list reflect this frame's placements.
        lastSortPasses += SortLayer(list);
        DrawLayerMembers(canvas, list);
        if (list == 0) {
            // The ground lies over the lowest list and under the others.
            canvas.PushState();
            ApplyZoom(canvas, zoomCentre);
            if (background)
                background->DrawGround(canvas);
            OnDraw(canvas);
            canvas.PopState();
        }
    }
}

// The order is the layering: footprints lie under the roads, the ambient tint covers both, and
// what entities draw on the ground comes after it and is not darkened by it.
void LevelScreen::OnDraw(Canvas& canvas)
{
    DrawFootprints(canvas);
    const Color32 white(255, 255, 255, 255);
    for (GridCell& cell : cells)
        DrawRoadTile(canvas, cell.boxX, cell.boxY, cell.roadBits, white, cell.roadTileVariant);
    // Multiplying by white changes no pixel, so the full-screen blend is skipped then.
    if (ambientColor.r != 255 || ambientColor.g != 255 || ambientColor.b != 255) {
        canvas.PushState();
        canvas.SetBlendMode(BLEND_MULTIPLY);
        canvas.DrawImageStretched(nullptr, 0, 0, 1024, 768, Color32(ambientColor, 255));
        canvas.PopState();
    }
    DrawDebugViews(canvas);
    IntRect clip;
    Matrix3 transform;
    canvas.GetClipRect(clip);
    canvas.GetTransform(transform);
    for (LevelEntity* entity : entities) {
        if (!entity->visible)
            continue;
        canvas.Translate(entity->rect.x, entity->rect.y);
        ApplyZoom(canvas, Vector2(zoomCentre.x - entity->rect.x, zoomCentre.y - entity->rect.y));
        entity->DrawOnGround(canvas);
        canvas.SetTransform(transform);
        canvas.SetClipRect(clip);
    }
    DrawToolPreview(canvas);
}

void LevelScreen::DrawDebugViews(Canvas& canvas)
{
    const MyGameApp* app = MyGameApp::Instance;
    if (!app || (!app->debugFlags.cellView && !app->debugFlags.regionView))
        return;
    const bool restricted = constructionRestriction.width > 0;
    for (const GridCell& cell : cells) {
        if (!cell.inView)
            continue;
        Bitmap* image = nullptr;
        // The cell view wins when both flags are on. A buildable cell outside the restriction is
        // not green: it turns yellow if it is not forbidden and its region is 0 or less, otherwise
        // red.
        if (app->debugFlags.cellView) {
            const bool allowed = !restricted || constructionRestriction.Contains(cell.x, cell.y);
            if (cell.buildable && allowed)
                image = ResInGame.debugGridGreen;
            else if (!cell.forbidden && cell.region <= 0)
                image = ResInGame.debugGridYellow;
            else
                image = ResInGame.debugGridRed;
        } else {
            image = cell.region == 0  ? ResInGame.debugGridGreen
                    : cell.region > 0 ? ResInGame.debugGridYellow
                                      : ResInGame.debugGridRed;
        }
        if (image)
            canvas.DrawImage(image, cell.boxX, cell.boxY);
    }
}

void LevelScreen::DrawFootprints(Canvas& canvas)
{
    // Each strip holds three frames (plain, snow, tropic), each a pair of prints: right foot in
    // the left half, left foot in the right half.
    const int frame = decorSetting == 2 ? 1 : decorSetting == 4 ? 2 : 0;
    for (const Footprint& print : footprints) {
        // The kind indexes the five footstep strips, so a value outside 0 to 4 is skipped.
        if (print.imageKind < 0 || print.imageKind >= 5)
            continue;
        Bitmap* image = ResInGame.footsteps[print.imageKind];
        if (!image)
            continue;
        const float w = static_cast<float>(image->GetWidth() / 3);
        const float h = static_cast<float>(image->GetHeight());
        // The result may leave the byte range, depending on the balance value, hence the clamp
        // below. With a FootStepsAlfa of 1, a fresh print at 255 is drawn at about 178.
        const int alpha = static_cast<int>(print.alpha * Balance::FootStepsAlfa * 0.7f);
        const Color32 color(ambientColor, std::clamp(alpha, 0, 255));
        const float half = w / 2;
        // For a strip 192 wide, w is 64 and half is 32; a left foot in frame 1 is cut from x 96 to
        // 128.
        const Rect source(frame * w + (print.leftFoot ? half : 0), 0, half, h);
        // The left print extends from the footprint's point to one side and the right print to the
        // other, so both feet share one walking line.
        const Rect local(print.leftFoot ? 0 : -half, -h / 2, half, h);
        canvas.DrawImageRectRotatedColored(image, source, local, print.x, print.y, print.angle - 90.0f, color);
    }
}

void LevelScreen::SetSize(float width, float height)
{
    // The base call comes first so that the companions below are given the level's new rect, not
    // the old one.
    Widget::SetSize(width, height);
    if (background)
        background->SetBounds(rect);
    if (hintArrowLayer)
        hintArrowLayer->SetBounds(rect);
}

bool LevelScreen::CheckDivisor(const char* key, float value)
{
    // NaN already fails the first comparison; isfinite is there for infinity, which would pass it.
    if (value > 0 && std::isfinite(value))
        return true;
    // insert reports true only for a key not yet in the set, which limits the log to one line
    // although the check runs every frame.
    if (badDivisorsLogged.insert(key).second)
        Log("warning: balance value \"%s\" is %g; the level skips what divides by it.\n", key,
            static_cast<double>(value));
    return false;
}

float LevelScreen::GetPlacementDepth(float x, float y) const
{
    return GridToScreen(x, y).y;
}

bool LevelScreen::IsDemolishWarning(const LevelEntity* /*entity*/) const
{
    // Tool 4 over a building whose action now is 18, once buildings answer their actions.
    return false;
}

bool LevelScreen::IsUntaggedInDeveloperView(const LevelEntity* entity) const
{
    // The region view tints the buildings that border no cell reachable from the main building.
    const MyGameApp* app = MyGameApp::Instance;
    // The kind test must come before the static_cast, which is valid only for a Building.
    return app && app->debugFlags.regionView && entity && entity->kind == EntityBuilding &&
           !static_cast<const Building*>(entity)->BordersRegion(0);
}
