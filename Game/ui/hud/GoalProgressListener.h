#pragma once
// The HUD's listener of level events: it flies the icon of a goal that an event advanced to the
// goals panel.

class LevelScreen;

class GoalProgressListener {
public:
    explicit GoalProgressListener(LevelScreen* level);
    GoalProgressListener(const GoalProgressListener&) = delete;
    GoalProgressListener& operator=(const GoalProgressListener&) = delete;

    LevelScreen* level;
};
