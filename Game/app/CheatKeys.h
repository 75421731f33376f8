#pragma once
// The developer keys: an input listener that exists only when the product allows developer
// keys. It joins the application's input listeners for its whole life. Its level keys act in a
// played level that is neither paused nor in a character dialog; otherwise its global-map keys
// act while the map is shown.

#include "Engine/runtime/app/InputListener.h"

class LevelScreen;
class MyGameApp;

class CheatKeys : public InputListener {
public:
    CheatKeys();
    ~CheatKeys() override;

    void OnKeyDown(int virtualKey) override;

    // The career level that Backspace (back) or Enter (on) goes to from the current one, or -1
    // outside the career and at its ends.
    static int NeighbourLevel(bool back, bool career, int current, int count);
    // Whether the level keys apply to the running level.
    static bool LevelKeysApply(const MyGameApp& app);

private:
    static bool OnLevelKey(MyGameApp& app, LevelScreen& level, int key);
    static bool OnGlobalMapKey(MyGameApp& app, int key);
    static void GoToLevel(MyGameApp& app, bool back);
};
