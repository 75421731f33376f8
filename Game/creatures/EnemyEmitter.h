#pragma once
// An invisible map object that sends enemies into the level on its schedule.

#include "Game/level/LevelEntity.h"

class EnemyEmitter : public LevelEntity {
public:
    EnemyEmitter();

    // Joins the level's enemy emitters; leaving takes it out.
    void Register() override;
    void Unregister() override;
};
