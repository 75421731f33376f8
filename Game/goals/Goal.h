#pragma once
// One goal of a level: what the level keeps, tells when it is shown and evaluates every frame.
// The goal kinds derive from it.

#include "Engine/foundation/String.h"

class LevelScreen;

class Goal {
public:
    enum State { Open = 0, Complete = 1, CompletedNow = 2, Reopened = 3 };

    Goal(LevelScreen* level, int kind);
    virtual ~Goal();
    Goal(const Goal&) = delete;
    Goal& operator=(const Goal&) = delete;

    // Per-frame evaluation while started; sets CompletedNow on completion, Complete afterwards.
    virtual void Update(float dt);
    // The level has been attached to the GUI root.
    virtual void OnLevelAttached();

    LevelScreen* level;
    String id;
    int kind;
    int state = Open;
    bool started = false;
    bool stopped = false;
    bool invisible = false;
    // Started by an NPC's script, not by the level.
    bool dontAutoStart = false;
};
