#pragma once
// The full-screen layer the global map lays over itself: Play, Back and Trophy, the strip of
// collected items, the player's rank with its score bar, the pointed level's tooltip, the scroll
// arrows, the tutorial arrows, the loading bar of a starting level, and the zoom of the map's
// picture that carries the player into a level and back out of it. The map owns it; it lies
// above the map while the map shows and above a starting level until its zoom-in ends.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Vector2.h"
#include "Engine/foundation/WString.h"
#include "Engine/runtime/gui/ButtonListener.h"
#include "Engine/runtime/gui/Widget.h"
#include "Game/effects/FadeListener.h"
#include "Game/ui/globalmap/GlobalMapRecords.h"

#include <cstdint>

class GlobalMapScreen;
class ItemsInfoDialog;
class PushButton;
class TrophiesDialog;
class TrophyTooltip;

class GlobalMapHudPanel : public Widget, public ButtonListener, public FadeListener {
public:
    static constexpr int SlotCount = 5;
    enum ButtonId {
        PlayButtonId = 5,
        BackButtonId = 7,
        NextButtonId = 8,
        PreviousButtonId = 9,
        TrophyButtonId = 10,
        RankButtonId = 11,
    };

    explicit GlobalMapHudPanel(GlobalMapScreen* map);
    ~GlobalMapHudPanel() override;

    // The buttons slide out and the panel takes every click until the level starts.
    void BeginLevelStart();
    // The map's picture zooms into (or out of) the screen point.
    void BeginZoomIn(float x, float y);
    void BeginZoomOut(float x, float y);
    void AddTutorialArrow(float x, float y, float angle, float timeout, bool followsMap);
    void ClearTutorialArrows() { tutorialArrows.Clear(); }

    // The rank a score reaches with the thresholds: how many cumulative sums lie strictly
    // below it, at most the last rank; 0 without thresholds.
    static int RankOfScore(int64_t score, const Array<int>& thresholds);
    // The thresholds that count: those above 0.
    static Array<int> RankThresholds();
    // The rank's display name.
    static WString RankTitle(int rank);

    void OnUpdate(float dt) override;
    void OnDraw(Canvas& canvas) override;
    void OnAttached() override;
    void OnDetached() override;
    using ButtonListener::OnButtonDown;
    using ButtonListener::OnButtonUp;
    using ButtonListener::OnClick;
    void OnClick(int id) override;
    void OnButtonDown(int id) override;
    void OnButtonUp(int id) override;

    PushButton* GetButton(int id) const;

    GlobalMapScreen* map;
    // The score the rank bar shows; -1 until the first attach and when a profile becomes current.
    int64_t shownScore = -1;
    bool transitionRunning = false;
    bool arrowsHidden = false;
    WString rankTitle;
    TrophiesDialog* trophiesDialog;  // owned
    float transitionTime = 0;
    uint32_t transitionStartTick = 0;
    float slide = 0;
    float loadingAlpha = 0;
    Vector2 zoomFocus;
    float zoom = 0;
    bool zoomingIn = false;
    bool zoomingOut = false;
    bool zoomSoundPending = true;
    Array<int> items;
    int firstItem = 0;
    PushButton* playButton;
    PushButton* backButton;
    PushButton* nextButton;
    PushButton* previousButton;
    PushButton* trophyButton;
    PushButton* rankButton;
    PushButton* slotButtons[SlotCount];
    ItemsInfoDialog* itemsInfoDialog;  // owned
    TrophyTooltip* trophyTooltip;  // owned
    int pressedItem = -1;
    bool rankPressed = false;
    int64_t totalScore = 0;
    float countTimer = 0;
    float rankFlashTime = 0;
    bool rankFlash = false;
    float barFill = 0;
    float rankEnd = 0;
    float rankStart = 0;
    float countFrom = 0;
    int rankIndex = 0;
    float rankTipAlpha = -0.5f;
    float levelTipAlpha = 0;
    int levelTipLevel = -1;
    Array<GlobalMapPanelStep> tutorialArrows;
    float arrowAlpha = 0;
    float time = 0;

private:
    void PlaceButtons();
    void SetButtonImages();
    void SetButtonsTakeMouse(bool on);
    void CollectItems();
    void SetRank(int rank);
    void ShowItem(int slot);
    bool IsMapIdle() const;
    bool IsTouchMode() const;
    Vector2 Cursor() const;

    void UpdateTutorialArrows(float dt);
    void UpdateLevelTip(float dt);
    void UpdateScore(float dt);
    void UpdateRankTip(float dt);
    // False when the zoom ended and the panel left the tree.
    bool UpdateZoom(float dt);
    void UpdateLevelStart(float dt);
    void UpdateItemHover();

    void DrawZoom(Canvas& canvas);
    void DrawDebugNames(Canvas& canvas);
    void DrawBottomBar(Canvas& canvas);
    void DrawRank(Canvas& canvas);
    void DrawRankTip(Canvas& canvas);
    void DrawScrollArrows(Canvas& canvas);
    void DrawLevelTip(Canvas& canvas);
    void DrawFogPoints(Canvas& canvas);
    void DrawLoadingBar(Canvas& canvas);
    void DrawTutorialArrow(Canvas& canvas);

    // The thresholds of this showing.
    Array<int> thresholds;
};
