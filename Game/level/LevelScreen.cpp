#include "Game/level/LevelScreen.h"

#include "Game/level/TickListener.h"

#include <algorithm>

LevelScreen::LevelScreen() = default;

LevelScreen::~LevelScreen() = default;

void LevelScreen::AddTickListener(TickListener* listener)
{
    if (listener)
        tickListeners.push_back(listener);
}

void LevelScreen::RemoveTickListener(TickListener* listener)
{
    const auto at = std::find(tickListeners.begin(), tickListeners.end(), listener);
    if (at != tickListeners.end())
        *at = nullptr;  // the walk in progress skips it; the slot goes after the walk
}

bool LevelScreen::HasTickListener(const TickListener* listener) const
{
    return listener && std::find(tickListeners.begin(), tickListeners.end(), listener) != tickListeners.end();
}

void LevelScreen::Update(float dt)
{
    Widget::Update(dt);
    TickListeners(dt);
}

void LevelScreen::TickListeners(float dt)
{
    for (auto at = tickListeners.begin(); at != tickListeners.end(); ++at) {
        if (*at)
            (*at)->Tick(dt);
    }
    tickListeners.remove(nullptr);
}
