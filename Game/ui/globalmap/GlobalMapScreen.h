#pragma once
// The campaign's world map: three screens' worth of world-map pictures side by side, scrolled
// horizontally, with a pin on every reached level, the hidden-object sites, ambient sprites and
// fog over the land not yet reached. The application owns one; ShowGlobalMap attaches it to the
// GUI root and HideGlobalMap detaches it (there is no screen stack).
//
// So far the map shows its panels and the level pins, takes a click on a pin (or Escape) and
// fades into the level (or the main menu), and comes back from a level with a fade from black.
// Its water, regions, fog, sprites, scrolling, bottom panel, tutorial, awards and the zoom
// transitions come later.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Vector2.h"
#include "Engine/runtime/app/InputListener.h"
#include "Engine/runtime/gui/ButtonListener.h"
#include "Engine/runtime/gui/Widget.h"
#include "Game/effects/FadeListener.h"
#include "Game/ui/globalmap/GlobalMapRecords.h"

#include <cstdint>

class AmbientSprite;
class Canvas;
class AnimationSequence;
class AwardPopup;
class Bitmap;
class CharacterDialogPanel;
class GlobalMapHudPanel;
class HighlightRing;
class ScreenFade;
class SoundChannel;

// A footprint of the walking flag.
struct GlobalMapFootprint {
    int32_t x = 0;
    int32_t y = 0;
    float life = 0;
};

class GlobalMapScreen : public Widget, public ButtonListener, public FadeListener, public InputListener {
public:
    // The flag animation's sequences: "Complete", "Uncomplete", "Expert", "PinExpert", "PinOther".
    static constexpr int FlagSequenceCount = 5;

    GlobalMapScreen();
    ~GlobalMapScreen() override;

    // The next showing does not animate from an old number of completed levels.
    void ForgetProgress() { levelsCompleted = -1; }
    // A transition or animation is running; the panel, the tutorial and the awards wait.
    bool IsBusy() const { return state != 0; }
    // The three world-map pictures' widths together.
    float GetMapWidth() const;
    // Scrolls so that the level's pin stands in the middle, within the map's ends; a level
    // without a pin leaves the scroll as it is.
    void CenterOnLevel(int level);

    // 0 idle, 1 appearing, 2 starting the chosen level, 3 resuming it from its save, 4 back from
    // a level, 5 leaving to the main menu.
    void EnterState(int newState);
    // Hover and press bookkeeping at a point in widget coordinates (idle only).
    void UpdateHover(float x, float y);

    // Widget slots. Nothing moves while the map comes back from a level.
    void Update(float dt) override;
    void OnUpdate(float dt) override;
    void OnDraw(Canvas& canvas) override;
    void OnAttached() override;
    void OnDetached() override;
    void OnKeyDown(int virtualKey) override;
    void OnKeyUp(int virtualKey) override;
    void OnMouseMove(float x, float y) override;
    void OnMouseDown(float x, float y, int button) override;
    void OnMouseUp(float x, float y, int button) override;
    // The application's raw mouse reaches the map through the widget tree only.
    void OnMouseMove(int /*x*/, int /*y*/) override {}
    void OnMouseDown(int /*x*/, int /*y*/, int /*button*/) override {}
    void OnMouseUp(int /*x*/, int /*y*/, int /*button*/) override {}
    void OnFadeFinished(int mode, int userValue) override;

    const ScreenFade* GetFade() const { return fade; }

    float scrollX = 0;
    float targetScrollX = 0;
    GlobalMapHudPanel* hudPanel = nullptr;
    float leftArrowPhase = 0.2f;
    float rightArrowPhase = 0.2f;
    int pressedPin = -1;
    int hoveredPin = -1;
    // The career level that Play or a click starts; -1 until the first attach.
    int chosenLevel = -1;
    // The profile's completed levels at the last attach; -1 before it and after ForgetProgress.
    int levelsCompleted = -1;
    Bitmap* snapshot = nullptr;  // owned
    Array<AmbientSprite*> ownedSprites;
    AwardPopup* awardPopup = nullptr;
    // Set from outside when the expert trophy is earned; the map announces it.
    bool pendingTrophyAward = false;
    bool leftKeyHeld = false;
    bool rightKeyHeld = false;
    bool edgeScrollLeft = false;
    bool edgeScrollRight = false;
    bool dragging = false;
    int dragLastX = 0;
    int dragLastY = 0;
    float scrollVelocity = 0;
    bool leftArrowShown = false;
    bool rightArrowShown = false;
    Bitmap* worldMap[3] = {};
    Bitmap* regionOverlay[3] = {};
    bool firstFrame = false;
    float waterTime = 0;
    int state = 0;
    ScreenFade* fade;
    bool pinHopRunning = false;
    float pinHopTime = 0;
    bool pinHopSoundPlayed = false;
    bool pinHopRingPlaced = false;
    HighlightRing* ring = nullptr;
    int fogLevel = -1;
    SoundChannel* seaSound = nullptr;
    float seagullTimer = 0;
    AnimationSequence* flagSequences[FlagSequenceCount] = {};
    // Level pins first (index = career level), then the hidden-object sites.
    Array<GlobalMapPin> pins;
    Array<GlobalMapPoint> points;
    float tutorialTimer = 0;
    CharacterDialogPanel* dialogPanel = nullptr;
    bool tutorialActive = false;
    bool regionRevealRunning = false;
    float regionRevealTime = 0;
    bool walkRunning = false;
    float walkTime = 0;
    bool newLevelReached = false;
    Array<GlobalMapWayNormal> wayNormals;
    Array<GlobalMapFootprint> footprints;
    float footprintTimer = 0;
    IntPoint walkerPos{238, 607};

private:
    void BuildPins();
    // A released pin: the chosen level starts, from its save when it is the current level and
    // one exists.
    void BeginLevelStart();
    bool IsOnPin(int pin, float x, float y) const;
    void DrawPanels(Canvas& canvas);
    void DrawPin(Canvas& canvas, int index);
    void DrawFrame(Canvas& canvas, int sequence, float time, const IntPoint& at);
    int LevelCount() const;
};

// Shows the map: loads its pictures (memory-efficient mode) and waits for them, then attaches
// it to the GUI root. newLevelReached counts only while career levels remain.
void ShowGlobalMap(bool afterLevel, bool newLevelReached);
// Detaches the map; in memory-efficient mode also drops its snapshot and unloads its pictures.
void HideGlobalMap();
