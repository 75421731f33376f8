#pragma once
// A flock of butterflies in three colours over a patch of the level: each flies from point to
// point with a fluttering body above its shadow, now and then lands, rests, and takes off again
// when its rest is over or the pointer or a tribe member comes near. From a map's decor, or the
// Idol's own flock.

#include "Engine/foundation/Array.h"
#include "Game/level/LevelEntity.h"

class AnimationSequence;
struct DecorDefinition;

struct Butterfly {
    float x = 0;  // relative to the swarm's widget
    float y = 0;
    float heading = 0;  // radians
    float targetX = 0;
    float targetY = 0;
    float wantedHeading = 0;
    // The current target is a landing spot.
    bool landing = false;
    float takeOffDistance = 0;
    bool takingOff = false;
    // The target reached last.
    float previousX = 0;
    float previousY = 0;
    int colour = 0;  // 0..2
    float speed = 0;
    int state = 0;  // 0 flying, 1 resting
    float duration = 0;
    float timer = 0;
    float phase = 0;  // 0..1 of the animation
};

class ButterflySwarm : public LevelEntity {
public:
    static constexpr int Colours = 3;
    static constexpr int Directions = 4;
    static constexpr int Flying = 0;
    static constexpr int Resting = 1;
    // A resting butterfly takes off when the pointer comes this close, or a tribe member.
    static constexpr float PointerDistance = 50;
    static constexpr float HumanDistance = 100;

    // radiusX and radiusY are the patch's size (the swarm keeps their halves); lightSpeed and
    // alpha come from the definition and do not change a butterfly.
    ButterflySwarm(int count, int radiusX, int radiusY, int speedMin, int speedMax, const DecorDefinition* definition,
                   float lightSpeed, float alpha);

    // The definition the Idol's flock and a restored flock are made of; null, logged, when
    // "Data/Props.xml" has none, and then no flock is made.
    static const DecorDefinition* FindFlockDefinition();

    // Into and out of the level's butterfly list in place of its tick list.
    void Register() override;
    void Unregister() override;
    // Sorts after the other objects of draw layer 0.
    void OnPlaced() override;
    void OnUpdate(float dt) override;
    void DrawBody(Canvas& canvas) override;

    // 0..3 from a heading in radians: the animation's four directions.
    static int DirectionOf(float heading);

    int count = 0;
    int halfWidth = 0;
    int halfHeight = 0;
    int speedMin = 0;
    int speedMax = 0;
    Array<Butterfly> butterflies;
    // By colour and direction; null where the animation lacks one.
    AnimationSequence* bodySequences[Colours][Directions] = {};
    AnimationSequence* shadowSequences[Colours][Directions] = {};
    float offsetFlying = 0;
    const DecorDefinition* definition = nullptr;
    float lightSpeed = 0;
    float alpha = 0;
    // A building made it and makes it again; the level dump keeps only this flag for it.
    bool madeByBuilding = false;
    bool savedWithLevel = true;

private:
    void FindSequences();
    Vector2 RandomTarget() const;
    void Arrive(Butterfly& butterfly) const;
    bool Disturbed(const Butterfly& butterfly, const Vector2& pointer) const;
    float FlutterHeight(const Butterfly& butterfly, int frames, int frame) const;
    static float ShadowDistance(const Butterfly& butterfly);
};
