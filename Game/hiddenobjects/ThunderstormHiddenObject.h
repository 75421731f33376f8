#pragma once
// The snowfall of a hidden-object scene: the level's weather as a scene object, always snow,
// in white, over the whole scene. It follows its screen's pause, not the level's.

#include "Game/effects/Thunderstorm.h"
#include "Game/hiddenobjects/HiddenObject.h"

class ThunderstormHiddenObject : public HiddenObject, public StormWeather {
    ZV_DECLARE_CLASS(ThunderstormHiddenObject)

public:
    // The level is the application's current one, paused under the scene.
    ThunderstormHiddenObject(const HiddenObjectType* type, HiddenObjectScreen* owner, int percent);

    void OnAttached() override;
    void OnUpdate(float dt) override;
    void OnDraw(Canvas& canvas) override;
};
