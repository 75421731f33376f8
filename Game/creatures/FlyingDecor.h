#pragma once
// Birds and clouds that cross the level map by themselves, leg after leg: each leg starts just
// outside one side of the map, crosses to just outside the other, and is followed by a hidden
// while. A bird flies with its shadow below it and calls now and then.

#include "Engine/foundation/Vector2.h"
#include "Game/creatures/Creature.h"

class Bitmap;
struct DecorDefinition;

class FlyingDecor : public Creature {
public:
    static constexpr int Bird = 0;
    static constexpr int Cloud = 2;
    static constexpr int SplayCloud = 3;
    // The step that stays under every leg: on top again, it chooses the next one.
    static constexpr int32_t NextLeg = 14;

    explicit FlyingDecor(const DecorDefinition* definition);

    void Save(GameStateDump& dump, bool basePass) override;
    void Load(GameStateDump& dump, bool basePass) override;
    void OnPlaced() override;
    // Joins the level's flying decor and finds its clips; leaving takes it out.
    void Register() override;
    void Unregister() override;
    void DrawBody(Canvas& canvas) override;
    void OnActionFinished(const CreatureAction& action) override;
    void StartNextAction() override;
    void UpdateAction(float dt) override;
    AnimationSequence* GetBodyAnimation() override { return moveAnimation; }

    // The first leg, after a hidden while. Not for a decor restored from a save.
    void Start();

    // The x just outside the map's left or right side, for this decor's size.
    float OffMapX(bool right) const;
    // The cloud picture shown now; null for a bird or a missing picture.
    Bitmap* GetCloudImage() const;

    int variant = Bird;
    float scale = 1.0f;
    // The map point of the level file; clouds drift at its height.
    Vector2 homePoint;
    const DecorDefinition* definition = nullptr;
    AnimationSequence* moveAnimation = nullptr;
    AnimationSequence* shadowAnimation = nullptr;
    bool fromRight = true;
    int cloudIndex = 0;  // 0..2
    float shadowDistance = 0;
    float soundTimer = 0;

private:
    void FindClips();
    void ChooseLeg();
    void DrawShadow(Canvas& canvas);
};
