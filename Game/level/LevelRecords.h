#pragma once
// Small records of the level's economy and ground: a creature's footprint, a queued "+N" notice
// of a map object and the bonuses that the player's items give a level.

#include "Engine/foundation/String.h"
#include "Engine/foundation/Vector2.h"

#include <cstdint>

// A footprint left by a walking creature, aged and faded by the level.
struct Footprint {
    float x = 0;
    float y = 0;
    float angle = 0;  // degrees
    float alpha = 255;
    uint8_t leftFoot = 0;
    float age = 0;
    // 0 human, 1 enemy, 2 dino, 3 pig, 4 chicken.
    int imageKind = 0;
};

// A floating gain text queued at a building or a human.
struct ResourceNotice {
    int type = 0;
    float age = 0;
    float delay = 0;
    int amount = 0;
};

// The sixteen item bonuses, each at its neutral value until the items apply.
struct ItemBonuses {
    float walkSpeed = 1.0f;         // Boots, then Whell
    bool recipesBook = false;       // RecipesBook
    float extinguishing = 1.0f;     // Extinguisher
    float woodcutting = 1.0f;       // Saw, then Drill
    float cooking = 1.0f;           // KitchenSpoon, then Thermos
    float wine = 1.0f;              // WineBottle
    float mask = 1.0f;              // Mask
    float rubberDuck = 1.0f;        // RubberDuck
    bool parfume = false;           // Parfume
    int calculator = 0;             // Calculator, truncated
    bool fireworks = false;         // Fireworks
    float watch = 1.0f;             // Watch
    float glove = 1.0f;             // Glove
    float shovel = 1.0f;            // Shovel
    float axe = 1.0f;               // Axe
    float goldStatuette = 1.0f;     // GoldStatuette
};

// A named point of the map: a resident's start or an enemy route's way point.
struct NamedCell {
    String name;
    IntPoint point;
};
