#pragma once
// An actor of the theatre. For now it keeps what a restore makes it with: its theatre.

#include "Game/creatures/Creature.h"

class Building;

class TheatreActor : public Creature {
public:
    // theatre may be null.
    explicit TheatreActor(Building* theatre);

    // Joins the level's theatre actors; leaving takes it out.
    void Register() override;
    void Unregister() override;
    // Its clips come with its own behaviour; until then it draws nothing.
    AnimationSequence* GetBodyAnimation() override { return nullptr; }

    // Takes the stage of a theatre that plays, or leaves it; the shows come with the actor.
    void EnterStage(bool /*fill*/, bool /*constructionRequired*/) {}

    Building* theatre = nullptr;
};
