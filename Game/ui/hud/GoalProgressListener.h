#pragma once
// The HUD's listener of level events: when a human or construction event advances an open goal,
// it flies the goal's icon from the building where it happened to the goal's panel slot. Each
// building sends at most one icon to a goal, however many events it fires.

#include "Engine/foundation/Array.h"
#include "Game/level/LevelEventListener.h"

class Goal;
class LevelScreen;

class GoalProgressListener : public LevelEventListener {
public:
    // Joins the level's event listeners.
    explicit GoalProgressListener(LevelScreen* level);
    ~GoalProgressListener() override;
    GoalProgressListener(const GoalProgressListener&) = delete;
    GoalProgressListener& operator=(const GoalProgressListener&) = delete;

    void OnConstructionEvent(int32_t code, Building* building) override;
    void OnHumanEvent(int32_t code, Human* human) override;

    LevelScreen* level;

private:
    // The building the human served, or the last dragon nest for a dino wish; null for none.
    Building* WishBuilding(Human& human) const;
    // An icon from the building, unless it already sent one to the goal.
    void CreditBuilding(int32_t code, Building& building, Goal& goal);
    void FlyIcon(const Building& building, Goal& goal);
    // The buildings that receive a decoration's range bonus.
    static void GetBonusTargets(const Building& decoration, Array<Building*>& out);
};
