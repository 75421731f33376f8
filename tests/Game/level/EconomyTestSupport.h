#pragma once
// What the economy's tests share: a building whose fire, income, day, click and builder slots
// answer what the test sets and write down what the level asks of them, placed on the level's
// grid, and a level fixture with the balance at its defaults before and after each test.

#include "Game/buildings/Building.h"
#include "Game/creatures/Human.h"
#include "tests/Game/app/BalanceTestSupport.h"
#include "tests/Game/level/LevelTestSupport.h"

#include <string>
#include <vector>

namespace leveltest {

class TestBuilding : public Building {
public:
    explicit TestBuilding(int type = 1) : Building(type) {}

    bool CanCatchFire() override { return canBurn; }
    void StartFire(bool cause) override
    {
        ++firesStarted;
        isBurning = true;
        fireCause = cause;
    }
    int GetProducedResource() override { return produced; }
    int GetIncome() override { return income; }
    void OnNewDay(float fraction) override { days.push_back(fraction); }
    // An upgrade finished at once raises the level, as the building's own step does.
    void OnActionFinished(int kind) override
    {
        finished.push_back(kind);
        if (kind == StateUpgrading)
            ++upgradeLevel;
    }
    bool GetActionFor(int& action, Human* /*human*/) override
    {
        if (clickAction < 0)
            return false;
        action = clickAction;
        return true;
    }
    bool IsOperational() override { return operational; }
    int CountConstructors(bool /*presentOnly*/) override { return constructors; }
    int GetMaxConstructors() override { return maxConstructors; }
    int CountWorkers(bool /*presentOnly*/) override { return workers; }
    void UpdateImages() override
    {
        ++imageUpdates;
        Building::UpdateImages();
    }

    bool canBurn = false;
    int firesStarted = 0;
    int produced = -1;
    int income = 0;
    std::vector<float> days;
    std::vector<int> finished;
    int clickAction = -1;
    bool operational = true;
    int constructors = 0;
    int maxConstructors = 0;
    int workers = 0;
    int imageUpdates = 0;
};

class EconomyLevelTest : public LevelTest {
protected:
    EconomyLevelTest()
    {
        ResetBalance();
        app.UseAudio(&audio);
        MakeLevel();
        level->waitingForFirstClick = false;
    }
    ~EconomyLevelTest() override
    {
        level.reset();
        app.currentProfile = nullptr;
        ResetBalance();
    }

    // A building of the type on the map at cell (x, y), named when a name is given.
    TestBuilding& Place(int type, int x, int y, const char* name = "")
    {
        auto* building = new TestBuilding(type);
        building->name = name;
        level->AddEntity(building);
        building->SetSquare(x, y);
        building->PlaceOnMap();
        return *building;
    }
    // A resident of the home, in its tenants as the level settles them.
    Human& AddHuman(Building* home)
    {
        auto* human = new Human(u"", 0, home);
        level->AddEntity(human);
        if (home)
            home->tenants.push_back(human);
        return *human;
    }
    int Played(const std::string& what) const
    {
        int count = 0;
        for (const std::string& line : audio.played)
            count += line == what ? 1 : 0;
        return count;
    }
};

} // namespace leveltest
