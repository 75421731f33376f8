#pragma once
// The performer on a theatre's stage. It never walks and takes no input: it stands in its idle
// clip, dances while the theatre plays to an audience, and fades out and back in as the theatre
// burns and is mended. The theatre decides by the tasks it gives; the actor carries them out.

#include "Game/creatures/Creature.h"

class Building;

class TheatreActor : public Creature {
public:
    // Task kinds.
    static constexpr int32_t Stand = 0;
    static constexpr int32_t Dance = 29;
    static constexpr int32_t Leave = 39;
    static constexpr int32_t ComeBack = 40;

    // theatre may be null (a restore whose theatre is gone).
    explicit TheatreActor(Building* theatre);

    // Joins the level's theatre actors; leaving takes it out.
    void Register() override;
    void Unregister() override;
    void PlanTask(int32_t kind, LevelEntity* target) override;
    void OnActionFinished(const CreatureAction& action) override;
    void UpdateAction(float dt) override;
    AnimationSequence* GetBodyAnimation() override;

    // On the stage of its theatre: hidden at once for a level that starts with the theatre to
    // build (fill and constructionRequired), standing at once for one that starts with it
    // working (fill alone), fading in otherwise.
    void EnterStage(bool fill, bool constructionRequired);

    Building* theatre = nullptr;
    AnimationSequence* idleClip = nullptr;
    AnimationSequence* danceClip = nullptr;
};
