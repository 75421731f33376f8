#pragma once
// One piece of static or animated decor of a level map, described by its decor definition.

#include "Game/level/LevelEntity.h"

struct DecorDefinition;
struct GridCell;

class DecorEntity : public LevelEntity {
public:
    explicit DecorEntity(const DecorDefinition* definition);

    // Joins the level's decor; leaving takes it out.
    void Register() override;
    void Unregister() override;

    float rotation = 0;  // degrees
    float scale = 1.0f;
    GridCell* cell = nullptr;
    const DecorDefinition* definition = nullptr;
    // Made by a building (the cauldron's bowls), which makes it again after a restore.
    bool madeByBuilding = false;
    bool showing = true;
    float fadeSpeed = 1.0f;
    float alpha = 1.0f;
    float animationSpeed = 1.0f;
};
