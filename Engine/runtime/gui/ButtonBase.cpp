/*
 * Relays left-button events to a listener, each one twice: first with the button's id, then with
 * the button itself. The pressed flag ties a release to an earlier press, so a release without one
 * is ignored. A press while disabled goes to DisabledClick and leaves the flag as it was.
 */
#include "Engine/runtime/gui/ButtonBase.h"

ZV_IMPLEMENT_CREATABLE_CLASS(ButtonBase, Widget)

namespace {

constexpr int LeftButton = 1;

}  // namespace

ButtonBase::ButtonBase(int buttonId, ButtonListener* buttonListener) : id(buttonId), listener(buttonListener) {}

void ButtonBase::Click()
{
    if (listener) {
        listener->OnClick(id);
        listener->OnClick(this);
    }
}

void ButtonBase::DisabledClick()
{
    if (listener) {
        listener->OnDisabledClick(id);
        listener->OnDisabledClick(this);
    }
}

void ButtonBase::OnMouseDown(float, float, int button)
{
    if (button != LeftButton)
        return;
    if (disabled) {
        DisabledClick();
        return;
    }
    pressed = true;
    if (listener) {
        listener->OnButtonDown(id);
        listener->OnButtonDown(this);
    }
}

void ButtonBase::OnMouseUp(float, float, int button)
{
    if (button != LeftButton || !pressed)
        return;
    // Cleared before the listener runs, so its handlers already see the button as released; the
    // click is reported before OnButtonUp.
    pressed = false;
    // A button disabled while pressed is released silently.
    if (disabled)
        return;
    Click();
    if (listener) {
        listener->OnButtonUp(id);
        listener->OnButtonUp(this);
    }
}

void ButtonBase::OnMouseLeave()
{
    if (!pressed)
        return;
    pressed = false;
    if (!disabled && listener) {
        listener->OnButtonUp(id);
        listener->OnButtonUp(this);
    }
}
