#pragma once
// Turns left presses and releases into click notifications for its listener: a click is a left
// press and a left release on the button without the pointer leaving it in between. The button
// does not capture the mouse, and draws nothing: its look is the subclasses'.

#include "Engine/runtime/gui/ButtonListener.h"
#include "Engine/runtime/gui/Widget.h"

#include <cstdint>

class ButtonBase : public Widget {
    ZV_DECLARE_CREATABLE_CLASS(ButtonBase)

public:
    explicit ButtonBase(int id = 0, ButtonListener* listener = nullptr);

    // A pressed button is released without a click.
    void OnMouseLeave() override;
    void OnMouseDown(float x, float y, int button) override;
    void OnMouseUp(float x, float y, int button) override;
    // Tell the listener, when there is one.
    virtual void Click();
    virtual void DisabledClick();

    int32_t id;
    ButtonListener* listener;
    bool pressed = false;
};
