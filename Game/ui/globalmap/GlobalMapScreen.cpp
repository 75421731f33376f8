#include "Game/ui/globalmap/GlobalMapScreen.h"

#include "Engine/foundation/MathUtils.h"
#include "Engine/foundation/OsServices.h"
#include "Engine/runtime/audio/AudioInterface.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/graphics/GraphicsInterface.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Animation.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/PlayerProfile.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/effects/ScreenFade.h"
#include "Game/level/LevelScreen.h"
#include "Game/level/LevelTopLayer.h"
#include "Game/ui/frontend/MainMenuScreen.h"

#include <algorithm>

namespace {

constexpr float ScreenWidth = 1024;
constexpr float ScreenHeight = 768;
constexpr float FadeSeconds = 0.7f;
constexpr int VkEscape = 27;
const IntPoint WalkerHome{238, 607};

// The flag animation's sequences by name, in the screen's order.
const char* const FlagSequenceNames[GlobalMapScreen::FlagSequenceCount] = {"Complete", "Uncomplete", "Expert",
                                                                           "PinExpert", "PinOther"};
enum FlagSequence { FlagComplete = 0, FlagUncomplete = 1, FlagExpert = 2, FlagPinExpert = 3, FlagPinOther = 4 };

// A level pin's hit box around its foot, in map pixels.
constexpr int PinHitLeft = 23;
constexpr int PinHitTop = 80;
constexpr int PinHitWidth = 45;
constexpr int PinHitHeight = 84;

bool IsLevelPin(const GlobalMapPin& pin)
{
    return pin.kind == PinCompleted || pin.kind == PinExpert || pin.kind == PinCurrent;
}

} // namespace

GlobalMapScreen::GlobalMapScreen() : fade(new ScreenFade(this))
{
    SetSize(ScreenWidth, ScreenHeight);
}

GlobalMapScreen::~GlobalMapScreen()
{
    if (parent)
        parent->RemoveChild(this);
    delete fade;
    delete snapshot;
    delete seaSound;
}

int GlobalMapScreen::LevelCount() const
{
    return CareerLevels.GetCount();
}

float GlobalMapScreen::GetMapWidth() const
{
    float width = 0;
    for (const Bitmap* part : ResGlobalMapScreen.worldMap) {
        if (part)
            width += static_cast<float>(part->GetWidth());
    }
    return width;
}

void GlobalMapScreen::CenterOnLevel(int level)
{
    if (level < 0 || level >= pins.GetCount())
        return;
    const float x = static_cast<float>(pins[level].mapPos.x);
    const float mapWidth = GetMapWidth();
    const float half = ScreenWidth / 2;
    if (x <= half)
        scrollX = 0;
    else if (x <= mapWidth - half)
        scrollX = x - half;
    else
        scrollX = mapWidth - ScreenWidth;
}

// ---------------------------------------------------------------------------------------------
// Attach and detach

void GlobalMapScreen::OnAttached()
{
    MyGameApp* app = MyGameApp::Instance;
    tutorialTimer = 0;
    pinHopTime = 0;
    walkerPos = WalkerHome;
    tutorialActive = false;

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

    const int previous = levelsCompleted;
    if (previous >= 0 && previous < LevelCount())
        walkerPos = CareerLevels[previous].mapPos;
    PlayerProfile* profile = app ? app->currentProfile : nullptr;
    // A damaged profile may count below zero: it has completed nothing.
    levelsCompleted = profile ? std::max(0, static_cast<int>(profile->numCareerLevelsCompleted)) : 0;
    pressedPin = -1;

    BuildPins();

    if (chosenLevel < 0)
        chosenLevel = profile ? profile->currentCareerLevel : 0;
    chosenLevel = std::min(chosenLevel, levelsCompleted);
    pressedPin = std::min(pressedPin, levelsCompleted);
    hoveredPin = std::min(hoveredPin, levelsCompleted);

    state = 0;
    if (fogLevel < 0)
        fogLevel = levelsCompleted + 1;

    RequestFocus();
    if (app)
        app->AddInputListener(this);
}

void GlobalMapScreen::BuildPins()
{
    MyGameApp* app = MyGameApp::Instance;
    PlayerProfile* profile = app ? app->currentProfile : nullptr;
    pins.Clear();
    const int count = LevelCount();
    for (int i = 0; i < levelsCompleted && i < count; ++i) {
        LevelResult result;
        GlobalMapPin pin;
        pin.kind = profile && profile->GetCareerResult(i, result) && result.isExpertResult ? PinExpert : PinCompleted;
        pin.mapPos = CareerLevels[i].mapPos;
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
    RemoveAllChildren(false, false);
    for (int i = 0; i < 3; ++i) {
        worldMap[i] = nullptr;
        regionOverlay[i] = nullptr;
    }
    // The map's own sprites come with its map file; none is made yet.
    ownedSprites.Clear();
    delete seaSound;
    seaSound = nullptr;
    if (MyGameApp* app = MyGameApp::Instance)
        app->RemoveInputListener(this);
}

// ---------------------------------------------------------------------------------------------
// States

void GlobalMapScreen::EnterState(int newState)
{
    state = newState;
    const Color32 black = Color32::Black(255);
    switch (newState) {
    case 0:
        if (fade->GetParent())
            fade->GetParent()->RemoveChild(fade);
        break;
    case 1:
        fade->FadeIn(black, FadeSeconds, 1, true);
        break;
    case 2:
    case 3:
    case 5:
        fade->FadeOut(black, FadeSeconds, newState, true);
        break;
    case 4: {
        MyGameApp* app = MyGameApp::Instance;
        PlayerProfile* profile = app ? app->currentProfile : nullptr;
        int level = profile ? profile->currentCareerLevel : 0;
        // The level just won may still be on screen: the map comes back at its pin.
        if (app && app->currentLevel && app->currentLevel->levelComplete)
            --level;
        level = std::min(level, LevelCount() - 1);
        level = std::min(level, levelsCompleted);
        chosenLevel = std::max(level, 0);
        CenterOnLevel(chosenLevel);
        fade->FadeIn(black, FadeSeconds, 4, true);
        break;
    }
    default:
        break;
    }
}

void GlobalMapScreen::OnFadeFinished(int mode, int userValue)
{
    MyGameApp* app = MyGameApp::Instance;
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
    chosenLevel = pressedPin;
    MyGameApp* app = MyGameApp::Instance;
    bool fromSave = false;
    if (app && chosenLevel == levelsCompleted) {
        const String save = app->GetSaveFilePath(false, chosenLevel, false);
        fromSave = !save.IsEmpty() && FileExists(save);
    }
    EnterState(fromSave ? 3 : 2);
}

// ---------------------------------------------------------------------------------------------
// Frames and input

void GlobalMapScreen::Update(float dt)
{
    if (state != 4)
        Widget::Update(dt);
}

void GlobalMapScreen::OnUpdate(float dt)
{
    firstFrame = false;
    waterTime += dt;
    for (GlobalMapPin& pin : pins)
        pin.animTime += dt;
}

bool GlobalMapScreen::IsOnPin(int pin, float x, float y) const
{
    const IntPoint& foot = pins[pin].mapPos;
    const float left = static_cast<float>(foot.x - PinHitLeft) - scrollX;
    const float top = static_cast<float>(foot.y - PinHitTop);
    return x >= left && x < left + PinHitWidth && y >= top && y < top + PinHitHeight;
}

void GlobalMapScreen::UpdateHover(float x, float y)
{
    if (state != 0)
        return;
    MyGameApp* app = MyGameApp::Instance;
    if (hoveredPin >= 0 && (hoveredPin >= pins.GetCount() || !IsOnPin(hoveredPin, x, y))) {
        hoveredPin = pressedPin = -1;
        if (!dragging && app)
            app->SetCursor(1);
    }
    if (hoveredPin >= 0)
        return;
    const int last = std::min({levelsCompleted, LevelCount() - 1, pins.GetCount() - 1});
    for (int i = 0; i <= last; ++i) {
        if (!IsLevelPin(pins[i]) || !IsOnPin(i, x, y))
            continue;
        hoveredPin = i;
        if (app) {
            app->PlaySound(SndMouseEnter);
            if (!dragging)
                app->SetCursor(3);
        }
        break;
    }
}

void GlobalMapScreen::OnMouseMove(float x, float y)
{
    UpdateHover(x, y);
}

void GlobalMapScreen::OnMouseDown(float x, float y, int button)
{
    if (button != 1 || state != 0)
        return;
    UpdateHover(x, y);
    if (hoveredPin >= 0)
        pressedPin = hoveredPin;
}

void GlobalMapScreen::OnMouseUp(float x, float y, int button)
{
    if (button != 1)
        return;
    UpdateHover(x, y);
    dragging = false;
    if (MyGameApp* app = MyGameApp::Instance)
        app->SetCursor(1);
    if (state == 0 && pressedPin >= 0 && pressedPin == hoveredPin)
        BeginLevelStart();
    else
        pressedPin = -1;
}

void GlobalMapScreen::OnKeyDown(int virtualKey)
{
    // Keys arrive through the focus and the application's listeners alike: the state makes the
    // second arrival do nothing.
    if (state != 0 || firstFrame)
        return;
    if (virtualKey == VkEscape)
        EnterState(5);
}

void GlobalMapScreen::OnKeyUp(int /*virtualKey*/) {}

// ---------------------------------------------------------------------------------------------
// Drawing

void GlobalMapScreen::OnDraw(Canvas& canvas)
{
    canvas.PushState();
    canvas.Translate(-scrollX, 0);
    canvas.PushState();
    canvas.SetBlendMode(BLEND_NONE);
    DrawPanels(canvas);
    canvas.PopState();
    // Drawn again over the water, which shows through the panels' transparent sea.
    DrawPanels(canvas);
    for (int i = 0; i < pins.GetCount(); ++i)
        DrawPin(canvas, i);
    canvas.PopState();
}

void GlobalMapScreen::DrawPanels(Canvas& canvas)
{
    float x = 0;
    for (Bitmap* panel : worldMap) {
        if (!panel)
            continue;
        canvas.DrawImage(panel, x, 0);
        x += static_cast<float>(panel->GetWidth());
    }
}

void GlobalMapScreen::DrawFrame(Canvas& canvas, int sequence, float time, const IntPoint& at)
{
    const AnimationSequence* frames = flagSequences[sequence];
    const AnimationFrame* frame = frames ? frames->GetFrameAt(time, true) : nullptr;
    if (!frame || !frame->texture)
        return;
    const IntRect& r = frame->rectangle;
    const Rect source(static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
                      static_cast<float>(r.height));
    canvas.DrawImageRect(frame->texture, source,
                         Rect(static_cast<float>(at.x) + frame->offset.x, static_cast<float>(at.y) + frame->offset.y,
                              source.width, source.height));
}

void GlobalMapScreen::DrawPin(Canvas& canvas, int index)
{
    const GlobalMapPin& pin = pins[index];
    if (!IsLevelPin(pin))
        return;
    canvas.PushState();
    if (index == hoveredPin || index == pressedPin) {
        const float scale = index == pressedPin ? 0.9f : 1.1f;
        canvas.ScaleAbout(scale, scale, static_cast<float>(pin.mapPos.x), static_cast<float>(pin.mapPos.y));
        canvas.SetColorEffect(COLOR_EFFECT_ADD);
        canvas.SetEffectColor(Color32(50, 50, 50, 255));
    }
    // While the flag walks to the new pin, the walking flag stands in for that pin.
    const bool walkerStandsIn = pin.kind == PinCurrent && (regionRevealRunning || walkRunning);
    if (!walkerStandsIn) {
        DrawFrame(canvas, pin.kind == PinExpert ? FlagPinExpert : FlagPinOther, 0, pin.mapPos);
        const int flag = pin.kind == PinExpert ? FlagExpert : pin.kind == PinCurrent ? FlagUncomplete : FlagComplete;
        DrawFrame(canvas, flag, pin.animTime, pin.mapPos);
    }
    canvas.PopState();
}

// ---------------------------------------------------------------------------------------------
// Showing and hiding

void ShowGlobalMap(bool afterLevel, bool newLevelReached)
{
    MyGameApp* app = MyGameApp::Instance;
    if (!app || !app->globalMapScreen)
        return;
    GlobalMapScreen* map = app->globalMapScreen;
    if (app->productSettings.memoryEfficientLoading)
        app->LoadGlobalMapResources();
    const bool levelsRemain =
        app->currentProfile && app->currentProfile->numCareerLevelsCompleted < CareerLevels.GetCount();
    map->newLevelReached = newLevelReached && levelsRemain;
    app->WaitForGlobalMapResources();
    WidgetManager* root = app->GetWidgetManager();
    if (!map->GetParent() && root)
        root->AddChild(map);
    // A leaving level lies under the map; only its top layer's celebration stays above.
    LevelScreen* level = app->currentLevel;
    if (root && level && level->GetParent() && level->topLayer && level->topLayer->GetParent() == root)
        root->PlaceBelow(map, level->topLayer);
    map->EnterState(afterLevel ? 4 : 1);
}

void HideGlobalMap()
{
    MyGameApp* app = MyGameApp::Instance;
    if (!app || !app->globalMapScreen)
        return;
    GlobalMapScreen* map = app->globalMapScreen;
    if (map->GetParent())
        map->GetParent()->RemoveChild(map);
    if (!app->productSettings.memoryEfficientLoading)
        return;
    delete map->snapshot;
    map->snapshot = nullptr;
    app->UnloadGlobalMapResources();
}
