#pragma once
// The interface of everything that owns buttons. Every notification comes as a pair: the form
// with the button's id first, then the form with the button.

class ButtonBase;

class ButtonListener {
public:
    virtual void OnClick(ButtonBase* /*button*/) {}
    virtual void OnClick(int /*id*/) {}
    // A press on a disabled button.
    virtual void OnDisabledClick(ButtonBase* /*button*/) {}
    virtual void OnDisabledClick(int /*id*/) {}
    virtual void OnButtonDown(ButtonBase* /*button*/) {}
    virtual void OnButtonDown(int /*id*/) {}
    virtual void OnButtonUp(ButtonBase* /*button*/) {}
    virtual void OnButtonUp(int /*id*/) {}

protected:
    ~ButtonListener() = default;
};
