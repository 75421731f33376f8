#pragma once
// The game's modal message or question: a panel in the middle of the virtual screen with a
// word-wrapped text and an OK button, or Yes and No, over a darkened screen. It pops up with a
// scale-and-fade animation and shrinks away the same way. The buttons report their ids to the
// listener given at construction; clicking never closes the dialog, the listener calls Hide.
//
// While shown the dialog covers the whole screen and takes every press, holds the keyboard
// focus (Enter clicks the first button, Escape the second) and darkens the side borders of a
// wide screen too. It is made once by its owner and shown again and again.

#include "Engine/foundation/Rect.h"
#include "Engine/foundation/WString.h"
#include "Game/ui/controls/DialogPopup.h"
#include "Game/app/SideBorderPainter.h"

class ButtonListener;
class PushButton;

class MessageDialog : public DialogPopup, public SideBorderPainter {
    ZV_DECLARE_CLASS(MessageDialog)

public:
    // The OK dialog: one button, captioned "Dialog.Ok".
    MessageDialog(ButtonListener* listener, int okId);
    // Yes ("Dialog.Yes") and No ("Dialog.No").
    MessageDialog(ButtonListener* listener, int yesId, int noId);
    ~MessageDialog() override;

    void OnUpdate(float dt) override;
    void OnDraw(Canvas& canvas) override;
    void OnAttached() override;
    void OnDetached() override;
    // Enter and Escape while shown.
    void OnKeyDown(int virtualKey) override;
    // Attaches the dialog to the GUI root (or brings it to the front) and starts opening it.
    virtual void Show();
    // Starts closing; the dialog detaches itself when the animation has ended.
    virtual void Hide();
    void DrawSideBorders(Canvas& canvas, const IntRect& left, const IntRect& right) override;

    void SetText(const WString& newText) { text = newText; }
    // The second id only where there is a second button.
    void SetButtonIds(int firstId, int secondId);

    PushButton* GetFirstButton() const { return firstButton; }
    PushButton* GetSecondButton() const { return secondButton; }
    const Rect& GetPanelRect() const { return panelRect; }

protected:
    // The panel rectangle, the painter list and the buttons' places.
    void LayOut();
    void PlaceButtons();
    // Alpha and scale of the current phase, handed to the buttons.
    void ApplyPhaseToButtons(float alpha, float scale);
    void SetControlsTakeMouse(bool on) override;
    // Leaves the parent (and the painter list) before the members go.
    void Detach();

    bool hasTwoButtons;
    PushButton* firstButton = nullptr;
    PushButton* secondButton = nullptr;  // null in the OK dialog
    WString text;
    Rect textRect;
    Rect panelRect;

private:
    void Init();
    PushButton* MakeButton(ButtonListener* listener, int id, const char* captionKey);
};
