#pragma once
// The pause menu of a level: it pauses the level while shown.

#include "Engine/runtime/gui/Widget.h"

class GameMenu : public Widget {
    ZV_DECLARE_CLASS(GameMenu)

public:
    GameMenu();

    void Show();
};
