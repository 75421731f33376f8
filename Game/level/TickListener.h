#pragma once
// What a level feeds every frame, paused or not, with its speed-scaled time step: map objects,
// particle emitters and trails that must keep moving behind the pause menu.

class TickListener {
public:
    virtual ~TickListener() = default;
    virtual void Tick(float dt) = 0;
};
