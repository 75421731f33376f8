/*
 * Runs and draws the fixed layer over the scrolling map: buttons, item strip, rank bar with its
 * counting score, tips and tutorial arrows. OnAttached sets the state from the current profile;
 * OnUpdate advances the timers and alphas, which OnDraw just reads. The value slide, 0 in place
 * and 1 moved out, ties panels, buttons and transitions together. Clicks come to OnClick by button
 * id and act on the map through fields that panel and map share. A level start runs from OnClick
 * through BeginLevelStart and UpdateLevelStart to the map's StartChosenLevel.
 */
#include "Game/ui/globalmap/GlobalMapHudPanel.h"

#include "Engine/foundation/FormatString.h"
#include "Engine/foundation/LocalizedText.h"
#include "Engine/foundation/Log.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/foundation/OsServices.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/graphics/GraphicsInterface.h"
#include "Engine/runtime/gui/Font.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/Balance.h"
#include "Game/app/Formatting.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/PlayerProfile.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/app/UiTextTable.h"
#include "Game/effects/HighlightRing.h"
#include "Game/goals/ResourceTypes.h"
#include "Game/ui/controls/PushButton.h"
#include "Game/ui/frontend/AwardPopup.h"
#include "Game/ui/frontend/ItemsInfoDialog.h"
#include "Game/ui/frontend/SplashScreen.h"
#include "Game/ui/frontend/TrophiesDialog.h"
#include "Game/ui/globalmap/GlobalMapScreen.h"
#include "Game/ui/hud/CharacterDialogPanel.h"
#include "Platform/system/WinTimer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float ScreenWidth = 1024;
constexpr float ScreenHeight = 768;
// How far the panels travel at slide 1. The play button goes from 678 to 828, below the screen's
// 768.
constexpr float SlideDistance = 150;
// The strip's geometry serves the slot buttons, the hover test, the info dialog and the drawing,
// so a change here moves them together.
constexpr float SlotLeft = 222;
constexpr float SlotStep = 110;
constexpr float SlotSize = 95;
constexpr float CountSeconds = 2;
constexpr float RankFlashSeconds = 0.3f;
constexpr float ZoomSpeed = 0.6f;
constexpr float LoadingBarY = 620;
constexpr float LoadingTextY = 656;
constexpr int AlignCentred = 15;
constexpr int MaxRankName = 5;

// Entries of the common UI texts.
constexpr int TextLoadingText = 29;
constexpr int TextLevelNo = 52;
constexpr int TextClickToReplay = 53;
constexpr int TextClickToContinue = 54;
constexpr int TextRankName0 = 60;
constexpr int TextNextRank = 67;
constexpr int TextMaximumRank = 68;
constexpr int TextTotalScore = 69;

const Color32 TipTextColor(97, 63, 15, 255);

// The strip's items, in the order they show; 18, 25 and 26 never do.
constexpr int StripItems[] = {8, 10, 29, 9, 11, 12, 13, 14, 23, 15, 16, 17, 27, 19, 24, 20, 21, 28, 22};

int AlphaOf(float opacity)
{
    return Clamp(static_cast<int>(opacity * 255), 0, 255);
}

// Rounds where AlphaOf cuts: an opacity of 0.999 gives 255 here and 254 there.
int RoundedAlpha(float opacity)
{
    return Clamp(static_cast<int>(Round(opacity * 255)), 0, 255);
}

float WidthOf(const Bitmap* image)
{
    return image ? static_cast<float>(image->GetWidth()) : 0;
}

float HeightOf(const Bitmap* image)
{
    return image ? static_cast<float>(image->GetHeight()) : 0;
}

MyGameApp* App()
{
    return MyGameApp::Instance;
}

PlayerProfile* Profile()
{
    return App() ? App()->currentProfile : nullptr;
}

Color32 WithAlpha(Color32 color, int alpha)
{
    color.a = static_cast<uint8_t>(alpha);
    return color;
}

void DrawCentred(Canvas& canvas, Font* font, const WString& text, float centreX, float y, Color32 color)
{
    // A null font draws nothing, so callers may pass a font resource unchecked.
    if (!font)
        return;
    font->DrawText(&canvas, centreX - static_cast<float>(font->MeasureText(text)) / 2, y, text, color);
}

WString Grouped(int64_t value)
{
    // A negative score shows as 0; cast to unsigned as it is, -1 would become a number of twenty
    // digits.
    return WString(FormatGroupedUInt64(static_cast<uint64_t>(std::max<int64_t>(value, 0)), true));
}

} // namespace

// Makes the buttons and dialogs once; attaching and detaching just move them in and out of the
// widget tree, and the destructor deletes them. The tooltip is read from trophiesDialog, and
// members are initialised in the order of their declaration, so trophiesDialog must be declared
// before trophyTooltip.
GlobalMapHudPanel::GlobalMapHudPanel(GlobalMapScreen* owner)
    : map(owner),
      trophiesDialog(new TrophiesDialog()),
      playButton(new PushButton(PlayButtonId, this)),
      backButton(new PushButton(BackButtonId, this)),
      nextButton(new PushButton(NextButtonId, this)),
      previousButton(new PushButton(PreviousButtonId, this)),
      trophyButton(new PushButton(TrophyButtonId, this)),
      rankButton(new PushButton(RankButtonId, this)),
      itemsInfoDialog(new ItemsInfoDialog()),
      // The dialog's own tooltip: one tooltip shows the trophies.
      trophyTooltip(trophiesDialog->tooltip)
{
    SetSize(ScreenWidth, ScreenHeight);
    // The panel covers the whole screen and would otherwise catch the mouse over the map.
    // BeginLevelStart turns this on for the length of the transition.
    receivesMouse = false;
    // A slot button's id is its slot index, so the ids of the other buttons must lie outside 0 to
    // SlotCount - 1.
    for (int k = 0; k < SlotCount; ++k)
        slotButtons[k] = new PushButton(k, this);
    const auto caption = [](PushButton* button, const char* key, const Rect& hit) {
        button->SetCaption(LocalizedText::Get(key), FontTrebuchetMSBold10);
        button->hasHitRect = true;
        button->hitRect = hit;
    };
    caption(playButton, "GlobalMap.Play", Rect(9, 9, 117, 59));
    caption(backButton, "GlobalMap.Back", Rect(7, 7, 90, 45));
    caption(trophyButton, "GlobalMap.Trophy", Rect(7, 7, 90, 45));
    for (PushButton* arrow : {nextButton, previousButton}) {
        arrow->hasHitRect = true;
        arrow->hitRect = Rect(7, 8, 44, 53);
    }
    // Invisible areas: the panel plays its own sound over them.
    rankButton->SetSize(262, 91);
    rankButton->muted = true;
    for (PushButton* slot : slotButtons) {
        slot->SetSize(SlotSize, SlotSize);
        slot->muted = true;
    }
}

GlobalMapHudPanel::~GlobalMapHudPanel()
{
    if (parent)
        parent->RemoveChild(this);
    // The children leave the list before they are deleted, or it would hold dead pointers. The
    // map's dialogPanel may be among them and isn't this panel's to delete; nor is trophyTooltip,
    // which belongs to trophiesDialog.
    RemoveAllChildren(false, false);
    for (PushButton* button : {playButton, backButton, nextButton, previousButton, trophyButton, rankButton})
        delete button;
    for (PushButton* slot : slotButtons)
        delete slot;
    delete itemsInfoDialog;
    delete trophiesDialog;
}

PushButton* GlobalMapHudPanel::GetButton(int id) const
{
    switch (id) {
    case PlayButtonId:
        return playButton;
    case BackButtonId:
        return backButton;
    case NextButtonId:
        return nextButton;
    case PreviousButtonId:
        return previousButton;
    case TrophyButtonId:
        return trophyButton;
    case RankButtonId:
        return rankButton;
    default:
        return id >= 0 && id < SlotCount ? slotButtons[id] : nullptr;
    }
}

bool GlobalMapHudPanel::IsMapIdle() const
{
    // False without a map too, so code behind a successful call may use map without a check of its
    // own.
    return map && !map->IsBusy();
}

bool GlobalMapHudPanel::IsTouchMode() const
{
    // Without any widget manager the panel behaves as with a mouse.
    const WidgetManager* root = App() ? App()->GetWidgetManager() : GetManager();
    return root && root->IsTouchMode();
}

Vector2 GlobalMapHudPanel::Cursor() const
{
    // Without an app the cursor counts as outside the screen, so none of the hover areas react.
    if (!App())
        return Vector2(-1, -1);
    const IntPoint p = App()->GetCursorPosition(true);
    return Vector2(static_cast<float>(p.x), static_cast<float>(p.y));
}

// ---------------------------------------------------------------------------------------------
// Ranks

Array<int> GlobalMapHudPanel::RankThresholds()
{
    // The values are the widths of the ranks and not running totals. A skipped step moves the
    // later ranks down by one.
    Array<int> kept;
    bool warned = false;
    for (int value : Balance::GlobalMapScoreUpgradeValues) {
        if (value > 0) {
            kept.Add(value);
        } else if (!warned) {
            // A rank of no width would divide the bar by zero.
            Log("warning: GlobalMapScoreUpgradeValues: the rank step %i is not above 0; such steps are skipped.\n",
                value);
            warned = true;
        }
    }
    return kept;
}

int GlobalMapHudPanel::RankOfScore(int64_t score, const Array<int>& values)
{
    // A score exactly on a border still belongs to the lower rank. Steps of 100, 200 and 300 give
    // the borders 100, 300 and 600: a score of 300 is rank 1, 301 is rank 2, and 1000 is held at
    // the last rank, 2. An empty list gives rank 0.
    int rank = 0;
    int64_t sum = 0;
    for (int i = 0; i < values.GetCount(); ++i) {
        sum += values[i];
        if (sum < score)
            ++rank;
    }
    return std::min(rank, std::max(values.GetCount() - 1, 0));
}

WString GlobalMapHudPanel::RankTitle(int rank)
{
    // There are six names, so ranks above 5 share the last one: rank 7 takes text 65.
    return UiTextTable::Get(TextRankName0 + Clamp(rank, 0, MaxRankName));
}

void GlobalMapHudPanel::SetRank(int rank)
{
    // Sets the bounds and the title together, so that they always belong to the same rank. With
    // steps of 100, 200 and 300, rank 1 runs from 100 to 300.
    rankIndex = rank;
    double start = 0;
    for (int i = 0; i < rank && i < thresholds.GetCount(); ++i)
        start += thresholds[i];
    rankStart = static_cast<float>(start);
    // Without thresholds the one rank has no end and its bar stays empty.
    rankEnd = rank < thresholds.GetCount() ? static_cast<float>(start + thresholds[rank]) : rankStart;
    rankTitle = RankTitle(rank);
}

// ---------------------------------------------------------------------------------------------
// Attach and detach

void GlobalMapHudPanel::OnAttached()
{
    PlayerProfile* profile = Profile();
    arrowAlpha = 0;
    // The profile's score is unsigned, so it is capped before the cast; a larger value would turn
    // negative.
    totalScore = profile ? static_cast<int64_t>(std::min<uint64_t>(profile->GetTotalScore(), INT64_MAX)) : 0;
    // The value -1 means that no score has been shown yet, and the first visit shows the total
    // without counting. Later visits keep the old shownScore, so that the points won since then
    // are counted up.
    if (shownScore == -1)
        shownScore = totalScore;
    countFrom = static_cast<float>(shownScore);
    thresholds = RankThresholds();
    // The rank follows the score shown, not the total, so that a rise in rank happens during the
    // counting and can be celebrated.
    SetRank(RankOfScore(shownScore, thresholds));
    countTimer = 0;
    rankFlash = false;
    rankFlashTime = 0;

    receivesMouse = false;
    transitionRunning = false;
    transitionTime = 0;
    slide = 0;
    loadingAlpha = 0;
    zoom = 0;
    zoomingIn = zoomingOut = false;
    zoomSoundPending = true;
    PlaceButtons();
    pressedItem = -1;
    levelTipLevel = -1;
    levelTipAlpha = 0;

    // Must come before the two arrow buttons are set: it fills the list whose length decides about
    // the next button and puts the strip back to its start, where previous has nowhere to go.
    CollectItems();
    SetButtonImages();
    nextButton->SetDisabled(items.GetCount() <= SlotCount);
    previousButton->SetDisabled(true);
    // An empty career has no level for Play to start.
    playButton->SetDisabled(CareerLevels.GetCount() == 0);
    // The last level start turned the mouse off for the buttons, so it has to be turned on again
    // here.
    SetButtonsTakeMouse(true);
    for (PushButton* button : {playButton, backButton, nextButton, previousButton, trophyButton, rankButton}) {
        if (!button->GetParent())
            AddChild(button);
    }
    for (PushButton* slot : slotButtons) {
        if (!slot->GetParent())
            AddChild(slot);
    }
    // The map's speech stays above the buttons.
    if (map && map->dialogPanel && map->dialogPanel->GetParent() != this)
        AddChild(map->dialogPanel);
}

void GlobalMapHudPanel::OnDetached()
{
    // The children are taken out and not deleted, so the next OnAttached can add them again. The
    // dialogs may hang under another widget, so each is removed from whatever parent it has.
    RemoveAllChildren(false, false);
    for (Widget* dialog : {static_cast<Widget*>(itemsInfoDialog), static_cast<Widget*>(trophyTooltip),
                           static_cast<Widget*>(trophiesDialog)}) {
        if (dialog->GetParent())
            dialog->GetParent()->RemoveChild(dialog);
    }
}

void GlobalMapHudPanel::CollectItems()
{
    // The list is emptied before the profile check, so without a profile the strip is empty and
    // doesn't keep another player's items.
    items.Clear();
    firstItem = 0;
    const PlayerProfile* profile = Profile();
    if (!profile)
        return;
    for (int item : StripItems) {
        if (profile->HasItem(item))
            items.Add(item);
    }
}

void GlobalMapHudPanel::SetButtonImages()
{
    const GlobalMapScreenResources& r = ResGlobalMapScreen;
    playButton->SetImage(r.buttonBig, true);
    backButton->SetImage(r.buttonSmall, true);
    trophyButton->SetImage(r.buttonSmall, true);
    // Both arrows share one picture: previous has the left 60 pixels and next the 60 after them.
    nextButton->SetImageStrip(r.inventoryButtons, Rect(60, 0, 60, 70), false);
    previousButton->SetImageStrip(r.inventoryButtons, Rect(0, 0, 60, 70), false);
}

void GlobalMapHudPanel::PlaceButtons()
{
    // The buttons at the bottom go down with the slide and the trophy button goes up. The rank
    // button and the slots are invisible areas and stay. This has to be called after each change
    // of slide, as nothing else moves the buttons.
    const float s = SlideDistance * slide;
    playButton->SetPosition(874, 678 + s);
    backButton->SetPosition(17, 688 + s);
    nextButton->SetPosition(769, 682 + s);
    previousButton->SetPosition(149, 682 + s);
    trophyButton->SetPosition(ScreenWidth - WidthOf(ResGlobalMapScreen.trophiesPanel) + 60, 3 - s);
    rankButton->SetPosition(5, 5);
    for (int k = 0; k < SlotCount; ++k)
        slotButtons[k]->SetPosition(SlotLeft + SlotStep * static_cast<float>(k), ScreenHeight - 98);
}

void GlobalMapHudPanel::SetButtonsTakeMouse(bool on)
{
    for (PushButton* button : {playButton, backButton, nextButton, previousButton, trophyButton, rankButton})
        button->receivesMouse = on;
    for (PushButton* slot : slotButtons)
        slot->receivesMouse = on;
}

// ---------------------------------------------------------------------------------------------
// Transitions

void GlobalMapHudPanel::BeginLevelStart()
{
    // The chosen level must be set before this call, since the map starts scrolling to its pin
    // here. UpdateLevelStart does the rest over the next frames.
    transitionRunning = true;
    transitionStartTick = timeGetTime();
    transitionTime = 0;
    // From here on the panel itself takes the mouse and its buttons don't, so clicks during the
    // transition start nothing else.
    receivesMouse = true;
    loadingAlpha = slide = 0;
    if (map) {
        if (map->ring)
            map->ring->Hide();
        if (map->chosenLevel >= 0 && map->chosenLevel < map->pins.GetCount())
            map->targetScrollX = map->CenteredScroll(static_cast<float>(map->pins[map->chosenLevel].mapPos.x));
    }
    SetButtonsTakeMouse(false);
}

void GlobalMapHudPanel::BeginZoomIn(float x, float y)
{
    // UpdateZoom takes zoom from 0 to 1 about this point. The two zoom flags exclude each other,
    // so starting one direction ends the other.
    zoom = 0;
    zoomFocus = Vector2(x, y);
    zoomingIn = true;
    zoomingOut = false;
}

void GlobalMapHudPanel::BeginZoomOut(float x, float y)
{
    // The opposite way: zoom falls from 1 to 0, and the panels start moved out so that they can
    // slide in near the end.
    zoom = 1;
    zoomFocus = Vector2(x, y);
    zoomingOut = true;
    zoomingIn = false;
    slide = 1;
    PlaceButtons();
}

void GlobalMapHudPanel::AddTutorialArrow(float x, float y, float angle, float timeout, bool followsMap)
{
    GlobalMapPanelStep step;
    step.target = Vector2(x, y);
    step.angle = angle;
    step.timeout = timeout;
    // A timeout of 0 means no time limit; such an arrow stays until the player's action hides it.
    step.hasTimeout = timeout != 0;
    step.followsMap = followsMap;
    tutorialArrows.Add(step);
}

// ---------------------------------------------------------------------------------------------
// Buttons

void GlobalMapHudPanel::OnClick(int id)
{
    // A busy map ignores all buttons of the panel, so no click can start a second action during a
    // change of state.
    if (!map || map->IsBusy())
        return;
    switch (id) {
    case PlayButtonId: {
        const int count = CareerLevels.GetCount();
        if (count == 0)
            return;
        // This just starts the fading; UpdateTutorialArrows removes the arrow once it is
        // invisible.
        arrowsHidden = true;
        map->EndConversationByPlay();
        // The number of levels won is also the index of the next one. With all 40 of 40 won it
        // would point past the end, so the last level, 39, is played again.
        const int level = std::min(std::max(map->levelsCompleted, 0), count - 1);
        map->chosenLevel = map->pressedPin = level;
        trophiesDialog->showing = false;
        BeginLevelStart();
        break;
    }
    case BackButtonId:
        trophiesDialog->showing = false;
        if (map->tutorialActive)
            map->EndConversationByBack();
        map->EnterState(5);
        break;
    case NextButtonId:
        firstItem += 1;
        // At this position the last slot shows the last item, so the strip can't go further. Each
        // arrow enables the other one, because after a step there is a way back.
        if (firstItem >= items.GetCount() - SlotCount)
            nextButton->SetDisabled(true);
        previousButton->SetDisabled(false);
        break;
    case PreviousButtonId:
        firstItem = std::max(firstItem - 1, 0);
        if (firstItem == 0)
            previousButton->SetDisabled(true);
        nextButton->SetDisabled(false);
        break;
    case TrophyButtonId:
        if (trophyTooltip->showing)
            trophyTooltip->Hide();
        if (!trophiesDialog->showing) {
            // While the trophies are open the map below takes no mouse, so pins can't be clicked
            // through the dialog; closing it gives the mouse back.
            map->receivesMouse = false;
            trophiesDialog->Show();
        } else {
            map->receivesMouse = true;
            trophiesDialog->Hide();
        }
        break;
    case RankButtonId:
        rankPressed = !rankPressed;
        break;
    default:
        break;
    }
}

void GlobalMapHudPanel::ShowItem(int slot)
{
    const int index = firstItem + slot;
    if (index < 0 || index >= items.GetCount())
        return;
    // An item already shown returns here, so the sound isn't played again and the dialog isn't
    // opened afresh.
    if (itemsInfoDialog->showing && itemsInfoDialog->item == items[index])
        return;
    if (App())
        App()->PlaySound(SndMouseEnter);
    itemsInfoDialog->Show(items[index]);
    // The dialog's left edge lies 135 left of the slot's centre. For slot 2 the centre is 222 +
    // 220 + 47.5 = 489.5, which gives 354 in whole pixels.
    const float centre = SlotLeft + SlotStep * static_cast<float>(slot) + SlotSize / 2;
    itemsInfoDialog->SetPosition(std::trunc(centre - 135), 535);
    // This is an index into the whole strip and not a slot number, so the enlarged icon stays with
    // its item when the strip moves.
    pressedItem = index;
}

void GlobalMapHudPanel::OnButtonDown(int id)
{
    // Presses and releases stand for pointing on a touch screen; the mouse points by hovering.
    if (!IsTouchMode())
        return;
    if (id >= 0 && id < SlotCount)
        ShowItem(id);
    else if (id == RankButtonId)
        rankPressed = true;
}

void GlobalMapHudPanel::OnButtonUp(int id)
{
    if (!IsTouchMode())
        return;
    if (id >= 0 && id < SlotCount) {
        itemsInfoDialog->Hide();
        // The strip may have moved since the press, and then the mark belongs to another item and
        // stays.
        if (pressedItem == firstItem + id)
            pressedItem = -1;
    } else if (id == RankButtonId) {
        rankPressed = false;
    }
}

// ---------------------------------------------------------------------------------------------
// Frames

void GlobalMapHudPanel::OnUpdate(float dt)
{
    time += dt;
    UpdateTutorialArrows(dt);
    UpdateLevelTip(dt);
    UpdateScore(dt);
    UpdateRankTip(dt);
    // A false result means that the zoom has just ended, the panel has left its parent and the map
    // has changed its state, so the rest of the frame no longer applies.
    if (!UpdateZoom(dt))
        return;
    UpdateLevelStart(dt);
    UpdateItemHover();
}

void GlobalMapHudPanel::UpdateTutorialArrows(float dt)
{
    // While the map is busy, the trophies are open or the tutorial has only just begun, the
    // arrows' clocks stand still, so no time limit runs out unseen.
    if (tutorialArrows.IsEmpty() || !map || map->tutorialTimer <= Balance::TimeAtBeginningOfTutorial - 1 ||
        !IsMapIdle() || trophiesDialog->showing)
        return;
    if (!arrowsHidden) {
        // A fade takes a tenth of a second either way. When the first arrow is gone it leaves the
        // list and the flag is cleared, which lets the next one fade in at its place.
        arrowAlpha = MinFloat(arrowAlpha + 10 * dt, 1);
    } else {
        arrowAlpha -= 10 * dt;
        if (arrowAlpha <= 0) {
            arrowAlpha = 0;
            tutorialArrows.RemoveAt(0);
            arrowsHidden = false;
        }
    }
    for (GlobalMapPanelStep& step : tutorialArrows) {
        if (step.hasTimeout) {
            step.timeout -= dt;
            if (step.timeout < 0) {
                arrowsHidden = true;
                if (PlayerProfile* profile = Profile())
                    profile->SetFlag(4, true);
            }
        }
        step.time += dt;
        // The clock goes round every 5 seconds; DrawTutorialArrow lets the arrow glow from 3 to 5.
        if (step.time > 5)
            step.time = 0;
    }
}

void GlobalMapHudPanel::UpdateLevelTip(float dt)
{
    const int hovered = map ? map->hoveredPin : -1;
    // A tip belongs to one pin until it has faded out. When the mouse moves straight to another
    // pin, the old tip fades first, and the new one can start once levelTipLevel is back at -1.
    const bool pointing = hovered >= 0 && hovered < CareerLevels.GetCount() &&
                          (levelTipLevel == -1 || levelTipLevel == hovered) && IsMapIdle() && !transitionRunning;
    if (pointing) {
        if (levelTipAlpha < 1) {
            levelTipLevel = hovered;
            levelTipAlpha = MinFloat(levelTipAlpha + 6 * dt, 1);
        }
        return;
    }
    // Fading out takes a sixth of a second, like fading in. The level is kept meanwhile, as
    // DrawLevelTip still needs it for the text.
    levelTipAlpha -= 6 * dt;
    if (levelTipAlpha <= 0) {
        levelTipAlpha = 0;
        levelTipLevel = -1;
    }
}

void GlobalMapHudPanel::UpdateScore(float dt)
{
    const bool popup = map && map->IsAwardShown();
    const bool conversation = map && map->tutorialActive && map->levelsCompleted != 1;
    // The counting waits for popups, conversations and the flash of a new rank, so the player can
    // see all of it.
    if (!rankFlash && shownScore < totalScore && IsMapIdle() && !popup && !conversation) {
        countTimer = MinFloat(countTimer + dt, CountSeconds);
        const double from = countFrom;
        // Goes evenly from countFrom to the total within two seconds, however large the gain: from
        // 1000 to 3000 it stands at 1500 after half a second. The capped timer makes it end on the
        // total.
        shownScore = static_cast<int64_t>(from + (static_cast<double>(totalScore) - from) * countTimer / CountSeconds);
    }
    const bool bounded = rankIndex < thresholds.GetCount();
    // RankThresholds keeps steps above 0, so a rank with an end has a width to divide by.
    barFill = bounded ? MinFloat(static_cast<float>((static_cast<double>(shownScore) - rankStart) / (rankEnd - rankStart)), 1)
                      : 0;
    // When the count passes the end of a rank it is held there, the next rank begins, and the rest
    // gets a full two seconds of its own. With steps of 100 and 200 and a count from 50 to 250, it
    // stops at 100 and then runs from 100 to 250. The last rank has no successor and lets the
    // count run on.
    if (bounded && static_cast<double>(shownScore) > rankEnd && !rankFlash && rankIndex < thresholds.GetCount() - 1) {
        shownScore = static_cast<int64_t>(rankEnd);
        rankFlash = true;
        rankFlashTime = 0;
        SetRank(rankIndex + 1);
        if (IsMapIdle() && map->awardPopup)
            map->awardPopup->ShowRankChange(rankTitle);
        countTimer = 0;
        countFrom = rankStart;
    }
    if (rankFlash) {
        rankFlashTime += dt;
        if (rankFlashTime <= RankFlashSeconds) {
            // For 0.3 seconds the full bar drains to empty, which leads over to the start of the
            // new rank. The counting goes on afterwards.
            barFill = 1 - rankFlashTime / RankFlashSeconds;
        } else {
            rankFlash = false;
            countTimer = 0;
        }
    }
}

void GlobalMapHudPanel::UpdateRankTip(float dt)
{
    bool pointing = rankPressed;
    float speed = 9;
    if (!IsTouchMode()) {
        const Vector2 c = Cursor();
        const Bitmap* bar = ResGlobalMapScreen.rankBarEmpty;
        // With a mouse the area of the bar itself counts; on a touch screen it is the pressed
        // button, and the tip fades three times as fast.
        pointing = c.x > 5 && c.x < WidthOf(bar) + 5 && c.y > 5 && c.y < HeightOf(bar);
        speed = 3;
    }
    // The lower limit of -0.5 works as a delay: after a pause the value must first climb back to
    // 0, about 0.17 seconds with a mouse, so the tip doesn't flicker when the cursor just passes
    // over.
    rankTipAlpha = pointing ? MinFloat(rankTipAlpha + speed * dt, 1) : MaxFloat(rankTipAlpha - speed * dt, -0.5f);
}

bool GlobalMapHudPanel::UpdateZoom(float dt)
{
    MyGameApp* app = App();
    if (zoomingIn) {
        // At 0.6 per second a full zoom takes about 1.7 seconds.
        zoom += ZoomSpeed * dt;
        if (zoomSoundPending && zoom >= 0.1f) {
            zoomSoundPending = false;
            if (app)
                app->PlaySound(SndHOZoomIn);
        }
        if (zoom >= 1) {
            zoom = 1;
            zoomingIn = false;
            // The panel leaves its parent before the map changes its state, and the snapshot can
            // go because DrawZoom has no more use for it. The caller must stop after the false
            // result.
            if (parent)
                parent->RemoveChild(this);
            if (map) {
                map->ReleaseSnapshot();
                map->EnterState(0);
            }
            return false;
        }
    }
    if (zoomingOut) {
        zoom -= ZoomSpeed * dt;
        // The last 0.3 of the zoom takes half a second, and so does the slide at 2 per second, so
        // picture and panels come to rest together.
        if (zoom < 0.3f && slide > 0) {
            slide = MaxFloat(slide - 2 * dt, 0);
            PlaceButtons();
        }
        if (zoom <= 0) {
            zoom = 0;
            zoomingOut = false;
            if (map)
                map->ReleaseSnapshot();
            if (app && !app->productSettings.memoryEfficientLoading)
                app->PurgeDeviceMemory();
            if (map)
                map->EnterState(0);
        }
    }
    return true;
}

void GlobalMapHudPanel::UpdateLevelStart(float dt)
{
    if (!transitionRunning || !map)
        return;
    transitionTime += dt;
    slide = MinFloat(slide + 2 * dt, 1);
    PlaceButtons();
    MyGameApp* app = App();
    bool ready = IsMapIdle();
    // With memory-efficient loading an idle map is enough and the level starts at once. Otherwise
    // the start waits until the level data is loaded, the panels are out and the map has scrolled
    // to the pin.
    if (!app || !app->productSettings.memoryEfficientLoading) {
        const bool loaded = !app || app->IsInGameLoaded();
        if (!loaded)
            loadingAlpha = MinFloat(loadingAlpha + 2 * dt, 1);
        else
            loadingAlpha = 0;
        // The scroll is compared for exact equality, so the map's scrolling must end by setting
        // the target itself and not a value close to it.
        ready = ready && loaded && slide >= 1 && loadingAlpha == 0 && map->scrollX == map->targetScrollX;
    }
    if (!ready)
        return;
    // Cleared before the call, so the level can't be started a second time by a later frame.
    transitionRunning = false;
    map->StartChosenLevel();
}

void GlobalMapHudPanel::UpdateItemHover()
{
    // On a touch screen OnButtonDown and OnButtonUp show and hide the item instead.
    if (IsTouchMode() || !IsMapIdle())
        return;
    const Vector2 c = Cursor();
    const float slotHeight = HeightOf(ResGlobalMapScreen.inventorySlot);
    const float slotWidth = WidthOf(ResGlobalMapScreen.inventorySlot);
    const int visible = std::min(items.GetCount() - firstItem, SlotCount);
    for (int k = 0; k < visible; ++k) {
        const float x = SlotLeft + SlotStep * static_cast<float>(k);
        // The same place as in DrawBottomBar, so the sensitive area matches the picture drawn.
        const float y = 765 - slotHeight;
        const bool inside = c.x >= x && c.x < x + slotWidth && c.y >= y && c.y < y + slotHeight;
        const int item = items[firstItem + k];
        const bool showsThis = itemsInfoDialog->showing && itemsInfoDialog->item == item;
        if (!showsThis && inside && !transitionRunning) {
            // A started transition closes an open item and lets no new one open, even with the
            // cursor still on the slot.
            ShowItem(k);
        } else if (showsThis && (!inside || transitionRunning)) {
            itemsInfoDialog->Hide();
            if (pressedItem == firstItem + k)
                pressedItem = -1;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing

void GlobalMapHudPanel::OnDraw(Canvas& canvas)
{
    // Drawn from back to front: the zoom picture lies under the panels, and the tutorial arrow
    // comes last so that nothing drawn here covers it.
    DrawZoom(canvas);
    DrawDebugNames(canvas);
    DrawBottomBar(canvas);
    canvas.DrawImage(ResGlobalMapScreen.trophiesPanel, ScreenWidth - WidthOf(ResGlobalMapScreen.trophiesPanel),
                     -SlideDistance * slide);
    DrawRank(canvas);
    DrawRankTip(canvas);
    DrawScrollArrows(canvas);
    DrawLevelTip(canvas);
    DrawFogPoints(canvas);
    DrawLoadingBar(canvas);
    DrawTutorialArrow(canvas);
}

void GlobalMapHudPanel::DrawZoom(Canvas& canvas)
{
    if ((!zoomingIn && !zoomingOut) || !map || !map->snapshot)
        return;
    canvas.PushState();
    // The picture grows from its normal size at zoom 0 to three times that at zoom 1, about the
    // chosen point.
    canvas.ScaleAbout(1 + 2 * zoom, 1 + 2 * zoom, zoomFocus.x, zoomFocus.y);
    // The picture stays opaque up to half the zoom and then fades: at 0.5 the alpha is 255, at
    // 0.75 it is 127, at 1 it is 0.
    canvas.DrawImageColored(map->snapshot, 0, 0, Color32::White(Clamp(static_cast<int>((1 - zoom) * 510), 0, 255)));
    canvas.PopState();
}

void GlobalMapHudPanel::DrawDebugNames(Canvas& canvas)
{
    MyGameApp* app = App();
    if (!app || !app->debugFlags.mapDebugView || !IsMapIdle() || transitionRunning)
        return;
    const Color32 white(255, 255, 255, 255);
    if (Font* names = FontResource) {
        for (int i = 0; i < map->pins.GetCount() && i < CareerLevels.GetCount(); ++i) {
            const GlobalMapPin& pin = map->pins[i];
            // The level pins stand first and in career order, so the first pin that is neither won
            // nor current ends the names.
            if (pin.kind != PinCompleted && pin.kind != PinExpert && pin.kind != PinCurrent)
                break;
            DrawCentred(canvas, names, FormatWString(u"%hs", CareerLevels[i].name.CStr()),
                        static_cast<float>(pin.mapPos.x) - map->scrollX, static_cast<float>(pin.mapPos.y) - 28, white);
        }
    }
    Font* font = FontTrebuchetMSBold10;
    if (!font)
        return;
    DriverInfo driver;
    if (GraphicsInterface* device = app->GetGraphics())
        device->GetDriverInfo(driver);
    const IntPoint mouse = app->GetCursorPosition(true);
    font->DrawText(&canvas, 36, 112, FormatWString(u"FPS: %0.1f", static_cast<double>(app->GetFps())), white);
    font->DrawText(&canvas, 36, 132,
                   FormatWString(u"Video memory: %0.3f Mb", static_cast<double>(driver.textureMemoryMB * 1024) / 1024), white);
    font->DrawText(&canvas, 36, 152, FormatWString(u"Mouse: (%i, %i)", mouse.x, mouse.y), white);
}

void GlobalMapHudPanel::DrawBottomBar(Canvas& canvas)
{
    const GlobalMapScreenResources& r = ResGlobalMapScreen;
    canvas.PushState();
    canvas.Translate(0, SlideDistance * slide);
    canvas.DrawImage(r.inventoryPanel, 0, ScreenHeight - HeightOf(r.inventoryPanel));
    const float slotHeight = HeightOf(r.inventorySlot);
    const float slotWidth = WidthOf(r.inventorySlot);
    // With fewer items than slots, just the filled slots are drawn.
    const int visible = std::min(items.GetCount() - firstItem, SlotCount);
    for (int k = 0; k < visible; ++k) {
        const float x = SlotLeft + SlotStep * static_cast<float>(k);
        const float y = 765 - slotHeight;
        canvas.DrawImage(r.inventorySlot, x, y);
        const int item = items[firstItem + k];
        // The pictures are counted from the first item type, so the check must come before the
        // subtraction or the index could leave the array.
        Bitmap* icon = IsItemType(item) ? ImgItemPictures[item - FirstItemType] : nullptr;
        if (!icon)
            continue;
        const float ix = x + (slotWidth - WidthOf(icon)) / 2;
        const float iy = y + (slotHeight - HeightOf(icon)) / 2;
        canvas.PushState();
        if (firstItem + k == pressedItem)
            canvas.ScaleAbout(1.1f, 1.1f, ix + WidthOf(icon) / 2, iy + HeightOf(icon) / 2);
        // The inner state ends with the shadow. Multiplied by black, the icon becomes its own
        // outline; drawn half clear and 5 units lower right, it lies as a shadow under the icon,
        // which needs its colours back.
        canvas.PushState();
        canvas.SetColorEffect(COLOR_EFFECT_MULTIPLY);
        canvas.SetEffectColor(Color32(0, 0, 0, 255));
        canvas.DrawImageColored(icon, ix + 5, iy + 5, Color32::White(150));
        canvas.PopState();
        canvas.DrawImage(icon, ix, iy);
        canvas.PopState();
    }
    canvas.PopState();
}

void GlobalMapHudPanel::DrawRank(Canvas& canvas)
{
    const GlobalMapScreenResources& r = ResGlobalMapScreen;
    // The rank bar fades out with the slide instead of moving away.
    const int a = RoundedAlpha(1 - slide);
    const Color32 tint = Color32::White(a);
    canvas.DrawImageColored(r.rankBarEmpty, 5, 5, tint);
    if (Bitmap* full = r.rankBarFull) {
        const float fill = ClampFloat(barFill, 0, 1);
        // The picture is cut to the filled part and drawn at the same width, so the bar is
        // uncovered and not squeezed.
        const float w = WidthOf(full) * fill;
        if (w > 0)
            canvas.DrawImageRectColored(full, Rect(0, 0, w, HeightOf(full)), Rect(79, 21, w, HeightOf(full)), tint);
    }
    if (Font* font = FontTrebuchetMSBold10) {
        // The title is centred on 173 but never starts left of 85, so a long title grows to the
        // right.
        const float left = MaxFloat(173 - static_cast<float>(font->MeasureText(rankTitle)) / 2, 85);
        font->DrawText(&canvas, left, 12, rankTitle, tint);
    }
}

void GlobalMapHudPanel::DrawRankTip(Canvas& canvas)
{
    Bitmap* tip = ResHud.goalTip;
    if (rankTipAlpha <= 0 || !tip)
        return;
    const int a = AlphaOf(rankTipAlpha);
    canvas.DrawImageColored(tip, 95, 60, Color32::White(a));
    Font* font = FontTrebuchetMSBold10;
    const float centre = 95 + WidthOf(tip) / 2;
    const Color32 black(0, 0, 0, a);
    DrawCentred(canvas, font, FillPlaceholder(UiTextTable::Get(TextTotalScore), Grouped(shownScore), "PlayerRank.TotalScore"),
                centre, 65, black);
    // The text for the highest rank comes only once the score has passed the end of the last rank;
    // until then that end is shown as the next goal.
    const bool last = rankIndex >= thresholds.GetCount() - 1;
    const bool beyond = thresholds.IsEmpty() || static_cast<double>(shownScore) > rankEnd;
    const WString next = last && beyond
                             ? UiTextTable::Get(TextMaximumRank)
                             : FillPlaceholder(UiTextTable::Get(TextNextRank), Grouped(static_cast<int64_t>(rankEnd)),
                                               "PlayerRank.NextRank");
    DrawCentred(canvas, font, next, centre, 87, black);
}

void GlobalMapHudPanel::DrawScrollArrows(Canvas& canvas)
{
    Bitmap* arrow = ResGlobalMapScreen.scrollArrow;
    if (!arrow || !map)
        return;
    const float w = WidthOf(arrow);
    const float h = HeightOf(arrow);
    const auto draw = [&](float phase, bool right) {
        // The arrow grows with its phase up to 1.1 and then shrinks again: a phase of 1.6 gives a
        // scale of 0.6.
        const float s = phase <= 1.1f ? phase : 2.2f - phase;
        // Invisible up to a phase of 0.2 and fully opaque from 1.0 on.
        const int a = Clamp(static_cast<int>((phase - 0.2f) * 1.25f * 255), 0, 255);
        if (a == 0)
            return;
        canvas.PushState();
        canvas.ScaleAbout(s, s, right ? ScreenWidth - w - 3 + w / 2 : w / 2 + 3, 384);
        // The one picture points left; a source rectangle with a negative width mirrors it for the
        // right side.
        if (right)
            canvas.DrawImageRectColored(arrow, Rect(w, 0, -w, h), Rect(ScreenWidth + 10 - w, 384 - h / 2, w, h),
                                        Color32::White(a));
        else
            canvas.DrawImageColored(arrow, -10, 384 - h / 2, Color32::White(a));
        canvas.PopState();
    };
    draw(map->leftArrowPhase, false);
    draw(map->rightArrowPhase, true);
}

void GlobalMapHudPanel::DrawLevelTip(Canvas& canvas)
{
    if (levelTipLevel < 0 || levelTipLevel >= CareerLevels.GetCount() || !map)
        return;
    Bitmap* tip = ImgConstructionTipSmall;
    const IntPoint& at = CareerLevels[levelTipLevel].mapPos;
    const float x0 = std::trunc(static_cast<float>(at.x) - map->scrollX);
    const float w = WidthOf(tip);
    const float h = HeightOf(tip);
    // The tip stands on the side of the pin with more room. A pin at 500 has it at 515; a pin at
    // 600 with a tip 150 wide has it at 435.
    const float x = x0 < 512 ? x0 + 15 : x0 - (w + 15);
    const float y = static_cast<float>(at.y) - h / 2 - 38;
    const int a = RoundedAlpha(levelTipAlpha);
    canvas.DrawImageColored(tip, x, y, Color32::White(a));
    Font* font = FontTrebuchetMSBold10;
    if (!font)
        return;
    const Color32 colour = WithAlpha(TipTextColor, a);
    font->DrawTextInRect(&canvas, FormatWString(u"%ls %i", UiTextTable::Get(TextLevelNo).CStr(), levelTipLevel + 1),
                         Rect(x + 12, y + 15, 126, 22), colour, AlignCentred, 0);
    // The index equal to the number of levels won is the level to play next; the others have been
    // won and can be replayed.
    const int text = levelTipLevel == map->levelsCompleted ? TextClickToContinue : TextClickToReplay;
    font->DrawTextInRect(&canvas, UiTextTable::Get(text), Rect(x + 12, y + 37, 126, 22), colour, AlignCentred, 0);
}

void GlobalMapHudPanel::DrawFogPoints(Canvas& canvas)
{
    MyGameApp* app = App();
    if (!app || !app->debugFlags.mapPointsView || !map)
        return;
    const Color32 black(0, 0, 0, 200);
    Font* font = FontTrebuchetMSBold10;
    for (const GlobalMapPoint& point : map->points) {
        const Vector2 centre(point.mapPos.x - map->scrollX, point.mapPos.y);
        if (!std::isfinite(centre.x) || !std::isfinite(centre.y))
            continue;
        // A far-off circle would need more segments than a screen shows.
        canvas.DrawCircle(centre, static_cast<float>(Clamp(point.radius, 0, 4096)), black);
        if (font)
            font->DrawText(&canvas, centre.x, centre.y, FormatWString(u"%i", point.hideWithLvl), black);
    }
}

void GlobalMapHudPanel::DrawLoadingBar(Canvas& canvas)
{
    MyGameApp* app = App();
    Bitmap* bar = ImgLoadingProgressBar;
    if (!bar || (app && app->productSettings.memoryEfficientLoading))
        return;
    Font* font = FontTrebuchetMSBold10;
    // Two stages that exclude each other. While nothing is left to load, an empty bar comes in
    // with the slide; once loadingAlpha is above 0, the bar with the real progress takes its
    // place.
    if (transitionRunning && slide > 0 && loadingAlpha == 0) {
        // With no zoom the alpha follows the slide, so 0.5 gives 127; from a zoom of 0.25 on the
        // bar is gone.
        const int a = Clamp(static_cast<int>(slide * 255 * (1 - 4 * zoom)), 0, 255);
        if (a > 0) {
            DrawLoadingProgressBar(canvas, bar, 0, LoadingBarY, Color32::White(a));
            DrawCentred(canvas, font, FormatWString(u"%ls", UiTextTable::Get(TextLoadingText).CStr()), 512, LoadingTextY,
                        Color32::White(a));
        }
    }
    if (loadingAlpha > 0) {
        const float f = app ? app->GetLevelLoadingProgress() : 0;
        const Color32 tint = Color32::White(AlphaOf(loadingAlpha));
        DrawLoadingProgressBar(canvas, bar, f, LoadingBarY, tint);
        if (font) {
            const WString text = LoadingProgressText(f);
            // Before the first loading display measured it, the text is centred on its own width.
            const float x = LoadingProgressTextX >= 0 ? static_cast<float>(LoadingProgressTextX)
                                                      : 512 - static_cast<float>(font->MeasureText(text)) / 2;
            font->DrawText(&canvas, x, LoadingTextY, text, tint);
        }
    }
    if (transitionRunning && font && app && app->productSettings.cheatsEnabled)
        font->DrawText(&canvas, 475, 15, FormatWString(u"Time: %0.1f", static_cast<double>(transitionTime)),
                       Color32(255, 255, 255, 255));
}

void GlobalMapHudPanel::DrawTutorialArrow(Canvas& canvas)
{
    if (tutorialArrows.IsEmpty() || !IsMapIdle())
        return;
    // Just the first arrow of the list is drawn; the others wait until it is removed.
    const GlobalMapPanelStep& step = tutorialArrows[0];
    Bitmap* image = ImgTutorialArrow;
    // A 0 in either coordinate stands for no target, so such a step takes its turn without a
    // picture.
    if (step.target.x == 0 || step.target.y == 0 || !image)
        return;
    const float T = time;
    // The arrow swings between 15 and 35 units from its target, about once a second.
    const float bob = std::fabs(std::cos(3 * T)) * 20 + 15;
    const float ox = step.followsMap ? map->scrollX : 0;
    const float turn = step.angle + 90;
    const float radians = DegToRad(turn);
    // The tip is set back from the target against the arrow's direction. An angle of 0 gives a
    // turn of 90, so the arrow stands left of the target at the same height. An arrow tied to the
    // map moves with the scroll.
    const Vector2 tip(step.target.x - std::sin(radians) * bob - ox, step.target.y - std::cos(radians) * bob);
    // The arrow swells to at most 1.14 in one direction and shrinks to about 0.82 in the other at
    // the same time, which looks like soft rubber.
    float sx = 1 + 0.07f * std::cos(6 * (T + 0.5f)) + 0.07f;
    float sy = 1 - 1.3f * (sx - 1);
    // The scaling works along the screen's axes, so for an arrow lying on its side the two factors
    // change places.
    if (turn == 90 || turn == 270)
        std::swap(sx, sy);
    const float w = WidthOf(image);
    const float h = HeightOf(image);
    canvas.PushState();
    if (step.time > 3) {
        // One cosine wave over two seconds: no glow at 3, the most, 75, at 4, and none again at 5,
        // where the clock starts over without a jump.
        const int v = Clamp(static_cast<int>(75 * (1 - (1 + std::cos(3.14159265f * (step.time - 3))) / 2)), 0, 255);
        canvas.SetColorEffect(COLOR_EFFECT_ADD);
        canvas.SetEffectColor(Color32(static_cast<uint8_t>(v), static_cast<uint8_t>(v), static_cast<uint8_t>(v), 255));
    }
    canvas.ScaleAbout(sx, sy, tip.x, tip.y - h / 2);
    canvas.DrawImageRotatedColored(image, Rect(-w / 2, -h, w, h), tip.x, tip.y, turn, Color32::White(AlphaOf(arrowAlpha)));
    canvas.PopState();
}
