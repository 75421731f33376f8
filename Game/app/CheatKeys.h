#pragma once
// The developer keys: an input listener that exists only when the product allows developer
// keys. It joins the application's input listeners for its whole life.

#include "Engine/runtime/app/InputListener.h"

class CheatKeys : public InputListener {
public:
    CheatKeys();
    ~CheatKeys() override;

    void OnKeyDown(int virtualKey) override;
};
