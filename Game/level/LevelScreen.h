#pragma once
// One playing level: the widget whose children are the level's map objects, which owns what
// lives in the level and updates and draws it every frame.

#include "Engine/runtime/gui/Widget.h"

#include <list>

class TickListener;

class LevelScreen : public Widget {
public:
    LevelScreen();
    ~LevelScreen() override;

    // The tick list: ticks run every frame, paused or not. A listener joins at the end; removing
    // one that is absent does nothing.
    void AddTickListener(TickListener* listener);
    void RemoveTickListener(TickListener* listener);
    bool HasTickListener(const TickListener* listener) const;

    void Update(float dt) override;

protected:
    // Every listener gets its tick; one may remove itself (or another) while ticking.
    void TickListeners(float dt);

    std::list<TickListener*> tickListeners;

    // Level events and triggers; the tools, the selection and dragging.

    // The cell grid, roads, regions and the path search.
};
