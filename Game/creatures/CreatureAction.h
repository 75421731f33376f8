#pragma once
// One queued step of a creature, and one of its timed states.

#include "Engine/foundation/String.h"
#include "Engine/foundation/Vector2.h"
#include "Engine/foundation/WString.h"

#include <cstdint>

class LevelEntity;
class Trigger;

struct CreatureAction {
    // Step code 6 with no time limit: the blank that a loaded record fills.
    CreatureAction() = default;
    CreatureAction(int32_t taskKind, LevelEntity* target, bool workAtTarget, int32_t stepCode, float duration,
                   int32_t group, bool isMove, float x, float y);

    int32_t stepCode = 6;
    // Positive counts down and ends the step at 0; 0 or negative (-1: unlimited) never ends it.
    float duration = -1.0f;
    int32_t taskKind = 0;
    // A building, or what a step is about: a talk partner, a chased enemy, a pile.
    LevelEntity* target = nullptr;
    bool workAtTarget = false;
    bool isMove = false;
    Vector2 point;
    int32_t group = 0;
    int32_t param = 0;
    int32_t intArgs[4] = {0, 0, 0, 0};
    uint8_t value[4] = {0, 0, 0, 0};
    float floatArgs[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    Trigger* trigger = nullptr;
    String strArgs[2];
    WString textArgs[2];
    LevelEntity* otherTarget = nullptr;
};

struct CreatureStatus {
    CreatureStatus() = default;
    CreatureStatus(int32_t kind, float timeLeft, bool flag) : kind(kind), timeLeft(timeLeft), flag(flag) {}

    int32_t kind = 0;
    // -1: no time limit.
    float timeLeft = -1.0f;
    bool flag = true;
};
