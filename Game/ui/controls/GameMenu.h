#pragma once
// The in-level pause menu: continue, restart, back to the global map, options and exit to the
// main menu, from top to bottom. While it is open the level and a running hidden-object scene
// are paused and the GUI input filter is lifted; closing it resumes them and puts the filter
// back as it was. The two ways out ask first, through one Yes/No question; leaving and
// restarting go through the level's fade, which does the work when it has faded out.
//
// It pops up and closes like the message dialogs and darkens the screen and the side borders,
// a little less than they do.

#include "Engine/foundation/Rect.h"
#include "Engine/runtime/gui/ButtonListener.h"
#include "Game/ui/controls/DialogPopup.h"
#include "Game/app/SideBorderPainter.h"

#include <cstdint>
#include <memory>

class DialogSparkles;
class MessageDialog;
class OptionsDialog;
class PushButton;

class GameMenu : public DialogPopup, public ButtonListener, public SideBorderPainter {
    ZV_DECLARE_CLASS(GameMenu)

public:
    enum ButtonId {
        ContinueId = 0,
        RestartId = 1,
        OptionsId = 2,
        BackToMapId = 3,
        ExitId = 4,
        ExitConfirmedId = 5,
        BackToMapConfirmedId = 6,
        RefusedId = 7,
    };
    static constexpr int ButtonCount = 5;

    GameMenu();
    ~GameMenu() override;

    // Pauses what runs, lifts the input filter and opens the menu (or brings it to the front).
    void Show();
    // Resumes what runs, restores the filter and starts closing.
    void Hide();

    void OnUpdate(float dt) override;
    void OnDraw(Canvas& canvas) override;
    void OnAttached() override;
    void OnDetached() override;
    // Escape continues, once the opening has finished.
    void OnKeyDown(int virtualKey) override;
    using ButtonListener::OnClick;
    void OnClick(int id) override;
    void DrawSideBorders(Canvas& canvas, const IntRect& left, const IntRect& right) override;

    MessageDialog* GetConfirmDialog() const { return confirmDialog; }

    PushButton* continueButton;
    PushButton* restartButton;
    PushButton* backToMapButton;
    PushButton* optionsButton;
    PushButton* exitButton;
    Rect panelRect;
    // Stays null, and the Options button disabled, until the game has an options dialog.
    OptionsDialog* optionsDialog = nullptr;
    MessageDialog* confirmDialog = nullptr;
    bool savedFilterEnabled = false;
    bool savedFilterButtons[3] = {false, false, false};
    int32_t savedFilterMask = 0;

protected:
    // The buttons in screen order: continue, restart, back to map, options, exit.
    PushButton* const* Buttons() const { return layout; }
    void SetControlsTakeMouse(bool on) override;
    void ApplyPhaseToButtons(float alpha, float scale);
    // Asks the question of the exit with the given Yes id.
    void Confirm(const char* textKey, int yesId);

    PushButton* layout[ButtonCount];
    std::unique_ptr<DialogSparkles> sparkles;
};
