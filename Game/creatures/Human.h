#pragma once
// A member of the player's tribe: it lives in a home, is sent to work, collects piles and visits
// buildings, is carried by the player and hears the level's events while it is on the level.
// Everything that gives it something to do goes through PlanTask, which turns a task kind into
// steps (HumanPlanner.cpp, HumanTasks.cpp); StartNextAction gives each step its meaning
// (HumanSteps.cpp); what it shows, how fast it goes and its frame events are in HumanBody.cpp;
// arrival and the idle life in HumanIdle.cpp.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Vector2.h"
#include "Engine/foundation/WString.h"
#include "Game/creatures/Creature.h"
#include "Game/goals/ResourceSet.h"
#include "Game/level/LevelEventListener.h"

class AnimationSequence;
class Building;
class CollectableResources;
class ParticleEmitter;

// A fireman's splash, left where it was thrown.
struct WaterSplash {
    float timeLeft = 0;
    float animSpeed = 1;
    int32_t direction = 0;
    Vector2 position;
};

// The clips a human's body is drawn with, by profession and direction where they vary.
struct HumanClips {
    static constexpr int Professions = 8;
    AnimationSequence* workA[Professions][4] = {};
    AnimationSequence* workB[Professions][4] = {};
    AnimationSequence* walk[Professions][4] = {};
    AnimationSequence* run[Professions][4] = {};
    AnimationSequence* dragClip[Professions] = {};
    AnimationSequence* newTovanRun[4] = {};
    AnimationSequence* newTovanDrag = nullptr;
    AnimationSequence* strike = nullptr;
    AnimationSequence* strikeNoHome = nullptr;
    AnimationSequence* yahoo = nullptr;
    AnimationSequence* cheer = nullptr;
    // By cauldron place.
    AnimationSequence* eat[3] = {};
    AnimationSequence* idle01 = nullptr;
    AnimationSequence* idle04 = nullptr;
    AnimationSequence* sitDown[4] = {};
    AnimationSequence* sit[4] = {};
    AnimationSequence* foodCollectIdle = nullptr;
    AnimationSequence* water[4] = {};
    AnimationSequence* bath = nullptr;
    AnimationSequence* cocktail = nullptr;
    // By seat.
    AnimationSequence* theatre[3] = {};
};

class Human : public Creature, public LevelEventListener {
public:
    // Status kinds the level itself gives and asks about.
    static constexpr int32_t StatusHungry = 2;
    static constexpr int32_t StatusStrike = 3;
    static constexpr int32_t StatusHomeless = 19;
    static constexpr int32_t StatusHappy = 20;

    // Task kinds.
    enum Task {
        TaskIdle = 0,
        TaskReplan = 1,
        TaskRestAtHome = 3,
        TaskWork = 4,
        TaskVisitService = 5,
        TaskSeekWork = 6,
        TaskConstruct = 7,
        TaskTalk = 8,
        TaskCollect = 9,
        TaskJoinQueue = 10,
        TaskDetour = 11,
        TaskLeaveLevel = 12,
        TaskStrikeHomeless = 13,
        TaskPanic = 14,
        TaskStrike = 15,
        TaskSmile = 17,
        TaskBoardDragon = 18,
        TaskLeaveDragon = 19,
        TaskFleeEnemy = 20,
        TaskAdmire = 21,
        TaskCelebrate = 22,
        TaskStopCelebrating = 23,
        TaskShortCheer = 24,
        TaskStandStill = 25,
        TaskLeaveArea = 27,
        TaskKindCount = 28,
    };
    // Step codes.
    enum Step {
        StepStand = 0,
        StepHidden = 1,
        StepWalk = 4,
        StepRun = 5,
        StepStandAbout = 6,
        StepStrike = 7,
        StepLeaveLevel = 8,
        StepWander = 9,
        StepReplan = 10,
        StepWorkLoop = 11,
        StepPanicLoop = 12,
        StepCheer = 15,
        StepPickUp = 18,
        StepCarryToStore = 19,
        StepUnload = 20,
        StepFaceBuilding = 21,
        StepMeetPartner = 22,
        StepFacePoint = 23,
        StepCarryRun = 24,
        StepTalk = 25,
        StepSeekWork = 26,
        StepLookAtPlayer = 27,
        StepMoveToPoint = 28,
        StepSmile = 29,
        StepEat = 30,
        StepSitDown = 31,
        StepSit = 32,
        StepStandUp = 33,
        StepFieldWait = 34,
        StepPenWork = 35,
        StepPullCrop = 36,
        StepReact = 37,
        StepAdmire = 38,
        StepBath = 42,
        StepCocktail = 43,
        StepTheatreSeat = 44,
        StepGoToWish = 45,
        StepReportArrival = 46,
    };

    // gender 0 male, any other value female; home may be null.
    Human(const WString& name, int gender, Building* home);
    ~Human() override;

    // Joins the level's humans and its event listeners; leaving undoes both and lets go of
    // every building, pile and place that still names this human.
    void Register() override;
    void Unregister() override;

    // The planner.
    void PlanTask(int32_t kind, LevelEntity* target) override;
    void OnActionFinished(const CreatureAction& action) override;
    // Empties the stack, releasing its buildings, and pushes the bottom wander step.
    void ClearActions();
    // Removes the topmost run of steps of the task kind; never the bottom step.
    void CancelTask(int32_t kind, bool release);
    // Removes every step of the group.
    void CancelActionGroup(int32_t group);
    // The entity leaves the level: no step, home or booking may keep it. A human whose current
    // step loses its target goes idle unless replan is clear.
    void ForgetEntity(LevelEntity* entity, bool replan);
    // Every human of the level forgets the entity.
    static void ForgetEverywhere(LevelScreen* level, LevelEntity* entity);

    // The steps.
    void StartNextAction() override;
    // One work cycle at the building on top of the stack; the point where the human stands for it.
    Vector2 QueueWorkSteps(Building* building);
    // The clip set from the current task and its target.
    void UpdateProfession();

    // The idle life, arrival and job search.
    void UpdateAction(float dt) override;
    // Plans construction help or a pile and answers true, or changes nothing.
    bool FindJob();
    void QuitJob();
    // The crowd weights of the cells from where the other humans stand or walk to.
    void ComputeCrowding();
    // On the map ready to live there.
    void StartAt(const Vector2& point);
    // In front of its home.
    void PlaceAtHome();
    // A newcomer runs with its bundle to its home.
    void WalkToHome();
    // A newcomer enters at the best entry point, hidden for waitTime seconds first.
    void ArriveAtLevel(float waitTime);
    void OnGoalEvent(int32_t code, Goal* goal) override;
    void OnGoalCompleted(int32_t code, Goal* goal);

    // The body.
    AnimationSequence* GetBodyAnimation() override;
    float GetMoveSpeed() override;
    float GetAnimationSpeed() override;
    bool LeavesFootprints() override;
    void OnAnimationFrame(int frame) override;
    // Walks out of a building it stands in before following the path.
    bool FindPathTo(Array<Vector2>& path, float x, float y, Building* building) override;
    void OnPlaced() override;
    void DrawBody(Canvas& canvas) override;
    // The creature record; the clips then follow the loaded task.
    void Load(GameStateDump& dump, bool basePass) override;

    // A record of the kind with its time and blocking flag joins the status list. What a
    // status sets off when it comes or goes arrives with the human's needs and wishes.
    void AddStatus(int32_t kind) override;
    // byTime: the status ran out; silent: cancelled without consequences. The first record of
    // the kind leaves the list; nothing happens when there is none.
    void RemoveStatus(int32_t kind, bool byTime, bool silent) override;
    void SetCanWish(bool on) { canWish = on; }

    // Its topmost step without a group belongs to task 0, 3, 7, 8 or 9: it has no work that
    // keeps it. False for a stack without such a step.
    bool IsFreeForWork() const;
    // Some status forbids work.
    bool HasBlockingStatus() const;
    // Its current step works at or inside the building, and nothing holds it.
    bool IsWorkingAt(const Building* building) const;
    // Free for work, and with the balance's rule on, one of at most one such human.
    bool IsLastFreeHuman() const;

    // The kinds that visit services, ride the dragon, talk, strike, panic, flee and leave. Each
    // runs only the planner's common part and common end until their own behaviour comes; an
    // answer of true ends the plan without the common end.
    bool PlanVisitService(LevelEntity* /*building*/) { return false; }
    bool PlanJoinQueue(LevelEntity* /*building*/) { return false; }
    bool PlanBoardDragon(LevelEntity* /*dragon*/) { return false; }
    bool PlanLeaveDragon() { return false; }
    bool PlanTalk(LevelEntity* /*partner*/) { return false; }
    bool PlanLeaveLevel() { return false; }
    bool PlanStrikeHomeless() { return false; }
    bool PlanPanic() { return false; }
    bool PlanStrike() { return false; }
    bool PlanFleeEnemy(LevelEntity* /*enemy*/) { return false; }
    bool PlanLeaveArea() { return false; }

    int gender = 0;
    // 0 idler, 1 fireman, 2 builder, 3 woodcutter, 4 food gatherer, 5 swineherd, 6 cleaner,
    // 7 farmer.
    int profession = 0;
    int poseVariant = 0;
    float workSpeed = 1.0f;
    // Null while homeless.
    Building* home = nullptr;
    // The pile it is sent to collect; the pile's collector points back.
    CollectableResources* collectingPile = nullptr;
    ResourceSet carried;
    // The job to return to after an interruption.
    Building* interruptedJob = nullptr;
    // The service building it is on its way to, counted there as an expected visit.
    Building* bookedWishBuilding = nullptr;
    Creature* riddenCreature = nullptr;
    Building* dropTargetBuilding = nullptr;
    CollectableResources* dropTargetItem = nullptr;
    Human* dropTargetHuman = nullptr;
    Array<CreatureStatus> suspendedStatuses;
    // The wish just met (0 bath, 1 theatre, 2 bar, 3 dino, 4 food), read with the WishWasMet
    // event; -1 none.
    int32_t lastMetWish = -1;
    float lastWishDuration = 0;
    float wishDelay = 0;
    bool goingToEat = false;
    bool canWander = true;
    bool canWish = true;
    float talkTimer = 0;
    float idleCheckTimer = 0;
    float sitHomeTime = 0;
    float homeVisitDelay = 0;
    Array<WaterSplash> waterSplashes;
    float enemyCheckTimer = 0;
    bool cheerYahoo = false;
    float hungerIconPhase = 0;
    bool admireHomePending = true;
    float hungryPoseTimer = 0;
    bool hungryPoseAlt = true;
    int iconKind = -1;
    int previousIconKind = -1;
    float iconAlpha = 0;
    int reactionIcon = -1;
    int previousReactionIcon = -1;
    int talkIcon = -1;
    float reactionIconAlpha = 0;
    float sleepSoundTimer = 0;
    float villageTimer = 0;
    bool reservedFlag = false;
    bool eatSoundOn = false;
    bool cheerSoundOn = false;
    float strikeSoundTimer = 0;
    bool idle04Pose = false;
    float panicSoundTimer = 5.0f;
    bool panicSoundActive = false;
    // Owned; a child widget while registered.
    ParticleEmitter* smileEmitter = nullptr;
    // Owned; a child of the level's overlay layer while shown.
    ParticleEmitter* wishEmitter = nullptr;
    HumanClips clips;

private:
    // The current step's target left the level; the human plans anew at its next update.
    bool targetLost = false;
    // A plan made while a step finished has started its steps: the finish starts nothing more.
    bool plannedSinceFinish = false;
    bool skipNextStart = false;

    void LookUpClips();
    // The planner's parts.
    void LetGoOfEngagement(int32_t kind);
    void GetOutOfBuilding();
    void DropCarriedLoad();
    bool PlanKind(int32_t kind, LevelEntity* target);
    bool PlanIdle(LevelEntity* target);
    // A blocking status keeps its task and a visit keeps its place: true when the plan ends here.
    bool KeepsStatusOrVisit(LevelEntity* target);
    bool PlanSeekWork();
    void PlanDetour(LevelEntity* target);
    void PlanCelebrate();
    void ReleaseStep(const CreatureAction& step);
    // A human seated in the theatre's way stands up first when its sitting steps go.
    void StandUpIfUnseated(bool wasSeated);
    float StandUpTime() const;
    // The tasks.
    bool PlanRestAtHome(LevelEntity* target);
    bool PlanWork(Building* building);
    bool PlanConstruct(Building* building);
    bool PlanCollect(CollectableResources* pile);
    bool PlanAdmire(Building* building);
    void PlayWorkStartVoice();
    // Steps.
    void ChooseIdlePose(CreatureAction& step);
    void ChooseJoblessIdle(CreatureAction& step, bool standStill);
    void StartWander(const CreatureAction& step);
    void StartPanicLoop(const CreatureAction& step);
    void StartWorkLoop(const CreatureAction& step);
    void PickUpPile();
    void CarryToStore();
    void Unload(const CreatureAction& step);
    void ArriveAtWish(const CreatureAction& step);
    // Pops the current step without finishing it.
    void PopStep();
    // The path to the point queued whether the search found one or not.
    void QueueUnchecked(const Vector2& at, const CreatureAction& move);
    // A work stand of the duration, after facing the building.
    void PushWorkFacing(const CreatureAction& step, Building* building, float duration);
    // Out of the cauldron's and the theatre's places.
    void LeavePlaces();
    Vector2 QueueFieldWork(Building* field, const CreatureAction& step);
    Vector2 QueueSourceWork(Building* source, const CreatureAction& step);
    Vector2 QueuePenWork(Building* farm, const CreatureAction& step);
    Vector2 WorkSpotAt(Building* building);
    // Idle life.
    void RescueStray(const CreatureAction& step);
    void UpdateMenuVillage(float dt);
    void UpdateTalking(const CreatureAction& step, float dt);
    void UpdateHungryPose(const CreatureAction& step, float dt);
    // Body.
    AnimationSequence* PoseClip();
    void PlayFrameSounds(int frame, const CreatureAction& step);
};
