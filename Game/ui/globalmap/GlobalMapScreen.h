#pragma once
// The campaign's world map: three screens' worth of world-map pictures side by side, scrolled
// horizontally, with animated water, the regions won coloured, a pin on every reached level, the
// hidden-object sites, ambient sprites and fog over the land not yet reached. The application
// owns one; ShowGlobalMap attaches it to the GUI root and HideGlobalMap detaches it (there is no
// screen stack). Its bottom panel (GlobalMapHudPanel) lies over it while it shows and carries
// the player into a level and back with a zoom of the map's picture.
//
// The screen's work is split by what it does: states, attach and level start here, the map file
// in GlobalMapFile.cpp, drawing, fog and arrival animations in GlobalMapDrawing.cpp, input and
// scrolling in GlobalMapInput.cpp, the conversations and awards in GlobalMapTutorial.cpp.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Range.h"
#include "Engine/foundation/String.h"
#include "Engine/foundation/Vector2.h"
#include "Engine/foundation/WString.h"
#include "Engine/runtime/app/InputListener.h"
#include "Engine/runtime/gui/ButtonListener.h"
#include "Engine/runtime/gui/Widget.h"
#include "Game/effects/FadeListener.h"
#include "Game/effects/decor/AmbientSprite.h"
#include "Game/ui/globalmap/GlobalMapRecords.h"

#include <cstdint>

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

// An ambient object of the map file, kept from the file's reading until its sprite is made.
struct GlobalMapObject {
    String name;
    IntPoint mapPos;
    IntRange speed;
    IntPoint spawnSize;
    float rotation = 0;
    float scale = 1;
};

class GlobalMapScreen : public Widget,
                        public ButtonListener,
                        public FadeListener,
                        public InputListener,
                        public AmbientSpriteHost {
public:
    // The flag animation's sequences: "Complete", "Uncomplete", "Expert", "PinExpert", "PinOther".
    static constexpr int FlagSequenceCount = 5;

    GlobalMapScreen();
    ~GlobalMapScreen() override;

    // The next showing does not animate from an old number of completed levels, nor dissolve
    // fog by another player's progress.
    void ForgetProgress()
    {
        levelsCompleted = -1;
        fogLevel = -1;
    }
    // A transition or animation is running; the panel, the tutorial and the awards wait.
    bool IsBusy() const { return state != 0; }
    // The three world-map pictures' widths together.
    float GetMapWidth() const override;
    float GetScrollX() const override { return scrollX; }
    // The farthest scroll: 0 for a map narrower than the screen.
    float GetScrollLimit() const;
    // The scroll that puts a map x in the middle of the screen, within the map's ends.
    float CenteredScroll(float mapX) const;
    // Scrolls so that the level's pin stands in the middle, within the map's ends; a level
    // without a pin leaves the scroll as it is.
    void CenterOnLevel(int level);

    // The map file, read at every attach: the sites, the ambient sprites below the fog, the fog
    // points and the paths; then the sun beams, above the fog. A missing or damaged file is
    // logged once and what was read is kept.
    void LoadMapData();
    void LoadMapObjects();
    // The fog sprites, between the two: around the newly reached pin they dissolve at once.
    void CreateFog();
    // The three fog pictures' mean size (a missing one counts as 0 x 0).
    static Vector2 AverageFogSize();
    // The map's picture as it looks now, for the zoom transitions; the caller owns it.
    Bitmap* RenderMapTexture();
    void DrawWater(Canvas& canvas);
    void ReleaseSnapshot();

    // The panel's level start is over its waiting: the chosen level starts, from its save when
    // it is the current one and has one.
    void StartChosenLevel();
    // A conversation ends through Back or Play.
    void EndConversationByBack();
    void EndConversationByPlay();
    // The trophies dialog shows.
    bool IsTrophiesDialogShown() const;
    // The map's award pop-up is up.
    bool IsAwardShown() const;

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

    // The map file; a test may point it elsewhere.
    String mapFilePath = "Data/GlobalMap.xml";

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
    CharacterDialogPanel* dialogPanel = nullptr;  // owned
    bool tutorialActive = false;
    // The conversation's lines waiting: who speaks and the text key.
    Array<String> speakerQueue;
    Array<WString> textQueue;
    String currentSpeaker;
    bool firstLineShown = false;
    // The career level whose surroundings the conversation uncovers; -1 none.
    int revealTarget = -1;
    bool regionRevealRunning = false;
    float regionRevealTime = 0;
    bool walkRunning = false;
    float walkTime = 0;
    bool newLevelReached = false;
    Array<GlobalMapWayNormal> wayNormals;
    Array<GlobalMapFootprint> footprints;
    float footprintTimer = 0;
    IntPoint walkerPos{238, 607};

    // Ambient objects read, waiting for their sprites: the sun beams come after the fog.
    Array<GlobalMapObject> pendingSunBeams;
    // The newest showing's conversation: the number of levels won when it was queued.
    int conversationLevel = 0;

    // The map file's bounds.
    static constexpr int MaxSprites = 1000;
    // Fog images whose step is below this make no fog.
    static constexpr int MinFogStep = 8;

private:
    void BuildPins();
    // A released pin: the input-blocking veil goes up and the panel's level start begins.
    void BeginLevelStart();
    // Zooms into the chosen pin over the new level, or brings the map back when it did not start.
    void StartLevelWithZoom(int newState);
    bool IsOnPin(int pin, float x, float y) const;
    void DrawPanels(Canvas& canvas, Bitmap* const (&panels)[3]);
    void DrawRegions(Canvas& canvas);
    void DrawPin(Canvas& canvas, int index);
    void DrawFrame(Canvas& canvas, int sequence, float time, const IntPoint& at);
    void DrawFootprints(Canvas& canvas);
    void DrawWalker(Canvas& canvas);
    // Attaches and owns a sprite made from the map file or the fog.
    void AdoptSprite(AmbientSprite* sprite);
    void MakeObjectSprite(const GlobalMapObject& object);
    // The update steps, in their order.
    void UpdateArrival(float dt);
    void UpdateTutorial(float dt);
    void UpdateScrolling(float dt);
    void UpdateScrollArrows(float dt);
    void Drag(float mouseX);
    // The conversation holds its next line while the panel speaks, before its start time or
    // under the trophies dialog.
    bool ConversationWaits() const;
    void ShowNextLine();
    // Once the last line has gone: its speaker leaves and the conversation counts as finished.
    void EndConversationWhenSpoken();
    void LiftFog();
    void QueueConversation();
    void RecomputeTrophyLevels();
    void PlaceRing();
    int LevelCount() const;
    bool IsIdleWithoutPopup() const;
};

// Shows the map: loads its pictures (memory-efficient mode) and waits for them, then attaches
// it to the GUI root. newLevelReached counts only while career levels remain.
void ShowGlobalMap(bool afterLevel, bool newLevelReached);
// Detaches the map; in memory-efficient mode also drops its snapshot and unloads its pictures.
void HideGlobalMap();
