#pragma once
// One goal of a level: what the level keeps, tells when it is shown and evaluates every frame.
// The goal kinds derive from it; the kind number is written into saves, so it never changes.
//
// The level, the HUD and the NPC scripts read id, kind, state, started, stopped, invisible and
// dontAutoStart, and never write them.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/String.h"
#include "Engine/foundation/WString.h"

#include <cstdint>
#include <functional>

class Building;
class GameStateDump;
class GoalWidget;
class Human;
class LevelEntity;
class LevelScreen;

enum GoalKind {
    GoalOwnBuilding = 0,
    GoalIncome = 1,
    GoalCollectResources = 2,
    GoalPopulation = 3,
    GoalPutOutFire = 4,
    GoalRepairBuilding = 5,
    GoalUpgradeBuilding = 6,
    GoalSolvePuzzle = 7,
    GoalRemoveGarbage = 8,
    GoalMeetWishes = 9,
    GoalKillEnemies = 10,
    GoalGetWorkers = 11,
    GoalExhaustSources = 12,
    GoalPickupItems = 13,
    GoalGroupOfGoals = 14,
    GoalKickAway = 15,
    GoalKindCount = 16,
};

class Goal {
public:
    // The goal's state; Reopened and CompletedNow last exactly the frame that saw the change.
    enum State { Open = 0, Complete = 1, CompletedNow = 2, Reopened = 3 };

    Goal(LevelScreen* level, int kind);
    virtual ~Goal();
    Goal(const Goal&) = delete;
    Goal& operator=(const Goal&) = delete;

    // The goal record; a kind writes its own fields after it. A short dump throws the dump's
    // read error.
    virtual void Save(GameStateDump& dump);
    virtual void Load(GameStateDump& dump);
    // The goals panel's second line: the remaining amount. Empty here.
    virtual WString GetDescription();
    // The short title, else the title.
    virtual WString GetHudText();
    // The goal's widget in the goals panel, which owns it.
    virtual GoalWidget* CreateHudWidget();
    virtual void Start();
    virtual void Stop();
    // The level has been attached to the GUI root.
    virtual void OnLevelAttached() {}
    // Makes the goal's targets on the map blink; pressed while the pointer is over its widget.
    virtual void HighlightTargets(bool /*pressed*/) {}
    virtual bool IsGarbageGoal() { return false; }
    // Whether the event advanced the goal, for the HUD's flying icons.
    virtual bool IsAffectedByHumanEvent(int /*code*/, Human* /*human*/) { return false; }
    virtual bool IsAffectedByConstructionEvent(int /*code*/, Building* /*building*/) { return false; }
    // One attribute of the goal's map element; a kind takes its own names and passes the rest.
    virtual void ReadXmlAttribute(const WString& name, const WString& value);
    // The kind's completion test; every kind has its own.
    virtual bool IsCompleted() { return false; }

    // The frame's evaluation; the level calls it for every goal in list order.
    void Update(float dt);

    // The first goal of the list whose id equals the text, ignoring case; null for none.
    static Goal* FindById(const Array<Goal*>& goals, const String& id);

    int32_t kind;
    LevelScreen* level;
    WString title;
    WString shortTitle;
    bool invisible = false;
    GoalWidget* widget = nullptr;
    // Written by the goal's widget while the pointer is over it.
    bool widgetPressed = false;
    String id;
    // Completion stops the goal.
    bool triggerStyle = false;
    // Only kept in the record.
    bool hideWhenCompleted = false;
    // The completion of the goal of that id starts this one.
    String startsAfterGoalId;
    // Started by an NPC's script, not by the level.
    bool dontAutoStart = false;
    bool started = false;
    bool stopped = false;
    // What IsCompleted last answered while the goal was evaluated.
    bool completed = false;
    int32_t state = Open;
    // HighlightTargets ran on the last update; one call with false is owed when it stops.
    bool highlightOn = false;

protected:
    // Done goals have no targets.
    bool IsDone() const { return state == Complete || state == CompletedNow; }
    // The panel's remaining count: "Hud.Goal.Remain" with target minus progress, while the
    // target is above 1 and not reached; empty once done and no goal icon flies.
    WString DescribeRemaining(int target, int progress) const;
    // The same count whether or not the goal is done.
    WString RemainingText(int target, int progress) const;
    // The number and the text in the program's own pattern, such as "%i %ls".
    static WString FormatCountText(const char16_t* pattern, int count, const WString& text);
    // A goal icon flies from the map point to the goal's slot in the panel; nothing without a
    // widget or a HUD.
    void FlyIconToWidget(float mapX, float mapY);
    // Whether a goal icon is on its way to the panel: this goal's, or any goal's for null.
    bool IsGoalIconFlying(const Goal* goal) const;
    // The panel shows what was reached once no icon of the goal is in the air (any goal's
    // with anyIcon), with a burst of its widget.
    void FlashProgress(int32_t& shown, int32_t reached, bool anyIcon);
    // The burst of the widget's particle emitter.
    void StartWidgetBurst();
    // A name filter of a kind: empty matches every name, else the name ignoring case.
    static bool NameMatches(const String& filter, const String& name);
    // A candidate that passed the kind's filter: a target blinks in the mode pressed asks for,
    // any other stops blinking.
    static void ShowAsTarget(LevelEntity& candidate, bool target, bool pressed);
    // The level's buildings in array order that pass filter: a target while the goal is open
    // and isTarget accepts the click action, which must be available now unless pressed.
    void HighlightBuildings(bool pressed, const std::function<bool(Building&)>& filter,
                            const std::function<bool(Building&, int)>& isTarget);

private:
    // The chained goals of this id start; never this one.
    void StartChainedGoals();
    void PlayReopenSound();
    void UpdateHighlight();
};
