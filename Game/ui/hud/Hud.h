#pragma once
// The in-level HUD above the level: resource counters, goals, game-speed and menu buttons. It
// reads the level's counters, flash and change timers and task flags, and draws the selected
// entity's HUD information.

#include "Engine/runtime/gui/Widget.h"

class Goal;
class LevelScreen;

class Hud : public Widget {
    ZV_DECLARE_CLASS(Hud)

public:
    static constexpr int HoverAreaCount = 5;

    explicit Hud(LevelScreen* level);

    // Clicks the button at that position of the button list: 0..3 the game speeds, 4 the menu.
    void ClickButton(int index);
    // Whether a goal icon is flying to the goals panel: the goal's, or any for null.
    bool IsGoalIconFlying(const Goal* goal) const;

    LevelScreen* level;
    // One per panel area: the mouse is over it this update.
    bool hoverFlags[HoverAreaCount] = {};
};
