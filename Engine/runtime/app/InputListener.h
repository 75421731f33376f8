#pragma once
// A receiver of the application's raw input. Positions are whole virtual-screen pixels (origin at
// the virtual screen's top-left corner inside the letterbox), not clamped: they may lie outside
// the virtual screen while a button is held outside the window.

class InputListener {
public:
    virtual ~InputListener() = default;

    // One UTF-16 code unit of typed text.
    virtual void OnChar(int /*character*/) {}
    // Repeated while the key auto-repeats.
    virtual void OnKeyDown(int /*virtualKey*/) {}
    virtual void OnKeyUp(int /*virtualKey*/) {}
    virtual void OnMouseMove(int /*x*/, int /*y*/) {}
    // button: 1 left, 2 right, 3 middle.
    virtual void OnMouseDown(int /*x*/, int /*y*/, int /*button*/) {}
    virtual void OnMouseUp(int /*x*/, int /*y*/, int /*button*/) {}
    // Whole wheel steps, positive away from the user.
    virtual void OnMouseWheel(int /*notches*/) {}
};
