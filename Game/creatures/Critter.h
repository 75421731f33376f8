#pragma once
// A small animal of the level's decor: it roams a rectangle of cells from one random spot to the
// next with short rests, walking, hopping or swimming, and runs away from a click or a tribe
// member that comes near. A flying fish shows its jump and then stays out of sight a while.

#include "Engine/foundation/Rect.h"
#include "Engine/foundation/Vector2.h"
#include "Game/creatures/Creature.h"

#include <cstdint>

struct DecorDefinition;

class Critter : public Creature {
public:
    static constexpr int32_t Walker = 0;
    static constexpr int32_t Swimmer = 1;
    static constexpr int32_t Hopper = 2;
    enum Species : int32_t { Crab, Rabbit, Lizard, Frog, FlyingFish, OtherSpecies };
    // Task kinds.
    static constexpr int32_t Wander = 0;
    static constexpr int32_t Flee = 32;
    // The frame of the flying fish's jump after which it hides.
    static constexpr int HideFrame = 24;

    explicit Critter(const DecorDefinition* definition);

    void OnUpdate(float dt) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void Save(GameStateDump& dump, bool basePass) override;
    void Load(GameStateDump& dump, bool basePass) override;
    void OnPlaced() override;
    // Joins the level's critters and finds its clips; leaving takes it out.
    void Register() override;
    void Unregister() override;
    // A click scares it off, screaming if it is one that screams.
    void OnPress(float x, float y, int button) override;
    void PlanTask(int32_t kind, LevelEntity* target) override;
    void StartNextAction() override;
    void OnAnimationFrame(int frame) override;
    void UpdateAction(float dt) override;
    void OnLevelStarted() override { StartWandering(); }
    float GetMoveSpeed() override;
    float GetAnimationSpeed() override;
    AnimationSequence* GetBodyAnimation() override;

    // The cells around the cell under the level point, radiusX and radiusY cells to each side.
    void SetRoamArea(float x, float y, int radiusX, int radiusY);
    // To a random spot of its area, then on from there.
    void StartWandering();
    // A level point to go to: with spread > 0 first near where it stands. A critter whose area
    // has no free cell leaves the level and gets (0, 0).
    Vector2 PickDestination(float spread);
    // Open ground a critter may stand on.
    static bool IsCritterCell(const GridCell& cell);

    int32_t gait = Walker;
    int32_t species = OtherSpecies;
    IntRect roamArea;
    const DecorDefinition* definition = nullptr;
    AnimationSequence* walkClips[4] = {};
    AnimationSequence* idleClips[4] = {};
    float fleeCheckTimer = 0;
    float hiddenTime = 0;

private:
    void FindClips();
    bool Screams() const { return species == Rabbit || species == Lizard || species == Frog; }
    bool TryFleeTo(const Vector2& point);
    // The spot a critter runs to from a threat at the point: 50 px straight away from it.
    Vector2 FlightPoint(const Vector2& threat) const;
    void QueueWalkTo(Vector2 destination);
};
