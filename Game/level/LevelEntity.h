#pragma once
// Everything that stands on the level map: a widget that is a child of its level and one of the
// level's tick listeners.

#include "Engine/runtime/gui/Widget.h"
#include "Game/level/TickListener.h"

class LevelScreen;

class LevelEntity : public Widget, public TickListener {
    ZV_DECLARE_CLASS(LevelEntity)

public:
    explicit LevelEntity(int kind = 0);
    ~LevelEntity() override;

    void Tick(float /*dt*/) override {}

    int kind = 0;
    LevelScreen* level = nullptr;
};
