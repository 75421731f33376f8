#pragma once
// A pile of resources (or an items chest) on a cell of the map, which humans collect. A pile
// shows one image chosen by its first entry's amount; a chest is animated, opens where it stands
// and spills its contents onto piles around it, or hands its single item to the player at once.

#include "Game/goals/ResourceSet.h"
#include "Game/level/LevelEntity.h"

#include <cstdint>
#include <list>

class AnimationSequence;
class Bitmap;
class Human;
class ParticleEmitter;
class Sound;
struct GridCell;

class CollectableResources : public LevelEntity {
public:
    // Chest states.
    static constexpr int ChestOpening = 0;
    static constexpr int ChestClosed = 1;
    static constexpr int ChestOpen = 2;
    static constexpr int ChestEmpty = 3;

    // dropper: the creature or building that dropped the pile, or null.
    CollectableResources(GridCell* cell, LevelEntity* dropper);
    ~CollectableResources() override;

    // Joins the cell's chain, the level's pile list and the cell's path cost; leaving undoes
    // all of it and lets go of dropper and collector.
    void Register() override;
    void Unregister() override;

    // Adds the set; a pile that then holds no basic resource, or more than one entry, and is
    // not the egg item becomes a chest.
    void AddResources(const ResourceSet& set);
    void MakeItemsChest();
    // While set the pile is hidden and waits for a script to activate it.
    void SetNeedActivate(bool on);
    void SetPickupRequested(bool on);
    // Taken: the pile leaves its lists and fades out, then the level removes it.
    void SetCollected();
    // Lays each entry of the set as a pile of its own on a free neighbouring cell.
    void SpillToNeighbours(const ResourceSet& set);
    // Chooses the human that fetches the pile.
    void SendCollector();

    void OnPress(float x, float y, int button) override;
    void OnRelease(float x, float y, int button) override;
    // A pile answers presses itself, reachable or not: an unreachable one refuses them aloud.
    void OnMouseDown(float x, float y, int button) override;
    void OnMouseUp(float x, float y, int button) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    // Whole units, halves away from zero.
    void SetMapPosition(float x, float y) override;
    void SetMapPosition(const Vector2& point) override { SetMapPosition(point.x, point.y); }
    void OnPlaced() override;
    void OnUpdate(float dt) override;
    void DrawBody(Canvas& canvas) override;
    void Save(GameStateDump& dump, bool basePass) override;
    void Load(GameStateDump& dump, bool basePass) override;

    // The first pile of the cell's chain, the cell's own, or null.
    static CollectableResources* FirstOnCell(const GridCell* cell);
    // A single item (types 8..29) and nothing else: opening hands it over instead of spilling.
    bool HoldsSingleItem() const;
    bool IsCollected() const { return collected; }
    Bitmap* GetImage() const { return image; }
    int GetLabelY() const { return labelY; }

    bool needActivate = false;
    ResourceSet resources;
    // The dropper (not owned): the creature or building that dropped the pile; its link to the
    // pile is cleared when the pile lets go of it.
    LevelEntity* owner = nullptr;
    Human* collector = nullptr;
    GridCell* cell = nullptr;
    bool isChest = false;
    CollectableResources* previousInCell = nullptr;
    CollectableResources* nextInCell = nullptr;

    // The shine sweep.
    float sweepX = 0;
    float sweepY = 0;
    float sweepPhase = 0;
    int sweepDirection = 0;
    int sweepVariant = 0;
    bool sweepActive = false;
    float sweepTimer = 0;
    float sweepDelay = 3.0f;

    bool collected = false;
    float alpha = 1.0f;
    float fadeTime = 0;
    bool pickupRequested = false;

    AnimationSequence* openSequence = nullptr;
    AnimationSequence* idleOpenSequence = nullptr;
    AnimationSequence* emptySequence = nullptr;
    float openProgress = 0;
    float idleOpenProgress = 0;
    int32_t chestState = ChestClosed;

    Bitmap* image = nullptr;
    float appearPhase = 0.2f;
    bool appearing = true;
    float pressPhase = 0;
    int32_t pressState = 0;
    // The unreachable hint: its value, the wait before it shows and its pulse clock.
    float hintValue = 0;
    float hintWait = 0;
    float hintLoop = 0;
    float shudderTime = 0;
    // Owned as a child widget.
    ParticleEmitter* shineEmitter = nullptr;
    int labelY = 0;

private:
    void UpdateLook(const ResourceSet& added);
    void StartShine();
    void RemoveShine();
    void ApplyPathCost(bool on);
    void JoinCell();
    void LeaveCell();
    // Lets go of the dropper and the collector, both told.
    void ReleaseLinks();
    void LeaveRequestedList();
    void JoinCollectables();
    void LeaveCollectables();
    void AssignCollector(Human* human);
    void OpenChest();
    void UpdateHint(float dt);
    void UpdatePress(float dt);
    void UpdateChestState(float dt);
    void UpdateSweep(float dt);
    void UpdateFade(float dt);
    void DrawChest(Canvas& canvas, Color32 color);
    void DrawPile(Canvas& canvas, Color32 color);
    void DrawSweep(Canvas& canvas);
    void DrawMarkers(Canvas& canvas);
    float TimeSinceCreated() const;
    void PlaySound(Sound* sound) const;

    bool pathCostApplied = false;
    bool inChain = false;
    // Its entry in the level's pile list, for leaving it in constant time.
    std::list<LevelEntity*>::iterator collectablesSlot;
    LevelScreen* listedIn = nullptr;
    // Between the base record and the pile's own: the restore sets state, it makes nothing
    // happen (no sound, trophy or collector).
    bool restoring = false;
};
