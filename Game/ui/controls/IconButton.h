#pragma once
// The options dialog's check box: a 42 x 45 button whose ticked state is its held-down flag. A
// click flips the tick itself and still reports the click; owners set the tick with SetDown.

#include "Game/ui/controls/PushButton.h"

class IconButton : public PushButton {
    ZV_DECLARE_CLASS(IconButton)

public:
    IconButton(int id, ButtonListener* listener);

    void OnDraw(Canvas& canvas) override;
    void OnAttached() override {}
    // Flips the tick without SetDown, so that the box keeps taking the mouse, then reports.
    void Click() override;

    bool IsTicked() const { return down; }
};
