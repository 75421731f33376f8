#include "tests/Game/support/LevelStateText.h"

#include "Engine/foundation/GameStateDump.h"
#include "Engine/foundation/TextEncoding.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/MyGameApp.h"
#include "Game/buildings/Building.h"
#include "Game/creatures/Human.h"
#include "Game/effects/HighlightRing.h"
#include "Game/goals/Goal.h"
#include "Game/level/HintArrowLayer.h"
#include "Game/level/LevelEntity.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/hud/CharacterDialogPanel.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <typeinfo>
#include <vector>

// What a save does not keep, and so this text leaves out:
// - time since creation: the widgets' own clocks, the second clock, the hint layer's shown time,
//   the waterfall clock, the arrows' current points and sparkle emitters;
// - statistics counters: population count, drop, building-click and strike counts, the total
//   strike time, the hidden-object statistics;
// - the loading time and the frame rate (the FPS samples);
// - what the start-up derives again: the cells' regions, the production totals, the task
//   flags, the game speed, the item bonuses, the loaded pictures and the looped channels;
// - the id counters of entities and triggers (a restore takes them just past the ids read);
// - what only the map's start-up reads: the named residents' points, the unblock list, the
//   map path, the footprints and the countdowns;
// - the ambient particles of waterfall decor, which belong to no kind of the dump;
// - of the creatures: the trail, the cross-fade, the frame bookkeeping, the cell under them,
//   the cells' crowd weights, the drag state, the clip tables and the smile emitter;
// - the workers' voice channel and the level-start flag;
// - the dialog panel's fades, talk steps, blink timers and hint: its record keeps the lines and
//   the shown characters, and a restored line starts again from its beginning.

namespace gametest {

namespace {

std::string F(float value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%a", static_cast<double>(value));
    return text;
}

std::string C(const Color32& color)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x", color.r, color.g, color.b, color.a);
    return text;
}

std::string Hex(const GameStateDump& dump)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : dump.GetBytes()) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

std::string S(const String& text)
{
    return std::string("'") + text.CStr() + "'";
}

std::string W(const WString& text)
{
    return S(NarrowWString(text));
}

int Id(const LevelEntity* entity)
{
    return entity ? entity->id : -1;
}

void AppendNumber(std::string& text, int value)
{
    text += ' ';
    text += std::to_string(value);
}

template <class List>
std::string Ids(const List& list)
{
    std::string text;
    for (const auto* entity : list)
        AppendNumber(text, Id(entity));
    return text;
}

template <class List>
std::string SortedIds(const List& list)
{
    std::vector<int> ids;
    for (const auto* entity : list)
        ids.push_back(Id(entity));
    std::sort(ids.begin(), ids.end());
    std::string text;
    for (int id : ids)
        AppendNumber(text, id);
    return text;
}

std::string Record(LevelEntity* entity, bool basePass)
{
    GameStateDump dump;
    entity->Save(dump, basePass);
    return Hex(dump);
}

void WriteHeader(std::ostream& out, LevelScreen& level)
{
    out << "clocks " << F(level.levelClock) << " " << F(level.presentationClock) << " "
        << F(level.elapsedPlayTime) << " " << F(level.expertTime) << "\n";
    for (const ResourceAmount& counter : level.counters)
        out << "counter " << counter.type << " " << counter.amount << "\n";
    out << "settings decor " << level.decorSetting << " roads " << level.roadsSetting << " ambient "
        << C(level.ambientColor) << " light " << C(level.lightColor) << " water " << F(level.waterAlpha) << "\n";
    out << "day stage " << level.stageIndex << " on " << level.dayCycleOn << " timer " << F(level.stageTimer)
        << " mapAmbient " << level.mapAmbientGiven << " fraction " << F(level.dayFraction) << " count "
        << level.dayCount << "\n";
    out << "day colours";
    for (const Color32& color : level.dayColors)
        out << " " << C(color);
    out << "\nday lengths";
    for (float length : level.stageLengths)
        out << " " << F(length);
    out << "\nday blends";
    for (float blend : level.blendTimes)
        out << " " << F(blend);
    out << "\nwishes " << level.happinessCounter << " canWish " << level.humansCanWish << " hiddenScore "
        << level.hiddenObjectScore << " spending " << level.constructionSpending << "\n";
    out << "ambience expertNotice " << level.expertNoticePlayed << " gainSound " << F(level.lastGainSoundTime)
        << " seagulls " << level.seagullsOn << " " << F(level.seagullCountdown) << " forest " << level.forestOn
        << " " << F(level.forestCountdown) << " birds " << level.birdsOn << " " << F(level.birdsCountdown)
        << " night " << level.nightMode << " rain " << level.rainSetting << " fire " << F(level.randomFireTimer)
        << "\n";
    out << "tenants extra " << level.extraTenantCapacity << " background " << S(level.backgroundImageName)
        << "\n";
    const IntRect& area = level.constructionRestriction;
    out << "variables area " << area.x << " " << area.y << " " << area.width << " " << area.height
        << " maxUpgrade " << level.maxUpgradeLevel << " demolish " << level.canDemolish << " cancel "
        << level.canCancelConstruction << " drop " << W(level.allowedDropTarget) << " doNotComplete "
        << level.doNotComplete << "\n";
    out << "pause flag " << int(level.scriptPauseFlag) << " byScript " << level.IsScriptPaused() << " paused "
        << level.IsPaused() << " firstClick " << level.IsWaitingForFirstClick() << "\n";
    out << "loops";
    for (int requests : level.loopRequests)
        out << " " << requests;
    out << "\n";
}

void WriteLists(std::ostream& out, LevelScreen& level)
{
    out << "flags";
    for (const String& flag : level.flags)
        out << " " << S(flag);
    out << "\n";
    for (Goal* goal : level.goals) {
        GameStateDump record;
        goal->Save(record);
        out << "goal " << goal->kind << " " << Hex(record) << "\n";
    }
    for (const Trigger* trigger : level.GetTriggers())
        out << "trigger " << S(trigger->spec) << " fired " << trigger->IsFired() << " id " << trigger->id << "\n";
    for (int y = 0; y < level.GetGridHeight(); ++y) {
        for (int x = 0; x < level.GetGridWidth(); ++x) {
            const GridCell& cell = *level.GetCell(x, y);
            out << "cell " << x << " " << y << " " << cell.bonusCorn << " " << int(cell.buildable) << " "
                << cell.roadTileVariant << " " << int(cell.forbidden) << " " << int(cell.notForConstruction) << " "
                << cell.roadBits << " on " << Id(cell.building) << "\n";
        }
    }
    out << "spawn";
    for (const IntPoint& point : level.peopleSpawnPoints)
        out << " " << point.x << "," << point.y;
    out << "\nwaypoints";
    for (const NamedCell& point : level.wayPoints)
        out << " " << S(point.name) << "@" << point.point.x << "," << point.point.y;
    out << "\n";
    out << "list buildings" << Ids(level.buildingArray) << "\n";
    out << "list placed" << SortedIds(level.buildingList) << "\n";
    out << "list waiting" << Ids(level.pendingBuildings) << "\n";
    out << "list main " << Id(level.mainBuilding) << "\n";
    out << "list humans" << Ids(level.humans) << "\n";
    out << "list npcs" << Ids(level.npcs) << "\n";
    out << "list livestock" << Ids(level.livestock) << "\n";
    out << "list dragons" << Ids(level.dragons) << "\n";
    out << "list enemies" << Ids(level.enemies) << "\n";
    out << "list actors" << Ids(level.theatreActors) << "\n";
    out << "list decor" << Ids(level.decorEntities) << "\n";
    out << "list critters" << Ids(level.critters) << "\n";
    out << "list flying" << Ids(level.flyingDecor) << "\n";
    out << "list fireflies" << Ids(level.fireflySwarms) << "\n";
    out << "list butterflies" << Ids(level.butterflySwarms) << "\n";
    out << "list waves" << Ids(level.waves) << "\n";
    out << "list creatures" << SortedIds(level.creatures) << "\n";
    out << "list enemyEmitters" << Ids(level.enemyEmitters) << "\n";
    out << "list piles" << Ids(level.collectables) << "\n";
    out << "list pileEmitters" << Ids(level.collectableEmitters) << "\n";
    std::vector<LevelEntity*> stored;
    for (LevelEntity* entity : level.entities)
        if (entity->kind != EntityAmbientParticles)
            stored.push_back(entity);
    out << "list entities" << SortedIds(stored) << "\n";
    out << "places cauldron" << Ids(level.cauldronPlaces) << " theatre" << Ids(level.theatrePlaces) << "\n";
}

void WriteEntities(std::ostream& out, LevelScreen& level)
{
    std::map<int, LevelEntity*> byId;
    for (LevelEntity* entity : level.entities)
        if (entity->kind != EntityAmbientParticles)
            byId[entity->id] = entity;
    for (Building* building : level.pendingBuildings)
        byId[building->id] = building;
    for (const auto& [id, entity] : byId) {
        out << "entity " << id << " kind " << entity->kind << " " << typeid(*entity).name() << " child "
            << (entity->GetParent() == &level) << " linked " << entity->IsLinked() << " layer " << entity->layer
            << " at " << F(entity->GetMapPosition().x) << "," << F(entity->GetMapPosition().y) << "\n";
        out << "  first " << Record(entity, true) << "\n";
        out << "  second " << Record(entity, false) << "\n";
        if (auto* human = dynamic_cast<Human*>(entity))
            out << "  home " << Id(human->home) << " gender " << human->gender << "\n";
        // A save keeps no order for the tenants: a restore lists them as it meets the humans.
        if (auto* building = dynamic_cast<Building*>(entity)) {
            out << "  humans" << Ids(building->humans) << " tenants" << SortedIds(building->tenants) << "\n";
            if (building->originCell)
                out << "  square " << building->originCell->x << "," << building->originCell->y << "\n";
            else
                out << "  no square\n";
        }
    }
}

void WriteOverlays(std::ostream& out, LevelScreen& level)
{
    for (const LevelHintArrow& arrow : level.hintArrowLayer->arrows)
        out << "arrow " << S(arrow.spec) << " target " << Id(arrow.targetEntity) << " at "
            << F(arrow.targetPoint.x) << "," << F(arrow.targetPoint.y) << " angle " << F(arrow.angle) << " shown "
            << arrow.shown << " alpha " << F(arrow.alpha) << " time " << F(arrow.time) << "\n";
    for (const HighlightRing* ring : level.hintArrowLayer->rings) {
        GameStateDump record;
        ring->SaveToDump(record);
        out << "ring " << S(ring->spec) << " entity " << Id(ring->entity) << " " << Hex(record) << "\n";
    }
    GameStateDump panel;
    level.dialogPanel->SaveToDump(panel);
    out << "panel " << Hex(panel) << "\n";
    const WidgetManager* root = MyGameApp::Instance ? MyGameApp::Instance->GetWidgetManager() : nullptr;
    if (root && root->IsInputFilterEnabled()) {
        bool left = false, right = false, middle = false;
        root->GetInputFilterButtons(left, right, middle);
        out << "filter on mask " << root->GetInputFilterGroupMask() << " buttons " << left << right << middle
            << "\n";
    } else {
        out << "filter off\n";
    }
}

} // namespace

std::string LevelStateText(LevelScreen& level)
{
    std::ostringstream out;
    WriteHeader(out, level);
    WriteLists(out, level);
    WriteEntities(out, level);
    WriteOverlays(out, level);
    return out.str();
}

std::string FirstDifference(const std::string& expected, const std::string& actual)
{
    std::istringstream a(expected), b(actual);
    std::string lineA, lineB;
    for (int number = 1;; ++number) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        if (!moreA && !moreB)
            return std::string();
        if (!moreA || !moreB || lineA != lineB)
            return "line " + std::to_string(number) + ":\n  expected: " + (moreA ? lineA : "(end)") +
                   "\n  actual:   " + (moreB ? lineB : "(end)");
    }
}

} // namespace gametest
