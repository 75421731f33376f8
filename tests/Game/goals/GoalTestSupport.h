#pragma once
// What the goal tests share: a level on the game's test application with a recording audio
// device, goals made from map elements, a goal whose completion the test sets, and a producing
// building whose click action the test sets.

#include "Engine/foundation/XmlReader.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/buildings/Building.h"
#include "Game/goals/Goal.h"
#include "Game/goals/GoalFactory.h"
#include "tests/Game/level/LevelTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace goaltest {

// A goal that is met while the test says so, and counts its highlight calls.
class SwitchGoal : public Goal {
public:
    explicit SwitchGoal(LevelScreen* level, const char* goalId = "") : Goal(level, GoalIncome) { id = goalId; }
    bool IsCompleted() override { return met; }
    void HighlightTargets(bool pressed) override { highlights.push_back(pressed); }

    bool met = false;
    std::vector<bool> highlights;
};

// A building that offers the action the test gives it and produces the test's resource.
class ProducerBuilding : public Building {
public:
    ProducerBuilding(int type, int produced) : Building(type), produced(produced) { isSource = true; }
    bool GetActionFor(int& out, Human* /*human*/) override
    {
        out = action;
        return available;
    }
    int GetProducedResource() override { return produced; }

    int produced;
    int action = 8;
    bool available = true;
};

class GoalTest : public leveltest::LevelTest {
protected:
    GoalTest()
    {
        app.UseAudio(&audio);
        MakeLevel();
    }
    ~GoalTest() override
    {
        SndGoalUnchecked = nullptr;
        // The test's buildings go before the level that lists them.
        level->buildingArray.Clear();
        buildings.clear();
    }

    // The goal of one map element, added to the level's goals; null when it names no kind.
    Goal* FromXml(const std::string& element)
    {
        const std::string text = "<Goals>" + element + "</Goals>";
        Array<uint8_t> bytes;
        for (char c : text)
            bytes.Add(static_cast<uint8_t>(c));
        XmlReader reader(bytes);
        reader.ReadStartElement();
        if (!reader.IsStartElement())
            return nullptr;
        Goal* goal = CreateGoalFromXml(reader, level.get());
        if (goal)
            level->goals.Add(goal);
        return goal;
    }
    template <class T>
    T* FromXmlAs(const std::string& element)
    {
        return static_cast<T*>(FromXml(element));
    }
    SwitchGoal* AddSwitch(const char* goalId = "")
    {
        auto* goal = new SwitchGoal(level.get(), goalId);
        goal->Start();
        level->goals.Add(goal);
        return goal;
    }
    // Every goal's update, in list order, as the level runs them.
    void UpdateGoals()
    {
        for (Goal* goal : level->goals)
            goal->Update(0.1f);
    }
    ProducerBuilding* AddProducer(int type, int produced)
    {
        buildings.push_back(std::make_unique<ProducerBuilding>(type, produced));
        level->buildingArray.Add(buildings.back().get());
        return buildings.back().get();
    }
    int Sounds() const { return static_cast<int>(audio.played.size()); }

    std::vector<std::unique_ptr<ProducerBuilding>> buildings;
};

} // namespace goaltest
