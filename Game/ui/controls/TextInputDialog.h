#pragma once
// The dialog that asks for a player's name: a message dialog whose panel carries a caption
// picture and a one-line name box instead of a long text, with OK or Yes and No. It filters
// what is typed, keeps its confirming button disabled while the name is blank, and passes Enter
// and Escape from the box to its buttons. On a touch screen the panel glides above an on-screen
// keyboard.

#include "Engine/foundation/Rect.h"
#include "Engine/foundation/WString.h"
#include "Engine/runtime/gui/EditBoxListener.h"
#include "Game/ui/controls/MessageDialog.h"

class NameEditBox;

// 'A'..'Z' and 'a'..'z'.
bool IsLatinLetter(char16_t ch);

class TextInputDialog : public MessageDialog, public EditBoxListener {
    ZV_DECLARE_CLASS(TextInputDialog)

public:
    TextInputDialog(int yesId, int noId, ButtonListener* listener);
    TextInputDialog(int okId, ButtonListener* listener);
    ~TextInputDialog() override;

    using MessageDialog::OnKeyDown;
    void OnUpdate(float dt) override;
    void OnDraw(Canvas& canvas) override;
    void OnAttached() override;
    // The box takes the keyboard focus.
    void Show() override;

    // Every key the box reports reaches the dialog's own Enter and Escape.
    void OnKeyDown(int boxId, int virtualKey) override;
    // The filters, and no space at the start.
    void OnCharFilter(int boxId, char16_t character, bool& handled) override;
    void OnTextChanged(int boxId) override;

    // The name box's text, keeping only what the filters admit (the leading-space rule aside).
    void SetText(const WString& newText);
    // Exactly as typed.
    WString GetText() const;
    // The first key then replaces the whole text.
    void SelectAllText();
    // Moves the panel with the name box and the buttons.
    void SetPanelRect(const Rect& r);

    NameEditBox* GetEditBox() const { return editBox; }

    // Set directly by owners.
    bool lettersAndDigitsOnly = false;
    bool latinLettersOnly = false;

private:
    void Init();
    // The first button is disabled while the name has no character but white space.
    void UpdateConfirmButton();
    // Above an on-screen keyboard in touch mode, else at rest.
    void UpdateTargetRect();
    bool Admits(char16_t character) const;

    NameEditBox* editBox = nullptr;
    Rect restRect;
    Rect targetRect;
};
