/*
 * Runs the weather effect as a widget: attaching starts it, updates advance it unless the screen
 * is paused, and drawing goes on either way. Its settings detach it from the level's pause and
 * tint.
 */
#include "Game/hiddenobjects/ThunderstormHiddenObject.h"

#include "Game/app/MyGameApp.h"

ZV_IMPLEMENT_CLASS(ThunderstormHiddenObject, HiddenObject)

namespace {

LevelScreen* CurrentLevel()
{
    return MyGameApp::Instance ? MyGameApp::Instance->currentLevel : nullptr;
}

// The level under the scene is paused; the snow falls all the same, in white.
StormSettings SceneSettings()
{
    StormSettings settings;
    settings.pausesWithLevel = false;
    settings.ambientTint = false;
    return settings;
}

} // namespace

// The level is looked up once, at construction; with no application, null is passed on.
ThunderstormHiddenObject::ThunderstormHiddenObject(const HiddenObjectType* type, HiddenObjectScreen* owner,
                                                   int percent)
    : HiddenObject(type, owner), StormWeather(CurrentLevel(), false, percent, SceneSettings())
{
    receivesMouse = false;
    SetRect(0, 0, 1024, 768);
}

void ThunderstormHiddenObject::OnAttached()
{
    StartWeather();
}

void ThunderstormHiddenObject::OnUpdate(float dt)
{
    if (!IsOwnerPaused())
        UpdateWeatherFrame(dt);
}

void ThunderstormHiddenObject::OnDraw(Canvas& canvas)
{
    DrawWeather(canvas);
}
