#pragma once
// The engine's edit box dressed for player names: the text-box picture behind the text, the
// game's caret picture, a whole-text selection that the next editing key or character replaces,
// and a drawing scale that the name dialog's animation drives.

#include "Engine/foundation/Vector2.h"
#include "Engine/runtime/gui/EditBox.h"

class NameEditBox : public EditBox {
    ZV_DECLARE_CLASS(NameEditBox)

public:
    // 324 x 32, at most 320 pixels of text, a character limit of 20.
    NameEditBox(int id, EditBoxListener* listener);

    void OnDraw(Canvas& canvas) override;
    // The game's font and text colour.
    void OnAttached() override;
    void OnChar(int character) override;
    void OnKeyDown(int virtualKey) override;
    void DrawCaret(Canvas& canvas, int x, int y) override;

    void SelectAll() { selectAll = true; }
    bool IsAllSelected() const { return selectAll; }
    void SetScale(float newScale, const Vector2& pivot);

private:
    bool selectAll = false;
    float scale = 1.0f;
    Vector2 scalePivot;
};
