/*
 * Runs a modal menu over a level or hidden-object scene, pausing both while it is up. Showing
 * pauses, saves and lifts the input filter, then starts the swell; each frame's update moves the
 * phase and passes its opacity and scale to the buttons, while drawing applies the same values to
 * the panel. Clicks arrive by id in one handler, including the answers of the confirmation dialog.
 * The buttons are made once and survive detaching, whereas the sparkles and the side-border
 * registration last only while the menu is attached.
 */
#include "Game/ui/controls/GameMenu.h"

#include "Engine/foundation/LocalizedText.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/Formatting.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/effects/DialogSparkles.h"
#include "Game/hiddenobjects/HiddenObjectScreen.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/controls/DialogPopup.h"
#include "Game/ui/controls/MessageDialog.h"
#include "Game/ui/controls/OptionsDialog.h"
#include "Game/ui/controls/PushButton.h"
#include "Platform/window/VirtualKeys.h"

ZV_IMPLEMENT_CLASS(GameMenu, DialogPopup)

namespace {

constexpr float ScreenWidth = 1024;
constexpr float ScreenHeight = 768;
// The pause menu darkens less than the other dialogs.
constexpr int DimAlpha = 100;
const Rect ButtonHitRect(8, 21, 177, 40);

// Buttons start without the mouse; SetControlsTakeMouse gives it to them once the swell reaches
// full size.
PushButton* MakeButton(GameMenu* menu, int id)
{
    auto* button = new PushButton(id, menu);
    button->hasHitRect = true;
    button->hitRect = ButtonHitRect;
    button->receivesMouse = false;
    return button;
}

// The buttons' captions, in screen order.
constexpr const char* CaptionKeys[GameMenu::ButtonCount] = {"GameMenu.Continue", "GameMenu.Restart",
                                                            "GameMenu.BackToMap", "GameMenu.Option", "GameMenu.Exit"};

// This and the two helpers below return null while there is no application object, so callers test
// the result.
LevelScreen* RunningLevel()
{
    return MyGameApp::Instance ? MyGameApp::Instance->currentLevel : nullptr;
}

HiddenObjectScreen* RunningScene()
{
    return MyGameApp::Instance ? MyGameApp::Instance->hiddenObjectScreen : nullptr;
}

WidgetManager* Root()
{
    return MyGameApp::Instance ? MyGameApp::Instance->GetWidgetManager() : nullptr;
}

} // namespace

GameMenu::GameMenu()
{
    SetSize(ScreenWidth, ScreenHeight);
    receivesMouse = false;
    continueButton = MakeButton(this, ContinueId);
    restartButton = MakeButton(this, RestartId);
    backToMapButton = MakeButton(this, BackToMapId);
    optionsButton = MakeButton(this, OptionsId);
    exitButton = MakeButton(this, ExitId);
    layout[0] = continueButton;
    layout[1] = restartButton;
    layout[2] = backToMapButton;
    layout[3] = optionsButton;
    layout[4] = exitButton;
    optionsDialog = new OptionsDialog(MyGameApp::Instance);
}

GameMenu::~GameMenu()
{
    // The menu leaves its parent and the border painters before its buttons go, so neither keeps a
    // pointer to a destroyed menu.
    if (parent)
        parent->RemoveChild(this);
    if (MyGameApp::Instance)
        MyGameApp::Instance->RemoveSideBorderPainter(this);
    for (PushButton* button : layout)
        delete button;
    delete confirmDialog;
    delete optionsDialog;
}

void GameMenu::SetControlsTakeMouse(bool on)
{
    for (PushButton* button : layout)
        button->receivesMouse = on;
}

void GameMenu::Show()
{
    if (LevelScreen* level = RunningLevel())
        level->Pause();
    if (HiddenObjectScreen* scene = RunningScene())
        scene->Pause();
    WidgetManager* root = Root();
    // Remembered so that Hide touches the filter only if it was on when the menu opened; the mask
    // and button flags are saved before the filter is switched off, because Hide needs them to
    // rebuild it.
    savedFilterEnabled = root && root->IsInputFilterEnabled();
    if (savedFilterEnabled) {
        savedFilterMask = root->GetInputFilterGroupMask();
        root->GetInputFilterButtons(savedFilterButtons[0], savedFilterButtons[1], savedFilterButtons[2]);
        root->SetInputFilter(false, true, true, true, 0);
    }
    ShowPopup(root);
}

void GameMenu::Hide()
{
    // The game resumes right away, while the menu is still shrinking; its controls have already
    // lost the mouse, so a late click cannot reach them.
    HidePopup();
    if (LevelScreen* level = RunningLevel())
        level->Resume();
    if (HiddenObjectScreen* scene = RunningScene())
        scene->Resume();
    if (savedFilterEnabled) {
        if (WidgetManager* root = Root())
            root->SetInputFilter(true, savedFilterButtons[0], savedFilterButtons[1], savedFilterButtons[2],
                                 savedFilterMask);
    }
}

void GameMenu::OnKeyDown(int virtualKey)
{
    // Escape is ignored during the swell, while closing and for as long as the phase is below rest
    // (1.2).
    if (!shown || phase < DialogPopupRest || virtualKey != VK_ESCAPE)
        return;
    // Going through the button makes the key obey the same conditions as a mouse click on it.
    if (continueButton->receivesMouse && !continueButton->disabled)
        continueButton->Click();
}

void GameMenu::Confirm(const char* textKey, int yesId)
{
    // One dialog serves both questions and is made on first use.
    if (!confirmDialog)
        confirmDialog = new MessageDialog(this, yesId, RefusedId);
    confirmDialog->SetText(LocalizedText::Get(textKey));
    // The Yes id is set on every call because the dialog may still carry the one from the other
    // question.
    confirmDialog->SetButtonIds(yesId, RefusedId);
    confirmDialog->Show();
}

void GameMenu::OnClick(int id)
{
    LevelScreen* level = RunningLevel();
    switch (id) {
    case ContinueId:
        Hide();
        break;
    case RestartId:
        // The fade is started before Hide resumes the level; without a running level the menu just
        // closes.
        if (level)
            level->StartFade(LevelScreen::FadeRestart, nullptr);
        Hide();
        break;
    case OptionsId:
        // The menu stays open beneath it.
        optionsDialog->Show();
        break;
    case BackToMapId:
        Confirm("GameMenu.DialogExitToGlobalMapMessage", BackToMapConfirmedId);
        break;
    case ExitId:
        Confirm("GameMenu.DialogExitToMainMenuMessage", ExitConfirmedId);
        break;
    case ExitConfirmedId:
        // The menu, the question and the pause stay until the level closes.
        if (level)
            level->StartFade(LevelScreen::FadeQuit, nullptr);
        break;
    // Unlike the confirmed exit, this closes the question and the menu at once, so the level runs
    // again under the fade.
    case BackToMapConfirmedId:
        if (level)
            level->StartFade(LevelScreen::FadeToGlobalMap, nullptr);
        if (confirmDialog)
            confirmDialog->Hide();
        Hide();
        break;
    case RefusedId:
        if (confirmDialog)
            confirmDialog->Hide();
        // The question has had the focus, so the menu takes it back to hear Escape again.
        RequestFocus();
        break;
    default:
        break;
    }
}

void GameMenu::OnAttached()
{
    panelRect = Rect(368, 142, 283, 348);
    if (MyGameApp::Instance)
        MyGameApp::Instance->AddSideBorderPainter(this);
    // The sparkles cover the caption less 10 pixels on each side. For a caption 200 wide, the
    // panel's centre at 509.5 gives a left edge of 509.5 - 100 + 10 = 419.5 and a width of 180.
    // OnDraw places the caption with the same halving, so a change to one needs the other.
    Bitmap* caption = ResHud.gameMenuCaption;
    const int captionWidth = caption ? caption->GetWidth() : 0;
    const int captionHeight = caption ? caption->GetHeight() : 0;
    sparkles = std::make_unique<DialogSparkles>();
    sparkles->Init(panelRect.x + panelRect.width / 2 - static_cast<float>(captionWidth / 2) + 10,
                   panelRect.y + 12 + 10, static_cast<float>(captionWidth - 20), static_cast<float>(captionHeight - 20),
                   4, 1.0f, 5.0f);
    // Offsets from the panel's top: the first four rows are 55 apart and exit is set off by 65.
    // Continue lands at y 142 + 35 = 177, exit at 407.
    const float rows[ButtonCount] = {35, 90, 145, 200, 265};
    for (int i = 0; i < ButtonCount; ++i) {
        PushButton* button = layout[i];
        button->SetImage(i == 0 ? ResHud.gameMenuGreenButton : ResHud.gameMenuCyanButton, true);
        // Looked up when shown: the level that makes the menu may have no texts yet.
        button->SetCaption(LocalizedText::Get(CaptionKeys[i]), FontTrebuchetMSBold10);
        button->SetPosition(panelRect.x + 47, panelRect.y + rows[i]);
        AddChild(button);
    }
}

void GameMenu::OnDetached()
{
    // The question hangs on a parent of its own choosing, so it is taken out separately; otherwise
    // it could stay on screen after the menu is gone.
    if (confirmDialog && confirmDialog->GetParent())
        confirmDialog->GetParent()->RemoveChild(confirmDialog);
    // The buttons are detached but not deleted: layout still points to them for the next
    // OnAttached and for the destructor.
    RemoveAllChildren(false, false);
    if (MyGameApp::Instance)
        MyGameApp::Instance->RemoveSideBorderPainter(this);
    sparkles.reset();
}

void GameMenu::ApplyPhaseToButtons(float alpha, float scale)
{
    const Vector2 centre = panelRect.GetCenter();
    for (PushButton* button : layout) {
        button->alpha = alpha;
        // The pivot is the panel's centre measured from the button's own corner, so all buttons
        // swell about one point together with the panel. For continue at (415, 177) and a centre
        // of (509.5, 316) it is (94.5, 139).
        button->SetScale(scale, Vector2(centre.x - button->rect.x, centre.y - button->rect.y));
    }
}

void GameMenu::OnUpdate(float dt)
{
    if (sparkles)
        sparkles->Update(dt);
    // False means the menu has just left its parent, so there is no layout to update.
    if (!UpdatePopup(dt, MyGameApp::Instance))
        return;
    ApplyPhaseToButtons(MinFloat(phase, 1), PopupScale(phase));
}

void GameMenu::OnDraw(Canvas& canvas)
{
    // The phase runs on to 1.2 but opacity stops at 1. At phase 0.5 the dim is 50, the panel's
    // opacity 127 and the scale 0.65.
    const float alpha = MinFloat(phase, 1);
    const float scale = PopupScale(phase);
    const float width = MyGameApp::Instance ? static_cast<float>(MyGameApp::Instance->GetVirtualWidth()) : ScreenWidth;
    const float height =
        MyGameApp::Instance ? static_cast<float>(MyGameApp::Instance->GetVirtualHeight()) : ScreenHeight;
    // The dim is drawn before the scaling is applied, so it covers the whole virtual screen
    // throughout the swell.
    FillBlack(canvas, Rect(0, 0, width, height), static_cast<int>(alpha * DimAlpha));
    const Vector2 centre = panelRect.GetCenter();
    canvas.PushState();
    canvas.ScaleAbout(scale, scale, centre.x, centre.y);
    const int opacity = static_cast<int>(alpha * 255);
    const Color32 white(255, 255, 255, opacity);
    canvas.DrawImageColored(ResHud.gameMenuDialog, panelRect.x - 27, panelRect.y - 35, white);
    if (Bitmap* caption = ResHud.gameMenuCaption)
        canvas.DrawImageColored(caption, panelRect.x + panelRect.width / 2 - static_cast<float>(caption->GetWidth() / 2),
                                panelRect.y + 12, white);
    if (sparkles)
        sparkles->Draw(&canvas, opacity);
    // The scale must not outlast the panel: the buttons carry their own from ApplyPhaseToButtons.
    canvas.PopState();
}

void GameMenu::DrawSideBorders(Canvas& canvas, const IntRect& left, const IntRect& right)
{
    // The same formula as the dim in OnDraw, so the borders and the screen darken in step.
    const int alpha = static_cast<int>(MinFloat(phase, 1) * DimAlpha);
    FillBlack(canvas, Rect(left), alpha);
    FillBlack(canvas, Rect(right), alpha);
}
