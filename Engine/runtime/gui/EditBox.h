#pragma once
// A one-line text entry: typed UTF-16 characters go in at a blinking caret, within a character
// limit and a pixel-width limit, and the owner hears of every key and may refuse characters and
// texts. The label part does not take the mouse: an owner that wants clicks to focus the box
// switches receivesMouse on.

#include "Engine/foundation/Rect.h"
#include "Engine/runtime/gui/EditBoxListener.h"
#include "Engine/runtime/gui/Label.h"

#include <cstdint>

class EditBox : public Label {
public:
    EditBox(int id, EditBoxListener* listener);

    // Runs the caret's blink cycle: shown for the first half of every second.
    void OnUpdate(float dt) override;
    void OnDraw(Canvas& canvas) override;
    // The caret goes to the end of the text.
    void OnFocusGained() override;
    void OnChar(int character) override;
    // Backspace, Delete, Left, Right, Home and End edit; every key then reaches the listener.
    void OnKeyDown(int virtualKey) override;
    // A left release asks for the focus.
    void OnMouseUp(float x, float y, int button) override;
    // Not limited by maxChars or maxWidth; the listener may refuse the text.
    void SetText(const WString& newText) override;
    // The text on one line, aligned in the box.
    virtual void DrawText(Canvas& canvas);
    virtual void DrawCaret(Canvas& canvas, int x, int y);

    int32_t id;
    EditBoxListener* listener;
    WString caretChar{u"|"};
    // 0: no limit. A limit of n admits n - 1 typed characters.
    int32_t maxChars = 0;
    // Pixels; 0: no limit.
    int32_t maxWidth = 0;
    // Where the text was last drawn: x, y of the line in the box, its width, the line height.
    IntRect textRect;
    // The character before which the caret stands.
    int32_t caretPos = 0;
    float blinkTimer = 0;

private:
    // Brings the caret down to the text length when it stands beyond it.
    void ClampCaret();
    void TextChanged();
};
