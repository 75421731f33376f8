#pragma once
// The interface of the owner of an edit box; the owner handles Enter, Escape and the like.

#include "Engine/foundation/WString.h"

class EditBoxListener {
public:
    // Every key the box receives, after its own handling.
    virtual void OnKeyDown(int /*id*/, int /*virtualKey*/) {}
    // Setting handled stops the typed character.
    virtual void OnCharFilter(int /*id*/, char16_t /*character*/, bool& /*handled*/) {}
    // Setting handled keeps the text as it was.
    virtual void OnTextFilter(int /*id*/, const WString& /*newText*/, bool& /*handled*/) {}
    virtual void OnTextChanged(int /*id*/) {}

protected:
    ~EditBoxListener() = default;
};
