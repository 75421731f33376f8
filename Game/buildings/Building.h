#pragma once
// Everything built on a level map. The record and its construction live here; placing and
// removing, the images, the drawing, the states with the per-frame update, and the small timers
// each have their own source file. Slots whose behaviour belongs to workers, tenants, fire,
// income, upgrades and the rest answer neutral values until that behaviour exists.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Rect.h"
#include "Engine/foundation/String.h"
#include "Engine/foundation/Vector2.h"
#include "Engine/foundation/WString.h"
#include "Engine/runtime/gui/ButtonListener.h"
#include "Game/goals/ResourceSet.h"
#include "Game/level/LevelEntity.h"
#include "Game/effects/decor/ParticleCloud.h"
#include "Game/level/LevelRecords.h"

#include <list>

struct BuildingSettings;
struct GridCell;
class AnimationSequence;
class AttachedEmitter;
class Bitmap;
class BuildingActionButton;
class ButterflySwarm;
class Creature;
class Goal;
class Human;
class Image;
class ParticleEmitter;
class SoundChannel;
class WorkerIconButton;

constexpr int BuildingEntityKind = 9;
constexpr int BuildingInputGroup = 8;

// Building states, which are also the action kinds.
enum BuildingState {
    StateNormal = 0,
    StateConstructing = 1,
    StateRestoring = 2,
    StateUpgrading = 3,
    StateUpgradingAlone = 4,
    StateDemolishing = 5,
    StateExploring = 6,
    StateCaveWork = 7,
    StateExtinguishing = 8,
    StateServing = 9,
    StatePurchasing = 10,
    StateHarvesting = 11,
    StateResting = 12,
    StateRegrowing = 13,
    StateTimed = 14,
    StateCelebrating = 15,
    StateUndoing = 17,
    StateRemoving = 18,
};

// A glint over a gem vein.
struct BuildingSparkle {
    float x = 0;
    float y = 0;
    float phase = 0;
};

// A point of the rise effect after a happiness rise.
struct RiseParticle {
    float x = 0;
    float y = 0;
    float speed = 0;
    float limit = 0;
};

// The appear or vanish sparkle of a building shown or hidden with its effect.
struct HiddenObjectEffect {
    bool runningA = false;
    bool runningB = false;
    Array<Vector2> points;  // 50 when set up, each (x, depth)
    float time = 0;
    float phaseA = 0;
    float phaseB = 0;
    float durationA = 4.0f;
    float durationB = 6.5f;
    float flash = 0;
    bool vanishing = false;
};

// The level loop sounds a building raises.
constexpr int BuildingLoopSoundCount = 11;

// Its floating buttons report to it as their listener; a building's own handlers do nothing.
class Building : public LevelEntity, public ButtonListener {
public:
    explicit Building(int type);
    ~Building() override;

    // Joins the level's building array; the main building becomes the level's. A building
    // without an origin cell takes the grid's first cell. Unregistering leaves the array, and
    // the building list too when the building is still on it.
    void Register() override;
    void Unregister() override;

    // Placing and removing.
    // Moves the footprint's origin to cell (x, y) without taking the cells: the footprint shows
    // as a preview there, placement is blocked over closed cells, and the building stands at
    // the footprint's centre.
    virtual void SetSquare(int x, int y);
    // Takes the footprint's cells for good and joins the level's building list.
    virtual void PlaceOnMap();
    // Frees what PlaceOnMap took and leaves the building list; with deleteIt the level also
    // deletes the building.
    virtual void RemoveFromMap(bool deleteIt);
    virtual void SetBlocking(bool blocking);
    // The opposite corner of a field-area drag; the ghost then covers the rectangle.
    virtual void SetAreaCorner(int x, int y);
    // Sets the draw placement from the footprint.
    void OnPlaced() override;

    // Images and anchors.
    virtual void UpdateImages();
    Vector2 GetAnchorPoint(float angle) override;

    // Drawing.
    void DrawBody(Canvas& canvas) override;
    void DrawOnGround(Canvas& canvas) override;

    // Visibility and activity.
    virtual void SetHidden(bool hidden);
    virtual void SetActive(bool active);

    virtual WString GetDisplayName();

    // Attributes of the map, script variables and the saved record.
    void ReadXmlAttributes(const XmlAttributeList& attributes) override;
    void SetVar(const String& variable, const String& value) override;
    void Save(GameStateDump& dump, bool basePass) override;
    void Load(GameStateDump& dump, bool basePass) override;
    // The map's "upgrade": its balance row, the last one for a level past them (with a warning).
    void ApplyMapUpgrade(int requested);
    // The hidden-object sparkle: the building appears (true) or vanishes (false).
    void ShowEffectHO(bool appear);
    // The map id, or the type name for a building without one.
    String NameForMessages() const;

    // Actions.
    // Pays the price and starts the construction; false, with nothing changed, when it cannot.
    virtual bool TryBuy();
    // The price of an action (1 = build), amounts positive; fills the set and returns it.
    virtual ResourceSet& GetActionCost(ResourceSet& out, int kind);
    // The command a click (no human) or a dropped human would give; false when none applies.
    virtual bool GetActionFor(int& action, Human* human);
    // Pays the action's cost and starts it; false, with nothing changed, when it cannot be paid.
    virtual bool StartAction(int kind, bool callWorkers);
    // The same action without payment: the level's own fire fighting.
    bool StartActionUnpaid(int kind);
    // Completes the action of that kind (9: one service turn).
    virtual void OnActionFinished(int kind);
    // Unloads the construction-only images of the type unless another site still shows them.
    void ReleaseTypeImages();

    // States and the per-frame update.
    void OnUpdate(float dt) override;
    virtual bool IsOperational();
    virtual bool IsStalled();
    virtual void SetNormalState();
    bool BordersRegion(int region) const { return regions.Contains(region); }

    // Sounds: the type's own sound once, and the level's loop sounds this building raised.
    void PlayTypeSound();
    void RaiseLoopSound(int index);
    void LowerLoopSound(int index);
    void LowerAllLoopSounds();
    // Raises or lowers the loop sounds of the work going on now.
    void UpdateLoopSounds();

    // Workers and constructors. Constructors help with the running action, workers produce.
    // Only a building touching the main building's region calls anyone.
    virtual int CountWorkers(bool onlyWorkingHere);
    virtual float GetWorkersEfficiency();
    virtual float GetConstructorsEfficiency();
    virtual int GetMaxWorkers();
    virtual int CountConstructors(bool onlyWorkingHere);
    virtual int GetMaxConstructors();
    virtual int GetMaxTenants();
    virtual void ReleaseWorkers(bool seekWork, bool onlyOne);
    virtual void ReleaseConstructors(bool seekWork);
    // tryHard also takes workers from other jobs; onlyUnnamed passes over named humans.
    virtual void PullWorkersFromSources(bool tryHard, bool onlyUnnamed);
    virtual void CallConstructors();
    // The nearest building of this type with a free worker place, by rings around the footprint.
    virtual Building* FindNearestWithVacancy();
    void RemoveWorker(Human* human);
    // Silent while a level is being started.
    void PlayWorkerVoice();

    // Production, income and sources.
    virtual void StartProduction();
    // The resource the building yields, -1 none, and its income amount.
    virtual int GetProducedResource();
    virtual int GetIncome();
    // The daily step: the income for the fraction of a day.
    virtual void OnNewDay(float factor);
    virtual void SpawnProduce();
    // Produce as a pile beside the footprint, or into this building's own pile there.
    virtual void DropResources(const ResourceSet& resources, bool hidden);
    virtual bool ProducesWhenIdle() { return false; }
    virtual bool HasIncome();
    virtual void OnDepleted();
    virtual void OnSourceExhausted(Building* source);
    // Tenants, farm animals, the dragon and the actor; fill puts new tenants inside at once.
    void SpawnOccupants(bool fill);

    // (Re)starts the smoke or dust cloud in mode 0 or 1; the particles come with the overlay.
    void SetSmokeEffect(int mode);
    // Range bonuses, happiness and fire come with their own behaviour: neutral answers.
    virtual void RecalculateBonuses() {}
    virtual void GetBonusSources(Array<Building*>& /*out*/, bool /*producersOnly*/) {}
    virtual void ShowRangeHighlight(const Array<Building*>& /*targets*/) {}
    virtual void HideRangeHighlight() {}
    virtual void UpdateHappinessLevel(bool /*silent*/) {}
    virtual bool CanCatchFire() { return false; }
    virtual void StartFire(bool /*cause*/) {}

    // The footprint centre as a grid point.
    Vector2 GetFootprintCentre() const;
    // The footprint centre on screen, in level coordinates.
    Vector2 GetFootprintCentreOnScreen() const;
    bool IsWaitingSite() const { return isConstructionRequired && state == StateNormal; }

    // The record.
    float hoverTime = 0;
    float upgradePulse = 0;
    bool clickedForInfo = false;
    bool costFlashShown = false;
    float costFlashPhase = 0.2f;
    float costFlashTime = 0;
    // Smoke or dust; its active and respawn flags are the cloud's.
    ParticleCloud smoke;
    int smokeCounter = 0;
    int smokeMode = 0;  // 0 fire smoke, 1 light smoke
    int type = 0;
    int visualType = 0;
    int upgradeLevel = 0;
    int state = StateNormal;
    int previousState = StateNormal;
    float progress = 0;
    float actionDuration = 0;
    bool progressesAlone = false;
    // Reachable regions of the cells bordering the footprint, filled by the level.
    Array<int> regions;
    Array<Vector2> queuePoints;
    WString displayName;
    bool isUndemolishable = false;
    bool isBurning = false;
    bool fireCause = false;
    bool isBurnOut = false;
    float fireTimer = 0;
    float lastActionEndTime = 0;
    // Walkers may cross the footprint.
    bool isWalkable = false;
    std::list<Human*> humans;  // working, building or serving here
    std::list<Human*> reservedHumans;
    std::list<Human*> tenants;  // the residents of a dwelling
    int extraConstructors = 0;
    int resourceDeposit = 0;
    bool isSource = false;
    int range = 0;
    float damage = 0;
    bool isProtectedFromFire = false;
    bool isPlacementBlocked = false;
    bool isDropHighlighted = false;
    bool isDropTarget = false;
    Human* dropCandidate = nullptr;
    Vector2 infoAnchor;
    bool isLivestockDropTarget = false;
    int stage = -1;
    // Owned; the building takes them out of the level before it or the level lets them go.
    AttachedEmitter* fireEmitter = nullptr;
    AttachedEmitter* effectEmitter = nullptr;
    LevelEntity* extraEffect = nullptr;  // removed from the level on unregister
    Human* herder = nullptr;
    bool isConstructionRequired = false;
    bool isDormant = false;
    bool isHidden = false;
    bool hiddenByScript = false;
    bool isActive = true;
    bool isHoverIconShown = false;
    // The last of the level's goals that this building's Constructed event affects.
    Goal* bonusSlot = nullptr;
    Array<Human*> visitors;
    Array<Building*> sources;
    Array<Building*> dependants;
    Array<Creature*> creatures;
    float incomeBonus = 0;
    float givenBonus = 0;
    int happinessPoints = 0;
    int happiness = 0;
    int happinessLevel = 0;
    bool smileShown = false;
    float smilePhase = 0.2f;
    int footprintWidth = 2;
    int footprintHeight = 2;
    GridCell* originCell = nullptr;  // the footprint's cell of smallest x and y
    Rect hitRect;                    // relative to the building
    bool keepsSiteOnCancel = false;
    bool isSpecialSite = false;
    bool isUnplaced = true;
    bool isForesterHut = false;
    bool isFireproof = false;
    bool wasConstructed = false;
    bool wasBought = false;
    const BuildingSettings* balance = nullptr;
    float removalTime = 0;
    String productId;
    float frameTimer = 0;
    int frameIndex = 0;
    float noWorkersPhase = 0.2f;
    float activityIconPhase = 0.5f;
    float activityIconTime = 0;
    int activityIcon = 0;
    bool iconIsAction = false;
    bool iconActionAllowed = false;
    float selectionAlpha = 0;
    float rangeHighlightAlpha = 0;
    bool rangeHighlightRequested = false;
    IntPoint areaCorner;
    bool showsArea = false;
    float blinkAmount = 0;
    float blinkTime = 0;
    IntPoint lastMousePos;
    float upgradeEffectTime = 0;
    float upgradeEffectPhase = 0;
    float appearAlpha = 1;
    float farmSoundTimer = 0;
    float fireworkCooldown = 0;
    float clickShakeTime = 0;
    bool pressedHighlight = false;
    float pressedTime = 0;
    float workAnimPhase = 0;
    bool lacksWorkers = false;
    float fireAnimPhase = 0;
    bool activityIconShown = false;
    int serviceVisitsLeft = 0;
    float lastDropTime = 0;
    LevelEntity* bonusItem = nullptr;
    float riseTime = 0;
    Array<RiseParticle> riseParticles;
    float infoHoverTime = 0;
    float infoShowTime = 0;
    bool hoverIconSuppressed = false;
    float actionHintAlpha = 0;
    int beaconKind = 0;  // 1 a human wants this service, 2 a bonus lies here
    int lastBeaconKind = 0;
    Array<WorkerIconButton*> workerIcons;  // owned
    BuildingActionButton* actionButton = nullptr;  // owned
    SoundChannel* typeSound = nullptr;  // owned
    bool loopSoundRequests[BuildingLoopSoundCount] = {};
    float typeSoundDelay = 0;
    ResourceSet paidCost;
    bool serviceDemand = false;
    bool isTimedActionDone = false;
    bool infoFlags[2] = {};
    ButterflySwarm* butterflyEffect = nullptr;  // owned
    Array<BuildingSparkle> sparkles;
    HiddenObjectEffect hoEffect;
    // Resource gains rising over the building.
    Array<ResourceNotice> floatingTexts;
    // While the input filter is on, this stands in for the pointer being over the building.
    bool filterHighlight = false;

    // Images, borrowed from the catalogue.
    const Array<Bitmap*>* imageSet = nullptr;
    Bitmap* image = nullptr;
    Bitmap* overlayImage = nullptr;
    Bitmap* nextImage = nullptr;
    Bitmap* burnOutImage = nullptr;
    Bitmap* toBuildImage = nullptr;
    Bitmap* toBuildGrayImage = nullptr;
    Bitmap* pitSignImage = nullptr;
    Bitmap* pitSignGrayImage = nullptr;
    Bitmap* pitImage = nullptr;
    Bitmap* fenceImage = nullptr;
    Image* hitMask = nullptr;  // owned
    bool seasonKnown = false;  // the image set was chosen for a level's season
    // The "Rotate" and "Static" sequences of the shared construction animation.
    AnimationSequence* rotateSequence = nullptr;
    AnimationSequence* staticSequence = nullptr;

    // Particle emitters, owned: the main building's fireworks (shown in the level's top layer),
    // and the smile, upgrade and cauldron effects that placing adds to the HUD.
    ParticleEmitter* fireworkEmitters[5] = {};
    ParticleEmitter* smileEmitter = nullptr;
    ParticleEmitter* upgradeEmitter = nullptr;
    ParticleEmitter* cauldronEmitter = nullptr;
    ParticleEmitter* dragonNestEffect = nullptr;  // over a nest still waiting, in the hint-arrow layer

protected:
    int ReadRange(GameStateDump& dump) const;
    // Sets or clears the preview flag of every footprint cell inside the grid.
    void MarkFootprintPreview(bool on);
    // Frees the footprint cells that point at this building.
    void ReleaseCells();
    // Calls visit(cell) for every footprint cell inside the grid, x outside, y inside.
    template <class Visit>
    void ForEachFootprintCell(Visit visit);
    // Row of the type's balance rows, or null past the last.
    const struct BuildingUpgradeSettings* Row(int index) const;

    // Image choice at construction: the season's array and the pit and fence by footprint.
    void ChooseImageSet();
    // The progress bar's shift off the HUD corners.
    void ComputeInfoAnchor();
    // The smile, upgrade and cauldron emitters, each made once, in the HUD.
    void AddHudEmitters();
    // The brand's torch (in the level) or the cauldron's fire (held), each made once.
    void AddTorches();
    // The Idol's flock of the given patch height, made only when the building has none.
    void AddButterflies(int height);
    // The floating action button of the main building and the services, made once.
    void AddActionButton();

    // Drawing helpers.
    int BuildingAlpha() const;
    Color32 BaseColour() const;
    Bitmap* ImageAt(const Array<Bitmap*>* set, int index) const;
    void DrawConstructionStages(Canvas& canvas, Color32 c);
    void DrawWaitingSite(Canvas& canvas, Color32 c);
    void DrawUpgradeCrossFade(Canvas& canvas, Color32 c);
    void DrawDecorations(Canvas& canvas);
    void DrawCentredOn(Canvas& canvas, Bitmap* bitmap, const Vector2& at, Color32 c);
    void DrawSign(Canvas& canvas, Color32 c, bool gray);
    // The finished body with its smoke flash, appear sparkle and possible-upgrade pulse.
    void DrawNormalBody(Canvas& canvas, Color32 c, float ox, float oy);
    Vector2 LocalFootprintCentre() const;
    Vector2 LocalMapPosition() const;

    // Actions: the payment into paidCost (false, nothing paid, when unaffordable), the
    // kind's duration and whether it runs alone, and the start common to paid and unpaid.
    bool PayForAction(int kind);
    void SetActionDuration(int kind, bool& callWorkers);
    bool BeginAction(int kind, bool callWorkers);
    // Completion steps: the cost popup's reset, the construction's and the upgrade's own
    // steps, and what every completion but a demolition and a service turn refreshes.
    void ResetCostFlash();
    void FinishConstruction();
    void FinishUpgrade();
    void RefreshAfterAction(int kind);

    // Update steps.
    void CountDownFire(float dt);
    // False when the action finished a demolition, which ends the update.
    bool AdvanceProgress(float dt, int capacity, int count);
    float ProgressStep(float dt, int count);
    float ProgressRate(float dt, int count, float duration);
    void ShowHarvestStage();
    // A service building calls its queue in; the services' demand; the herder, the actor and
    // the farm animals' tasks; one icon per worker, in a row over the building.
    void UpdateServiceQueue();
    void UpdateServiceDemand();
    void UpdateCreatureTasks();
    void UpdateWorkerIcons();
    void PlaceWorkerIcons();
    void AnimateFrames(float dt);
    // The icon a busy building shows for its state; 0 none.
    int GetStateIcon();
    void UpdateVisualTimers(float dt);
    void UpdateIcons(float dt);
    void UpdateSparkleEffect(float dt);
    void UpdateRiseEffect(float dt);
    // Hovered, or in touch mode pressed.
    bool IsHoveredNow() const;
    void UpdateHover();
    // The icons in order of precedence; the first shows the click's action and answers whether
    // it did.
    bool ShowClickActionIcon();
    void ShowBusyIcon();
    void ShowSourceIcon();
    void SetCursorKind(int kind);
    void UpdateInfoTimers(float dt);
    // The beacon and the action button's pop-up.
    void UpdateBeacon(float dt);
    void StartWorkDust();
    bool busyIconChosen = false;  // this frame
    void UpdateRangeHighlight(float dt);
    void UpdateFloatingTexts(float dt);
    void UpdateCauldronSound();
};

// The entity as a building, or null for anything else (a step's target may be a pile or a human).
inline Building* AsBuilding(LevelEntity* entity)
{
    return entity && entity->kind == EntityBuilding ? static_cast<Building*>(entity) : nullptr;
}

// Whether some human of the level stands on the cell.
bool IsHumanOnCell(const LevelScreen* level, const GridCell* cell);

// Recomputes the buildings' service squares after the regions changed.
void ComputeServiceQueueSquares(Array<Building*>& buildings);
