#pragma once
// What the tribe's tests share: a level on the game's test application with its main building,
// real buildings placed by type with the balance rows the test gives them, humans standing on
// cells, and the stack of a human written as its step codes.

#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/Balance.h"
#include "Game/app/BalanceTables.h"
#include "Game/buildings/Building.h"
#include "Game/buildings/BuildingFactory.h"
#include "Game/creatures/Human.h"
#include "Game/goals/CollectableResources.h"
#include "Game/level/LevelScreen.h"
#include "tests/Game/app/BalanceTestSupport.h"
#include "tests/Game/support/GameTestApp.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace humantest {

class HumanLevelTest : public ::testing::Test {
protected:
    HumanLevelTest()
    {
        ResetBalance();
        app.UseAudio(&audio);
        level = std::make_unique<LevelScreen>();
        level->waitingForFirstClick = false;
        // Without goals the level would be won at its first update.
        level->doNotComplete = true;
        Rows(0, 0, 3, 0, 10, 0, IntSize{3, 3});
        main = &Place(0, 13, 5);
    }
    ~HumanLevelTest() override
    {
        level.reset();
        app.GetWidgetManager()->FlushDeferredDeletes();
        for (auto& [type, rows] : savedRows)
            Balance::GetBuildingSettings(type).upgrades = rows;
        ResetBalance();
        app.UseAudio(nullptr);
    }

    // Row 0 of the type's balance, kept for the test's length.
    void Rows(int type, int maxWorkers, int maxConstructors, int maxTenants, int income, int deposit = 0,
              IntSize footprint = IntSize{2, 2})
    {
        Array<BuildingUpgradeSettings>& rows = Balance::GetBuildingSettings(type).upgrades;
        if (!savedRows.count(type))
            savedRows[type] = rows;
        rows.SetCount(1);
        rows[0] = BuildingUpgradeSettings();
        rows[0].maxWorkers = maxWorkers;
        rows[0].maxConstructors = maxConstructors;
        rows[0].maxTenants = maxTenants;
        rows[0].income = income;
        rows[0].resourceDeposit = deposit;
        rows[0].squaresOccupied = footprint;
    }
    // A building of the type with its footprint at cell (x, y), in the reachable area.
    Building& Place(int type, int x, int y)
    {
        Building* building = CreateBuilding(type);
        level->AddEntity(building);
        building->SetSquare(x, y);
        building->PlaceOnMap();
        level->UpdateReachableArea();
        return *building;
    }
    // A human standing in the middle of cell (x, y), on its bottom step.
    Human& AddHuman(int x, int y, int gender = 0, Building* home = nullptr)
    {
        auto* human = new Human(gender == 0 ? u"Mister X" : u"Missis Y", gender, home);
        level->AddEntity(human);
        human->SetMapPosition(Centre(x, y));
        human->moveSpeed = Balance::HumanMovementSpeed;
        if (home)
            home->tenants.push_back(human);
        return *human;
    }
    CollectableResources& AddPile(int x, int y, const ResourceSet& set)
    {
        auto* pile = new CollectableResources(level->GetCell(x, y), nullptr);
        pile->AddResources(set);
        pile->SetMapPosition(Centre(x, y));
        level->AddEntity(pile);
        return *pile;
    }
    Vector2 Centre(int x, int y) const { return level->GridToScreen(x + 0.5f, y + 0.5f); }
    IntPoint CellOf(const Vector2& point) const { return level->ScreenToCellFloor(point.x, point.y); }
    // Frames of dt for the level and every entity on it.
    void Run(float seconds, float dt = 0.05f)
    {
        for (float t = 0; t < seconds; t += dt) {
            level->Update(dt);
            app.GetWidgetManager()->FlushDeferredDeletes();
        }
    }

    // The stack bottom up as step codes; a run of move steps of one code reads "4*".
    static std::string Codes(const Human& human)
    {
        std::string text;
        for (int i = 0; i < human.actions.GetCount(); ++i) {
            const CreatureAction& step = human.actions[i];
            const bool run = step.isMove && i > 0 && human.actions[i - 1].isMove &&
                             human.actions[i - 1].stepCode == step.stepCode;
            if (run)
                continue;
            if (!text.empty())
                text += ' ';
            text += std::to_string(step.stepCode);
            if (step.isMove)
                text += '*';
        }
        return text;
    }

    gametest::GameTestApp app;
    gametest::RecordingAudio audio;
    std::unique_ptr<LevelScreen> level;
    Building* main = nullptr;
    std::map<int, Array<BuildingUpgradeSettings>> savedRows;
};

} // namespace humantest
