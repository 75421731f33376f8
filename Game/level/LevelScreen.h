#pragma once
// One playing level: the widget whose children are the level's map objects, which owns what
// lives in the level and updates and draws it every frame. Its companions (HUD, overlays, ground,
// fade, dialogs) are made with it and join the GUI root beside it while it is shown.
//
// Time inside the level is the frame time times the game speed. Pausing is counted; while paused
// only the tick listeners, the timers, the looped sounds and the fades run. The script pause and
// the wait for the first click are separate: they stop only the day, the fires and the play time.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Color.h"
#include "Engine/foundation/GameStateDump.h"
#include "Engine/foundation/Rect.h"
#include "Engine/foundation/String.h"
#include "Engine/foundation/Vector2.h"
#include "Engine/foundation/WString.h"
#include "Engine/runtime/app/InputListener.h"
#include "Engine/runtime/gui/Widget.h"
#include "Game/effects/FadeListener.h"
#include "Game/goals/ResourceSet.h"
#include "Game/hiddenobjects/HiddenObjectStats.h"
#include "Game/level/GridCell.h"
#include "Game/level/LevelRecords.h"
#include "Game/level/PathCell.h"
#include "Game/level/Trigger.h"

#include <cstdint>
#include <list>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

class AwardPopup;
class Bitmap;
class Building;
class Canvas;
class CharacterDialogPanel;
class CollectableResources;
class CreditsDialog;
class Enemy;
class GameMenu;
class Goal;
class GoalIndex;
class GoalProgressListener;
class HintArrowLayer;
class Hud;
class Human;
class LevelBackground;
class LevelEndScreen;
class LevelEntity;
class LevelEventListener;
class LevelTopLayer;
class MyGameApp;
class ParticleEmitter;
class ScreenFade;
class SoundChannel;
class Thunderstorm;
class TickListener;

class LevelScreen : public Widget, public FadeListener, public InputListener {
public:
    static constexpr int DrawLayerCount = 5;
    static constexpr int ResourceTypeCount = 7;
    static constexpr int LoopSoundCount = 16;
    static constexpr int CountdownCount = 5;
    static constexpr int CelebrationEmitterCount = 5;
    static constexpr int MaxSortPasses = 1000;
    // The looped sound of the won level.
    static constexpr int CompletionLoopSlot = 15;

    // Fade kinds: the value a fade carries and returns.
    enum FadeKind {
        FadeLevelShown = 1,
        FadeContinuedFromSave = 2,
        FadeRestart = 3,
        FadeQuit = 4,
        FadeQuitToClosingScreen = 5,
        FadeToGlobalMap = 6,
        FadeFinalWon = 7,
        FadeZoomIn = 8,
        FadeZoomOut = 9,
    };

    // Builds an empty level and makes it the application's current level.
    LevelScreen();
    // The entities went with OnDetached; this deletes the companions and what the level owns.
    ~LevelScreen() override;

    // Widget slots.
    void Update(float dt) override;
    void Draw(Canvas& canvas) override;
    void OnUpdate(float dt) override;
    void OnDraw(Canvas& canvas) override;
    void SetSize(float width, float height) override;
    void OnAttached() override;
    void OnDetached() override;
    // The level's keys; reached through the widget tree and the application's listener list.
    void OnKeyDown(int virtualKey) override;
    // Empty hook that the top layer and the hint-arrow layer call after their own drawing.
    virtual void DrawTopLayer(Canvas& /*canvas*/) {}
    // Timers and looped sounds: every frame, paused or not, with the scaled time.
    virtual void UpdateTimersAndLoopSounds(float dt);

    // Fade reports.
    void OnFadeFinished(int direction, int kind) override;
    void OnFadeProgress(int direction, int kind, float dt, float fraction) override;

    // The tick list: ticks run every frame, paused or not. A listener joins at the end; removing
    // one that is absent does nothing.
    void AddTickListener(TickListener* listener);
    void RemoveTickListener(TickListener* listener);
    bool HasTickListener(const TickListener* listener) const;

    // Pause and resume pair up; Resume never takes the counter below 0.
    void Pause() { ++pauseCounter; }
    void Resume();
    bool IsPaused() const { return pauseCounter > 0; }

    // Stable sort of the children by layer, then by index in the draw list.
    void SortChildrenByDepth();
    // The depth sort of one draw list; the number of passes it ran.
    int SortLayer(int list);
    LevelEntity* GetLayerHead(int list) const;
    float GetAverageFps() const;
    static int GetEntityId(const LevelEntity* entity);

    // The entity becomes a child, joins the entity list and registers.
    void AddEntity(LevelEntity* entity);
    // Unregisters it, takes it out of the children and the entity list and, with deletion,
    // hands it to the GUI root's deferred deletion (deleted at once without a root).
    void RemoveEntity(LevelEntity* entity, bool deleteIt);
    // During a restore, the entity of that id among those the restore made so far, of any kind;
    // null for a negative id or none.
    LevelEntity* FindBuildingById(int id) const;
    // The first entity with a non-empty name equal to the argument, ignoring case.
    LevelEntity* FindEntityByName(const String& name) const;
    // The same without skipping unnamed entities.
    LevelEntity* FindEntityByNameForHint(const String& name) const;
    // "All" reaches every entity; nothing for an empty name or variable.
    void SetEntityVariable(const String& name, const String& variable, const String& value);
    // "All", or a comma-separated list of names: exactly the named entities stay interactive.
    void SetInteractiveEntities(const String& list);
    // Groups: 1 humans, 4 farm animals, 7 enemies, 9 buildings, 10 collectable resources.
    void SetEntitiesAcceptMouse(int group, bool on);

    // The player's tools: 0 none, 1 place a building, 2 place fields, 3 roads, 4 a tool whose
    // hooks do nothing.
    enum ToolMode { ToolNone = 0, ToolPlaceBuilding = 1, ToolPlaceField = 2, ToolRoads = 3, ToolFour = 4 };
    void SetTool(int mode);
    // The building becomes the placement ghost; a negative HUD slot puts it mid-map when the
    // cursor is over the HUD.
    void BeginPlacingBuilding(Building* building, int hudSlot);
    void OnMouseDown(float x, float y, int button) override;
    void OnMouseUp(float x, float y, int button) override;
    void OnMouseMove(float x, float y) override;
    // The application's raw mouse reaches the level through the widget tree only.
    void OnMouseDown(int /*x*/, int /*y*/, int /*button*/) override {}
    void OnMouseUp(int /*x*/, int /*y*/, int /*button*/) override {}
    void OnMouseMove(int /*x*/, int /*y*/) override {}
    void PressPlacementTool();
    void ReleasePlacementTool();
    void MovePlacementTool(float x, float y);
    void PressRoadTool(float x, float y);
    void MoveRoadTool(float x, float y);
    void ReleaseRoadTool();
    void DrawRoadToolPreview(Canvas& canvas);
    void DrawRoadPlanPreview(Canvas& canvas);
    virtual void PressToolFourHook(float /*x*/, float /*y*/) {}
    virtual void ReleaseToolFourHook(float /*x*/, float /*y*/) {}
    virtual void MoveToolFourHook(float /*x*/, float /*y*/) {}
    virtual void DrawDebugInfo(Canvas& /*canvas*/) {}

    // Life cycle.
    // Builds the level from "Data/Levels/<name>.xml", attaches and starts it; null when the
    // map could not be read, with nothing of it left behind.
    static LevelScreen* CreateFromLevelName(const String& name, MyGameApp& app);
    // Rebuilds a level from its save file, attaches and starts it; null when the file is not a
    // level of this program or is damaged, with nothing of it left behind.
    static LevelScreen* CreateFromSave(const String& path, MyGameApp& app);
    // Saved games: the whole level into its own dump (emptied first), and back.
    void SaveLevelToDump();
    bool LoadLevelFromDump();
    void SaveStateHeader(GameStateDump& out);
    void LoadStateHeader(GameStateDump& in);
    // The entities the dump stores as one of its seventeen kinds (LevelDumpKind), in stream order.
    std::vector<LevelEntity*> GetDumpKindMembers(int kind) const;
    GameStateDump& GetDump() { return dump; }
    void StartLevel();
    void OpenGameMenu();
    void StartFade(int kind, Building* building);
    void UpdateLevelCompletion();
    // Slots 0..15; another slot is ignored (slots come from saves too).
    void RequestLoopSound(int slot, bool on);
    void ReleaseResourceGroups();
    // A firework's colour: channels of 100..249, one or two of them 0.
    static Color32 RandomFireworkColor();
    bool IsMenuLevel() const { return menuLevel; }
    // The multiplier of the game-speed setting 1..4 (the HUD's speed buttons share it); false,
    // and speed untouched, for any other setting.
    static bool SpeedOfSetting(int setting, float& speed);
    bool IsFadeShown() const;
    // The level's weather overlay, made once (rain unless the decor is snow) and placed below
    // the HUD.
    Thunderstorm* MakeThunderstorm();

    // Resources and the script's rules.
    bool CanAfford(const ResourceSet& changes) const;
    bool ChangeResources(const ResourceSet& changes, LevelEntity* source, bool fromHuman);
    int GetResource(int type) const;
    void PauseFromScript(uint8_t flag);
    void ResumeFromScript();
    bool IsScriptPaused() const { return scriptPaused; }
    bool IsWaitingForFirstClick() const { return waitingForFirstClick; }

    // The economy's and the ambience's steps, called by the update and the start-up.
    void UpdateAmbientSounds(float dt);
    ResourceSet GetTotalProduction();
    void UpdateDaylight(float dt);
    void UpdateGoals(float dt);
    void UpdateRandomFires(float dt);
    void OnNewDay();
    // A creature's new footprint, at full alpha; the reference lasts until the next one is added.
    Footprint& AddFootprint(float x, float y, float angle, bool leftFoot, int imageKind);
    void UpdateFootprints(float dt);
    // Settles count residents in the home: waiting humans first, then newcomers that NPCs
    // bring, then new humans; placeInside puts new ones inside at once.
    void AddResidents(int count, Building* home, bool placeInside);
    void ApplyItemBonuses();
    // The menu level's home village, grown to the campaign's tier.
    void SetUpVillageDecor();
    void RemoveUnlinkedNpcGoals();
    void StartLevelMusic();

    // The level-end screen's score, part by part.
    struct ScoreParts {
        int resources = 0;
        int happiness = 0;
        int timeBonus = 0;
        int hiddenObjects = 0;
        int construction = 0;
    };
    ScoreParts GetScoreParts() const;
    // The script's level variables, flags, input groups and commands. Variable names, flag
    // names and "All" ignore case; an unknown variable or command does nothing.
    void SetLevelVariable(const WString& variable, const WString& value);
    void SetFlag(const String& name);
    void ClearFlag(const String& name);
    bool HasFlag(const String& name) const;
    void AllowUserActions(const String& word);
    // The script hands over an argument too; no command reads it.
    void ExecuteLevelCommand(const WString& command, const WString& argument = WString());
    // The goal bookkeeping; ids ignore case.
    Goal* FindGoalById(const String& id) const;
    bool IsOnlyMeetWishesGoalActive() const;
    // Every burning building's fire goes out at once, at no cost.
    void ExtinguishAllBuildings();
    void SetHumansCanWish(bool on);
    // The home's residents lose it and wait for another.
    void EvictBuildingOccupants(Building* building);
    // The next job of a menu-village human; null for none.
    Building* PickVillageTarget();

    // The ground and its companion pictures, from the map or a restore.
    void SetBackgroundImage(const String& name);
    // The picture that is to serve as the ground: the ground with the alpha of its "_splay" or
    // "_" companion, or the ground itself when there is none or the sizes differ.
    Bitmap* MergeBackgroundAlpha(Bitmap* ground, const String& name);

    // False, logged once per level and key, for a divisor that is 0 or less or not finite.
    bool CheckDivisor(const char* key, float value);
    // The screen y of a placement corner, the depth of an entity.
    float GetPlacementDepth(float x, float y) const;
    // The hover colour turns red: the demolish tool over a building that would be pulled down.
    bool IsDemolishWarning(const LevelEntity* entity) const;
    // The region view tints buildings without tag 0.
    bool IsUntaggedInDeveloperView(const LevelEntity* entity) const;

    // Companions (owned).
    Hud* hud = nullptr;
    HintArrowLayer* hintArrowLayer = nullptr;
    LevelTopLayer* topLayer = nullptr;
    LevelBackground* background = nullptr;
    AwardPopup* awardPopup = nullptr;
    LevelEndScreen* levelEndScreen = nullptr;
    ScreenFade* fade = nullptr;
    CharacterDialogPanel* dialogPanel = nullptr;
    GoalProgressListener* goalProgressListener = nullptr;
    GameMenu* gameMenu = nullptr;
    CreditsDialog* creditsDialog = nullptr;

    ItemBonuses itemBonuses;

    // HUD effects per resource type.
    float flashTimers[ResourceTypeCount] = {};
    int lastChanges[ResourceTypeCount] = {};
    float changeTextTimers[ResourceTypeCount] = {};

    // Entities by class (each subclass adds itself when it registers).
    Array<LevelEntity*> humans;
    Array<LevelEntity*> npcs;
    Array<LevelEntity*> livestock;
    Array<LevelEntity*> dragons;
    Array<LevelEntity*> enemies;
    Array<LevelEntity*> theatreActors;
    Array<LevelEntity*> decorEntities;
    Array<LevelEntity*> critters;
    Array<LevelEntity*> flyingDecor;
    Array<LevelEntity*> fireflySwarms;
    Array<LevelEntity*> butterflySwarms;  // kind 14
    Array<LevelEntity*> waves;
    // Every entity added to the level, in order of addition.
    std::list<LevelEntity*> entities;

    Array<Goal*> goals;
    // The goals by id while UpdateGoals runs, null otherwise.
    const GoalIndex* goalIndex = nullptr;
    Array<LevelEntity*> creatures;
    Array<LevelEntity*> enemyEmitters;
    Array<Footprint> footprints;
    std::list<LevelEntity*> collectables;
    std::list<LevelEntity*> collectableEmitters;
    // The piles whose pick-up the player asked for.
    std::list<LevelEntity*> requestedPiles;

    LevelEntity* selectedEntity = nullptr;
    LevelEntity* draggedEntity = nullptr;
    LevelEntity* dropTargetEntity = nullptr;

    ResourceSet productionTotals;

    // Clocks.
    float levelClock = 0;
    float secondClock = 0;
    float presentationClock = 0;
    // Since this screen was made; not saved, so a restored level counts afresh.
    float timeSinceCreated = 0;
    float elapsedPlayTime = 0;
    float expertTime = 0;

    ResourceAmount counters[ResourceTypeCount];

    // Settings from the map.
    bool gameMenuAllowed = true;
    bool waitingForFirstClick = true;
    int decorSetting = 1;
    int roadsSetting = 1;
    Color32 ambientColor{255, 255, 255, 255};
    Color32 lightColor{255, 255, 255, 255};
    float mapScale = 1.0f;

    // Day cycle.
    Array<Color32> dayColors;
    Array<float> stageLengths;
    Array<float> blendTimes;
    int stageIndex = 0;
    bool dayCycleOn = true;
    float stageTimer = 0;
    int rainSetting = 0;
    bool taskFlags[2] = {false, false};
    float dayFraction = 0;
    int dayCount = 0;
    // The map gave an ambient colour: it replaces the first day colour.
    bool mapAmbientGiven = false;

    float gameSpeed = 1.0f;
    float randomFireTimer = 0;

    bool completionStarted = false;
    bool levelComplete = false;
    uint8_t scriptPauseFlag = 0;
    bool toolHidesSelection = false;

    // Added to the main building's tenant limit; the developer key "1" raises it.
    int32_t extraTenantCapacity = 0;
    int villageTier = -1;
    int hiddenObjectScore = 0;
    int constructionSpending = 0;

    int pauseCounter = 0;

    std::list<IntPoint> unblockedCells;
    std::list<IntPoint> secondCells;
    float countdowns[CountdownCount] = {};

    // Ground; the roads' picture is the grid's. The pictures belong to the group
    // "LVL_BACKGROUND", released when the level is detached.
    String backgroundImageName;
    Bitmap* groundImage = nullptr;
    Bitmap* waterfallImage = nullptr;
    // A name + "_splay" picture gave the ground its alpha (not on the menu level).
    bool splayFound = false;
    // The ground has an alpha channel, its own or a merged one; never cleared once set.
    bool waterfallFlag = false;
    // The water animation's clock, running while the waterfall flag is set.
    float waterfallClock = 0;
    float waterAlpha = 1.0f;

    // Zoom into a hidden-object site.
    Building* zoomTarget = nullptr;
    bool zooming = false;
    float zoomFactor = 0;
    Vector2 zoomCentre;

    // Level variables.
    IntRect constructionRestriction;
    // The grid rectangle a script asks the humans to leave (x, y, width, height in cells, edges
    // included); a width of 0 is none. Not saved.
    Rect kickAwayArea;
    int maxUpgradeLevel = -1;
    bool canDemolish = true;
    bool canCancelConstruction = true;
    WString allowedDropTarget;
    bool doNotComplete = false;
    std::list<String> flags;

    Array<int> fingerprint;
    bool restoredFromSave = false;
    GameStateDump dump;
    // What the restore's first pass made, in creation order; ids resolve against it while the
    // restore runs. Emptied when the restore ends: the level owns these entities by then.
    Array<LevelEntity*> restoreList;
    // Those of them not yet handed to the level: a failed restore deletes these.
    Array<LevelEntity*> restoreUnplaced;
    // The humans in the cauldron's and the theatre's three places; null for a free place.
    Human* cauldronPlaces[3] = {};
    Human* theatrePlaces[3] = {};

    // Statistics.
    int happinessCounter = 0;
    bool humansCanWish = true;
    int populationCount = 0;
    float loadingTime = 0;
    int dropCount = 0;
    int buildingClickCount = 0;
    int strikeCount = 0;
    float totalStrikeTime = 0;
    Array<HiddenObjectStats> hiddenObjectStats;

    float lastGainSoundTime = -1000.0f;

    // Tools.
    int toolMode = ToolNone;
    Building* placementGhost = nullptr;
    // The moving corner of a field drag; the ghost's square is the other.
    IntPoint fieldDragCell;
    bool fieldDragging = false;
    bool roadToolActive = false;
    IntPoint roadToolStart;

    // Ambience.
    bool scriptPaused = false;
    bool inputFilterSaved = false;
    bool savedFilterButtons[3] = {false, false, false};
    int32_t savedFilterMask = 0;
    Array<float> fpsSamples;
    bool seagullsOn = false;
    float seagullCountdown = 0;
    bool forestOn = false;
    float forestCountdown = 0;
    bool birdsOn = false;
    float birdsCountdown = 0;

    // Looped sounds.
    SoundChannel* loopChannels[LoopSoundCount] = {};
    float loopVolumes[LoopSoundCount] = {};
    int loopRequests[LoopSoundCount] = {};

    // The won level.
    Widget* wonOverlay = nullptr;
    ParticleEmitter* celebrationEmitters[CelebrationEmitterCount] = {};

    bool expertNoticePlayed = false;
    Thunderstorm* thunderstorm = nullptr;
    SoundChannel* workStartChannel = nullptr;

    // What the map file set beyond the fields above: the file read, the named residents' start
    // points, where newcomers enter the map, the enemies' way points and night mode.
    String mapPath;
    Array<NamedCell> humanStartPoints;
    Array<IntPoint> peopleSpawnPoints;
    Array<NamedCell> wayPoints;
    bool nightMode = false;
    // Reads the map file into this freshly made level; false when the file was damaged
    // (missing, unreadable, not well-formed or cut), which the reader has logged.
    bool LoadMapFromXml(const String& path);
    // The piles, resource emitters and enemy emitters of that name (ignoring case) stop or
    // start waiting for a script.
    void ActivateItems(const String& name);
    void DeactivateItems(const String& name);

    // Set from the application when the main menu starts its live background level.
    bool menuLevel = false;
    // Sort passes of the last frame's draw, all lists together.
    int lastSortPasses = 0;

protected:
    // The dump's sequence after the header; false for a wrong tag or an unresolved name.
    bool LoadDumpBody();
    bool LoadDumpEntities();
    void LoadDumpOverlays();
    // A failed restore: what it made and had not yet handed to the level is deleted.
    void DiscardRestoredEntities();

    // Every listener gets its tick; one may remove itself (or another) while ticking.
    void TickListeners(float dt);
    void DrawLayerMembers(Canvas& canvas, int list);
    void DrawFootprints(Canvas& canvas);
    // The developer keys' cell and region views.
    void DrawDebugViews(Canvas& canvas);
    // Both task flags from the humans' current actions.
    void UpdateTaskFlags();
    void ApplyZoom(Canvas& canvas, const Vector2& about) const;
    void PrepareTrophies();
    // The map's named residents: the main building's occupants in turn, then new ones.
    void SettleNamedResidents();
    void SetUpDayCycle();
    // The stage index into the stages present, and the stage timer from it.
    void ClampDayStage();
    // The light of the day: the ambient colour halfway to white.
    static Color32 LightFrom(const Color32& ambient);
    // The falling flowers and the fireworks of the won level, on the top layer.
    void StartCelebration();
    void FinishFadeOut(int kind);
    void UpdateLoopSound(int slot, float dt);
    // The previews of the tool in use, over the ground.
    void DrawToolPreview(Canvas& canvas);
    // The cells of the rectangle between the two corners, from the bottom-right to the top-left.
    template <class Visit>
    void ForEachCellBackwards(const IntPoint& a, const IntPoint& b, Visit visit);
    // The road-tool cursor position in level coordinates.
    Vector2 GetCursorInLevel() const;
    // Removes the companion from its parent, when it has one.
    static void Detach(Widget* widget);

    // Whether a move of the running sort put first before second.
    bool IsSettledBefore(const LevelEntity* first, const LevelEntity* second) const;
    static uint64_t SortPairKey(const LevelEntity* first, const LevelEntity* second);

    // A member of a draw list as the depth sort compares it.
    struct SortSlot {
        LevelEntity* entity;
        float x, y, width, height, depth;
        bool visible;
        bool IsFlat() const { return width == 0 && height == 0; }
        // other reaches above-left of this one within its extent, so it goes first.
        bool Overlapped(const SortSlot& other) const
        {
            return other.x < x + width && other.y < y + height && (other.x < x || other.y < y);
        }
    };

    LevelEntity* layerHeads[DrawLayerCount] = {};
    std::unordered_set<uint64_t> sortSettled;
    std::vector<SortSlot> sortSlots;
    std::set<std::string> badDivisorsLogged;

    std::list<TickListener*> tickListeners;

    // Level events and triggers; the tools, the selection and dragging.
public:
    // Listeners other than triggers join at the end of the list and leave it wholly: every
    // entry of the pointer goes. Either may happen during a delivery: a listener that joined
    // hears the next event, one that left hears nothing more.
    void AddEventListener(LevelEventListener* listener);
    void RemoveEventListener(LevelEventListener* listener);
    bool HasEventListener(const LevelEventListener* listener) const;

    // Each delivers (code, object) to every listener in the order in which it joined, on the
    // caller's stack. The Entity family first ends the wait for the first click.
    void FireLevelEvent(int32_t code);
    void FireEntityEvent(int32_t code, LevelEntity* entity);
    void FireConstructionEvent(int32_t code, Building* building);
    void FireHumanEvent(int32_t code, Human* human);
    void FireEnemyEvent(int32_t code, Enemy* enemy);
    void FireItemEvent(int32_t code, CollectableResources* pile);
    void FireGoalEvent(int32_t code, Goal* goal);

    // A trigger made from "Family.Event[.Name]" and already held and listening; null, silently,
    // for a text that names no event.
    Trigger* CreateTriggerFromSpec(const String& text);
    // Null for a negative id or none held.
    Trigger* FindTriggerById(int32_t id) const;
    // -1 for none.
    static int32_t GetTriggerId(const Trigger* trigger);
    // Deletes a trigger the level holds; nothing for null or one it does not hold.
    void RemoveTrigger(Trigger* trigger);
    const TriggerArray& GetTriggers() const { return triggers; }

    // The carried object, if any, ends its drag as if dropped.
    void CancelDrag();

protected:
    // Sends to every listener present when the delivery began; entries that leave during one
    // are blanked and go when the outermost delivery ends.
    template <class Deliver>
    void DeliverEvent(Deliver deliver);

    std::list<LevelEventListener*> eventListeners;
    int eventDeliveryDepth = 0;
    TriggerArray triggers;

    // The cell grid, roads, regions and the path search.
public:
    static constexpr int CellSize = 60;

    // Geometry, the cell array and the path-cell array; run by the constructor.
    void BuildGrid();

    // Any coordinate outside the grid yields cell 0, which is forbidden: blocked ground.
    GridCell* GetCell(int x, int y);
    int GetGridWidth() const { return gridWidth; }
    int GetGridHeight() const { return gridHeight; }

    Vector2 GridToScreen(float gx, float gy) const;
    Vector2 PathPointToScreen(const Vector2& point) const { return GridToScreen(point.x, point.y); }
    // The inverse transform, fractional grid coordinates.
    void ScreenToGrid(float sx, float sy, float& gx, float& gy) const;
    Vector2 ScreenToGridPoint(const Vector2& screen) const;
    IntPoint ScreenToCellCoords(float sx, float sy) const;  // truncated toward zero
    IntPoint ScreenToCellFloor(float sx, float sy) const;   // rounded down
    GridCell* GetCellAtScreen(float sx, float sy);
    GridCell* GetCellAtScreenPoint(const Vector2& screen) { return GetCellAtScreen(screen.x, screen.y); }

    void SetRoad(GridCell* cell, bool on);
    void PickRoadTileVariants();
    void DrawRoadTile(Canvas& canvas, float x, float y, int roadBits, Color32 colour, int variant);

    void UpdateReachableArea();
    void FloodFillRegion(int x, int y, int region);

    void PlanRoadToBuilding(Building* building, int limit);
    void ApplyRoadPlan();

    bool IsOverlappedByBuilding(float gx, float gy, float offsetX, float offsetY, float width, float height,
                                float fraction);

    // Waypoints in screen coordinates from the end (first) back towards the start, which is not
    // in the list. A failure leaves the end point alone in the list.
    bool FindPath(Array<Vector2>& points, float startX, float startY, float endX, float endY, Building* start,
                  Building* end);
    // Appends grid points from the goal back to the start, the start included.
    bool SearchPath(Array<Vector2>& points, int startX, int startY, int goalX, int goalY, Building* start,
                    Building* end);
    void RemoveCollinearPathPoints(Array<Vector2>& points, int index, Building* start, Building* end);
    void SmoothPath(Array<Vector2>& points, int index, Building* start, Building* end);
    // Cost of walking straight between two grid points; -1 when blocked.
    float TraceSegment(const Vector2& from, const Vector2& to, Building* start, Building* end);
    PathCell* GetPathNodeClamped(int x, int y);
    static float GetPathLength(const Array<Vector2>& points);
    static float GetPathLengthFrom(const Array<Vector2>& points, const Vector2& position);

    // The buildings.
    std::list<Building*> buildingList;
    Array<Building*> buildingArray;
    Array<Building*> pendingBuildings;  // made by a script and not yet placed
    Building* mainBuilding = nullptr;

    // The road plan of a building being placed and the road tool's route.
    Array<CellRef> roadPlan;
    Array<CellRef> roadToolCells;

    Bitmap* roadsBitmap = nullptr;

protected:
    // What a step onto a road costs against a plain one; 1 (no preference) when the balance
    // value cannot divide, which is logged once per level.
    float RoadCostFactor();
    // Creatures may stand on the cell on a walk that may enter the two buildings.
    bool IsPassable(const GridCell& cell, const Building* start, const Building* end) const;
    // The same without the region, for the thinning's corner test.
    bool IsCornerBlocked(const GridCell& cell, const Building* start, const Building* end) const;

    double rotation = 0;  // radians
    double tilt = 0;
    float basisAx = 0, basisAy = 0;  // per step in grid x
    float basisBx = 0, basisBy = 0;  // per step in grid y
    float cellBoxWidth = 0, cellBoxHeight = 0;
    int gridOriginY = 0, gridOriginX = 0;
    int gridWidth = 0, gridHeight = 0;
    int cellCount = 0;
    Array<PathCell> pathCells;
    Array<GridCell> cells;
    Array<PathNode> openList;
    // Per search: pass() of every cell, so that the inner loop reads one byte.
    Array<uint8_t> pathPassable;
};

// The home village's tier, 0..7, from the current profile's completed levels; 0 without one.
int GetCampaignTier();
