#pragma once
// The widget that runs one hidden-object scene over a paused level. Each hidden-object site
// owns its screen and attaches it to the GUI root for every exploration; while it is attached
// the application points to it, so that the game menu and the award pop-ups can pause it and a
// quit can record how the showing ended.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/String.h"
#include "Engine/runtime/gui/Widget.h"
#include "Game/hiddenobjects/HiddenObjectStats.h"

#include <cstdint>

class HiddenObjectSite;
class LevelScreen;

class HiddenObjectScreen : public Widget {
    ZV_DECLARE_CLASS(HiddenObjectScreen)

public:
    // The scene of the site's building type; sized to the virtual screen.
    HiddenObjectScreen(const String& scenePath, HiddenObjectSite* owner);
    ~HiddenObjectScreen() override;

    // Counted: each Pause is matched by one Resume; the count never falls below 0.
    void Pause();
    void Resume();
    bool IsPaused() const { return pauseCount > 0; }

    // A showing left by quitting the level or the game: unless the scene is solved, its record
    // ends as "QUITGAME" with the time played so far.
    void RecordQuitExit();

    void OnUpdate(float dt) override;
    void OnAttached() override;
    void OnDetached() override;

    LevelScreen* level = nullptr;
    HiddenObjectSite* site = nullptr;
    // Seconds the screen has run unpaused since it was attached.
    float sceneTime = 0;
    // Solved and waiting for the closing click.
    bool finished = false;
    int32_t pauseCount = 0;
    // Solved in this showing.
    bool done = false;
    // The level's hidden-object records, which every showing appends to; null: none are kept.
    Array<HiddenObjectStats>* statistics = nullptr;

private:
    HiddenObjectStats* CurrentStats() const;
    // After a showing: with memory-efficient loading the scene's group goes, otherwise the
    // devices drop their cached copies.
    void ReleaseSceneMemory();
};
