#pragma once
// What a level feeds every frame, paused or not, with its speed-scaled time step: map objects,
// particle emitters and trails that must keep moving behind the pause menu.

#include <list>

class TickListener {
public:
    virtual ~TickListener() = default;
    virtual void Tick(float dt) = 0;

private:
    friend class LevelScreen;

    // Its entry in the tick list of the level numbered tickOwner (0 for none), so that it
    // leaves in constant time.
    std::list<TickListener*>::iterator tickSlot;
    unsigned tickOwner = 0;
};
