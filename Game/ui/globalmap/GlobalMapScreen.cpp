// The map's states, its attach and detach, and the road from a click to a running level and back.

#include "Game/ui/globalmap/GlobalMapScreen.h"

#include "Engine/foundation/MathUtils.h"
#include "Engine/foundation/OsServices.h"
#include "Engine/runtime/audio/AudioInterface.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Animation.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/PlayerProfile.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/effects/HighlightRing.h"
#include "Game/effects/ScreenFade.h"
#include "Game/level/LevelScreen.h"
#include "Game/level/LevelTopLayer.h"
#include "Game/ui/frontend/AwardPopup.h"
#include "Game/ui/frontend/MainMenuScreen.h"
#include "Game/ui/frontend/TrophiesDialog.h"
#include "Game/ui/globalmap/GlobalMapHudPanel.h"
#include "Game/ui/hud/CharacterDialogPanel.h"

#include <algorithm>

namespace {

constexpr float ScreenWidth = 1024;
constexpr float ScreenHeight = 768;
constexpr float FadeSeconds = 0.7f;
// Where the walking flag stands on attach when there is no earlier count of completed levels, as
// on a first showing or after ForgetProgress.
const IntPoint WalkerHome{238, 607};

// The flag animation's sequences by name, in the screen's order.
const char* const FlagSequenceNames[GlobalMapScreen::FlagSequenceCount] = {"Complete", "Uncomplete", "Expert",
                                                                           "PinExpert", "PinOther"};

} // namespace

// The panel, fade, ring and pop-ups are created once and live as long as the screen. They join the
// widget tree only when needed, so a non-null pointer does not mean the widget is showing; the
// code checks GetParent for that.
GlobalMapScreen::GlobalMapScreen()
    : hudPanel(new GlobalMapHudPanel(this)),
      awardPopup(new AwardPopup()),
      fade(new ScreenFade(this)),
      ring(new HighlightRing(60, 40)),
      dialogPanel(new CharacterDialogPanel(nullptr))
{
    SetSize(ScreenWidth, ScreenHeight);
    ring->drawnByOwner = true;
    ring->keepWhenFaded = true;
}

GlobalMapScreen::~GlobalMapScreen()
{
    if (parent)
        parent->RemoveChild(this);
    // The children leave the tree before the deletes below, so no child list still points at a
    // sprite, the fade or the ring when it is freed.
    RemoveAllChildren(false, false);
    for (AmbientSprite* sprite : ownedSprites)
        delete sprite;
    ownedSprites.Clear();
    delete fade;
    delete hudPanel;
    delete ring;
    delete dialogPanel;
    delete awardPopup;
    delete snapshot;
    delete seaSound;
}

int GlobalMapScreen::LevelCount() const
{
    return CareerLevels.GetCount();
}

float GlobalMapScreen::GetMapWidth() const
{
    // Sums the loaded pictures from the resource table, not from worldMap, which is null while the
    // map is detached. A missing picture adds nothing, so the width is 0 when none is loaded.
    float width = 0;
    for (const Bitmap* part : ResGlobalMapScreen.worldMap) {
        if (part)
            width += static_cast<float>(part->GetWidth());
    }
    return width;
}

float GlobalMapScreen::GetScrollLimit() const
{
    return std::max(0.0f, GetMapWidth() - ScreenWidth);
}

float GlobalMapScreen::CenteredScroll(float mapX) const
{
    // On a map 3072 wide, x 400 gives 0, x 1500 gives 988, and x 2900 lies past 3072 - 512 = 2560
    // and gives the limit, 2048. On a map narrower than the screen both ends give 0.
    const float half = ScreenWidth / 2;
    if (mapX <= half)
        return 0;
    if (mapX <= GetMapWidth() - half)
        return mapX - half;
    return GetScrollLimit();
}

void GlobalMapScreen::CenterOnLevel(int level)
{
    if (level < 0 || level >= pins.GetCount())
        return;
    scrollX = CenteredScroll(static_cast<float>(pins[level].mapPos.x));
}

bool GlobalMapScreen::IsTrophiesDialogShown() const
{
    return hudPanel->trophiesDialog && hudPanel->trophiesDialog->showing;
}

bool GlobalMapScreen::IsAwardShown() const
{
    return awardPopup->GetParent() != nullptr;
}

bool GlobalMapScreen::IsIdleWithoutPopup() const
{
    return state == 0 && !IsAwardShown();
}

void GlobalMapScreen::ReleaseSnapshot()
{
    delete snapshot;
    // Cleared because this runs repeatedly, before each new picture and on hiding, and the
    // destructor deletes the pointer once more.
    snapshot = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Attach and detach

void GlobalMapScreen::OnAttached()
{
    MyGameApp* app = MyGameApp::Instance;
    tutorialTimer = 0;
    pinHopTime = 0;
    walkerPos = WalkerHome;
    // The dialog panel may still hang under another parent; it is taken off there first so that it
    // has one parent only.
    if (dialogPanel->GetParent() != hudPanel) {
        if (dialogPanel->GetParent())
            dialogPanel->GetParent()->RemoveChild(dialogPanel);
        hudPanel->AddChild(dialogPanel);
    }
    hudPanel->ClearTutorialArrows();
    speakerQueue.Clear();
    textQueue.Clear();
    tutorialActive = false;
    currentSpeaker = String();
    revealTarget = -1;

    receivesMouse = true;
    scrollX = 0;
    leftKeyHeld = rightKeyHeld = false;
    dragging = false;
    firstFrame = true;
    seagullTimer = RandomFloat(10, 20);
    pinHopRunning = pinHopSoundPlayed = false;
    regionRevealRunning = false;
    regionRevealTime = 0;
    walkRunning = false;
    walkTime = 0;

    Animation* flags = ResGlobalMapScreen.flags;
    for (int i = 0; i < FlagSequenceCount; ++i)
        flagSequences[i] = flags ? flags->FindSequence(FlagSequenceNames[i], false) : nullptr;
    for (int i = 0; i < 3; ++i) {
        worldMap[i] = ResGlobalMapScreen.worldMap[i];
        regionOverlay[i] = ResGlobalMapScreen.worldMapOverlay[i];
    }

    delete seaSound;
    seaSound = app ? app->CreateSoundChannel(SndBackgroundSea) : nullptr;
    if (seaSound && seaSound->IsStopped())
        seaSound->Play(true, true);

    // The old count must be read before it is overwritten below. The walking flag starts at the
    // pin that was current then: with 3 levels completed before, that is CareerLevels[3]. A count
    // of -1, or one past the last level, leaves it at WalkerHome.
    const int previous = levelsCompleted;
    if (previous >= 0 && previous < LevelCount())
        walkerPos = CareerLevels[previous].mapPos;
    PlayerProfile* profile = app ? app->currentProfile : nullptr;
    // A damaged profile may count below zero: it has completed nothing.
    levelsCompleted = profile ? std::max(0, static_cast<int>(profile->numCareerLevelsCompleted)) : 0;
    pressedPin = -1;

    // Needs the new levelsCompleted. It also empties the pin array, so the sites have to be read
    // again after it, and it sets the scroll that was zeroed above.
    BuildPins();

    if (chosenLevel < 0)
        chosenLevel = profile ? profile->currentCareerLevel : 0;
    // A choice left from an earlier showing may lie beyond the present progress: level 7 with 3
    // levels completed becomes 3, the current one.
    chosenLevel = std::min(chosenLevel, levelsCompleted);
    pressedPin = std::min(pressedPin, levelsCompleted);
    hoveredPin = std::min(hoveredPin, levelsCompleted);

    state = 0;
    // Arrival needs a level reported as won, a next level to walk to and a count that differs from
    // the last showing. After ForgetProgress the old count is -1, so it differs from any real one.
    const bool arrived = newLevelReached && levelsCompleted < LevelCount() && previous != levelsCompleted;
    // A first showing builds the fog without reveal, unless it follows the level just won: then
    // the fog around the new pin dissolves with the arrivals.
    if (fogLevel < 0)
        fogLevel = arrived ? levelsCompleted : levelsCompleted + 1;

    if (arrived) {
        regionRevealRunning = true;
        regionRevealTime = 0;
        newLevelReached = false;
    }
    // Without an arrival the ring goes straight onto the current pin. With one it is not placed
    // here, and the conversation is queued instead.
    if (!regionRevealRunning)
        PlaceRing();
    else
        QueueConversation();

    // The order matters twice. The sites are appended behind the level pins, so BuildPins must
    // have run; and the fog is made between the ambient sprites that lie below it and the sun
    // beams that lie above it.
    LoadMapData();
    CreateFog();
    LoadMapObjects();

    RequestFocus();
    if (WidgetManager* root = app ? app->GetWidgetManager() : GetManager()) {
        if (hudPanel->GetParent())
            hudPanel->GetParent()->RemoveChild(hudPanel);
        root->AddChild(hudPanel);
    }
    RecomputeTrophyLevels();
    if (app)
        app->AddInputListener(this);
}

void GlobalMapScreen::PlaceRing()
{
    // On attach this runs before the sites are read, so once every level is won there is no pin at
    // this index and no ring appears.
    if (levelsCompleted < 0 || levelsCompleted >= pins.GetCount())
        return;
    if (!ring->GetParent())
        AddChild(ring);
    ring->SetPosition(static_cast<float>(pins[levelsCompleted].mapPos.x),
                      static_cast<float>(pins[levelsCompleted].mapPos.y));
}

void GlobalMapScreen::BuildPins()
{
    // Makes one pin per reached level, so that a pin's index is its career level. With 3 of 10
    // levels completed, pins 0 to 2 are completed or expert, pin 3 is current and the map centres
    // on it. With all 10 completed there is no current pin and the map centres on pin 9.
    MyGameApp* app = MyGameApp::Instance;
    PlayerProfile* profile = app ? app->currentProfile : nullptr;
    pins.Clear();
    const int count = LevelCount();
    for (int i = 0; i < levelsCompleted && i < count; ++i) {
        LevelResult result;
        GlobalMapPin pin;
        pin.kind = profile && profile->GetCareerResult(i, result) && result.isExpertResult ? PinExpert : PinCompleted;
        pin.mapPos = CareerLevels[i].mapPos;
        // Random start times keep the flags from waving in step.
        pin.animTime = RandomFloat(0, 5);
        pins.Add(pin);
    }
    if (levelsCompleted < count) {
        GlobalMapPin pin;
        pin.kind = PinCurrent;
        pin.mapPos = CareerLevels[levelsCompleted].mapPos;
        pin.animTime = RandomFloat(0, 5);
        pins.Add(pin);
        CenterOnLevel(levelsCompleted);
    } else {
        CenterOnLevel(levelsCompleted - 1);
    }
}

void GlobalMapScreen::OnDetached()
{
    MyGameApp* app = MyGameApp::Instance;
    // Must come before the sprites are deleted, since they are children of this widget. OnAttached
    // makes them anew from the map file.
    RemoveAllChildren(false, false);
    for (int i = 0; i < 3; ++i) {
        worldMap[i] = nullptr;
        regionOverlay[i] = nullptr;
    }
    for (AmbientSprite* sprite : ownedSprites)
        delete sprite;
    ownedSprites.Clear();
    // A starting level's zoom-in is drawn by the panel above it.
    if (state != 2 && state != 3 && hudPanel->GetParent())
        hudPanel->GetParent()->RemoveChild(hudPanel);
    if (dialogPanel->GetParent())
        dialogPanel->GetParent()->RemoveChild(dialogPanel);
    // The total is unsigned; capping it at INT64_MAX before the cast keeps a huge score from
    // turning negative.
    if (app && app->currentProfile)
        hudPanel->shownScore = static_cast<int64_t>(std::min<uint64_t>(app->currentProfile->GetTotalScore(), INT64_MAX));
    delete seaSound;
    seaSound = nullptr;
    if (app)
        app->RemoveInputListener(this);
}

// ---------------------------------------------------------------------------------------------
// States

void GlobalMapScreen::EnterState(int newState)
{
    MyGameApp* app = MyGameApp::Instance;
    const bool memoryEfficient = app && app->productSettings.memoryEfficientLoading;
    // Set before the switch because the calls below depend on it: StartLevelWithZoom hides the
    // map, and OnDetached then keeps the panel only in states 2 and 3. The fades that end a state
    // carry its number as their user value, which OnFadeFinished switches on.
    state = newState;
    const Color32 black = Color32::Black(255);
    switch (newState) {
    case 0:
        // Also takes away the transparent veils that keep the mouse off the map.
        if (fade->GetParent())
            fade->GetParent()->RemoveChild(fade);
        break;
    case 1:
        fade->FadeIn(black, FadeSeconds, 1, true);
        break;
    case 2:
    case 3:
        // In memory-efficient mode the screen goes black first, and OnFadeFinished starts the
        // level once the map's pictures can be unloaded. Otherwise the level starts at once under
        // the zoom.
        if (memoryEfficient)
            fade->FadeOut(black, FadeSeconds, newState, true);
        else
            StartLevelWithZoom(newState);
        break;
    case 5:
        fade->FadeOut(black, FadeSeconds, newState, true);
        break;
    case 4: {
        PlayerProfile* profile = app ? app->currentProfile : nullptr;
        int level = profile ? profile->currentCareerLevel : 0;
        // The level just won may still be on screen: the map comes back at its pin.
        if (app && app->currentLevel && app->currentLevel->levelComplete)
            --level;
        // With the profile at level 5 and the won level 4 still on screen, the map returns to pin
        // 4. The limits keep the result within the existing and reached levels, and never below 0.
        level = std::min(level, LevelCount() - 1);
        level = std::min(level, levelsCompleted);
        chosenLevel = std::max(level, 0);
        CenterOnLevel(chosenLevel);
        if (memoryEfficient) {
            fade->FadeIn(black, FadeSeconds, 4, true);
            break;
        }
        // Taken after CenterOnLevel, so the picture and the zoom's focus share one scroll. A pin
        // at x 1500 with the scroll at 988 gives a focus of 512.
        ReleaseSnapshot();
        snapshot = RenderMapTexture();
        const IntPoint at = chosenLevel < pins.GetCount() ? pins[chosenLevel].mapPos : IntPoint(512, 384);
        hudPanel->BeginZoomOut(static_cast<float>(at.x) - scrollX, static_cast<float>(at.y));
        // Transparent and kept: it only keeps the mouse away until the zoom-out ends.
        fade->FadeIn(Color32::Black(0), 0, 0, false);
        break;
    }
    default:
        break;
    }
}

void GlobalMapScreen::StartLevelWithZoom(int newState)
{
    MyGameApp* app = MyGameApp::Instance;
    if (!app)
        return;
    const int level = chosenLevel;
    // The picture and the focus are taken while the map is still attached, because detaching
    // clears its picture pointers and sprites.
    ReleaseSnapshot();
    snapshot = RenderMapTexture();
    const IntPoint at = level >= 0 && level < pins.GetCount() ? pins[level].mapPos : IntPoint(512, 384);
    const float focusX = static_cast<float>(at.x) - scrollX;
    HideGlobalMap();
    if (newState == 3)
        app->StartLevelFromSave(level, true, false);
    else
        app->StartLevel(level, true, false, false);
    LevelScreen* started = app->currentLevel;
    if (!started) {
        // A damaged map starts nothing: no zoom over nothing, the map comes back.
        ReleaseSnapshot();
        if (state == newState)
            state = 0;
        // HideGlobalMap has detached the map by now, so it is attached afresh and fades in through
        // state 1.
        if (!GetParent())
            ShowGlobalMap(false, false);
        return;
    }
    started->StartFade(LevelScreen::FadeContinuedFromSave, nullptr);
    if (WidgetManager* root = app->GetWidgetManager()) {
        // The panel draws the zoom, so it has to lie above the level that has just been started.
        if (hudPanel->GetParent() != root) {
            if (hudPanel->GetParent())
                hudPanel->GetParent()->RemoveChild(hudPanel);
            root->AddChild(hudPanel);
        }
        root->BringToFront(hudPanel);
    }
    fade->FadeOut(Color32::Black(0), 0, 0, false);
    if (fade->GetParent())
        fade->GetParent()->BringToFront(fade);
    hudPanel->BeginZoomIn(focusX, static_cast<float>(at.y));
}

void GlobalMapScreen::OnFadeFinished(int mode, int userValue)
{
    MyGameApp* app = MyGameApp::Instance;
    // The user value is the state that began the fade. The mode is checked as well, so a fade in
    // the other direction changes nothing.
    switch (userValue) {
    case 1:
        if (mode == FadeModeIn)
            state = 0;
        break;
    case 4:
        if (mode == FadeModeIn)
            EnterState(0);
        break;
    case 2:
    case 3:
        if (mode != FadeModeOut || !app)
            break;
        // Idle before the level starts: a level that does not start brings the map back.
        state = 0;
        // Hiding comes before the start so that the map's pictures are unloaded before the level
        // loads. As the state is already 0, OnDetached takes the panel off too.
        HideGlobalMap();
        if (userValue == 3)
            app->StartLevelFromSave(chosenLevel, true, false);
        else
            app->StartLevel(chosenLevel, true, false, false);
        break;
    case 5:
        if (mode != FadeModeOut)
            break;
        state = 0;
        HideGlobalMap();
        ShowMainMenu();
        break;
    default:
        break;
    }
}

void GlobalMapScreen::BeginLevelStart()
{
    // A veil that nothing sees: it only keeps the mouse away from the map and its panel.
    fade->FadeOut(Color32::Black(0), 0, 0, false);
    // Level pins come first in the array, so the pin's index serves as the level number. It is
    // kept in chosenLevel, which StartChosenLevel reads when the panel has finished its part.
    chosenLevel = pressedPin;
    hudPanel->BeginLevelStart();
}

void GlobalMapScreen::StartChosenLevel()
{
    MyGameApp* app = MyGameApp::Instance;
    bool fromSave = false;
    // Only the current level is looked up for a save; a completed level that is played again
    // always starts fresh. An empty path or a missing file also means a fresh start.
    if (app && chosenLevel == levelsCompleted) {
        const String save = app->GetSaveFilePath(false, chosenLevel, false);
        fromSave = !save.IsEmpty() && FileExists(save);
    }
    EnterState(fromSave ? 3 : 2);
}

// ---------------------------------------------------------------------------------------------
// Frames

void GlobalMapScreen::Update(float dt)
{
    // Skipping the base update holds the map still in state 4. The panel hangs under the GUI root,
    // not under the map, so this does not stop its zoom-out.
    if (state != 4)
        Widget::Update(dt);
}

void GlobalMapScreen::OnUpdate(float dt)
{
    UpdateArrival(dt);
    UpdateTutorial(dt);
    UpdateScrolling(dt);
}

// ---------------------------------------------------------------------------------------------
// Showing and hiding

void ShowGlobalMap(bool afterLevel, bool newLevelReached)
{
    MyGameApp* app = MyGameApp::Instance;
    if (!app || !app->globalMapScreen)
        return;
    GlobalMapScreen* map = app->globalMapScreen;
    // The pictures must be loaded, and waited for below, before the map is attached, because
    // OnAttached copies their pointers and reads the flag sequences.
    if (app->productSettings.memoryEfficientLoading)
        app->LoadGlobalMapResources();
    const bool levelsRemain =
        app->currentProfile && app->currentProfile->numCareerLevelsCompleted < CareerLevels.GetCount();
    // Also set before attaching, since OnAttached reads it to decide on the arrival. Without a
    // profile it is false.
    map->newLevelReached = newLevelReached && levelsRemain;
    app->WaitForGlobalMapResources();
    WidgetManager* root = app->GetWidgetManager();
    if (!map->GetParent() && root)
        root->AddChild(map);
    // A leaving level lies under the map; only its top layer's celebration stays above.
    LevelScreen* level = app->currentLevel;
    if (root && level && level->GetParent() && level->topLayer && level->topLayer->GetParent() == root)
        root->PlaceBelow(map, level->topLayer);
    // Comes after attaching: OnAttached resets the state to 0 and builds the pins that state 4
    // centres on and draws into its picture.
    map->EnterState(afterLevel ? 4 : 1);
}

void HideGlobalMap()
{
    MyGameApp* app = MyGameApp::Instance;
    if (!app || !app->globalMapScreen)
        return;
    GlobalMapScreen* map = app->globalMapScreen;
    // Detaching comes first, so that OnDetached drops the map's pointers to the pictures before
    // they are unloaded below.
    if (map->GetParent())
        map->GetParent()->RemoveChild(map);
    if (!app->productSettings.memoryEfficientLoading)
        return;
    // OnDetached leaves the panel up in states 2 and 3; here it goes in any state, because its
    // pictures may go with the map's.
    if (map->hudPanel->GetParent())
        map->hudPanel->GetParent()->RemoveChild(map->hudPanel);
    map->ReleaseSnapshot();
    app->UnloadGlobalMapResources();
}
