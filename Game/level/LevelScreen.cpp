// The level's per-frame work: the scaled update, the tick list, the depth order of the draw
// lists (kept by DrawLayer) and the drawing layer by layer.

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

int DepthKey(const Widget* widget)
{
    if (!widget->IsKindOf(&LevelEntity::ClassRecord))
        return 0;
    const auto* entity = static_cast<const LevelEntity*>(widget);
    return entity->layer * 2000 + entity->GetIndexInLayer();
}

}  // namespace

unsigned LevelScreen::tickListSerials = 0;

void LevelScreen::AddTickListener(TickListener* listener)
{
    if (!listener || listener->tickOwner == tickListSerial)
        return;
    listener->tickSlot = tickListeners.insert(tickListeners.end(), listener);
    listener->tickOwner = tickListSerial;
}

void LevelScreen::RemoveTickListener(TickListener* listener)
{
    if (!listener || listener->tickOwner != tickListSerial)
        return;
    listener->tickOwner = 0;
    if (tickWalking) {
        *listener->tickSlot = nullptr;  // the walk in progress skips it; the slot goes after the walk
        tickSlotsEmptied = true;
    } else {
        tickListeners.erase(listener->tickSlot);
    }
}

bool LevelScreen::HasTickListener(const TickListener* listener) const
{
    return listener && listener->tickOwner == tickListSerial;
}

void LevelScreen::Resume()
{
    if (pauseCounter > 0)
        --pauseCounter;
}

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
    tickWalking = true;
    for (auto at = tickListeners.begin(); at != tickListeners.end(); ++at) {
        if (*at)
            (*at)->Tick(dt);
    }
    tickWalking = false;
    if (tickSlotsEmptied)
        tickListeners.remove(nullptr);
    tickSlotsEmptied = false;
}

void LevelScreen::OnUpdate(float dt)
{
    levelClock += dt;
    secondClock += dt;
    // One sample every 5 s of level time; a frame that jumps over a multiple takes none.
    const int clock = static_cast<int>(levelClock);
    if (clock % 5 == 0 && fpsSamples.GetCount() < clock / 5 && MyGameApp::Instance)
        fpsSamples.Add(MyGameApp::Instance->GetFps());
    UpdateAmbientSounds(dt);
    if (expertTime > 0 && elapsedPlayTime > expertTime && !expertNoticePlayed) {
        expertNoticePlayed = true;
        if (MyGameApp::Instance && MyGameApp::Instance->GetResourceManager())
            MyGameApp::Instance->PlaySound(
                MyGameApp::Instance->GetResourceManager()->GetSound("Sounds/EndedExpertTime", 1, 1.0f));
    }
    SortChildrenByDepth();
    productionTotals = GetTotalProduction();
    UpdateDaylight(dt);
    UpdateGoals(dt);
    UpdateLevelCompletion();
    if (!scriptPaused) {
        if (!waitingForFirstClick && !menuLevel) {
            UpdateRandomFires(dt);
            if (CheckDivisor("PayDayTime", static_cast<float>(Balance::PayDayTime))) {
                dayFraction += dt / static_cast<float>(Balance::PayDayTime);
                if (dayFraction >= 1.0f) {
                    OnNewDay();
                    dayFraction = 0;
                    ++dayCount;
                }
            }
            elapsedPlayTime += dt;
        }
        for (float& countdown : countdowns) {
            if (countdown > 0)
                countdown -= dt;
        }
        UpdateTaskFlags();
    }
    UpdateFootprints(dt);
}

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
    for (DrawLayer& list : drawLayers)
        list.RefreshIndices();
    SortChildrenByKey(DepthKey);
}

LevelEntity* LevelScreen::GetLayerHead(int list) const
{
    return list >= 0 && list < DrawLayerCount ? layerHeads[list] : nullptr;
}

DrawLayer* LevelScreen::GetDrawLayer(int list)
{
    return list >= 0 && list < DrawLayerCount ? &drawLayers[list] : nullptr;
}

int LevelScreen::SortLayer(int list)
{
    if (list < 0 || list >= DrawLayerCount)
        return 0;
    drawLayers[list].SortAll();
    return 1;
}

int LevelScreen::UpdateLayerOrder(int list)
{
    return list >= 0 && list < DrawLayerCount && drawLayers[list].Update() ? 1 : 0;
}

void LevelScreen::SortAllLayers()
{
    // Members joined in the map's order: arranged first by a guess of their depth, which puts
    // most of them where the sort wants them. A rectangle alone guesses by its centre's depth.
    auto centreDepth = [this](const LevelEntity& m) {
        return GetPlacementDepth(m.placementX + m.placementWidth / 2, m.placementY + m.placementHeight / 2);
    };
    for (DrawLayer& list : drawLayers) {
        list.Arrange(centreDepth);
        list.SortAll();
    }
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
    return entity ? entity->id : -1;
}

void LevelScreen::ApplyZoom(Canvas& canvas, const Vector2& about) const
{
    if (zoomFactor <= 0)
        return;
    const float s = 1.0f + zoomFactor * (Balance::HiddenObjectMaxZoom - 1.0f);
    canvas.ScaleAbout(s, s, about.x, about.y);
}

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
        ApplyZoom(canvas, Vector2(zoomCentre.x - m->rect.x, zoomCentre.y - m->rect.y));
        m->Draw(canvas);
        canvas.SetTransform(transform);
        canvas.SetClipRect(clip);
    }
}

void LevelScreen::Draw(Canvas& canvas)
{
    lastSortPasses = 0;
    for (int list = 0; list < DrawLayerCount; ++list) {
        lastSortPasses += UpdateLayerOrder(list);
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

void LevelScreen::OnDraw(Canvas& canvas)
{
    DrawFootprints(canvas);
    const Color32 white(255, 255, 255, 255);
    for (GridCell& cell : cells)
        DrawRoadTile(canvas, cell.boxX, cell.boxY, cell.roadBits, white, cell.roadTileVariant);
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
        if (print.imageKind < 0 || print.imageKind >= 5)
            continue;
        Bitmap* image = ResInGame.footsteps[print.imageKind];
        if (!image)
            continue;
        const float w = static_cast<float>(image->GetWidth() / 3);
        const float h = static_cast<float>(image->GetHeight());
        const int alpha = static_cast<int>(print.alpha * Balance::FootStepsAlfa * 0.7f);
        const Color32 color(ambientColor, std::clamp(alpha, 0, 255));
        const float half = w / 2;
        const Rect source(frame * w + (print.leftFoot ? half : 0), 0, half, h);
        const Rect local(print.leftFoot ? 0 : -half, -h / 2, half, h);
        canvas.DrawImageRectRotatedColored(image, source, local, print.x, print.y, print.angle - 90.0f, color);
    }
}

void LevelScreen::SetSize(float width, float height)
{
    Widget::SetSize(width, height);
    if (background)
        background->SetBounds(rect);
    if (hintArrowLayer)
        hintArrowLayer->SetBounds(rect);
}

bool LevelScreen::CheckDivisor(const char* key, float value)
{
    if (value > 0 && std::isfinite(value))
        return true;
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
    return app && app->debugFlags.regionView && entity && entity->kind == EntityBuilding &&
           !static_cast<const Building*>(entity)->BordersRegion(0);
}
